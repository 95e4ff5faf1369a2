// The whole simulation at once on a 150 x 150 prison laid by the game's own
// operations: prisoners of every category on the regime, guards on stations
// and patrols, dog handlers, cameras watched from monitors, power, water, a
// kitchen, canteen, laundry and workshop in use, and the fog of war. One
// world update is timed at three prison populations; its cost should grow no
// faster than the prisoner count.

#include <benchmark/benchmark.h>

#include <iterator>
#include <map>
#include <memory>

#include "cell_block_prison.h"
#include "world/facilities/power_system.h"
#include "world/facilities/water_system.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/security/patrol_system.h"
#include "world/world.h"

namespace
{

using Layout = GeneratedPrison;

constexpr unsigned kSeed = 20261250u;
constexpr int kMapSize = 150;
constexpr int kStationedGuards = 40;
constexpr int kPatrollingGuards = 60;
constexpr int kHandlers = 20;
constexpr int kCooks = 10;
constexpr int kWorkmen = 20;
constexpr int kCamerasPerMonitor = 3;
constexpr int kWarmUpFrames = 300;
constexpr int kBlockPitchX = Layout::kBlockWidth + Layout::kStreet;
constexpr int kBlockPitchY = Layout::kBlockHeight + Layout::kStreet;
// The top row of blocks holds the service rooms; the rest are cell blocks.
constexpr int kFirstCellRow = Layout::kStreet + kBlockPitchY;
constexpr int kCorridorRow = Layout::kBlockHeight / 2 - 1;
const int kPrisonerCategories[] = {Prisoner::CategoryMinSec, Prisoner::CategoryNormal, Prisoner::CategoryMaxSec};

// A room of the top row, block by block from the left, and what stands in
// each of its little rooms between the block's cell walls.
struct ServiceBlock
{
    int zone;
    int furniture[3];
};
const ServiceBlock kServiceBlocks[] = {
    {MaterialLibrary::ZoneKitchen, {WorldObject::TypeCooker, WorldObject::TypeFridge, WorldObject::TypeSink}},
    {MaterialLibrary::ZoneCanteen, {WorldObject::TypeServingTable, WorldObject::TypeTable, WorldObject::TypeBench}},
    {MaterialLibrary::ZoneLaundry,
     {WorldObject::TypeLaundryMachine, WorldObject::TypeLaundryBasket, WorldObject::TypeLaundryMachine}},
    {MaterialLibrary::ZoneWorkshop,
     {WorldObject::TypeWorkshopSaw, WorldObject::TypeWorkshopPress, WorldObject::TypeTable}},
    {MaterialLibrary::ZoneSecurity, {WorldObject::TypeCctvMonitor, WorldObject::TypeCctvMonitor, WorldObject::TypeTable}},
    {MaterialLibrary::ZoneShower, {WorldObject::TypeShowerHead, WorldObject::TypeShowerHead, WorldObject::TypeShowerHead}},
};

class WholePrison : public CellBlockPrison
{
public:
    explicit WholePrison(int prisoners) : CellBlockPrison(kMapSize, kSeed, kFirstCellRow)
    {
        World& world = GetWorld();
        world.m_enabledElectricity = true;
        world.m_enabledWater = true;
        world.m_enabledFood = true;
        world.m_enabledMisconduct = true;
        world.m_enabledVisibility = true;
        LayServiceRooms(world);
        LayUtilities(world);
        LaySecurity(world);
        world.m_roomsChanged = true;
        for (int i = 0; i < prisoners; ++i)
            AddPrisoner()->m_category = kPrisonerCategories[i % 3];
        for (int i = 0; i < kStationedGuards + kPatrollingGuards; ++i)
            AddAnywhere(WorldObject::TypeEntityGuard);
        for (int i = 0; i < kCooks; ++i)
            AddAnywhere(WorldObject::TypeEntityCook);
        for (int i = 0; i < kWorkmen; ++i)
            AddAnywhere(WorldObject::TypeEntityWorkman);
        for (int frame = 0; frame < kWarmUpFrames; ++frame)
            Update();
    }

    int Placed() const { return m_placed; }
    int Refused() const { return m_refused; }

private:
    // Places an object as the build toolbar does, counting what the game refused.
    void Place(int type, int x, int y, const Vector2& facing = Vector2(0.0f, 1.0f))
    {
        bool placed = MaterialLibrary::ApplyObject(x, y, facing, type, false).IsValid();
        m_placed += placed;
        m_refused += !placed;
    }

    template <class Visit>
    static void ForEachBlock(const World& world, int firstRow, int lastRow, Visit visit)
    {
        for (int y0 = Layout::kStreet + firstRow * kBlockPitchY;
             y0 + Layout::kBlockHeight + Layout::kStreet <= world.m_numCellsY && y0 < kMapSize; y0 += kBlockPitchY)
        {
            if ((y0 - Layout::kStreet) / kBlockPitchY > lastRow)
                break;
            for (int x0 = Layout::kStreet; x0 + Layout::kBlockWidth + Layout::kStreet <= world.m_numCellsX;
                 x0 += kBlockPitchX)
                visit(x0, y0);
        }
    }

