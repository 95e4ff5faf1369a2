/*
 * Exercises dog handlers and their sniffer dogs in the security roads block. Each test places
 * handlers, lone dogs and prisoners carrying chosen contraband, then either runs whole frames
 * through Frame, Minutes and MinutesUntil, or calls a dog's own methods (SniffNearbyEntities,
 * CheckForTunnels, Update) directly. The results are read back from three places: the sound spy's
 * event counts, the contraband trackers' logs, and the work queue's search jobs. SetUp must
 * register the spy's events before any test runs, so that Heard and Played have something to
 * count.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "filesys/text_reader.h"
#include "security/security_roads_fixture.h"
#include "world/equipment.h"
#include "world/material_library.h"
#include "world/people/dog.h"
#include "world/people/dog_handler.h"
#include "world/security/contraband_system.h"
#include "world/security/contraband_tracker.h"
#include "world/security/escape_tunnel_manager.h"
#include "world/security/patrol_system.h"
#include "world/work/work_queue_item.h"

// Dog handlers and their sniffer dogs in the security roads' block: the
// hall, the corridor and its cells behind the staff door, whole frames.
namespace
{

using Library = MaterialLibrary;

// Adds helpers to the security roads block. Some place a handler with his dog, a lone dog, or a
// prisoner with given items; others count what the dogs left behind in tracker logs, world objects
// and loose equipment.
class DogTest : public SecurityRoadsFixture
{
protected:
    // In the hall, west of the guards; his dog spawns a cell east of him.
    static constexpr float kHandlerX = 8.5f;
    static constexpr float kHandlerY = 14.5f;
    // LayDogRoute lays its route along row 13, from column 8 to column 20 with both ends included.
    // That makes 13 cells, one row above the handler's row 14.
    static constexpr int kDogRouteY = 13;
    static constexpr int kDogRouteWest = 8;
    static constexpr int kDogRouteEast = 20;

    void SetUp() override
    {
        SecurityRoadsFixture::SetUp();
        // Stops when the base setup has already failed fatally, so nothing is registered against a
        // world that was never built.
        if (HasFatalFailure())
            return;
        // Registers with the spy the dog's five events and the contraband find. The tests later
        // count these through Heard and RoadSoundSpy::Played.
        m_spy.Hear(Dog::SoundType, {Dog::DrugBarkEvent, Dog::TunnelBarkEvent, Dog::ShakeEvent, Dog::SniffEvent,
                                    Dog::AlarmEvent});
        m_spy.Hear("_Contraband", {"ContrabandFound"});
    }

    DogHandler* Handler(float x = kHandlerX, float y = kHandlerY)
    {
        auto* handler = Person<DogHandler>(WorldObject::TypeEntityDogHandler, x, y);
        // Both checks are non-fatal, so a missing handler or dog is reported and the result is
        // still returned; callers assert on it. The null test on handler keeps GetDog from being
        // called through a null pointer.
        EXPECT_NE(handler, nullptr);
        EXPECT_NE(handler ? handler->GetDog() : nullptr, nullptr);
        return handler;
    }
    // Groups the three for structured binding in the chase tests. A default Chase holds three
    // nulls, and callers detect that by checking the prisoner alone.
    struct Chase
    {
        DogHandler* handler = nullptr;
        Dog* dog = nullptr;
        Prisoner* prisoner = nullptr;
    };
    // A handler, his dog and a prisoner that far east of the dog: all of
    // them, or none when one is missing.
    Chase HandlerDogAndPrisoner(float distance)
    {
        DogHandler* handler = Handler();
        Dog* dog = handler ? handler->GetDog() : nullptr;
        // The prisoner stands the given distance east on the dog's row, not the handler's row.
        // Each step is skipped when the one before it came back null.
        Prisoner* prisoner = dog ? Carrier(dog->m_pos.x + distance, dog->m_pos.y, {}) : nullptr;
        // The prisoner exists only if the handler and the dog did, so checking him alone decides
        // between all three and none.
        return prisoner ? Chase{handler, dog, prisoner} : Chase{};
    }
    // A dog of no handler, in the cell's middle.
    Dog* LoneDog(float x, float y) { return Person<Dog>(WorldObject::TypeEntityDog, x, y); }

    // A prisoner without criminal traits, carrying an item of each type given.
    Prisoner* Carrier(float x, float y, std::initializer_list<int> items)
    {
        Prisoner* prisoner = Inmate(x, y);
        EXPECT_NE(prisoner, nullptr);
        if (!prisoner)
            return nullptr;
        // Zeroing the traits leaves him with none, so the items given below are all that set him
        // apart.
        prisoner->m_bio.m_traits = 0;
        for (int item : items)
            Contraband().GivePrisonerContraband(prisoner, item);
        return prisoner;
    }

    ContrabandSystem& Contraband() { return *m_world->m_contrabandSystem; }
    PatrolSystem& Patrols() { return *m_world->m_patrolSystem; }

    // Whether the item of the type on the prisoner was marked as found by a dog.
    bool SniffedOut(const Prisoner& prisoner, int itemType)
    {
        FastList<ContrabandTracker*> items;
        Contraband().ListAllContraband(prisoner.m_id, items, -1);
        for (int i = 0; i < items.Size(); ++i)
        {
            // The inner loop's condition skips items of other types straight away. A single
            // TypeFound entry in the log of a matching item is enough for true.
            for (int j = 0; items[i]->m_itemType == itemType && j < items[i]->m_log.Size(); ++j)
            {
                if (items[i]->m_log[j].m_type == ContrabandLog::TypeFound)
                    return true;
            }
        }
        return false;
    }

    int Count(int type)
    {
        int count = 0;
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
            count += m_world->m_objects.ValidIndex(i) && m_world->m_objects[i]->m_type == type ? 1 : 0;
        return count;
    }
    int LooseItems(int equipmentType)
    {
        int items = 0;
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
        {
            // dynamic_cast yields null for people and other non-equipment objects, so only
            // Equipment of the given type is counted.
            const auto* item =
                m_world->m_objects.ValidIndex(i) ? dynamic_cast<const Equipment*>(m_world->m_objects[i]) : nullptr;
            items += item && item->m_equipmentType == equipmentType ? 1 : 0;
        }
        return items;
    }

    void LayDogRoute()
    {
        for (int x = kDogRouteWest; x <= kDogRouteEast; ++x)
            Patrols().SetDogRoute(x, kDogRouteY, true);
    }

    // Loads the map text in the world's place.
    void LoadText(const std::string& text)
    {
        // Feeds the string to the map loader as a file named dogs.prison. After a successful load
        // the fixture's pointer is set to the app's world, so later helpers act on the loaded map.
        TextDataReader reader(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()),
                              "dogs.prison");
        ASSERT_TRUE(m_app.LoadMap(&reader, "dogs.prison"));
        m_world = m_app.m_world;
    }

    static int Heard(const char* event) { return RoadSoundSpy::Played(Dog::SoundType, event); }
};

TEST_F(DogTest, AHandlerSpawnsHisDogBesideHimAndTakesTheLeastRecentlyWalkedDogRouteCell)
{
    LayDogRoute();
    // Every cell walked just now but one.
    constexpr int kStaleX = 17;
    // Stamps a visit on every route cell except column 17. That leaves 17 as the only cell not
    // walked just now, so it must be the handler's first patrol target.
    for (int x = kDogRouteWest; x <= kDogRouteEast; ++x)
    {
        if (x != kStaleX)
            Patrols().StampVisit(WorldPosition(x, kDogRouteY), ObjectId());
    }
    DogHandler* handler = Handler();
    ASSERT_NE(handler, nullptr);
    Dog* dog = handler->GetDog();
    EXPECT_EQ(dog->m_handler, handler->m_id);
    // Truncating to ints compares cells: with the handler at 8.5, the dog must be in column 9 and
    // in the same row, 14.
    EXPECT_EQ(static_cast<int>(dog->m_pos.x), static_cast<int>(kHandlerX) + 1);
    EXPECT_EQ(static_cast<int>(dog->m_pos.y), static_cast<int>(kHandlerY));
    EXPECT_EQ(dog->m_or, Vector2(1.0f, 0.0f));
    EXPECT_EQ(handler->m_subType, 0);
    EXPECT_EQ(handler->m_equipment, Library::EquipmentDogLeash);
    EXPECT_TRUE(handler->RenderLeash());

    // The first frame is where the handler searches and picks his patrol cell.
    Frame();
    ASSERT_TRUE(handler->m_patrol.IsActive());
    EXPECT_EQ(handler->m_patrol.m_thisPos, WorldPosition(kStaleX, kDogRouteY));
    EXPECT_EQ(Count(WorldObject::TypeEntityDog), 1);

    // He walks the dog route and only it, his dog at heel.
    const float start = Now();
    float farthest = 0.0f;
    for (int frame = 0; frame < 600; ++frame)
    {
        Frame();
        ASSERT_TRUE(handler->m_patrol.IsActive());
        const WorldPosition heading = handler->m_patrol.m_thisPos;
        // Each frame's patrol target must be a dog route cell. The loop also records the farthest
        // the dog ever strays from the handler.
        ASSERT_TRUE(Patrols().GetCell(heading.x, heading.y)->m_dog);
        farthest = std::max(farthest, (dog->m_pos - handler->m_pos).Mag());
    }
    // Fresh visits at both ends of the route show that he walked its full length within the 600
    // frames.
    EXPECT_GT(Patrols().GetCell(kDogRouteWest, kDogRouteY)->m_visit, start);
    EXPECT_GT(Patrols().GetCell(kDogRouteEast, kDogRouteY)->m_visit, start);
    EXPECT_LT(farthest, DogHandler::DogReach);
}

TEST_F(DogTest, AHandlerFindsNoDogRouteCellWalkedJustNowOrHeldByPrisoners)
{
    DogHandler* handler = Handler();
    ASSERT_NE(handler, nullptr);
    EXPECT_FALSE(handler->SearchForDogPatrol()) << "no route";
    LayDogRoute();
    for (int x = kDogRouteWest; x <= kDogRouteEast; ++x)
        Patrols().StampVisit(WorldPosition(x, kDogRouteY), ObjectId());
    EXPECT_FALSE(handler->SearchForDogPatrol()) << "all walked just now";
    EXPECT_FALSE(handler->m_patrol.IsActive());

    // Moving the clock on by 1.0 is enough for the stamps above to stop counting as just walked.
    // That leaves only the hall's controller value to decide the search.
    m_world->m_timeIndex += 1.0;
    // A controller of -100 makes the search fail and one of 100 lets it succeed.
    HallSector()->m_controller = -100.0f;
    EXPECT_FALSE(handler->SearchForDogPatrol()) << "the hall is the prisoners'";
    HallSector()->m_controller = 100.0f;
    EXPECT_TRUE(handler->SearchForDogPatrol());
    // With every cell stamped at the same moment, the westernmost cell, column 8, is the one
    // chosen.
    EXPECT_EQ(handler->m_patrol.m_thisPos, WorldPosition(kDogRouteWest, kDogRouteY));
}

TEST_F(DogTest, InALockdownAHandlerWithoutAPatrolStaysWithoutOne)
{
    LayDogRoute();
    m_world->m_doorsLockedDown = true;
    DogHandler* handler = Handler();
    ASSERT_NE(handler, nullptr);
    Minutes(10.0f);
    EXPECT_FALSE(handler->m_patrol.IsActive());
    m_world->m_doorsLockedDown = false;
    // Once the lockdown lifts, his next search can take up to Guard::SearchInterval minutes; the
    // extra minute is a margin.
    Minutes(Guard::SearchInterval + 1.0f);
    EXPECT_TRUE(handler->m_patrol.IsActive());
}

TEST_F(DogTest, DrugsOnAPrisonerNearbyRaiseTheAlarmAndHisHandlerSearchesHimAlone)
{
    DogHandler* handler = Handler();
    ASSERT_NE(handler, nullptr);
    Dog* dog = handler->GetDog();
    Prisoner* carrier = Carrier(dog->m_pos.x + 3.0f, dog->m_pos.y, {Library::EquipmentDrugs});
    ASSERT_NE(carrier, nullptr);

    // Runs up to five minutes of frames until the alarm is heard, and fails if it never is.
    ASSERT_TRUE(MinutesUntil([&] { return Heard(Dog::AlarmEvent) > 0; }, 5.0f)) << "never smelt the drugs";
    EXPECT_EQ(Heard(Dog::DrugBarkEvent), 1);
    EXPECT_GE(Heard(Dog::SniffEvent), 1);
    EXPECT_EQ(dog->m_suspect, carrier->m_id);
    EXPECT_TRUE(SniffedOut(*carrier, Library::EquipmentDrugs));
    // The find queues a search job on the carrier. The handler already holds that job, in
    // progress, as its only worker.
    const WorkQueueItem* job = Queue().LookupJob(carrier->m_id, WorkQueueItem::TypeSearchObject);
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(job->m_inProgress);
    EXPECT_EQ(handler->m_jobId, job->m_id);
    EXPECT_EQ(Queue().LookupWorker(job->m_id), handler->m_id);

    // The hall's guards leave it to him.
    const int jobId = job->m_id;
    ASSERT_TRUE(MinutesUntil([&] { return !Queue().LookupJob(jobId); }, 30.0f)) << "never searched";
    // No guard in the hall has taken the same job id, even after the job is done.
    for (Guard* guard : m_guards)
        EXPECT_NE(guard->m_jobId, jobId);
    EXPECT_EQ(RoadSoundSpy::Played("_Contraband", "ContrabandFound"), 1);
    // The search leaves the drugs as a single loose item in the world, and the contraband find
    // sound plays once.
    EXPECT_EQ(LooseItems(Library::EquipmentDrugs), 1);
}

// The shipped equipment: what dogs smell. Each prisoner stands alone beside
// a dog of his own in the hall, clear of its doors, and the dog sniffs once.
TEST_F(DogTest, DogsSmellDrugsBoozeAndCigsButNeverASpoon)
{
    const struct
    {
        int m_item;
        bool m_smelt;
    } cases[] = {{Library::EquipmentDrugs, true},
                 {Library::EquipmentBooze, true},
                 {Library::EquipmentCigs, true},
                 {Library::EquipmentSpoon, false}};
    for (const auto& c : cases)
    {
        // With the dog at column 19.5 and the prisoner two rows south, the pair are within
        // sniffing range and clear of the hall's doors.
        Dog* dog = LoneDog(19.5f, 13.5f);
        Prisoner* prisoner = Carrier(19.5f, 15.5f, {c.m_item});
        ASSERT_TRUE(dog && prisoner);
        // One direct sniff with a single frame's time, without a full update.
        dog->SniffNearbyEntities(kFrame);
        EXPECT_TRUE(dog->SniffedRecently(prisoner->m_id));
        const EquipmentTemplate& item = Library::GetEquipment(c.m_item);
        // Checks that the item's smelly property agrees with the table, so the cases follow the
        // shipped equipment data.
        EXPECT_EQ((item.m_properties & Library::EquipmentPropertySmelly) != 0, c.m_smelt) << item.m_name;
        EXPECT_EQ(SniffedOut(*prisoner, c.m_item), c.m_smelt) << item.m_name;
        // Both are removed, so each case starts with a fresh dog and no earlier prisoner nearby.
        m_world->RemoveObject(dog->m_id);
        m_world->RemoveObject(prisoner->m_id);
    }
}

TEST_F(DogTest, ADogSniffsNobodyInAnotherSectorNorTheSameManTwiceInHalfAnHour)
{
    Dog* dog = LoneDog(7.5f, 12.5f);
    // Behind the corridor's wall, two cells off.
    Prisoner* beyond = Carrier(7.5f, kCorridorBottom + 0.5f, {Library::EquipmentDrugs});
    Prisoner* beside = Carrier(9.5f, 12.5f, {});
    ASSERT_TRUE(dog && beyond && beside);
    dog->SniffNearbyEntities(kFrame);
    EXPECT_FALSE(dog->SniffedRecently(beyond->m_id));
    EXPECT_FALSE(SniffedOut(*beyond, Library::EquipmentDrugs));
    ASSERT_TRUE(dog->SniffedRecently(beside->m_id));

    // He takes drugs after the sniff: the dog comes back to him only once
    // its memory of him has gone.
    Contraband().GivePrisonerContraband(beside, Library::EquipmentDrugs);
    const float sniffed = Now();
    // For every whole minute up to and including SniffMemory, the earlier sniff still holds, so
    // the drugs given after it stay unfound.
    for (float minute = 1.0f; minute <= Dog::SniffMemory; minute += 1.0f)
    {
        m_world->m_timeIndex = sniffed + minute;
        // Update with zero time lets the dog act on the new clock value without any movement.
        dog->Update(0.0f);
        dog->SniffNearbyEntities(kFrame);
        ASSERT_FALSE(SniffedOut(*beside, Library::EquipmentDrugs)) << minute << " minutes on";
    }
    // One minute past SniffMemory the memory has lapsed, so the next sniff finds the drugs.
    m_world->m_timeIndex = sniffed + Dog::SniffMemory + 1.0f;
    dog->Update(0.0f);
    EXPECT_FALSE(dog->SniffedRecently(beside->m_id));
    dog->SniffNearbyEntities(kFrame);
    EXPECT_TRUE(SniffedOut(*beside, Library::EquipmentDrugs));
}

TEST_F(DogTest, OneInnocentSniffInAHundredIsAFalseAlarm)
{
    // Clear of the hall's doors, which are hiding places too.
    Dog* dog = LoneDog(19.5f, 15.5f);
    Prisoner* innocent = Carrier(21.5f, 15.5f, {});
    ASSERT_TRUE(dog && innocent);
    constexpr int kSniffs = 2000;
    int alarms = 0;
    for (int i = 0; i < kSniffs; ++i)
    {
        // Far enough on that its memory of him has gone.
        m_world->m_timeIndex += Dog::SniffMemory + 1.0f;
        dog->Update(0.0f);
        // Clearing the suspect before each sniff means that any suspect afterwards is a fresh
        // alarm from this sniff.
        dog->m_suspect.SetInvalid();
        dog->SniffNearbyEntities(kFrame);
        ASSERT_TRUE(dog->SniffedRecently(innocent->m_id));
        alarms += dog->m_suspect == innocent->m_id ? 1 : 0;
    }
    // At one in a hundred, 2000 sniffs should give about 20 alarms. The accepted range is
    // 2000·5/1000 = 10 to 2000·20/1000 = 40.
    EXPECT_GE(alarms, kSniffs * 5 / 1000);
    EXPECT_LE(alarms, kSniffs * 20 / 1000);
    // Each false alarm plays the alarm sound exactly once.
    EXPECT_EQ(Heard(Dog::AlarmEvent), alarms);
    // With at least ten alarms, a search job must be waiting on the innocent.
    EXPECT_NE(Queue().LookupJob(innocent->m_id, WorkQueueItem::TypeSearchObject), nullptr);
}

TEST_F(DogTest, ADogBarksAtAnUndiscoveredTunnelOncePerEntryAndStandsBesideItsHandler)
{
    constexpr int kTunnelX = 11;
    constexpr int kTunnelY = 16;
    DogHandler* handler = Handler(kTunnelX - 1.5f, kTunnelY + 0.5f);
    ASSERT_NE(handler, nullptr);
    Dog* dog = handler->GetDog();
    EscapeTunnelManager& tunnels = *m_world->m_escapeTunnelManager;
    // Cell 11 is fully dug; cell 12 is only half dug.
    tunnels.EditCell(kTunnelX, kTunnelY)->m_dug = 1.0f;
    tunnels.EditCell(kTunnelX + 1, kTunnelY)->m_dug = 0.5f;

    auto stepTo = [&](int x) {
        dog->m_pos.Set(x + 0.5f, kTunnelY + 0.5f);
        dog->CheckForTunnels();
    };
    stepTo(kTunnelX + 1);
    EXPECT_EQ(Heard(Dog::TunnelBarkEvent), 0) << "dug only half";
    // Two checks in the same cell bark only once: the bark counts per entry into a tunnel cell,
    // not per check.
    stepTo(kTunnelX);
    stepTo(kTunnelX);
    EXPECT_EQ(Heard(Dog::TunnelBarkEvent), 1);
    EXPECT_FLOAT_EQ(dog->m_barkTimer, Dog::BarkDuration);
    // Barking alone does not mark the tunnel as discovered.
    EXPECT_FALSE(tunnels.GetCell(kTunnelX, kTunnelY)->m_discovered) << "no digger in it";

    // It stands barking for its three seconds, then heels.
    const Vector2 barkingAt = dog->m_pos;
    // 29 frames stay short of the bark duration, so the dog has not moved and its timer is still
    // running.
    for (int frame = 0; frame < 29; ++frame)
        dog->Update(kFrame);
    EXPECT_EQ(dog->m_pos, barkingAt);
    EXPECT_GT(dog->m_barkTimer, 0.0f);

    // Leaving the cell and coming back counts as a new entry, which gives the second bark.
    stepTo(kTunnelX + 1);
    stepTo(kTunnelX);
    EXPECT_EQ(Heard(Dog::TunnelBarkEvent), 2);
    // Once the tunnel is marked discovered, entering it brings no more barks.
    tunnels.EditCell(kTunnelX, kTunnelY)->m_discovered = true;
    stepTo(kTunnelX + 1);
    stepTo(kTunnelX);
    EXPECT_EQ(Heard(Dog::TunnelBarkEvent), 2) << "a known tunnel";
}

TEST_F(DogTest, ADogGrabsAnEscaperItsHandlerIsAfterAndShakesHimUntilHeIsDown)
{
    auto [handler, dog, prisoner] = HandlerDogAndPrisoner(2.0f);
    ASSERT_NE(prisoner, nullptr);
    handler->m_active = true;
    handler->m_targetObject = prisoner->m_id;

    // A man only fighting is bitten, never grabbed.
    prisoner->m_misbehavior = Prisoner::MisbehaviorFighting;
    for (int frame = 0; frame < 30; ++frame)
    {
        dog->Update(kFrame);
        RunRoutes();
    }
    // After 30 frames the dog is within grab reach but has only bitten, not grabbed.
    EXPECT_LT((dog->m_pos - prisoner->m_pos).Mag(), Dog::GrabReach);
    EXPECT_FALSE(dog->IsCarryingSomething());

    // As an escaper with no damage, he can be grabbed, and a single update grabs him and starts
    // the shake sound.
    prisoner->m_misbehavior = Prisoner::MisbehaviorEscaping;
    prisoner->m_damage = 0.0f;
    dog->Update(kFrame);
    ASSERT_EQ(dog->m_carrying, prisoner->m_id);
    EXPECT_EQ(Heard(Dog::ShakeEvent), 1);
    EXPECT_NE(dog->m_shakeSound, -1);

    constexpr float kShake = 0.05f;
    // The damage from one shake is ShakeDamage times the elapsed time, divided by the prisoner's
    // effective toughness.
    const float toughness = Entity::EffectiveToughness(
        WorldObject::TypeEntityPrisoner, Library::GetObject(WorldObject::TypeEntityPrisoner).m_toughness);
    const float before = prisoner->m_damage;
    dog->Update(kShake);
    EXPECT_NEAR(prisoner->m_damage - before, Dog::ShakeDamage * kShake / toughness, 1.0e-5f);

    int frames = 0;
    // Shakes in steps of 0.05 for at most 400 updates, which is 20 time units, until the dog lets
    // go.
    while (dog->IsCarryingSomething() && frames++ < 400)
        dog->Update(kShake);
    EXPECT_TRUE(prisoner->IsIncapacitated());
    EXPECT_FALSE(prisoner->IsDead());
    EXPECT_FALSE(dog->IsCarryingSomething());
    // After letting go, the dog faces (0, 1), its shake offset is zero and its shake sound handle
    // is back to -1.
    EXPECT_EQ(dog->m_or, Vector2(0.0f, 1.0f));
    EXPECT_EQ(dog->m_shakeOffset, Vector2());
    EXPECT_EQ(dog->m_shakeSound, -1);
    EXPECT_EQ(Heard(Dog::ShakeEvent), 0) << "its sound stopped";
}

TEST_F(DogTest, ADogRunsAtTwoAndAHalfTimesItsPaceWhileItsHandlerIsAfterSomeone)
{
    auto [handler, dog, prisoner] = HandlerDogAndPrisoner(3.0f);
    ASSERT_NE(prisoner, nullptr);
    // Measuring with the same frame and factor before and after setting the handler's target
    // isolates the 2.5 multiplier. Clearing the target restores the calm pace.
    const float calm = dog->CalculateActualMoveSpeed(kFrame, 1.0f);
    handler->m_targetObject = prisoner->m_id;
    EXPECT_NEAR(dog->CalculateActualMoveSpeed(kFrame, 1.0f), 2.5f * calm, 1e-4f);
    handler->m_targetObject.SetInvalid();
    EXPECT_NEAR(dog->CalculateActualMoveSpeed(kFrame, 1.0f), calm, 1e-6f);
}

TEST_F(DogTest, ADogAttackedLetsGoAndSetsItsHandlerOnTheAttacker)
{
    DogHandler* handler = Handler();
    ASSERT_NE(handler, nullptr);
    Dog* dog = handler->GetDog();
    Prisoner* escaper = Carrier(dog->m_pos.x, dog->m_pos.y + 0.2f, {});
    Prisoner* attacker = Carrier(dog->m_pos.x - 1.0f, dog->m_pos.y, {});
    ASSERT_TRUE(escaper && attacker);
    // Pickup puts the escaper straight into the dog's grip, with no chase first.
    dog->Pickup(escaper->m_id);
    ASSERT_TRUE(dog->IsCarryingSomething());
    dog->AttackedBy(attacker);
    EXPECT_FALSE(dog->IsCarryingSomething());
    EXPECT_EQ(dog->m_or, Vector2(0.0f, 1.0f));
    EXPECT_TRUE(handler->m_active);
    EXPECT_EQ(handler->m_targetObject, attacker->m_id);
    // While the handler is active against the attacker, RenderLeash is false, unlike when he first
    // spawned.
    EXPECT_FALSE(handler->RenderLeash());
}

TEST_F(DogTest, AHandlerWhoseDogHasGoneDoesNothing)
{
    DogHandler* handler = Handler();
    ASSERT_NE(handler, nullptr);
    // Only the dog is removed; the handler still refers to its id.
    m_world->RemoveObject(handler->m_dog);
    handler->PlayerSetsTarget(kHallX, kHallY, ObjectId());
    const Vector2 standing = handler->m_pos;
    Minutes(5.0f);
    EXPECT_EQ(handler->m_pos, standing);
    // The order is kept, but he never moves toward it.
    EXPECT_EQ(handler->m_playerOrderPos, Vector2(kHallX, kHallY));
}

TEST_F(DogTest, AfterASaveAndLoadEveryHandlerStillHasOneDog)
{
    Handler();
    Handler(kHandlerX, kHandlerY + 4.0f);
    ASSERT_EQ(Count(WorldObject::TypeEntityDog), 2);
    // The saved text is kept so that the older form of the map can be built from it below.
    const std::string saved = SavedText(*m_world);
    ReloadWorld();
    EXPECT_EQ(Count(WorldObject::TypeEntityDog), 2);
    for (int i = 0; i < m_world->m_objects.Size(); ++i)
    {
        auto* handler = m_world->m_objects.ValidIndex(i) ? dynamic_cast<DogHandler*>(m_world->m_objects[i]) : nullptr;
        if (!handler)
            continue;
        Dog* dog = handler->GetDog();
        ASSERT_NE(dog, nullptr);
        EXPECT_EQ(dog->m_handler, handler->m_id);
    }

    // A map from before handlers and dogs named each other: each handler
    // brings a new dog, as such maps always did.
    const std::string old = std::regex_replace(saved, std::regex(" +(Dog|Handler)\\.[iu] +[0-9]+"), "");
    ASSERT_LT(old.size(), saved.size());
    LoadText(old);
    // The two dogs loaded from the text, plus a new dog for each of the two handlers, make four.
    EXPECT_EQ(Count(WorldObject::TypeEntityDog), 4);
}

}  // namespace
