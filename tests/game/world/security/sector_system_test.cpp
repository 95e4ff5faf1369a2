#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "navigation_fixture.h"
#include "stepped_clock.h"
#include "tosser/directory.h"
#include "world/facilities/door.h"
#include "world/room.h"

namespace
{

class SectorSystemTest : public NavigationFixture
{
protected:
    int SectorId(int x, int y) { return Sectors()->GetCell(x, y).m_sectorId; }
    int Region(int x, int y) { return Sectors()->GetCell(x, y).m_regionColour; }

    int CountSectors()
    {
        int count = 0;
        for (int id = 0; id < 100; ++id)
            count += Sectors()->GetSector(id) ? 1 : 0;
        return count;
    }

    void Indoor(int x0, int y0, int x1, int y1)
    {
        for (int x = x0; x <= x1; ++x)
        {
            for (int y = y0; y <= y1; ++y)
                m_world->GetCell(x, y)->m_indoor = true;
        }
    }

    // A walled room at (8..14, 4..10) with a staff door at (8, 7).
    void RoomWithDoor()
    {
        WallBox(8, 4, 14, 10);
        SetMaterial(8, 7, MaterialLibrary::MaterialConcreteFloor);
        Place(WorldObject::TypeStaffDoor, 8.5f, 7.5f);
    }
};

TEST_F(SectorSystemTest, EveryCellAnswersNoSectorUntilTheFirstMapIsDone)
{
    EXPECT_EQ(SectorId(3, 3), -1);
    EXPECT_EQ(Region(3, 3), -1);
    EXPECT_EQ(Sectors()->GetSector(3, 3), nullptr);
    // Off the grid is the outside, always.
    EXPECT_EQ(SectorId(-1, 5), 0);
    EXPECT_EQ(Region(-1, 5), 0);
    EXPECT_EQ(Region(kWidth, 0), 0);
}

TEST_F(SectorSystemTest, MapWithoutWallsIsOneSectorAndOneRegion)
{
    RebuildSectors();
    for (int x = 0; x < kWidth; ++x)
    {
        for (int y = 0; y < kHeight; ++y)
        {
            ASSERT_EQ(SectorId(x, y), 0);
            ASSERT_EQ(Region(x, y), 0);
        }
    }
    Sector* sector = Sectors()->GetSector(0);
    ASSERT_NE(sector, nullptr);
    EXPECT_EQ(sector->m_numSquares, kWidth * kHeight);
    EXPECT_EQ(sector->m_topLeft, WorldPosition(0, 0));
    EXPECT_EQ(sector->m_bottomRight, WorldPosition(kWidth - 1, kHeight - 1));
    EXPECT_FLOAT_EQ(sector->m_centre.x, 10.5f);
    EXPECT_FLOAT_EQ(sector->m_centre.y, 8.5f);
    EXPECT_EQ(CountSectors(), 1);
    EXPECT_EQ(Sectors()->GetSector(-1), nullptr);
}

TEST_F(SectorSystemTest, DoorStartsASectorOnItsFarSide)
{
    RoomWithDoor();
    RebuildSectors();
    EXPECT_EQ(SectorId(8, 7), 0);  // the door cell belongs to the near side
    EXPECT_EQ(SectorId(8, 4), 0);  // and so do the walls the flood reached first
    int inside = SectorId(11, 7);
    EXPECT_NE(inside, 0);
    EXPECT_EQ(Region(11, 7), 0);
    EXPECT_TRUE(Sectors()->SameSector(9, 5, 13, 9));
    EXPECT_FALSE(Sectors()->SameSector(9, 5, 2, 2));
    EXPECT_TRUE(Sectors()->IsWithinSector(11, 7, inside, false));
    EXPECT_FALSE(Sectors()->IsWithinSector(8, 7, inside, false));
    EXPECT_TRUE(Sectors()->IsWithinSector(8, 7, inside, true));
    EXPECT_EQ(Sectors()->GetCell(11, 7).m_doorsCrossed, 1);

    Sector* sector = Sectors()->GetSector(inside);
    ASSERT_NE(sector, nullptr);
    EXPECT_EQ(sector->m_numSquares, 25);
    EXPECT_EQ(sector->m_topLeft, WorldPosition(9, 5));
    EXPECT_EQ(sector->m_bottomRight, WorldPosition(13, 9));
    EXPECT_FLOAT_EQ(sector->m_centre.x, 11.5f);
    EXPECT_FLOAT_EQ(sector->m_centre.y, 7.5f);
}

TEST_F(SectorSystemTest, DoorsOfCellRoomsSplitNoSector)
{
    RoomWithDoor();
    // A cell behind a jail door that belongs to a cell room.
    WallBox(14, 6, 17, 8);
    SetMaterial(14, 7, MaterialLibrary::MaterialConcreteFloor);
    Door* jailDoor = static_cast<Door*>(Place(WorldObject::TypeJailDoor, 14.5f, 7.5f));
    Room* cell = m_world->CreateRoom();
    jailDoor->m_cellId = cell->m_id;
    RebuildSectors();
    EXPECT_EQ(SectorId(15, 7), SectorId(11, 7));
    EXPECT_EQ(SectorId(14, 7), SectorId(11, 7));

    // The same door without a cell id is a sector's edge.
    jailDoor->m_cellId.SetInvalid();
    RebuildSectors();
    EXPECT_NE(SectorId(15, 7), SectorId(11, 7));
}

TEST_F(SectorSystemTest, StepOntoAnIndoorFloorStartsASectorWithoutADoor)
{
    Indoor(5, 5, 9, 9);
    RebuildSectors();
    int inside = SectorId(7, 7);
    EXPECT_NE(inside, 0);
    EXPECT_EQ(SectorId(5, 5), inside);
    EXPECT_EQ(Region(7, 7), 0);
    EXPECT_EQ(Sectors()->GetCell(7, 7).m_doorsCrossed, 0);
    EXPECT_TRUE(Sectors()->GetSector(inside)->m_indoor);
    EXPECT_FALSE(Sectors()->GetSector(0)->m_indoor);
}

TEST_F(SectorSystemTest, SealedAreasBecomeRegionsAndTheMapAlwaysFinishes)
{
    WallBox(3, 3, 7, 7);  // a room of 3 x 3 without a door
    WallBox(10, 3, 12, 5);  // a room of one cell
    for (int x = 14; x <= 18; ++x)  // a wall five cells thick
    {
        for (int y = 9; y <= 13; ++y)
            Wall(x, y);
    }
    RebuildSectors();

    std::set<int> regions;
    for (int x = 0; x < kWidth; ++x)
    {
        for (int y = 0; y < kHeight; ++y)
        {
            ASSERT_NE(Region(x, y), -1) << x << "," << y;
            ASSERT_NE(SectorId(x, y), -1) << x << "," << y;
            regions.insert(Region(x, y));
        }
    }
    EXPECT_NE(Region(5, 5), 0);
    EXPECT_NE(Region(11, 4), 0);
    EXPECT_NE(Region(5, 5), Region(11, 4));
    EXPECT_NE(Region(16, 11), 0);  // the thick wall's core
    EXPECT_FALSE(Sectors()->SameRegionColour(1, 1, 5, 5));
    EXPECT_TRUE(Sectors()->SameRegionColour(4, 4, 6, 6));

    // A sealed room joins the sector built last, which grows to hold it.
    int sealed = SectorId(5, 5);
    Sector* sector = Sectors()->GetSector(sealed);
    ASSERT_NE(sector, nullptr);
    EXPECT_LE(sector->m_topLeft.x, 4);
    EXPECT_GE(sector->m_bottomRight.x, 6);

    // Each cell is counted once: the sectors share out the grid.
    int squares = 0;
    for (int id = 0; id < 100; ++id)
    {
        if (Sector* s = Sectors()->GetSector(id))
            squares += s->m_numSquares;
    }
    EXPECT_EQ(squares, kWidth * kHeight);
}

// The flood stops when its slice of time is spent and goes on in the next
// frame; however it is cut up, it draws the same map.
TEST_F(SectorSystemTest, FloodCutIntoSlicesDrawsTheSameMap)
{
    RoomWithDoor();
    WallBox(1, 10, 5, 14);
    Indoor(16, 2, 19, 6);
    SteppedClock stopped(0.0);
    Sectors()->SetClock(stopped);
    int wholeFrames = RebuildSectors();
    std::vector<SectorSystemCell> whole;
    for (int i = 0; i < kWidth * kHeight; ++i)
        whole.push_back(Sectors()->GetCell(i % kWidth, i / kWidth));

    // Three cells to a slice.
    SteppedClock stepped(SectorSystem::BroadcastSliceSeconds / 3.0);
    Sectors()->SetClock(stepped);
    EXPECT_GT(RebuildSectors(), wholeFrames + kWidth * kHeight / 4);
    for (int i = 0; i < kWidth * kHeight; ++i)
    {
        const SectorSystemCell& cell = Sectors()->GetCell(i % kWidth, i / kWidth);
        ASSERT_EQ(cell.m_sectorId, whole[i].m_sectorId) << i % kWidth << "," << i / kWidth;
        ASSERT_EQ(cell.m_regionColour, whole[i].m_regionColour) << i % kWidth << "," << i / kWidth;
    }
}

TEST_F(SectorSystemTest, SectorsKeepTheirIdentityWhenWallsChangeElsewhere)
{
    RoomWithDoor();
    RebuildSectors();
    int inside = SectorId(11, 7);
    Sector* sector = Sectors()->GetSector(inside);
    sector->m_zone = Sector::ZoneStaffOnly;
    sector->m_controller = 42.0f;
    Sectors()->GetSector(0)->m_zone = Sector::ZoneMinSec;

    Wall(2, 14);
    // The old map answers until the new one is done.
    m_world->m_wallsChanged = true;
    Sectors()->Update(0.0f);
    m_world->m_wallsChanged = false;
    EXPECT_EQ(SectorId(11, 7), inside);
    RebuildSectors();

    EXPECT_EQ(SectorId(11, 7), inside);
    sector = Sectors()->GetSector(inside);
    ASSERT_NE(sector, nullptr);
    EXPECT_EQ(sector->m_zone, Sector::ZoneStaffOnly);
    EXPECT_FLOAT_EQ(sector->m_controller, 42.0f);
    // Sector 0 never matches: what was given to it is gone.
    EXPECT_EQ(Sectors()->GetSector(0)->m_zone, Sector::ZoneNone);

    // A room that lost a corner to a sector of its own still holds its old
    // centre, and keeps its identity.
    m_world->GetCell(13, 9)->m_indoor = true;
    RebuildSectors();
    EXPECT_EQ(SectorId(11, 7), inside);
    EXPECT_NE(SectorId(13, 9), inside);
    EXPECT_EQ(Sectors()->GetSector(inside)->m_numSquares, 24);
    EXPECT_EQ(Sectors()->GetSector(inside)->m_zone, Sector::ZoneStaffOnly);
}

TEST_F(SectorSystemTest, CentreMovesOffABlockedCellToTheNearestFreeOne)
{
    RoomWithDoor();
    Place(WorldObject::TypeJailBars, 11.5f, 7.5f);
    RebuildSectors();
    Sector* sector = Sectors()->GetSector(11, 7);
    ASSERT_NE(sector, nullptr);
    Vector2 centre = sector->m_centre;
    EXPECT_FALSE(centre.x == 11.5f && centre.y == 7.5f);
    EXPECT_NEAR((centre - Vector2(11.5f, 7.5f)).Mag(), 1.0f, 1e-4f);
}

TEST_F(SectorSystemTest, TheSystemAnswersASectorsControllerByIdAndByCellAndNoneForNoSector)
{
    RoomWithDoor();
    RebuildSectors();
    int inside = SectorId(11, 7);
    Sectors()->GetSector(inside)->m_controller = -80.0f;
    EXPECT_EQ(Sectors()->GetController(inside), -1);
    EXPECT_EQ(Sectors()->GetController(11, 7), -1);
    EXPECT_TRUE(Sectors()->IsPrisonerControlled(11, 7));
    Sectors()->GetSector(inside)->m_controller = 80.0f;
    EXPECT_EQ(Sectors()->GetController(11, 7), 1);
    EXPECT_FALSE(Sectors()->IsPrisonerControlled(11, 7));
    // No sector, an unknown id, a cell off the map: nobody holds them.
    EXPECT_EQ(Sectors()->GetController(-1), 0);
    EXPECT_EQ(Sectors()->GetController(9999), 0);
    EXPECT_EQ(Sectors()->GetController(-5, -5), 0);
}

TEST_F(SectorSystemTest, SavedSectorsRegainTheirIdsWhenTheyStillMatch)
{
    RoomWithDoor();
    RebuildSectors();
    int inside = SectorId(11, 7);
    Sectors()->GetSector(inside)->m_zone = Sector::ZoneMaxSec;
    Sectors()->GetSector(inside)->m_controller = -80.0f;

    Directory saved;
    Sectors()->Write(&saved);
    EXPECT_TRUE(saved.HasData("NextSectorId"));
    Directory* list = saved.GetDirectory("Sectors");
    ASSERT_NE(list, nullptr);
    char name[32];
    std::snprintf(name, sizeof(name), "[i %d]", 1);
    ASSERT_NE(list->GetDirectory(name), nullptr);
    // The zone goes by its number.
    EXPECT_EQ(list->GetDirectory(name)->GetDataInt("Zone"), Sector::ZoneMaxSec);

    // The same walls in a fresh world: the new map takes the saved identities.
    MakeWorld(kWidth, kHeight);
    RoomWithDoor();
    Sectors()->Read(&saved);
    RebuildSectors();
    EXPECT_EQ(SectorId(11, 7), inside);
    EXPECT_EQ(Sectors()->GetSector(inside)->m_zone, Sector::ZoneMaxSec);
    EXPECT_FLOAT_EQ(Sectors()->GetSector(inside)->m_controller, -80.0f);

    // A room that is no longer the one saved is a new sector, with nothing of the old one.
    MakeWorld(kWidth, kHeight);
    RoomWithDoor();
    m_world->GetCell(13, 9)->m_indoor = true;  // a corner of its own
    Sectors()->Read(&saved);
    RebuildSectors();
    EXPECT_NE(SectorId(11, 7), inside);
    ASSERT_NE(Sectors()->GetSector(11, 7), nullptr);
    EXPECT_EQ(Sectors()->GetSector(11, 7)->m_zone, Sector::ZoneNone);
}

TEST_F(SectorSystemTest, DamagedSaveIsReadAsFarAsItMakesSense)
{
    Directory saved;
    saved.CreateData("NextSectorId", -7);
    Directory* list = saved.AddDirectory("Sectors");
    list->CreateData("Size", 3);
    Directory* good = list->AddDirectory("[i 1]");
    good->CreateData("id", 40);
    good->CreateData("Zone", static_cast<int>(Sector::ZoneStaffOnly));
    Directory* noZone = list->AddDirectory("[i 2]");
    noZone->CreateData("id", 44);
    noZone->CreateData("Zone", 9);
    list->AddDirectory("[i 9]")->CreateData("id", 41);  // beyond the size
    list->AddDirectory("[i x]")->CreateData("id", 42);  // no index
    list->AddDirectory("[i -1]")->CreateData("id", 43);
    Sectors()->Read(&saved);
    EXPECT_EQ(Sectors()->NumSectors(), 3);
    ASSERT_NE(Sectors()->GetSector(40), nullptr);
    EXPECT_EQ(Sectors()->GetSector(40)->m_zone, Sector::ZoneStaffOnly);
    ASSERT_NE(Sectors()->GetSector(44), nullptr);
    EXPECT_EQ(Sectors()->GetSector(44)->m_zone, Sector::ZoneNone);
    EXPECT_EQ(Sectors()->GetSector(41), nullptr);

    // New sectors never take an id a saved one holds.
    RoomWithDoor();
    RebuildSectors();
    EXPECT_GT(SectorId(11, 7), 44);

    Directory huge;
    huge.AddDirectory("Sectors")->CreateData("Size", 2000000000);
    Sectors()->Read(&huge);
    EXPECT_EQ(Sectors()->NumSectors(), 0);
    Sectors()->Read(nullptr);  // no section: nothing changes
}

// The room of a sector is the room of its centre cell (11, 7), when that
// room makes up half of the sector's 25 cells or more, but no more than all.
TEST_F(SectorSystemTest, SectorsRoomIsTheCentresRoomWhenItFillsHalfTheSector)
{
    struct Case
    {
        int x0, y0, x1, y1;
        bool isRoom;
    } const cases[] = {
        {9, 5, 13, 7, true},    // 15 cells
        {9, 6, 13, 7, false},   // 10 cells
        {9, 5, 13, 9, true},    // all 25
        {9, 5, 16, 9, false},   // 40 cells, reaching beyond the walls
        {9, 5, 13, 6, false},   // not the centre's room
    };
    for (const Case& c : cases)
    {
        MakeWorld(kWidth, kHeight);
        RoomWithDoor();
        Room* room = m_world->CreateRoom();
        for (int x = c.x0; x <= c.x1; ++x)
        {
            for (int y = c.y0; y <= c.y1; ++y)
            {
                m_world->GetCell(x, y)->m_room = room->m_id;
                room->AddCell(x, y);
            }
        }
        RebuildSectors();
        Sector* sector = Sectors()->GetSector(11, 7);
        ASSERT_NE(sector, nullptr);
        EXPECT_EQ(sector->GetRoom() == room, c.isRoom) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }
}

TEST_F(SectorSystemTest, ControlZonesAndEmptyCells)
{
    Sector sector;
    struct Case
    {
        float control;
        int controller;
        bool dominated;
    } const cases[] = {{-100.0f, -1, true}, {-99.0f, -1, true}, {-75.0f, -1, false}, {-74.9f, 0, false},
                       {0.0f, 0, false},     {75.0f, 1, false},  {99.5f, 1, true}};
    for (const Case& c : cases)
    {
        sector.m_controller = c.control;
        EXPECT_EQ(sector.GetController(), c.controller) << c.control;
        EXPECT_EQ(sector.IsDominated(), c.dominated) << c.control;
    }
    EXPECT_EQ(SectorSystem::GetZoneColour(Sector::ZoneMaxSec).m_r, 200);
    EXPECT_EQ(SectorSystem::GetZoneColour(Sector::ZoneStaffOnly).m_a, 255);
    EXPECT_EQ(SectorSystem::GetZoneColour(5).m_a, 0);
    EXPECT_EQ(SectorSystem::GetZoneColour(-1).m_a, 0);

    RoomWithDoor();
    Room* room = m_world->CreateRoom();
    room->m_roomType = MaterialLibrary::ZoneCell;
    for (int x = 9; x <= 13; ++x)
    {
        for (int y = 5; y <= 9; ++y)
        {
            if (y >= 7)
                continue;
            m_world->GetCell(x, y)->m_room = room->m_id;
            room->AddCell(x, y);
        }
    }
    Place(WorldObject::TypeJailBars, 12.5f, 8.5f);
    RebuildSectors();
    Sector* inside = Sectors()->GetSector(11, 7);
    ASSERT_NE(inside, nullptr);

    LList<WorldPosition> empty;
    inside->GetEmptyCells(empty, true);
    EXPECT_EQ(empty.Size(), 24);
    empty.Empty();
    inside->GetEmptyCells(empty, false);
    EXPECT_EQ(empty.Size(), 14);

    ObjectId station;
    EXPECT_FALSE(Sectors()->OccupyStation(station, nullptr));
}

}  // namespace
