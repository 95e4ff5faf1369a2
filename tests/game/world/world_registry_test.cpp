/*
 * Exercises the world's registries of objects and rooms through their public queries: how id slots
 * are handed out and reused, how lookups by cell, name, square, zone, ring, sector and room
 * behave, how room security levels and sector-weighted attacker counts come out, how prisoners are
 * tied to cells, and how dropped items are piled. Each fixture derives from WorldFixture and adds
 * small builders. WorldSectorTest first drives the sector system until its broadcast ends, so
 * sector and region answers are settled before a case body runs. The stacking cases choose
 * whatever pileable type the loaded material data offers, and rely on absorbed objects being
 * marked, not freed, until the next world update.
 */
#include <climits>
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "probe_object.h"
#include "world/people/guard.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/prop.h"
#include "world/room.h"
#include "world/security/escape_map.h"
#include "world/security/sector_system.h"
#include "world/stack.h"
#include "world_fixture.h"

namespace
{

class WorldRegistryTest : public WorldFixture
{
protected:
    // Builds a room of the given type and links it both ways: the room records each cell through
    // AddCell, and the grid cell's m_room names the room, which is what GetCell(x, y)->GetRoom()
    // later reads. An empty list gives a room with no cells, used for the no-cells security level
    // and for rooms that must never be chosen.
    Room* AddRoom(int type, std::initializer_list<WorldPosition> cells)
    {
        Room* room = m_world->CreateRoom();
        room->m_roomType = type;
        for (const WorldPosition& cell : cells)
        {
            room->AddCell(cell.x, cell.y);
            m_world->GetCell(cell.x, cell.y)->m_room = room->m_id;
        }
        return room;
    }

    // Copies the list in order into a std::vector so standard size and contents checks can be
    // applied to it.
    static std::vector<ObjectId> ToVector(const LList<ObjectId>& list)
    {
        std::vector<ObjectId> ids;
        for (int i = 0; i < list.Size(); ++i)
            ids.push_back(list[i]);
        return ids;
    }

