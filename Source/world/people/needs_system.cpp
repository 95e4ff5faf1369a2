/*
 * Runs a prisoner's needs and picks what he does about them. The needs live in a fixed slot array
 * marked by a bitmask, and each slot's index doubles as the need's id index. Update runs every
 * frame and calls Tick once per TickInterval. Tick grows each charge, applies the per-need rules
 * and may start misbehaviour. On the action timer it calls ChooseAction, which asks FindNewAction
 * in order for a failed need, a visit, the regime's room, work, and finally the best provider. The
 * complaint timer and need set in ScanNeeds feed HasFailedNeed, IsShouting and misbehaviour.
 */
#include "world/people/needs_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "math/random.h"
#include "profiler/profiler.h"
#include "sound/sound_system.h"
#include "text/language_table.h"
#include "tosser/directory.h"
#include "tosser/directory_list.h"
#include "tosser/prefetch.h"
#include "world/material_library.h"
#include "world/people/entity_needs_library.h"
#include "world/people/prisoner.h"
#include "world/people/thermometer.h"
#include "world/people/visitation_system.h"
#include "world/room.h"
#include "world/security/escape_tunnel_manager.h"
#include "world/security/influence_system.h"
#include "world/security/sector_system.h"
#include "world/sound_queries.h"
#include "world/work/regime.h"
#include "world/world.h"
#include "world/world_access.h"

// Indexed by action value. GetActionName, the caption keys and the sound event names all come from
// these strings.
const char* const NeedsSystem::s_actionNames[] = {"Nothing",  "Use",      "Consume",   "Sleep",
                                                  "Urinate",  "SoilSuit", "Eat",       "Exercise",
                                                  "Complain", "Do-Regime", "Work",     "Visitation"};
static_assert(sizeof(NeedsSystem::s_actionNames) / sizeof(NeedsSystem::s_actionNames[0]) == NeedsSystem::NumActions,
              "one name per needs action");

namespace
{
using Library = EntityNeedsLibrary;

// RollActionPoint adds rand() % 33 to this base, giving whole values from 33 to 65.
constexpr float kActionPointBase = 33.0f;
constexpr int kActionPointSpread = 33;
constexpr int kStartChargeSpread = 100;
// The first choice falls somewhere in 0 to 10 time units. Each later one falls 10 to 15 units
// after the previous choice.
constexpr float kFirstChoiceSpread = 10.0f;
constexpr float kChoiceInterval = 10.0f;
constexpr float kChoiceSpread = 5.0f;
constexpr float kTestNeedRate = 2.0f;
constexpr int kRiotingViolence = 1;
// Chance per unit of time, in percent, that a shouting prisoner is heard.
constexpr float kShoutPercentRate = 0.8f;
constexpr float kShoutDice = 100.0f;
constexpr float kSafetyThreatRate = 0.4f;
constexpr float kEnvironmentFilthyCondition = 20.0f;
constexpr float kEnvironmentSqualidCondition = 2.0f;
// A cell he can close off takes his Privacy from full to nothing in four hours.
constexpr float kPrivacyMinutes = 240.0f;
constexpr float kFreedomLockdownFactor = 2.0f;
constexpr int kVisitPriority = 7;
constexpr int kWorkPriority = 7;
constexpr int kRegimePriority = 2;
// A need's score is 100 times its template priority plus its charge. A priority 3 need at charge
// 80 scores 380, and a priority 2 need at 95 scores 295.
constexpr int kScorePerPriority = 100;
// Every prisoner whose unique id is a multiple of 40 wants to escape at full strength, whatever
// his needs.
constexpr int kEscapeIdPeriod = 40;
// Start sounds of one system are at least one second of real time apart.
constexpr double kStartSoundInterval = 1.0;

struct NeedGeneration
{
    int m_type;
    float m_timeToAction;
    float m_timeToFailure;
    float m_chance;  // 1 for always
};

// In the order needs are made. Safety runs backwards: it fades by itself.
constexpr NeedGeneration kGeneratedNeeds[] = {
    {Library::NeedBladder, 600.0f, 720.0f, 1.0f},        {Library::NeedBowels, 600.0f, 1440.0f, 1.0f},
    {Library::NeedSleep, 1440.0f, 1440.0f, 1.0f},        {Library::NeedFood, 960.0f, 1440.0f, 1.0f},
    {Library::NeedHygiene, 1440.0f, 1440.0f, 0.8f},      {Library::NeedClothing, 4320.0f, 4320.0f, 1.0f},
    {Library::NeedEnvironment, 720.0f, 720.0f, 0.7f},    {Library::NeedComfort, 720.0f, 1440.0f, 0.7f},
    {Library::NeedExercise, 1440.0f, 1440.0f, 0.5f},     {Library::NeedSafety, -360.0f, -360.0f, 0.9f},
    {Library::NeedFreedom, 1440.0f, 1440.0f, 0.66f},     {Library::NeedFamily, 1440.0f, 1440.0f, -1.0f},
    {Library::NeedRecreation, 1440.0f, 1440.0f, 0.7f},   {Library::NeedPrivacy, 1440.0f, 1440.0f, 0.5f},
};
// The chance that stands for "when he has family".
constexpr float kFamilyCondition = -1.0f;

// Every charge written back by Read, Tick and ChangeNeed goes through this, so it stays within 0
// to MaxCharge.
float ClampCharge(float value)
{
    return std::clamp(value, 0.0f, NeedsSystem::MaxCharge);
}

// Truncates toward zero, so both -0.5 and 0.5 give cell 0.
int CellOf(float coordinate)
{
    return static_cast<int>(coordinate);
}

// IsRoomAllowed treats these three room types as somebody's cell.
bool IsCellRoomType(int roomType)
{
    return roomType == MaterialLibrary::ZoneCell || roomType == MaterialLibrary::ZoneHoldingCell ||
           roomType == MaterialLibrary::ZoneSolitary;
}

Room* RoomAt(World& world, const Vector2& pos)
{
    return world.GetCell(CellOf(pos.x), CellOf(pos.y))->GetRoom();
}
}  // namespace

