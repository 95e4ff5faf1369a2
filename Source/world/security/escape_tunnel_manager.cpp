/*
 * Manages escape tunnels on a grid of cells, each with a dug fraction, entrance and discovered
 * flags, and a cost. A row sweep relaxes the cost field: each cell's cost is its cheapest four-way
 * neighbour's cost plus its own digging cost. Diggers follow this field downhill from their cell's
 * toilet until they reach a cell the escape map calls insecure, then break out. ProgressTunnel
 * runs each digger's state machine and deletes the record once its route is empty. Discovery
 * spreads one ring of dug cells per DiscoverySpreadTime through a queue. Write and Read save the
 * dug cells under "x y" names and the diggers under "Diggers".
 */
#include "world/security/escape_tunnel_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "debug/debug_utils.h"
#include "math/random.h"
#include "math/vector2.h"
#include "math/vector3.h"
#include "profiler/profiler.h"
#include "sound/sound_system.h"
#include "tosser/directory.h"
#include "world/facilities/water_system.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/render_queries.h"
#include "world/room.h"
#include "world/saved_size.h"
#include "world/security/contraband_system.h"
#include "world/security/contraband_tracker.h"
#include "world/security/escape_map.h"
#include "world/security/marker_system.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_cell.h"

// States are saved by these names; Read matches a name back to its index.
const char* const EscapeTunnelDigger::s_stateNames[NumStates] = {"Started", "Digging", "Finished",
                                                                  "Failed",  "Rumbled", "Returning"};

namespace
{
constexpr int kTunnelMarker = 2;
// The contraband category of digging tools.
constexpr int kToolsCategory = 2;
// A freshly begun cell shows a start of digging.
constexpr float kStartedDug = 0.1f;
// A cell costs base × (1 − 0.95 × dug). A fully dug cell costs 5% of its base, and a half-dug one
// 52.5%.
constexpr float kPartlyDugSaving = 0.95f;
// Cells people can already walk out of cost a tenth, which draws routes towards them.
constexpr float kOutsideSecureFactor = 0.1f;
// Pipe factors: digging along a large pipe costs 40% of the base, along a small one 60%.
constexpr float kLargePipeFactor = 0.4f;
constexpr float kSmallPipeFactor = 0.6f;

// Digging cost by what the cell is, outdoors and indoors.
struct CellCost
{
    float outdoor;
    float indoor;
};
// Pairs are outdoor and indoor cost. The perimeter wall is dearest, at 20 outdoors and 200
// indoors.
constexpr CellCost kPerimeterWallCost{20.0f, 200.0f};
constexpr CellCost kWallCost{5.0f, 13.0f};
constexpr CellCost kGroundCost{1.0f, 10.0f};

// Tried in this order, so that ties keep the earlier one.
const WorldPosition kDirections[] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};

// Every route cell is saved under the same name; Read walks the slots.
constexpr char kDiggersName[] = "Diggers";
constexpr char kRouteName[] = "Route";
constexpr char kRouteCellName[] = "i";

Vector2 CentreOf(const WorldPosition& cell)
{
    return Vector2(cell.x + 0.5f, cell.y + 0.5f);
}

Prisoner* FindPrisoner(const ObjectId& id)
{
    WorldObject* object = TheWorld()->GetObject(id);
    // The type is checked first, so a missing object or a non-prisoner gives null.
    return object && object->m_type == WorldObject::TypeEntityPrisoner ? dynamic_cast<Prisoner*>(object) : nullptr;
}
}  // namespace

// --- digger records ------------------------------------------------------------------------

void EscapeTunnelDigger::Write(Directory* directory) const
{
    // The state is written only when it is in range; otherwise Read finds no name and falls back
    // to StateStarted.
    directory->CreateData("Id.i", m_prisoner.m_index);
    directory->CreateData("Id.u", m_prisoner.m_uniqueId);
    directory->CreateData("Timer", m_timer);
    if (m_state >= 0 && m_state < NumStates)
        directory->CreateData("State", s_stateNames[m_state]);
    // An empty route writes no Route directory, and Read then leaves the route empty.
    if (m_route.empty())
        return;
    Directory* route = directory->AddDirectory(kRouteName);
    for (const WorldPosition& cell : m_route)
    {
        Directory* saved = route->AddDirectory(kRouteCellName);
        saved->CreateData("Pos.x", cell.x);
        saved->CreateData("Pos.y", cell.y);
    }
}

