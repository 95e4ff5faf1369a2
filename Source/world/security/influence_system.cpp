/*
 * Turns sources' pushes into per-cell counts of how many floods of each type reached each cell.
 * PushInfluence starts at most one flood per source per cycle, each Update widens every unfinished
 * flood by one ring on the origin's side of the indoor line, and when the cycle timer runs out
 * CycleInfluence rebuilds the grid from the cells each flood reached and deletes the floods. The
 * grid therefore shows the last completed cycle, and a source must push again every cycle to keep
 * counting.
 */
#include "world/security/influence_system.h"

#include <algorithm>

#include "debug/debug_utils.h"
#include "profiler/profiler.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// A guard outweighs a fighting prisoner and a half.
constexpr int kGuardWeight = 3;
constexpr int kFighterWeight = 2;
// A diagonal step costs the square root of two: with radius 8, five diagonal steps leave 0.93, so
// the cell six diagonals out is still reached, at -0.49, but spreads no further.
constexpr float kDiagonalStep = 1.4142135f;

struct Step
{
    int dx;
    int dy;
    float cost;
};
// Orthogonal neighbours first, so that a cell is reached along the
// cheapest step of its ring.
constexpr Step kSteps[] = {
    {1, 0, 1.0f},
    {0, 1, 1.0f},
    {0, -1, 1.0f},
    {-1, 0, 1.0f},
    {-1, -1, kDiagonalStep},
    {-1, 1, kDiagonalStep},
    {1, -1, kDiagonalStep},
    {1, 1, kDiagonalStep},
};
}  // namespace

InfluenceBroadcast::InfluenceBroadcast(const ObjectId& source, int x, int y, int type, int radius, int gridWidth,
                                       int gridHeight)
    : m_source(source), m_origin(x, y), m_type(type), m_radius(radius),
      // Every step costs at least one, so no flood passes its radius in cells.
      m_reachedBox(x, y, radius, gridWidth, gridHeight)
{
    // The origin is both the first front cell, holding the whole radius, and the first reached
    // cell, so a radius of 0 still counts the origin alone.
    m_front.push_back({m_origin, static_cast<float>(radius)});
    Reach(x, y);
}

bool InfluenceBroadcast::Reach(int x, int y)
{
    // A repeat visit fails here, so each cell appears once in m_reached and a flood adds at most
    // one to any cell's counter.
    if (!m_reachedBox.Visit(x, y))
        return false;
    m_reached.emplace_back(x, y);
    return true;
}

InfluenceSystem::~InfluenceSystem()
{
    m_broadcasts.EmptyAndDelete();
}

void InfluenceSystem::Initialise()
{
    m_broadcasts.EmptyAndDelete();
    m_width = TheWorld()->m_numCellsX;
    m_height = TheWorld()->m_numCellsY;
    // The sizes are multiplied as size_t so that a large map's cell count does not overflow int.
    m_cells.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), InfluenceCell());
    std::fill(std::begin(m_broadcastCounts), std::end(m_broadcastCounts), 0);
}

void InfluenceSystem::Update(float elapsed)
{
    ProfileObject profile("InfluenceSystem");
    // Each call spreads a flood by exactly one ring whatever elapsed is, so radius 8 needs at
    // least eight calls; a cycle that ends sooner counts only the rings reached so far.
    for (int i = 0; i < m_broadcasts.Size(); ++i)
    {
        if (!m_broadcasts[i]->m_front.empty())
            UpdateBroadcast(*m_broadcasts[i]);
    }
    m_cycleTimer -= elapsed;
    // m_cycleTimer starts at 0, so the first Update ends a cycle at once; the reset below drops
    // any time overshot past zero.
    if (m_cycleTimer <= 0.0f)
    {
        m_cycleTimer = CycleTime;
        CycleInfluence();
    }
}

void InfluenceSystem::PushInfluence(int x, int y, int type, int radius, const ObjectId& source)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    if (type < 0 || type >= InfluenceCell::NumTypes)
    {
        AppDebugOut("InfluenceSystem WARNING : refused a push of unknown type %d\n", type);
        return;
    }
    // A second push from the same source in one cycle is dropped, even with another cell, type or
    // radius.
    if (LookupBroadcast(source))
        return;
    m_broadcasts.PutData(new InfluenceBroadcast(source, x, y, type, radius, m_width, m_height));
}

InfluenceBroadcast* InfluenceSystem::LookupBroadcast(const ObjectId& source) const
{
    for (int i = 0; i < m_broadcasts.Size(); ++i)
    {
        if (m_broadcasts[i]->m_source == source)
            return m_broadcasts[i];
    }
    return nullptr;
}

void InfluenceSystem::UpdateBroadcast(InfluenceBroadcast& broadcast)
{
    World* world = TheWorld();
    // Read every ring: the ground under the origin may have been built on.
    bool indoor = world->GetCell(broadcast.m_origin.x, broadcast.m_origin.y)->m_indoor;
    m_nextFront.clear();
    for (const InfluenceBroadcastCell& entry : broadcast.m_front)
    {
        // Cells reached with no radius left stay counted in m_reached but start no ring of their
        // own.
        if (entry.m_remaining <= 0.0f)
            continue;
        for (const Step& step : kSteps)
        {
            int x = entry.m_pos.x + step.dx;
            int y = entry.m_pos.y + step.dy;
            // Walls do not stop a flood; the line between inside and out does.
            if (!world->ValidCell(x, y) || world->GetCell(x, y)->m_indoor != indoor)
                continue;
            if (broadcast.Reach(x, y))
                m_nextFront.push_back({WorldPosition(x, y), entry.m_remaining - step.cost});
        }
    }
    // The old front is left in m_nextFront to be cleared at the next call; an empty front marks
    // the flood finished.
    broadcast.m_front.swap(m_nextFront);
}

void InfluenceSystem::ApplyBroadcastInfluence(const InfluenceBroadcast& broadcast)
{
    ++m_broadcastCounts[broadcast.m_type];
    for (const WorldPosition& pos : broadcast.m_reached)
        ++m_cells[static_cast<size_t>(pos.x + pos.y * m_width)].m_influence[broadcast.m_type];
}

void InfluenceSystem::CycleInfluence()
{
    // Both the grid and the per-type counts restart from zero, so a cell that no flood reached
    // this cycle reads zero.
    std::fill(m_cells.begin(), m_cells.end(), InfluenceCell());
    std::fill(std::begin(m_broadcastCounts), std::end(m_broadcastCounts), 0);
    for (int i = 0; i < m_broadcasts.Size(); ++i)
        ApplyBroadcastInfluence(*m_broadcasts[i]);
    m_broadcasts.EmptyAndDelete();
}

const InfluenceCell& InfluenceSystem::GetCell(int x, int y) const
{
    static const InfluenceCell s_nobody;
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_cells.empty())
        return s_nobody;
    return m_cells[static_cast<size_t>(x + y * m_width)];
}

int InfluenceSystem::GetInfluence(int x, int y, int type) const
{
    if (type < 0 || type >= InfluenceCell::NumTypes)
        return 0;
    return GetCell(x, y).m_influence[type];
}

int InfluenceSystem::CalculateResult(int x, int y) const
{
    const InfluenceCell& cell = GetCell(x, y);
    // Rioting counts do not enter the sum: two guard floods against three fighting floods give 6 -
    // 6 = 0, and one other flood more gives -1.
    return kGuardWeight * cell.m_influence[InfluenceCell::TypeGuards] -
           kFighterWeight * cell.m_influence[InfluenceCell::TypeFighting] - cell.m_influence[InfluenceCell::TypeOther];
}