    // Counts how often id occurs in the list; used where a search may append the same object more
    // than once, such as a footprint reached through two cells.
    static int Count(const LList<ObjectId>& list, const ObjectId& id)
    {
        int count = 0;
        for (int i = 0; i < list.Size(); ++i)
            count += list[i] == id ? 1 : 0;
        return count;
    }
};

// Registry indices are handed out from 0 in order of addition. A freed index is reused first, but
// under a new unique id, so the earlier ObjectId for that index no longer resolves.
TEST_F(WorldRegistryTest, SlotsAreReusedLowestFirstAndStaleIdsFindNothing)
{
    ProbeObject* a = AddProbe(1.5f, 1.5f);
    ProbeObject* b = AddProbe(2.5f, 1.5f);
    ProbeObject* c = AddProbe(3.5f, 1.5f);
    EXPECT_EQ(a->m_id.m_index, 0);
    EXPECT_EQ(b->m_id.m_index, 1);
    EXPECT_EQ(c->m_id.m_index, 2);

    // Kept so the stale id can still be tried after its index has a new owner.
    ObjectId oldB = b->m_id;
    m_world->RemoveObject(oldB);
    EXPECT_EQ(m_world->GetObject(oldB), nullptr);

    ProbeObject* d = AddProbe(4.5f, 1.5f);
    EXPECT_EQ(d->m_id.m_index, 1);
    // Only the unique part differs between oldB and d, and that alone makes oldB stale.
    EXPECT_NE(d->m_id.m_uniqueId, oldB.m_uniqueId);
    EXPECT_EQ(m_world->GetObject(oldB), nullptr);
    EXPECT_EQ(m_world->GetObject(d->m_id), d);

    // Removing by a stale id leaves the slot's new owner alone.
    m_world->RemoveObject(oldB);
    // RemoveObject checks the unique part as well, so removing by oldB leaves d registered.
    EXPECT_EQ(m_world->GetObject(d->m_id), d);
}

// Each id is bad in a different way: the invalid default, a negative or out-of-range index, a
// wrong unique part, and both extremes of int. Every lookup, removal and query taking an id must
// answer null, zero or nothing and leave the real probe where it is.
TEST_F(WorldRegistryTest, GarbageIdsAnswerNullAndRemoveNothing)
{
    ProbeObject* probe = AddProbe(1.5f, 1.5f);
    const ObjectId ids[] = {
        ObjectId(),
        ObjectId(-5, probe->m_id.m_uniqueId),
        ObjectId(1000, probe->m_id.m_uniqueId),
        ObjectId(probe->m_id.m_index, -1),
        ObjectId(probe->m_id.m_index, probe->m_id.m_uniqueId + 1),
        ObjectId(INT_MAX, INT_MAX),
        ObjectId(INT_MIN, INT_MIN),
    };
    for (const ObjectId& id : ids)
    {
        SCOPED_TRACE(testing::Message() << id.m_index << "," << id.m_uniqueId);
        EXPECT_EQ(m_world->GetObject(id), nullptr);
        EXPECT_EQ(m_world->GetRoom(id), nullptr);
        m_world->RemoveObject(id);
        m_world->RemoveRoom(id);
        EXPECT_EQ(m_world->GetObject(probe->m_id), probe);
        EXPECT_EQ(m_world->CountAttackers(id), 0);
        // Neither id here can name a live object, so no pile may be formed.
        EXPECT_FALSE(m_world->ConsiderStackingObject(ObjectId(), id).IsValid());
        EXPECT_EQ(m_world->GetRoomSecurityLevel(id), 0);
        // One list gathers both queries; it must still be empty after both.
        LList<ObjectId> objects;
        m_world->GetNeighbourObjects(id, objects, true);
        m_world->GetObjectsInRoom(id, objects);
        EXPECT_EQ(objects.Size(), 0);
        LList<WorldPosition> cells;
        m_world->GetEmptyNeighbourCells(id, cells, true);
        EXPECT_EQ(cells.Size(), 0);
        // Only run for not crashing, as both arguments are garbage.
        m_world->AssignPrisonerToCell(id, id);
    }
    // A null object is ignored, so the registry still holds only the probe.
    m_world->AddObject(nullptr);
    EXPECT_EQ(m_world->m_objects.Size(), 1);
}

// GetObject(x, y) answers the first object listed in a cell; LookupObject(x, y, type) filters by
// type, with -1 for any type. Name lookup is exact and case-sensitive.
TEST_F(WorldRegistryTest, LookupsByCellAndName)
{
    ProbeObject* box = AddProbe(4.5f, 4.5f);
    ProbeObject* bed = AddProbe(4.5f, 4.5f, WorldObject::TypeBed);
    bed->m_name = "Warden's bed";
    AddProbe(6.5f, 4.5f);  // no name at all

    // box was added before bed at the same cell, so it is listed first.
    EXPECT_EQ(m_world->GetObject(4, 4), box);
    EXPECT_EQ(m_world->GetObject(5, 4), nullptr);
    // A column off the grid answers null.
    EXPECT_EQ(m_world->GetObject(-1, 4), nullptr);
    EXPECT_TRUE(m_world->LookupObject(4, 4, -1) == box->m_id);
    EXPECT_TRUE(m_world->LookupObject(4, 4, WorldObject::TypeBed) == bed->m_id);
    EXPECT_FALSE(m_world->LookupObject(4, 4, WorldObject::TypeToilet).IsValid());

    EXPECT_TRUE(m_world->LookupObject(std::string("Warden's bed")) == bed->m_id);
    EXPECT_FALSE(m_world->LookupObject(std::string("warden's bed")).IsValid());
    // An empty name finds nothing, even though unnamed objects exist.
    EXPECT_FALSE(m_world->LookupObject(std::string()).IsValid());

    // A stale first entry answers null rather than another object.
    ObjectId boxId = box->m_id;
    m_world->RemoveObject(boxId);
    // The removed box's id is written back into slot 0 of the cell's list, so a stale entry sits
    // ahead of bed: GetObject(4, 4) then answers null, while the type lookup with -1 passes over
    // it and finds bed.
    m_world->GetCell(4, 4)->m_objects.PutDataAtSlot(boxId, 0);
    EXPECT_EQ(m_world->GetObject(4, 4), nullptr);
    EXPECT_TRUE(m_world->LookupObject(4, 4, -1) == bed->m_id);
}

// left and right are each two columns from (5, 5); the tie goes to left, which holds the lower
// registry slot. From (6, 5) right is nearer. The bed sits nearest to both but is of another type,
// so it is skipped.
TEST_F(WorldRegistryTest, NearestObjectPrefersTheLowestSlotAmongEquals)
{
    ProbeObject* left = AddProbe(3.5f, 5.5f);
    ProbeObject* right = AddProbe(7.5f, 5.5f);
    AddProbe(5.5f, 5.5f, WorldObject::TypeBed);
    // Probes added without a type are found as boxes here.
    EXPECT_TRUE(m_world->GetNearestObject(5, 5, WorldObject::TypeBox) == left->m_id);
    EXPECT_TRUE(m_world->GetNearestObject(6, 5, WorldObject::TypeBox) == right->m_id);
    EXPECT_FALSE(m_world->GetNearestObject(5, 5, WorldObject::TypeToilet).IsValid());
}

// GetNearbyObjects visits every cell in the square of the given reach around a point and appends
// what each cell lists, so an object spanning two visited cells is appended twice.
TEST_F(WorldRegistryTest, NearbyObjectsVisitTheSquareAndKeepDuplicates)
{
    ProbeObject* here = AddProbe(5.5f, 5.5f);
    AddProbe(6.5f, 5.5f);
    Prop* wide = AddProp(10.0f, 7.5f, 2, 1);  // covers (9, 7) and (10, 7)

    LList<ObjectId> list;
    // Reach 0 covers only cell (5, 5); the probe at (6.5, 5.5) stays out.
    m_world->GetNearbyObjects(5.0f, 5.0f, 0.0f, list);
    ASSERT_EQ(list.Size(), 1);
    EXPECT_TRUE(list[0] == here->m_id);

    list.Empty();
    // From (9.5, 7) with reach 1 the square runs over columns 8 to 10 and rows 6 to 8, taking in
    // both of the prop's cells (9, 7) and (10, 7).
    m_world->GetNearbyObjects(9.5f, 7.0f, 1.0f, list);
    EXPECT_EQ(Count(list, wide->m_id), 2);

    list.Empty();
    // The prop is not a box, so the type filter drops both of its entries.
    m_world->GetNearbyObjects(9.5f, 7.0f, 1.0f, list, WorldObject::TypeBox);
    EXPECT_EQ(list.Size(), 0);

    // Bad input: nothing, or everything on the grid, never a crash.
    list.Empty();
    // A NaN centre, a negative reach and a centre far off the grid each add nothing.
    m_world->GetNearbyObjects(NAN, 5.0f, 2.0f, list);
    m_world->GetNearbyObjects(5.0f, 5.0f, -3.0f, list);
    m_world->GetNearbyObjects(-1.0e30f, 1.0e30f, 1.0f, list);
    EXPECT_EQ(list.Size(), 0);
    // A vast reach is cut to the grid: here, the probe beside it and the prop twice, one entry per
    // covered cell, make 4.
    m_world->GetNearbyObjects(0.0f, 0.0f, 1.0e30f, list);
    EXPECT_EQ(list.Size(), 4);

    // The reach is summed in float: 5.1 + 0.9 is 6 exactly, so column 6 counts.
    ProbeObject* reached = AddProbe(6.5f, 9.5f);
    list.Empty();
    // 5.1f + 0.9f rounds to exactly 6.0f in float, so the square's right edge is column 6 and the
    // probe at x 6.5 is found once.
    m_world->GetNearbyObjects(5.1f, 9.0f, 0.9f, list);
    EXPECT_EQ(Count(list, reached->m_id), 1);
}

// GetObjectsInZone takes a corner, a width and a height. Unlike GetNearbyObjects it appends each
// object at most once, however many of its cells lie in the zone.
TEST_F(WorldRegistryTest, ZoneSearchesAppendEachObjectOnce)
{
    ProbeObject* box = AddProbe(2.5f, 2.5f);
    Prop* wide = AddProp(10.0f, 7.5f, 2, 1);

    LList<ObjectId> list;
    // A width of 0 makes an empty zone.
    m_world->GetObjectsInZone(2, 2, 0, 5, list);
    EXPECT_EQ(list.Size(), 0);

    // Over the whole area both objects are found, the wide prop once although it covers two cells.
    m_world->GetObjectsInZone(0, 0, 20, 16, list);
    EXPECT_EQ(ToVector(list).size(), 2u);
    EXPECT_EQ(Count(list, wide->m_id), 1);
    // The caller's list is never emptied, and what it holds is not repeated.
    m_world->GetObjectsInZone(2, 2, 1, 1, list);
    EXPECT_EQ(Count(list, box->m_id), 1);

    list.Empty();
    // The first zone's far corner would pass INT_MAX; the second, from INT_MIN with a span of
    // INT_MAX, ends at -1 and so stays left of and above the grid. Neither finds anything.
    m_world->GetObjectsInZone(INT_MAX - 2, INT_MAX - 2, INT_MAX, INT_MAX, list);
    m_world->GetObjectsInZone(INT_MIN, INT_MIN, INT_MAX, INT_MAX, list);
    EXPECT_EQ(list.Size(), 0);
    // A zone reaching past the grid on every side is clipped to it and finds both objects.
    m_world->GetObjectsInZone(-50, -50, 100, 100, list);
    EXPECT_EQ(list.Size(), 2);
}

// Takes the first type whose template carries the door property, so the case does not hang on
// which type the data calls a door.
TEST_F(WorldRegistryTest, ObjectsWithAPropertyInOneCell)
{
    int doorType = -1;
    for (int type = 1; type < WorldObject::NumObjects && doorType == -1; ++type)
    {
        if (MaterialLibrary::GetObject(type).m_properties & MaterialLibrary::PropertyDoor)
            doorType = type;
    }
    ASSERT_NE(doorType, -1) << "the material data names no door";
    ProbeObject* door = AddProbe(3.5f, 3.5f, doorType);
    AddProbe(3.5f, 3.5f);
    LList<ObjectId> list;
    // Returns how many it found and appends their ids; the box in the same cell lacks the
    // property.
    EXPECT_EQ(m_world->GetObjectsWithProperty(3, 3, MaterialLibrary::PropertyDoor, list), 1);
    ASSERT_EQ(list.Size(), 1);
    EXPECT_TRUE(list[0] == door->m_id);
    // The count covers only this call's cell, which is empty, even though the list still holds the
    // door.
    EXPECT_EQ(m_world->GetObjectsWithProperty(4, 3, MaterialLibrary::PropertyDoor, list), 0);
}

// Both neighbour queries look at the one-cell ring around an object's footprint; the flag says
// whether the four diagonal corner cells are included.
TEST_F(WorldRegistryTest, RingAroundAFootprint)
{
    ProbeObject* centre = AddProbe(5.5f, 5.5f);
    ProbeObject* side = AddProbe(4.5f, 5.5f);
    ProbeObject* corner = AddProbe(6.5f, 6.5f);
    AddProbe(8.5f, 5.5f);  // two cells away

    LList<ObjectId> sides;
    // Sides only: side at (4, 5) is found, corner at (6, 6) is not.
    m_world->GetNeighbourObjects(centre->m_id, sides, false);
    ASSERT_EQ(sides.Size(), 1);
    EXPECT_TRUE(sides[0] == side->m_id);

    LList<ObjectId> all;
    // With corners the diagonal probe joins; the probe at (8, 5) lies outside the ring.
    m_world->GetNeighbourObjects(centre->m_id, all, true);
    EXPECT_EQ(all.Size(), 2);
    EXPECT_EQ(Count(all, corner->m_id), 1);

    // Columns outer, rows inner; the occupied cells are left out.
    LList<WorldPosition> empty;
    m_world->GetEmptyNeighbourCells(centre->m_id, empty, false);
    // Four side cells less the one taken by side leaves 3.
    ASSERT_EQ(empty.Size(), 3);
    EXPECT_EQ(empty[0], WorldPosition(5, 4));
    EXPECT_EQ(empty[1], WorldPosition(5, 6));
    EXPECT_EQ(empty[2], WorldPosition(6, 5));

    // Around a 2 x 1 footprint at the grid's corner: off-grid cells qualify.
    Prop* wide = AddProp(1.0f, 0.5f, 2, 1);
    LList<WorldPosition> ring;
    m_world->GetEmptyNeighbourCells(wide->m_id, ring, true);
    // The prop covers (0, 0) and (1, 0); a 4 by 3 box around it less those two cells gives 10, and
    // the cells in row -1 and column -1 are listed though they lie off the grid.
    EXPECT_EQ(ring.Size(), 10);
    EXPECT_EQ(ring[0], WorldPosition(-1, -1));

    // A footprint of no size by the west edge: one column, whose two rows
    // are both end rows, so its cells are corners only.
    Prop* speck = AddProp(0.5f, 12.5f, 0, 0);
    LList<WorldPosition> sidesOnly;
    // Without corners neither of those cells is listed.
    m_world->GetEmptyNeighbourCells(speck->m_id, sidesOnly, false);
    EXPECT_EQ(sidesOnly.Size(), 0);
    LList<WorldPosition> withCorners;
    // With corners both come back, upper row first.
    m_world->GetEmptyNeighbourCells(speck->m_id, withCorners, true);
    ASSERT_EQ(withCorners.Size(), 2);
    EXPECT_EQ(withCorners[0], WorldPosition(0, 11));
    EXPECT_EQ(withCorners[1], WorldPosition(0, 12));
}

// GetEmptyNearbyCells lists cells in the square of the given radius around a cell that hold
// neither an object nor a wall.
TEST_F(WorldRegistryTest, EmptyNearbyCellsSkipWallsAndObjects)
{
    AddProbe(5.5f, 5.5f);
    m_world->GetCell(4, 4)->m_material = MaterialLibrary::MaterialConcreteWall;
    LList<WorldPosition> cells;
    m_world->GetEmptyNearbyCells(5, 5, 1, cells);
    // Of the 3 by 3 block the centre holds the probe and (4, 4) is wall, leaving 7.
    EXPECT_EQ(cells.Size(), 7);
    EXPECT_EQ(cells.FindData(WorldPosition(5, 5)), -1);
    EXPECT_EQ(cells.FindData(WorldPosition(4, 4)), -1);

    cells.Empty();
    m_world->GetEmptyNearbyCells(0, 0, 1, cells);
    EXPECT_EQ(cells.Size(), 9);  // off-grid positions count as empty
    cells.Empty();
    // Between them these two calls add a single cell, and the extreme coordinates must not break
    // the scan.
    m_world->GetEmptyNearbyCells(5, 5, -1, cells);
    m_world->GetEmptyNearbyCells(INT_MAX, INT_MIN, 0, cells);
    EXPECT_EQ(cells.Size(), 1);
}

// Rooms are found by id, through their grid cell, by type, which answers the first made of it, or
// by exact, case-sensitive name, where an empty name finds nothing.
TEST_F(WorldRegistryTest, RoomsByIdTypeAndName)
{
    Room* cell = AddRoom(MaterialLibrary::ZoneCell, {{1, 1}});
    Room* kitchen = AddRoom(MaterialLibrary::ZoneKitchen, {{5, 5}, {5, 6}});
    Room* secondCell = AddRoom(MaterialLibrary::ZoneCell, {});
    kitchen->m_name = "Kitchen A";

    EXPECT_EQ(m_world->GetRoom(cell->m_id), cell);
    EXPECT_EQ(m_world->GetCell(5, 6)->GetRoom(), kitchen);
    // cell was made before secondCell, so the type lookup answers cell.
    EXPECT_EQ(m_world->GetRoom(MaterialLibrary::ZoneCell), cell);
    EXPECT_EQ(m_world->GetRoom(MaterialLibrary::ZoneYard), nullptr);
    LList<ObjectId> cells;
    // Every room of the type is listed in creation order, empty ones included.
    m_world->GetRooms(MaterialLibrary::ZoneCell, cells);
    ASSERT_EQ(cells.Size(), 2);
    EXPECT_TRUE(cells[1] == secondCell->m_id);
    EXPECT_TRUE(m_world->LookupRoom("Kitchen A") == kitchen->m_id);
    EXPECT_FALSE(m_world->LookupRoom("").IsValid());
    EXPECT_FALSE(m_world->LookupRoom("kitchen a").IsValid());

    ProbeObject* box = AddProbe(5.5f, 6.5f);
    // The box at (5.5, 6.5) stands on the kitchen's cell (5, 6). Here -1 finds nothing, unlike the
    // cell lookup, where -1 means any type.
    EXPECT_TRUE(m_world->LookupObject(kitchen->m_id, WorldObject::TypeBox) == box->m_id);
    EXPECT_FALSE(m_world->LookupObject(kitchen->m_id, -1).IsValid());
    LList<ObjectId> inRoom;
    m_world->GetObjectsInRoom(kitchen->m_id, inRoom);
    EXPECT_EQ(inRoom.Size(), 1);

    // No cells: the highest level; no room: 0.
    EXPECT_EQ(m_world->GetRoomSecurityLevel(secondCell->m_id), World::NoSecurityLevel);
    EXPECT_EQ(m_world->GetRoomSecurityLevel(ObjectId()), 0);

    ObjectId kitchenId = kitchen->m_id;
    // Removing a room clears its grid cells' link and frees its index; the next room takes that
    // index under a new unique id, so the old id stays dead.
    m_world->RemoveRoom(kitchenId);
    EXPECT_EQ(m_world->GetRoom(kitchenId), nullptr);
    EXPECT_EQ(m_world->GetCell(5, 6)->GetRoom(), nullptr);
    Room* reused = m_world->CreateRoom();
    EXPECT_EQ(reused->m_id.m_index, kitchenId.m_index);
    EXPECT_EQ(m_world->GetRoom(kitchenId), nullptr);
}

// The level is the smallest escape-map door count over the room's cells: the minimum of 3, 1 and 2
// is 1.
TEST_F(WorldRegistryTest, SecurityLevelIsTheFewestDoorsOutOfAnyCell)
{
    Room* room = AddRoom(MaterialLibrary::ZoneCell, {{3, 3}, {4, 3}, {5, 3}});
    m_world->m_escapeMap->GetValue(3, 3)->m_doors = 3;
    m_world->m_escapeMap->GetValue(4, 3)->m_doors = 1;
    m_world->m_escapeMap->GetValue(5, 3)->m_doors = 2;
    EXPECT_EQ(m_world->GetRoomSecurityLevel(room->m_id), 1);
}

// Two sectors: indoors west of column 10, outdoors east of it; and a walled
// pocket (cells 1..3, 10..12) cut off from everything, a region of its own.
class WorldSectorTest : public WorldRegistryTest
{
protected:
    // Marks columns 0 to 9 indoors and walls the edge of a 5 by 5 block at x 0 to 4, y 9 to 13;
    // then flags every cell changed and runs sector updates until the broadcast ends, for at most
    // 1000 passes.
    void SetUp() override
    {
        WorldRegistryTest::SetUp();
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < kHeight; ++y)
                m_world->GetCell(x, y)->m_indoor = true;
        for (int x = 0; x <= 4; ++x)
            for (int y = 9; y <= 13; ++y)
                if (x == 0 || x == 4 || y == 9 || y == 13)
                    m_world->GetCell(x, y)->m_material = MaterialLibrary::MaterialConcreteWall;
        m_world->ScratchAll(true);
        SectorSystem& sectors = *m_world->m_sectorSystem;
        // The i == 0 test forces one update even before any broadcast has begun; the cap keeps a
        // broadcast that never ends from hanging the run, and the assertion after it reports that
        // case.
        for (int i = 0; i < 1000 && (i == 0 || sectors.IsBroadcastRunning()); ++i)
        {
            sectors.Update(0.0f);
            m_world->ClearScratched();
        }
        ASSERT_FALSE(sectors.IsBroadcastRunning());
        // Indoors and outdoors are separate sectors within one region; the walled block is a
        // region of its own.
        ASSERT_FALSE(sectors.SameSector(2, 2, 12, 2));
        ASSERT_TRUE(sectors.SameSector(2, 2, 5, 5));
        ASSERT_TRUE(sectors.SameRegionColour(2, 2, 12, 2));
        ASSERT_FALSE(sectors.SameRegionColour(2, 11, 12, 2));
    }

