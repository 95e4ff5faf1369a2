#include "world/grid_navigation_landmarks.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

#include "world/grid_navigation_pacer.h"
#include "world/grid_navigation_system.h"

namespace
{
// A heap key: the cost's bits above the cell, so that one integer compare
// orders by cost. Costs are never negative.
uint64_t PassKey(float cost, int index)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &cost, sizeof(bits));
    return static_cast<uint64_t>(bits) << 32 | static_cast<uint32_t>(index);
}

float KeyCost(uint64_t key)
{
    uint32_t bits = static_cast<uint32_t>(key >> 32);
    float cost = 0.0f;
    std::memcpy(&cost, &bits, sizeof(cost));
    return cost;
}

// The flags that make no difference to the cost of any step but the last.
constexpr int RouteOnlyFlags = GridNavigationSystem::FlagEnterDestination | GridNavigationSystem::FlagPriority;
// The flags that the step rule weighs only where the map holds what they
// are about: indoor cells, doors, metal detectors, ruled sectors.
constexpr int MapBoundFlags = GridNavigationSystem::FlagEnterDominated | GridNavigationSystem::FlagGuardDoors |
                              GridNavigationSystem::FlagStaffDoors | GridNavigationSystem::FlagAvoidIndoors |
                              GridNavigationSystem::FlagDoorsDouble | GridNavigationSystem::FlagStaffOnlyZone |
                              GridNavigationSystem::FlagMetalLow | GridNavigationSystem::FlagMetalMedium |
                              GridNavigationSystem::FlagMetalHigh;
}  // namespace

// --- Tables -------------------------------------------------------------------------

float& GridNavigationLandmarks::Tables::PassCost(int index)
{
    if (m_pass == SeedPass)
        return m_seedCosts[static_cast<size_t>(index)];
    int lane = m_pass / 2 + (m_pass % 2 == 0 ? 0 : Count);
    return m_lanes[static_cast<size_t>(index) * LanesPerCell + lane];
}

GridNavigationLandmarks::Target GridNavigationLandmarks::Tables::TargetAt(int x, int y, bool blocks) const
{
    Target target;
    target.m_x = x;
    target.m_y = y;
    const float* lanes = &m_lanes[static_cast<size_t>(x + y * m_width) * LanesPerCell];
    for (int i = 0; i < Count; ++i)
    {
        target.m_fromLandmark[i] = lanes[i];
        target.m_toLandmark[i] = blocks ? Unreached : lanes[Count + i];
    }
    return target;
}

// --- the set of tables -----------------------------------------------------------------

void GridNavigationLandmarks::Drop()
{
    m_state = State::Empty;
    m_tables.clear();
}

bool GridNavigationLandmarks::Verify(int width, int height)
{
    if (m_state == State::Empty)
        return false;
    if (width != m_width || height != m_height)
    {
        Drop();
        return true;
    }
    int scanned = m_state == State::Scanning ? m_scanRow : height;
    int rows = std::min(scanned, (height + FramesPerCheck - 1) / FramesPerCheck);
    float cheapestStep = 0.0f;
    int weighedFlags = 0;
    for (int i = 0; i < rows; ++i)
    {
        if (m_nextCheckedRow >= scanned)
            m_nextCheckedRow = 0;
        int y = m_nextCheckedRow++;
        if (m_system.LandmarkRowRules(y, nullptr, cheapestStep, weighedFlags) != m_rowRules[static_cast<size_t>(y)])
        {
            Drop();
            return true;
        }
    }
    return false;
}

