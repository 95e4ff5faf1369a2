/*
 * Builds, keeps and checks the landmark tables one unit of work at a time. ReadyTablesFor asks for
 * a set, and starts a scan of the map when none is held. Build spends the pacer's slice on
 * BuildStep, which first scans every row's rules and blocking cells, then for each set weighs each
 * row's steps into shared step sets, then runs Dijkstra-like passes through the bucket queue.
 * Verify rechecks a few scanned rows each frame and drops everything when one differs. The scan's
 * blocks, cheapest step and weighed flags are shared by all sets and decide which flags tell sets
 * apart.
 */
#include "world/grid_navigation_landmarks.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "world/grid_navigation_pacer.h"
#include "world/grid_navigation_system.h"

namespace
{
// An open cell of a pass: the cost's bits above the cell, so that the upper
// half orders by cost. Costs are never negative.
uint64_t PassKey(float cost, int index)
{
    // Keys compare by cost first and by cell index only among equal costs; the queue orders by the
    // upper half alone.
    uint32_t bits = 0;
    std::memcpy(&bits, &cost, sizeof(bits));
    return static_cast<uint64_t>(bits) << 32 | static_cast<uint32_t>(index);
}

float KeyCost(uint64_t key)
{
    // The upper half reads back as the float cost; the caller takes the cell index from the lower
    // half.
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

GridNavigationLandmarks::Target GridNavigationLandmarks::Tables::TargetAt(int x, int y, bool blocks) const
{
    Target target;
    target.m_x = x;
    target.m_y = y;
    // Each cell holds Count costs from the landmarks, then Count costs to them.
    const float* lanes = &m_lanes[static_cast<size_t>(x + y * m_width) * LanesPerCell];
    for (int i = 0; i < Count; ++i)
    {
        target.m_fromLandmark[i] = lanes[i];
        // In Estimate, viaTo is then the lane minus 1e30, far below zero, so it never raises the
        // guess; only the from-landmark bounds and the straight-line floor count.
        target.m_toLandmark[i] = blocks ? Unreached : lanes[Count + i];
    }
    return target;
}

size_t GridNavigationLandmarks::Tables::StepSetHash::operator()(const StepSet& set) const
{
    // Folds each cost's 32 bits into the digest by xor then multiply, so the order of the
    // directions counts.
    uint64_t digest = 0xCBF29CE484222325ull;
    for (float cost : set)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &cost, sizeof(bits));
        digest = (digest ^ bits) * 0x100000001B3ull;
    }
    return static_cast<size_t>(digest);
}

uint32_t GridNavigationLandmarks::Tables::StepSetOf(const float* steps)
{
    StepSet set;
    std::copy(steps, steps + Directions, set.begin());
    // A new set takes the index m_stepSets.size() and is appended there, so m_stepSets[i] is the
    // set mapped to i; a repeated set gets back its first index.
    auto [entry, added] = m_stepSetIndex.try_emplace(set, static_cast<uint32_t>(m_stepSets.size()));
    if (added)
        m_stepSets.push_back(set);
    return entry->second;
}

// --- the set of tables -----------------------------------------------------------------