    int SectorOf(int x, int y) { return m_world->m_sectorSystem->GetCell(x, y).m_sectorId; }
};

// Each attacker adds 1 when near the victim in the victim's sector and 0.5 from another sector or
// from ten cells or more; the shackled and the dead add nothing, and the sum is truncated to int.
TEST_F(WorldSectorTest, AttackersCountFullyOnlyNearbyInTheVictimsSector)
{
    auto* victim = dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 2.5f, 2.5f));
    auto* first = dynamic_cast<Guard*>(Place(WorldObject::TypeEntityGuard, 5.5f, 2.5f));
    auto* second = dynamic_cast<Guard*>(Place(WorldObject::TypeEntityGuard, 2.5f, 5.5f));
    auto* rioter = dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 11.5f, 2.5f));
    ASSERT_TRUE(victim && first && second && rioter);
    first->m_targetObject = victim->m_id;
    second->m_targetObject = victim->m_id;
    m_world->m_enabledMisconduct = true;
    rioter->m_misbehavior = Prisoner::MisbehaviorFighting;
    rioter->m_targetObject = victim->m_id;

    // 1 + 1 + 0.5 from the other sector, truncated.
    EXPECT_EQ(m_world->CountAttackers(victim->m_id), 2);

    // A second rioter across the wall makes it 3; shackled, he counts nothing.
    auto* another = dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 12.5f, 4.5f));
    ASSERT_NE(another, nullptr);
    another->m_misbehavior = Prisoner::MisbehaviorRioting;
    another->m_targetObject = victim->m_id;
    // Two rioters across the wall at 0.5 each: 1 + 1 + 0.5 + 0.5 = 3.
    EXPECT_EQ(m_world->CountAttackers(victim->m_id), 3);
    another->m_shackled = true;
    // The shackled rioter drops out: 2.5 truncates to 2.
    EXPECT_EQ(m_world->CountAttackers(victim->m_id), 2);

    // A guard at ten cells or more counts half; a dead one nothing.
    first->m_pos.Set(2.5f, 12.5f);
    // first now stands ten cells off: 0.5 + 1 + 0.5 = 2.
    EXPECT_EQ(m_world->CountAttackers(victim->m_id), 2);
    second->m_damage = 1.0f;
    // second is dead: 0.5 + 0.5 = 1.
    EXPECT_EQ(m_world->CountAttackers(victim->m_id), 1);
    m_world->m_enabledMisconduct = false;
    // With misconduct off the rioter stops counting, and the far guard's 0.5 truncates to 0.
    EXPECT_EQ(m_world->CountAttackers(victim->m_id), 0);
}