// --- EntityNeed ----------------------------------------------------------------

void EntityNeed::Bind(DataRegistry& registry)
{
    // The key names here are the ones a save holds for each need. Type is stored through the
    // library's need names.
    m_id.RegisterData(registry, "id");
    registry.RegisterData("Type", &m_type);
    registry.ProvideEnum("Type", Library::NumNeeds, Library::s_needNames);
    registry.RegisterData("ActionPoint", &m_actionPoint);
    registry.RegisterData("TimeToAction", &m_timeToAction);
    registry.RegisterData("TimeToFailure", &m_timeToFailure);
    registry.RegisterData("Charge", &m_charge);
}

// Copies only the fields Bind registers. Anything else on the target, such as m_previousCharge, is
// left as it was.
void EntityNeed::CopySavedFields(const EntityNeed& from, EntityNeed& to)
{
    to.m_id = from.m_id;
    to.m_type = from.m_type;
    to.m_actionPoint = from.m_actionPoint;
    to.m_timeToAction = from.m_timeToAction;
    to.m_timeToFailure = from.m_timeToFailure;
    to.m_charge = from.m_charge;
}

void EntityNeed::Write(Directory* directory) const
{
    ScratchRecordRegistry<EntityNeed>::Write(*this, directory);
}

void EntityNeed::Read(Directory* directory)
{
    ScratchRecordRegistry<EntityNeed>::Read(*this, directory);
}

// --- NeedSlots -------------------------------------------------------------------

static_assert(NeedSlots::Capacity <= 32, "a bit per need slot");

EntityNeed& NeedSlots::Add()
{
    // The lowest clear bit of m_used is the first free slot. For m_used 0b0111, ~m_used ends in
    // 1000, which gives slot 3.
    int slot = __builtin_ctz(~m_used);
    AppAssert(slot < Capacity);
    // m_size only grows, to the highest slot ever used plus one. Remove never lowers it.
    if (slot >= m_size)
        m_size = slot + 1;
    m_used |= 1u << slot;
    EntityNeed& need = m_slots[slot];
    // The reused slot is reset to a default need before it gets a fresh id tied to its index.
    need = EntityNeed();
    need.m_id.CreateId(slot);
    return need;
}

// Places a need, with its own id, at a chosen slot. Read uses it to restore saved slots where they
// were.
void NeedSlots::Put(int slot, const EntityNeed& need)
{
    AppAssert(slot >= 0 && slot < Capacity);
    if (slot >= m_size)
        m_size = slot + 1;
    m_used |= 1u << slot;
    m_slots[slot] = need;
}

// Only clears the bit, so loops to Size() must check ValidIndex to skip freed slots.
void NeedSlots::Remove(int slot)
{
    AppAssert(ValidIndex(slot));
    m_used &= ~(1u << slot);
}

// Frees every slot but keeps Size() at the given count, so Put can refill slots below it.
void NeedSlots::Reset(int size)
{
    AppAssert(size >= 0 && size <= Capacity);
    m_used = 0;
    m_size = size;
}

void NeedSlots::Prefetch() const
{
    // Every slot, used or not: reading the slot count first would wait for
    // the very memory being asked for.
    PrefetchBytes(this, sizeof(NeedSlots));
}

// --- NeedsSystem: needs and saving ------------------------------------------------

NeedsSystem::NeedsSystem(Entity* parent)
    : m_actionTimer(g_random.frand(kFirstChoiceSpread)), m_tickTimer(g_random.frand(1.0f)),
      m_parent(parent)
{
}

// Returns null when there is no parent or the parent is not a prisoner. Several methods check for
// that before using it.
Prisoner* NeedsSystem::Owner() const
{
    return m_parent && m_parent->m_type == WorldObject::TypeEntityPrisoner ? static_cast<Prisoner*>(m_parent)
                                                                           : nullptr;
}

int NeedsSystem::NumNeeds() const
{
    return m_needs.NumUsed();
}

float NeedsSystem::RollActionPoint()
{
    return kActionPointBase + static_cast<float>(g_random.rand() % kActionPointSpread);
}

