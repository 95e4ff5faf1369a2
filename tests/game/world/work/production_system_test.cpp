/*
 * Tests for ProductionSystem's static type tables and its sweep. The type tables are the material,
 * container and stored-in-room flags, the rule lists and FindAppropriateSlot. The sweep queues
 * TypeStoreObject jobs into container slots, with m_matType as the slot, or TypeMoveObject jobs to
 * a cell. Sweep calls Update with one frame: the first update of a fresh system sweeps at once,
 * and later ones sweep only after SweepInterval has built up. Most tests build a room or
 * container, place goods or people, sweep, and then read the queue.
 */
#include <gtest/gtest.h>

#include "production_fixture.h"
#include "world/facilities/vehicle.h"
#include "world/people/prisoner.h"
#include "world/security/sector_system.h"
#include "world/work/production_system.h"
#include "world/work/regime.h"

// The production rules and the sweep that asks for the jobs carrying goods,
// bodies and the wounded where the rules want them.
namespace
{
using W = WorldObject;
using Zone = MaterialLibrary;

class ProductionSystemTest : public ProductionFixture
{
protected:
    // Sweep passes a single frame, so after the first sweep a test must pass SweepInterval to get
    // another.
    ProductionSystem& Production() { return *m_world->m_productionSystem; }
    void Sweep() { Production().Update(kDt); }

    // Expects exactly one job. It returns the first job even when there are more, and null when
    // the queue is empty.
    WorkQueueItem* OnlyJob()
    {
        EXPECT_EQ(Queue().Size(), 1);
        return Queue().Size() > 0 ? Queue().GetJob(0) : nullptr;
    }

    // A kitchen at 20..27 x 2..7 with a fridge, and a deliveries room beside it.
    WorldObject* KitchenWithFridge()
    {
        // The fridge at (24, 3.5) sits inside the kitchen. Deliveries piles go at x 10..15,
        // outside the kitchen.
        Paint(20, 2, 8, 6, Zone::ZoneKitchen);
        Paint(10, 2, 6, 6, Zone::ZoneDeliveries);
        return Place(W::TypeFridge, 24.0f, 3.5f);
    }

