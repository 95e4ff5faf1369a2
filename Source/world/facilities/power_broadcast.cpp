// The broadcast: a flood from every switched-on station, along cables first
// and then over indoor floors, whose branches become the routes of the
// electrical objects they reach.

#include <algorithm>

#include "math/vector3.h"
#include "sound/sound_system.h"
#include "world/build_modes.h"
#include "world/facilities/power_source.h"
#include "world/facilities/power_system.h"
#include "world/material_library.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_cell.h"

namespace
{

// Four sides, and two diagonals over indoor floor.
constexpr int kMaxCandidates = 6;
// A cable this weak fills up audibly when power reaches it again.
constexpr int kAudibleFillStrength = 9;
// The demand that marks a cell where two stations met.
constexpr int8_t kCollisionDemand = 100;

bool IsIndoorFloor(WorldCell* cell)
{
    return cell->m_indoor && !cell->GetMaterial()->m_blockMovement;
}

// What a branch finds standing on its cell.
struct CellScan
{
    WorldObject* found = nullptr;
    bool switchedOff = false;
};

}  // namespace

void PowerSystem::TriggerBroadcast()
{
    if (!m_cells)
        return;
    // With no station at all this is as when every station is off: cells
    // run down and routes go, or they would read as connected for ever.
    for (int i = 0; i < m_width * m_height; ++i)
    {
        PowerSystemCell& cell = m_cells[i];
        cell.m_visited = false;
        cell.m_rival = 0;
        cell.m_demand = 0;
        cell.m_powered = static_cast<int8_t>(std::max(cell.m_powered - 1, 0));
        cell.m_strength = static_cast<int8_t>(std::max(cell.m_strength - 1, 0));
    }

    for (int index = 0; index < m_sources.Size(); ++index)
    {
        PowerSource* station = LiveSource(m_sources[index]);
        if (!station)
            continue;
        auto* branch = new PowerBroadcast();
        branch->m_source = m_sources[index];
        const WorldPosition start(static_cast<int>(station->m_pos.x), static_cast<int>(station->m_pos.y));
        branch->m_route.PutData(start);
        m_active.PutData(branch);
        PowerSystemCell& cell = GetCell(start.x, start.y);
        cell.m_visited = true;
        cell.m_strength = FullStrength;
        cell.m_source = static_cast<int8_t>(index);
    }
    if (m_active.Size() == 0)
        DeleteRoutes();
}

void PowerSystem::UpdateBroadcast()
{
    bool cableOnly = false;
    for (int i = 0; i < m_active.Size(); ++i)
        cableOnly = cableOnly || m_active[i]->m_onCable;

    FastList<PowerBroadcast*> made;
    FastList<PowerBroadcast*> staying;
    for (int i = 0; i < m_active.Size(); ++i)
    {
        PowerBroadcast* branch = m_active[i];
        if (cableOnly && !branch->m_onCable)
        {
            staying.PutData(branch);
            continue;
        }
        switch (AdvanceBranch(branch, made))
        {
            case BranchGoesOn: staying.PutData(branch); break;
            case BranchFinished: m_finished.PutData(branch); break;
            case BranchDiscarded: delete branch; break;
        }
    }
    m_active = staying;
    // Cable branches go first, the last made ahead of the others.
    for (int i = 0; i < made.Size(); ++i)
    {
        if (made[i]->m_onCable)
            m_active.PutDataAtIndex(made[i], 0);
        else
            m_active.PutData(made[i]);
    }
    if (m_active.Size() == 0)
        RebuildRoutes();
}

PowerSystem::BranchFate PowerSystem::AdvanceBranch(PowerBroadcast* branch, FastList<PowerBroadcast*>& made)
{
    World* world = TheWorld();
    const WorldPosition here = branch->m_route[branch->m_route.Size() - 1];
    PowerSystemCell& cell = GetCell(here.x, here.y);

    // A switched-off switch stops the branch wherever it is listed in the
    // cell, before or after the object the branch reaches.
    CellScan scan;
    const DArray<ObjectId>& objects = world->GetCell(here.x, here.y)->m_objects;
    for (int i = 0; i < objects.Size(); ++i)
    {
        if (!objects.ValidIndex(i))
            continue;
        auto* electrical = dynamic_cast<Electrical*>(world->GetObject(objects[i]));
        if (!electrical || !WorldObject::IsElectrical(electrical->m_type))
            continue;
        if (electrical->m_type == WorldObject::TypePowerSwitch && !electrical->m_switch)
            scan.switchedOff = true;
        if (!scan.found && electrical->m_id != branch->m_source &&
            (electrical->m_demand <= 1.0f || branch->m_onCable))
            scan.found = electrical;
    }
    if (scan.found)
        branch->m_target = scan.found->m_id;

    if (scan.switchedOff)
        return BranchDiscarded;
    if (cell.m_rival != 0)
        Collide(branch, cell);
    if (cell.m_strength == 0)
        return BranchDiscarded;

    WorldPosition candidates[kMaxCandidates];
    const int numCandidates = ListCandidates(branch, here.x, here.y, candidates);
    if (numCandidates == 0 && !scan.found)
        return BranchDiscarded;
    const int fromStrength = cell.m_strength;
    for (int i = 0; i < numCandidates; ++i)
    {
        if (i == numCandidates - 1 && !scan.found)
        {
            MoveBranch(branch, fromStrength, candidates[i]);
            break;
        }
        auto* copy = new PowerBroadcast(*branch);
        MoveBranch(copy, fromStrength, candidates[i]);
        made.PutData(copy);
    }
    return scan.found ? BranchFinished : BranchGoesOn;
}