void GridNavigationLandmarks::Drop()
{
    // Size, blocks and row rules stay as they are until ReadyTablesFor sees Empty and lays them
    // out again.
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
    // Only rows already scanned have rules to compare. Example: height 150 checks ceil(150 / 16) =
    // 10 rows a call, the whole map in 15 calls; with no row scanned yet, nothing is checked.
    int scanned = m_state == State::Scanning ? m_scanRow : height;
    int rows = std::min(scanned, (height + FramesPerCheck - 1) / FramesPerCheck);
    float cheapestStep = 0.0f;
    int weighedFlags = 0;
    for (int i = 0; i < rows; ++i)
    {
        if (m_nextCheckedRow >= scanned)
            m_nextCheckedRow = 0;
        int y = m_nextCheckedRow++;
        // Scratch totals and no blocks row are passed, so the kept scan results are left alone;
        // only the returned rules are compared.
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
    // A fresh or resized map restarts the scan from row 0. Offsets become index deltas for this
    // width: StepX -1 and StepY 1 at width 150 give 149.
    if (m_state == State::Empty || width != m_width || height != m_height)
    {
        Drop();
        m_width = width;
        m_height = height;
        m_rowRules.assign(static_cast<size_t>(height), 0);
        m_blocks.assign(static_cast<size_t>(width) * height, 0);
        for (int d = 0; d < Directions; ++d)
            m_stepOffsets[d] = StepX[d] + StepY[d] * width;
        m_cheapestStep = std::numeric_limits<float>::max();
        m_weighedFlags = 0;
        m_scanRow = 0;
        m_nextCheckedRow = 0;
        m_state = State::Scanning;
    }
    // The count of calls is the clock by which m_lastUsed measures recent use.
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
    // Example: 150 x 150 is 22500 cells x 16 lanes x 4 bytes = 1,440,000 bytes, and 48 MiB holds
    // 34 of them, clamped to 16; at 600 x 600 only 2 fit.
    size_t room = std::clamp(MaxTableBytes / tableBytes, size_t(1), size_t(MaxTables));
    // The set is filed under its key, so its m_flags already lacks the route-only bits.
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
    // When the sets are full, the least recently used one is replaced only if it has led no search
    // in the last RecentSearches calls; otherwise the request is dropped, and a later call asks
    // again.
    if (m_searches - (*oldest)->m_lastUsed >= RecentSearches)
        *oldest = std::move(made);
    return nullptr;
}

const GridNavigationLandmarks::Tables* GridNavigationLandmarks::KeptTablesFor(int flags) const
{
    // Neither refreshes m_lastUsed nor asks for anything, so it never changes which set would be
    // replaced.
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
    // After the scan, map-bound flags that no step weighs are cleared: when FlagMetalHigh is not
    // in m_weighedFlags, walkers with and without it get one key.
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
        // m_tables[i] is indexed afresh each unit, since FinishScan, run inside BuildStep, erases
        // entries after i and shifts the rest.
        while (!m_tables[i]->IsReady())
        {
            // The pacer is asked before every unit, so a slice stops between units and the next
            // frame resumes there.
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
        // During the scan every unit scans one row, whichever set asked; the row's blocking cells
        // go straight into m_blocks, and the cheapest step and weighed flags build up across rows.
        m_rowRules[static_cast<size_t>(m_scanRow)] = m_system.LandmarkRowRules(
            m_scanRow, &m_blocks[static_cast<size_t>(m_scanRow) * m_width], m_cheapestStep, m_weighedFlags);
        if (++m_scanRow == m_height)
            FinishScan();
        return;
    }
    switch (tables.m_state)
    {
    case Tables::State::Empty:
        StartTables(tables);
        return;
    case Tables::State::Weighing:
        // Each step is weighed once for all the passes.
        for (bool outward : {true, false})
        {
            // Both directions of a row are weighed in one unit, and each cell keeps only an index
            // into the shared sets.
            m_system.LandmarkRowSteps(tables.m_weighedRows, tables.m_flags, outward, m_rowSteps.data());
            std::vector<uint32_t>& cellSets = outward ? tables.m_stepsOut : tables.m_stepsIn;
            uint32_t* sets = &cellSets[static_cast<size_t>(tables.m_weighedRows) * m_width];
            for (int x = 0; x < m_width; ++x)
                sets[x] = tables.StepSetOf(&m_rowSteps[static_cast<size_t>(x) * Directions]);
        }
        if (++tables.m_weighedRows == m_height)
        {
            tables.m_state = Tables::State::Walking;
            // The seed pass fills no lane; it only places the first landmark.
            StartPass(tables, tables.m_seed);
        }
        return;
    default:
        break;
    }
    if (tables.m_open.Empty())
        FinishPass(tables);
    else
        WalkCell(tables);
}

void GridNavigationLandmarks::StartTables(Tables& tables)
{
    size_t cells = static_cast<size_t>(m_width) * m_height;
    tables.m_width = m_width;
    tables.m_cheapestStep = m_cheapestStep;
    // Lanes of landmarks that are never placed stay at 0 and add nothing.
    tables.m_lanes.assign(cells * Tables::LanesPerCell, 0.0f);
    tables.m_placed = 0;
    tables.m_pass = Tables::SeedPass;
    // A seed inside a wall reaches nothing: the first open cell will do.
    if (Blocks(tables.m_seed))
    {
        // The lowest-indexed open cell becomes the seed.
        auto open = std::find(m_blocks.begin(), m_blocks.end(), 0);
        if (open == m_blocks.end())
        {
            // With every cell blocking, the set is ready with zero lanes and no landmarks, so
            // Estimate gives just the straight-line floor.
            tables.m_state = Tables::State::Ready;
            return;
        }
        tables.m_seed = static_cast<int>(open - m_blocks.begin());
    }
    // These build-time arrays are freed again once the last pass ends.
    tables.m_stepsOut.resize(cells);
    tables.m_stepsIn.resize(cells);
    m_rowSteps.resize(static_cast<size_t>(m_width) * Directions);
    tables.m_passCosts.resize(cells);
    tables.m_weighedRows = 0;
    tables.m_state = Tables::State::Weighing;
}

void GridNavigationLandmarks::WalkCell(Tables& tables)
{
    uint64_t key = tables.m_open.Pop();
    int index = static_cast<int>(static_cast<uint32_t>(key));
    float cost = KeyCost(key);
    float* passCosts = tables.m_passCosts.data();
    // A cell may be queued several times; an entry costlier than its best cost so far is stale and
    // skipped.
    if (cost > passCosts[index])
        return;
    // Steps out of the cell for passes from the seed or a landmark, into it
    // for passes to one.
    const std::vector<uint32_t>& cellSets = tables.m_pass < Count ? tables.m_stepsOut : tables.m_stepsIn;
    const float* steps = tables.m_stepSets[cellSets[static_cast<size_t>(index)]].data();
    for (int d = 0; d < Directions; ++d)
    {
        if (steps[d] == Refused)
            continue;
        // No bounds check: this relies on steps that leave the map being Refused.
        int neighbour = index + m_stepOffsets[d];
        float reached = cost + steps[d];
        float& neighbourCost = passCosts[neighbour];
        // Steps are not negative, so reached is never below the cost just taken, as Push requires.
        if (reached >= neighbourCost)
            continue;
        neighbourCost = reached;
        // A blocking cell ends a walk; no walk goes on through it.
        if (!Blocks(neighbour))
            tables.m_open.Push(PassKey(reached, neighbour));
    }
}

void GridNavigationLandmarks::StartPass(Tables& tables, int source)
{
    // Unreached marks the cells this pass never gets to, for FarthestCell and the lanes.
    std::fill(tables.m_passCosts.begin(), tables.m_passCosts.end(), Unreached);
    tables.m_passCosts[static_cast<size_t>(source)] = 0.0f;
    tables.m_open.Clear();
    tables.m_open.Push(PassKey(0.0f, source));
}

void GridNavigationLandmarks::FinishPass(Tables& tables)
{
    if (tables.m_pass != Tables::SeedPass)
    {
        for (size_t index = 0; index < tables.m_passCosts.size(); ++index)
        {
            size_t lane = index * Tables::LanesPerCell + static_cast<size_t>(tables.m_pass);
            tables.m_lanes[lane] = tables.m_passCosts[index];
        }
    }
    if (tables.m_pass < Count)
    {
        // Trace: the seed pass places landmark 0 and starts pass 0; pass p places landmark p + 1;
        // after pass 7, m_placed is 8 and next is -1.
        int next = tables.m_placed < Count ? FarthestCell(tables) : -1;
        if (next >= 0)
        {
            tables.m_landmarks[tables.m_placed] = next;
            tables.m_pass = tables.m_placed++;
            StartPass(tables, next);
            return;
        }
        // With nothing left to place, the increment below moves to pass Count, the first pass to a
        // landmark; fewer landmarks mean fewer such passes.
        tables.m_pass = Count - 1;
    }
    // Pass Count + i walks to landmark i. With 8 landmarks there are 17 passes: the seed, 8 from,
    // 8 to.
    if (++tables.m_pass < Count + tables.m_placed)
    {
        StartPass(tables, tables.m_landmarks[tables.m_pass - Count]);
        return;
    }
    // Swapping in empty containers frees the build's scratch; only what Estimate and TargetAt read
    // is kept.
    tables.m_open.Release();
    tables.m_stepSets = std::vector<Tables::StepSet>();
    tables.m_stepSetIndex = std::unordered_map<Tables::StepSet, uint32_t, Tables::StepSetHash>();
    tables.m_stepsOut = std::vector<uint32_t>();
    tables.m_stepsIn = std::vector<uint32_t>();
    tables.m_passCosts = std::vector<float>();
    tables.m_state = Tables::State::Ready;
}

void GridNavigationLandmarks::FinishScan()
{
    m_state = State::Scanned;
    // No table is built before the scan ends; of the walkers whose flags
    // differ only in what this map does not hold, the first asked keeps his.
    for (size_t i = 0; i < m_tables.size(); ++i)
    {
        // The state is set first, so this key already lacks the unweighed flags; later sets with
        // the key of set i are erased, so the earliest keeps its place.
        int key = TableKey(m_tables[i]->m_flags);
        auto shared = [this, key](const std::unique_ptr<Tables>& tables) { return TableKey(tables->m_flags) == key; };
        m_tables.erase(std::remove_if(m_tables.begin() + static_cast<std::ptrdiff_t>(i) + 1, m_tables.end(), shared),
                       m_tables.end());
    }
}

int GridNavigationLandmarks::FarthestCell(const Tables& tables) const
{
    // The test below is strict and starts at 0, so cells at cost 0 (the seed at first, each placed
    // landmark later) are never chosen, and ties go to the lowest index.
    int farthest = -1;
    float farthestCost = 0.0f;
    for (int index = 0; index < m_width * m_height; ++index)
    {
        if (Blocks(index))
            continue;
        float nearest = Unreached;
        // The first landmark lies farthest from the seed; later ones maximise the cost to the
        // nearest placed landmark. Example: a cell 12 from landmark 0 and 5 from landmark 1 scores
        // 5.
        if (tables.m_placed == 0)
        {
            nearest = tables.m_passCosts[static_cast<size_t>(index)];
        }
        else
        {
            const float* lanes = &tables.m_lanes[static_cast<size_t>(index) * Tables::LanesPerCell];
            for (int i = 0; i < tables.m_placed; ++i)
                nearest = std::min(nearest, lanes[i]);
        }
        // Unreached cells never count, so a cut-off region gets no landmark.
        if (nearest < Unreached && nearest > farthestCost)
        {
            farthestCost = nearest;
            farthest = index;
        }
    }
    return farthest;
}