    // Returns the item so a freshly made pile can be loaded and kept in one expression.
    WorldObject* Fill(WorldObject* container, int slot, WorldObject* item)
    {
        container->LoadObjectInto(item->m_id, slot);
        return item;
    }
};

// The negative types, NumObjectTypes and 1000 check that types outside the table give false for
// all three flags.
TEST_F(ProductionSystemTest, TypeFlagsComeFromTheTableAndAreFalseOutsideTheTypes)
{
    struct Case
    {
        int m_type;
        bool m_material, m_container, m_room;
    };
    const Case cases[] = {
        {W::TypeIngredients, true, false, true},
        {W::TypeFoodTray, true, false, false},
        {W::TypeSheetMetal, true, false, true},
        {W::TypeLicensePlate, true, false, true},
        {W::TypeBleach, true, false, true},
        {W::TypeDirtyPrisonerUniform, true, false, false},
        {W::TypeCrumpledPrisonerUniform, true, false, false},
        {W::TypeFridge, false, true, false},
        {W::TypeTable, false, true, false},
        {W::TypeHearse, false, true, false},
        {W::TypeMedicalBed, false, true, false},
        {W::TypeBed, false, false, false},
        // People go by the person rules, not by these flags.
        {W::TypeEntityPrisoner, false, false, false},
        {-1, false, false, false},
        {-106, false, false, false},
        {MaterialLibrary::NumObjectTypes, false, false, false},
        {1000, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_type);
        EXPECT_EQ(ProductionSystem::UsedAsMaterial(c.m_type), c.m_material);
        EXPECT_EQ(ProductionSystem::UsedAsContainer(c.m_type), c.m_container);
        EXPECT_EQ(ProductionSystem::StoredInRoom(c.m_type), c.m_room);
    }
}

// Sheet metal gets three rules in table order: the saw, a workshop table, and a store-in-room
// rule. A guard gets the person rules: a hearse up to slot 3 first and a medical bed third. A bed
// has no rules.
TEST_F(ProductionSystemTest, RuleListsKeepTableOrderAndPeopleGetThePersonRules)
{
    LList<ProductionRule> rules;
    ProductionSystem::BuildRuleList(W::TypeSheetMetal, rules);
    ASSERT_EQ(rules.Size(), 3);
    EXPECT_EQ(rules[0].m_container, W::TypeWorkshopSaw);
    EXPECT_EQ(rules[1].m_container, W::TypeTable);
    EXPECT_EQ(rules[1].m_room, Zone::ZoneWorkshop);
    EXPECT_TRUE(rules[2].StoresInRoom());

    rules.Empty();
    ProductionSystem::BuildRuleList(W::TypeEntityGuard, rules);
    ASSERT_EQ(rules.Size(), 3);
    EXPECT_EQ(rules[0].m_container, W::TypeHearse);
    EXPECT_EQ(rules[0].m_lastSlot, 3);
    EXPECT_EQ(rules[2].m_container, W::TypeMedicalBed);

    rules.Empty();
    ProductionSystem::BuildRuleList(W::TypeBed, rules);
    EXPECT_EQ(rules.Size(), 0);
}

// 5.0 s plus 4.9 s is 9.9 s, short of the ten-second interval, so the second pile waits. Another
// 0.2 s brings it to 10.1 and sweeps.
TEST_F(ProductionSystemTest, SweepsOnTheFirstUpdateAndThenEveryTenSeconds)
{
    KitchenWithFridge();
    Stack* first = Pile(W::TypeIngredients, 4, 12.5f, 3.5f);
    Sweep();
    EXPECT_NE(Queue().IsObjectAssignedToJob(first), -1);

    Stack* second = Pile(W::TypeIngredients, 4, 13.5f, 5.5f, 1);
    Production().Update(5.0f);
    Production().Update(4.9f);
    EXPECT_EQ(Queue().IsObjectAssignedToJob(second), -1);
    Production().Update(0.2f);
    EXPECT_NE(Queue().IsObjectAssignedToJob(second), -1);
}

// A fridge slot takes the delivery when it is empty or holds a non-full pile of the same subtype.
// Ten counts as full here. A different variety, or both slots full, sends the pile to the kitchen
// floor.
TEST_F(ProductionSystemTest, IngredientsGoIntoAFridgeSlotThatCanTakeThem)
{
    struct Case
    {
        const char* m_name;
        int m_slot0Quantity;  // 0: empty
        int m_slot1Quantity;
        int m_slot1SubType;
        int m_expectedSlot;   // -1: moved to the kitchen floor instead
    };
    const Case cases[] = {
        {"empty fridge", 0, 0, 0, 0},
        {"full first pile", 10, 0, 0, 1},
        {"non-full like pile", 10, 6, 0, 1},
        {"other variety", 10, 6, 1, -1},
        {"both full", 10, 10, 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // A fresh world per case, so fridges and jobs from earlier cases are gone.
        MakeWorld(kWorldWidth, kWorldHeight);
        WorldObject* fridge = KitchenWithFridge();
        if (c.m_slot0Quantity > 0)
            Fill(fridge, 0, Pile(W::TypeIngredients, c.m_slot0Quantity, 24.0f, 3.5f));
        if (c.m_slot1Quantity > 0)
            Fill(fridge, 1, Pile(W::TypeIngredients, c.m_slot1Quantity, 24.0f, 3.5f, c.m_slot1SubType));
        Stack* delivered = Pile(W::TypeIngredients, 5, 12.5f, 3.5f);
        Sweep();

        WorkQueueItem* job = OnlyJob();
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->AssignedObject(), delivered->m_id);
        if (c.m_expectedSlot >= 0)
        {
            EXPECT_EQ(job->m_type, WorkQueueItem::TypeStoreObject);
            EXPECT_EQ(job->m_targetObj, fridge->m_id);
            EXPECT_EQ(job->m_matType, c.m_expectedSlot);
            continue;
        }
        // One of the kitchen's first five empty cells, row by row from its corner.
        EXPECT_EQ(job->m_type, WorkQueueItem::TypeMoveObject);
        const Room* kitchen = m_world->GetCell(job->m_cellX, job->m_cellY)->GetRoom();
        ASSERT_NE(kitchen, nullptr);
        EXPECT_EQ(kitchen->m_roomType, Zone::ZoneKitchen);
    }
}

// Piles of subtypes 0, 1 and 2: slot 0 and slot 1 are each targeted once, in queue order, so the
// third pile gets a move job instead.
TEST_F(ProductionSystemTest, ASlotAlreadyTargetedIsNotOfferedTwice)
{
    WorldObject* fridge = KitchenWithFridge();
    Pile(W::TypeIngredients, 5, 12.5f, 3.5f);
    Pile(W::TypeIngredients, 5, 14.5f, 6.5f, 1);
    Pile(W::TypeIngredients, 5, 10.5f, 6.5f, 2);
    Sweep();
    const std::vector<WorkQueueItem*> stores = Jobs(WorkQueueItem::TypeStoreObject);
    ASSERT_EQ(stores.size(), 2u);
    EXPECT_EQ(stores[0]->m_matType, 0);
    EXPECT_EQ(stores[1]->m_matType, 1);
    for (const WorkQueueItem* job : stores)
        EXPECT_EQ(job->m_targetObj, fridge->m_id);
    // The third pile waits on the kitchen floor.
    EXPECT_EQ(Jobs(WorkQueueItem::TypeMoveObject).size(), 1u);
}

// Goods already in a full fridge slot stay where they are. A loose pile on the kitchen floor is
// still stored in a slot that can take it.
TEST_F(ProductionSystemTest, StoredGoodsStayButAKitchenPileStillGoesIntoTheFridge)
{
    WorldObject* fridge = KitchenWithFridge();
    Fill(fridge, 0, Pile(W::TypeIngredients, 10, 24.0f, 3.5f));
    Sweep();
    EXPECT_EQ(Queue().Size(), 0);

    Stack* onFloor = Pile(W::TypeIngredients, 3, 22.5f, 6.5f, 1);
    Production().Update(ProductionSystem::SweepInterval);
    WorkQueueItem* job = OnlyJob();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->m_type, WorkQueueItem::TypeStoreObject);
    EXPECT_EQ(job->AssignedObject(), onFloor->m_id);
    EXPECT_EQ(job->m_matType, 1);

