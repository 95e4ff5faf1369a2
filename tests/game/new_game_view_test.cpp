#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app.h"
#include "game_window.h"
#include "math/vector2.h"
#include "math/vector3.h"
#include "sound/sound_clock.h"
#include "sound/sound_system.h"
#include "startup.h"
#include "stepped_clock.h"
#include "world/facilities/supply_truck.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/object_id.h"
#include "world/people/intake_system.h"
#include "world/room.h"
#include "world/security/sector_system.h"
#include "world/world.h"
#include "world/world_cell.h"

// A new game in its window, as the player sees it: the game started as main
// starts it, in a fresh home, its frames read back from the buffer they are
// drawn into. The world clock is driven directly between the frames judged,
// so no frame is drawn for every game minute.
namespace
{

constexpr uint64_t kSeed = 27;
constexpr int kWindowW = 1280;
constexpr int kWindowH = 720;
// A game minute in world updates, the longest step a frame gives the world.
constexpr float kStep = App::MaxFrameTime;
// Short enough that a frame's routes are all found, and its sector map
// flooded, in its slice.
constexpr double kSecondsPerClockReading = 1e-7;
// Of eight people, those hidden behind the truck or another may hardly show.
constexpr int kMostOfEight = 6;
// Concrete wall in daylight.
const Colour kWallColour(175, 175, 170, 255);

// Samples of an object's place, of 144, that change when it is hidden, for
// it to count as clearly shown.
constexpr int kClearlyShown = 10;

// How many of the differences from the first one on are clear.
int CountClearlyShown(const std::vector<int>& differing, size_t first)
{
    int shown = 0;
    for (size_t i = first; i < differing.size(); ++i)
        shown += differing[i] > kClearlyShown ? 1 : 0;
    return shown;
}

// The game as main starts it, in a fresh home, on a fixed seed: one window
// per process, so one test walks the whole first day.
class NewGameViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home = StartWindowedGame(kWindowW, kWindowH);
        // Generated again as start-up does, from a fixed seed and with the id
        // counter at 0: start-up's own map, from the calendar's seed, moved it
        // by a varying count, and a prisoner's stagger is seeded by his id.
        // The clock stands still: frames neither move the world nor autosave.
        ObjectId::s_nextUniqueId = 0;
        g_app->NewMap(1);
        g_app->m_world->GenerateNewWorld(kSeed);
        g_app->m_clock = [] { return 0.0; };
        // Routes are searched, and the sector map flooded, in slices of
        // clocks that move on at every reading: the same people go the same
        // ways on every machine.
        TheMap().m_navigationSystem->SetClock(m_sliceClock);
        TheMap().m_sectorSystem->SetClock(m_sectorClock);
        ASSERT_EQ(TheMap().m_numCellsX, 100);
        ASSERT_EQ(TheMap().m_numCellsY, 80);
        m_deliveries = DeliveriesCentre();
    }
    void TearDown() override
    {
        EndWindowedGame(m_home);
    }

    World& TheMap() { return *g_app->m_world; }

    // The game's minutes pass as frames would pass them, without drawing.
    void RunWorldUntil(const std::function<bool()>& done, double minutes)
    {
        double end = TheMap().m_timeIndex + minutes;
        while (!done() && TheMap().m_timeIndex < end)
            g_app->UpdateFrame(kStep);
    }

    // For each object, how much of its place changes when they are all
    // hidden.
    std::vector<int> DifferenceWhenHidden(const std::vector<WorldObject*>& objects)
    {
        Frame shown = CaptureFrame();
        for (WorldObject* object : objects)
            object->m_hidden = true;
        Frame hidden = CaptureFrame();
        std::vector<int> differing;
        for (WorldObject* object : objects)
        {
            object->m_hidden = false;
            float x, y, w, h;
            object->GetBounds(x, y, w, h);
            differing.push_back(shown.CountDiffering(hidden, x, y, w, h));
        }
        return differing;
    }

    // The middle of Deliveries.
    Vector2 DeliveriesCentre()
    {
        World& world = TheMap();
        Vector2 sum;
        int cells = 0;
        for (int y = 0; y < world.m_numCellsY; ++y)
        {
            for (int x = 0; x < world.m_numCellsX; ++x)
            {
                Room* room = world.GetCell(x, y)->GetRoom();
                if (room && room->m_roomType == MaterialLibrary::ZoneDeliveries)
                {
                    sum += Vector2(x + 0.5f, y + 0.5f);
                    ++cells;
                }
            }
        }
        return cells ? sum / static_cast<float>(cells) : sum;
    }

    // The people of the type off their vehicle, in or by Deliveries: they
    // step down into the room and soon mill about. A second vehicle may
    // queue behind the first on the road while the room is full, its load
    // waiting aboard a few cells further off.
    std::vector<WorldObject*> PeopleByDeliveries(int type, float reach = 8.0f)
    {
        std::vector<WorldObject*> found;
        World& world = TheMap();
        for (int i = 0; i < world.m_objects.Size(); ++i)
        {
            WorldObject* object = world.m_objects.ValidIndex(i) ? world.m_objects[i] : nullptr;
            if (object && object->m_type == type && !object->IsLoaded() &&
                (object->m_pos - m_deliveries).Mag() < reach)
                found.push_back(object);
        }
        return found;
    }

    // A truck stopped with its front by Deliveries: its reference cell, two
    // columns left of its bounds, lies in the room.
    SupplyTruck* TruckAtDeliveries()
    {
        World& world = TheMap();
        for (int i = 0; i < world.m_objects.Size(); ++i)
        {
            auto* truck = world.m_objects.ValidIndex(i) ? dynamic_cast<SupplyTruck*>(world.m_objects[i]) : nullptr;
            if (!truck)
                continue;
            float x, y, w, h;
            truck->GetBounds(x, y, w, h);
            Room* room = world.GetCell(static_cast<int>(x - 2.0f), static_cast<int>(y))->GetRoom();
            if (room && room->m_roomType == MaterialLibrary::ZoneDeliveries)
                return truck;
        }
        return nullptr;
    }

    SteppedClock m_sliceClock{kSecondsPerClockReading};
    SteppedClock m_sectorClock{kSecondsPerClockReading};
    std::string m_home;
    Vector2 m_deliveries;
};