void NeedsSystem::AddNeed(int type, float timeToAction, float timeToFailure)
{
    EntityNeed& need = m_needs.Add();
    need.m_type = type;
    need.m_timeToAction = timeToAction;
    need.m_timeToFailure = timeToFailure;
    need.m_actionPoint = RollActionPoint();
    // A new need starts at a whole charge from 0 to 99.
    need.m_charge = static_cast<float>(g_random.rand() % kStartChargeSpread);
}

// Walks the table in order. The family row needs an owning prisoner with family, rows below 1 roll
// their chance, and rows at 1 are always added.
void NeedsSystem::Generate()
{
    Prisoner* prisoner = Owner();
    for (const NeedGeneration& row : kGeneratedNeeds)
    {
        bool wanted = true;
        if (row.m_chance == kFamilyCondition)
            wanted = prisoner && prisoner->m_bio.m_family.Size() > 0;
        else if (row.m_chance < 1.0f)
            wanted = g_random.frand(1.0f) < row.m_chance;
        if (wanted)
            AddNeed(row.m_type, row.m_timeToAction, row.m_timeToFailure);
    }
}

// Writes only the used slots, under a "Needs" directory.
void NeedsSystem::Write(Directory* directory)
{
    WriteUsedSlots(*directory->AddDirectory("Needs"), m_needs,
                   [](const EntityNeed& need, Directory* saved) { need.Write(saved); });
}

void NeedsSystem::Read(Directory* directory)
{
    if (!directory)
        return;
    if (Directory* needs = directory->GetDirectory("Needs"))
    {
        // A prisoner has at most one need of each type, so no honest save
        // holds more slots than there are types.
        int size = needs->GetDataInt("Size");
        // A count outside 0 to NumNeeds is logged and clamped. A count of 40 reads 40 only if
        // NumNeeds allows it, and -3 becomes 0.
        if (size < 0 || size > Library::NumNeeds)
        {
            AppDebugOut("NeedsSystem : saved need count %d is out of range, reading at most %d\n", size,
                        Library::NumNeeds);
            size = std::clamp(size, 0, static_cast<int>(Library::NumNeeds));
        }
        // Every slot starts free at the clamped size. A missing element below leaves its slot
        // free.
        m_needs.Reset(size);
        for (int i = 0; i < size; ++i)
        {
            Directory* saved = needs->GetDirectory(Directory::ElementName(i));
            if (!saved)
                continue;
            EntityNeed need;
            need.Read(saved);
            // Ids are looked up by slot, and a saved id may name another one:
            // the slot is the one it was read from, the serial is kept.
            if (need.m_id.m_uniqueId >= 0)
            {
                need.m_id.m_index = i;
                // Reserving the saved serial keeps new ids from reusing it.
                ObjectId::ReserveUniqueId(need.m_id.m_uniqueId);
            }
            else
                need.m_id.CreateId(i);
            need.m_charge = ClampCharge(need.m_charge);
            // GetNeed sees only the slots placed so far, so the first need of a type wins. Later
            // ones are marked NeedNothing and removed by the loop below.
            if (GetNeed(need.m_type))
                need.m_type = Library::NeedNothing;  // a second need of one type is dropped below
            m_needs.Put(i, need);
        }
    }
    // Needs without a readable type are of no use.
    for (int i = 0; i < m_needs.Size(); ++i)
    {
        if (m_needs.ValidIndex(i) && m_needs[i].m_type == Library::NeedNothing)
            m_needs.Remove(i);
    }
}

// The needs are the system's own; a const system hands them out as it did
// when each was a separate object.
EntityNeed* NeedsSystem::GetNeed(int type) const
{
    // Linear scan over the used slots. The first need of the type is returned.
    for (const EntityNeed& need : m_needs)
    {
        if (need.m_type == type)
            return const_cast<EntityNeed*>(&need);
    }
    return nullptr;
}

EntityNeed* NeedsSystem::GetNeed(const ObjectId& id) const
{
    // The id's index picks the slot, and the full id must still match. An id whose slot has since
    // been reused gives null.
    if (!m_needs.ValidIndex(id.m_index))
        return nullptr;
    const EntityNeed& need = m_needs[id.m_index];
    return need.m_id == id ? const_cast<EntityNeed*>(&need) : nullptr;
}

float NeedsSystem::ChangeNeed(int type, float delta)
{
    // Returns -1 when he has no need of this type, otherwise the new clamped charge.
    EntityNeed* need = GetNeed(type);
    if (!need)
        return -1.0f;
    need->m_charge = ClampCharge(need->m_charge + delta);
    return need->m_charge;
}

// --- the frame and the tick ----------------------------------------------------