    // With the fridge full it lies where it belongs.
    Queue().CancelJob(job->m_id, false);
    Fill(fridge, 1, Pile(W::TypeIngredients, 10, 24.0f, 3.5f));
    Production().Update(ProductionSystem::SweepInterval);
    EXPECT_EQ(Queue().Size(), 0);
}

// The workshop is painted away from the sheets, and the saw's input already holds ten. The sheets
// therefore have a rule but no container slot.
TEST_F(ProductionSystemTest, TwoLooseSheetsMakeOneJobThatStacksThem)
{
    // A saw elsewhere whose input slot is full, so the sheets have a rule
    // but no container slot.
    Paint(2, 2, 10, 8, Zone::ZoneWorkshop);
    WorldObject* saw = Place(W::TypeWorkshopSaw, 30.5f, 20.0f);
    Fill(saw, 0, Pile(W::TypeSheetMetal, 10, 30.5f, 20.0f));
    WorldObject* first = Place(W::TypeSheetMetal, 20.5f, 20.5f);
    WorldObject* second = Place(W::TypeSheetMetal, 22.5f, 21.5f);
    Sweep();
    WorkQueueItem* job = OnlyJob();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->m_type, WorkQueueItem::TypeMoveObject);
    EXPECT_EQ(job->AssignedObject(), first->m_id);
    // The job carries the first sheet to the second's cell, (22.5, 21.5) lying in (22, 21), so the
    // two stack. The second sheet gets no job of its own.
    EXPECT_EQ(job->m_cellX, 22);
    EXPECT_EQ(job->m_cellY, 21);
    EXPECT_EQ(Queue().IsObjectAssignedToJob(second), -1);
}

// No job is made while the regime is at meals. Once work starts, the next interval's sweep sends
// the trays to the kitchen sink.
TEST_F(ProductionSystemTest, DirtyTraysWaitForTheEndOfMealService)
{
    Paint(20, 2, 8, 6, Zone::ZoneKitchen);
    WorldObject* sink = Place(W::TypeSink, 22.5f, 3.5f);
    Pile(W::TypeFoodTrayDirty, 4, 5.5f, 5.5f);
    m_world->m_regime->m_currentActivity = Regime::ActivityEat;
    Sweep();
    EXPECT_EQ(Queue().Size(), 0);

    m_world->m_regime->m_currentActivity = Regime::ActivityWork;
    Production().Update(ProductionSystem::SweepInterval);
    WorkQueueItem* job = OnlyJob();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->m_targetObj, sink->m_id);
}

