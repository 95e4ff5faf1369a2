/*
 * Runs one prisoner each frame and answers questions about his state. Update takes its steps in a
 * fixed order: release, sleep, target, gang, spontaneous misconduct, complaining, suppression,
 * then needs or idling. Several of these steps end the frame early by returning false. The
 * constructor hands the registry each saved field. Write and Read keep the biography, status
 * effects and needs in named sub-directories, and Initialise fills in whatever a read or a fresh
 * spawn left empty. m_complainSound is shared by UpdateComplaining, StopComplaining and the
 * destructor, with -1 meaning no sound is playing.
 */
#include "world/people/prisoner.h"

#include <algorithm>
#include <cstring>

#include "debug/debug_utils.h"
#include "sound/sound_system.h"
#include "tosser/directory.h"
#include "tosser/prefetch.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/biography_generator.h"
#include "world/people/entity_needs_library.h"
#include "world/people/thermometer.h"
#include "world/room.h"
#include "world/security/escape_tunnel_manager.h"
#include "world/security/gang_system.h"
#include "world/security/influence_system.h"
#include "world/security/misconduct_system.h"
#include "world/security/sector_system.h"
#include "world/work/regime.h"
#include "world/world.h"
#include "world/world_access.h"

// Indexed by the category enum, so the order must follow it; the static_assert below checks only
// the count, not the order.
const char* const Prisoner::s_prisonerCategoryNames[] = {"None", "MinSec", "Normal", "MaxSec"};
static_assert(sizeof(Prisoner::s_prisonerCategoryNames) / sizeof(Prisoner::s_prisonerCategoryNames[0]) ==
                  Prisoner::NumCategories,
              "one name per prisoner category");

// Indexed by the misbehavior enum: GetMisconductType searches this table, GetMisconductName
// indexes it, and the registry uses it to name the saved state.
const char* const Prisoner::s_misconductNames[] = {"None",     "Misbehaving", "Escaping", "Destroying",
                                                   "Spoiling", "Fighting",    "Rioting",  "HostageTaking"};
static_assert(sizeof(Prisoner::s_misconductNames) / sizeof(Prisoner::s_misconductNames[0]) ==
                  Prisoner::NumMisbehaviors,
              "one name per misconduct state");

namespace
{
// Light wounds heal in sleep at this rate.
constexpr float kSleepHealDamage = 0.25f;
// At 1/360 of damage per unit of time, a wound of 0.25, the largest that heals, takes 90 units to
// close.
constexpr float kSleepHealTime = 360.0f;
// A sleeping man shows a "Z" every 0 to 4 units of time.
constexpr float kSleepMarkInterval = 2.0f;
constexpr float kSleepMarkSpread = 2.0f;
// Spontaneous misconduct is considered every 10 to 19 units of time.
constexpr int kMisconductCheckFirst = 10;
// rand() % 10 gives 0 to 9, so the float timer is always reset to a whole number.
constexpr int kMisconductCheckSpan = 10;
// Suppression grows in solitary twice as fast as in a locked-down cell.
constexpr float kSolitarySuppression = 2.0f;
// Near boiling point, a rising temperature is enough to complain.
constexpr float kImminentMargin = 3.0f;
// MisconductImminent uses the margin to judge that the temperature is close to his boiling point,
// and the 97 as the complaint charge that is enough on its own once the thermometer qualifies.
constexpr float kComplaintImminent = 97.0f;
// Sector::GetController of a sector the prisoners hold.
constexpr int kPrisonersControl = -1;

// Indexed by category; CategoryNone wears White, the same colour GetUniformColour returns for an
// out-of-range category.
const Colour kUniformColours[Prisoner::NumCategories] = {
    White,
    Colour(159, 148, 167, 255),
    Colour(247, 148, 29, 255),
    Colour(247, 75, 29, 255),
};

// Held for his needs: shackled, carried off, down, walked by a script or
// locked. A man on a seat is not held: he gets up when a need more urgent
// than the seat's calls.
bool IsHeld(const Prisoner& prisoner)
{
    // A carrier id alone does not hold him: m_carried must also be positive.
    return prisoner.m_shackled || (prisoner.m_carrierId.IsValid() && prisoner.m_carried > 0) ||
           prisoner.IsIncapacitated() || prisoner.m_aiSetTarget || prisoner.m_locked;
}
}  // namespace