bool NeedsSystem::Update(float elapsed, bool held)
{
    // Returns true when the needs system occupies him this frame: misbehaving, digging a tunnel,
    // or carrying out an action. It returns false only when he has no action.
    AppAssert(m_parent);
    AppAssert(m_parent->m_type == WorldObject::TypeEntityPrisoner);
    auto* prisoner = static_cast<Prisoner*>(m_parent);
    World* world = TheWorld();

    m_tickTimer -= elapsed;
    if (m_tickTimer <= 0.0f)
    {
        // Any overshoot is dropped, and Tick always gets TickInterval rather than the frame's
        // elapsed time.
        m_tickTimer = TickInterval;
        Tick(TickInterval, held);
    }

    if (prisoner->IsSleeping() || prisoner->IsIncapacitated())
        ClearComplaint();

    // He strips for the shower, but only once he stands by it.
    bool undress = false;
    if (m_action == ActionUse)
    {
        NeedProvider* provider = world->m_entityNeedsLibrary->GetProvider(m_provider);
        WorldObject* object = provider ? world->GetObject(provider->m_object) : nullptr;
        const SectorSystem& sectors = *world->m_sectorSystem;
        // He undresses only when the provider is named "Wash" and its object's cell shares a
        // sector with his.
        undress = object && std::strcmp(Library::GetProvider(provider->m_template).m_name, "Wash") == 0 &&
                  sectors.GetCell(CellOf(object->m_pos.x), CellOf(object->m_pos.y)).m_sectorId ==
                      sectors.GetCell(CellOf(prisoner->m_pos.x), CellOf(prisoner->m_pos.y)).m_sectorId;
    }
    // The clothes sound plays only when the state changes, not every frame.
    if (undress != prisoner->m_naked)
    {
        prisoner->m_naked = undress;
        if (g_soundSystem)
            g_soundSystem->TriggerEvent(prisoner->GetSoundObjectId(), undress ? "ClothesOff" : "ClothesOn");
    }

    if (prisoner->IsMisbehaving())
    {
        // Misbehaving drops his action, and the misconduct update takes the frame.
        ClearAction();
        prisoner->Update_Misbehaving(elapsed);
        return true;
    }
    if (world->m_enabledEscapeTunnels && world->m_escapeTunnelManager->IsDiggingTunnel(prisoner->m_id))
        return true;
    if (m_action == ActionNothing)
        return false;
    PerformAction(elapsed);
    return true;
}

void NeedsSystem::Tick(float elapsed, bool held)
{
    Prisoner* prisoner = Owner();
    World* world = TheWorld();
    if (!prisoner || !world)
        return;

    // All previous charges are stored before any charge changes this tick.
    for (EntityNeed& need : m_needs)
        need.m_previousCharge = need.m_charge;

    for (EntityNeed& need : m_needs)
    {
        const NeedTemplate& needTemplate = Library::s_needs[need.m_type];
        // Needs with a time near zero are skipped, which avoids a division by it. Below the action
        // point the charge climbs from 0 to that point over m_timeToAction. Above it, the rest up
        // to MaxCharge is covered over m_timeToFailure. With action point 50 and time 600, each
        // unit of elapsed time adds about 0.083. Safety's negative times make it fall.
        if (needTemplate.m_autoGrowth && std::fabs(need.m_timeToAction) >= Negligible &&
            std::fabs(need.m_timeToFailure) >= Negligible)
        {
            if (need.m_charge <= need.m_actionPoint)
                need.m_charge += elapsed * need.m_actionPoint / need.m_timeToAction;
            else
                need.m_charge += (MaxCharge - need.m_actionPoint) * elapsed / need.m_timeToFailure;
        }
        // The per-type rule runs after growth, and the clamp comes after both.
        ApplyNeedRule(need, elapsed);
        need.m_charge = ClampCharge(need.m_charge);
    }

    ApplyTestNeed(elapsed);

    if (ShouldMisbehave(held))
        prisoner->StartMisbehaving(0);

    // frand(100) < elapsed × 0.8 gives a chance of 0.8 percent per unit of elapsed time in each
    // tick.
    if (IsShouting() && g_random.frand(kShoutDice) < elapsed * kShoutPercentRate && g_soundSystem)
        g_soundSystem->TriggerEvent(prisoner->GetSoundObjectId(), "FrustratedShout");

    if (prisoner->IsMisbehaving())
        return;
    prisoner->m_targetObject.SetInvalid();
    // A tick spent progressing a tunnel chooses no action.
    if (world->m_enabledEscapeTunnels && world->m_enabledMisconduct && ProgressEscapeTunnels(elapsed))
        return;
    if (prisoner->m_locked)
        return;

    // The timer stops while he is locked. While he sleeps it keeps falling, so he chooses as soon
    // as he wakes.
    m_actionTimer -= elapsed;
    if (m_actionTimer <= 0.0f && !prisoner->IsSleeping())
        ChooseAction(held);
    m_sleep = 0.0f;

    // An action whose provider no longer passes IsValidProvider is dropped.
    if (m_action != ActionNothing)
    {
        NeedProvider* provider = world->m_entityNeedsLibrary->GetProvider(m_provider);
        if (provider && !IsValidProvider(provider))
            ClearAction();
    }
}