int PowerSystem::ListCandidates(const PowerBroadcast* branch, int x, int y, WorldPosition* candidates)
{
    World* world = TheWorld();
    const PowerSystemCell& here = GetCell(x, y);
    const int sourceIndex = GetSourceIndex(branch->m_source);

    WorldPosition around[kMaxCandidates] = {
        WorldPosition(x - 1, y), WorldPosition(x, y - 1),     WorldPosition(x + 1, y),
        WorldPosition(x, y + 1), WorldPosition(x + 1, y - 1), WorldPosition(x - 1, y + 1),
    };
    // Indoor floor spreads to two diagonals as well, never the other two.
    const bool diagonals = !here.m_cable && world->GetCell(x, y)->m_indoor;
    const int numAround = diagonals ? kMaxCandidates : 4;

    int count = 0;
    for (int i = 0; i < numAround; ++i)
    {
        const WorldPosition& c = around[i];
        if (!InWorld(c.x, c.y))
            continue;
        PowerSystemCell& next = m_cells[c.x + c.y * m_width];
        if (next.m_visited && next.m_cable && here.m_cable && next.m_strength > FullStrength - 1 &&
            here.m_strength > FullStrength - 1 && next.m_source != -1 && sourceIndex != -1 &&
            next.m_source != sourceIndex)
            next.m_rival = static_cast<int8_t>(sourceIndex + 1);
        // A branch that has left the cable never returns to it.
        if (next.m_visited || (next.m_cable && !here.m_cable))
            continue;
        if (next.m_cable || IsIndoorFloor(world->GetCell(c.x, c.y)))
            candidates[count++] = c;
    }
    return count;
}

void PowerSystem::MoveBranch(PowerBroadcast* branch, int fromStrength, const WorldPosition& to)
{
    branch->m_route.PutData(to);
    PowerSystemCell& cell = GetCell(to.x, to.y);
    cell.m_visited = true;
    cell.m_powered = PoweredTriggers;
    cell.m_source = -1;
    if (branch->m_onCable && cell.m_cable)
    {
        if (cell.m_strength <= kAudibleFillStrength && g_soundSystem &&
            InterfaceBuildMode() == BuildModes::ModeUtilities)
            g_soundSystem->TriggerEvent("_Utilities", "CableFillsUp",
                                        Vector3(static_cast<float>(to.x), static_cast<float>(to.y), 0.0f));
        cell.m_strength = FullStrength;
    }
    else
    {
        branch->m_onCable = false;
        cell.m_strength = static_cast<int8_t>(std::max(fromStrength - 1, 0));
    }
    if (LiveSource(branch->m_source))
        cell.m_source = static_cast<int8_t>(GetSourceIndex(branch->m_source));
}

void PowerSystem::Collide(const PowerBroadcast* branch, PowerSystemCell& cell)
{
    cell.m_demand = kCollisionDemand;
    const ObjectId stations[] = {branch->m_source, GetSource(cell.m_rival - 1)};
    for (const ObjectId& id : stations)
    {
        WorldObject* object = TheWorld()->GetObject(id);
        if (object && object->m_type == WorldObject::TypePowerStation)
            static_cast<PowerSource*>(object)->Overload();
    }
}

void PowerSystem::DeleteRoutes()
{
    m_routes.EmptyAndDelete();
}

void PowerSystem::RebuildRoutes()
{
    DeleteRoutes();
    m_routes.SetSize(TheWorld()->m_objects.Size());
    for (int i = 0; i < m_finished.Size(); ++i)
    {
        PowerBroadcast* branch = m_finished[i];
        const int slot = branch->m_target.m_index;
        // A later branch to the same object replaces the earlier one.
        if (m_routes.ValidIndex(slot))
            delete m_routes[slot];
        m_routes.PutDataAtSlot(branch, slot);
    }
    m_finished.Empty();
    ++m_completedBroadcasts;
}