// GetObjectsInSector appends objects standing in cells of one sector, optionally of one type. The
// list is not emptied between calls, hence 2 after the second search; unknown sector ids find
// nothing.
TEST_F(WorldSectorTest, SectorSearchesStayInsideTheSector)
{
    ProbeObject* left = AddProbe(3.5f, 3.5f);
    ProbeObject* right = AddProbe(12.5f, 3.5f);
    LList<ObjectId> list;
    m_world->GetObjectsInSector(SectorOf(3, 3), list);
    ASSERT_EQ(list.Size(), 1);
    EXPECT_TRUE(list[0] == left->m_id);
    m_world->GetObjectsInSector(SectorOf(12, 3), list, WorldObject::TypeBox);
    EXPECT_EQ(list.Size(), 2);
    EXPECT_EQ(Count(list, right->m_id), 1);
    list.Empty();
    m_world->GetObjectsInSector(-7, list);
    m_world->GetObjectsInSector(123456, list);
    EXPECT_EQ(list.Size(), 0);
}

// The answer is a room of the type lying in the asking cell's region: the walled block gets its
// own kitchen, the main region the outdoor one, and the kitchen with no cells, made first, is
// never chosen.
TEST_F(WorldSectorTest, AnAccessableRoomLiesInTheSameRegion)
{
    AddRoom(MaterialLibrary::ZoneKitchen, {});
    Room* pocket = AddRoom(MaterialLibrary::ZoneKitchen, {{2, 11}});
    Room* outside = AddRoom(MaterialLibrary::ZoneKitchen, {{14, 4}});
    EXPECT_EQ(m_world->GetAccessableRoom(MaterialLibrary::ZoneKitchen, 15, 8), outside);
    EXPECT_EQ(m_world->GetAccessableRoom(MaterialLibrary::ZoneKitchen, 5, 5), outside);
    EXPECT_EQ(m_world->GetAccessableRoom(MaterialLibrary::ZoneKitchen, 3, 10), pocket);
    EXPECT_EQ(m_world->GetAccessableRoom(MaterialLibrary::ZoneYard, 2, 2), nullptr);
}

