/*
 * Checks fires placed in a SprayFixture world: the fuel they draw from their cell when placed,
 * intensity growth capped by fuel, burn steps that damage and feed on objects sharing the cell,
 * burning a cell out, spreading, going out in floor water, and the shared alarm counter. FireTest
 * places fires at cell centres, repaints floor rectangles, counts fires per cell by truncating
 * their positions, and forces a burn step by zeroing a fire's timer before calling Update.
 * PipedSprinklerTest adds a powered pump and a run of large pipes, so a sprinkler fed by real
 * water can reach a fire. Random outcomes are judged over many placements rather than from a
 * single draw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

#include "spray_fixture.h"
#include "world/facilities/fire.h"
#include "world/facilities/sprinkler.h"
#include "world/people/entity.h"

// Fires burning their fuel, growing, burning their cell out, spreading,
// going out in floor water, and the fire alarm they sound.
namespace
{

using Library = MaterialLibrary;

// Inside the fixture's room.
constexpr int kFireX = 36;
constexpr int kFireY = 8;

class FireTest : public SprayFixture
{
protected:
    void SetUp() override
    {
        SprayFixture::SetUp();
        // The spy listens to the Fire group's three events, so the tests can count how often
        // Extinguish was played.
        m_sounds.Start("Fire", {"BurnSmall", "BurnLarge", "Extinguish"});
        // Blueprints for the world-level alarm events are read in, so WorldSounds can count their
        // instances under the "_World " object name.
        ReadDesign(g_soundSystem->GetBlueprints(), "OBJECT _World\n"
                                                   " EVENT FireAlarmStart\n  SOUNDNAME hum\n  INSTANCETYPE 0\n END\n"
                                                   " EVENT FireAlarmStop\n  SOUNDNAME hum\n  INSTANCETYPE 0\n END\n"
                                                   "END\n");
    }

    Fire* PlaceFire(int x = kFireX, int y = kFireY)
    {
        // The half-cell offset puts the fire at the centre of cell (x, y), so truncating its
        // position in FiresByCell gives back that cell. EXPECT_NE lets the helper return even on
        // failure, and callers dereference the result directly.
        auto* fire = dynamic_cast<Fire*>(Place(WorldObject::TypeFire, x + 0.5f, y + 0.5f));
        EXPECT_NE(fire, nullptr);
        return fire;
    }
    // The rectangle's floor, inclusive, of the material, indoors or out.
    void Floor(int x0, int y0, int x1, int y1, int material, bool indoor, float condition = 70.0f)
    {
        // Both bounds are inclusive: Floor(25, 4, 49, 12) paints 25 by 9 = 225 cells.
        for (int x = x0; x <= x1; ++x)
        {
            for (int y = y0; y <= y1; ++y)
            {
                WorldCell* cell = m_world->GetCell(x, y);
                cell->m_material = material;
                cell->m_indoor = indoor;
                cell->m_condition = condition;
            }
        }
    }
    // The fires standing in each cell.
    std::map<std::pair<int, int>, int> FiresByCell()
    {
        std::map<std::pair<int, int>, int> cells;
        // Walks every slot of the object list, skipping freed slots through ValidIndex, and
        // tallies fires under the integer parts of their positions.
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
        {
            if (m_world->m_objects.ValidIndex(i) && m_world->m_objects[i]->m_type == WorldObject::TypeFire)
            {
                const Vector2& pos = m_world->m_objects[i]->m_pos;
                // static_cast truncates, so a fire at (36.5, 8.5) is counted in cell (36, 8).
                // Positions are never negative on the map.
                ++cells[{static_cast<int>(pos.x), static_cast<int>(pos.y)}];
            }
        }
        return cells;
    }
    int CountFires()
    {
        int fires = 0;
        // Sums the per-cell tallies, so two fires in one cell count as two.
        for (const auto& cell : FiresByCell())
            fires += cell.second;
        return fires;
    }
    bool Exists(const ObjectId& id) { return m_world->GetObject(id) != nullptr; }
    // The fire's next update holds a burn step.
    static void BurnNow(Fire& fire, float dt)
    {
        // With the timer at zero, the next Update performs a burn step whatever time was left on
        // it. Placement starts the timer somewhere between 1 and 2 seconds.
        fire.m_timer = 0.0f;
        fire.Update(dt);
    }
    static int WorldSounds(const char* event)
    {
        // Looks instances up under a default SoundObjectId and the name "_World <event>", which
        // matches the object declared in the blueprint read in SetUp.
        return g_soundSystem->NumInstances(SoundObjectId(), (std::string("_World ") + event).c_str());
    }
};

TEST_F(FireTest, TheCellSetsTheFuelWithinAThirdEitherWay)
{
    struct Case
    {
        const char* m_name;
        int m_material;
        bool m_indoor;
        float m_least;
        float m_most;
    };
    // Each row gives the lowest and highest fuel a fire on that cell may draw. The spread check
    // further down also requires the 200 draws to cover more than 80% of that gap, e.g. at least
    // 0.8 × 46.2 ≈ 37 for the wooden floor.
    const Case cases[] = {
        {"indoor wooden floor", Library::MaterialWoodenFloor, true, 46.9f, 93.1f},
        {"outdoor dirt", Library::MaterialDirt, false, 8.3f, 16.7f},
        {"indoor burnt floor", Library::MaterialBurntFloor, true, 4.6f, 9.4f},
        {"indoor metal floor", Library::MaterialMetalFloor, true, 23.4f, 46.6f},
        {"indoor brick wall", Library::MaterialBrickWall, true, 9.3f, 18.7f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Floor(kFireX, kFireY, kFireX, kFireY, c.m_material, c.m_indoor);
        float least = 1.0e9f;
        float most = 0.0f;
        // Each fire is removed straight after it is read, so the next placement starts on the same
        // untouched cell with no other fire nearby.
        for (int i = 0; i < 200; ++i)
        {
            Fire* fire = PlaceFire();
            least = std::min(least, fire->m_fuel);
            most = std::max(most, fire->m_fuel);
            // Placement also starts the burn timer somewhere in [1, 2) seconds.
            EXPECT_GE(fire->m_timer, 1.0f);
            EXPECT_LT(fire->m_timer, 2.0f);
            m_world->RemoveObject(fire->m_id);
        }
        EXPECT_GE(least, c.m_least);
        EXPECT_LE(most, c.m_most);
        // The draws spread over most of the range.
        EXPECT_GT(most - least, 0.8f * (c.m_most - c.m_least));
    }
}

TEST_F(FireTest, IntensityStartsAtATenthGrowsATenthASecondAndIsBoundByTheFuel)
{
    Fire* fire = PlaceFire();
    fire->m_fuel = 100.0f;
    // The first update leaves intensity at MinIntensity. The 30 updates after it must land on 0.2
    // to within a thousandth.
    fire->Update(kDt);
    EXPECT_FLOAT_EQ(fire->m_intensity, Fire::MinIntensity);
    for (int i = 0; i < 30; ++i)
        fire->Update(kDt);
    EXPECT_NEAR(fire->m_intensity, 0.2f, 0.001f);

    struct Case
    {
        float m_fuel;
        float m_intensity;
        float m_after;
    };
    // Fuel 3 allows 0.6; nothing burns hotter than 1.
    const Case cases[] = {{3.0f, 1.0f, 0.6f}, {3.0f, 0.5f, 0.5f + 0.1f * kDt}, {100.0f, 1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        fire->m_fuel = c.m_fuel;
        fire->m_intensity = c.m_intensity;
        fire->Update(kDt);
        EXPECT_NEAR(fire->m_intensity, c.m_after, 0.0001f) << "fuel " << c.m_fuel << ", from " << c.m_intensity;
    }
}

TEST_F(FireTest, FloorWaterPutsOutAFullFireWithinHalfASecondWithOneHissAndNothingBurnt)
{
    Fire* fire = PlaceFire();
    const ObjectId id = fire->m_id;
    fire->m_intensity = 1.0f;
    // A burn step falls due on the first update. The later checks that the table is unharmed and
    // the cell's condition unchanged show that a fire standing in water does no burning.
    fire->m_timer = 0.001f;
    WorldObject* table = Place(WorldObject::TypeTable, kFireX + 0.5f, kFireY + 0.5f);
    WaterCell(kFireX, kFireY).m_water = 0.5f;
    const float condition = m_world->GetCell(kFireX, kFireY)->m_condition;

    int steps = 0;
    // The 100-step cap makes a fire that never goes out fail the test instead of looping forever.
    while (Exists(id) && steps < 100)
    {
        // The water stays as it is: the water system is off.
        Step();
        ++steps;
    }
    EXPECT_FALSE(Exists(id));
    // Two intensity a second: half a second, give or take the last update's rounding.
    EXPECT_GE(steps, 15);
    EXPECT_LE(steps, 16);
    // The hiss plays once, not once for every step the fire spends in water.
    EXPECT_EQ(m_sounds.Played("Extinguish"), 1);
    EXPECT_EQ(table->m_damage, 0.0f);
    EXPECT_EQ(m_world->GetCell(kFireX, kFireY)->m_condition, condition);
    EXPECT_EQ(CountFires(), 0);
}

TEST_F(FireTest, TwoFiresMadeAndDeletedSoundTheAlarmOnceAndStopItOnce)
{
    const ObjectId first = PlaceFire()->m_id;
    // The second fire stands three cells east, in a cell of its own.
    const ObjectId second = PlaceFire(kFireX + 3, kFireY)->m_id;
    // s_globalFireCount is static and shared by all fires. The first fire starts the alarm, and
    // the tracker keeps a value other than -1 for as long as the alarm runs.
    EXPECT_EQ(Fire::s_globalFireCount, 2);
    EXPECT_EQ(WorldSounds("FireAlarmStart"), 1);
    EXPECT_NE(Fire::s_globalFireSoundTracker, -1);

    m_world->RemoveObject(first);
    // Removing one of the two fires leaves the count at 1, so no stop event is sent yet.
    EXPECT_EQ(WorldSounds("FireAlarmStop"), 0);
    m_world->RemoveObject(second);
    EXPECT_EQ(WorldSounds("FireAlarmStop"), 1);
    EXPECT_EQ(Fire::s_globalFireCount, 0);
    EXPECT_EQ(Fire::s_globalFireSoundTracker, -1);
}

TEST_F(FireTest, ABurnStepFeedsOnWhatStandsInTheCellUntilItIsGarbage)
{
    Fire* fire = PlaceFire();
    fire->m_intensity = 1.0f;
    WorldObject* table = Place(WorldObject::TypeTable, kFireX + 0.5f, kFireY + 0.5f);
    // The window shares the table's cell. The fuel check below shows that it adds nothing.
    Place(WorldObject::TypeWindow, kFireX + 0.5f, kFireY + 0.5f);
    float fuel = fire->m_fuel;
    BurnNow(*fire, kDt);
    EXPECT_GT(table->m_damage, 0.0f);
    // One burn step takes kDt off the fuel and adds FuelPerItem for each item that burns. Here
    // fuel F becomes F + FuelPerItem − kDt, because only the table counts.
    EXPECT_NEAR(fire->m_fuel, fuel + Fire::FuelPerItem - kDt, 0.001f) << "the table feeds it, the window not";

    // With damage just under 1, this burn step carries the table over and it turns to garbage.
    table->m_damage = 0.9999f;
    fuel = fire->m_fuel;
    BurnNow(*fire, kDt);
    EXPECT_TRUE(table->m_garbage);
    fuel = fire->m_fuel;
    BurnNow(*fire, kDt);
    EXPECT_NEAR(fire->m_fuel, fuel - kDt, 0.001f) << "garbage no longer burns";
}

TEST_F(FireTest, APersonKnockedOutInTheFireDropsHisEquipmentUnburntThisStep)
{
    Fire* fire = PlaceFire();
    fire->m_intensity = 1.0f;
    auto* guard = dynamic_cast<Entity*>(Place(WorldObject::TypeEntityGuard, kFireX + 0.5f, kFireY + 0.5f));
    ASSERT_NE(guard, nullptr);
    guard->m_equipment = Library::EquipmentBaton;
    // Damage a hair below BrokenDamage means a single burn step carries the guard past it and
    // knocks him out.
    guard->m_damage = WorldObject::BrokenDamage - 0.001f;
    const float fuel = fire->m_fuel;
    BurnNow(*fire, kDt);
    EXPECT_TRUE(guard->IsIncapacitated());
    EXPECT_FALSE(guard->IsEquipped());
    // The baton fell into the cell during the step: it was not listed when
    // the step began, so it neither burns nor feeds the fire yet.
    LList<ObjectId> dropped;
    m_world->GetNearbyObjects(kFireX, kFireY, 0.0f, dropped, WorldObject::TypeEquipment);
    ASSERT_EQ(dropped.Size(), 1);
    EXPECT_EQ(m_world->GetObject(dropped[0])->m_damage, 0.0f);
    EXPECT_NEAR(fire->m_fuel, fuel - kDt, 0.001f) << "a person feeds nothing";
}

TEST_F(FireTest, AWallBurntDownStandsBlackenedThreeTimesInFourAndItsFireDies)
{
    int walls = 0;
    // With 200 trials, the share of burnt walls must fall within 0.75 ± 0.1.
    constexpr int kWalls = 200;
    for (int i = 0; i < kWalls; ++i)
    {
        // At condition 5 one burn step burns the cell out, after which the condition reads 10.
        // Repainting before each trial restores the brick wall.
        Floor(kFireX, kFireY, kFireX, kFireY, Library::MaterialBrickWall, true, 5.0f);
        Fire* fire = PlaceFire();
        const ObjectId id = fire->m_id;
        BurnNow(*fire, kDt);
        const int material = m_world->GetCell(kFireX, kFireY)->m_material;
        ASSERT_TRUE(material == Library::MaterialBurntWall || material == Library::MaterialBurntFloor);
        walls += material == Library::MaterialBurntWall;
        EXPECT_EQ(m_world->GetCell(kFireX, kFireY)->m_condition, 10.0f);
        // The cell is burnt out, so the next update marks the fire for deletion. It is removed by
        // hand because the world is not stepped here.
        fire->Update(kDt);
        EXPECT_TRUE(fire->m_delete);
        m_world->RemoveObject(id);
        // Spread fires go too.
        for (int j = 0; j < m_world->m_objects.Size(); ++j)
            if (m_world->m_objects.ValidIndex(j) && m_world->m_objects[j]->m_type == WorldObject::TypeFire)
                m_world->RemoveObject(m_world->m_objects[j]->m_id);
    }
    EXPECT_NEAR(walls / static_cast<float>(kWalls), 0.75f, 0.1f);
}

TEST_F(FireTest, OnAFurnishedWoodenFloorAFireSpreadsToThreeAndBurnsACellOutWithinAMinute)
{
    // Paints a 25 by 9 wooden floor around the fire's row. The loop below puts tables at x = 30,
    // 33, 36, 39 and 42 on that row, so one shares the fire's cell at 36.
    Floor(25, 4, 49, 12, Library::MaterialWoodenFloor, true);
    for (int x = 30; x <= 42; x += 3)
        Place(WorldObject::TypeTable, x + 0.5f, kFireY + 0.5f);
    PlaceFire();
    int most = 0;
    bool burnt = false;
    // Runs at most one minute of steps (60 / kDt of them), stopping early once three fires have
    // burnt at the same time and a burnt floor cell has appeared.
    for (int step = 0; step < static_cast<int>(60.0f / kDt) && !(most >= 3 && burnt); ++step)
    {
        Step();
        most = std::max(most, CountFires());
        for (int x = 25; x <= 49 && !burnt; ++x)
            for (int y = 4; y <= 12 && !burnt; ++y)
                burnt = m_world->GetCell(x, y)->m_material == Library::MaterialBurntFloor;
    }
    EXPECT_GE(most, 3);
    EXPECT_TRUE(burnt);
}

// A spread off the map once landed on the edge cell, beside the fire there.
TEST_F(FireTest, AFireInACornerNeverDoublesACellInFiveMinutes)
{
    // Well worn, so that every burn step may spread.
    Floor(0, 0, 5, 5, Library::MaterialWoodenFloor, true, 30.0f);
    // In the corner, half of the neighbouring cells lie off the map, so spreads aimed off the map
    // are tested against the one-fire-per-cell check below.
    Fire* fire = PlaceFire(0, 0);
    // Fuel 1000 keeps the first fire alive for the whole five minutes.
    fire->m_fuel = 1000.0f;
    int most = 0;
    // 3000 steps of 0.1 s make 300 s. The clock is advanced together with the world so that timed
    // events keep pace.
    constexpr float kLongStep = 0.1f;
    for (int step = 0; step < static_cast<int>(300.0f / kLongStep); ++step)
    {
        m_clock.Advance(kLongStep);
        m_world->Update(kLongStep);
        const auto cells = FiresByCell();
        for (const auto& cell : cells)
            ASSERT_EQ(cell.second, 1) << "two fires on " << cell.first.first << ", " << cell.first.second;
        // The most cells alight at once. Four or more shows the fire really spread.
        most = std::max(most, static_cast<int>(cells.size()));
    }
    EXPECT_GE(most, 4) << "the fire hardly spread";
}

// A pump wired to a station feeds a sprinkler through large pipes along
// row kPipeY; the fire burns on the cell below the sprinkler.
class PipedSprinklerTest : public FireTest
{
protected:
    // Pipes run along row 9 from x = 46 down to x = 38: nine cells, ending under the sprinkler at
    // (38, 9). The fire burns at (38, 10), one row below.
    static constexpr int kPipeY = 9;
    static constexpr float kPumpX = 48.0f;
    static constexpr int kFeedX = 47;
    static constexpr int kSprinklerX = 38;

    void SetUp() override
    {
        FireTest::SetUp();
        // Water is switched on so the pump, the pipes and floor water all work.
        m_world->m_enabledWater = true;
        InstallStation();
        // Lays cable along kCableY from x = 10 to 46, ending beside the pump.
        CableRow(10, kFeedX - 1, kCableY);
        ASSERT_NE(Install(WorldObject::TypeWaterPumpStation, kPumpX, kPipeY), nullptr);
        for (int x = kFeedX - 1; x >= kSprinklerX; --x)
            Install<WorldObject>(WorldObject::TypePipeLarge, x + 0.5f, kPipeY + 0.5f);
        CompleteBroadcast();
    }
};

TEST_F(PipedSprinklerTest, APipedSprinklerBesideAFirePutsItOutBeforeItsSecondLook)
{
    Fire* fire = PlaceFire(kSprinklerX, kPipeY + 1);
    // Only water may end it.
    fire->m_fuel = 1000.0f;
    const ObjectId fireId = fire->m_id;
    auto* sprinkler =
        dynamic_cast<Sprinkler*>(Place(WorldObject::TypeSprinkler, kSprinklerX + 0.5f, kPipeY + 0.5f));
    ASSERT_NE(sprinkler, nullptr);
    int looks = 0;
    // Allows for the latest possible first look (spread), then a full interval plus spread before
    // a second look, plus two spare steps. The loop stops earlier once the fire is gone or a
    // second look happens.
    const int steps = static_cast<int>((Sprinkler::LookIntervalSpread + Sprinkler::LookInterval +
                                        Sprinkler::LookIntervalSpread) / kDt) + 2;
    for (int step = 0; step < steps && Exists(fireId) && looks < 2; ++step)
    {
        const float before = sprinkler->m_timer;
        Step();
        // A rise in the sprinkler's timer from one step to the next counts as one look.
        looks += sprinkler->m_timer > before;
    }
    EXPECT_FALSE(Exists(fireId)) << "still burning after " << looks << " looks";
    // Exactly one look means the spray from the first look put the fire out.
    EXPECT_EQ(looks, 1);
    EXPECT_GE(m_sounds.Played("Extinguish"), 1);
}

}  // namespace
