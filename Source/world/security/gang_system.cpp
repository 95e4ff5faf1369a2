/*
 * Keeps one gang and strength per world cell in a row-major grid that Initialise sizes to the
 * world. Update decays held cells a few at a time, advancing a counter tied to the world's time
 * index so that DecayVisitsPerMinute rows are visited per game minute. A cell counts as held only
 * at ControlStrength or more. Read and Write keep only cells with a gang, each as a child named by
 * its cell index, copied through the scratch m_registryCell.
 */
#include "world/security/gang_system.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "debug/debug_utils.h"
#include "profiler/profiler.h"
#include "tosser/directory.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
constexpr float kMinutesPerHour = 60.0f;

// The cell index a child of the section is named by, or -1.
long long ParseCellIndex(const std::string& name)
{
    long long index = -1;
    // The whole name must be one integer: "12a" or an empty name gives -1, and "-3" parses but
    // Read rejects it as below zero.
    auto result = std::from_chars(name.data(), name.data() + name.size(), index);
    if (result.ec != std::errc() || result.ptr != name.data() + name.size())
        return -1;
    return index;
}
}  // namespace

GangSystem::GangSystem()
{
    // The registry is bound to the scratch cell's fields, so Read and Write move each real cell
    // through m_registryCell.
    m_cellRegistry.RegisterData("Gang", &m_registryCell.m_gang);
    m_cellRegistry.RegisterData("Str", &m_registryCell.m_strength);
}

void GangSystem::Initialise()
{
    World* world = TheWorld();
    m_width = world->m_numCellsX;
    m_height = world->m_numCellsY;
    m_cells.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), GangSystemCell());
    // Decay starts now, not at the beginning of time.
    m_decayCounter = static_cast<long long>(m_width * world->m_timeIndex * DecayVisitsPerMinute);
    AppDebugOut("Gang System Initialised : %dKb\n", static_cast<int>(m_cells.size() * sizeof(GangSystemCell) / 1024));
}

void GangSystem::Update(float /*elapsed*/)
{
    ProfileObject profile("GangSystem");
    if (m_cells.empty())
        return;
    World* world = TheWorld();
    const long long target = static_cast<long long>(world->m_timeIndex * m_width * DecayVisitsPerMinute);
    // Each cell is visited once a sweep, so it loses a sweep's worth.
    const float sweepMinutes = static_cast<float>(m_height) / DecayVisitsPerMinute;
    const float loss = sweepMinutes / kMinutesPerHour * DecayPerHour;
    // Catches the counter up to the current time, one cell per step in raster order, wrapping
    // after the last row, so each cell is visited once per sweep of height / DecayVisitsPerMinute
    // minutes.
    while (m_decayCounter < target)
    {
        ++m_decayCounter;
        int x = static_cast<int>(m_decayCounter % m_width);
        int y = static_cast<int>(m_decayCounter / m_width % m_height);
        GangSystemCell& cell = m_cells[static_cast<size_t>(x + y * m_width)];
        if (cell.m_gang == NoGang)
            continue;
        cell.m_strength -= loss;
        // A cell that falls below zero is reset to a default cell rather than kept at zero
        // strength.
        if (cell.m_strength < 0.0f)
            cell = GangSystemCell();
        else if (cell.m_strength > 1.0f)
            cell.m_strength = 1.0f;
    }
}

GangSystemCell* GangSystem::GetCell(int x, int y)
{
    // Every off-grid caller gets this one cell, reset on each off-grid call, so writes through it
    // never reach the grid or outlast the next such call.
    static GangSystemCell s_outside;
    if (!ValidCell(x, y))
    {
        s_outside = GangSystemCell();
        return &s_outside;
    }
    return &m_cells[static_cast<size_t>(x + y * m_width)];
}

int GangSystem::GetGangControl(int x, int y) const
{
    if (!ValidCell(x, y))
        return NoGang;
    const GangSystemCell& cell = m_cells[static_cast<size_t>(x + y * m_width)];
    // A cell with a gang but strength under ControlStrength reads as NoGang.
    return cell.m_strength >= ControlStrength ? cell.m_gang : NoGang;
}

void GangSystem::SetGangControl(int x, int y, int gang)
{
    if (ValidCell(x, y))
        m_cells[static_cast<size_t>(x + y * m_width)] = GangSystemCell{gang, 1.0f};
}

void GangSystem::ClearGangControl(int x, int y)
{
    if (ValidCell(x, y))
        m_cells[static_cast<size_t>(x + y * m_width)] = GangSystemCell();
}

bool GangSystem::TooDangerous(int x, int y, int gang) const
{
    // Staff and the gangless go anywhere; nobody fears the staff's ground.
    if (gang == StaffGang || gang == NoGang)
        return false;
    int holder = GetGangControl(x, y);
    // Dangerous only where a rival gang, neither the caller's own nor staff, holds the cell.
    return holder != gang && holder != StaffGang && holder != NoGang;
}

Colour GangSystem::GetGangColour(int gang)
{
    static const Colour colours[] = {
        Colour(255, 255, 255, 255), Colour(150, 0, 0, 255), Colour(0, 150, 0, 255),   Colour(0, 0, 150, 255),
        Colour(150, 0, 150, 255),   Colour(0, 150, 150, 255), Colour(150, 150, 0, 255),
    };
    constexpr int numColours = static_cast<int>(sizeof(colours) / sizeof(colours[0]));
    // Gangs with no entry in the table are drawn black.
    if (gang < 0 || gang >= numColours)
        return Colour(0, 0, 0, 255);
    return colours[gang];
}

void GangSystem::Read(Directory* directory)
{
    if (!directory)
        return;
    for (int slot = 0; slot < directory->NumDirectorySlots(); ++slot)
    {
        Directory* child = directory->GetDirectoryAt(slot);
        if (!child)
            continue;
        long long index = ParseCellIndex(child->GetName());
        if (index < 0 || index >= static_cast<long long>(m_cells.size()))
        {
            AppDebugOut("GangSystem WARNING : no cell '%s' on a map of %d x %d; skipped\n", child->GetName().c_str(),
                        m_width, m_height);
            continue;
        }
        GangSystemCell& cell = m_cells[static_cast<size_t>(index)];
        // The cell's current values are copied in first so the registry reads over them.
        m_registryCell = cell;
        m_cellRegistry.Read(child);
        // A damaged strength would never decay away: hold it to 0..1.
        if (!(m_registryCell.m_strength >= 0.0f))
            m_registryCell.m_strength = 0.0f;
        // With the check above, a NaN or negative strength becomes 0 and anything over 1 becomes
        // 1.
        m_registryCell.m_strength = std::min(m_registryCell.m_strength, 1.0f);
        cell = m_registryCell;
    }
    m_registryCell = GangSystemCell();
}

void GangSystem::Write(Directory* directory)
{
    for (size_t i = 0; i < m_cells.size(); ++i)
    {
        if (m_cells[i].m_gang == NoGang)
            continue;
        m_registryCell = m_cells[i];
        // Cells with no gang are left out, and Read changes only the cells it finds named.
        m_cellRegistry.Write(directory->AddDirectory(std::to_string(i)), true);
    }
    m_registryCell = GangSystemCell();
}
