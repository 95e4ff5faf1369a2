/*
 * Tests AppSoundInterface as the sound system's view of the game. It covers where the listener
 * hangs and how sound object ids resolve: rooms by a negated unique id, crowds and utilities by
 * negative pairs, and world objects by their own ids. It also covers which events and types are
 * listed, and what happens to sounds when a map closes. FinishedWhileTheMutexWasHeld races an
 * interface call against a thread that holds the sound mutex, so the two threaded tests can show
 * that these calls wait for the mix.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "game_sound_fixture.h"
#include "world/material_library.h"
#include "world/room.h"

namespace
{

using SoundInterfaceTest = GameSoundTest;

// A linear scan with exact, case-sensitive comparison, so "Prisoner" and "prisoner" are different
// names.
bool Lists(const LList<std::string>& list, const std::string& name)
{
    for (int i = 0; i < list.Size(); ++i)
        if (list.GetData(i) == name)
            return true;
    return false;
}

TEST_F(SoundInterfaceTest, ListenerHangsOverTheViewAtHalfItsWidth)
{
    // A view 40 wide puts the listener 20 above its centre.
    View(30.0f, 12.0f, 40.0f);  // x from 10 to 50
    Frame();
    EXPECT_EQ(Mixer().m_listenerPos, Vector3(30.0f, 12.0f, 20.0f));
    // The listener faces straight down onto the map.
    EXPECT_EQ(Mixer().m_listenerFront, Vector3(0.0f, 0.0f, -1.0f));
}

TEST_F(SoundInterfaceTest, FireLoopPlaysWhereTheFireIsFollowsItAndEndsWithIt)
{
    WorldObject* fire = Place(WorldObject::TypeFire, 12.5f, 20.5f);
    const SoundObjectId id = fire->GetSoundObjectId();
    const int group = g_soundSystem->TriggerEvent(id, "BurnSmall");
    Frame(2);
    const RecordedChannel* channel = ChannelOf(group);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->m_pos, Vector3(12.5f, 20.5f, 0.0f));

    fire->m_pos.Set(14.5f, 21.5f);
    Frame();
    EXPECT_EQ(ChannelOf(group)->m_pos, Vector3(14.5f, 21.5f, 0.0f));

    // After the fire's object is gone, its loop stops within two frames.
    m_world->RemoveObject(fire->m_id);
    Frame(2);
    EXPECT_FALSE(g_soundSystem->IsSoundPlaying(group));
}

TEST_F(SoundInterfaceTest, NewRoomIsHeardAtTheCentreOfItsRectangle)
{
    // A room of unique id 0 would name an object: a fresh world's first id
    // goes to a bed.
    Place(WorldObject::TypeBed, 3.5f, 3.5f);
    // A zone from (10, 20) that is 4 wide and 6 high has its centre at (12, 23).
    MaterialLibrary::SetZone(10, 20, 4, 6, MaterialLibrary::ZoneCell);
    Room* room = m_world->GetCell(10, 20)->GetRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(Sounding("_Rooms Cell"), 1);
    Frame(2);
    // A room is addressed by its slot index and its negated unique id.
    const SoundObjectId id(room->m_id.m_index, -room->m_id.m_uniqueId);
    EXPECT_EQ(Instances(id, "_Rooms Cell"), 1);
    const RecordedChannel* channel = ChannelOf(FindSound("_Rooms Cell"));
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->m_pos, Vector3(12.0f, 23.0f, 0.0f));
}

TEST_F(SoundInterfaceTest, NearFireIsLouderThanAFarOne)
{
    View(30.0f, 30.0f, 40.0f);
    // The near fire lies under the listener and the far fire lies 60 cells to the east.
    const int nearGroup = g_soundSystem->TriggerEvent(Place(WorldObject::TypeFire, 30.5f, 30.5f)->GetSoundObjectId(), "BurnSmall");
    const int farGroup = g_soundSystem->TriggerEvent(Place(WorldObject::TypeFire, 90.5f, 30.5f)->GetSoundObjectId(), "BurnSmall");
    Frame(3);
    SoundInstance* nearFire = g_soundSystem->GetSoundInstance(nearGroup);
    SoundInstance* farFire = g_soundSystem->GetSoundInstance(farGroup);
    ASSERT_NE(nearFire, nullptr);
    ASSERT_NE(farFire, nullptr);
    // The perceived volumes are worked out explicitly, so the comparison does not depend on when
    // the mixer last updated them.
    nearFire->CalculatePerceivedVolume();
    farFire->CalculatePerceivedVolume();
    EXPECT_GT(nearFire->m_perceivedVolume, farFire->m_perceivedVolume);
}

TEST_F(SoundInterfaceTest, IdsNameRoomsCrowdsUtilitiesAndObjects)
{
    // The bed takes the first id: a room's id of 0 would read as an object's.
    WorldObject* bed = Place(WorldObject::TypeBed, 3.5f, 8.5f);
    // A 4 by 2 yard from (4, 4) has its centre at (6, 5), which is the room's position in the
    // first case.
    MaterialLibrary::SetZone(4, 4, 4, 2, MaterialLibrary::ZoneYard);
    Room* room = m_world->GetCell(4, 4)->GetRoom();
    ASSERT_NE(room, nullptr);
    const SoundObjectId roomId(room->m_id.m_index, -room->m_id.m_uniqueId);
    // The id (-10, -12) in the next case resolves to this large-room crowd, so its position is (7,
    // 9).
    m_game.m_crowdPositions[AppSoundInterface::CrowdLargeRoom].Set(7.0f, 9.0f);

    struct Case
    {
        SoundObjectId m_id;
        const char* m_type;
        bool m_exists;
        bool m_hasPosition;
        Vector3 m_pos;  // as written over (1, 2, 3)
    };
    // Positions that resolve set z to 0. Utilities exist but leave the position untouched. A bed
    // id with the wrong unique id neither exists nor has a type.
    const Case cases[] = {
        {roomId, "_Rooms", true, true, Vector3(6.0f, 5.0f, 0.0f)},
        {SoundObjectId(-10, -12), "_World", true, true, Vector3(7.0f, 9.0f, 0.0f)},
        // A crowd of no category keeps the caller's x and y.
        {SoundObjectId(-10, -20), "_World", true, true, Vector3(1.0f, 2.0f, 0.0f)},
        {SoundObjectId(-11, -11), "_Utilities", true, false, Vector3(1.0f, 2.0f, 3.0f)},
        {bed->GetSoundObjectId(), "Bed", true, true, Vector3(3.5f, 8.5f, 0.0f)},
        {SoundObjectId(bed->m_id.m_index, bed->m_id.m_uniqueId + 5), "", false, false, Vector3(1.0f, 2.0f, 3.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "id (" << c.m_id.m_index << ", " << c.m_id.m_uniqueId << ")");
        EXPECT_EQ(m_game.GetObjectType(c.m_id), c.m_type);
        EXPECT_EQ(m_game.DoesObjectExist(c.m_id), c.m_exists);
        Vector3 pos(1.0f, 2.0f, 3.0f);
        Vector3 vel;
        EXPECT_EQ(m_game.GetObjectPosition(c.m_id, pos, vel), c.m_hasPosition);
        EXPECT_EQ(pos, c.m_pos);
    }

    // Once the room is removed, its old id no longer exists and gives no position.
    m_world->RemoveRoom(room->m_id);
    EXPECT_FALSE(m_game.DoesObjectExist(roomId));
    Vector3 pos;
    Vector3 vel;
    EXPECT_FALSE(m_game.GetObjectPosition(roomId, pos, vel));
}

TEST_F(SoundInterfaceTest, WithoutAWorldEveryIdExistsAndNothingIsMoved)
{
    // With no world, every id is said to exist, no id has a type, and positions are reported as
    // found but left as the caller wrote them.
    delete m_app.m_world;
    m_app.m_world = nullptr;
    for (const SoundObjectId& id : {SoundObjectId(3, 5), SoundObjectId(7, -42), SoundObjectId(-10, -10)})
    {
        EXPECT_TRUE(m_game.DoesObjectExist(id));
        EXPECT_EQ(m_game.GetObjectType(id), "");
        Vector3 pos(1.0f, 2.0f, 3.0f);
        Vector3 vel;
        EXPECT_TRUE(m_game.GetObjectPosition(id, pos, vel));
        EXPECT_EQ(pos, Vector3(1.0f, 2.0f, 3.0f));
    }
}

TEST_F(SoundInterfaceTest, EventListsFollowTheTypeNamedExactly)
{
    LList<std::string> prisoner;
    m_game.ListObjectEvents(prisoner, "Prisoner");
    for (const char* event : {"StartExercise1", "FinishExercise4", "StartUrinate", "Heckle", "Punch"})
        EXPECT_TRUE(Lists(prisoner, event)) << event;
    // Only the numbered exercise events are listed; the bare name is not.
    EXPECT_FALSE(Lists(prisoner, "StartExercise"));

    LList<std::string> lowerCase;
    m_game.ListObjectEvents(lowerCase, "prisoner");
    EXPECT_FALSE(Lists(lowerCase, "Heckle"));

    struct Case
    {
        const char* m_type;
        const char* m_event;
    };
    // Events other parts of the game play.
    for (const Case& c : {Case{"_Construction", "PlaceObject"}, Case{"RiotVan", "Moving"}, Case{"Ambulance", "Idling"},
                          Case{"Hearse", "Moving"}, Case{"Dog", "Alarm"}, Case{"_Rooms", "Canteen"},
                          Case{"_Deployment", "SetMaxSec"}, Case{"_Damage", "HollowMetalHeavy"},
                          Case{"__FoodFeud", "Feud_1u"}, Case{"_Materials", "Construct_Water"}})
    {
        LList<std::string> events;
        m_game.ListObjectEvents(events, c.m_type);
        EXPECT_TRUE(Lists(events, c.m_event)) << c.m_type << " " << c.m_event;
    }

    LList<std::string> types;
    m_game.ListObjectTypes(types);
    // The type list starts with the interface type and lists double-underscore speech types, but
    // not __None.
    EXPECT_EQ(types.GetData(0), "_Interface");
    EXPECT_TRUE(Lists(types, "__ConvictionSpeech"));
    EXPECT_FALSE(Lists(types, "__None"));
}

TEST_F(SoundInterfaceTest, ClosedMapTakesItsObjectsSoundsButNotTheCrowds)
{
    WorldObject* fire = Place(WorldObject::TypeFire, 12.5f, 20.5f);
    const ObjectId fireId = fire->m_id;
    g_soundSystem->TriggerEvent(fire->GetSoundObjectId(), "BurnSmall");
    Frame(2);
    const int crowd = m_game.m_crowdSoundGroups[AppSoundInterface::CrowdOutdoors];
    ASSERT_TRUE(g_soundSystem->IsSoundPlaying(crowd));

    // The next map's bed takes the fire's id, as a loaded save's counter allows.
    m_app.CloseMap();
    MakeWorld(kWorldCells, kWorldCells);
    WorldObject* bed = WorldObject::Create(WorldObject::TypeBed);
    bed->m_pos.Set(3.5f, 3.5f);
    // The bed is put into the fire's slot with the fire's exact id, so a lookup by the old sound
    // id would find a live object.
    m_world->m_objects.PutDataAtSlot(bed, fireId.m_index);
    bed->m_id = fireId;
    ASSERT_EQ(m_world->GetObject(fireId), bed);

    Frame(2);
    // The fire's sound is still dropped rather than handed to the bed, while the crowd loop keeps
    // playing across the change.
    EXPECT_EQ(Instances(SoundObjectId(fireId.m_index, fireId.m_uniqueId), "Fire BurnSmall"), 0);
    EXPECT_TRUE(g_soundSystem->IsSoundPlaying(crowd));
}

// Runs the call on a thread of its own while a second thread holds the
// sound mutex, as the mixing thread does through a whole mix. Once the call
// is seen waiting for the mutex (or has finished), the holder runs
// `whileHeld` and lets go. True when the call finished while the mutex was
// held, which a walk of the live sounds must never do.
bool FinishedWhileTheMutexWasHeld(const std::function<void()>& call, const std::function<void()>& whileHeld)
{
    std::atomic<bool> held{false};
    std::atomic<bool> finished{false};
    bool finishedEarly = false;
    // The holder keeps the lock for the whole lambda and releases it only after whileHeld returns.
    std::thread holder([&] {
        SoundSystem::Lock lock(g_soundSystem);
        held = true;
        // It waits until the caller is blocked on the mutex, or has already finished without
        // needing it.
        while (!finished && g_soundSystem->NumLockWaiters() == 0)
            std::this_thread::yield();
        // Read while the lock is still held: true only if the call returned without waiting.
        finishedEarly = finished;
        whileHeld();
    });
    std::thread caller([&] {
        // The call starts only after the holder has the lock, so it cannot get ahead of the
        // holder.
        while (!held)
            std::this_thread::yield();
        call();
        finished = true;
    });
    caller.join();
    holder.join();
    return finishedEarly;
}

TEST_F(SoundInterfaceTest, QuietingTheWorldWaitsForTheMixToLetGoOfTheSounds)
{
    const int group = g_soundSystem->TriggerEvent(Place(WorldObject::TypeFire, 12.5f, 20.5f)->GetSoundObjectId(), "BurnSmall");
    SoundInstance* fire = g_soundSystem->GetSoundInstance(group);
    ASSERT_NE(fire, nullptr);
    float volumeWhileHeld = 0.0f;
    EXPECT_FALSE(FinishedWhileTheMutexWasHeld([this] { m_game.SilenceWorldSounds(); },
                                              [&] { volumeWhileHeld = fire->m_volume.m_output; }));
    // While the mix held the lock the fire was still at its normal 5, and after the silencing it
    // is at 1.
    EXPECT_FLOAT_EQ(volumeWhileHeld, 5.0f);
    EXPECT_FLOAT_EQ(fire->m_volume.m_output, 1.0f);
}

TEST_F(SoundInterfaceTest, AClosedMapsSoundsAreChosenOnlyOnceTheMixHasLetGo)
{
    const int kept = g_soundSystem->TriggerEvent(Place(WorldObject::TypeFire, 12.5f, 20.5f)->GetSoundObjectId(), "BurnSmall");
    const int dropped = g_soundSystem->TriggerEvent(Place(WorldObject::TypeFire, 40.5f, 20.5f)->GetSoundObjectId(), "BurnSmall");
    SoundInstance* keptFire = g_soundSystem->GetSoundInstance(kept);
    ASSERT_NE(keptFire, nullptr);
    // A walk that read the table early would already have chosen this one.
    ASSERT_LT(keptFire->m_id.m_index, g_soundSystem->GetSoundInstance(dropped)->m_id.m_index);

    // While the lock is held, the kept fire is moved over to the outdoor crowd, so only a walk
    // made after the lock is released keeps it.
    EXPECT_FALSE(FinishedWhileTheMutexWasHeld([this] { m_game.NotifyMapChange(); }, [&] {
        // Meanwhile the sound stops belonging to the map.
        keptFire->m_objects.Empty();
        keptFire->m_objects.PutDataAtEnd(AppSoundInterface::GetCrowdObjectId(AppSoundInterface::CrowdOutdoors));
    }));
    EXPECT_TRUE(g_soundSystem->IsSoundPlaying(kept));
    EXPECT_FALSE(g_soundSystem->IsSoundPlaying(dropped));
}

}  // namespace
