/*
 * Decides who may pass a door and moves its panel. m_open runs from 0 (shut) to 1 (open), and
 * m_changing says which way it moves. Admits weighs the door type, mode, lockdown and guard-only
 * settings against the asker. RequestOpen starts or reverses the motion. Update runs timed
 * lookups, then either lockdown stepping or the sector and cell rules, then opening, the hold-open
 * countdown, closing and the damage jam, in that order. The door's cell is notified when it is
 * initialised and destroyed.
 */
#include "world/facilities/door.h"

#include <cmath>

#include "math/random.h"
#include "math/vector3.h"
#include "sound/sound_system.h"
#include "world/material_library.h"
#include "world/people/guard.h"
#include "world/people/prisoner.h"
#include "world/room.h"
#include "world/security/sector_system.h"
#include "world/work/regime.h"
#include "world/work/supply_chain.h"
#include "world/world.h"
#include "world/world_access.h"

const char* const Door::s_doorModeNames[] = {"Normal", "LockedShut", "LockedOpen"};
// This keeps the names in step with the modes handed to ProvideEnum.
static_assert(sizeof(Door::s_doorModeNames) / sizeof(Door::s_doorModeNames[0]) == Door::NumModes,
              "one name per door mode");

namespace
{
// kNear is the tolerance for comparing m_open with 0 and 1.
constexpr float kNear = 0.000001f;
constexpr float kQuarterTurn = 1.57079632679f;

bool Near(float value, float target)
{
    return std::fabs(value - target) < kNear;
}

int CellOf(float coordinate)
{
    return static_cast<int>(coordinate);
}

bool IsKeyHolder(int type)
{
    return type == WorldObject::TypeEntityGuard || type == WorldObject::TypeEntityRiotGuard ||
           type == WorldObject::TypeEntityDogHandler;
}

// The staff who may open any door while only guards open doors.
bool OpensGuardDoors(int type)
{
    return IsKeyHolder(type) || type == WorldObject::TypeEntityFireman || type == WorldObject::TypeEntityParamedic;
}

bool IsMisbehavingPrisoner(WorldObject* object)
{
    if (object->m_type != WorldObject::TypeEntityPrisoner)
        return false;
    auto* prisoner = dynamic_cast<Prisoner*>(object);
    return prisoner && prisoner->IsMisbehaving();
}
}  // namespace

Door::Door()
{
    m_registry.RegisterCategory("Door");
    m_registry.RegisterData("Changing", &m_changing);
    m_registry.RegisterData("CloseTimer", &m_closeTimer);
    m_registry.RegisterData("CellIdTimer", &m_cellIdTimer);
    m_registry.RegisterData("SectorTimer", &m_sectorTimer);
    m_registry.RegisterData("OpenDir.x", &m_openDirX);
    m_registry.RegisterData("OpenDir.y", &m_openDirY);
    // The cell id registers its own keys under "CellId".
    m_cellId.RegisterData(m_registry, "CellId");
    m_registry.RegisterData("Open", &m_open);
    m_registry.RegisterData("PlayerOpened", &m_playerOpened);
    m_registry.RegisterData("Mode", &m_mode);
    m_registry.ProvideEnum("Mode", NumModes, s_doorModeNames);
}

Door::~Door()
{
    NotifyCellChanged();
}

void Door::Initialise()
{
    WorldObject::Initialise();
    // Random first delays spread the cell-id and sector lookups of many doors across ticks.
    m_cellIdTimer = g_random.frand(FirstLookUpSpread);
    m_sectorTimer = g_random.frand(FirstLookUpSpread);
    DetermineOpenDirection();
    // In guard-only mode a new door starts opening at once if Admits lets a null asker through.
    if (TheWorld()->m_onlyGuardsOpenDoors)
        RequestOpen(nullptr);
    NotifyCellChanged();
}