// People ask for the same rooms many times in one update: a room made,
// removed or changed by an object earlier in the pass is seen by those
// updated after it.
TEST_F(WorldSectorTest, AnAccessableRoomFollowsRoomChangesWithinOneUpdate)
{
    enum Start
    {
        NoKitchen,
        EmptyKitchen,
        Kitchen
    };
    struct Case
    {
        const char* name;
        Start start;
        std::function<void(Room*&)> change;
        bool foundAfter;
    };
    // Each case changes kitchens from inside the middle probe's update and states whether the
    // later probe then finds one from (5, 5); the outdoor cell (14, 4) shares that region.
    const Case cases[] = {
        {"made", NoKitchen, [this](Room*& kitchen) { kitchen = AddRoom(MaterialLibrary::ZoneKitchen, {{14, 4}}); },
         true},
        {"removed", Kitchen, [this](Room*& kitchen) { m_world->RemoveRoom(kitchen->m_id); kitchen = nullptr; },
         false},
        {"emptied", Kitchen, [](Room*& kitchen) { kitchen->RemoveCell(14, 4); }, false},
        {"given a cell", EmptyKitchen, [](Room*& kitchen) { kitchen->AddCell(14, 4); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Room* kitchen = nullptr;
        if (c.start == EmptyKitchen)
            kitchen = AddRoom(MaterialLibrary::ZoneKitchen, {});
        else if (c.start == Kitchen)
            kitchen = AddRoom(MaterialLibrary::ZoneKitchen, {{14, 4}});
        // The first probe runs before the change, so it sees a kitchen only when one with a cell
        // existed from the start.
        Room* const expectedFirst = c.start == Kitchen ? kitchen : nullptr;
        Room* seenFirst = nullptr;
        Room* seenAfter = nullptr;
        // Makes an update callback that stores what GetAccessableRoom answers into the given
        // variable.
        auto ask = [this](Room*& seen) {
            return [this, &seen](ProbeObject&) { seen = m_world->GetAccessableRoom(MaterialLibrary::ZoneKitchen, 5, 5); };
        };
        // The expectations rely on the world updating the three probes in the order they were
        // added.
        ProbeObject* first = AddProbe(5.5f, 5.5f);
        first->m_onUpdate = ask(seenFirst);
        ProbeObject* changer = AddProbe(6.5f, 5.5f);
        changer->m_onUpdate = [&](ProbeObject&) { c.change(kitchen); };
        ProbeObject* after = AddProbe(7.5f, 5.5f);
        after->m_onUpdate = ask(seenAfter);

        // One world update runs all three callbacks.
        m_world->Update(0.0f);
        EXPECT_EQ(seenFirst, expectedFirst);
        EXPECT_EQ(seenAfter, c.foundAfter ? kitchen : nullptr);

        // Cleared so the next case starts with no probes and no kitchens; kitchen is already null
        // after the removal case.
        for (ProbeObject* probe : {first, changer, after})
            m_world->RemoveObject(probe->m_id);
        if (kitchen)
            m_world->RemoveRoom(kitchen->m_id);
    }
}

class PrisonerAssignmentTest : public WorldRegistryTest
{
protected:
    Prisoner* AddPrisoner(float x, float y)
    {
        return dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, x, y));
    }
};