void EscapeTunnelDigger::Read(Directory* directory, int width, int height)
{
    m_prisoner = ObjectId(directory->GetDataInt("Id.i"), directory->GetDataInt("Id.u"));
    m_timer = directory->GetDataFloat("Timer");
    const std::string& state = directory->GetDataString("State");
    // A missing or unknown name matches none, and the digger restarts as StateStarted.
    const auto* named = std::find(s_stateNames, s_stateNames + NumStates, state);
    m_state = named == s_stateNames + NumStates ? StateStarted : static_cast<int>(named - s_stateNames);
    m_route.clear();
    const Directory* route = directory->GetDirectory(kRouteName);
    if (!route)
        return;
    for (int slot = 0; slot < route->NumDirectorySlots(); ++slot)
    {
        const Directory* saved = route->GetDirectoryAt(slot);
        if (!saved)
            continue;
        // A route is capped at MaxSavedRouteCells; the cells past the cap are dropped.
        if (static_cast<int>(m_route.size()) >= EscapeTunnelManager::MaxSavedRouteCells)
        {
            AppDebugOut("EscapeTunnelManager::Read ERROR : a route longer than %d cells; the rest is dropped\n",
                        EscapeTunnelManager::MaxSavedRouteCells);
            return;
        }
        WorldPosition cell(saved->GetDataInt("Pos.x"), saved->GetDataInt("Pos.y"));
        // Off-map cells are skipped, and the cells after them are still read.
        if (cell.x < 0 || cell.y < 0 || cell.x >= width || cell.y >= height)
        {
            AppDebugOut("EscapeTunnelManager::Read ERROR : route cell (%d, %d) lies off the map; dropped\n", cell.x,
                        cell.y);
            continue;
        }
        m_route.push_back(cell);
    }
}

// --- cells and the cost field -----------------------------------------------------------

EscapeTunnelManager::EscapeTunnelManager() = default;

EscapeTunnelManager::~EscapeTunnelManager() = default;

void EscapeTunnelManager::Initialise()
{
    World* world = TheWorld();
    m_width = world->m_numCellsX;
    m_height = world->m_numCellsY;
    // Every cell and digger is reset; saved tunnels come back only through Read.
    m_cells.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), EscapeTunnelCell());
    m_diggers.clear();
    m_discoveryQueue.clear();
    m_sweep.Restart();
    m_discoveryTimer = 0.0f;
}

const EscapeTunnelCell* EscapeTunnelManager::GetCell(int x, int y) const
{
    // Off the grid, one shared constant cell answers; it is never written, since EditCell gives
    // out no pointer off the grid.
    static const EscapeTunnelCell s_edge{0.0f, false, 0.0f, false};
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return &s_edge;
    return &m_cells[static_cast<size_t>(x + y * m_width)];
}

EscapeTunnelCell* EscapeTunnelManager::EditCell(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return nullptr;
    return &m_cells[static_cast<size_t>(x + y * m_width)];
}

void EscapeTunnelManager::Update(float elapsed)
{
    UpdateEscapeMap();
    // Discovery advances one queued ring each time this timer runs out.
    m_discoveryTimer -= elapsed;
    if (m_discoveryTimer <= 0.0f)
    {
        UpdateDiscoveredTunnels();
        m_discoveryTimer = DiscoverySpreadTime;
    }
}

void EscapeTunnelManager::UpdateEscapeMap()
{
    ProfileObject profile("EscapeTunnelMap");
    if (m_cells.empty())
        return;
    // Only a few rows are refreshed per update, so the cost field catches up with world changes
    // over several updates.
    m_sweep.Advance(m_width, m_height, RowsPerUpdate, [this](int x, int y) { UpdateCost(x, y); });
}

void EscapeTunnelManager::UpdateCost(int x, int y)
{
    float best = FLT_MAX;
    for (const WorldPosition& d : kDirections)
        best = std::min(best, GetCell(x + d.x, y + d.y)->m_cost);
    EscapeTunnelCell& cell = *EditCell(x, y);
    // Every cell can be dug through, so the field reaches all of the grid.
    if (std::fabs(static_cast<double>(best) - static_cast<double>(FLT_MAX)) < 1e-6)
        cell.m_cost = FLT_MAX;
    else
        cell.m_cost = best + DetermineCellCost(x, y);
}