void NeedsSystem::ChooseAction(bool held)
{
    // The timer is reset before the search, so even a failed search waits a full interval.
    m_actionTimer = kChoiceInterval + g_random.frand(kChoiceSpread);
    int action = ActionNothing;
    ObjectId provider;
    // The current priority goes in as the bar that FindProvider candidates must beat.
    int priority = m_priority;
    bool found = FindNewAction(action, provider, priority, held);
    // Finding the provider he already holds keeps his action as it is.
    if (provider.IsValid() && provider == m_provider)
        return;
    // A current action is replaced only by a strictly higher priority.
    if (!found || (m_action != ActionNothing && m_priority >= priority))
        return;
    ClearAction();
    m_action = action;
    m_provider = provider;
    m_priority = priority;
    // Capturing the provider tells the library he holds it, and FindProvider skips captured
    // providers for everyone.
    if (m_provider.IsValid())
        TheWorld()->m_entityNeedsLibrary->NotifyCapture(m_provider, m_parent->m_id);
}

void NeedsSystem::ApplyNeedRule(EntityNeed& need, float elapsed)
{
    Prisoner& prisoner = *Owner();
    World& world = *TheWorld();
    int x = CellOf(prisoner.m_pos.x);
    int y = CellOf(prisoner.m_pos.y);
    switch (need.m_type)
    {
    case Library::NeedEnvironment:
    {
        // With decay disabled, the Environment need stays at zero.
        if (!world.m_enabledDecay)
        {
            need.m_charge = 0.0f;
            break;
        }
        WorldCell* cell = world.GetCell(x, y);
        // Asleep, unconscious, outdoors, or in a cell of condition 20 or more, the need falls by
        // MaxCharge over m_timeToFailure. Below condition 2 it rises at twice the normal rate, and
        // between the two it rises at the normal rate.
        if (prisoner.IsSleeping() || prisoner.IsIncapacitated() || !cell->m_indoor ||
            cell->m_condition >= kEnvironmentFilthyCondition)
            need.m_charge -= elapsed * MaxCharge / need.m_timeToFailure;
        else if (cell->m_condition < kEnvironmentSqualidCondition)
            need.m_charge += 2.0f * elapsed * MaxCharge / need.m_timeToAction;
        else
            need.m_charge += elapsed * MaxCharge / need.m_timeToAction;
        break;
    }
    case Library::NeedSafety:
    {
        int balance = world.m_influenceSystem->CalculateResult(x, y);
        // A negative balance raises safety. A balance of -3 over one unit of time adds 1.2.
        if (balance < 0)
            need.m_charge = ClampCharge(need.m_charge - static_cast<float>(balance) * elapsed * kSafetyThreatRate);
        // Safety below the thermometer's temperature is pulled up by one per unit of time.
        if (need.m_charge < world.m_thermometer->m_temperature)
            need.m_charge = ClampCharge(need.m_charge + elapsed);
        break;
    }
    case Library::NeedPrivacy:
    {
        Room* cell = world.GetRoom(prisoner.m_cell);
        // Privacy falls only while he stands in his own cell whose requirements hold. Anywhere
        // else only the general growth applies.
        if (cell && cell->m_roomType == MaterialLibrary::ZoneCell && !cell->m_requirementsFailed &&
            world.GetCell(x, y)->m_room == cell->m_id)
            need.m_charge = ClampCharge(need.m_charge - elapsed * MaxCharge / kPrivacyMinutes);
        break;
    }
    case Library::NeedFreedom:
    {
        // Freedom does not change while he sleeps.
        if (prisoner.IsSleeping())
            break;
        const Regime& regime = *world.m_regime;
        int activity = regime.m_currentActivity;
        bool confined = prisoner.IsLockedDown() || prisoner.m_shackled;
        // Yard, work or free time without confinement lowers it. Any lockdown raises it at double
        // rate. Cell time or confinement raises it at the normal rate, and anything else leaves it
        // unchanged.
        if ((activity == Regime::ActivityYard || activity == Regime::ActivityWork ||
             activity == Regime::ActivityFreeTime) &&
            !confined)
            need.m_charge -= elapsed * MaxCharge / need.m_timeToFailure;
        else if (world.m_doorsLockedDown || activity == Regime::ActivityLockdown)
            need.m_charge += elapsed * kFreedomLockdownFactor * MaxCharge / need.m_timeToAction;
        else if (regime.ShouldPrisonersBeInCells() || confined)
            need.m_charge += elapsed * MaxCharge / need.m_timeToAction;
        break;
    }
    default:
        break;
    }
}

void NeedsSystem::ApplyTestNeed(float elapsed)
{
    World& world = *TheWorld();
    // The world's test need is raised by 2 per unit of time for every prisoner when nothing is
    // selected, otherwise only for selected ones.
    if (world.m_testNeed == Library::NeedNothing)
        return;
    if (InterfaceSelectionCount() > 0 && !IsSelectedInInterface(m_parent->m_id))
        return;
    ChangeNeed(world.m_testNeed, kTestNeedRate * elapsed);
}

bool NeedsSystem::ShouldMisbehave(bool held) const
{
    Prisoner& prisoner = *Owner();
    World& world = *TheWorld();
    // Held prisoners, and those the thermometer does not report as cooking, never start
    // misbehaving here.
    if (prisoner.IsMisbehaving() || held || !world.m_thermometer->IsCooking(&prisoner))
        return false;
    // A failed complaint or fighting influence above 1 at his cell sets him off.
    return HasFailedNeed() ||
           world.m_influenceSystem->GetInfluence(CellOf(prisoner.m_pos.x), CellOf(prisoner.m_pos.y),
                                                 InfluenceCell::TypeFighting) > kRiotingViolence;
}

