/*
 * Covers the work queue's Request_ entry points. Repeated requests for the same cell or object
 * merge into one job, and refused requests return -1 or add nothing. Requests also pick their
 * targets: reserved materials, bins, nearby dump points and like piles. Job is shorthand for the
 * queue entry at an index, and Pile makes a Stack with the given contents and quantity.
 */
#include <gtest/gtest.h>

#include "people/people_fixture.h"
#include "world/facilities/door.h"
#include "world/room.h"
#include "world/stack.h"

namespace
{

class WorkQueueRequestsTest : public PeopleFixture
{
protected:
    WorkQueueItem* Job(int index) { return Queue().GetJob(index); }

    Stack* Pile(int contents, int quantity, float x, float y)
    {
        auto* stack = dynamic_cast<Stack*>(Place(WorldObject::TypeStack, x, y));
        stack->m_contents = contents;
        stack->m_quantity = quantity;
        return stack;
    }
};

TEST_F(WorkQueueRequestsTest, ReorderingACellKeepsItsJobAndRestartsTheWork)
{
    Queue().Request_Construction(4, 4, MaterialLibrary::MaterialBrickWall);
    ASSERT_EQ(Queue().Size(), 1);
    WorkQueueItem* job = Job(0);
    // The work needed comes from the material's construction time.
    EXPECT_EQ(job->m_workTotal, MaterialLibrary::GetMaterial(MaterialLibrary::MaterialBrickWall).m_constructionTime);
    job->m_workDone = 2.0f;

    // Repeating the order and then changing its material still leaves one job with id 1. The
    // change takes the new material and resets m_workDone from 2 to 0.
    Queue().Request_Construction(4, 4, MaterialLibrary::MaterialBrickWall);
    Queue().Request_Construction(4, 4, MaterialLibrary::MaterialConcreteFloor);
    ASSERT_EQ(Queue().Size(), 1);
    EXPECT_EQ(Job(0)->m_id, 1);
    EXPECT_EQ(Job(0)->m_matType, MaterialLibrary::MaterialConcreteFloor);
    EXPECT_EQ(Job(0)->m_workDone, 0.0f);

    // Out-of-range materials, NumMaterials and -1, make no job.
    Queue().Request_Construction(4, 4, MaterialLibrary::NumMaterials);
    Queue().Request_Construction(5, 4, -1);
    EXPECT_EQ(Queue().Size(), 1);
}

TEST_F(WorkQueueRequestsTest, ConstructionReservesItsMaterialAndGivesItBackWhenTheOrderChanges)
{
    WorldObject* brick = Place(WorldObject::TypeBrick, 2.5f, 2.5f);
    // The brick is reserved as the job's material when the wall is requested.
    Queue().Request_Construction(4, 4, MaterialLibrary::MaterialBrickWall);
    EXPECT_EQ(Job(0)->AssignedObject(), brick->m_id);
    EXPECT_TRUE(Job(0)->HasMaterialsAssigned());

    // Concrete is needed now: the brick is free for other work again.
    Queue().Request_Construction(4, 4, MaterialLibrary::MaterialConcreteFloor);
    EXPECT_FALSE(Job(0)->AssignedObject().IsValid());
    EXPECT_EQ(Queue().IsObjectAssignedToJob(brick), -1);
    EXPECT_FALSE(Job(0)->HasMaterialsAssigned());
}

TEST_F(WorkQueueRequestsTest, PlacingTheSameObjectTwiceMakesOneJob)
{
    int first = Queue().Request_PlaceObject(6, 6, Vector2(1.0f, 0.0f), WorldObject::TypeBed);
    // The second request returns the same id and keeps the first orientation.
    EXPECT_EQ(Queue().Request_PlaceObject(6, 6, Vector2(0.0f, 1.0f), WorldObject::TypeBed), first);
    EXPECT_EQ(Job(0)->m_orientation, Vector2(1.0f, 0.0f));
    EXPECT_NE(Queue().Request_PlaceObject(6, 6, Vector2(0.0f, 1.0f), WorldObject::TypeToilet), first);
    // An out-of-range object type is refused with -1.
    EXPECT_EQ(Queue().Request_PlaceObject(6, 6, Vector2(), WorldObject::NumObjects), -1);
    EXPECT_EQ(Queue().Size(), 2);
}

TEST_F(WorkQueueRequestsTest, RefusedRequests)
{
    WorldObject* prisoner = Place(WorldObject::TypeEntityPrisoner, 7.5f, 7.5f);
    WorldObject* door = Place(WorldObject::TypeJailDoor, 9.5f, 9.5f);
    WorldObject* bed = Place(WorldObject::TypeBed, 3.5f, 3.5f);

    EXPECT_NE(Queue().Request_EscortPrisoner(prisoner->m_id, 2, 2), -1);
    EXPECT_EQ(Queue().Request_PunishPrisoner(prisoner->m_id), -1);  // he is being escorted
    // An invalid id is refused.
    EXPECT_EQ(Queue().Request_PunishPrisoner(ObjectId()), -1);

    EXPECT_NE(Queue().Request_SearchObject(bed->m_id), -1);
    // A second search of the same object is refused.
    EXPECT_EQ(Queue().Request_SearchObject(bed->m_id), -1);

    EXPECT_NE(Queue().Request_UnlockDoor(door->m_id), -1);
    EXPECT_EQ(Queue().Request_UnlockDoor(door->m_id), -1);
    // With the door's jobs cancelled, the lockdown alone is enough to refuse the unlock.
    Queue().CancelAllJobs(door->m_id);
    m_world->m_doorsLockedDown = true;
    EXPECT_EQ(Queue().Request_UnlockDoor(door->m_id), -1);

    Queue().Request_DismantleObject(bed->m_id);  // it has a search job already
    EXPECT_EQ(Queue().CountJobs(WorkQueueItem::TypeDismantleObject, false, false), 0);
    // A prisoner is not rubbish: no dump job is made.
    Queue().Request_DumpObject(prisoner->m_id);
    EXPECT_EQ(Queue().CountJobs(WorkQueueItem::TypeDumpObject, false, false), 0);
}

TEST_F(WorkQueueRequestsTest, SmallRubbishIsDumpedInABinOrJoinsANearbyDumpPoint)
{
    // A room with two bins.
    Room* room = m_world->CreateRoom();
    room->m_roomType = MaterialLibrary::ZoneGarbage;
    // A garbage room over cells 2 to 7 by 2 to 5, with a bin in two opposite corners.
    for (int x = 2; x < 8; ++x)
    {
        for (int y = 2; y < 6; ++y)
        {
            room->AddCell(x, y);
            m_world->GetCell(x, y)->m_room = room->m_id;
        }
    }
    WorldObject* bins[] = {Place(WorldObject::TypeBin, 2.5f, 2.5f), Place(WorldObject::TypeBin, 7.5f, 5.5f)};
    WorldObject* tray = Place(WorldObject::TypeFoodTrayDirty, 4.5f, 4.5f);
    Queue().Request_DumpObject(tray->m_id);
    ASSERT_EQ(Queue().Size(), 1);
    WorkQueueItem* dump = Job(0);
    // Requesting the dump marks the tray as garbage.
    EXPECT_TRUE(tray->m_garbage);
    bool onABin = false;
    for (WorldObject* bin : bins)
        onABin = onABin || (dump->m_cellX == static_cast<int>(bin->m_pos.x) &&
                            dump->m_cellY == static_cast<int>(bin->m_pos.y));
    EXPECT_TRUE(onABin);

    // Outside any room: 4 cells from that dump point it is joined, 6 not.
    for (int distance : {4, 6})
    {
        // Each bag lies distance cells east of the dump cell on row 12, outside the room. Moving
        // the dump job to row 12 leaves only the x distance: at 4 the new job shares its cell, at
        // 6 it gets its own.
        WorldObject* bag = Place(WorldObject::TypeFoodTrayDirty, dump->m_cellX + distance + 0.5f, 12.5f);
        dump->m_cellY = 12;
        Queue().Request_DumpObject(bag->m_id);
        const WorkQueueItem* added = Job(Queue().Size() - 1);
        EXPECT_EQ(added->m_cellX == dump->m_cellX, distance == 4) << distance;
    }
}

TEST_F(WorkQueueRequestsTest, SearchingARoomAsksForEachHidingPlaceAndPrisoner)
{
    Room* room = m_world->CreateRoom();
    room->m_roomType = MaterialLibrary::ZoneCell;
    room->AddCell(5, 5);
    room->AddCell(6, 5);
    m_world->GetCell(5, 5)->m_room = room->m_id;
    m_world->GetCell(6, 5)->m_room = room->m_id;
    Place(WorldObject::TypeBed, 5.5f, 5.5f);
    WorldObject* toilet = Place(WorldObject::TypeToilet, 6.5f, 5.5f);
    Place(WorldObject::TypeEntityPrisoner, 6.5f, 5.5f);
    // The toilet is already being searched, so the room search cannot ask for it again.
    Queue().Request_SearchObject(toilet->m_id);

    LList<int> ids;
    Queue().Request_SearchRoom(room->m_id, ids, true);
    // One id each for the bed, the toilet and the prisoner, and only the toilet's is refused with
    // -1.
    ASSERT_EQ(ids.Size(), 3);
    int refused = 0;
    for (int i = 0; i < ids.Size(); ++i)
        refused += ids[i] == -1;
    EXPECT_EQ(refused, 1);
}

TEST_F(WorkQueueRequestsTest, LoosePileJoinsALikePileNearby)
{
    Stack* pile = Pile(WorldObject::TypeBrick, 3, 8.5f, 8.5f);
    WorldObject* brick = Place(WorldObject::TypeBrick, 11.5f, 8.5f);
    WorldObject* far = Place(WorldObject::TypeBrick, 18.5f, 1.5f);
    // The brick 3 cells from the pile joins it: the job targets the pile's cell and carries the
    // brick.
    EXPECT_TRUE(Queue().Request_StackObject(brick->m_id));
    EXPECT_EQ(Job(0)->m_cellX, static_cast<int>(pile->m_pos.x));
    EXPECT_EQ(Job(0)->AssignedObject(), brick->m_id);
    // Ten cells across and seven down from the pile is too far, so the request fails.
    EXPECT_FALSE(Queue().Request_StackObject(far->m_id));
}

TEST_F(WorkQueueRequestsTest, CleaningJobsAreIndoorOrOutdoorOnce)
{
    m_world->GetCell(3, 3)->m_indoor = true;
    Queue().Request_ImproveCell(3, 3);
    // The repeated request adds nothing; the unmarked cell (4, 3) gets an outdoor job.
    Queue().Request_ImproveCell(3, 3);
    Queue().Request_ImproveCell(4, 3);
    ASSERT_EQ(Queue().Size(), 2);
    EXPECT_EQ(Job(0)->m_type, WorkQueueItem::TypeImproveCellIndoor);
    EXPECT_EQ(Job(1)->m_type, WorkQueueItem::TypeImproveCellOutdoor);

    auto* door = dynamic_cast<Door*>(Place(WorldObject::TypeDoor, 8.5f, 8.5f));
    door->m_mode = Door::ModeLockedShut;
    // A cell holding a door locked shut gets no cleaning job.
    Queue().Request_ImproveCell(8, 8);
    EXPECT_EQ(Queue().Size(), 2);
}

}  // namespace