// Assignment links prisoner and room both ways, through the prisoner's m_cell and the room's
// m_entity.
TEST_F(PrisonerAssignmentTest, TakingAnOccupiedCellShacklesItsOccupant)
{
    Prisoner* a = AddPrisoner(2.5f, 2.5f);
    Prisoner* b = AddPrisoner(3.5f, 2.5f);
    ASSERT_TRUE(a && b);
    Room* cell = AddRoom(MaterialLibrary::ZoneCell, {{1, 1}});

    m_world->AssignPrisonerToCell(a->m_id, cell->m_id);
    EXPECT_TRUE(a->m_cell == cell->m_id);
    EXPECT_TRUE(cell->m_entity == a->m_id);

    m_world->AssignPrisonerToCell(b->m_id, cell->m_id);
    // The earlier occupant loses his cell and is shackled.
    EXPECT_FALSE(a->m_cell.IsValid());
    EXPECT_TRUE(a->m_shackled);
    EXPECT_TRUE(cell->m_entity == b->m_id);
    EXPECT_TRUE(b->m_cell == cell->m_id);
    EXPECT_FALSE(b->m_shackled);

    // Assigned again to his own cell, he is not shackled by himself.
    m_world->AssignPrisonerToCell(b->m_id, cell->m_id);
    EXPECT_FALSE(b->m_shackled);
    EXPECT_TRUE(cell->m_entity == b->m_id);
}

// A holding cell is set as the prisoner's m_cell but records nobody in m_entity, and moving there
// clears his claim on the old cell; an invalid room clears m_cell.
TEST_F(PrisonerAssignmentTest, HoldingCellsRecordNobody)
{
    Prisoner* a = AddPrisoner(2.5f, 2.5f);
    ASSERT_NE(a, nullptr);
    Room* cell = AddRoom(MaterialLibrary::ZoneCell, {{1, 1}});
    Room* holding = AddRoom(MaterialLibrary::ZoneHoldingCell, {{8, 8}});
    m_world->AssignPrisonerToCell(a->m_id, cell->m_id);

    m_world->AssignPrisonerToCell(a->m_id, holding->m_id);
    EXPECT_FALSE(cell->m_entity.IsValid());
    EXPECT_FALSE(holding->m_entity.IsValid());
    EXPECT_TRUE(a->m_cell == holding->m_id);

    m_world->AssignPrisonerToCell(a->m_id, ObjectId());
    EXPECT_FALSE(a->m_cell.IsValid());
}

// Leaving a cell clears its m_entity only while it still names the prisoner who leaves.
TEST_F(PrisonerAssignmentTest, LeavingACellKeepsSomeoneElsesClaim)
{
    Prisoner* a = AddPrisoner(2.5f, 2.5f);
    Prisoner* b = AddPrisoner(3.5f, 2.5f);
    ASSERT_TRUE(a && b);
    Room* first = AddRoom(MaterialLibrary::ZoneCell, {{1, 1}});
    Room* second = AddRoom(MaterialLibrary::ZoneSolitary, {{9, 9}});
    m_world->AssignPrisonerToCell(a->m_id, first->m_id);
    // A stale claim: the room went to b, but a still names it.
    first->m_entity = b->m_id;
    b->m_cell = first->m_id;

    m_world->AssignPrisonerToCell(a->m_id, second->m_id);
    EXPECT_TRUE(first->m_entity == b->m_id);
    EXPECT_TRUE(second->m_entity == a->m_id);
}

// An object that is not a prisoner is ignored, and a room that is not a cell type is refused, so
// the prisoner keeps his old cell.
TEST_F(PrisonerAssignmentTest, OnlyPrisonersAndCellRoomsTakePart)
{
    Prisoner* a = AddPrisoner(2.5f, 2.5f);
    ASSERT_NE(a, nullptr);
    ProbeObject* box = AddProbe(4.5f, 4.5f);
    Room* cell = AddRoom(MaterialLibrary::ZoneCell, {{1, 1}});
    Room* kitchen = AddRoom(MaterialLibrary::ZoneKitchen, {{5, 5}});

    m_world->AssignPrisonerToCell(box->m_id, cell->m_id);
    EXPECT_FALSE(cell->m_entity.IsValid());

    m_world->AssignPrisonerToCell(a->m_id, cell->m_id);
    m_world->AssignPrisonerToCell(a->m_id, kitchen->m_id);
    EXPECT_TRUE(a->m_cell == cell->m_id);
    EXPECT_FALSE(kitchen->m_entity.IsValid());
}