// --- choosing what to do ---------------------------------------------------------

bool NeedsSystem::FindNewAction(int& action, ObjectId& provider, int& priority, bool held)
{
    ProfileObject profile("FindNewAction");
    Prisoner* prisoner = Owner();
    // A caller already at FailurePriority gets no new action, so a failure action is never
    // displaced.
    if (!prisoner || priority == FailurePriority)
        return false;
    World& world = *TheWorld();

    action = ActionNothing;
    provider.SetInvalid();
    // The complaint lasts ComplaintTicks choices, one count per search.
    if (m_complaintTimer > 0)
        --m_complaintTimer;

    // Only a full need with a failure action ends the search here. Urgent needs only set the
    // complaint.
    if (ScanNeeds(action, priority, held))
        return true;

    const Regime& regime = *world.m_regime;
    bool locked = prisoner->IsLockedDown() || regime.m_currentActivity == Regime::ActivityLockdown;
    bool free = !held && !locked;

    // A visit needs him free, a visitor present, and the arrangement waiting or visiting.
    int visitState = world.m_visitationSystem->GetArrangement(prisoner->m_id).m_state;
    if (free && world.m_visitationSystem->HasVisitor(prisoner->m_id) &&
        (visitState == Visitation::StateWaiting || visitState == Visitation::StateVisiting))
    {
        action = ActionVisitation;
        priority = kVisitPriority;
        return true;
    }

    // -1 means the regime requires no room. Otherwise a free prisoner outside that room type is
    // sent by the regime.
    int requiredRoom = regime.PrisonersMustBeInRoom();
    if (requiredRoom != -1 && free)
    {
        Room* room = RoomAt(world, prisoner->m_pos);
        if (!room || room->m_roomType != requiredRoom)
        {
            action = ActionRegime;
            priority = kRegimePriority;
            return true;
        }
    }

    if (free && FindWork(action, priority))
        return true;

    // A held man goes where he is taken: a provider captured now would be
    // out of everyone's reach, and would turn a scripted walk aside.
    if (held)
        return false;
    // When no provider is found, the incoming priority is restored, undoing any change the search
    // made.
    int incoming = priority;
    FindProvider(action, provider, priority);
    if (action == ActionNothing)
        priority = incoming;

    // A free prisoner with nothing else falls back to following the regime.
    if (action == ActionNothing && free)
    {
        action = ActionRegime;
        priority = kRegimePriority;
    }
    return action != ActionNothing;
}

bool NeedsSystem::ScanNeeds(int& action, int& priority, bool held)
{
    // Owner is dereferenced, so the caller must have checked that there is a prisoner.
    Prisoner& prisoner = *Owner();
    EntityNeed* complaint = nullptr;
    float bestScore = 0.0f;
    bool awake = !prisoner.IsIncapacitated() && !prisoner.IsSleeping();
    for (EntityNeed& need : m_needs)
    {
        const NeedTemplate& needTemplate = Library::s_needs[need.m_type];
        // The first full need in slot order with a failure action wins, unless he is held and the
        // need may not fail while held.
        if (need.m_charge >= MaxCharge && needTemplate.m_failureAction != ActionNothing &&
            (!held || needTemplate.m_failWhenHeld))
        {
            action = needTemplate.m_failureAction;
            priority = FailurePriority;
            Complain(need.m_id);
            return true;
        }
        // Among urgent, visible needs while he is awake, the highest score becomes the complaint,
        // but no action is picked for it.
        if (need.m_charge >= need.UrgentPoint() && !needTemplate.m_hidden && awake)
        {
            float score = kScorePerPriority * needTemplate.m_priority + need.m_charge;
            if (!complaint || score > bestScore)
            {
                complaint = &need;
                bestScore = score;
            }
        }
    }
    if (complaint)
        Complain(complaint->m_id);
    return false;
}

bool NeedsSystem::FindWork(int& action, int& priority) const
{
    Prisoner& prisoner = *Owner();
    bool working = TheWorld()->m_regime->m_currentActivity == Regime::ActivityWork;
    bool hasJob = prisoner.m_jobId != -1;
    // Outside work time, a job alone gets him working.
    if (!working && hasJob)
    {
        action = ActionWork;
        priority = kWorkPriority;
        return true;
    }
    // Outside work time without a station, he stays idle. During work time, an existing job, a job
    // SearchForJob finds, or a station sends him to work.
    if (!working && !prisoner.m_station.IsValid())
        return false;
    if (hasJob || prisoner.SearchForJob() || prisoner.m_station.IsValid())
    {
        action = ActionWork;
        priority = kWorkPriority;
        return true;
    }
    return false;
}

