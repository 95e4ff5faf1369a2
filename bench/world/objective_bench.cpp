/*
 * Builds a cell-block prison, fills it with prisoners, names its rooms and registers forty
 * objectives of eight kinds, then times only the objective system's update. The constructor's
 * order matters: rooms are named before objectives are made, because room-based objectives take
 * their target names from the room count. Warm-up frames run the whole world before timing. Each
 * benchmark iteration reads the high-resolution clock around one objective update and hands that
 * span to the library as manual time, then reports median, worst and the registered objective
 * count.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cell_block_prison.h"
#include "debug/hi_res_time.h"
#include "world/material_library.h"
#include "world/objective.h"
#include "world/objective_system.h"
#include "world/room.h"
#include "world/world.h"
#include "world/world_object.h"

namespace
{

constexpr unsigned kSeed = 20261248u;
constexpr int kMapSize = 150;
constexpr int kPrisoners = 1000;
constexpr int kObjectives = 40;
constexpr int kLargestZone = 20;
// Frames run first, so that the census counts the prisoners.
constexpr int kWarmUpFrames = 30;

// A 150 x 150 prison of 1,000 prisoners with 40 pending objectives that
// never complete: zones up to 20 x 20 walked cell by cell, named rooms and
// the census's counts, in turn.
class ObjectivePrison : public CellBlockPrison
{
public:
    ObjectivePrison() : CellBlockPrison(kMapSize, kSeed)
    {
        for (int i = 0; i < kPrisoners; ++i)
            AddPrisoner();
        // Must precede MakeObjective, which reads m_numRooms to choose room targets.
        NameRooms();
        for (int i = 0; i < kObjectives; ++i)
            Objectives().RegisterObjective(MakeObjective(i), true);
        for (int frame = 0; frame < kWarmUpFrames; ++frame)
            Update();
    }

    ObjectiveSystem& Objectives() { return *GetWorld().m_objectiveSystem; }

private:
    void NameRooms()
    {
        World& world = GetWorld();
        for (int i = 0; i < world.m_rooms.Size(); ++i)
        {
            // Only valid slots get a name, so the numbers stay consecutive even where the room
            // container has gaps.
            if (world.m_rooms.ValidIndex(i))
                world.m_rooms[i]->m_name = "Room" + std::to_string(m_numRooms++);
        }
    }

    Objective* MakeObjective(int i)
    {
        auto* objective = new Objective;
        objective->m_name = "Goal" + std::to_string(i);
        // Side runs from 20 down to 11; for i = 13, side is 17, x is 10 + 91 = 101 and y is 10 +
        // 169 % 110 = 69, so the zone spans 101..117 by 69..85.
        int side = kLargestZone - i % 10;
        // The largest x is 10 + 109 = 119 and the largest side 20, so every zone ends by column
        // 138, inside the 150-cell map.
        int x = 10 + (i * 7) % (kMapSize - 40);
        int y = 10 + (i * 13) % (kMapSize - 40);
        // The max with 1 keeps the modulo from dividing by zero when no room was named.
        std::string room = "Room" + std::to_string(i % std::max(m_numRooms, 1));
        // Eight cases cycle by i % 8, so forty objectives give five of each kind.
        switch (i % 8)
        {
        case 0:
            objective->Require_InsideBuilding(true);
            objective->SetTarget_Zone(x, y, x + side - 1, y + side - 1);
            break;
        case 1:
            objective->Require_Materials(MaterialLibrary::LookupMaterialId("ConcreteFloor"), 101);
            objective->SetTarget_Zone(x, y, x + side - 1, y + side - 1);
            break;
        case 2:
            objective->Require_Objects(WorldObject::TypeBed, 1000);
            objective->SetTarget_Zone(x, y, x + side - 1, y + side - 1);
            break;
        case 3:
            objective->Require_Flag("Powered", true, 101);
            objective->SetTarget_Room(room);
            break;
        case 4:
            objective->Set_PrisonersUnderControl(static_cast<float>(x), static_cast<float>(y),
                                                 static_cast<float>(x + side - 1), static_cast<float>(y + side - 1));
            objective->m_inverted = true;
            break;
        case 5:
            objective->Set_GangInZone(3, 100, static_cast<float>(x), static_cast<float>(y),
                                      static_cast<float>(x + side - 1), static_cast<float>(y + side - 1));
            break;
        case 6:
            objective->Set_ObjectsInRoom(room, "Bed", 1000);
            break;
        default:
            objective->Set_MaterialsAvailable("Bed", 100000, true);
            break;
        }
        return objective;
    }

    int m_numRooms = 0;
};

// The objective system's tick: the median and the worst of the iterations.
void BM_ObjectiveSystemUpdate(benchmark::State& state)
{
    auto prison = std::make_unique<ObjectivePrison>();
    // Points g_app at this prison, whatever ran before.
    prison->Update();
    std::vector<double> times;
    for (auto _ : state)
    {
        // Only the objective system's update lies between the two clock reads; the world itself is
        // not updated inside the loop.
        const double start = GetHighResTime();
        prison->Objectives().Update(CellBlockPrison::Frame);
        const double elapsed = GetHighResTime() - start;
        times.push_back(elapsed);
        state.SetIterationTime(elapsed);
    }
    state.counters["median_ms"] = Percentile(times, 0.5) * 1000.0;
    // Guarded so that zero iterations report 0 rather than dereferencing an empty range.
    state.counters["worst_ms"] = times.empty() ? 0.0 : *std::max_element(times.begin(), times.end()) * 1000.0;
    state.counters["objectives"] = prison->Objectives().Objectives().Size();
}
BENCHMARK(BM_ObjectiveSystemUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