// Chooses, from the loaded material data, the first type other than a pile or an entity whose
// template lets it pile above one; every item here is of that type.
class StackingTest : public WorldRegistryTest
{
protected:
    void SetUp() override
    {
        WorldRegistryTest::SetUp();
        for (int type = 1; type < WorldObject::NumObjects && m_itemType == -1; ++type)
        {
            if (type != WorldObject::TypeStack && !WorldObject::IsEntity(type) &&
                MaterialLibrary::GetObject(type).m_maxStackSize > 1)
                m_itemType = type;
        }
        ASSERT_NE(m_itemType, -1) << "the material data names no type that piles";
    }

    WorldObject* AddItem(float x, float y, int subType = 0)
    {
        auto* item = new ProbeObject(m_itemType);
        item->m_subType = subType;
        item->m_pos.Set(x, y);
        m_world->AddObject(item);
        return item;
    }

    // Sets contents and subtype before registering, then lets AddItems raise the quantity rather
    // than writing it directly.
    Stack* AddPile(float x, float y, int contents, int quantity, int subType = 0)
    {
        auto* pile = dynamic_cast<Stack*>(WorldObject::Create(WorldObject::TypeStack));
        EXPECT_NE(pile, nullptr);
        pile->m_pos.Set(x, y);
        pile->m_contents = contents;
        pile->m_subType = subType;
        m_world->AddObject(pile);
        pile->AddItems(quantity);
        return pile;
    }

    // Null when the id is stale or names an object other than a pile.
    Stack* PileAt(const ObjectId& id) { return dynamic_cast<Stack*>(m_world->GetObject(id)); }

    // -1 until SetUp finds a pileable type.
    int m_itemType = -1;
};

// With nothing to pile with, the answer is an invalid id and the object is left as it was; a type
// that cannot pile answers its own id.
TEST_F(StackingTest, ALoneObjectStaysAsItIs)
{
    WorldObject* item = AddItem(4.5f, 4.5f);
    EXPECT_FALSE(m_world->ConsiderStackingObject(item->m_id).IsValid());
    EXPECT_FALSE(item->m_delete);
    EXPECT_EQ(m_world->GetObject(item->m_id), item);

    // A type that never piles answers its own id.
    ProbeObject* bed = AddProbe(4.5f, 4.5f, WorldObject::TypeBed);
    // Checked only when the data leaves beds unable to pile.
    if (MaterialLibrary::GetObject(WorldObject::TypeBed).m_maxStackSize < 2)
    {
        EXPECT_TRUE(m_world->ConsiderStackingObject(bed->m_id) == bed->m_id);
    }
}

// Two loose items of one subtype in a cell become a new pile of quantity 2 and that subtype; both
// are marked for deletion but stay registered until the next world update.
TEST_F(StackingTest, TwoLooseObjectsBecomeAPileOfTheirSubType)
{
    WorldObject* first = AddItem(4.5f, 4.5f, 3);
    WorldObject* dropped = AddItem(4.5f, 4.5f, 3);
    ObjectId result = m_world->ConsiderStackingObject(dropped->m_id);
    Stack* pile = PileAt(result);
    ASSERT_NE(pile, nullptr);
    EXPECT_EQ(pile->m_contents, m_itemType);
    EXPECT_EQ(pile->m_quantity, 2);
    EXPECT_EQ(pile->m_subType, 3);
    EXPECT_TRUE(first->m_delete);
    EXPECT_TRUE(dropped->m_delete);
    // Marked, not freed: the caller may still be holding it.
    EXPECT_EQ(m_world->GetObject(dropped->m_id), dropped);

    // Both go at the end of their next update.
    ObjectId firstId = first->m_id;
    ObjectId droppedId = dropped->m_id;
    // This update frees the marked objects and keeps the pile.
    m_world->Update(0.0f);
    EXPECT_EQ(m_world->GetObject(droppedId), nullptr);
    EXPECT_EQ(m_world->GetObject(firstId), nullptr);
    EXPECT_EQ(PileAt(result), pile);
}

// Items and piles held by a carrier are passed over, so an item dropped among only carried company
// stays loose.
TEST_F(StackingTest, CarriedObjectsTakeNoPartInAPile)
{
    ProbeEntity* carrier = new ProbeEntity;
    carrier->m_pos.Set(4.5f, 4.5f);
    m_world->AddObject(carrier);
    WorldObject* carried = AddItem(4.5f, 4.5f);
    Stack* carriedPile = AddPile(4.5f, 4.5f, m_itemType, 3);
    carried->NotifyCarried(carrier->m_id);
    carriedPile->NotifyCarried(carrier->m_id);

    WorldObject* dropped = AddItem(4.5f, 4.5f);
    EXPECT_FALSE(m_world->ConsiderStackingObject(dropped->m_id).IsValid());
    EXPECT_FALSE(dropped->m_delete);
    EXPECT_FALSE(carried->m_delete);
    EXPECT_EQ(carriedPile->m_quantity, 3);
}

// Subtypes must match, both when the world searches the cell and when the partner is named.
TEST_F(StackingTest, DifferentSubTypesNeverShareAPile)
{
    AddItem(4.5f, 4.5f, 1);
    AddPile(4.5f, 4.5f, m_itemType, 5, 1);
    WorldObject* dropped = AddItem(4.5f, 4.5f, 2);
    EXPECT_FALSE(m_world->ConsiderStackingObject(dropped->m_id).IsValid());
    EXPECT_FALSE(dropped->m_delete);

    WorldObject* other = AddItem(6.5f, 6.5f, 1);
    WorldObject* target = AddItem(6.5f, 6.5f, 2);
    EXPECT_FALSE(m_world->ConsiderStackingObject(target->m_id, other->m_id).IsValid());
    EXPECT_FALSE(other->m_delete);
    EXPECT_FALSE(target->m_delete);
}

// Dropped onto a matching pile, the item adds one to it and is marked; the pile's id is the
// answer.
TEST_F(StackingTest, AnObjectDroppedOnAPileIsMarkedNotFreed)
{
    Stack* pile = AddPile(4.5f, 4.5f, m_itemType, 5);
    WorldObject* dropped = AddItem(4.5f, 4.5f);
    ObjectId result = m_world->ConsiderStackingObject(dropped->m_id);
    EXPECT_TRUE(result == pile->m_id);
    EXPECT_EQ(pile->m_quantity, 6);
    EXPECT_TRUE(dropped->m_delete);
    EXPECT_EQ(m_world->GetObject(dropped->m_id), dropped);

    // Marked objects take no part in another pile: no item counts twice.
    WorldObject* next = AddItem(4.5f, 4.5f);
    EXPECT_TRUE(m_world->ConsiderStackingObject(next->m_id) == pile->m_id);
    EXPECT_EQ(pile->m_quantity, 7);
    // dropped is already marked, so adding it again is refused and the quantity stays 7.
    EXPECT_FALSE(m_world->ConsiderStackingObject(pile->m_id, dropped->m_id).IsValid());
    EXPECT_EQ(pile->m_quantity, 7);
}