const GridNavigationLandmarks::Tables* GridNavigationLandmarks::ReadyTablesFor(int flags, int width, int height,
                                                                              int seedIndex)
{
    if (m_state == State::Empty || width != m_width || height != m_height)
    {
        Drop();
        m_width = width;
        m_height = height;
        m_rowRules.assign(static_cast<size_t>(height), 0);
        m_blocks.assign(static_cast<size_t>(width) * height, 0);
        m_cheapestStep = std::numeric_limits<float>::max();
        m_weighedFlags = 0;
        m_scanRow = 0;
        m_nextCheckedRow = 0;
        m_state = State::Scanning;
    }
    ++m_searches;
    int key = TableKey(flags);
    for (const std::unique_ptr<Tables>& tables : m_tables)
    {
        if (TableKey(tables->m_flags) == key)
        {
            tables->m_lastUsed = m_searches;
            return tables->IsReady() ? tables.get() : nullptr;
        }
    }
    size_t tableBytes = static_cast<size_t>(width) * height * Tables::LanesPerCell * sizeof(float);
    size_t room = std::clamp(MaxTableBytes / tableBytes, size_t(1), size_t(MaxTables));
    std::unique_ptr<Tables> made = std::make_unique<Tables>(key);
    made->m_lastUsed = m_searches;
    made->m_seed = seedIndex;
    if (m_tables.size() < room)
    {
        m_tables.push_back(std::move(made));
        return nullptr;
    }
    auto oldest = std::min_element(m_tables.begin(), m_tables.end(),
                                   [](const auto& a, const auto& b) { return a->m_lastUsed < b->m_lastUsed; });
    if (m_searches - (*oldest)->m_lastUsed >= RecentSearches)
        *oldest = std::move(made);
    return nullptr;
}

const GridNavigationLandmarks::Tables* GridNavigationLandmarks::KeptTablesFor(int flags) const
{
    int key = TableKey(flags);
    for (const std::unique_ptr<Tables>& tables : m_tables)
    {
        if (TableKey(tables->m_flags) == key)
            return tables.get();
    }
    return nullptr;
}

int GridNavigationLandmarks::TableKey(int flags) const
{
    int key = flags & ~RouteOnlyFlags;
    return m_state == State::Scanned ? key & ~(MapBoundFlags & ~m_weighedFlags) : key;
}

bool GridNavigationLandmarks::IsBuilding() const
{
    return std::any_of(m_tables.begin(), m_tables.end(), [](const auto& tables) { return !tables->IsReady(); });
}

void GridNavigationLandmarks::Build(GridNavigationPacer& pacer)
{
    // The tables asked for first are built first. Finishing the scan may
    // merge tables asked for before it, never the first one unbuilt.
    for (size_t i = 0; i < m_tables.size(); ++i)
    {
        while (!m_tables[i]->IsReady())
        {
            if (!pacer.Continue())
                return;
            BuildStep(*m_tables[i]);
        }
    }
}