    // The top row's blocks: each one's floor zoned as its room, and its
    // furniture in the middle of every little room above and below the
    // corridor.
    void LayServiceRooms(World& world)
    {
        int block = 0;
        ForEachBlock(world, 0, 0, [&](int x0, int y0) {
            const ServiceBlock& service = kServiceBlocks[block++ % std::size(kServiceBlocks)];
            for (int x = x0 + 1; x < x0 + Layout::kBlockWidth - 1; ++x)
            {
                for (int y = y0 + 1; y < y0 + Layout::kBlockHeight - 1; ++y)
                    MaterialLibrary::ApplyZone(x, y, service.zone, false);
            }
            for (int x = x0 + 2; x + 1 < x0 + Layout::kBlockWidth - 1; x += Layout::kCellWidth + 1)
            {
                for (int i = 0; i < 3; ++i)
                {
                    Place(service.furniture[i], x, y0 + 2 + i);
                    Place(service.furniture[i], x, y0 + Layout::kBlockHeight - 3 - i);
                }
            }
        });
    }

    // Cable and pipes under every cell, a power station and a pump in the
    // street above each quarter of the map, a light and a toilet in every
    // prison cell.
    void LayUtilities(World& world)
    {
        for (int x = 0; x < world.m_numCellsX; ++x)
        {
            for (int y = 0; y < world.m_numCellsY; ++y)
            {
                world.m_powerSystem->GetCell(x, y).m_cable = true;
                world.m_waterSystem->GetCell(x, y)->m_pipeType = WaterSystemCell::PipeLarge;
            }
        }
        for (int quarter = 0; quarter < 4; ++quarter)
        {
            const int x = 10 + (quarter % 2) * kMapSize / 2;
            const int y = kFirstCellRow - Layout::kStreet + 1 + (quarter / 2) * 3 * kBlockPitchY;
            Place(WorldObject::TypePowerStation, x, y);
            Place(WorldObject::TypeWaterPumpStation, x + 6, y);
        }
        ForEachBlock(world, 1, kMapSize, [&](int x0, int y0) {
            for (int x = x0 + 2; x + 1 < x0 + Layout::kBlockWidth - 1; x += Layout::kCellWidth + 1)
            {
                Place(WorldObject::TypeLight, x, y0 + 3);
                Place(WorldObject::TypeToilet, x + 1, y0 + 1);
                Place(WorldObject::TypeLight, x, y0 + Layout::kBlockHeight - 4);
                Place(WorldObject::TypeToilet, x + 1, y0 + Layout::kBlockHeight - 2);
            }
        });
        for (int x = 0; x < world.m_numCellsX; ++x)
        {
            for (int y = 0; y < world.m_numCellsY; ++y)
                world.m_waterSystem->DeterminePipeLinks(x, y);
        }
    }

    // A camera over the corridor of every cell block, guard stations at
    // its ends, patrol routes along it and dog routes down the streets
    // between the blocks' columns.
    void LaySecurity(World& world)
    {
        PatrolSystem& patrols = *world.m_patrolSystem;
        int stations = 0;
        ForEachBlock(world, 1, kMapSize, [&](int x0, int y0) {
            const int corridor = y0 + kCorridorRow;
            Place(WorldObject::TypeCctv, x0 + Layout::kBlockWidth / 2, corridor - 1);
            for (int x = x0 + 1; x < x0 + Layout::kBlockWidth - 1; ++x)
                patrols.SetGuardRoute(x, corridor + 1, true);
            if (stations < kStationedGuards)
            {
                patrols.CreateStation(x0 + 1, corridor);
                patrols.CreateStation(x0 + Layout::kBlockWidth - 2, corridor);
                stations += 2;
            }
        });
        for (int handler = 0; handler < kHandlers; ++handler)
        {
            const int x = Layout::kStreet + Layout::kBlockWidth + 1 + (handler % 5) * kBlockPitchX;
            const int top = kFirstCellRow + (handler / 5) * kBlockPitchY;
            for (int y = top; y < top + kBlockPitchY; ++y)
                patrols.SetDogRoute(x, y, true);
            AddBenchObject(world, WorldObject::TypeEntityDogHandler, Vector2(x + 0.5f, top + 0.5f));
        }
    }

    int m_placed = 0;
    int m_refused = 0;
};

// One prison per population, built on first use and kept for the run.
WholePrison& ThePrison(int prisoners)
{
    static std::map<int, std::unique_ptr<WholePrison>> prisons;
    std::unique_ptr<WholePrison>& prison = prisons[prisoners];
    if (!prison)
        prison = std::make_unique<WholePrison>(prisoners);
    return *prison;
}

// One world update with everything at work; the median and 95th percentile
// as counters, with what the game refused to place.
void BM_WholePrisonUpdate(benchmark::State& state)
{
    WholePrison& prison = ThePrison(static_cast<int>(state.range(0)));
    TimeEachUpdate(state, [&prison] { return prison.Update(); });
    state.counters["objects_placed"] = prison.Placed();
    state.counters["objects_refused"] = prison.Refused();
    int objects = 0;
    const World& world = prison.GetWorld();
    for (int i = 0; i < world.m_objects.Size(); ++i)
        objects += world.m_objects.ValidIndex(i);
    state.counters["objects"] = objects;
}
BENCHMARK(BM_WholePrisonUpdate)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->ArgName("prisoners")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

// The same updates under the profiler, whose sections are printed.
void BM_WholePrisonUpdateProfiled(benchmark::State& state)
{
    WholePrison& prison = ThePrison(static_cast<int>(state.range(0)));
    ProfileEachUpdate(state, [&prison] { return prison.Update(); });
}
BENCHMARK(BM_WholePrisonUpdateProfiled)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->ArgName("prisoners")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

}  // namespace