// Items taken into a pile are only marked until the world's next update;
// until then they must form no second pile, neither with another dropped
// item nor when dropped again themselves, even once their pile is gone.
TEST_F(StackingTest, ItemsTakenIntoAPileFormNoSecondPile)
{
    WorldObject* first = AddItem(4.5f, 4.5f);
    WorldObject* second = AddItem(4.5f, 4.5f);
    // second is dropped beside first, which makes the pile.
    Stack* pile = PileAt(m_world->ConsiderStackingObject(second->m_id));
    ASSERT_NE(pile, nullptr);
    ProbeEntity* carrier = new ProbeEntity;
    carrier->m_pos.Set(4.5f, 4.5f);
    m_world->AddObject(carrier);
    // Carried now, the pile is passed over as well.
    pile->NotifyCarried(carrier->m_id);

    WorldObject* next = AddItem(4.5f, 4.5f);
    // next meets only marked items and a carried pile, so it stays loose.
    EXPECT_FALSE(m_world->ConsiderStackingObject(next->m_id).IsValid());
    EXPECT_FALSE(next->m_delete);
    // A marked item answers its own id and forms nothing.
    EXPECT_TRUE(m_world->ConsiderStackingObject(first->m_id) == first->m_id);
    EXPECT_EQ(pile->m_quantity, 2);

    // Dropped again beside a loose item, or onto a pile, a taken item stays
    // in its own pile.
    pile->NotifyDropped();
    // Dropped and moved away, the pile leaves the marked items alone at (4.5, 4.5).
    pile->m_pos.Set(8.5f, 8.5f);
    pile->Update(0.0f);
    // second, though marked and beside loose next, answers its own id and next stays unmarked.
    EXPECT_TRUE(m_world->ConsiderStackingObject(second->m_id) == second->m_id);
    EXPECT_FALSE(next->m_delete);
    Stack* other = AddPile(4.5f, 4.5f, m_itemType, 3);
    // first, beside another matching pile, still joins nothing; both quantities stay as they were.
    EXPECT_TRUE(m_world->ConsiderStackingObject(first->m_id) == first->m_id);
    EXPECT_EQ(other->m_quantity, 3);
    EXPECT_EQ(pile->m_quantity, 2);
}

TEST_F(StackingTest, ADroppedPileIsLeftAsItIs)
{
    // Piles themselves do not pile (their template's MaxStackSize is 1):
    // nothing is tried and the pile answers its own id.
    ASSERT_LT(MaterialLibrary::GetObject(WorldObject::TypeStack).m_maxStackSize, 2);
    Stack* lying = AddPile(4.5f, 4.5f, m_itemType, 5);
    Stack* dropped = AddPile(4.5f, 4.5f, m_itemType, 3);
    EXPECT_TRUE(m_world->ConsiderStackingObject(dropped->m_id) == dropped->m_id);
    EXPECT_EQ(lying->m_quantity, 5);
    EXPECT_FALSE(dropped->m_delete);
}

// Given a target and another object, merging goes into the target if it is a pile, else into the
// other if that is a pile, else two loose items make a new pile at the target's position; the
// absorbed object is marked.
TEST_F(StackingTest, TwoGivenObjects)
{
    // Pile + pile, pile + loose, loose + pile, loose + loose.
    Stack* pileA = AddPile(1.5f, 1.5f, m_itemType, 2);
    Stack* pileB = AddPile(1.5f, 1.5f, m_itemType, 4);
    ObjectId id = m_world->ConsiderStackingObject(pileA->m_id, pileB->m_id);
    EXPECT_TRUE(id == pileA->m_id);
    EXPECT_EQ(pileA->m_quantity, 6);
    EXPECT_TRUE(pileB->m_delete);

    WorldObject* loose = AddItem(3.5f, 1.5f);
    EXPECT_TRUE(m_world->ConsiderStackingObject(pileA->m_id, loose->m_id) == pileA->m_id);
    EXPECT_EQ(pileA->m_quantity, 7);
    EXPECT_TRUE(loose->m_delete);

    Stack* pileC = AddPile(5.5f, 1.5f, m_itemType, 1);
    WorldObject* target = AddItem(5.5f, 1.5f);
    EXPECT_TRUE(m_world->ConsiderStackingObject(target->m_id, pileC->m_id) == pileC->m_id);
    EXPECT_EQ(pileC->m_quantity, 2);
    EXPECT_TRUE(target->m_delete);

    // x and y lie two cells apart; named explicitly, they still pile.
    WorldObject* x = AddItem(7.5f, 1.5f, 4);
    WorldObject* y = AddItem(9.5f, 1.5f, 4);
    Stack* made = PileAt(m_world->ConsiderStackingObject(x->m_id, y->m_id));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_quantity, 2);
    EXPECT_EQ(made->m_subType, 4);
    EXPECT_EQ(made->m_pos, x->m_pos);

    // No other: the target's id; no target, itself, or an entity: invalid.
    WorldObject* alone = AddItem(11.5f, 1.5f);
    EXPECT_TRUE(m_world->ConsiderStackingObject(alone->m_id, ObjectId()) == alone->m_id);
    EXPECT_FALSE(m_world->ConsiderStackingObject(ObjectId(), alone->m_id).IsValid());
    EXPECT_FALSE(m_world->ConsiderStackingObject(alone->m_id, alone->m_id).IsValid());
    ProbeEntity* person = new ProbeEntity;
    person->m_pos.Set(11.5f, 1.5f);
    m_world->AddObject(person);
    // An entity as partner is refused and the item is left unmarked.
    EXPECT_FALSE(m_world->ConsiderStackingObject(alone->m_id, person->m_id).IsValid());
    EXPECT_FALSE(alone->m_delete);
}

}  // namespace
