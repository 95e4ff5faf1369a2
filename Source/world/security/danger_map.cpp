/*
 * Keeps a danger value from 0 to 1 for every grid cell. AddDanger raises the source cells. Sweep
 * visits cells in row-major order, paced by real time through a running counter. UpdateCell
 * rebuilds each open cell from its strongest neighbour, weakened by distance and falloff, so
 * danger spreads outward and fades where nothing renews it. GetEscapeDirection picks the least
 * dangerous open neighbour.
 */
#include "world/security/danger_map.h"

#include <algorithm>
#include <cfloat>

#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "profiler/profiler.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/security/lowest_neighbour.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Danger kept per cell of distance from its source.
constexpr float kFalloff = 0.94f;
// An approximation of the square root of 2, the step to a diagonal neighbour.
constexpr float kDiagonalDistance = 1.41f;
}  // namespace

void DangerMap::Initialise()
{
    m_width = TheWorld()->m_numCellsX;
    m_height = TheWorld()->m_numCellsY;
    // The product is taken in size_t, so a large grid cannot overflow an int.
    m_cells.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0.0f);
    m_sweepCounter = 0;
    m_sweepClock = 0.0;
    AppDebugOut("Danger initialised : %dKb\n", static_cast<int>(m_cells.size() * sizeof(float) / 1024));
}

void DangerMap::Update()
{
    Sweep(GetFrameTime());
}

void DangerMap::Sweep(double frameSeconds)
{
    ProfileObject profile("DangerMap");
    if (m_cells.empty())
        return;
    // A 2 second stall adds only 0.1 s, which is 0.4 of a pass; a negative time adds nothing.
    m_sweepClock += std::clamp(frameSeconds, 0.0, MaxFrameSeconds);
    const long long count = static_cast<long long>(m_cells.size());
    // Paced by real time, not by game speed: people flee at the same pace
    // whatever the speed.
    const long long target = static_cast<long long>(static_cast<double>(count) * PassesPerSecond * m_sweepClock);
    while (m_sweepCounter < target)
    {
        ++m_sweepCounter;
        // The counter is raised before use, so each pass starts at index 1 and ends at cell 0. On
        // width 100, index 250 is cell (50, 2).
        long long index = m_sweepCounter % count;
        UpdateCell(static_cast<int>(index % m_width), static_cast<int>(index / m_width));
    }
}

void DangerMap::UpdateCell(int x, int y)
{
    World* world = TheWorld();
    WorldCell* cell = world->GetCell(x, y);
    float& danger = m_cells[static_cast<size_t>(x + y * m_width)];
    bool slow = false;
    // Walls and impassable cells hold no danger and pass none on.
    if (cell->GetMaterial()->m_blockMovement || world->m_navigationSystem->ObstructionsImpassable(*cell, slow, nullptr))
    {
        danger = 0.0f;
        return;
    }
    // The cell's own value does not count: danger lasts only where a
    // source renews it.
    float most = 0.0f;
    for (int dx = -1; dx <= 1; ++dx)
    {
        for (int dy = -1; dy <= 1; ++dy)
        {
            if ((dx == 0 && dy == 0) || !world->ValidCell(x + dx, y + dy))
                continue;
            float distance = dx != 0 && dy != 0 ? kDiagonalDistance : 1.0f;
            // A straight neighbour at 0.5 gives 0.5 × 0.94 = 0.47. A diagonal one gives 0.5 / 1.41
            // × 0.94 ≈ 0.33.
            most = std::max(most, m_cells[static_cast<size_t>(x + dx + (y + dy) * m_width)] / distance);
        }
    }
    danger = kFalloff * most;
}

float DangerMap::GetCell(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_cells.empty())
        return 0.0f;
    return m_cells[static_cast<size_t>(x + y * m_width)];
}

void DangerMap::AddDanger(int x, int y, float amount)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_cells.empty())
        return;
    float& danger = m_cells[static_cast<size_t>(x + y * m_width)];
    // The value never drops here; it is capped at 1 and floored at 0.
    danger = std::clamp(std::max(danger, amount), 0.0f, 1.0f);
}

bool DangerMap::GetEscapeDirection(int x, int y, int& dx, int& dy) const
{
    World* world = TheWorld();
    // Off-grid and blocked neighbours cost FLT_MAX, so an open neighbour always wins over them.
    return FindLowestNeighbour(x, y, dx, dy, [&](int nx, int ny) {
        if (!world->ValidCell(nx, ny) || world->GetCell(nx, ny)->GetMaterial()->m_blockMovement)
            return FLT_MAX;
        return GetCell(nx, ny);
    });
}
