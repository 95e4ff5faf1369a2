/*
 * Drives the work queue's automatic pass, which raises jobs nobody asked for: storing old piles
 * and loose goods, dumping spare ingredients, paying for repairs, and choosing cells for prisoners
 * with escort jobs to them. Pass calls Update with exactly AutomaticJobInterval so that each call
 * runs a pass, and nothing else in the world is updated. Cells are built with CellRoom, then
 * ZoneCells rebuilds the sectors and applies each recorded zone. Prisoners come from Inmate,
 * standing in the open away from the cells, or from Resident, already assigned to a room and
 * standing in it.
 */
#include <gtest/gtest.h>

#include "production_fixture.h"
#include "world/people/prisoner.h"
#include "world/security/sector_system.h"
#include "world/work/finance_system.h"

// The jobs the queue raises by itself: storing, dumping, repairs, escorts
// and the cells prisoners of each category are given.
namespace
{
using W = WorldObject;
using Zone = MaterialLibrary;

class WorkQueueAutomaticTest : public ProductionFixture
{
protected:
    // The pass alone, without the rest of the world's update.
    void Pass() { Queue().Update(WorkQueue::AutomaticJobInterval); }

    // A walled cell at (x..x+3, y..y+3) with a 2 x 2 floor behind a door,
    // complete, in a sector of the zone once the sectors are rebuilt.
    Room* CellRoom(int x, int y, int sectorZone = Sector::ZoneNone, int roomType = Zone::ZoneCell)
    {
        // Walls enclose x..x+3 by y..y+3. The door sits in the west wall at (x, y+1), which gets a
        // concrete floor, and the 2 x 2 interior from (x+1, y+1) is painted with the room type.
        IndoorRoom(x, y, x + 3, y + 3);
        SetMaterial(x, y + 1, MaterialLibrary::MaterialConcreteFloor);
        Place(W::TypeStaffDoor, x + 0.5f, y + 1.5f);
        Room* room = Paint(x + 1, y + 1, 2, 2, roomType);
        // Cleared so the room counts as complete and can be given to a prisoner.
        room->m_requirementsFailed = false;
        // Kept with its zone for ZoneCells, since the zone can only be set once the sectors exist.
        m_cellZones.push_back({room, sectorZone});
        return room;
    }

    // Makes the sectors the cells stand in, each of its zone.
    void ZoneCells()
    {
        // Rebuilding makes the sectors anew, so every recorded zone is set again, each on the
        // sector under the room's first cell.
        RebuildSectors();
        for (const auto& [room, zone] : m_cellZones)
            Sectors()->GetSector(room->m_cells[0].x, room->m_cells[0].y)->m_zone = zone;
    }

    Prisoner* Inmate(int category, float x = 30.5f, float y = 25.5f)
    {
        auto* prisoner = Person<Prisoner>(W::TypeEntityPrisoner, x, y);
        prisoner->m_category = category;
        return prisoner;
    }

    // Settled in the room, standing in it.
    Prisoner* Resident(Room* room, int category)
    {
        // Stands on the centre of the room's first cell.
        Prisoner* prisoner = Inmate(category, room->m_cells[0].x + 0.5f, room->m_cells[0].y + 0.5f);
        m_world->AssignPrisonerToCell(prisoner->m_id, room->m_id);
        return prisoner;
    }

    // The room the prisoner's escort job leads to; null without one.
    Room* EscortedTo(const Prisoner* prisoner)
    {
        // Finds the escort job by the prisoner's id and returns the room at its target cell.
        WorkQueueItem* job = Queue().LookupJob(prisoner->m_id, WorkQueueItem::TypeEscortPrisoner);
        return job ? m_world->GetCell(job->m_cellX, job->m_cellY)->GetRoom() : nullptr;
    }

