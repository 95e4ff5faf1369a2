/*
 * Drives a World through its life: constructor defaults, a single Initialise that sizes the grid,
 * the ordered key registry, and saving and loading keys through plain text. The Update tests use
 * probe objects that count their updates and report, through a flag, whether the world still finds
 * them while they are destroyed. These tests fix when objects that are added, marked for deletion
 * or removed during a pass get updated and freed. Others cover when per-tick counters are taken,
 * how room evaluation steps one slot per tick, lockdown and bangup toggling, and the deletion of a
 * finished PerformanceTest.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filesys/text_reader.h"
#include "performance_test.h"
#include "probe_object.h"
#include "tosser/directory.h"
#include "tosser/directory_data.h"
#include "world/people/guard.h"
#include "world/material_library.h"
#include "world/work/regime.h"
#include "world/room.h"
#include "world_fixture.h"

namespace
{

class WorldLifecycleTest : public WorldFixture
{
protected:
    // Builds a probe entity at (x, y) and hands it to the world through AddObject. Tests never
    // delete the returned pointer themselves.
    ProbeEntity* AddEntity(float x, float y, int type = WorldObject::TypeEntityWorkman)
    {
        auto* entity = new ProbeEntity(type);
        entity->m_pos.Set(x, y);
        m_world->AddObject(entity);
        return entity;
    }

    static bool ReadText(const std::string& text, Directory& into)
    {
        // Parses the string's bytes as a plaintext directory into the given tree and returns
        // ReadPlaintext's success flag.
        TextDataReader reader(reinterpret_cast<const unsigned char*>(text.data()),
                              static_cast<unsigned int>(text.size()), "keys");
        return into.ReadPlaintext(&reader);
    }

    // The world's keys as a saved file holds them, read back.
    void RoundTripKeys(World& from, World& to)
    {
        // The keys go through text rather than passing the directory straight across, so every
        // value passes through its printed form and any precision lost in formatting shows up.
        Directory written;
        from.WriteKeys(&written);
        std::ostringstream text;
        written.WritePlainText(text, -1, false);
        std::string saved = text.str();
        Directory read;
        // ASSERT inside a helper returns only from the helper. On a parse failure ReadKeys is
        // skipped, but the calling test carries on.
        ASSERT_TRUE(ReadText(saved, read)) << saved;
        to.ReadKeys(&read);
    }
};

TEST_F(WorldLifecycleTest, ConstructedWorldHasNoGridYet)
{
    // A World built without Initialise has a 0 x 0 grid, so even (0,0) gives the outside cell. The
    // remaining checks pin the constructor's defaults.
    World world;
    EXPECT_EQ(world.m_numCellsX, 0);
    EXPECT_EQ(world.m_numCellsY, 0);
    EXPECT_DOUBLE_EQ(world.m_timeIndex, 480.0);
    EXPECT_EQ(world.GetCell(0, 0), &WorldCell::s_outsideCell);
    EXPECT_EQ(world.m_objects.Size(), 0);
    EXPECT_EQ(world.m_rooms.Size(), 0);
    EXPECT_TRUE(world.m_enabledFoundations);
    EXPECT_TRUE(world.m_onlyGuardsOpenDoors);
    EXPECT_TRUE(world.m_immediateMaterials);
    EXPECT_EQ(world.m_foodQuantity, 2);
}

TEST_F(WorldLifecycleTest, InitialiseSizesTheGridAndLogsIt)
{
    testing::internal::CaptureStderr();
    // Initialise logs the exact size line, gives real cells up to (29, 23), and leaves the whole
    // new grid scratched with walls changed.
    MakeWorld(30, 24);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("World Initialised to size 30 x 24 cells\n"), std::string::npos) << log;
    EXPECT_NE(m_world->GetCell(29, 23), &WorldCell::s_outsideCell);
    EXPECT_TRUE(m_world->IsScratched(29, 23));
    EXPECT_TRUE(m_world->m_wallsChanged);
}

TEST_F(WorldLifecycleTest, InitialisingTwiceIsFatal)
{
    // EXPECT_DEATH runs the call in a child process. A second Initialise on an already sized world
    // must stop on the assertion whose text contains m_cells == nullptr.
    EXPECT_DEATH(m_world->Initialise(4, 4), "m_cells == nullptr");
}

TEST_F(WorldLifecycleTest, KeysAreRegisteredInTheirSavedOrder)
{
    // The full registry order is compared, so adding, removing or reordering any key fails this
    // test.
    const std::vector<std::string> expected = {
        "Version",
        "NumCellsX",
        "NumCellsY",
        "OriginX",
        "OriginY",
        "OriginW",
        "OriginH",
        "TimeIndex",
        "TimeWarpFactor",
        "GameOver",
        "RandomSeed",
        "ObjectId.next",
        "EnabledElectricity",
        "EnabledWater",
        "EnabledFood",
        "EnabledMisconduct",
        "EnabledGangs",
        "EnabledDecay",
        "EnabledFoundations",
        "EnabledVisibility",
        "EnabledIntake",
        "EnabledNeeds",
        "EnabledEscapeTunnels",
        "ImmediateFoundations",
        "ImmediateTerrain",
        "ImmediateObjects",
        "ImmediateMaterials",
        "GenerateLakes",
        "ObjectsCentreAligned",
        "TestNeed",
        "FoodQuantity",
        "FoodVariation",
        "AutoRepair",
        "OnlyGuardsOpenDoors",
        "DoorsLockedDown",
        "BioVersions",
        "Intake.next",
        "Intake.numPrisoners",
        "Intake.reqMin",
        "Intake.reqNormal",
        "Intake.reqMax",
    };
    // Names are read by index through NumItems and GetItemAt, which follows the registry's own
    // item order.
    std::vector<std::string> names;
    const DataRegistry& registry = m_world->m_registry;
    for (int i = 0; i < registry.NumItems(); ++i)
        names.push_back(registry.GetItemAt(i)->Name());
    EXPECT_EQ(names, expected);
}

TEST_F(WorldLifecycleTest, SavedKeysStampTheVersionAndSkipDefaults)
{
    World fresh;
    Directory written;
    // FoodQuantity is changed from its default 2 to 3 so that it gets written. FoodVariation and
    // TimeIndex stay at their defaults and are left out, while Version and BioVersions are always
    // stamped.
    m_world->m_foodQuantity = 3;
    m_world->WriteKeys(&written);
    EXPECT_EQ(written.GetDataString("Version"), "alpha-13");
    EXPECT_EQ(written.GetDataInt("BioVersions"), 4);
    EXPECT_EQ(written.GetDataInt("FoodQuantity"), 3);
    EXPECT_EQ(written.GetData("FoodVariation"), nullptr);
    EXPECT_EQ(written.GetData("TimeIndex"), nullptr);
}

TEST_F(WorldLifecycleTest, TheGameClockKeepsItsMinutesExactly)
{
    // Three years of play: a float has no room left for the minutes.
    const double times[] = {480.0, 480.25, 1576800.0 + 0.1, 123456789.123456789, 1.0e-7};
    // Each clock value goes out as text and back and must compare exactly equal, which needs a
    // double key written with enough digits. The long fraction and 1.0e-7 test the digits;
    // 1576800.1 tests the size.
    for (double time : times)
    {
        m_world->m_timeIndex = time;
        World loaded;
        RoundTripKeys(*m_world, loaded);
        EXPECT_EQ(loaded.m_timeIndex, time) << time;
    }

    // Near 1.5 million a float's spacing is 0.125, so 1000 steps of 0.01 would vanish; as a double
    // the clock must gain 10 within 1e-3.
    m_world->m_timeIndex = 1576800.0;
    for (int i = 0; i < 1000; ++i)
        m_world->Update(0.01f);
    EXPECT_NEAR(m_world->m_timeIndex, 1576810.0, 1.0e-3);
}

TEST_F(WorldLifecycleTest, BadClockValuesFallBackWithALogLine)
{
    // Each row is a TimeIndex line as a file could hold it. Text that is not a number, is infinite
    // or overflows a double falls back to 480, while ordinary values, negatives included, load as
    // written.
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        {"(empty)", 480.0},
        {"nan", 480.0},
        {"inf", 480.0},
        {"1e400", 480.0},
        {"7500", 7500.0},
        {"-12.5", -12.5},
    };
    for (const auto& c : cases)
    {
        std::string text = std::string("TimeIndex ") + c.text + "\n";
        Directory read;
        ReadText(text, read);
        World loaded;
        testing::internal::CaptureStderr();
        loaded.ReadKeys(&read);
        // The log is captured only to keep fallback messages out of the output; its text is not
        // checked here.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded.m_timeIndex, c.expected) << c.text;
    }

    // A tree made in memory holds a float item.
    Directory made;
    // A tree built in memory holds 9000.5 as a float item, not text. ReadKeys must accept it, and
    // since 9000.5 is exact in a float, exact equality holds.
    made.CreateData("TimeIndex", 9000.5f);
    World loaded;
    loaded.ReadKeys(&made);
    EXPECT_EQ(loaded.m_timeIndex, 9000.5);
}

TEST_F(WorldLifecycleTest, TheIdCounterReadFromAMapIsSane)
{
    // s_nextUniqueId is static and shared by every world, so its value is saved here and put back
    // at the end.
    int saved = ObjectId::s_nextUniqueId;
    Directory read;
    read.CreateData("ObjectId.next", -40);
    World loaded;
    testing::internal::CaptureStderr();
    loaded.ReadKeys(&read);
    std::string log = testing::internal::GetCapturedStderr();
    // A negative saved counter is expected to become 0 and to produce an ObjectId ERROR line.
    EXPECT_EQ(ObjectId::s_nextUniqueId, 0);
    EXPECT_NE(log.find("ObjectId ERROR"), std::string::npos) << log;
    ObjectId::s_nextUniqueId = saved;
}

TEST_F(WorldLifecycleTest, UpdateAdvancesTheClockByTheWarpFactor)
{
    ProbeObject* probe = AddProbe(3.5f, 3.5f);
    // Update(0) still runs every object's update once but leaves the clock at 480.
    m_world->Update(0.0f);
    EXPECT_DOUBLE_EQ(m_world->m_timeIndex, 480.0);
    EXPECT_EQ(probe->m_updates, 1);

    // 0.75 times 0.5 adds 0.375 to the clock, giving 480.375.
    m_world->m_timeWarpFactor = 0.75f;
    m_world->Update(0.5f);
    EXPECT_DOUBLE_EQ(m_world->m_timeIndex, 480.375);
    EXPECT_EQ(probe->m_updates, 2);
}

TEST_F(WorldLifecycleTest, ObjectsAddedDuringThePassAreUpdatedInIt)
{
    ProbeObject* spawner = AddProbe(3.5f, 3.5f);
    ProbeObject* spawned = nullptr;
    // The null check keeps the spawner from adding a new probe each time it runs; the single probe
    // it adds must be updated within the same Update call.
    spawner->m_onUpdate = [&](ProbeObject&) {
        if (!spawned)
            spawned = AddProbe(4.5f, 3.5f);
    };
    m_world->Update(0.0f);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->m_updates, 1);
}

TEST_F(WorldLifecycleTest, AnObjectMarkedDuringItsUpdateIsGoneThatTick)
{
    bool foundWhileDestroyed = true;
    ProbeObject* doomed = AddProbe(3.5f, 3.5f);
    // The probe reports through this pointer when destroyed; starting it at true means only a
    // written false passes.
    doomed->m_foundWhileDestroyed = &foundWhileDestroyed;
    doomed->m_onUpdate = [](ProbeObject& self) { self.m_delete = true; };
    ObjectId id = doomed->m_id;

    m_world->Update(0.0f);
    // Marked during its own update, the object is gone once Update returns. Its id finds nothing,
    // the lookup at (3,3) is empty, and its index is reused by the next object added.
    EXPECT_EQ(m_world->GetObject(id), nullptr);
    EXPECT_FALSE(foundWhileDestroyed);
    EXPECT_EQ(m_world->LookupObject(3, 3, -1).IsValid(), false);
    ProbeObject* next = AddProbe(5.5f, 5.5f);
    EXPECT_EQ(next->m_id.m_index, id.m_index);
}

TEST_F(WorldLifecycleTest, AnObjectMarkedByAnotherGoesAtTheEndOfItsOwnUpdate)
{
    ProbeObject* early = AddProbe(1.5f, 1.5f);
    ProbeObject* marker = AddProbe(2.5f, 1.5f);
    ProbeObject* late = AddProbe(3.5f, 1.5f);
    ObjectId earlyId = early->m_id;
    ObjectId lateId = late->m_id;
    // The marker runs between the other two. Early has already been updated this pass, so it goes
    // only at the end of its update in the next tick; late goes at the end of its own update in
    // this tick.
    marker->m_onUpdate = [&](ProbeObject&) {
        if (WorldObject* e = m_world->GetObject(earlyId))
            e->m_delete = true;
        if (WorldObject* l = m_world->GetObject(lateId))
            l->m_delete = true;
    };

    m_world->Update(0.0f);
    EXPECT_NE(m_world->GetObject(earlyId), nullptr);  // its update came first
    EXPECT_EQ(m_world->GetObject(lateId), nullptr);
    m_world->Update(0.0f);
    EXPECT_EQ(m_world->GetObject(earlyId), nullptr);
}

TEST_F(WorldLifecycleTest, AnObjectRemovingItselfDuringItsUpdateIsSafe)
{
    ProbeObject* self = AddProbe(1.5f, 1.5f);
    bool foundWhileDestroyed = true;
    self->m_foundWhileDestroyed = &foundWhileDestroyed;
    // RemoveObject is called on the object whose update is running. The pass must go on, so the
    // following probe still gets its update.
    self->m_onUpdate = [&](ProbeObject& object) { m_world->RemoveObject(object.m_id); };
    ProbeObject* after = AddProbe(2.5f, 1.5f);
    m_world->Update(0.0f);
    EXPECT_FALSE(foundWhileDestroyed);
    EXPECT_EQ(after->m_updates, 1);
}

TEST_F(WorldLifecycleTest, ObjectsLeaveTheirSlotsBeforeTheyAreDestroyed)
{
    bool byRemove = true;
    bool byTeardown = true;
    ProbeObject* removed = AddProbe(1.5f, 1.5f);
    removed->m_foundWhileDestroyed = &byRemove;
    ProbeObject* kept = AddProbe(2.5f, 1.5f);
    kept->m_foundWhileDestroyed = &byTeardown;

    // The flag is written by the time RemoveObject returns, and the world no longer found the
    // object while it was being destroyed.
    m_world->RemoveObject(removed->m_id);
    EXPECT_FALSE(byRemove);

    // Teardown, even while the application already points at a newer world.
    World* newer = new World;
    m_app.m_world = newer;
    // Deleting the old world destroys the objects it still holds, and m_app.m_world must still
    // point at the newer world afterwards.
    delete m_world;
    EXPECT_FALSE(byTeardown);
    EXPECT_EQ(m_app.m_world, newer);
    // The fixture's pointer moves to the newer world, which gets a grid, so the rest of the
    // fixture works with a live world.
    m_world = newer;
    newer->Initialise(4, 4);
}

TEST_F(WorldLifecycleTest, CountersAreTakenBeforeEachObjectsUpdate)
{
    // Damage 0.5 counts as needing medical attention and 1.0 as a dead body. 0.25 counts as
    // neither, because the threshold is strictly above 0.25.
    AddEntity(1.5f, 1.5f)->m_damage = 0.5f;
    AddEntity(2.5f, 1.5f)->m_damage = 1.0f;
    AddEntity(3.5f, 1.5f)->m_damage = 0.25f;  // not above 0.25
    ProbeEntity* guard = AddEntity(4.5f, 1.5f, WorldObject::TypeEntityGuard);
    m_world->Update(0.0f);
    EXPECT_EQ(m_world->m_numNeedMedicalAttention, 1);
    EXPECT_EQ(m_world->m_numDeadBodies, 1);
    // A ProbeEntity is no Guard: only real guards count as available.
    EXPECT_EQ(m_world->m_numAvailableGuards, 0);
    (void)guard;

    // Place makes a real Guard, available only with no station and low damage. Any station id, or
    // damage 0.7, takes it out, and at 0.7 it also joins the medical count, making 2.
    auto* real = dynamic_cast<Guard*>(Place(WorldObject::TypeEntityGuard, 5.5f, 5.5f));
    ASSERT_NE(real, nullptr);
    m_world->Update(0.0f);
    EXPECT_EQ(m_world->m_numAvailableGuards, 1);
    real->m_station = ObjectId(1, 1);
    m_world->Update(0.0f);
    EXPECT_EQ(m_world->m_numAvailableGuards, 0);
    real->m_station.SetInvalid();
    real->m_damage = 0.7f;
    m_world->Update(0.0f);
    EXPECT_EQ(m_world->m_numAvailableGuards, 0);
    EXPECT_EQ(m_world->m_numNeedMedicalAttention, 2);
}

TEST_F(WorldLifecycleTest, StaffIsCountedFromTheSupplyChainsCounts)
{
    // Of these five, only the workman and the cook count as staff, giving 2.
    AddEntity(1.5f, 1.5f, WorldObject::TypeEntityWorkman);
    AddEntity(2.5f, 1.5f, WorldObject::TypeEntityCook);
    AddEntity(3.5f, 1.5f, WorldObject::TypeEntityPrisoner);
    AddEntity(4.5f, 1.5f, WorldObject::TypeEntityActor);
    AddProbe(5.5f, 1.5f);
    m_world->Update(0.0f);
    EXPECT_EQ(m_world->m_numStaff, 2);
}

TEST_F(WorldLifecycleTest, OneRoomSlotIsEvaluatedPerTick)
{
    // The cursor is static and shared, so it is reset first. Removing the middle room leaves slot
    // 1 free, and new rooms start with m_requirementsFailed set.
    World::s_roomEvaluationCursor = 0;
    Room* first = m_world->CreateRoom();
    Room* middle = m_world->CreateRoom();
    Room* last = m_world->CreateRoom();
    m_world->RemoveRoom(middle->m_id);
    EXPECT_TRUE(first->m_requirementsFailed);
    EXPECT_TRUE(last->m_requirementsFailed);

    // Each Update evaluates the room in the current slot, if any, and moves the cursor on,
    // wrapping to 0 after the last slot.
    m_world->Update(0.0f);  // slot 0
    EXPECT_FALSE(first->m_requirementsFailed);
    EXPECT_TRUE(last->m_requirementsFailed);
    EXPECT_EQ(World::s_roomEvaluationCursor, 1);
    m_world->Update(0.0f);  // slot 1 is free
    EXPECT_TRUE(last->m_requirementsFailed);
    m_world->Update(0.0f);  // slot 2
    EXPECT_FALSE(last->m_requirementsFailed);
    EXPECT_EQ(World::s_roomEvaluationCursor, 0);

    // A cursor left beyond the slots by a larger world starts again at 0.
    World::s_roomEvaluationCursor = 57;
    m_world->Update(0.0f);
    EXPECT_EQ(World::s_roomEvaluationCursor, 0);
}

TEST_F(WorldLifecycleTest, GameOverIsAnnouncedOnce)
{
    testing::internal::CaptureStderr();
    m_world->SetGameOver();
    m_world->SetGameOver();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(m_world->m_gameOver);
    // The second search starts one past the first match, so a repeated line would be found; the
    // event must be logged once.
    size_t first = log.find("World GameOver event\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("World GameOver event\n", first + 1), std::string::npos);
}

TEST_F(WorldLifecycleTest, LockdownTogglesAndTellsEveryEntityOnce)
{
    ProbeEntity* a = AddEntity(1.5f, 1.5f);
    ProbeEntity* b = AddEntity(2.5f, 1.5f, WorldObject::TypeEntityPrisoner);
    AddProbe(3.5f, 1.5f);
    a->m_dest.Set(8.0f, 8.0f);

    // Turning lockdown on tells each entity once and resets a's destination to (0, 0). Turning it
    // off tells no one, so both counts stay at 1.
    m_world->ToggleLockdown();
    EXPECT_TRUE(m_world->m_doorsLockedDown);
    EXPECT_EQ(a->m_lockdowns, 1);
    EXPECT_EQ(b->m_lockdowns, 1);
    EXPECT_EQ(a->m_dest, Vector2(0.0f, 0.0f));

    m_world->ToggleLockdown();
    EXPECT_FALSE(m_world->m_doorsLockedDown);
    EXPECT_EQ(a->m_lockdowns, 1);
    EXPECT_EQ(b->m_lockdowns, 1);
}

TEST_F(WorldLifecycleTest, BangupTogglesTheRegimesLockdown)
{
    // Bangup toggles the regime's activity between lockdown and nothing; from any other activity,
    // here yard, it goes to lockdown.
    m_world->ToggleBangup();
    EXPECT_EQ(m_world->m_regime->m_currentActivity, Regime::ActivityLockdown);
    m_world->ToggleBangup();
    EXPECT_EQ(m_world->m_regime->m_currentActivity, Regime::ActivityNothing);
    m_world->m_regime->m_currentActivity = Regime::ActivityYard;
    m_world->ToggleBangup();
    EXPECT_EQ(m_world->m_regime->m_currentActivity, Regime::ActivityLockdown);
}

class CountedPerformanceTest : public PerformanceTest
{
public:
    // The flag pointer must outlive the object, because the destructor writes through it when the
    // world deletes the test.
    CountedPerformanceTest(int steps, bool* destroyed) : m_steps(steps), m_destroyed(destroyed) {}
    ~CountedPerformanceTest() override { *m_destroyed = true; }
    // Reports finished once the count reaches 0, so a count of 3 finishes on the third Update.
    bool Update() override { return --m_steps <= 0; }

    int m_steps;
    bool* m_destroyed;
};

TEST_F(WorldLifecycleTest, AFinishedPerformanceTestIsDeleted)
{
    bool destroyed = false;
    // The world owns the test once assigned. After the finishing Update it deletes the test and
    // sets the pointer to nullptr.
    m_world->m_performanceTest = new CountedPerformanceTest(3, &destroyed);
    m_world->Update(0.0f);
    m_world->Update(0.0f);
    EXPECT_NE(m_world->m_performanceTest, nullptr);
    m_world->Update(0.0f);
    EXPECT_EQ(m_world->m_performanceTest, nullptr);
    EXPECT_TRUE(destroyed);

    // One still running goes with the world.
    bool destroyedWithWorld = false;
    m_world->m_performanceTest = new CountedPerformanceTest(100, &destroyedWithWorld);
    // MakeWorld replaces the world, and the test still running with 100 steps is destroyed along
    // with the old one.
    MakeWorld(4, 4);
    EXPECT_TRUE(destroyedWithWorld);
}

}  // namespace