void GridNavigationLandmarks::BuildStep(Tables& tables)
{
    if (m_state == State::Scanning)
    {
        m_rowRules[static_cast<size_t>(m_scanRow)] = m_system.LandmarkRowRules(
            m_scanRow, &m_blocks[static_cast<size_t>(m_scanRow) * m_width], m_cheapestStep, m_weighedFlags);
        if (++m_scanRow == m_height)
            FinishScan();
        return;
    }
    if (tables.m_state == Tables::State::Empty)
    {
        size_t cells = static_cast<size_t>(m_width) * m_height;
        tables.m_width = m_width;
        tables.m_cheapestStep = m_cheapestStep;
        // Lanes of landmarks that are never placed stay at 0 and add nothing.
        tables.m_lanes.assign(cells * Tables::LanesPerCell, 0.0f);
        tables.m_seedCosts.assign(cells, Unreached);
        tables.m_placed = 0;
        tables.m_pass = Tables::SeedPass;
        tables.m_state = Tables::State::Walking;
        // A seed inside a wall reaches nothing: the first open cell will do.
        if (Blocks(tables.m_seed))
        {
            auto open = std::find(m_blocks.begin(), m_blocks.end(), 0);
            if (open == m_blocks.end())
            {
                tables.m_state = Tables::State::Ready;
                return;
            }
            tables.m_seed = static_cast<int>(open - m_blocks.begin());
        }
        StartPass(tables, tables.m_seed);
        return;
    }
    if (tables.m_heap.empty())
    {
        FinishPass(tables);
        return;
    }
    std::pop_heap(tables.m_heap.begin(), tables.m_heap.end(), std::greater<>());
    uint64_t key = tables.m_heap.back();
    tables.m_heap.pop_back();
    int index = static_cast<int>(static_cast<uint32_t>(key));
    float cost = KeyCost(key);
    if (cost > tables.PassCost(index))
        return;
    // Passes from a landmark step out of each cell; passes to it step in.
    int neighbours[8];
    float costs[8];
    bool outward = tables.m_pass % 2 == 0 || tables.m_pass == Tables::SeedPass;
    int count = m_system.LandmarkSteps(index, outward, tables.m_flags, neighbours, costs);
    for (int i = 0; i < count; ++i)
    {
        float& neighbourCost = tables.PassCost(neighbours[i]);
        float reached = cost + costs[i];
        if (reached >= neighbourCost)
            continue;
        neighbourCost = reached;
        // A blocking cell ends a walk; no walk goes on through it.
        if (!Blocks(neighbours[i]))
        {
            tables.m_heap.push_back(PassKey(reached, neighbours[i]));
            std::push_heap(tables.m_heap.begin(), tables.m_heap.end(), std::greater<>());
        }
    }
}

void GridNavigationLandmarks::FinishScan()
{
    m_state = State::Scanned;
    // No table is built before the scan ends; of the walkers whose flags
    // differ only in what this map does not hold, the first asked keeps his.
    for (size_t i = 0; i < m_tables.size(); ++i)
    {
        int key = TableKey(m_tables[i]->m_flags);
        auto shared = [this, key](const std::unique_ptr<Tables>& tables) { return TableKey(tables->m_flags) == key; };
        m_tables.erase(std::remove_if(m_tables.begin() + static_cast<std::ptrdiff_t>(i) + 1, m_tables.end(), shared),
                       m_tables.end());
    }
}

void GridNavigationLandmarks::StartPass(Tables& tables, int source)
{
    for (int index = 0; index < m_width * m_height; ++index)
        tables.PassCost(index) = Unreached;
    tables.PassCost(source) = 0.0f;
    tables.m_heap.clear();
    tables.m_heap.push_back(PassKey(0.0f, source));
}

void GridNavigationLandmarks::FinishPass(Tables& tables)
{
    bool landmarkDone = tables.m_pass == Tables::SeedPass || tables.m_pass % 2 == 1;
    if (landmarkDone)
    {
        int next = tables.m_placed < Count ? FarthestCell(tables) : -1;
        if (next < 0)
        {
            tables.m_heap = std::vector<uint64_t>();
            tables.m_seedCosts = std::vector<float>();
            tables.m_state = Tables::State::Ready;
            return;
        }
        tables.m_landmarks[tables.m_placed++] = next;
    }
    ++tables.m_pass;
    StartPass(tables, tables.m_landmarks[tables.m_pass / 2]);
}

int GridNavigationLandmarks::FarthestCell(const Tables& tables) const
{
    int farthest = -1;
    float farthestCost = 0.0f;
    for (int index = 0; index < m_width * m_height; ++index)
    {
        if (Blocks(index))
            continue;
        float nearest = Unreached;
        if (tables.m_placed == 0)
        {
            nearest = tables.m_seedCosts[static_cast<size_t>(index)];
        }
        else
        {
            const float* lanes = &tables.m_lanes[static_cast<size_t>(index) * Tables::LanesPerCell];
            for (int i = 0; i < tables.m_placed; ++i)
                nearest = std::min(nearest, lanes[i]);
        }
        if (nearest < Unreached && nearest > farthestCost)
        {
            farthestCost = nearest;
            farthest = index;
        }
    }
    return farthest;
}