float EscapeTunnelManager::DetermineCellCost(int x, int y) const
{
    World* world = TheWorld();
    WorldCell* cell = world->GetCell(x, y);
    // Perimeter wall, any other wall, or ground. For example, an indoor wall costs 13; along a
    // large pipe that is 5.2; half dug, 5.2 × 0.525 ≈ 2.73; and outside the secure area, ≈ 0.27.
    const CellCost& base = cell->m_material == MaterialLibrary::MaterialPerimeterWall ? kPerimeterWallCost
                           : MaterialLibrary::IsWall(cell->m_material)                ? kWallCost
                                                                                       : kGroundCost;
    float cost = cell->m_indoor ? base.indoor : base.outdoor;
    // Digging follows a pipe's trench.
    switch (std::as_const(*world->m_waterSystem).GetCell(x, y)->m_pipeType)
    {
        case WaterSystemCell::PipeLarge:
            cost *= kLargePipeFactor;
            break;
        case WaterSystemCell::PipeSmall:
            cost *= kSmallPipeFactor;
            break;
        default:
            break;
    }
    cost *= 1.0f - kPartlyDugSaving * GetCell(x, y)->m_dug;
    if (!world->m_escapeMap->IsSecure(x, y))
        cost *= kOutsideSecureFactor;
    return cost;
}

WorldPosition EscapeTunnelManager::DetermineBestDirection(int x, int y) const
{
    // The result is (0, 0) when every neighbour is at FLT_MAX. The strict < keeps the earliest of
    // the tied directions.
    WorldPosition best(0, 0);
    float lowest = FLT_MAX;
    for (const WorldPosition& d : kDirections)
    {
        float cost = GetCell(x + d.x, y + d.y)->m_cost;
        if (cost < lowest)
        {
            lowest = cost;
            best = d;
        }
    }
    return best;
}

// --- diggers -----------------------------------------------------------------------------

EscapeTunnelDigger* EscapeTunnelManager::FindDigger(const ObjectId& prisoner) const
{
    for (const auto& digger : m_diggers)
    {
        if (digger->m_prisoner == prisoner)
            return digger.get();
    }
    return nullptr;
}

EscapeTunnelDigger& EscapeTunnelManager::FindOrCreateDigger(const ObjectId& prisoner)
{
    if (EscapeTunnelDigger* digger = FindDigger(prisoner))
        return *digger;
    m_diggers.push_back(std::make_unique<EscapeTunnelDigger>());
    m_diggers.back()->m_prisoner = prisoner;
    return *m_diggers.back();
}

void EscapeTunnelManager::RemoveDigger(const EscapeTunnelDigger& digger)
{
    std::erase_if(m_diggers, [&digger](const auto& kept) { return kept.get() == &digger; });
}

bool EscapeTunnelManager::IsDiggerInCell(int x, int y) const
{
    return std::any_of(m_diggers.begin(), m_diggers.end(), [x, y](const auto& digger) {
        // The last route cell is where the digger currently is.
        return !digger->m_route.empty() && digger->m_route.back() == WorldPosition(x, y);
    });
}

float EscapeTunnelManager::CalculateReturnTime(const ObjectId& prisoner) const
{
    const EscapeTunnelDigger* digger = FindDigger(prisoner);
    // One StepTime per route cell to crawl back; 0 for a prisoner with no record.
    return digger ? static_cast<float>(digger->m_route.size()) * StepTime : 0.0f;
}

void EscapeTunnelManager::RequestReturn(const ObjectId& prisoner)
{
    EscapeTunnelDigger* digger = FindDigger(prisoner);
    // Rumbled is never overridden, and every other state, including Finished, turns to Returning.
    if (digger && digger->m_state != EscapeTunnelDigger::StateRumbled)
        digger->m_state = EscapeTunnelDigger::StateReturning;
}

