#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "world/grid_navigation_pass_queue.h"

class GridNavigationPacer;
class GridNavigationSystem;

// Costs of walking to and from a few landmark cells, from every cell of the
// map, kept for the walkers of a few sets of routing flags as a guide to
// their route searches. By the triangle inequality, the cost from a cell to
// a destination is at least the difference of their costs from a landmark,
// and at least the difference of their costs to it; the largest of these
// differences is a far closer guess than the straight line, and never too
// high, so a search led by it finds the cheapest route. Walkers whose flags
// make no difference on the map (metal on a map without detectors) share.
//
// A cell that blocks (a wall, a blocking object) is reached only as the end
// of a walk, as the rules allow at a destination; it is never walked
// through. The tables are built in slices of the route finder's frame
// budget, and the map is checked a few rows each frame against what the
// tables were built on: a change to the ground, to what lies on it or to
// the sectors drops them all, to be built anew when next asked for.
class GridNavigationLandmarks
{
public:
    static constexpr int Count = 8;
    // The whole map is checked against the tables in this many frames.
    static constexpr int FramesPerCheck = 16;
    // The cost of a cell that a walk cannot reach.
    static constexpr float Unreached = 1.0e30f;
    // The eight steps out of a cell, in the order the tables weigh them.
    static constexpr int Directions = 8;
    static constexpr int StepX[Directions] = {-1, -1, -1, 0, 0, 1, 1, 1};
    static constexpr int StepY[Directions] = {-1, 0, 1, -1, 1, -1, 0, 1};
    // The cost of a step that the rules refuse or that leaves the map.
    static constexpr float Refused = std::numeric_limits<float>::infinity();

    // A search's destination, as the guide needs it.
    struct Target
    {
        int m_x = 0;
        int m_y = 0;
        float m_fromLandmark[Count] = {};
        float m_toLandmark[Count] = {};
    };

    // The tables of the walkers of one set of flags.
    class Tables
    {
    public:
        explicit Tables(int flags) : m_flags(flags) {}

        int Flags() const { return m_flags; }
        bool IsReady() const { return m_state == State::Ready; }
        // A blocking destination is where a walk ends, never where one
        // passes: the costs onward from it tell nothing of the way there.
        Target TargetAt(int x, int y, bool blocks) const;
        // The landmarks placed, and the costs of walking from each of them
        // to a cell and from the cell to it.
        int Landmarks() const { return m_placed; }
        int Landmark(int i) const { return m_landmarks[i]; }
        float FromLandmark(int i, int index) const { return m_lanes[static_cast<size_t>(index) * LanesPerCell + i]; }
        float ToLandmark(int i, int index) const
        {
            return m_lanes[static_cast<size_t>(index) * LanesPerCell + Count + i];
        }
        // The guess of the cost from a cell to the target.
        float Estimate(int x, int y, const Target& target) const
        {
            const float* lanes = &m_lanes[static_cast<size_t>(x + y * m_width) * LanesPerCell];
            float estimate =
                m_cheapestStep * static_cast<float>(std::abs(x - target.m_x) + std::abs(y - target.m_y));
            for (int i = 0; i < Count; ++i)
            {
                float viaFrom = target.m_fromLandmark[i] - lanes[i];
                float viaTo = lanes[Count + i] - target.m_toLandmark[i];
                estimate = viaFrom > estimate ? viaFrom : estimate;
                estimate = viaTo > estimate ? viaTo : estimate;
            }
            return estimate;
        }

    private:
        friend class GridNavigationLandmarks;

        enum class State
        {
            Empty,
            Weighing,
            Walking,
            Ready
        };
        // The first pass walks from the seed to find the first landmark;
        // each pass from a landmark then places the next one, up to Count;
        // then each landmark has a pass to it. Pass p >= 0 fills lane p.
        static constexpr int SeedPass = -1;
        static constexpr int LanesPerCell = 2 * Count;

        int m_flags;
        State m_state = State::Empty;
        int m_width = 0;
        float m_cheapestStep = 0.0f;
        // Costs from and to each landmark, LanesPerCell per cell.
        std::vector<float> m_lanes;
        // The costs of a cell's steps, one per direction.
        using StepSet = std::array<float, Directions>;
        struct StepSetHash
        {
            size_t operator()(const StepSet& set) const;
        };
        // The set of a cell's steps, kept once for all cells that share it.
        uint32_t StepSetOf(const float* steps);