    // A pile nobody has touched for a long while.
    Stack* OldPile(int contents, float x, float y)
    {
        Stack* pile = Pile(contents, 5, x, y);
        // NeverAccessed marks the pile as long untouched; a pile from Pile alone counts as used
        // lately and is not stored (see OneFreeStorageCellTakesOneOfTwoPilesAPass).
        pile->m_lastAccess = Stack::NeverAccessed;
        return pile;
    }

    // Rooms built by CellRoom, each with the sector zone that ZoneCells gives it.
    std::vector<std::pair<Room*, int>> m_cellZones;
};

TEST_F(WorkQueueAutomaticTest, APassRunsOnTheFirstUpdateAndThenEveryTenSeconds)
{
    Paint(2, 2, 1, 2, Zone::ZoneStorage);
    OldPile(W::TypeBrick, 20.5f, 20.5f);
    // The very first Update, of only 1/30, already runs a pass and stores the old pile.
    Queue().Update(1.0f / 30.0f);
    EXPECT_EQ(Queue().Size(), 1);

    OldPile(W::TypeBrick, 24.5f, 20.5f);
    // 5.0 + 4.9 = 9.9 since that pass, so no new pass runs and the second pile waits. 0.2 more
    // makes 10.1, and the next pass adds its job.
    Queue().Update(5.0f);
    Queue().Update(4.9f);
    EXPECT_EQ(Queue().Size(), 1);
    Queue().Update(0.2f);
    EXPECT_EQ(Queue().Size(), 2);
}

TEST_F(WorkQueueAutomaticTest, LooseGoodsGoToFreeStorageCellsButNotOutOfDeliveries)
{
    Paint(2, 2, 1, 1, Zone::ZoneStorage);
    // A deliveries zone over cells 10 to 13 on both axes, containing the box at (11.5, 11.5).
    Paint(10, 10, 4, 4, Zone::ZoneDeliveries);
    WorldObject* delivered = Place(W::TypeBox, 11.5f, 11.5f);
    // Goods inside deliveries are left where they are.
    Pass();
    EXPECT_EQ(Queue().Size(), 0);

    // Moved out of deliveries, the box is loose goods, and the pass raises a move job to the
    // storage cell at (2, 2).
    delivered->m_pos.Set(20.5f, 20.5f);
    Pass();
    const std::vector<WorkQueueItem*> moves = Jobs(WorkQueueItem::TypeMoveObject);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]->AssignedObject(), delivered->m_id);
    EXPECT_EQ(moves[0]->m_cellX, 2);
    EXPECT_EQ(moves[0]->m_cellY, 2);
}

TEST_F(WorkQueueAutomaticTest, OneFreeStorageCellTakesOneOfTwoPilesAPass)
{
    Paint(2, 2, 1, 1, Zone::ZoneStorage);
    Stack* first = OldPile(W::TypeBrick, 20.5f, 20.5f);
    Stack* second = OldPile(W::TypeSteel, 24.5f, 20.5f);
    // Production goods and a pile used lately are not stored.
    OldPile(W::TypeIngredients, 26.5f, 20.5f);
    Pile(W::TypeBrick, 5, 28.5f, 20.5f);
    // Of the two storable piles, the test expects only the brick pile at 20.5 to get a job, since
    // there is one free cell.
    Pass();
    ASSERT_EQ(Queue().Size(), 1);
    EXPECT_EQ(Queue().GetJob(0)->AssignedObject(), first->m_id);
    // The cell is now a job's target: the second pile waits.
    Pass();
    EXPECT_EQ(Queue().Size(), 1);
    // IsObjectAssignedToJob gives -1 for an object held by no job.
    EXPECT_EQ(Queue().IsObjectAssignedToJob(second), -1);
}