// While the hearse is only arriving, the body goes to the slab. A processing hearse takes the body
// from the slab into its slot 0.
TEST_F(ProductionSystemTest, TheDeadGoIntoAProcessingHearseElseOntoASlab)
{
    auto* hearse = dynamic_cast<Vehicle*>(Place(W::TypeHearse, 30.0f, 20.0f));
    WorldObject* slab = Place(W::TypeMorgueSlab, 10.5f, 10.0f);
    auto* body = Person(W::TypeEntityPrisoner, 5.5f, 5.5f);
    body->m_damage = 1.0f;

    hearse->m_state = Vehicle::StateArriving;
    Sweep();
    WorkQueueItem* job = OnlyJob();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->m_targetObj, slab->m_id);

    // On the slab, a hearse come to take him gets him.
    Queue().CancelJob(job->m_id, false);
    Fill(slab, 0, body);
    hearse->m_state = Vehicle::StateProcessing;
    Production().Update(ProductionSystem::SweepInterval);
    job = OnlyJob();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->m_targetObj, hearse->m_id);
    EXPECT_EQ(job->m_matType, 0);
    EXPECT_EQ(job->AssignedObject(), body->m_id);
}

// A dead actor gets no job even though a slab is free.
TEST_F(ProductionSystemTest, ADeadActorIsNeverMoved)
{
    Place(W::TypeMorgueSlab, 10.5f, 10.0f);
    Person(W::TypeEntityActor, 5.5f, 5.5f)->m_damage = 1.0f;
    Sweep();
    EXPECT_EQ(Queue().Size(), 0);
}

// 0.5 and 0.99 damage move the guard to the bed. 0.25 is too light to move him, and 1.0 is dead,
// which the medical-bed rule does not take.
TEST_F(ProductionSystemTest, OnlyTheSeriouslyWoundedAreLaidOnAMedicalBed)
{
    const struct
    {
        float m_damage;
        bool m_moved;
    } cases[] = {{0.5f, true}, {0.25f, false}, {0.99f, true}, {1.0f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_damage);
        MakeWorld(kWorldWidth, kWorldHeight);
        Place(W::TypeMedicalBed, 10.5f, 10.0f);
        Person(W::TypeEntityGuard, 5.5f, 5.5f)->m_damage = c.m_damage;
        Sweep();
        EXPECT_EQ(Queue().Size(), c.m_moved ? 1 : 0);
    }
}

TEST_F(ProductionSystemTest, LockedGoodsAndGoodsInPrisonerHeldSectorsAreIgnored)
{
    KitchenWithFridge();
    Stack* locked = Pile(W::TypeIngredients, 5, 12.5f, 3.5f);
    locked->m_locked = true;
    Sweep();
    EXPECT_EQ(Queue().Size(), 0);

    locked->m_locked = false;
    RebuildSectors();
    // One below minus ControlledLevel puts the sector under prisoner control, which the assertion
    // confirms before sweeping.
    Sectors()->GetSector(12, 3)->m_controller = -Sector::ControlledLevel - 1.0f;
    ASSERT_TRUE(Sectors()->IsPrisonerControlled(12, 3));
    Production().Update(ProductionSystem::SweepInterval);
    EXPECT_EQ(Queue().Size(), 0);
}

// A null container or a null material stops the process with a message naming the missing
// argument. Rule 0 is used only as an argument.
TEST_F(ProductionSystemTest, FindingASlotWithoutContainerOrMaterialStops)
{
    WorldObject* fridge = Place(W::TypeFridge, 24.0f, 3.5f);
    const ProductionRule& rule = ProductionRule::s_productionRules[0];
    EXPECT_DEATH(ProductionSystem::FindAppropriateSlot(nullptr, fridge, rule), "container");
    EXPECT_DEATH(ProductionSystem::FindAppropriateSlot(fridge, nullptr, rule), "material");
}

}  // namespace