// Each RegisterData call gives the registry a field's address under a name, and each ProvideEnum
// gives it the names for a field's values; m_gang and m_needs are given this prisoner.
Prisoner::Prisoner() : m_requiredCellType(MaterialLibrary::ZoneCell), m_gang(this), m_needs(this)
{
    // Every prisoner starts in the prisoners' gang.
    m_gang.m_gang = GangSystem::PrisonerGang;
    m_registry.RegisterCategory("Prisoner");
    m_cell.RegisterData(m_registry, "Cell");
    m_targetObject.RegisterData(m_registry, "TargetObject");
    m_registry.RegisterData("Timer", &m_timer);
    m_registry.RegisterData("Misbehavior", &m_misbehavior);
    m_registry.RegisterData("WatchingFight", &m_watchingFight);
    m_registry.RegisterData("RequiredCellType", &m_requiredCellType);
    m_registry.RegisterData("Category", &m_category);
    m_registry.RegisterData("Naked", &m_naked);
    m_registry.RegisterData("BoilingPoint", &m_boilingPoint);
    m_registry.ProvideEnum("Misbehavior", NumMisbehaviors, s_misconductNames);
    m_registry.ProvideEnum("RequiredCellType", MaterialLibrary::NumZones, MaterialLibrary::s_zoneNames);
    m_registry.ProvideEnum("Category", NumCategories, s_prisonerCategoryNames);
    m_gang.RegisterData(m_registry, "Gang");
}

Prisoner::~Prisoner()
{
    World* world = TheWorld();
    // The world may be gone by now; then there is no cell to clear.
    Room* cell = world ? world->GetRoom(m_cell) : nullptr;
    // Clears the room's claim only if it still names him, so a cell that has passed to someone
    // else keeps its new occupant.
    if (cell && cell->m_entity == m_id)
        cell->m_entity.SetInvalid();
    // Stops the complaint sound so that no playing handle outlives him.
    StopComplaining();
}

void Prisoner::Initialise()
{
    Entity::Initialise();
    // The category defaults first because GenerateBio below builds the biography for it.
    if (m_category == CategoryNone)
        m_category = CategoryNormal;
    // An age of zero marks a missing biography, as when Read skipped an old-format one.
    if (m_bio.m_age == 0.0f)
        GenerateBio();
    if (m_needs.NumNeeds() == 0)
        m_needs.Generate();
    // A saved scripted move is kept and plans its route again on the next
    // update: no one else walks in a shackled arrival off the truck.
    // His stagger is his own: the same prisoner staggers alike in every run.
    m_jitterRandom.Seed(static_cast<uint64_t>(static_cast<uint32_t>(m_id.m_uniqueId)));
}

void Prisoner::GenerateBio()
{
    World* world = TheWorld();
    if (!world)
        return;
    // The body type chosen by the biography becomes his sub-type.
    world->m_biographyGenerator->Generate(m_bio, m_category);
    m_subType = m_bio.m_bodyType;
}

void Prisoner::Destroy()
{
    Entity::Destroy();
    // Passing an empty ObjectId as the cell takes him out of his cell assignment.
    if (World* world = TheWorld())
        world->AssignPrisonerToCell(m_id, ObjectId());
}

void Prisoner::Write(Directory* directory)
{
    Entity::Write(directory);
    // These sub-directory names must match the ones Read looks up.
    m_bio.Write(directory->AddDirectory("Bio"));
    m_statusEffects.Write(directory->AddDirectory("StatusEffects"));
    World* world = TheWorld();
    // Needs are written only while enabled, and Read reads them under the same flag.
    if (world && world->m_enabledNeeds)
        m_needs.Write(directory->AddDirectory("Needs"));
}

void Prisoner::PrefetchSaved(int step) const
{
    Entity::PrefetchSaved(step);
    // Step 2 prefetches the saved members themselves; every other step is passed on to the
    // biography.
    if (step == 2)
    {
        PrefetchBytes(&m_bio, sizeof(m_bio));
        PrefetchBytes(&m_statusEffects, sizeof(m_statusEffects));
        m_needs.m_needs.Prefetch();
    }
    else
        m_bio.PrefetchForWrite(step);
}