bool EscapeTunnelManager::ProgressTunnel(const ObjectId& prisoner, float elapsed)
{
    ProfileObject profile("DigTunnel");
    // The first call for a prisoner creates his record.
    EscapeTunnelDigger& digger = FindOrCreateDigger(prisoner);
    bool result = false;
    switch (digger.m_state)
    {
        case EscapeTunnelDigger::StateStarted:
            result = InitialiseDig(digger);
            break;
        case EscapeTunnelDigger::StateDigging:
            result = ProgressDig(digger, elapsed);
            break;
        case EscapeTunnelDigger::StateFinished:
            result = DigOutNow(digger);
            break;
        case EscapeTunnelDigger::StateRumbled:
            result = ProgressRumbled(digger);
            break;
        case EscapeTunnelDigger::StateReturning:
            result = ReturnToCell(digger, elapsed);
            break;
        default:
            break;
    }
    // A false from any handler marks Failed; later calls then hit the default case and return
    // false again.
    if (!result)
        digger.m_state = EscapeTunnelDigger::StateFailed;
    // An empty route deletes the record. This happens when InitialiseDig fails, after a dig-out,
    // and after a completed return. The digger reference is invalid after this.
    if (digger.m_route.empty())
        RemoveDigger(digger);
    return result;
}

bool EscapeTunnelManager::InitialiseDig(EscapeTunnelDigger& digger)
{
    World* world = TheWorld();
    Prisoner* prisoner = FindPrisoner(digger.m_prisoner);
    Room* room = prisoner ? world->GetRoom(prisoner->m_cell) : nullptr;
    // Only a prisoner standing in a cell-type room can start a tunnel.
    if (!room || room->m_roomType != MaterialLibrary::ZoneCell)
        return false;
    LList<ObjectId> toilets;
    world->GetObjectsInRoom(room->m_id, toilets, WorldObject::TypeToilet);
    // The first toilet found in the room is where the tunnel starts.
    const WorldObject* toilet = toilets.Size() > 0 ? world->GetObject(toilets[0]) : nullptr;
    if (!toilet)
        return false;
    WorldPosition start(static_cast<int>(toilet->m_pos.x), static_cast<int>(toilet->m_pos.y));
    EscapeTunnelCell* cell = EditCell(start.x, start.y);
    // A found tunnel has been filled or is watched.
    if (!cell || cell->m_discovered)
        return false;
    // The route starts as just the entrance cell.
    digger.m_route.assign(1, start);
    digger.m_state = EscapeTunnelDigger::StateDigging;
    cell->m_entrance = true;
    return true;
}

bool EscapeTunnelManager::ProgressDig(EscapeTunnelDigger& digger, float elapsed)
{
    if (digger.m_route.empty())
        return false;
    const WorldPosition head = digger.m_route.back();
    EscapeTunnelCell* cell = EditCell(head.x, head.y);
    if (!cell)
        return false;
    if (cell->m_discovered)
    {
        digger.m_state = EscapeTunnelDigger::StateRumbled;
        NotifyRumbled(digger.m_prisoner, false);
        return ProgressRumbled(digger);
    }
    // dug grows by elapsed / (cost × DigMinutesPerCost), so a cell of cost 2 takes 2 ×
    // DigMinutesPerCost of elapsed time. The clamp stops it at 1.
    cell->m_dug = std::clamp(cell->m_dug + elapsed / (DetermineCellCost(head.x, head.y) * DigMinutesPerCost), 0.0f,
                             1.0f);
    if (cell->m_dug < 1.0f)
        return true;
    // Once a cell is fully dug, the digger waits StepTime before moving on.
    digger.m_timer += elapsed;
    if (digger.m_timer < StepTime)
        return true;
    digger.m_timer = 0.0f;
    // The head has reached a cell people can walk out of, so he surfaces there.
    if (!TheWorld()->m_escapeMap->IsSecure(head.x, head.y))
    {
        BreakOut(digger);
        return true;
    }
    const WorldPosition direction = DetermineBestDirection(head.x, head.y);
    // No neighbour has been reached by the cost field yet, so there is nowhere to dig.
    if (direction == WorldPosition(0, 0))
        return false;
    const WorldPosition next(head.x + direction.x, head.y + direction.y);
    EscapeTunnelCell* nextCell = EditCell(next.x, next.y);
    // The way on leads off the map: the head is as far as he can dig.
    if (!nextCell)
    {
        BreakOut(digger);
        return true;
    }
    // The next cell shows a start of digging; max keeps any greater progress it already has.
    nextCell->m_dug = std::max(nextCell->m_dug, kStartedDug);
    digger.m_route.push_back(next);
    return true;
}