void NeedsSystem::FindProvider(int& action, ObjectId& provider, int& priority) const
{
    // Every candidate must also rank above the current action; the need's
    // own score decides first, as it is cheap and settles most candidates
    // before the costly test of the provider.
    int incoming = priority;
    float best = 0.0f;
    Library& library = *TheWorld()->m_entityNeedsLibrary;
    auto* self = const_cast<NeedsSystem*>(this);
    int size = library.SlotCount();
    for (int i = 0; i < size; ++i)
    {
        NeedProvider* candidate = library.GetProviderInSlot(i);
        if (!candidate)
            continue;
        const NeedProviderTemplate& providerTemplate = Library::s_needProviders[candidate->m_template];
        int needPriority = Library::s_needs[providerTemplate.m_need].m_priority;
        // Captured providers, and those whose need priority does not beat the current one, are
        // skipped.
        if (needPriority <= incoming || candidate->m_capturedBy.IsValid())
            continue;
        EntityNeed* need = GetNeed(providerTemplate.m_need);
        // His need must be at or past its action point.
        if (!need || need->m_charge < need->m_actionPoint)
            continue;
        float score = kScorePerPriority * needPriority + need->m_charge;
        // The cheap score test comes first. IsValidProvider runs only for candidates that would
        // become the new best.
        if (score <= best || !self->IsValidProvider(candidate))
            continue;
        best = score;
        action = providerTemplate.m_action;
        provider = candidate->m_id;
        priority = needPriority;
    }
}

bool NeedsSystem::IsValidProvider(NeedProvider* provider)
{
    ProfileObject profile("IsValidProvider");
    AppAssert(provider);
    AppAssert(m_parent->m_type == WorldObject::TypeEntityPrisoner);
    auto& prisoner = *static_cast<Prisoner*>(m_parent);
    World& world = *TheWorld();

    // The library's own test for the provider's template and object runs first.
    if (!world.m_entityNeedsLibrary->IsValidProvider(Library::s_needProviders[provider->m_template],
                                                     provider->m_object))
        return false;
    int px = CellOf(provider->m_pos.x);
    int py = CellOf(provider->m_pos.y);
    // The provider must share a region colour with his cell.
    if (!world.m_sectorSystem->SameRegionColour(px, py, CellOf(prisoner.m_pos.x), CellOf(prisoner.m_pos.y)))
        return false;
    if (!IsRoomAllowed(*provider, prisoner))
        return false;
    // Locked down, the room allowed is his own cell: whoever holds the block
    // outside, what is in his cell is his to use.
    if (prisoner.IsLockedDown())
        return true;
    return !world.m_sectorSystem->IsPrisonerControlled(px, py);
}

// Offices and other prisoners' cells are never allowed. Under lockdown, only his own cell is
// allowed.
bool NeedsSystem::IsRoomAllowed(const NeedProvider& provider, const Prisoner& prisoner) const
{
    World& world = *TheWorld();
    Room* room = RoomAt(world, provider.m_pos);
    if (!room || room->m_roomType == MaterialLibrary::ZoneOffice)
        return false;
    bool ownCell = room->m_id == prisoner.m_cell;
    if (IsCellRoomType(room->m_roomType) && !ownCell)
        return false;
    if (prisoner.IsLockedDown())
        return ownCell;

    const Regime& regime = *world.m_regime;
    int requiredRoom = regime.PrisonersMustBeInRoom();
    // Standing in the required room, he may not use providers outside that room type.
    if (requiredRoom != -1)
    {
        Room* standing = RoomAt(world, prisoner.m_pos);
        if (standing && standing->m_roomType == requiredRoom && room->m_roomType != requiredRoom)
            return false;
    }

    switch (regime.m_currentActivity)
    {
    case Regime::ActivityNothing:
    case Regime::ActivitySleep:
    case Regime::ActivityLockdown:
        // At these times only his own cell, and only when it is a cell type, is allowed.
        return ownCell && IsCellRoomType(room->m_roomType);
    case Regime::ActivityEat:
        return room->m_roomType == MaterialLibrary::ZoneCanteen;
    case Regime::ActivityShower:
        return room->m_roomType == MaterialLibrary::ZoneShower;
    case Regime::ActivityYard:
        return room->m_roomType == MaterialLibrary::ZoneYard;
    default:
        // Free time and work: anywhere his own cell rule allows.
        return true;
    }
}

bool NeedsSystem::HasFailedNeed() const
{
    Prisoner* prisoner = Owner();
    // The dead, the incapacitated and the carried never count as failed.
    if (!prisoner || prisoner->IsDead() || prisoner->IsIncapacitated() || prisoner->IsBeingCarried())
        return false;
    EntityNeed* need = GetComplaint();
    return need && need->m_charge >= MaxCharge && Library::s_needs[need->m_type].m_canFail;
}

bool NeedsSystem::DesiresEscape(float& strength) const
{
    Prisoner* prisoner = Owner();
    // For example, unique ids 0, 40 and 80 always report strength 1.
    if (prisoner && prisoner->m_id.m_uniqueId % kEscapeIdPeriod == 0)
    {
        strength = 1.0f;
        return true;
    }
    bool desires = false;
    float largest = 0.0f;
    EntityNeed* safety = GetNeed(Library::NeedSafety);
    // Safety counts only for prisoners without the violent trait.
    if (safety && safety->m_charge >= safety->m_actionPoint &&
        !(prisoner && prisoner->m_bio.HasTrait(Biography::TraitViolent)))
    {
        desires = true;
        largest = safety->m_charge;
    }
    EntityNeed* freedom = GetNeed(Library::NeedFreedom);
    if (freedom && freedom->m_charge >= freedom->m_actionPoint)
    {
        desires = true;
        largest = std::max(largest, freedom->m_charge);
    }
    // The larger of the qualifying charges, divided by MaxCharge, gives the strength.
    strength = std::clamp(largest / MaxCharge, 0.0f, 1.0f);
    return desires;
}