void Prisoner::Read(Directory* directory)
{
    Entity::Read(directory);
    // Status effects are read whatever the biography version is.
    m_statusEffects.Read(directory->GetDirectory("StatusEffects"));
    // Older saves hold biographies of another form: he gets a new one when
    // he is initialised.
    World* world = TheWorld();
    // With no world the version counts as 0, which sends him down the old-save branch, so the
    // biography and needs stay as constructed and Initialise fills them if they are empty.
    int version = world ? world->m_bioVersions : 0;
    if (version >= World::BioVersion)
    {
        m_bio.Read(directory->GetDirectory("Bio"));
        if (world->m_enabledNeeds)
            m_needs.Read(directory->GetDirectory("Needs"));
    }
    else
        AppDebugOut("Re-generating legacy prisoner bio (save file version '%d', latest version '%d')\n", version,
                    World::BioVersion);
}

// ---- Update ----------------------------------------------------------------------

void Prisoner::Update(float dt)
{
    // Asked for now, his effects are at hand when the body's update is done.
    __builtin_prefetch(&m_statusEffects);
    // The body updates first, then his status effects.
    Entity::Update(dt);
    m_statusEffects.Update(dt);
    // Cleared each frame, so it stays true only if something sets it again later in this frame.
    m_watchingFight = false;
    // A negative age means no stagger is running, and it is left as it is.
    if (m_jitterAge >= 0.0f)
        m_jitterAge += dt;
    World* world = TheWorld();

    // A dead prisoner gives up his cell and falls silent, and none of the later steps run.
    if (IsDead())
    {
        if (m_cell.IsValid())
            world->AssignPrisonerToCell(m_id, ObjectId());
        StopComplaining();
        return;
    }
    // With misconduct disabled the state is cleared every frame, so no state set elsewhere
    // survives.
    if (!world->m_enabledMisconduct)
        m_misbehavior = MisbehaviorNone;
    // A released prisoner who can walk spends the whole frame leaving.
    if (!UpdateRelease(dt))
        return;
    UpdateSleeping(dt);

    // A work station is kept only while the regime's current activity is work.
    if (m_station.IsValid() && world->m_regime->m_currentActivity != Regime::ActivityWork)
        m_station.SetInvalid();

    // Busy is worked out once for the target and misconduct steps; the needs step gets IsHeld
    // instead, which leaves out m_loaded.
    bool busy = IsBusy();
    if (!UpdateTarget(dt, busy))
        return;
    if (world->m_enabledGangs)
        m_gang.Update(dt);
    if (!UpdateSpontaneousMisconduct(dt, busy))
        return;
    UpdateComplaining();
    UpdateSuppression(dt);

    // When his needs act this frame, idling is skipped.
    if (world->m_enabledNeeds && UpdateNeeds(dt, IsHeld(*this)))
        return;
    if (!busy)
        Update_DoNothing(dt);
}

bool Prisoner::UpdateRelease(float dt)
{
    // Sentence time accrues every frame, even while he is held; at 2160 units a year, a 3-year
    // sentence is served after 6480 units.
    m_bio.m_served += dt / SentenceYearMinutes;
    // He is let go only when free to walk: asleep, down, locked down or shackled, he runs the rest
    // of Update as usual.
    if (!IsReleased() || IsSleeping() || IsIncapacitated() || IsLockedDown() || m_shackled)
        return true;
    // Free to go: he walks off by the road, and the world lets him go once
    // he has left the map.
    m_bio.m_served = static_cast<float>(m_bio.m_sentence);
    StopComplaining();
    if (m_needs.m_action != NeedsSystem::ActionNothing)
        m_needs.ClearAction();
    if (UpdateLeaving(dt))
        m_delete = true;
    // Returns false even before he is off the map, so leaving always takes the whole frame.
    return false;
}

void Prisoner::UpdateSleeping(float dt)
{
    World* world = TheWorld();
    // Digging a tunnel counts as sleeping here, so a digger shows the same marks and heals alike.
    if (!IsSleeping() && !world->m_escapeTunnelManager->IsDiggingTunnel(m_id))
        return;
    m_timer -= dt;
    if (m_timer <= 0.0f)
    {
        CreateSleepingEffect(*world->m_effectsSystem, m_pos + Vector2(0.0f, -0.5f));
        m_timer = kSleepMarkInterval + g_random.sfrand(kSleepMarkSpread);
    }
    // Only light wounds heal: a damage of 0.3 stays put, while 0.2 falls by dt/360 each frame and
    // stops at zero.
    if (m_damage > 0.0f && m_damage <= kSleepHealDamage)
        m_damage = std::clamp(m_damage - dt / kSleepHealTime, 0.0f, 1.0f);
}