void EscapeTunnelManager::BreakOut(EscapeTunnelDigger& digger)
{
    // The head is marked discovered and the prisoner is moved there; the next ProgressTunnel call
    // runs DigOutNow.
    digger.m_state = EscapeTunnelDigger::StateFinished;
    NotifyRumbled(digger.m_prisoner, false);
}

bool EscapeTunnelManager::ReturnToCell(EscapeTunnelDigger& digger, float elapsed)
{
    // If his head cell is found while he crawls back, he is rumbled.
    if (!digger.m_route.empty() && GetCell(digger.m_route.back().x, digger.m_route.back().y)->m_discovered)
    {
        digger.m_state = EscapeTunnelDigger::StateRumbled;
        NotifyRumbled(digger.m_prisoner, false);
        return ProgressRumbled(digger);
    }
    digger.m_timer += elapsed;
    // He backs up one route cell per StepTime.
    if (digger.m_timer >= StepTime)
    {
        digger.m_timer = 0.0f;
        if (!digger.m_route.empty())
        {
            digger.m_route.pop_back();
            // Back in his cell he is a stranger to it, so what he hides there is reckoned afresh.
            if (digger.m_route.empty())
                TheWorld()->m_contrabandSystem->NotifyPrisonerJustFinishedTunneling(digger.m_prisoner);
        }
    }
    // The step always succeeds; once the route is empty, ProgressTunnel deletes the record.
    return true;
}

void EscapeTunnelManager::NotifyRumbled(const ObjectId& prisonerId, bool fromEntrance)
{
    EscapeTunnelDigger* digger = FindDigger(prisonerId);
    Prisoner* prisoner = FindPrisoner(prisonerId);
    // Nothing happens without a live record, a route and the prisoner.
    if (!digger || digger->m_route.empty() || !prisoner)
        return;
    // The guards find a shape in his bed; he lies low at the head.
    if (!prisoner->m_hidden)
    {
        // The dummy is placed where he stood, before he moves, and only the first time he is
        // hidden.
        SpawnDummy(*prisoner);
        prisoner->m_hidden = true;
    }
    const WorldPosition head = digger->m_route.back();
    prisoner->m_pos = CentreOf(head);
    // From the entrance, the whole tunnel is found by spreading from its first cell; otherwise
    // only the head is marked.
    if (fromEntrance)
        DiscoverTunnels(digger->m_route.front().x, digger->m_route.front().y);
    else if (EscapeTunnelCell* cell = EditCell(head.x, head.y))
        cell->m_discovered = true;
}

void EscapeTunnelManager::SpawnDummy(const Prisoner& prisoner)
{
    WorldObject* dummy = WorldObject::Create(WorldObject::TypeDummy);
    if (!dummy)
        return;
    dummy->m_pos = prisoner.m_pos;
    // Drawn one by one, as a call's arguments have no fixed order.
    const float facingX = g_random.sfrand(1.0f);
    const float facingY = g_random.sfrand(1.0f);
    dummy->m_or.Set(facingX, facingY);
    dummy->m_or.Normalise();
    TheWorld()->AddObject(dummy);
    dummy->m_garbage = true;
}

bool EscapeTunnelManager::ProgressRumbled(EscapeTunnelDigger& digger)
{
    World* world = TheWorld();
    std::vector<WorldPosition>& route = digger.m_route;
    // Nobody comes up through a wall: he backs down the tunnel to open ground.
    while (route.size() > 1 && world->GetCell(route.back().x, route.back().y)->GetMaterial()->m_blockMovement)
        route.pop_back();
    if (!route.empty())
        DigOutNow(digger);
    // This returns true even when the dig-out itself fails.
    return true;
}