int NeedsSystem::DetermineCurrentActionNeed(int& secondary) const
{
    secondary = Library::NeedNothing;
    Prisoner* prisoner = Owner();
    // Misbehaviour, no action and the regime action have no need. Urinate and SoilSuit name their
    // needs directly.
    if ((prisoner && prisoner->IsMisbehaving()) || m_action == ActionNothing || m_action == ActionRegime)
        return Library::NeedNothing;
    if (m_action == ActionUrinate)
        return Library::NeedBladder;
    if (m_action == ActionSoilSuit)
        return Library::NeedBowels;
    World* world = TheWorld();
    NeedProvider* provider = world ? world->m_entityNeedsLibrary->GetProvider(m_provider) : nullptr;
    if (!provider)
        return Library::NeedNothing;
    const NeedProviderTemplate& providerTemplate = Library::s_needProviders[provider->m_template];
    // The provider template gives the main need, and its secondary need through the out parameter.
    secondary = providerTemplate.m_secondaryNeed;
    return providerTemplate.m_need;
}

// --- complaints ---------------------------------------------------------------------

void NeedsSystem::Complain(const ObjectId& need)
{
    m_complaintTimer = ComplaintTicks;
    m_complaintNeed = need;
}

EntityNeed* NeedsSystem::GetComplaint() const
{
    // Null once the timer reaches zero or the complained need is gone.
    return m_complaintTimer >= 1 ? GetNeed(m_complaintNeed) : nullptr;
}

void NeedsSystem::ClearComplaint()
{
    m_complaintTimer = 0;
    m_complaintNeed.SetInvalid();
}

bool NeedsSystem::IsShouting() const
{
    Prisoner* prisoner = Owner();
    EntityNeed* need = GetComplaint();
    World* world = TheWorld();
    // He shouts only while the complaint is still urgent and the thermometer reports him close to
    // cooking.
    return prisoner && need && world && need->m_charge >= need->UrgentPoint() &&
           world->m_thermometer->IsCloseToCooking(prisoner);
}

// --- captions and sounds ------------------------------------------------------------

std::string NeedsSystem::GetActionName(int action)
{
    // Out-of-range actions give an empty name.
    return action >= 0 && action < NumActions ? s_actionNames[action] : "";
}

LString NeedsSystem::GetActionCaption() const
{
    Prisoner* prisoner = Owner();
    std::string name;
    if (prisoner && prisoner->IsMisbehaving())
        name = Prisoner::GetMisconductName(prisoner->m_misbehavior);
    else if (m_action != ActionNothing && m_action != ActionRegime)
    {
        World* world = TheWorld();
        NeedProvider* provider = world ? world->m_entityNeedsLibrary->GetProvider(m_provider) : nullptr;
        // A provider's template name wins over the plain action name.
        name = provider ? Library::GetProvider(provider->m_template).m_name : GetActionName(m_action);
    }
    std::string key = "action_" + name;
    // The caption uses the language table's "action_" phrase when one exists, otherwise the raw
    // name.
    if (g_languageTable && g_languageTable->DoesPhraseExist(key))
        return g_languageTable->LookupPhrase(key);
    return MakeLString(name);
}

int NeedsSystem::TriggerSound(bool start)
{
    // A held handle is returned as it is. After a failed start, further starts are not retried
    // until the handle changes.
    if (m_soundHandle >= 0 || (start && m_soundHandle == FailedSoundHandle))
        return m_soundHandle;

    std::string name;
    if (m_action == ActionUse)
    {
        World* world = TheWorld();
        NeedProvider* provider = world ? world->m_entityNeedsLibrary->GetProvider(m_provider) : nullptr;
        if (provider)
            name = Library::GetProvider(provider->m_template).m_name;
    }
    else if (m_action != ActionNothing)
        name = GetActionName(m_action);
    if (name.empty())
        return -1;

    if (start)
    {
        double now = GetHighResTime();
        // A start less than a second after the last one plays nothing.
        if (now - m_lastStartSound < kStartSoundInterval)
            return -1;
        m_lastStartSound = now;
    }

    std::string event = (start ? "Start" : "Finish") + name;
    int variants = SoundActionVariants(name);
    // For "Wash" with 3 variants and parent index 7, 7 % 3 + 1 gives "StartWash2".
    if (variants > 1)
        event += std::to_string(m_parent->m_id.m_index % variants + 1);

    int handle = g_soundSystem ? g_soundSystem->TriggerEvent(m_parent->GetSoundObjectId(), event.c_str()) : -1;
    // Only the start sound is held for stopping: a finish sound plays out on
    // its own, and holding it would silence the next action's start.
    if (start)
        m_soundHandle = handle >= 0 ? handle : FailedSoundHandle;
    return handle;
}