// The first day of a new game: the generated prison's ground fills the
// view and a wall laid on it shows wall colour; the first truck stands by
// Deliveries with its eight workmen; at 07:59 next morning the intake's
// eight prisoners arrive. Each is drawn where it is: hiding it changes the
// picture there.
TEST_F(NewGameViewTest, ANewGameShowsThePrisonTheFirstTruckAndWorkmenThenTheFirstIntake)
{
    World& world = TheMap();
    // Colours are compared as drawn without the shaders and the fog: the
    // light map has not swept the new map yet, and nobody has seen the ring.
    g_app->m_worldRenderer.m_lighting = false;
    g_preferences.m_safeMode = true;
    world.m_enabledVisibility = false;
    // A ring of wall west of Deliveries, as a finished build leaves one:
    // the generated land has none of its own.
    constexpr int kRingX = 40, kRingY = 30, kRingW = 6, kRingH = 5;
    auto isWall = [&](int x, int y) {
        return x == kRingX || x == kRingX + kRingW - 1 || y == kRingY || y == kRingY + kRingH - 1;
    };
    for (int x = kRingX; x < kRingX + kRingW; ++x)
        for (int y = kRingY; y < kRingY + kRingH; ++y)
            if (isWall(x, y))
                MaterialLibrary::ApplyMaterial(x, y, MaterialLibrary::MaterialConcreteWall, false);

    // The whole map in view: no cell shows the clear colour, and the road
    // looks unlike the land beside it.
    Frame frame = Show(world.m_numCellsX / 2.0f, world.m_numCellsY / 2.0f, 1.0f);
    int clear = 0;
    long road[3] = {}, land[3] = {};
    int roadCells = 0, landCells = 0;
    for (int y = 0; y < world.m_numCellsY; ++y)
    {
        for (int x = 0; x < world.m_numCellsX; ++x)
        {
            ASSERT_TRUE(frame.Contains(x + 0.5f, y + 0.5f)) << x << ", " << y << " is out of view";
            const Colour& c = frame.At(x + 0.5f, y + 0.5f);
            clear += Near(c, kClearGrey, 2) ? 1 : 0;
            int material = world.GetCell(x, y)->m_material;
            bool isRoad = material == MaterialLibrary::MaterialRoad;
            if (!isRoad && material != MaterialLibrary::MaterialGrass && material != MaterialLibrary::MaterialDirt)
                continue;
            long* sum = isRoad ? road : land;
            sum[0] += c.m_r, sum[1] += c.m_g, sum[2] += c.m_b;
            (isRoad ? roadCells : landCells) += 1;
        }
    }
    EXPECT_EQ(clear, 0) << "cells showing the clear colour";
    ASSERT_GT(roadCells, 0);
    ASSERT_GT(landCells, 0);
    Colour roadMean(road[0] / roadCells, road[1] / roadCells, road[2] / roadCells, 255);
    Colour landMean(land[0] / landCells, land[1] / landCells, land[2] / landCells, 255);
    EXPECT_FALSE(Near(roadMean, landMean, 20)) << "road " << Describe(roadMean) << ", land " << Describe(landMean);

    // The wall close up: wall colour at every piece's centre (a corner's or a lit face's
    // shading a little off it), the land inside the ring unlike it.
    Frame close = Show(kRingX + kRingW / 2.0f, kRingY + kRingH / 2.0f, 1.0f / 32.0f);
    for (int x = kRingX; x < kRingX + kRingW; ++x)
    {
        for (int y = kRingY; y < kRingY + kRingH; ++y)
        {
            const Colour& c = close.At(x + 0.5f, y + 0.5f);
            EXPECT_EQ(Near(c, kWallColour, 24), isWall(x, y)) << x << ", " << y << " shows " << Describe(c);
        }
    }

    // The first truck stops by Deliveries within minutes; its workmen step
    // down into the room.
    RunWorldUntil(
        [this] { return TruckAtDeliveries() && PeopleByDeliveries(WorldObject::TypeEntityWorkman).size() == 8; },
        30.0);
    SupplyTruck* truck = TruckAtDeliveries();
    ASSERT_NE(truck, nullptr) << "no truck by Deliveries after 30 game minutes";
    std::vector<WorldObject*> arrived = PeopleByDeliveries(WorldObject::TypeEntityWorkman);
    ASSERT_EQ(arrived.size(), 8u) << "workmen by Deliveries";
    arrived.insert(arrived.begin(), truck);
    Show(m_deliveries.x, m_deliveries.y, 1.0f / 32.0f);
    std::vector<int> differing = DifferenceWhenHidden(arrived);
    EXPECT_GT(differing[0], kClearlyShown * 4) << "the truck";
    EXPECT_GE(CountClearlyShown(differing, 1), kMostOfEight) << "workmen";

    // The night passes at once: the clock goes to just before the intake,
    // whose order a later truck brings.
    IntakeSystem& intake = *world.m_intakeSystem;
    ASSERT_EQ(intake.m_numPrisoners, IntakeSystem::BaseIntakeSize);
    world.m_timeIndex = intake.m_nextIntake - kStep;
    constexpr float kQueueReach = 14.0f;
    RunWorldUntil(
        [this] { return PeopleByDeliveries(WorldObject::TypeEntityPrisoner, kQueueReach).size() == 8; }, 120.0);
    std::vector<WorldObject*> prisoners = PeopleByDeliveries(WorldObject::TypeEntityPrisoner, kQueueReach);
    ASSERT_EQ(prisoners.size(), 8u) << "prisoners by Deliveries within two hours of the intake";
    Show(m_deliveries.x, m_deliveries.y, 1.0f / 32.0f);
    differing = DifferenceWhenHidden(prisoners);
    EXPECT_GE(CountClearlyShown(differing, 0), kMostOfEight) << "prisoners";
}