bool EscapeTunnelManager::DigOutNow(EscapeTunnelDigger& digger)
{
    World* world = TheWorld();
    Prisoner* prisoner = FindPrisoner(digger.m_prisoner);
    if (!prisoner)
    {
        // Nobody is left to come up: the record goes.
        digger.m_route.clear();
        return false;
    }
    if (prisoner->IsLoaded())
        prisoner->NotifyUnloaded();
    prisoner->m_hidden = false;
    prisoner->m_needs.ClearAction();
    if (digger.m_route.empty())
        return true;

    const WorldPosition head = digger.m_route.back();
    const Vector2 centre = CentreOf(head);
    prisoner->m_pos = centre;
    if (EscapeTunnelCell* cell = EditCell(head.x, head.y))
        cell->m_entrance = true;
    // An unequipped prisoner takes up a digging tool he carries; Remove zeroes that tool's
    // chances.
    if (!prisoner->IsEquipped())
    {
        ContrabandSystem& contraband = *world->m_contrabandSystem;
        if (ContrabandTracker* tool = contraband.IsCarrying(prisoner, kToolsCategory))
        {
            prisoner->m_equipment = tool->m_itemType;
            tool->Remove();
        }
    }
    ThrowDust(head, BreakoutDustEffects);
    MaterialLibrary::ApplyMaterial(head.x, head.y, MaterialLibrary::MaterialDirt, false);
    prisoner->StartMisbehaving(Prisoner::MisbehaviorEscaping);
    // Clearing the route makes ProgressTunnel delete the record.
    digger.m_route.clear();
    world->m_markerSystem->NotifyActive(kTunnelMarker, head.x, head.y);
    return true;
}

void EscapeTunnelManager::ThrowDust(const WorldPosition& cell, int effects)
{
    EffectsSystem* system = TheWorld()->m_effectsSystem.get();
    if (!system)
        return;
    for (int i = 0; i < effects; ++i)
        CreateTunnelDust(*system, CentreOf(cell));
}

// --- discovery ---------------------------------------------------------------------------

bool EscapeTunnelManager::IsQueued(const WorldPosition& cell) const
{
    return std::find(m_discoveryQueue.begin(), m_discoveryQueue.end(), cell) != m_discoveryQueue.end();
}

void EscapeTunnelManager::DiscoverTunnels(int x, int y)
{
    const WorldPosition cell(x, y);
    const EscapeTunnelCell* tunnel = EditCell(x, y);
    // A cell is queued once, and only if it is unfound; the marker is raised at the first cell of
    // each queued spread.
    if (!tunnel || tunnel->m_discovered || IsQueued(cell))
        return;
    m_discoveryQueue.push_back(cell);
    TheWorld()->m_markerSystem->NotifyActive(kTunnelMarker, x, y);
}

void EscapeTunnelManager::UpdateDiscoveredTunnels()
{
    std::vector<WorldPosition> batch;
    // The swap sends cells queued during this batch to the next round, giving one ring per timer
    // period.
    batch.swap(m_discoveryQueue);
    for (const WorldPosition& cell : batch)
        Discover(cell);
}

void EscapeTunnelManager::Discover(const WorldPosition& position)
{
    EscapeTunnelCell* cell = EditCell(position.x, position.y);
    // A cell reached along two branches in one spread is found once.
    if (!cell || cell->m_dug == 0.0f || cell->m_discovered)
        return;
    World* world = TheWorld();
    cell->m_discovered = true;
    world->GetCell(position.x, position.y)->m_condition = 0.0f;
    world->NotifyScratched(position.x, position.y, true, false, true);
    ThrowDust(position, DiscoveryDustEffects);
    if (g_soundSystem)
        g_soundSystem->TriggerEvent("_World", "TunnelFound", Vector3(position.x + 0.5f, position.y + 0.5f, 0.0f));
    // Dug neighbours wait for the next round.
    QueueDugNeighbours(position);
}

void EscapeTunnelManager::QueueDugNeighbours(const WorldPosition& cell)
{
    for (const WorldPosition& d : kDirections)
    {
        const WorldPosition next(cell.x + d.x, cell.y + d.y);
        const EscapeTunnelCell* neighbour = GetCell(next.x, next.y);
        if (neighbour->m_dug > 0.0f && !neighbour->m_discovered && !IsQueued(next))
            m_discoveryQueue.push_back(next);
    }
}