bool Prisoner::UpdateTarget(float dt, bool busy)
{
    World* world = TheWorld();
    if (busy)
    {
        // A scripted move walks its own route: dropping it every update would
        // leave him walking straight into the first wall on the way.
        if (!m_aiSetTarget)
            ClearRouting();
        // Held or loaded, he gives up any misconduct, along with his target and equipment.
        StopMisbehaving();
        return true;
    }
    if (!m_targetObject.IsValid())
        return true;
    WorldObject* target = world->GetObject(m_targetObject);
    // A target that no longer exists is forgotten, and the update carries on.
    if (!target)
    {
        m_targetObject.SetInvalid();
        return true;
    }
    // An equipment target means he is going for contraband, which takes the rest of the frame.
    if (target->m_type == TypeEquipment)
    {
        GrabContraband(dt);
        return false;
    }
    return true;
}

bool Prisoner::UpdateSpontaneousMisconduct(float dt, bool busy)
{
    World* world = TheWorld();
    m_misconductTimer -= dt;
    // The timer runs down even while misconduct is disabled, so the check comes as soon as
    // misconduct is enabled again.
    if (m_misconductTimer > 0.0f || !world->m_enabledMisconduct)
        return true;
    // Reset before the early exits, so a busy or already misbehaving prisoner also waits a full
    // interval.
    m_misconductTimer =
        static_cast<float>(kMisconductCheckFirst + static_cast<int>(g_random.rand() % kMisconductCheckSpan));
    if (IsMisbehaving() || busy)
        return true;
    int x = GridNavigationSystem::CellCoordinate(m_pos.x);
    int y = GridNavigationSystem::CellCoordinate(m_pos.y);
    SectorSystem& sectors = *world->m_sectorSystem;
    // A position in no sector leads to no spontaneous misconduct.
    Sector* sector = sectors.GetSector(x, y);
    if (!sector)
        return true;
    // Outside every door is outside the prison.
    if (sectors.GetCell(x, y).m_doorsCrossed == 0)
    {
        StartMisbehaving(MisbehaviorEscaping);
        return false;
    }
    // Rioting starts only where the prisoners both control the sector and dominate it.
    if (sector->GetController() == kPrisonersControl && sector->IsDominated())
    {
        StartMisbehaving(MisbehaviorRioting);
        return false;
    }
    return true;
}

void Prisoner::UpdateComplaining()
{
    bool imminent = MisconductImminent();
    // The sound starts once, on the first imminent frame with a sound system present; while the
    // handle is held it is not triggered again.
    if (imminent && m_complainSound == -1 && g_soundSystem)
        m_complainSound = g_soundSystem->TriggerEvent(GetSoundObjectId(), "StartComplain");
    else if (!imminent)
        StopComplaining();
}

void Prisoner::StopComplaining()
{
    // -1 means no sound. The handle is cleared even without a sound system, so a later start can
    // still run.
    if (m_complainSound == -1)
        return;
    if (g_soundSystem)
        g_soundSystem->StopAllSounds(m_complainSound, false);
    m_complainSound = -1;
}

void Prisoner::UpdateSuppression(float dt)
{
    if (IsSleeping() || IsIncapacitated())
        return;
    Room* room = RoomHere();
    if (!room)
        return;
    // Solitary counts double, and any other room counts only when it is his own cell and he is
    // locked down: 5 units add 10 in solitary and 5 in his locked cell.
    if (room->m_roomType == MaterialLibrary::ZoneSolitary)
        m_statusEffects.IncStatusEffect(StatusEffectSuppressed, kSolitarySuppression * dt);
    else if (room->m_id == m_cell && IsLockedDown())
        m_statusEffects.IncStatusEffect(StatusEffectSuppressed, dt);
}

bool Prisoner::UpdateNeeds(float dt, bool busy)
{
    return m_needs.Update(dt, busy);
}

Room* Prisoner::RoomHere() const
{
    World* world = TheWorld();
    int x = GridNavigationSystem::CellCoordinate(m_pos.x);
    int y = GridNavigationSystem::CellCoordinate(m_pos.y);
    // A position off the grid has no room.
    return world->ValidCell(x, y) ? world->GetRoom(world->GetCell(x, y)->m_room) : nullptr;
}

// ---- Queries ----------------------------------------------------------------------

bool Prisoner::IsReleased() const
{
    return m_bio.m_served >= static_cast<float>(m_bio.m_sentence);
}