bool Door::Admits(Entity* entity) const
{
    World* world = TheWorld();
    // A locked-shut door refuses everyone, including a null asker.
    if (m_mode == ModeLockedShut)
        return false;
    const bool plain = m_type == TypeDoor;
    const int asker = entity ? entity->m_type : TypeNone;
    // The guard-only rules apply only to a named asker. A staff door needs staff, and any other
    // non-plain door needs a guard, riot guard, dog handler, fireman or paramedic.
    if (world->m_onlyGuardsOpenDoors && entity)
    {
        if (m_type == TypeStaffDoor && !IsStaff(asker))
            return false;
        if (!plain && m_type != TypeStaffDoor && !OpensGuardDoors(asker))
            return false;
    }
    // Under a door lockdown, plain doors still open. Other doors open only for a guard or riot
    // guard with a non-zero player order position; a null asker is refused.
    if (world->m_doorsLockedDown)
    {
        if (plain)
            return true;
        if (!entity || (asker != TypeEntityGuard && asker != TypeEntityRiotGuard))
            return false;
        auto* guard = dynamic_cast<Guard*>(entity);
        return guard && !(guard->m_playerOrderPos == Vector2());
    }
    // Outside a lockdown, plain doors, null askers and non-prisoners are admitted.
    if (plain || !entity || asker != TypeEntityPrisoner)
        return true;
    auto* prisoner = dynamic_cast<Prisoner*>(entity);
    if (!prisoner || !prisoner->IsMisbehaving())
        return true;
    // An escaping prisoner is refused. Another misbehaving prisoner is admitted only during the
    // Lockdown activity.
    if (prisoner->m_misbehavior == Prisoner::MisbehaviorEscaping)
        return false;
    return world->m_regime->m_currentActivity == Regime::ActivityLockdown;
}

void Door::RequestOpen(Entity* entity)
{
    if (!Admits(entity))
        return;
    // A door already opening is left as it is. A closing one reverses without a new sound. A fully
    // open one only restarts its hold-open timer.
    if (m_changing == StateOpening)
        return;
    if (m_changing == StateClosing)
    {
        m_changing = StateOpening;
        return;
    }
    if (m_open >= 1.0f)
    {
        m_closeTimer = HoldOpenSeconds;
        return;
    }
    m_changing = StateOpening;
    if (!IsCampaignInCutscene())
        PlaySound("BeginOpen");
    // Key holders leave a mark: a guard's key-use timer is set to 1, and the asker plays the
    // unlock sound.
    if (entity && IsKeyHolder(entity->m_type))
    {
        if (auto* guard = dynamic_cast<Guard*>(entity))
            guard->m_keyUseTimer = 1.0f;
        entity->TriggerSound("UnlockDoor");
    }
}

void Door::Update(float dt)
{
    World* world = TheWorld();
    const bool quiet = IsCampaignInCutscene();

    // A door left part-way, by a load or a lockdown, finishes opening.
    if (!Near(m_open, 0.0f) && !Near(m_open, 1.0f) && Near(m_damage, 0.0f) && m_changing == StateIdle)
        RequestOpen(nullptr);

    // The cell the door serves is looked up again every CellIdPeriod.
    m_cellIdTimer -= dt;
    if (m_cellIdTimer <= 0.0f)
    {
        m_cellIdTimer = CellIdPeriod;
        DetermineCellId();
    }

    // With no prisoner to keep in, every door may stand open.
    if (world->m_onlyGuardsOpenDoors && world->m_supplyChain->m_onSite[TypeEntityPrisoner] == 0)
        RequestOpen(nullptr);

    // During a lockdown only working, non-plain doors step. The sector timer still counts down,
    // but nothing is opened by sector.
    if (world->m_doorsLockedDown)
    {
        if (!IsBroken() && m_type != TypeDoor)
            UpdateLockdown(dt, quiet);
        m_sectorTimer -= dt;
    }
    else
    {
        // Outside a lockdown the flag is cleared every tick, so UpdateLockdown only acts on an
        // opening flagged while locked down.
        m_playerOpened = false;
        UpdateSector(dt);
        if (m_mode == ModeLockedOpen)
            RequestOpen(nullptr);
        UpdateCellRule();
    }

    // Opening runs before the hold-open countdown. A door that reaches fully open this tick
    // therefore starts its HoldOpenSeconds at once.
    UpdateOpening(dt, quiet);
    if (m_closeTimer > 0.0f)
    {
        // While the panel is below BlockedTurnBackFraction and something stands in the doorway,
        // the hold restarts instead of counting down.
        if (m_open < BlockedTurnBackFraction && ObjectBlockingDoor().IsValid())
        {
            m_closeTimer = HoldOpenSeconds;
        }
        else
        {
            m_closeTimer -= dt;
            if (m_closeTimer <= 0.0f)
            {
                // When the hold expires, closing starts and the timer is parked at 0.
                m_changing = StateClosing;
                m_closeTimer = 0.0f;
                if (!quiet)
                    PlaySound("BeginClose");
            }
        }
    }
    UpdateClosing(dt, quiet);

    // A damaged panel jams part-way open.
    if (m_damage > DamageHoldSlack)
    {
        // For example, damage 0.2 above DamageHoldSlack keeps the door at least 0.2 open, and
        // never past fully open.
        m_open = std::fmin(m_open, 1.0f);
        m_open = std::fmax(m_open, m_damage - DamageHoldSlack);
    }

    // The base update runs last, after m_open is settled.
    WorldObject::Update(dt);
}