void EscapeTunnelManager::RemoveTunnels(int x, int y)
{
    EscapeTunnelCell* cell = EditCell(x, y);
    if (!cell)
        return;
    // Filling clears the dug and discovered state; the entrance flag stays.
    if (cell->m_dug > 0.0f)
    {
        cell->m_dug = 0.0f;
        cell->m_discovered = false;
    }
    // The rest of the tunnel shows where the filling broke through.
    for (const WorldPosition& d : kDirections)
    {
        const EscapeTunnelCell* neighbour = GetCell(x + d.x, y + d.y);
        // Unfound dug neighbours start a new spread.
        if (neighbour->m_dug != 0.0f && !neighbour->m_discovered)
            DiscoverTunnels(x + d.x, y + d.y);
    }
}

// --- saving ------------------------------------------------------------------------------

void EscapeTunnelManager::Write(Directory* directory)
{
    char name[32];
    for (int x = 0; x < m_width; ++x)
    {
        for (int y = 0; y < m_height; ++y)
        {
            const EscapeTunnelCell& cell = *GetCell(x, y);
            // Only dug cells and entrances are saved; a discovered flag on any other cell is lost.
            if (cell.m_dug <= 0.0f && !cell.m_entrance)
                continue;
            // The name "x y" is parsed back by ReadCell.
            std::snprintf(name, sizeof(name), "%d %d", x, y);
            Directory* saved = directory->AddDirectory(name);
            saved->CreateData("Dug", cell.m_dug);
            if (cell.m_entrance)
                saved->CreateData("Entrance", true);
            if (cell.m_discovered)
                saved->CreateData("Discovered", true);
        }
    }
    Directory* diggers = directory->AddDirectory(kDiggersName);
    // Read limits this count through ReadSavedSize and MaxSavedDiggers.
    diggers->CreateData("Size", static_cast<int>(m_diggers.size()));
    for (size_t i = 0; i < m_diggers.size(); ++i)
        m_diggers[i]->Write(diggers->AddDirectory(Directory::ElementName(static_cast<int>(i))));
}

void EscapeTunnelManager::Read(Directory* directory)
{
    if (!directory)
        return;
    for (int slot = 0; slot < directory->NumDirectorySlots(); ++slot)
    {
        Directory* saved = directory->GetDirectoryAt(slot);
        // Every subdirectory other than Diggers is a cell.
        if (saved && saved->GetName() != kDiggersName)
            ReadCell(saved);
    }
    const Directory* diggers = directory->GetDirectory(kDiggersName);
    if (!diggers)
        return;
    const int size = ReadSavedSize(*diggers, MaxSavedDiggers, "EscapeTunnelManager::Read", "diggers");
    for (int i = 0; i < size; ++i)
    {
        // Missing elements are skipped.
        Directory* saved = diggers->GetDirectory(Directory::ElementName(i));
        if (!saved)
            continue;
        auto digger = std::make_unique<EscapeTunnelDigger>();
        digger->Read(saved, m_width, m_height);
        m_diggers.push_back(std::move(digger));
    }
}

void EscapeTunnelManager::ReadCell(Directory* saved)
{
    int x = 0;
    int y = 0;
    char end = 0;
    // Exactly two numbers must match: "3 4" is accepted, but "3 4x" matches a third field and is
    // rejected.
    if (std::sscanf(saved->GetName().c_str(), "%d %d%c", &x, &y, &end) != 2)
    {
        AppDebugOut("EscapeTunnelManager::Read ERROR : \"%s\" names no cell; skipped\n", saved->GetName().c_str());
        return;
    }
    EscapeTunnelCell* cell = EditCell(x, y);
    if (!cell)
    {
        AppDebugOut("EscapeTunnelManager::Read ERROR : cell (%d, %d) lies off the map; skipped\n", x, y);
        return;
    }
    // A whole number comes back from the text as an int.
    const DirectoryData* dug = saved->GetData("Dug");
    // Only numeric values are read; any other type leaves dug unchanged.
    if (dug && (dug->GetType() == DirectoryData::TypeFloat || dug->GetType() == DirectoryData::TypeInt))
    {
        const double value = dug->ToNumber();
        // Dug beyond 0..1 would give a negative digging cost, and NaN none.
        cell->m_dug = std::isnan(value) ? 0.0f : static_cast<float>(std::clamp(value, 0.0, 1.0));
    }
    // The flags are only ever set here, never cleared.
    if (saved->HasData("Entrance"))
        cell->m_entrance = true;
    if (saved->HasData("Discovered"))
        cell->m_discovered = true;
}