TEST_F(WorkQueueAutomaticTest, ASpareIngredientVarietyAndLooseEquipmentAreDumped)
{
    // With food variation 2, the pile built with 3 is dumped and marked garbage, while the pile
    // built with 2 is kept.
    m_world->m_foodVariation = 2;
    Stack* spare = Pile(W::TypeIngredients, 5, 20.5f, 20.5f, 3);
    Stack* served = Pile(W::TypeIngredients, 5, 22.5f, 20.5f, 2);
    Pass();
    ASSERT_EQ(Queue().Size(), 1);
    EXPECT_EQ(Queue().GetJob(0)->m_type, WorkQueueItem::TypeDumpObject);
    EXPECT_EQ(Queue().GetJob(0)->AssignedObject(), spare->m_id);
    EXPECT_TRUE(spare->m_garbage);
    EXPECT_FALSE(served->m_garbage);
}

TEST_F(WorkQueueAutomaticTest, AutoRepairPaysForOneRepairWhenItCanAffordIt)
{
    const int cost = MaterialLibrary::GetRepairCost(W::TypeBed, 0.5f);
    // Repair costs are negative, the change to the balance, here for a bed at damage 0.5.
    ASSERT_LT(cost, 0);
    struct Case
    {
        const char* m_name;
        int m_balance;
        bool m_autoRepair;
        int m_jobs;
    };
    // too poor has one less than the repair costs, so no job is raised and nothing is charged.
    // switched off raises none despite the funds.
    const Case cases[] = {
        {"affordable", 10000, true, 1},
        {"too poor", -cost - 1, true, 0},
        {"switched off", 10000, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // A fresh world for each case, so jobs and balance from the last case do not carry over.
        MakeWorld(kWorldWidth, kWorldHeight);
        m_world->m_autoRepair = c.m_autoRepair;
        FinanceSystem& finance = *m_world->m_financeSystem;
        finance.m_balance = c.m_balance;
        Place(W::TypeBed, 5.5f, 5.0f)->m_damage = 0.5f;
        // Two passes, yet at most one job and one charge are expected: an object already under
        // repair is not charged again.
        Pass();
        Pass();
        EXPECT_EQ(Queue().CountJobs(WorkQueueItem::TypeRepairObject, false, false), c.m_jobs);
        // For the affordable case, 10000 + 1 * cost; for the others the balance is unchanged.
        EXPECT_EQ(finance.m_balance, c.m_balance + c.m_jobs * cost);
    }
}

TEST_F(WorkQueueAutomaticTest, ACategoryPrisonerLeavesANormalCellOnlyForACellOfHisCategory)
{
    Room* normal = CellRoom(2, 2);
    Room* spareNormal = CellRoom(8, 2);
    ZoneCells();
    Prisoner* prisoner = Resident(normal, Prisoner::CategoryMinSec);
    // A spare normal cell is no reason to move a min-sec prisoner: no job is raised and he stays
    // put.
    Pass();
    EXPECT_EQ(Queue().Size(), 0);
    EXPECT_EQ(prisoner->m_cell, normal->m_id);

    Room* minSec = CellRoom(14, 2, Sector::ZoneMinSec);
    ZoneCells();
    // Once a min-sec cell is zoned, the pass moves him there, shackles him and raises an escort
    // job; the spare normal cell stays empty.
    Pass();
    EXPECT_EQ(prisoner->m_cell, minSec->m_id);
    EXPECT_TRUE(prisoner->m_shackled);
    EXPECT_EQ(EscortedTo(prisoner), minSec);
    EXPECT_FALSE(spareNormal->m_entity.IsValid());
}

TEST_F(WorkQueueAutomaticTest, AMaxSecPrisonerWithoutACellTakesANormalOneWhenNoMaxSecIsFree)
{
    Room* normal = CellRoom(2, 2);
    ZoneCells();
    Prisoner* prisoner = Inmate(Prisoner::CategoryMaxSec);
    // With no max-sec cell, he takes the normal one, and the room's m_entity records him.
    Pass();
    EXPECT_EQ(prisoner->m_cell, normal->m_id);
    EXPECT_EQ(normal->m_entity, prisoner->m_id);
    EXPECT_TRUE(prisoner->m_shackled);
    EXPECT_EQ(EscortedTo(prisoner), normal);
}

TEST_F(WorkQueueAutomaticTest, CategoryCellsAloneStillServeTheirPrisoners)
{
    Room* minSec = CellRoom(2, 2, Sector::ZoneMinSec);
    Room* maxSec = CellRoom(8, 2, Sector::ZoneMaxSec);
    ZoneCells();
    Prisoner* normal = Inmate(Prisoner::CategoryNormal, 30.5f, 20.5f);
    Prisoner* low = Inmate(Prisoner::CategoryMinSec, 30.5f, 22.5f);
    Prisoner* high = Inmate(Prisoner::CategoryMaxSec, 30.5f, 24.5f);
    // The normal prisoner fits neither category cell and gets none. The other two each get their
    // own cell and an escort job, so there are two jobs.
    Pass();
    EXPECT_FALSE(normal->m_cell.IsValid());
    EXPECT_EQ(low->m_cell, minSec->m_id);
    EXPECT_EQ(high->m_cell, maxSec->m_id);
    EXPECT_EQ(Queue().Size(), 2);
}

TEST_F(WorkQueueAutomaticTest, HoldingCellsAreSharedByPrisonersWithoutAFittingCell)
{
    Room* holding = CellRoom(2, 2, Sector::ZoneNone, Zone::ZoneHoldingCell);
    ZoneCells();
    Prisoner* first = Inmate(Prisoner::CategoryNormal, 30.5f, 20.5f);
    Prisoner* second = Inmate(Prisoner::CategoryNone, 30.5f, 22.5f);
    // Both share the one holding cell, even the prisoner of CategoryNone.
    Pass();
    EXPECT_EQ(first->m_cell, holding->m_id);
    EXPECT_EQ(second->m_cell, holding->m_id);
    EXPECT_EQ(EscortedTo(second), holding);
}

TEST_F(WorkQueueAutomaticTest, SolitaryServedWithoutAReportSendsThePrisonerBackToACell)
{
    Room* solitary = CellRoom(2, 2, Sector::ZoneNone, Zone::ZoneSolitary);
    Room* cell = CellRoom(8, 2);
    ZoneCells();
    Prisoner* prisoner = Resident(solitary, Prisoner::CategoryNormal);
    prisoner->m_requiredCellType = Zone::ZoneSolitary;
    // The first pass only resets the requirement to a normal cell, and he stays in solitary; the
    // second pass moves him, so both passes are needed.
    Pass();
    EXPECT_EQ(prisoner->m_requiredCellType, Zone::ZoneCell);
    EXPECT_EQ(prisoner->m_cell, solitary->m_id);
    Pass();
    EXPECT_EQ(prisoner->m_cell, cell->m_id);
    EXPECT_EQ(EscortedTo(prisoner), cell);
}

TEST_F(WorkQueueAutomaticTest, AShackledPrisonerIsEscortedHomeUnlessHisRoomHasNoCells)
{
    Room* cell = CellRoom(2, 2);
    ZoneCells();
    Prisoner* prisoner = Resident(cell, Prisoner::CategoryNormal);
    prisoner->m_shackled = true;
    // A shackled resident gets an escort job back to his own cell.
    Pass();
    EXPECT_EQ(EscortedTo(prisoner), cell);

    // A cell-type room with no cells added. Given to the homeless prisoner as his cell, it must
    // lead to no job for him at all.
    Room* empty = m_world->CreateRoom();
    empty->m_roomType = Zone::ZoneCell;
    Prisoner* homeless = Inmate(Prisoner::CategoryNormal);
    homeless->m_cell = empty->m_id;
    homeless->m_shackled = true;
    Pass();
    EXPECT_EQ(Queue().LookupJob(homeless->m_id, -1), nullptr);
}

}  // namespace
