/*
 * Tests of Door: each one places doors in the fixture's world, drives them with Update and
 * RequestOpen, and checks the open fraction, the movement state and which sound events were
 * triggered. SetUp seeds the random generator and starts a recording sound system. It then loads a
 * small design in which every door type plays the same sample for each of its events, so counting
 * instances named "type event" shows which transitions happened. The helpers place a door at the
 * fixed cell (kWallX, kDoorY), force it shut or wall it in, step it frame by frame, or walk a
 * person through it one frame at a time. The sound system is global and outlives each world, so
 * tests that rebuild the world compare counts before and after.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

#include "math/random.h"
#include "people/prisoner_fixture.h"
#include "sound/sound_fixture.h"
#include "tosser/directory.h"
#include "world/facilities/door.h"
#include "world/people/guard.h"
#include "world/security/escape_map.h"
#include "world/work/supply_chain.h"
#include "world/world_access.h"
#include "world_sound_game.h"

// Doors opening for those allowed, closing on their timer, holding for what
// stands in them, jammed by damage, following cell rooms and saved.
namespace
{

// One frame is 1/30 s, so a second is 30 frames; each timing check below allows one frame of
// error.
constexpr float kDt = 1.0f / 30.0f;
// A fixed seed makes any random choice in the world repeat from run to run.
constexpr uint64_t kSeed = 41;
// Each type listed here gets an OBJECT block in the design carrying every event of kDoorEvents,
// which is what lets Played count that type's transitions.
const char* const kDoorTypes[] = {"JailDoor", "JailDoorLarge", "Door", "SolitaryDoor", "StaffDoor"};
const char* const kDoorEvents[] = {"BeginOpen", "EndOpen", "BeginClose", "EndClose", "ServoOpen"};

// Every door these tests place by default sits at cell (kWallX, kDoorY).
class DoorTest : public PrisonerFixture
{
protected:
    static constexpr int kWallX = 10;
    static constexpr int kDoorY = 5;

    void SetUp() override
    {
        // The fixture's own setup runs first, so the world exists before the inmate is made and
        // the census is taken.
        PrisonerFixture::SetUp();
        g_random.Seed(kSeed);
        m_sound.Start(&m_sounds);
        m_sound.m_samples->AddSample("clack", 1, 1000, 1000);
        // Builds text such as "OBJECT Door", then " EVENT BeginOpen / SOUNDNAME clack / END" for
        // each event, then "END", all pointing at the single sample "clack".
        std::string design;
        for (const char* type : kDoorTypes)
        {
            design += std::string("OBJECT ") + type + "\n";
            for (const char* event : kDoorEvents)
                design += std::string(" EVENT ") + event + "\n  SOUNDNAME clack\n END\n";
            design += "END\n";
        }
        // Key turns get their own "Guard UnlockDoor" event, so a guard unlocking a door can be
        // counted apart from the door's own sounds.
        design += OneEvent("Guard", "UnlockDoor", "  SOUNDNAME clack\n");
        // Clearing first means only the blueprints read here exist while the tests run.
        g_soundSystem->GetBlueprints().ClearAll();
        ReadDesign(g_soundSystem->GetBlueprints(), design);
        // With no prisoner present every door stands open.
        m_inmate = Inmate(2.5f, 12.5f);
        Census();
    }

    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the fixture goes first, then the sound
        // system is stopped.
        PrisonerFixture::TearDown();
        m_sound.Stop();
    }

    void Census() { m_world->m_supplyChain->CalculateShortages(); }

    // The events played under the door's type; the sound system is never
    // advanced, so every one triggered is still there to count. Until then
    // an instance names no object, so a test that counts keeps one door of
    // each type.
    static int Played(const Door& door, const char* event)
    {
        // The name is the door type's object name, a space and the event, for example "JailDoor
        // BeginOpen".
        std::string name = std::string(WorldObject::s_objectNames[door.m_type]) + " " + event;
        return g_soundSystem->NumInstances(SoundObjectId(), name.c_str());
    }

    Door* PlaceDoor(int type, int x, int y)
    {
        // Places the object at the centre of the cell. The cast is unchecked, so callers must pass
        // a door type.
        return static_cast<Door*>(Place(type, x + 0.5f, y + 0.5f));
    }

    // A door that has stopped, shut, whatever its creation asked of it.
    Door* ShutDoor(int type, int mode)
    {
        // A newly placed door starts opening (the first test relies on this), so its mode, state
        // and open fraction are overwritten to give a door at rest and fully closed.
        Door* door = PlaceDoor(type, kWallX, kDoorY);
        door->m_mode = mode;
        door->m_changing = Door::StateIdle;
        door->m_open = 0.0f;
        return door;
    }

    // A wall down column kWallX with the door in it.
    Door* DoorInWall(int type)
    {
        // kHeight comes from the fixture. Only row kDoorY is left open, so the door is the only
        // way across the column.
        for (int y = 0; y < kHeight; ++y)
            if (y != kDoorY)
                Wall(kWallX, y);
        return PlaceDoor(type, kWallX, kDoorY);
    }

    // Updates the door frame by frame, calling each after every frame, for
    // the seconds given or until each answers true; the frames run.
    int Run(Door& door, float seconds, const std::function<bool(int frame)>& each = nullptr)
    {
        // The count is rounded to the nearest frame so float error cannot drop one: 6.0 s at 1/30
        // s gives 180 frames.
        const int frames = static_cast<int>(seconds / kDt + 0.5f);
        for (int frame = 1; frame <= frames; ++frame)
        {
            door.Update(kDt);
            // The callback runs after each update. The frame on which it answers true is returned;
            // if it never does, the full frame count is returned.
            if (each && each(frame))
                return frame;
        }
        return frames;
    }

    // Walks the person one frame towards his destination along his route,
    // updating the door in between; true once he arrived.
    bool WalkThrough(Entity& person, Door& door, int maxFrames)
    {
        for (int frame = 0; frame < maxFrames; ++frame)
        {
            // The door moves before the route is plotted, so routing sees the door as it stands on
            // this frame.
            door.Update(kDt);
            // A person who cannot plot a route, for example past a shut door, counts as not
            // through.
            if (!person.PlotRouteToDestination())
                return false;
            // Processes the route requests that are waiting, so the walk below has a route to
            // follow.
            RunRoutes();
            if (person.WalkTowardsDestination(kDt, 1.0f, Vector2()))
                return true;
        }
        return false;
    }

    WorldSoundGame m_sounds;
    RecordingSoundSystem m_sound;
    Prisoner* m_inmate = nullptr;
};

TEST_F(DoorTest, APlainDoorOpensHoldsAndClosesOnItsTimings)
{
    // Its creation is the request at t = 0.
    Door* door = PlaceDoor(WorldObject::TypeDoor, kWallX, kDoorY);
    // Placing the door starts it opening and plays exactly one BeginOpen.
    EXPECT_TRUE(door->IsOpening());
    EXPECT_EQ(Played(*door, "BeginOpen"), 1);

    struct Moment
    {
        const char* what;
        float expected;
        std::function<bool()> happened;
        int frame = -1;
    };
    // Each moment stores the first frame on which its condition held; -1 means it has not happened
    // yet. The expected times are 0.75 s to count as open, 1 s to finish opening, 4 s to begin
    // closing after the three-second hold, and 5 s to finish closing.
    Moment moments[] = {
        {"open", 0.75f, [door] { return door->IsOpen(); }},
        {"EndOpen", 1.0f, [door] { return Played(*door, "EndOpen") == 1; }},
        {"BeginClose", 4.0f, [door] { return Played(*door, "BeginClose") == 1; }},
        {"EndClose", 5.0f, [door] { return Played(*door, "EndClose") == 1; }},
    };
    Run(*door, 6.0f, [&](int frame) {
        for (Moment& moment : moments)
            if (moment.frame < 0 && moment.happened())
                moment.frame = frame;
        return false;
    });
    for (const Moment& moment : moments)
    {
        ASSERT_GE(moment.frame, 0) << moment.what << " never came";
        // For example, EndOpen at 1.0 s is expected on frame 30, and frames 29 to 31 pass.
        EXPECT_NEAR(moment.frame * kDt, moment.expected, kDt * 1.01f) << moment.what;
    }
    EXPECT_FLOAT_EQ(door->m_open, 0.0f);
    EXPECT_FALSE(door->IsOpening());
    // Over the whole 6 s there is still only the creation's BeginOpen, so the door never reopened
    // on its own.
    EXPECT_EQ(Played(*door, "BeginOpen"), 1);
}

TEST_F(DoorTest, RequestOpenByTypeModeSwitchesRegimeAndAsker)
{
    // The order of these values must match askerTypes below, because that array is indexed by
    // them.
    enum Asker
    {
        Nobody,
        Workman,
        Guard,
        GuardWithOrder,
        RiotGuardWithOrder,
        DogHandlerWithOrder,
        Fireman,
        Paramedic,
        CalmPrisoner,
        MisbehavingPrisoner,
        EscapingPrisoner,
    };
    constexpr bool kOnlyGuards = true;
    constexpr bool kLockedDown = true;
    const int normal = Door::ModeNormal;
    const int work = Regime::ActivityWork;
    const int lockdown = Regime::ActivityLockdown;
    // Each row gives the door type and mode, the world's onlyGuards and lockdown flags, the regime
    // activity, who asks, and whether the door starts opening.
    const struct
    {
        int type;
        int mode;
        bool onlyGuards;
        bool lockedDown;
        int activity;
        Asker asker;
        bool opens;
    } cases[] = {
        {WorldObject::TypeJailDoor, Door::ModeLockedShut, false, false, work, Nobody, false},
        {WorldObject::TypeJailDoor, Door::ModeLockedShut, false, false, work, GuardWithOrder, false},
        {WorldObject::TypeDoor, Door::ModeLockedShut, false, false, work, Workman, false},
        // Only guards open doors.
        {WorldObject::TypeJailDoor, normal, kOnlyGuards, false, work, Nobody, true},
        {WorldObject::TypeJailDoor, normal, kOnlyGuards, false, work, Workman, false},
        {WorldObject::TypeJailDoor, normal, kOnlyGuards, false, work, Guard, true},
        {WorldObject::TypeJailDoor, normal, kOnlyGuards, false, work, DogHandlerWithOrder, true},
        {WorldObject::TypeJailDoor, normal, kOnlyGuards, false, work, Fireman, true},
        {WorldObject::TypeJailDoorLarge, normal, kOnlyGuards, false, work, Paramedic, true},
        {WorldObject::TypeSolitaryDoor, normal, kOnlyGuards, false, work, CalmPrisoner, false},
        {WorldObject::TypeStaffDoor, normal, kOnlyGuards, false, work, Workman, true},
        {WorldObject::TypeStaffDoor, normal, kOnlyGuards, false, work, CalmPrisoner, false},
        {WorldObject::TypeDoor, normal, kOnlyGuards, false, work, CalmPrisoner, true},
        // Every door in a lockdown but the plain one waits for a guard the
        // player sends.
        {WorldObject::TypeJailDoor, normal, false, kLockedDown, work, Nobody, false},
        {WorldObject::TypeJailDoor, normal, false, kLockedDown, work, Guard, false},
        {WorldObject::TypeJailDoor, normal, false, kLockedDown, work, GuardWithOrder, true},
        {WorldObject::TypeStaffDoor, normal, kOnlyGuards, kLockedDown, work, RiotGuardWithOrder, true},
        {WorldObject::TypeJailDoor, normal, false, kLockedDown, work, DogHandlerWithOrder, false},
        {WorldObject::TypeDoor, normal, kOnlyGuards, kLockedDown, work, Nobody, true},
        {WorldObject::TypeDoor, normal, false, kLockedDown, work, EscapingPrisoner, true},
        // Prisoners by their conduct and the regime.
        {WorldObject::TypeJailDoor, normal, false, false, work, CalmPrisoner, true},
        {WorldObject::TypeJailDoor, normal, false, false, work, MisbehavingPrisoner, false},
        {WorldObject::TypeJailDoor, normal, false, false, lockdown, MisbehavingPrisoner, true},
        {WorldObject::TypeJailDoor, normal, false, false, lockdown, EscapingPrisoner, false},
        {WorldObject::TypeDoor, normal, false, false, work, EscapingPrisoner, true},
    };
    // Guard and GuardWithOrder are both plain guards; they differ only in the player order set
    // below.
    const int askerTypes[] = {
        WorldObject::TypeNone,           WorldObject::TypeEntityWorkman,    WorldObject::TypeEntityGuard,
        WorldObject::TypeEntityGuard,    WorldObject::TypeEntityRiotGuard,  WorldObject::TypeEntityDogHandler,
        WorldObject::TypeEntityFireman,  WorldObject::TypeEntityParamedic,  WorldObject::TypeEntityPrisoner,
        WorldObject::TypeEntityPrisoner, WorldObject::TypeEntityPrisoner,
    };
    int row = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "row " << row++ << ": " << WorldObject::s_objectNames[c.type]);
        // Every row gets a fresh world, so no door or person from an earlier row is left in it.
        MakeWorld(kWidth, kHeight);
        m_world->m_enabledMisconduct = true;
        m_world->m_onlyGuardsOpenDoors = c.onlyGuards;
        m_world->m_doorsLockedDown = c.lockedDown;
        m_world->m_regime->m_currentActivity = c.activity;
        Door* door = ShutDoor(c.type, c.mode);
        Entity* asker = nullptr;
        if (c.asker != Nobody)
            asker = Person(askerTypes[c.asker], 3.5f, 3.5f);
        // Every asker that is a ::Guard, other than the plain Guard row, is given a player order
        // position; this is what the "WithOrder" rows mean.
        if (auto* guard = dynamic_cast<::Guard*>(asker); guard && c.asker != Guard)
            guard->m_playerOrderPos.Set(8.0f, 8.0f);
        // A prisoner that is not the calm one is escaping in the EscapingPrisoner row and
        // misbehaving in every other row.
        if (auto* prisoner = dynamic_cast<Prisoner*>(asker); prisoner && c.asker != CalmPrisoner)
            prisoner->m_misbehavior =
                c.asker == EscapingPrisoner ? Prisoner::MisbehaviorEscaping : Prisoner::MisbehaviorMisbehaving;

        // Sounds pile up across rows, and ShutDoor's placement has already played a BeginOpen, so
        // both counts are taken just before the request and compared afterwards.
        const int beginOpens = Played(*door, "BeginOpen");
        const int unlocks = g_soundSystem->NumInstances(SoundObjectId(), "Guard UnlockDoor");
        door->RequestOpen(asker);
        EXPECT_EQ(door->IsOpening(), c.opens);
        EXPECT_EQ(Played(*door, "BeginOpen") - beginOpens, c.opens ? 1 : 0);
        // Whoever turns a key shows it; a guard's is heard under his type.
        if (auto* guard = dynamic_cast<::Guard*>(asker))
        {
            // The key timer is set to 1 exactly when the door opens for a guard, and stays at 0
            // when it is refused.
            EXPECT_EQ(guard->m_keyUseTimer, c.opens ? 1.0f : 0.0f);
            // Only the plain guard is checked for the sound, because the design holds an
            // UnlockDoor event for "Guard" alone.
            if (asker->m_type == WorldObject::TypeEntityGuard)
            {
                EXPECT_EQ(g_soundSystem->NumInstances(SoundObjectId(), "Guard UnlockDoor") - unlocks, c.opens ? 1 : 0);
            }
        }
    }
}

TEST_F(DoorTest, RequestsWhileMovingReverseOrExtendWithoutASound)
{
    Door* door = ShutDoor(WorldObject::TypeJailDoor, Door::ModeNormal);
    const int beginOpens = Played(*door, "BeginOpen");
    Guard* guard = Person<Guard>(WorldObject::TypeEntityGuard, 3.5f, 3.5f);
    Prisoner* refused = m_inmate;

    // Fully open and asked again: three more seconds from the request.
    door->m_open = 1.0f;
    door->m_closeTimer = 0.5f;
    door->RequestOpen(guard);
    // The close timer goes back to the full hold. The door is already fully open, so it is not
    // counted as opening.
    EXPECT_FLOAT_EQ(door->m_closeTimer, Door::HoldOpenSeconds);
    EXPECT_FALSE(door->IsOpening());
    EXPECT_EQ(guard->m_keyUseTimer, 0.0f) << "no key is turned in an open door";

    // Closing: a refused asker leaves it closing, a permitted one turns it
    // back at once and quietly.
    door->m_changing = Door::StateClosing;
    door->m_open = 0.6f;
    door->m_closeTimer = 0.0f;
    door->RequestOpen(refused);
    // The refused request leaves the door in its closing state.
    EXPECT_EQ(door->m_changing, Door::StateClosing);
    door->RequestOpen(guard);
    EXPECT_TRUE(door->IsOpening());
    // The reversal plays no new BeginOpen.
    EXPECT_EQ(Played(*door, "BeginOpen"), beginOpens);

    // Asked every frame, it never closes.
    Run(*door, 10.0f, [&](int) {
        // A null asker every frame keeps resetting the hold, so the close timer never runs out in
        // 300 frames.
        door->RequestOpen(nullptr);
        return false;
    });
    EXPECT_TRUE(door->IsOpen());
    // BeginClose is never played, so the door never starts closing.
    EXPECT_EQ(Played(*door, "BeginClose"), 0);
}

TEST_F(DoorTest, OpenMeansThreeQuartersOpen)
{
    Door* door = ShutDoor(WorldObject::TypeDoor, Door::ModeNormal);
    door->m_open = 0.75f;
    // The threshold is inclusive: exactly 0.75 counts as open, and anything below it counts as
    // closed.
    EXPECT_TRUE(door->IsOpen());
    EXPECT_FALSE(door->IsClosed());
    door->m_open = 0.7499f;
    EXPECT_FALSE(door->IsOpen());
    EXPECT_TRUE(door->IsClosed());
}

TEST_F(DoorTest, AWorkmanWalksThroughAPlainDoor)
{
    Door* door = DoorInWall(WorldObject::TypeDoor);
    // Six seconds covers the 5 s cycle that placing the door starts, so the door is shut before
    // the workman sets out.
    Run(*door, 6.0f);
    ASSERT_FLOAT_EQ(door->m_open, 0.0f);
    Entity* workman = Person(WorldObject::TypeEntityWorkman, 7.5f, kDoorY + 0.5f);
    workman->m_dest.Set(13.5f, kDoorY + 0.5f);

    // He is given up to 600 frames, which is 20 s.
    EXPECT_TRUE(WalkThrough(*workman, *door, 600));
    EXPECT_GT(workman->m_pos.x, kWallX + 1.0f);
    // A plain door lets him through without creating a job to open it.
    EXPECT_EQ(Queue().CountJobs(WorkQueueItem::TypeOpenDoor, false, false), 0);
    // Once he is through, the door shuts behind him.
    Run(*door, 6.0f);
    EXPECT_FLOAT_EQ(door->m_open, 0.0f);
}

TEST_F(DoorTest, ACalmPrisonerWaitsAtAJailDoorForTheUnlockJob)
{
    // With only guards opening doors, the prisoner cannot open the jail door himself.
    m_world->m_onlyGuardsOpenDoors = true;
    Door* door = DoorInWall(WorldObject::TypeJailDoor);
    Run(*door, 6.0f);
    ASSERT_FLOAT_EQ(door->m_open, 0.0f);
    m_inmate->m_pos.Set(7.5f, kDoorY + 0.5f);
    m_inmate->m_dest.Set(13.5f, kDoorY + 0.5f);

    // He walks up to the door and waits there, asking for it once.
    EXPECT_FALSE(WalkThrough(*m_inmate, *door, 300));
    EXPECT_LT(m_inmate->m_pos.x, static_cast<float>(kWallX));
    EXPECT_EQ(door->m_open, 0.0f);
    // Exactly one open-door job is queued and it is assigned to this door; he does not queue a
    // second one while he waits.
    ASSERT_EQ(Queue().CountJobs(WorkQueueItem::TypeOpenDoor, false, false), 1);
    EXPECT_EQ(Queue().GetJob(0)->AssignedObject(), door->m_id);

    // A guard's unlocking, finished here, opens it and he goes through.
    Queue().NotifyFinished(Queue().GetJob(0)->m_id);
    EXPECT_TRUE(door->IsOpening());
    EXPECT_TRUE(WalkThrough(*m_inmate, *door, 600));
    EXPECT_GT(m_inmate->m_pos.x, kWallX + 1.0f);
    EXPECT_EQ(Queue().CountJobs(WorkQueueItem::TypeOpenDoor, false, false), 0);
}

TEST_F(DoorTest, AChairInTheDoorwayTurnsItBackUntilItIsGone)
{
    Door* door = PlaceDoor(WorldObject::TypeDoor, kWallX, kDoorY);
    WorldObject* chair = Place(WorldObject::TypeChair, kWallX + 0.5f, kDoorY + 0.5f);
    // A chair standing in the door's cell is reported as the object blocking it.
    ASSERT_EQ(door->ObjectBlockingDoor(), chair->m_id);

    float lowest = FLT_MAX;
    bool wasFullyOpen = false;
    // Only frames after the first full opening are measured, so the initial opening from 0 does
    // not count as a low point.
    Run(*door, 20.0f, [&](int) {
        wasFullyOpen = wasFullyOpen || door->m_open == 1.0f;
        if (wasFullyOpen)
            lowest = std::min(lowest, door->m_open);
        return false;
    });
    // Each time the panel falls below half open it turns back.
    EXPECT_LT(lowest, Door::BlockedTurnBackFraction);
    // The lower bound allows one frame's travel below the turn-back fraction: the door closes by
    // kDt each frame, since it goes from 1 to 0 in one second.
    EXPECT_GE(lowest, Door::BlockedTurnBackFraction - kDt - 1e-5f);
    // At least three BeginOpens means the creation's opening plus at least two turn-backs in 20 s.
    EXPECT_GE(Played(*door, "BeginOpen"), 3);
    EXPECT_EQ(Played(*door, "EndClose"), 0);

    m_world->RemoveObject(chair->m_id);
    // With the chair gone, the door closes fully within one cycle and plays a single EndClose.
    Run(*door, 6.0f);
    EXPECT_FLOAT_EQ(door->m_open, 0.0f);
    EXPECT_EQ(Played(*door, "EndClose"), 1);
}

TEST_F(DoorTest, WhatStandsInTheDoorwayAndHoldsIt)
{
    Door* door = PlaceDoor(WorldObject::TypeJailDoor, kWallX, kDoorY);
    const float x = kWallX + 0.5f;
    const float y = kDoorY + 0.5f;
    // Bars, a light, a drain and a second door all stand in the doorway but none of them counts as
    // blocking it.
    Place(WorldObject::TypeJailBars, x, y);
    Place(WorldObject::TypeLight, x, y);
    Place(WorldObject::TypeDrain, x, y);
    Place(WorldObject::TypeStaffDoor, x, y);
    EXPECT_FALSE(door->ObjectBlockingDoor().IsValid());

    m_world->m_enabledMisconduct = true;
    m_inmate->m_pos.Set(x, y);
    m_inmate->m_misbehavior = Prisoner::MisbehaviorMisbehaving;
    // After the move the prisoner's obstruction record is refreshed, so the door check sees him in
    // the doorway.
    m_inmate->m_obstruction.Update();
    EXPECT_FALSE(door->ObjectBlockingDoor().IsValid()) << "a misbehaving prisoner holds no door";
    m_inmate->m_misbehavior = Prisoner::MisbehaviorNone;
    // A prisoner who is not misbehaving does hold the door.
    EXPECT_EQ(door->ObjectBlockingDoor(), m_inmate->m_id);
    m_world->m_doorsLockedDown = true;
    EXPECT_FALSE(door->ObjectBlockingDoor().IsValid()) << "in a lockdown nobody holds a door";
}

TEST_F(DoorTest, DamageAndKeysJamTheDoorOpen)
{
    const struct
    {
        const char* name;
        std::function<void(Door&)> force;
        // The least value is the lowest open fraction the jammed door may fall to: 0.7 after
        // damage and 0.55 after keys.
        float least;
    } cases[] = {
        {"damage 0.9", [](Door& door) { door.m_damage = 0.9f; }, 0.7f},
        {"keys", [](Door& door) { door.ForceOpenWithKey(); }, 0.55f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeWorld(kWidth, kHeight);
        // The door is locked shut, so only the forcing can open it.
        Door* door = ShutDoor(WorldObject::TypeJailDoor, Door::ModeLockedShut);
        c.force(*door);
        float lowest = FLT_MAX;
        Run(*door, 10.0f, [&](int frame) {
            // Frame 1 is skipped, so the measurement starts after the force has had one update to
            // act.
            if (frame > 1)
                lowest = std::min(lowest, door->m_open);
            return false;
        });
        EXPECT_GE(lowest, c.least - 1e-5f);
        EXPECT_LT(lowest, c.least + kDt);
        EXPECT_TRUE(door->IsForcedOpen());
    }
    // The keys are heard where the guard stands, and the panel gives way.
    Door* keyed = static_cast<Door*>(m_world->GetObject(m_world->LookupObject(kWallX, kDoorY, WorldObject::TypeJailDoor)));
    ASSERT_NE(keyed, nullptr);
    // Sounds are counted by name across both worlds, so these totals cover both cases: one key
    // turn, and one door that finished opening.
    EXPECT_EQ(g_soundSystem->NumInstances(SoundObjectId(), "Guard UnlockDoor"), 1);
    EXPECT_EQ(Played(*keyed, "EndOpen"), 1);
}

TEST_F(DoorTest, ADoorFindsTheCellRoomOnItsSidesButNotItsCorners)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<WorldPosition, int>> rooms;
        // When more than one room borders the door, the case's name says which room is expected.
        int expected;  // index into rooms, or -1
    } cases[] = {
        {"cell above, solitary below: the later wins",
         {{{kWallX, kDoorY - 1}, MaterialLibrary::ZoneCell}, {{kWallX, kDoorY + 1}, MaterialLibrary::ZoneSolitary}},
         1},
        {"a cell on the left",
         {{{kWallX - 1, kDoorY}, MaterialLibrary::ZoneCell}},
         0},
        {"only corners",
         {{{kWallX - 1, kDoorY - 1}, MaterialLibrary::ZoneCell}, {{kWallX + 1, kDoorY + 1}, MaterialLibrary::ZoneCell}},
         -1},
        {"a shower room is no cell",
         {{{kWallX + 1, kDoorY}, MaterialLibrary::ZoneShower}},
         -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeWorld(kWidth, kHeight);
        std::vector<ObjectId> ids;
        for (const auto& [cell, zone] : c.rooms)
        {
            Room* room = Zone(cell.x, cell.y, 1, 1, zone);
            ASSERT_NE(room, nullptr);
            ids.push_back(room->m_id);
        }
        Door* door = PlaceDoor(WorldObject::TypeJailDoor, kWallX, kDoorY);
        // Only rooms sharing a side with the door's cell are found; a solitary room counts as a
        // cell room and a shower room does not. When two sides qualify, the room created later
        // wins.
        door->DetermineCellId();
        if (c.expected < 0)
        {
            EXPECT_FALSE(door->m_cellId.IsValid());
        }
        else
        {
            EXPECT_TRUE(door->m_cellId == ids[static_cast<size_t>(c.expected)]);
        }
    }
}

TEST_F(DoorTest, ACellDoorFollowsTheRegimeAndItsServoSoundsOnlyWhenItStarts)
{
    m_world->m_regime->m_currentActivity = Regime::ActivityWork;
    Zone(kWallX - 1, kDoorY, 1, 1, MaterialLibrary::ZoneCell);
    Door* normal = ShutDoor(WorldObject::TypeJailDoor, Door::ModeNormal);
    // A staff door locked shut is placed beside a second cell, to show that its lock overrides the
    // cell's regime.
    Door* lockedShut = PlaceDoor(WorldObject::TypeStaffDoor, kWallX, kDoorY + 4);
    Zone(kWallX - 1, kDoorY + 4, 1, 1, MaterialLibrary::ZoneCell);
    lockedShut->m_mode = Door::ModeLockedShut;
    lockedShut->m_changing = Door::StateIdle;
    lockedShut->m_open = 0.0f;
    for (Door* door : {normal, lockedShut})
    {
        door->DetermineCellId();
        ASSERT_TRUE(door->m_cellId.IsValid());
    }

    // Out of cell hours the cell stands open.
    for (int frame = 0; frame < 300; ++frame)
    {
        normal->Update(kDt);
        lockedShut->Update(kDt);
    }
    EXPECT_TRUE(normal->IsOpen());
    EXPECT_EQ(Played(*normal, "ServoOpen"), 1);
    EXPECT_EQ(lockedShut->m_open, 0.0f);
    EXPECT_EQ(Played(*lockedShut, "ServoOpen"), 0);

    // In cell hours it is left to close.
    m_world->m_regime->m_currentActivity = Regime::ActivitySleep;
    // Once sleep begins the door closes within 6 s, and ServoOpen is not played again.
    Run(*normal, 6.0f);
    EXPECT_EQ(normal->m_open, 0.0f);
    EXPECT_EQ(Played(*normal, "ServoOpen"), 1);
}

TEST_F(DoorTest, InALockdownJailDoorsFollowThePlayerAndPlainDoorsDoNot)
{
    Door* jail = ShutDoor(WorldObject::TypeJailDoor, Door::ModeNormal);
    Door* plain = PlaceDoor(WorldObject::TypeDoor, kWallX, kDoorY + 4);
    // The plain door first finishes the cycle its placement started.
    Run(*plain, 6.0f);
    m_world->m_doorsLockedDown = true;

    jail->RequestOpen(nullptr);
    // In a lockdown a null request leaves the jail door shut.
    EXPECT_FALSE(jail->IsOpening());
    jail->m_playerOpened = true;
    // With the player's flag set, it counts as open within 1 s plus OpenFraction plus one frame.
    EXPECT_LE(Run(*jail, 5.0f, [&](int) { return jail->IsOpen(); }) * kDt, 1.0f + Door::OpenFraction + kDt);
    Run(*jail, 5.0f);
    EXPECT_FLOAT_EQ(jail->m_open, 1.0f) << "held open while the player wants it";
    jail->m_playerOpened = false;
    // After the flag is cleared, it is fully shut within 2 s plus one frame.
    EXPECT_LE(Run(*jail, 5.0f, [&](int) { return jail->m_open == 0.0f; }) * kDt, 1.0f + 1.0f + kDt);

    plain->RequestOpen(nullptr);
    // The plain door still opens for a null asker during the lockdown.
    EXPECT_TRUE(plain->IsOpening());
    // The lockdown over, the player's choice is forgotten.
    m_world->m_doorsLockedDown = false;
    jail->m_playerOpened = true;
    // A single update with the lockdown lifted clears the flag.
    jail->Update(kDt);
    EXPECT_FALSE(jail->m_playerOpened);
}

TEST_F(DoorTest, LockedOpenDoorsStandOpenAndLockedShutOnesAreObstructions)
{
    Door* door = DoorInWall(WorldObject::TypeJailDoor);
    door->m_mode = Door::ModeLockedOpen;
    Run(*door, 10.0f);
    EXPECT_TRUE(door->IsOpen());

    door->m_mode = Door::ModeLockedShut;
    Run(*door, 6.0f);
    EXPECT_EQ(door->m_open, 0.0f);
    // Sectors are rebuilt after the door is locked, so the guard's routing sees the door shut
    // before he sets off.
    RebuildSectors();
    Entity* guard = Person(WorldObject::TypeEntityGuard, 7.5f, kDoorY + 0.5f);
    guard->m_dest.Set(13.5f, kDoorY + 0.5f);
    // Even a guard cannot get through a door that is locked shut.
    EXPECT_FALSE(WalkThrough(*guard, *door, 300));
    EXPECT_LT(guard->m_pos.x, static_cast<float>(kWallX));
}

TEST_F(DoorTest, TheSavedKeysComeBack)
{
    // Every saved field is given a value other than its default, so a field that is not restored
    // shows up as a mismatch.
    Door* door = PlaceDoor(WorldObject::TypeJailDoor, kWallX, kDoorY);
    door->m_changing = Door::StateClosing;
    door->m_closeTimer = 1.5f;
    door->m_cellIdTimer = 12.0f;
    door->m_sectorTimer = 0.25f;
    door->m_openDirX = 1;
    door->m_openDirY = 0;
    door->m_cellId = ObjectId(3, 77);
    door->m_open = 0.625f;
    door->m_playerOpened = true;
    door->m_openedBySector = true;
    door->m_mode = Door::ModeLockedOpen;

    Directory directory;
    door->Write(&directory);
    // Mode is written as its name, "LockedOpen", not as a number.
    EXPECT_EQ(directory.GetDataString("Mode"), "LockedOpen");
    for (const char* key : {"Changing", "CloseTimer", "CellIdTimer", "SectorTimer", "OpenDir.x", "OpenDir.y",
                            "CellId.i", "CellId.u", "Open", "PlayerOpened", "Mode"})
        EXPECT_NE(directory.GetData(key), nullptr) << key;

    // Created directly rather than placed, so the values read are the only ones the door has.
    std::unique_ptr<Door> copy(static_cast<Door*>(WorldObject::Create(WorldObject::TypeJailDoor)));
    copy->Read(&directory);
    EXPECT_EQ(copy->m_changing, Door::StateClosing);
    EXPECT_FLOAT_EQ(copy->m_closeTimer, 1.5f);
    EXPECT_FLOAT_EQ(copy->m_cellIdTimer, 12.0f);
    EXPECT_FLOAT_EQ(copy->m_sectorTimer, 0.25f);
    EXPECT_EQ(copy->m_openDirX, 1);
    EXPECT_EQ(copy->m_openDirY, 0);
    EXPECT_TRUE(copy->m_cellId == ObjectId(3, 77));
    EXPECT_FLOAT_EQ(copy->m_open, 0.625f);
    EXPECT_TRUE(copy->m_playerOpened);
    EXPECT_FALSE(copy->m_openedBySector) << "rebuilt from the sector, never saved";
    EXPECT_EQ(copy->m_mode, Door::ModeLockedOpen);

    // A loaded door looks its cell up afresh within the spread.
    m_world->AddObject(copy.release());
    // The door added last is the last entry in m_objects.
    Door* loaded = static_cast<Door*>(m_world->m_objects[m_world->m_objects.Size() - 1]);
    // Adding the door lowers the timers it loaded (12.0 and 0.25) below the spread.
    EXPECT_LT(loaded->m_cellIdTimer, Door::FirstLookUpSpread);
    EXPECT_LT(loaded->m_sectorTimer, Door::FirstLookUpSpread);
}

TEST_F(DoorTest, ThePanelSlidesSidewaysByTheDoorsWidth)
{
    const struct
    {
        int type;
        Vector2 facing;
        int x;
        int y;
    } cases[] = {
        {WorldObject::TypeJailDoor, Vector2(0.0f, 1.0f), -1, 0},
        {WorldObject::TypeJailDoor, Vector2(1.0f, 0.0f), 0, 1},
        {WorldObject::TypeJailDoorLarge, Vector2(0.0f, 1.0f), -2, 0},
    };
    for (const auto& c : cases)
    {
        // The door is created without a world; DetermineOpenDirection uses only m_or and the
        // door's type.
        std::unique_ptr<Door> door(static_cast<Door*>(WorldObject::Create(c.type)));
        door->m_or = c.facing;
        // Facing down the y axis, the panel slides in -x, by one cell for a jail door and two for
        // the large one. Facing along x, it slides in +y.
        door->DetermineOpenDirection();
        EXPECT_EQ(door->m_openDirX, c.x) << WorldObject::s_objectNames[c.type];
        EXPECT_EQ(door->m_openDirY, c.y) << WorldObject::s_objectNames[c.type];
    }
}

TEST_F(DoorTest, ACellBehindADoorJammedOpenIsNotSecure)
{
    // A walled box with the jail door in its west wall at (5, 7); the floor under the door cell is
    // concrete.
    WallBox(5, 4, 14, 11);
    SetMaterial(5, 7, MaterialLibrary::MaterialConcreteFloor);
    Door* door = PlaceDoor(WorldObject::TypeJailDoor, 5, 7);
    RebuildSectors();
    EscapeMap& escape = *m_world->m_escapeMap;
    auto sweep = [&] {
        // Enough escape map updates to pass over every row of the map twenty times.
        for (int i = 0; i < 20 * m_world->m_numCellsY; ++i)
            escape.Update();
    };
    sweep();
    ASSERT_TRUE(escape.IsSecure(9, 7)) << "secure behind its closed door";

    door->m_damage = 0.9f;
    Run(*door, 2.0f);
    ASSERT_TRUE(door->IsForcedOpen());
    sweep();
    EXPECT_FALSE(escape.IsSecure(9, 7));
    // With the door jammed open, the escape map counts no door on its cell.
    EXPECT_EQ(escape.GetValue(5, 7)->m_doors, 0);

    door->m_damage = 0.0f;
    // After the damage is cleared and the door has had 6 s to shut, the cell is secure again.
    Run(*door, 6.0f);
    sweep();
    EXPECT_TRUE(escape.IsSecure(9, 7));
}

}  // namespace