void Door::UpdateLockdown(float dt, bool quiet)
{
    // In a lockdown m_closeTimer paces steps. A longer remainder, such as a hold-open, is cut to
    // one step, and the door then waits until the timer falls to LockdownDriveSeconds.
    m_closeTimer -= dt;
    if (m_closeTimer > LockdownStepSeconds)
    {
        m_closeTimer = LockdownStepSeconds;
        return;
    }
    if (m_closeTimer > LockdownDriveSeconds)
        return;
    // A door flagged as player-opened and below OpenFraction is driven open. One not flagged and
    // at or above OpenFraction is driven shut. The start sounds play only from fully shut or fully
    // open.
    if (m_playerOpened && m_open < OpenFraction)
    {
        m_changing = StateOpening;
        if (!quiet && Near(m_open, 0.0f))
            PlaySound("BeginOpen");
    }
    else if (!m_playerOpened && m_open >= OpenFraction)
    {
        m_changing = StateClosing;
        if (!quiet && Near(m_open, 1.0f))
            PlaySound("BeginClose");
    }
    // Every step that gets this far restarts the pacing and clears the sector-opened flag.
    m_closeTimer = LockdownStepSeconds;
    m_openedBySector = false;
}

void Door::UpdateSector(float dt)
{
    m_sectorTimer -= dt;
    if (m_sectorTimer > 0.0f)
        return;
    // Every SectorPeriod the door opens if the sector at its position is unlocked, and records
    // that the sector did it.
    m_openedBySector = false;
    m_sectorTimer = SectorPeriod;
    const Sector* sector = TheWorld()->m_sectorSystem->GetSector(CellOf(m_pos.x), CellOf(m_pos.y));
    if (sector && sector->m_zone == Sector::ZoneUnlocked)
    {
        RequestOpen(nullptr);
        m_openedBySector = true;
    }
}

bool Door::IsCellHeld(Room* room) const
{
    if (!room || room->m_roomType != MaterialLibrary::ZoneCell)
        return false;
    WorldObject* occupant = TheWorld()->GetObject(room->m_entity);
    // A cell counts as held only when its owner is a prisoner who is locked down and is inside the
    // cell.
    auto* prisoner = occupant && occupant->m_type == TypeEntityPrisoner ? dynamic_cast<Prisoner*>(occupant) : nullptr;
    return prisoner && prisoner->IsLockedDown() && room->PrisonerInCell();
}

void Door::UpdateCellRule()
{
    World* world = TheWorld();
    // Doors with no cell to serve skip this rule.
    if (!m_cellId.IsValid())
        return;
    Room* room = world->GetRoom(m_cellId);
    // A closed solitary door stays shut, and a held cell's door is left alone.
    if (m_type == TypeSolitaryDoor && IsClosed())
        return;
    if (IsCellHeld(room))
        return;
    // While prisoners should be in their cells, the door stays part-open only for an owner who
    // exists but is not yet inside. A fully shut door does not reopen.
    if (world->m_regime->ShouldPrisonersBeInCells())
    {
        // The door waits for a prisoner who is still on his way in.
        if (m_open > 0.0f && room && world->GetObject(room->m_entity) && !room->PrisonerInCell())
            RequestOpen(nullptr);
        return;
    }
    const bool wasOpening = IsOpening();
    RequestOpen(nullptr);
    // The servo sounds only when the request sets the panel moving, so a
    // door that stays shut or open stays quiet, even in a cutscene.
    if (!wasOpening && IsOpening())
        PlaySound("ServoOpen");
}

void Door::UpdateOpening(float dt, bool quiet)
{
    if (m_changing != StateOpening)
        return;
    // The panel moves one unit per second, clamped to 0..1. From 0.95 with dt 0.1 it reaches 1,
    // goes idle, and starts its hold-open.
    m_open = std::fmin(std::fmax(m_open + dt, 0.0f), 1.0f);
    if (m_open >= 1.0f || Near(m_open, 1.0f))
    {
        m_changing = StateIdle;
        m_closeTimer = HoldOpenSeconds;
        if (!quiet)
            PlaySound("EndOpen");
    }
}