// The render option "Sound Events" in the game's own frame: the strip of
// positionless sounds darkens the screen from 50 to 150 pixels down, and an
// event that played nothing is marked in the world where it was triggered.
TEST_F(NewGameViewTest, SoundEventsDarkenTheStripAndMarkAnUnheardEvent)
{
    g_app->m_worldRenderer.m_lighting = false;
    g_preferences.m_safeMode = true;
    TheMap().m_enabledVisibility = false;
    const Vector2 mark(50.0f, 40.0f);
    ASSERT_NE(g_soundSystem, nullptr);
    const Frame plain = Show(mark.x, mark.y, 1.0f / 20.0f);

    g_app->m_worldRenderer.m_soundEvents = true;
    CaptureFrame();
    // The mark lasts a second of the sound's clock, which a slow software
    // frame could outlast: the clock stands still while it is judged.
    SoundClock::SetTimeSource([] { return 100.0; });
    EXPECT_EQ(g_soundSystem->TriggerEvent("_Nothing", "Unheard", Vector3(mark.x, mark.y, 0.0f)), -1);
    const Frame shown = CaptureFrame();
    SoundClock::SetTimeSource(nullptr);

    int darker = 0;
    int samples = 0;
    for (int x = 5; x < kWindowW; x += 40)
    {
        for (int y : {60, 100, 140})
        {
            const Colour& before = plain.m_pixels[static_cast<size_t>(y * plain.m_width + x)];
            const Colour& after = shown.m_pixels[static_cast<size_t>(y * shown.m_width + x)];
            ++samples;
            darker += after.m_r + after.m_g + after.m_b + 30 < before.m_r + before.m_g + before.m_b ? 1 : 0;
        }
    }
    EXPECT_GT(darker, samples * 9 / 10) << darker << " of " << samples << " strip samples darker";

    // The label's dark red box, 1.5 cells by 0.3, sits just below the mark;
    // its white text covers some of it.
    // The ground is brown already: the box takes most of its green away.
    const auto turnedRed = [](const Colour& before, const Colour& after) {
        return after.m_g + 30 < before.m_g && after.m_r > 2 * after.m_g;
    };
    int red = 0;
    int inLabel = 0;
    for (float dx = -0.7f; dx <= 0.7f; dx += 0.1f)
    {
        for (float dy : {0.34f, 0.4f, 0.46f, 0.52f})
        {
            ++inLabel;
            red += turnedRed(plain.At(mark.x + dx, mark.y + dy), shown.At(mark.x + dx, mark.y + dy)) ? 1 : 0;
        }
    }
    EXPECT_GT(red, inLabel / 4) << red << " of " << inLabel << " samples of the label turned dark red";
}

}  // namespace