bool Prisoner::IsSleeping() const
{
    World* world = TheWorld();
    // With needs disabled no one sleeps, since sleep is a need.
    return world && world->m_enabledNeeds && m_needs.m_sleep > 0.0f;
}

bool Prisoner::IsLockedDown() const
{
    World* world = TheWorld();
    // Any non-zero punishment counts as lockdown.
    return world && world->m_misconductSystem->IsBeingPunished(this) != 0;
}

bool Prisoner::IsMisbehaving() const
{
    World* world = TheWorld();
    // Most are behaving: that is asked first, the punishment search last.
    return world && world->m_enabledMisconduct && m_misbehavior != MisbehaviorNone && !IsDead() &&
           !IsIncapacitated() && !m_shackled && !IsBeingCarried() && !IsSleeping() && !IsLockedDown();
}

bool Prisoner::IsFighting() const
{
    // Fighting means misbehaving with a person as the target; a door or object as target is not
    // fighting.
    if (!IsMisbehaving())
        return false;
    WorldObject* target = TheWorld()->GetObject(m_targetObject);
    return target && IsEntity(target->m_type);
}

bool Prisoner::IsArmed() const
{
    // Equipment 0 is none; otherwise the library's weapon flag decides.
    return m_equipment != 0 &&
           (MaterialLibrary::GetEquipment(m_equipment).m_properties & MaterialLibrary::EquipmentPropertyWeapons) != 0;
}

bool Prisoner::IsBusy() const
{
    return IsHeld(*this) || m_loaded;
}

bool Prisoner::MisconductImminent() const
{
    // Held or asleep, he never complains.
    if (IsSleeping() || m_shackled || IsLockedDown() || IsIncapacitated())
        return false;
    World* world = TheWorld();
    const Thermometer& thermometer = *world->m_thermometer;
    // With a boiling point of 50, any temperature of 47 or more that is still rising qualifies; a
    // thermometer that is cooking him qualifies at any temperature.
    bool rising = thermometer.m_temperature >= m_boilingPoint - kImminentMargin && thermometer.m_rateOfChange > 0.0f;
    if (!rising && !thermometer.IsCooking(this))
        return false;
    int x = GridNavigationSystem::CellCoordinate(m_pos.x);
    int y = GridNavigationSystem::CellCoordinate(m_pos.y);
    // Fighting influence on his cell makes it imminent whatever his needs are.
    if (world->m_influenceSystem->GetInfluence(x, y, InfluenceCell::TypeFighting) != 0)
        return true;
    return ComplaintValue() >= kComplaintImminent;
}

float Prisoner::ComplaintValue() const
{
    const EntityNeed* need = m_needs.GetComplaint();
    // -1 sits below every threshold, so a prisoner with no complaint never reaches 97.
    return need ? need->m_charge : -1.0f;
}

bool Prisoner::CountNeedStates(int& failed, int& severe, int& pressing) const
{
    // The thermometer, counting every prisoner every update, has asked for
    // his needs' memory a few prisoners ahead. Counted in locals: the
    // callers' counts could be anywhere, so each step would store them.
    int failedHere = 0;
    int severeHere = 0;
    int pressingHere = 0;
    // Each need goes into at most one bucket, tested worst first: failed (full charge, and only
    // for need types that can fail), then past its urgent point, then past its action point.
    for (const EntityNeed& need : m_needs.m_needs)
    {
        if (need.m_charge >= NeedsSystem::MaxCharge && EntityNeedsLibrary::GetNeed(need.m_type).m_canFail)
            ++failedHere;
        else if (need.m_charge >= need.UrgentPoint())
            ++severeHere;
        else if (need.m_charge >= need.ActionPoint())
            ++pressingHere;
    }
    // Tested after the loop, which does nothing when there are no needs; the callers' counts are
    // then left as they were.
    if (m_needs.m_needs.NumUsed() == 0)
        return false;
    failed += failedHere;
    severe += severeHere;
    pressing += pressingHere;
    return true;
}

Colour Prisoner::GetUniformColour(int category)
{
    return category >= 0 && category < NumCategories ? kUniformColours[category] : White;
}

int Prisoner::GetMisconductType(const std::string& name)
{
    // An exact, case-sensitive match, so "None" gives 0.
    for (int i = 0; i < NumMisbehaviors; ++i)
    {
        if (name == s_misconductNames[i])
            return i;
    }
    return -1;
}

std::string Prisoner::GetMisconductName(int state)
{
    return state >= 0 && state < NumMisbehaviors ? s_misconductNames[state] : "";
}