        // While the tables are built, weighed a row at a time: the sets of
        // the steps out of each cell and into it from each neighbour, as
        // indices into the few distinct sets the map holds.
        std::vector<StepSet> m_stepSets;
        std::unordered_map<StepSet, uint32_t, StepSetHash> m_stepSetIndex;
        std::vector<uint32_t> m_stepsOut;
        std::vector<uint32_t> m_stepsIn;
        int m_weighedRows = 0;
        // The costs the pass under way has found so far, one per cell.
        std::vector<float> m_passCosts;
        int m_seed = 0;
        int m_pass = SeedPass;
        int m_landmarks[Count] = {};
        int m_placed = 0;
        // The open cells of a pass: cost and cell packed, cheapest first.
        GridNavigationPassQueue m_open;
        // The guided search count when the tables last led one.
        uint64_t m_lastUsed = 0;
    };

    explicit GridNavigationLandmarks(GridNavigationSystem& system) : m_system(system) {}

    // Forgets every table.
    void Drop();
    bool HoldsTables() const { return m_state != State::Empty; }
    // Checks the next few rows against the map; drops every table when the
    // map has changed under them or changed size, and then answers true.
    bool Verify(int width, int height);
    // The ready tables for walkers of these flags, or null. Tables not yet
    // kept are asked for, to be built from the seed cell (where the walker
    // stands) when the frame has time left, when there is room for them.
    const Tables* ReadyTablesFor(int flags, int width, int height, int seedIndex);
    // The tables kept for walkers of these flags, ready or not, or null;
    // nothing is asked for.
    const Tables* KeptTablesFor(int flags) const;
    // Whether tables asked for are still to be built.
    bool IsBuilding() const;
    // Builds the tables asked for within the pacer's slice.
    void Build(GridNavigationPacer& pacer);
    // Only once the map is scanned: whether a cell blocks.
    bool Blocks(int index) const { return m_blocks[static_cast<size_t>(index)] != 0; }

private:
    enum class State
    {
        Empty,
        Scanning,
        Scanned
    };
    // At most so many sets of tables are kept, and no more than fit in
    // MaxTableBytes; a set that led a search within the last
    // RecentSearches guided searches is not given up for another.
    // A full prison routes a dozen or more kinds of walker at once; with
    // fewer sets than kinds, sets are given up and built again all day
    // long. A set is 64 bytes a cell: 1.4 MB at 150 x 150, 23 MB at 600 x 600.
    static constexpr int MaxTables = 16;
    static constexpr size_t MaxTableBytes = size_t(48) << 20;
    static constexpr uint64_t RecentSearches = 32;

    // The flags that tell apart the tables of walkers: once the map is
    // scanned, flags that no step on it weighs are left out, for walkers
    // who differ only in them take the same steps at the same costs.
    int TableKey(int flags) const;
    // One unit of the tables' building: a row scanned or weighed, or a cell
    // walked.
    void BuildStep(Tables& tables);
    // Makes room for the tables and picks their seed.
    void StartTables(Tables& tables);
    // Takes the cheapest open cell of a pass and opens its neighbours.
    void WalkCell(Tables& tables);
    // Ends the scan of the map; tables asked for before it that now share
    // a key are merged.
    void FinishScan();
    // Starts a pass of the tables' walk, from the seed or a landmark.
    void StartPass(Tables& tables, int source);
    // Ends a pass: keeps its costs in its lane, and places the next landmark
    // or starts the next pass to one.
    void FinishPass(Tables& tables);
    // The reached open cell that lies farthest from every landmark so far;
    // -1 when none is left.
    int FarthestCell(const Tables& tables) const;

    GridNavigationSystem& m_system;
    State m_state = State::Empty;
    int m_width = 0;
    int m_height = 0;
    // How far each of the Directions moves in the cells of the map.
    int m_stepOffsets[Directions] = {};
    // The steps of the row being weighed.
    std::vector<float> m_rowSteps;
    // The map's rules, row by row, as the tables were built on them.
    std::vector<uint64_t> m_rowRules;
    int m_scanRow = 0;
    int m_nextCheckedRow = 0;
    std::vector<uint8_t> m_blocks;
    // The cheapest straight step on the map: a step of the grid costs at
    // least this much, a diagonal step twice as much.
    float m_cheapestStep = 0.0f;
    // The routing flags that some step on the scanned map weighs.
    int m_weighedFlags = 0;
    std::vector<std::unique_ptr<Tables>> m_tables;
    uint64_t m_searches = 0;
};