void Door::UpdateClosing(float dt, bool quiet)
{
    if (m_changing != StateClosing)
        return;
    m_open = std::fmin(std::fmax(m_open - dt, 0.0f), 1.0f);
    if (m_open <= 0.0f || Near(m_open, 0.0f))
    {
        m_changing = StateIdle;
        if (!quiet)
            PlaySound("EndClose");
    }
    // The blocker check runs even after the panel has just reached shut, so an object in the
    // doorway sends a nearly closed door back to opening.
    if (m_open < BlockedTurnBackFraction && ObjectBlockingDoor().IsValid())
    {
        m_changing = StateOpening;
        if (!quiet)
            PlaySound("BeginOpen");
    }
}

ObjectId Door::ObjectBlockingDoor()
{
    World* world = TheWorld();
    float x, y, w, h;
    GetBounds(x, y, w, h);
    // The scan covers every cell the footprint touches. Bounds x = 4 with w = 2 give columns 4 and
    // 5.
    for (int i = CellOf(x); static_cast<float>(i) < x + w; ++i)
    {
        for (int j = CellOf(y); static_cast<float>(j) < y + h; ++j)
        {
            const WorldCell* cell = world->GetCell(i, j);
            for (int k = 0; k < cell->m_objects.Size(); ++k)
            {
                WorldObject* object = cell->m_objects.ValidIndex(k) ? world->GetObject(cell->m_objects[k]) : nullptr;
                if (!object || object == this)
                    continue;
                const int type = object->m_type;
                // Fixtures, other doors and utilities sharing the cells never block.
                if (type == TypeJailBars || type == TypeLight || type == TypeDrain || IsDoor(type) || IsUtility(type))
                    continue;
                // Misbehaving prisoners never block. During a lockdown no person does either, so a
                // door can close on them.
                if (IsMisbehavingPrisoner(object) || (IsEntity(type) && world->m_doorsLockedDown))
                    continue;
                // The first remaining object found is returned.
                return object->m_id;
            }
        }
    }
    return ObjectId();
}

void Door::DetermineCellId()
{
    World* world = TheWorld();
    m_cellId.SetInvalid();
    float x, y, w, h;
    GetBounds(x, y, w, h);
    const float left = x - 1.0f;
    const float right = x + w;
    const float top = y - 1.0f;
    const float bottom = y + h;
    // The ring around the footprint without its corners.
    for (int i = CellOf(left); static_cast<float>(i) <= right; ++i)
    {
        const bool sideColumn = static_cast<float>(i) == left || static_cast<float>(i) == right;
        for (int j = CellOf(top); static_cast<float>(j) <= bottom; ++j)
        {
            const bool sideRow = static_cast<float>(j) == top || static_cast<float>(j) == bottom;
            // Corners (both flags true) and the footprint itself (both false) are skipped. For
            // bounds (4, 4, 1, 1) this leaves cells (3, 4), (5, 4), (4, 3) and (4, 5). The last
            // cell or solitary room found wins.
            if (sideColumn == sideRow)
                continue;
            const Room* room = world->GetCell(i, j)->GetRoom();
            if (room && (room->m_roomType == MaterialLibrary::ZoneCell || room->m_roomType == MaterialLibrary::ZoneSolitary))
                m_cellId = room->m_id;
        }
    }
}

void Door::DetermineOpenDirection()
{
    // The facing is turned a quarter turn and scaled by the door's width. The int casts drop the
    // tiny remainder a rotated axis keeps, leaving whole cell offsets such as 2 or -2.
    Vector2 direction = m_or;
    direction.Rotate(kQuarterTurn);
    direction *= static_cast<float>(MaterialLibrary::GetObject(m_type).m_width);
    m_openDirX = static_cast<int>(direction.x);
    m_openDirY = static_cast<int>(direction.y);
}

void Door::ForceOpenWithKey()
{
    // The damage is raised to at least KeyForcedDamage even without a sound system. Above
    // DamageHoldSlack, the jam rule in Update then holds the door part-open.
    m_damage = std::fmax(KeyForcedDamage, m_damage);
    if (!g_soundSystem)
        return;
    g_soundSystem->TriggerEvent("Guard", "UnlockDoor", Vector3(m_pos.x, m_pos.y, 0.0f));
    PlaySound("EndOpen");
}

void Door::NotifyCellChanged()
{
    if (World* world = TheWorld())
        world->NotifyScratched(CellOf(m_pos.x), CellOf(m_pos.y), false, true, true);
}

void Door::PlaySound(const char* event) const
{
    // Without a sound system the event is dropped.
    if (g_soundSystem)
        g_soundSystem->TriggerEvent(GetSoundObjectId(), event);
}
