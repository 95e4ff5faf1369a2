/*
 * Drives the contraband system directly on a prisoner fixture with a cell at the top left, a
 * kitchen at the right and a hall between. Thefts and lingering build a tracker's chance of being
 * on the prisoner; back in his cell ResolvePrisonerInCell splits that chance with a hiding place,
 * and transfers, finds, diminishing and equipping move it again, while the queries, routing flags
 * and Tick read it. Shakedowns queue search jobs and end as the queue empties. Write, Read and the
 * world's save must give back the same text, and hostile saved values must load with a log line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "math/random.h"
#include "misconduct_roads_fixture.h"
#include "people/prisoner_fixture.h"
#include "save_text.h"
#include "tosser/directory.h"
#include "world/grid_navigation_system.h"
#include "world/people/entity_needs_library.h"
#include "world/people/thermometer.h"
#include "world/security/contraband_system.h"
#include "world/security/contraband_tracker.h"
#include "world/security/influence_system.h"
#include "world/work/supply_chain.h"

// Chances of theft and hiding, the questions that settle them, the walk
// over the prisoners, the model's tick, shakedowns and the saved section.
namespace
{

using M = MaterialLibrary;
using Tracker = ContrabandTracker;
using Needs = EntityNeedsLibrary;

class ContrabandSystemTest : public PrisonerFixture
{
protected:
    // A cell at the top left, a kitchen at the right, the hall between.
    static constexpr int kCellX = 2, kCellY = 2, kCellW = 3, kCellH = 3;
    static constexpr int kKitchenX = 12, kKitchenY = 2, kKitchenW = 5, kKitchenH = 5;
    static constexpr float kHallX = 8.5f, kHallY = 10.5f;

    void SetUp() override
    {
        PrisonerFixture::SetUp();
        // The seed is fixed because hiding splits draw a random variance; with it the ranges
        // checked below stay repeatable.
        g_random.Seed(4646);
        m_kitchen = Zone(kKitchenX, kKitchenY, kKitchenW, kKitchenH, M::ZoneKitchen);
        ASSERT_NE(m_kitchen, nullptr);
    }

    ContrabandSystem& Contraband() { return *m_world->m_contrabandSystem; }

    // A prisoner who wants nothing: no traits and every need at rest.
    Prisoner* Calm(float x, float y)
    {
        Prisoner* prisoner = Inmate(x, y);
        if (!prisoner)
            return nullptr;
        // Zeroing the traits and each need's charge leaves him with no desire, so any chance a
        // test sees comes from what the test itself sets.
        prisoner->m_bio.m_traits = 0;
        for (int type = 0; type < Needs::NumNeeds; ++type)
        {
            if (EntityNeed* need = prisoner->m_needs.GetNeed(type))
                need->m_charge = 0.0f;
        }
        return prisoner;
    }
    // He wants weapons this much: violent, in a prison this hot.
    void WantsWeapons(Prisoner& prisoner, float desire)
    {
        prisoner.m_bio.m_traits |= Biography::TraitViolent;
        // Weapon desire follows the prison's temperature as a fraction of the maximum: a desire of
        // 0.8 sets 80% of Thermometer::MaxTemperature.
        m_world->m_thermometer->m_temperature = desire * Thermometer::MaxTemperature;
    }
    // He wants narcotics this much: an addict short of recreation.
    void WantsNarcotics(Prisoner& prisoner, float desire)
    {
        prisoner.m_bio.m_traits |= Biography::TraitNarcotics;
        EntityNeed* need = prisoner.m_needs.GetNeed(Needs::NeedRecreation);
        ASSERT_NE(need, nullptr);
        // Narcotics desire is set as a recreation charge of desire * 100, 80 for 0.8, against an
        // action point of 10.
        need->m_actionPoint = 10.0f;
        need->m_charge = desire * 100.0f;
    }

    // A prisoner in his own cell, which holds a bed when furnished.
    Prisoner* CellInmate(bool furnished = true, int zone = M::ZoneCell)
    {
        Prisoner* prisoner = Calm(kCellX + 1.5f, kCellY + 1.5f);
        if (!prisoner)
            return nullptr;
        m_cell = Zone(kCellX, kCellY, kCellW, kCellH, zone);
        if (furnished)
            m_bed = Place(WorldObject::TypeBed, kCellX + 0.5f, kCellY + 1.0f);
        m_world->AssignPrisonerToCell(prisoner->m_id, m_cell->m_id);
        return prisoner;
    }

    // Gives him the items for certain; all his items, in list order.
    std::vector<ContrabandTracker*> Give(Prisoner& prisoner, std::initializer_list<int> types)
    {
        for (int type : types)
            Contraband().GivePrisonerContraband(&prisoner, type);
        FastList<ContrabandTracker*> items;
        Contraband().ListAllContraband(prisoner.m_id, items, -1);
        std::vector<ContrabandTracker*> list;
        for (int i = 0; i < items.Size(); ++i)
            list.push_back(items[i]);
        return list;
    }

    // Expects exactly one item for the id and state, where -1 means any state; otherwise it fails
    // the test and returns null so callers can assert on it.
    static ContrabandTracker* Only(ContrabandSystem& system, const ObjectId& id, int state = -1)
    {
        FastList<ContrabandTracker*> items;
        system.ListAllContraband(id, items, state);
        EXPECT_EQ(items.Size(), 1);
        return items.Size() == 1 ? items[0] : nullptr;
    }
    static int Count(ContrabandSystem& system, const ObjectId& id)
    {
        FastList<ContrabandTracker*> items;
        system.ListAllContraband(id, items, -1);
        return items.Size();
    }
    void MoveTo(WorldObject& object, float x, float y) { object.m_pos.Set(x, y); }
    // Sets the supply chain's on-site prisoner count, which Tick reads: with 0 it treats the
    // prison as empty even while prisoners stand in it.
    void Census(int prisoners) { m_world->m_supplyChain->m_onSite[WorldObject::TypeEntityPrisoner] = prisoners; }

    static std::string Saved(ContrabandSystem& system)
    {
        Directory tree;
        system.Write(&tree);
        return PlainText(tree);
    }

    Room* m_kitchen = nullptr;
    Room* m_cell = nullptr;
    WorldObject* m_bed = nullptr;
};

// ---- theft ---------------------------------------------------------------------------------

TEST_F(ContrabandSystemTest, ATheftAddsToItsTrackerWhileBelowTheCapAndMayPassIt)
{
    struct Case
    {
        const char* m_name;
        float m_before;  // -1: no tracker yet
        float m_amount;
        float m_cap;
        float m_after;
    };
    // The rule traced: a new tracker takes min(amount, cap), so 0.7 against 0.5 gives 0.5; an
    // existing one below the cap adds the whole amount, 0.3 + 0.4 = 0.7, past a cap of 0.5; one
    // already at the cap gains nothing; and no sum goes above 1.
    const Case cases[] = {
        {"a new theft is capped", -1.0f, 0.7f, 0.5f, 0.5f},
        {"below the cap it may pass it", 0.3f, 0.4f, 0.5f, 0.7f},
        {"at the cap it stops", 0.5f, 0.4f, 0.5f, 0.5f},
        {"never above certainty", 0.9f, 0.4f, 1.0f, 1.0f},
    };
    Prisoner* prisoner = Calm(kKitchenX + 1.5f, kKitchenY + 1.5f);
    ASSERT_NE(prisoner, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // A local system rather than the world's, so each case starts with no trackers.
        ContrabandSystem system;
        if (c.m_before >= 0.0f)
        {
            system.RecordPotentialTheft(prisoner, m_kitchen, M::EquipmentKnife, c.m_before, 1.0f);
            ASSERT_FLOAT_EQ(Only(system, prisoner->m_id)->m_prisonerChance, c.m_before);
        }
        system.RecordPotentialTheft(prisoner, m_kitchen, M::EquipmentKnife, c.m_amount, c.m_cap);
        ContrabandTracker* knife = Only(system, prisoner->m_id);
        ASSERT_NE(knife, nullptr);
        EXPECT_FLOAT_EQ(knife->m_prisonerChance, c.m_after);
        EXPECT_EQ(knife->m_state, Tracker::StateStolen);
        EXPECT_EQ(knife->m_fromRoom, m_kitchen->m_id);
        ASSERT_EQ(knife->m_log.Size(), 1);
        EXPECT_EQ(knife->m_log[0].m_type, ContrabandLog::TypeStolen);
    }

    // Through a visit it is smuggled; from no room it leaves no history.
    Room* visits = Zone(2, 10, 4, 4, M::ZoneVisitation);
    ContrabandSystem system;
    // From the visitation room the first log entry is Smuggled rather than Stolen; with no room
    // the tracker is still created but logs nothing.
    system.RecordPotentialTheft(prisoner, visits, M::EquipmentDrugs, 0.2f, 1.0f);
    system.RecordPotentialTheft(prisoner, nullptr, M::EquipmentCigs, 0.2f, 1.0f);
    FastList<ContrabandTracker*> items;
    system.ListAllContraband(prisoner->m_id, items, Tracker::StateStolen);
    ASSERT_EQ(items.Size(), 2);
    ASSERT_EQ(items[0]->m_log.Size(), 1);
    EXPECT_EQ(items[0]->m_log[0].m_type, ContrabandLog::TypeSmuggled);
    EXPECT_EQ(items[1]->m_log.Size(), 0);
}

TEST_F(ContrabandSystemTest, LingeringWhereHeWantsSomethingBuildsAChanceThatGuardsHalve)
{
    for (int guards = 0; guards <= 2; ++guards)
    {
        SCOPED_TRACE(testing::Message() << guards << " guards");
        // SetUp is called again for each guard count, with TearDown at the end of the pass, so
        // each count runs on a new world.
        SetUp();
        Prisoner* prisoner = Calm(kKitchenX + 2.5f, kKitchenY + 2.5f);
        ASSERT_NE(prisoner, nullptr);
        WantsWeapons(*prisoner, 0.8f);
        InfluenceSystem& influence = *m_world->m_influenceSystem;
        influence.Update(InfluenceSystem::CycleTime);
        for (int g = 0; g < guards; ++g)
            influence.PushInfluence(kKitchenX + 2, kKitchenY + 2, InfluenceCell::TypeGuards,
                                    InfluenceSystem::GuardRadius, ObjectId(900 + g, 900 + g));
        // The update after the guards are pushed is what makes their influence readable at the
        // spot, as the count checked next shows.
        influence.Update(InfluenceSystem::CycleTime);
        ASSERT_EQ(influence.GetInfluence(kKitchenX + 2, kKitchenY + 2, InfluenceCell::TypeGuards), guards);

        ContrabandSystem& system = Contraband();
        // The first look records the offered item and the cap, m_maxChance, but steals nothing.
        system.UpdatePrisoner(prisoner);
        const PrisonerTracker* record = system.GetPrisonerTracker(prisoner->m_id);
        ASSERT_NE(record, nullptr);
        EXPECT_NE(record->m_theftItem, 0) << "the kitchen offers weapons";
        EXPECT_GT(record->m_maxChance, 0.2f);
        EXPECT_EQ(Count(system, prisoner->m_id), 0) << "nothing is taken on the first look";

        // Ten hours at once reach the cap, halved per guard.
        m_world->m_timeIndex += 600.0;
        system.UpdatePrisoner(prisoner);
        ContrabandTracker* item = Only(system, prisoner->m_id);
        ASSERT_NE(item, nullptr);
        // With 0, 1 and 2 guards the chance ends at the cap times 1, 0.5 and 0.25.
        EXPECT_FLOAT_EQ(item->m_prisonerChance, record->m_maxChance * std::pow(0.5f, static_cast<float>(guards)));
        TearDown();
    }
}

TEST_F(ContrabandSystemTest, TheTheftChanceGrowsByTheHourSpentInTheRoom)
{
    Prisoner* prisoner = Calm(kKitchenX + 2.5f, kKitchenY + 2.5f);
    ASSERT_NE(prisoner, nullptr);
    WantsWeapons(*prisoner, 0.8f);
    ContrabandSystem& system = Contraband();
    system.UpdatePrisoner(prisoner);
    const PrisonerTracker* record = system.GetPrisonerTracker(prisoner->m_id);
    ASSERT_NE(record, nullptr);
    ASSERT_GT(record->m_maxChance, 0.6f);

    // Half an hour, then six minutes more: both well below the cap.
    m_world->m_timeIndex += 30.0;
    system.UpdatePrisoner(prisoner);
    ContrabandTracker* item = Only(system, prisoner->m_id);
    ASSERT_NE(item, nullptr);
    // The chance grows by one sixtieth a minute: 30 minutes give 0.5 and 36 give 0.6, both below a
    // cap above 0.6.
    EXPECT_NEAR(item->m_prisonerChance, 0.5f, 1e-3f);
    m_world->m_timeIndex += 6.0;
    system.UpdatePrisoner(prisoner);
    EXPECT_NEAR(item->m_prisonerChance, 0.6f, 1e-3f);
}

TEST_F(ContrabandSystemTest, LeavingAndComingBackFindsTheSameStolenTracker)
{
    Prisoner* prisoner = Calm(kKitchenX + 1.5f, kKitchenY + 1.5f);
    ASSERT_NE(prisoner, nullptr);
    ContrabandSystem& system = Contraband();
    system.RecordPotentialTheft(prisoner, m_kitchen, M::EquipmentKnife, 0.1f, 0.5f);
    system.RecordPotentialTheft(prisoner, m_kitchen, M::EquipmentFork, 0.1f, 0.5f);
    system.RecordPotentialTheft(prisoner, m_kitchen, M::EquipmentKnife, 0.1f, 0.5f);
    FastList<ContrabandTracker*> items;
    system.ListAllContraband(prisoner->m_id, items, -1);
    ASSERT_EQ(items.Size(), 2);
    // The second knife theft lands on the first knife's tracker, 0.1 + 0.1 = 0.2, while the fork
    // gets its own, so two trackers remain.
    EXPECT_FLOAT_EQ(items[0]->m_prisonerChance, 0.2f);
}

// ---- hiding and transfers ----------------------------------------------------------------

TEST_F(ContrabandSystemTest, BackInHisCellAnItemSplitsBetweenHimAndAHidingPlaceByItsValue)
{
    struct Case
    {
        const char* m_name;
        int m_item;
        bool m_weapons;  // else narcotics, at 0.8
        bool m_furnished;
        int m_zone;
        // The expected chance on him, as a function of his value of it after its variance.
        std::function<float(float)> m_onHim;
    };
    // With us his value after variance: a weapon keeps us on him; narcotics keep 1 - us; a holding
    // cell hides only half, leaving 1 - (1 - us) * 0.5; an unfurnished cell leaves all of it on
    // him.
    const Case cases[] = {
        {"a weapon he values stays on him", M::EquipmentShank, true, true, M::ZoneCell, [](float us) { return us; }},
        {"narcotics he values go into hiding", M::EquipmentDrugs, false, true, M::ZoneCell,
         [](float us) { return 1.0f - us; }},
        {"a holding cell keeps half as much hidden", M::EquipmentShank, true, true, M::ZoneHoldingCell,
         [](float us) { return 1.0f - (1.0f - us) * 0.5f; }},
        {"with nowhere to hide it he keeps it", M::EquipmentDrugs, false, false, M::ZoneCell,
         [](float) { return 1.0f; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        SetUp();
        Prisoner* prisoner = CellInmate(c.m_furnished, c.m_zone);
        ASSERT_NE(prisoner, nullptr);
        if (c.m_weapons)
            WantsWeapons(*prisoner, 0.8f);
        else
            WantsNarcotics(*prisoner, 0.8f);
        ContrabandSystem& system = Contraband();
        system.GivePrisonerContraband(prisoner, c.m_item);
        // Resolving happens with him standing in his cell, where CellInmate placed him.
        system.ResolvePrisonerInCell(prisoner);
        ContrabandTracker* item = Only(system, prisoner->m_id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->HasHidingPlace(), c.m_furnished);
        EXPECT_NEAR(item->m_prisonerChance + item->m_objectChance, 1.0f, 1e-6f);
        if (!c.m_furnished)
        {
            EXPECT_FLOAT_EQ(item->m_prisonerChance, 1.0f);
            TearDown();
            continue;
        }
        EXPECT_EQ(item->m_objectId, m_bed->m_id);
        ASSERT_GT(item->m_log.Size(), 0);
        EXPECT_EQ(item->m_log[item->m_log.Size() - 1].m_type, ContrabandLog::TypeHidden);
        // His value wanders by up to a fifth either way.
        const float low = c.m_onHim(0.64f), high = c.m_onHim(0.96f);
        // 0.64 and 0.96 are 0.8 less and more a fifth; taking min and max covers the cases whose
        // mapping falls as us rises.
        EXPECT_GE(item->m_prisonerChance, std::min(low, high) - 1e-5f);
        EXPECT_LE(item->m_prisonerChance, std::max(low, high) + 1e-5f);
        TearDown();
    }
}

TEST_F(ContrabandSystemTest, AnItemNobodyWantsIsStillCarriedOneTimeInTen)
{
    Prisoner* prisoner = CellInmate();
    ASSERT_NE(prisoner, nullptr);
    Contraband().GivePrisonerContraband(prisoner, M::EquipmentDrugs);
    Contraband().ResolvePrisonerInCell(prisoner);
    ContrabandTracker* drugs = Only(Contraband(), prisoner->m_id);
    ASSERT_NE(drugs, nullptr);
    // With no desire a tenth still stays on him and the other 0.9 goes to the bed.
    EXPECT_FLOAT_EQ(drugs->m_prisonerChance, 0.1f);
    EXPECT_FLOAT_EQ(drugs->m_objectChance, 0.9f);
}

TEST_F(ContrabandSystemTest, ATransferKeepsWhatIsOnHimAndLosesTheRestUnlessHeStandsInTheNewCell)
{
    struct Case
    {
        const char* m_name;
        float m_onHim, m_hidden;
        bool m_inNewCell;
        float m_onHimAfter;
    };
    // What was on him stays; what was hidden in the old cell's bed is lost, unless he stands
    // inside the new cell when assigned, and then all of it comes onto him.
    const Case cases[] = {
        {"on him, elsewhere", 1.0f, 0.0f, false, 1.0f},
        {"hidden, elsewhere", 0.0f, 1.0f, false, 0.0f},
        {"hidden, standing in the new cell", 0.0f, 1.0f, true, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        SetUp();
        Prisoner* prisoner = CellInmate();
        ASSERT_NE(prisoner, nullptr);
        const std::vector<ContrabandTracker*> items = Give(*prisoner, {M::EquipmentDrugs, M::EquipmentShank});
        ASSERT_EQ(items.size(), 2u);
        ContrabandTracker* drugs = items[0];
        drugs->m_objectId = m_bed->m_id;
        drugs->m_prisonerChance = c.m_onHim;
        drugs->m_objectChance = c.m_hidden;
        // Staff's finds are not his to take along.
        ContrabandTracker* shank = items[1];
        shank->NotifyFound(Vector2(kHallX, kHallY));

        Room* newCell = Zone(6, 2, 3, 3, M::ZoneCell);
        if (c.m_inNewCell)
            MoveTo(*prisoner, 7.5f, 3.5f);
        else
            MoveTo(*prisoner, kHallX, kHallY);
        // The transfer runs inside AssignPrisonerToCell; the checks below read the trackers
        // straight after it.
        m_world->AssignPrisonerToCell(prisoner->m_id, newCell->m_id);

        EXPECT_FLOAT_EQ(drugs->m_prisonerChance, c.m_onHimAfter);
        EXPECT_FLOAT_EQ(drugs->m_objectChance, 0.0f);
        // What he keeps has no hiding place any more.
        if (c.m_onHimAfter > 0.0f)
        {
            EXPECT_FALSE(drugs->HasHidingPlace());
        }
        EXPECT_TRUE(shank->IsFound());
        // The found shank keeps both its found state and its owner through the transfer.
        EXPECT_EQ(shank->m_prisonerId, prisoner->m_id);
        TearDown();
    }
}

// ---- a found item is the staff's ---------------------------------------------------------

TEST_F(ContrabandSystemTest, AFoundItemIsTheStaffsAndNoQuestionGivesItBack)
{
    Prisoner* prisoner = CellInmate();
    ASSERT_NE(prisoner, nullptr);
    ContrabandSystem& system = Contraband();
    system.GivePrisonerContraband(prisoner, M::EquipmentScrewdriver);
    ContrabandTracker* screwdriver = Only(system, prisoner->m_id);
    ASSERT_NE(screwdriver, nullptr);
    screwdriver->m_objectId = m_bed->m_id;
    screwdriver->m_prisonerChance = 0.4f;
    screwdriver->m_objectChance = 0.6f;
    // A position entry logged before the find; the find confirms it and appends a Seized entry,
    // which makes two entries.
    screwdriver->Log(prisoner->m_pos, ContrabandLog::TypePosition);
    const Vector2 where(kCellX + 0.5f, kCellY + 0.5f);
    // Thirty minutes pass so the find time checked below is the current time index.
    m_world->m_timeIndex += 30.0;
    screwdriver->NotifyFound(where);

    EXPECT_EQ(screwdriver->m_state, Tracker::StateFound);
    EXPECT_FLOAT_EQ(screwdriver->m_prisonerChance, 0.0f);
    EXPECT_FLOAT_EQ(screwdriver->m_objectChance, 0.0f);
    EXPECT_EQ(screwdriver->m_foundPos, where);
    EXPECT_FLOAT_EQ(screwdriver->m_foundTime, static_cast<float>(m_world->m_timeIndex));
    EXPECT_EQ(system.m_numFound[M::EquipmentScrewdriver], 1);
    ASSERT_EQ(screwdriver->m_log.Size(), 2);
    EXPECT_TRUE(screwdriver->m_log[0].m_confirmed);
    EXPECT_EQ(screwdriver->m_log[1].m_type, ContrabandLog::TypeSeized);
    EXPECT_STREQ(Tracker::s_logTypes[ContrabandLog::TypeSeized], "Seized");

    // In his cell he would reach his hiding place; the staff have it.
    EXPECT_EQ(system.EquipContraband(prisoner, M::EquipmentPropertyTools), -1);
    EXPECT_EQ(system.IsCarrying(prisoner, M::EquipmentPropertyTools), nullptr);
    EXPECT_FLOAT_EQ(system.ProbabilityOfCarrying(prisoner, M::EquipmentPropertyMetal), 0.0f);
    // IsDefinatelyCarrying answers -1 when nothing is certainly on him.
    EXPECT_EQ(system.IsDefinatelyCarrying(prisoner), -1);
    FastList<ContrabandTracker*> resolved;
    // A property mask of 0 matches any item, as the bed query in the next test shows, yet the
    // found item is still left out.
    system.ResolveAllTrackers(prisoner->m_id, resolved, 0);
    EXPECT_EQ(resolved.Size(), 0);

    // A new theft of the same thing from the same room is a new item.
    screwdriver->m_fromRoom = m_kitchen->m_id;
    system.RecordPotentialTheft(prisoner, m_kitchen, M::EquipmentScrewdriver, 0.3f, 1.0f);
    EXPECT_EQ(Count(system, prisoner->m_id), 2);
    EXPECT_FLOAT_EQ(screwdriver->m_prisonerChance, 0.0f);

    // The tick keeps it for good.
    Census(1);
    // With a prisoner counted the tick runs in full, and the found tracker stays at index 0.
    system.Tick();
    EXPECT_EQ(system.GetTracker(0), screwdriver);
}

// ---- questions -----------------------------------------------------------------------------

TEST_F(ContrabandSystemTest, QuestionsPickItemsByTheirPropertiesAndSettleWhereTheyAre)
{
    Prisoner* prisoner = CellInmate();
    ASSERT_NE(prisoner, nullptr);
    ContrabandSystem& system = Contraband();
    const std::vector<ContrabandTracker*> items = Give(*prisoner, {M::EquipmentDrugs, M::EquipmentShank, M::EquipmentKnife});
    ASSERT_EQ(items.size(), 3u);
    // The knife is certainly hidden in the bed.
    ContrabandTracker* knife = items[2];
    knife->m_objectId = m_bed->m_id;
    knife->m_prisonerChance = 0.0f;
    knife->m_objectChance = 1.0f;

    // A combined mask asks for items holding every bit: the shank on him is metal and a weapon but
    // no tool, and the knife, which is both, is hidden, so weapons with tools comes to 0.
    EXPECT_FLOAT_EQ(system.ProbabilityOfCarrying(prisoner, M::EquipmentPropertyMetal), 1.0f);
    EXPECT_FLOAT_EQ(system.ProbabilityOfCarrying(prisoner, M::EquipmentPropertyNarcotics), 1.0f);
    EXPECT_FLOAT_EQ(system.ProbabilityOfCarrying(prisoner, M::EquipmentPropertyWeapons | M::EquipmentPropertyTools),
                    0.0f);
    // The drugs and the shank are both certainly on him; the drugs come back, being first in list
    // order.
    EXPECT_EQ(system.IsDefinatelyCarrying(prisoner), M::EquipmentDrugs);

    FastList<ContrabandTracker*> onHim;
    // Resolving by his id gives only what may be on him; the hidden knife is reached by the bed's
    // id instead.
    system.ResolveAllTrackers(prisoner->m_id, onHim, M::EquipmentPropertyMetal);
    ASSERT_EQ(onHim.Size(), 1);
    EXPECT_EQ(onHim[0], items[1]);
    FastList<ContrabandTracker*> inBed;
    system.ResolveAllTrackers(m_bed->m_id, inBed, 0);
    ASSERT_EQ(inBed.Size(), 1);
    EXPECT_EQ(inBed[0], knife);

    // Outside his cell a hidden tool is out of reach; inside he takes it.
    MoveTo(*prisoner, kHallX, kHallY);
    EXPECT_EQ(system.EquipContraband(prisoner, M::EquipmentPropertyTools), -1);
    EXPECT_EQ(system.IsCarrying(prisoner, M::EquipmentPropertyTools), nullptr);
    EXPECT_EQ(system.IsCarrying(prisoner, M::EquipmentPropertyWeapons), items[1]);
    MoveTo(*prisoner, kCellX + 1.5f, kCellY + 1.5f);
    // Equipping in the cell moves the whole chance of the hidden knife onto him, 1.0 here.
    EXPECT_EQ(system.EquipContraband(prisoner, M::EquipmentPropertyTools), M::EquipmentKnife);
    EXPECT_FLOAT_EQ(knife->m_prisonerChance, 1.0f);

    // Drawn for an attack, nothing brings it back and the next tick forgets it.
    knife->Remove();
    EXPECT_EQ(system.EquipContraband(prisoner, M::EquipmentPropertyTools), -1);
    Census(1);
    system.Tick();
    // The tick drops the removed knife, leaving the drugs and the shank.
    EXPECT_EQ(Count(system, prisoner->m_id), 2);
}

TEST_F(ContrabandSystemTest, DiminishingShrinksTheChanceOnHimAndMovesItToTheHidingPlace)
{
    Prisoner* prisoner = CellInmate();
    ASSERT_NE(prisoner, nullptr);
    ContrabandSystem& system = Contraband();
    // The fork theft is recorded first, so items[0] is the fork and the given items follow it.
    system.RecordPotentialTheft(prisoner, m_kitchen, M::EquipmentFork, 0.8f, 1.0f);
    const std::vector<ContrabandTracker*> items = Give(*prisoner, {M::EquipmentShank, M::EquipmentKnife, M::EquipmentDrugs});
    ASSERT_EQ(items.size(), 4u);
    items[2]->m_objectId = m_bed->m_id;
    items[3]->m_objectId = m_bed->m_id;

    // The metal items' chance on him is scaled by 0.2: the fork's 0.8 becomes 0.16, and the
    // knife's 1.0 becomes 0.2 with the lost 0.8 moved into the bed.
    system.DiminishProbabilities(prisoner->m_id, M::EquipmentPropertyMetal, 0.2f);
    struct Expected
    {
        const char* m_name;
        float m_onHim, m_hidden;
    };
    const Expected expected[] = {
        {"a theft in progress shrinks", 0.16f, 0.0f},
        {"without a hiding place nothing moves", 1.0f, 0.0f},
        {"with one the rest is hidden", 0.2f, 0.8f},
        {"no metal, no change", 1.0f, 0.0f},
    };
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(expected[i].m_name);
        EXPECT_FLOAT_EQ(items[i]->m_prisonerChance, expected[i].m_onHim);
        EXPECT_FLOAT_EQ(items[i]->m_objectChance, expected[i].m_hidden);
    }
}

TEST_F(ContrabandSystemTest, TheChanceOfCarryingMetalRaisesTheCostOfADetectorOnHisRoute)
{
    struct Case
    {
        float m_chance;
        int m_flag;
    };
    // The cases sit on each threshold: 0.09 gives no flag, 0.1 low, 0.5 medium and 0.9 high.
    const Case cases[] = {
        {0.0f, 0},
        {0.09f, 0},
        {0.1f, GridNavigationSystem::FlagMetalLow},
        {0.5f, GridNavigationSystem::FlagMetalMedium},
        {0.9f, GridNavigationSystem::FlagMetalHigh},
    };
    constexpr int kMetal =
        GridNavigationSystem::FlagMetalLow | GridNavigationSystem::FlagMetalMedium | GridNavigationSystem::FlagMetalHigh;
    Prisoner* prisoner = Calm(kHallX, kHallY);
    ASSERT_NE(prisoner, nullptr);
    // A theft at chance 0 creates the knife's tracker; each case then sets its chance directly.
    Contraband().RecordPotentialTheft(prisoner, m_kitchen, M::EquipmentKnife, 0.0f, 1.0f);
    ContrabandTracker* knife = Only(Contraband(), prisoner->m_id);
    ASSERT_NE(knife, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_chance);
        knife->m_prisonerChance = c.m_chance;
        EXPECT_EQ(prisoner->DetermineRoutingFlags() & kMetal, c.m_flag);
    }
}

// ---- the walk, the tick -------------------------------------------------------------------

TEST_F(ContrabandSystemTest, TheWalkUpdatesOnePrisonerPerUpdateInTurnAndStopsAfterOneLap)
{
    Prisoner* first = Calm(kHallX, kHallY);
    Prisoner* second = Calm(kHallX + 2.0f, kHallY);
    ASSERT_TRUE(first && second);
    // A census of two lets the walk run; each update advances one prisoner, so the second has no
    // record after the first call.
    Census(2);
    ContrabandSystem& system = Contraband();
    system.Update(0.1f);
    EXPECT_NE(system.GetPrisonerTracker(first->m_id), nullptr);
    EXPECT_EQ(system.GetPrisonerTracker(second->m_id), nullptr);
    system.Update(0.1f);
    EXPECT_NE(system.GetPrisonerTracker(second->m_id), nullptr);

    // A saved index far beyond the slots, and a census that counts a
    // prisoner the slots no longer hold: one lap, then the walk rests.
    const int slots = m_world->m_objects.Size();
    // An index at the int maximum must be brought back inside the object slots by the next update.
    system.m_objectIndex = 2147483647;
    system.Update(0.1f);
    EXPECT_GE(system.m_objectIndex, 0);
    EXPECT_LT(system.m_objectIndex, slots);
    // With both prisoners removed and the census still two, a lap finds nobody and the index still
    // stays in range.
    m_world->RemoveObject(first->m_id);
    m_world->RemoveObject(second->m_id);
    system.Update(0.1f);
    EXPECT_GE(system.m_objectIndex, 0);
    EXPECT_LT(system.m_objectIndex, slots);
}

TEST_F(ContrabandSystemTest, TheTickWithoutPrisonersOnlyClearsTheMarket)
{
    Prisoner* prisoner = Calm(kKitchenX + 1.5f, kKitchenY + 1.5f);
    ASSERT_NE(prisoner, nullptr);
    ContrabandSystem& system = Contraband();
    system.GivePrisonerContraband(prisoner, M::EquipmentShank);
    system.RecordPotentialTheft(prisoner, m_kitchen, M::EquipmentDrugs, 0.0f, 1.0f);
    // One value in each market array, so the clearing is seen in demand, supply and stolen alike.
    system.m_demand[0] = system.m_supply[1] = system.m_stolen[2] = 0.5f;
    // With no prisoners counted the tick only zeroes the market.
    Census(0);
    system.Tick();
    for (int c = 0; c < ContrabandSystem::NumCategories; ++c)
        EXPECT_EQ(system.m_demand[c] + system.m_supply[c] + system.m_stolen[c], 0.0f);
    EXPECT_EQ(system.NumTrackers(), 2) << "nothing is removed";
    EXPECT_EQ(system.GetTracker(0)->m_log.Size(), 0) << "nothing is logged";

    // With the prisoner counted: supply counted, his item's position
    // logged, the empty theft gone.
    Census(1);
    system.Tick();
    // The drugs theft at chance 0 is dropped, leaving the shank alone.
    EXPECT_EQ(system.NumTrackers(), 1);
    EXPECT_FLOAT_EQ(system.m_supply[0], 1.0f) << "ln 2 / ln 2";
    ASSERT_EQ(system.GetTracker(0)->m_log.Size(), 1);
    EXPECT_EQ(system.GetTracker(0)->m_log[0].m_type, ContrabandLog::TypePosition);
    EXPECT_TRUE(system.GetTracker(0)->m_log[0].m_confirmed);
    system.Tick();
    EXPECT_EQ(system.GetTracker(0)->m_log.Size(), 1) << "the same spot is logged once";
}

// ---- shakedowns ----------------------------------------------------------------------------

class ShakedownTest : public ContrabandSystemTest
{
protected:
    void SetUp() override
    {
        ContrabandSystemTest::SetUp();
        // The spy starts before the contraband events are heard; TearDown stops it only after the
        // base teardown has run.
        m_spy.Start();
        m_spy.Hear("_Contraband", {"ShakedownStart", "ShakedownAbort", "ShakedownComplete", "ShakedownSearchIncrement"});
    }
    void TearDown() override
    {
        ContrabandSystemTest::TearDown();
        m_spy.Stop();
    }
    static int Played(const char* event) { return RoadSoundSpy::Played("_Contraband", event); }
    int SearchJobs() const { return m_world->m_workQueue->CountJobs(WorkQueueItem::TypeSearchObject, false, false); }

    RoadSoundSpy m_spy;
};

TEST_F(ShakedownTest, AShakedownSearchesEveryPrisonerAndHisCellAndEndsWhenTheSearchesDo)
{
    Prisoner* prisoner = CellInmate();
    Prisoner* cellmate = Calm(kCellX + 0.5f, kCellY + 2.5f);
    Prisoner* loose = Calm(kHallX, kHallY);
    ASSERT_TRUE(prisoner && cellmate && loose);
    // The cellmate is tied to the same cell only by this field, and the bed is still queued once
    // for the two of them.
    cellmate->m_cell = m_cell->m_id;
    ContrabandSystem& system = Contraband();
    system.TriggerShakedown();
    EXPECT_TRUE(system.ShakedownUnderway());
    EXPECT_EQ(Played("ShakedownStart"), 1);
    // Three prisoners and the bed, the cell searched once.
    EXPECT_EQ(SearchJobs(), 4);
    // A second trigger while one runs starts nothing, as the single start sound shows.
    system.TriggerShakedown();
    EXPECT_EQ(Played("ShakedownStart"), 1);

    system.Update(0.1f);
    // The first update records the queued job count as the maximum that completion is measured
    // against.
    EXPECT_EQ(system.m_searchJobsMax, 4);
    EXPECT_FLOAT_EQ(system.GetShakedownCompletion(), 0.0f);
    // Cancelling one of four jobs gives 1/4 = 0.25 and one increment sound.
    m_world->m_workQueue->CancelAllJobs(loose->m_id);
    system.Update(0.1f);
    EXPECT_EQ(Played("ShakedownSearchIncrement"), 1);
    EXPECT_FLOAT_EQ(system.GetShakedownCompletion(), 0.25f);

    // A found count set just before the end, to show that completion clears it.
    system.m_numFound[M::EquipmentKnife] = 2;
    for (const ObjectId& id : {prisoner->m_id, cellmate->m_id, m_bed->m_id})
        m_world->m_workQueue->CancelAllJobs(id);
    system.Update(0.1f);
    EXPECT_FALSE(system.ShakedownUnderway());
    EXPECT_EQ(Played("ShakedownComplete"), 1);
    EXPECT_EQ(system.m_searchJobsMax, 0);
    EXPECT_EQ(system.m_numFound[M::EquipmentKnife], 0);
}

TEST_F(ShakedownTest, ACancelledShakedownEndsWithoutTheCompletionSound)
{
    Prisoner* prisoner = CellInmate();
    ASSERT_NE(prisoner, nullptr);
    ContrabandSystem& system = Contraband();
    // Cancelling with no shakedown running plays nothing.
    system.CancelShakedown();
    EXPECT_EQ(Played("ShakedownAbort"), 0) << "nothing runs";
    system.TriggerShakedown();
    system.Update(0.1f);
    system.m_numFound[M::EquipmentKnife] = 1;
    // Cancelling clears the queued searches; the next update ends the shakedown without the
    // completion sound, clears the found counts and lowers the aborted flag.
    system.CancelShakedown();
    EXPECT_EQ(Played("ShakedownAbort"), 1);
    EXPECT_EQ(SearchJobs(), 0);
    system.Update(0.1f);
    EXPECT_FALSE(system.ShakedownUnderway());
    EXPECT_EQ(Played("ShakedownComplete"), 0);
    EXPECT_EQ(system.m_numFound[M::EquipmentKnife], 0);
    EXPECT_FALSE(system.m_shakedownAborted);
}

// ---- saving --------------------------------------------------------------------------------

class ContrabandSaveTest : public ContrabandSystemTest
{
protected:
    // A prisoner updated once, a hidden item with history, a theft and a find.
    void Populate()
    {
        m_prisoner = CellInmate();
        ASSERT_NE(m_prisoner, nullptr);
        ContrabandSystem& system = Contraband();
        Census(1);
        // One update before any items, so the prisoner's tracker exists in the save.
        system.Update(0.1f);
        system.GivePrisonerContraband(m_prisoner, M::EquipmentKnife);
        system.ResolvePrisonerInCell(m_prisoner);
        system.RecordPotentialTheft(m_prisoner, m_kitchen, M::EquipmentDrugs, 0.25f, 1.0f);
        system.GivePrisonerContraband(m_prisoner, M::EquipmentCigs);
        // Index 2 is the cigarettes, after the knife and the drugs theft.
        system.GetTracker(2)->NotifyFound(Vector2(kHallX, kHallY));
        // The shakedown state is set by field, so the save carries a running shakedown with no
        // queued jobs.
        system.m_shakedown = true;
        system.m_searchJobsMax = 7;
    }
    // The world's saved "Contraband" section.
    std::string WorldSection()
    {
        Directory root;
        m_world->Write(&root);
        const Directory* section = root.GetDirectory("Contraband");
        EXPECT_NE(section, nullptr);
        return section ? PlainText(*section) : "";
    }

    Prisoner* m_prisoner = nullptr;
};

TEST_F(ContrabandSaveTest, TheSectionIsSavedLoadedAndSavedAgainTheSame)
{
    Populate();
    const std::string first = Saved(Contraband());
    EXPECT_NE(first.find("ObjectIndex"), std::string::npos);
    EXPECT_NE(first.find("Seized"), std::string::npos);

    ContrabandSystem loaded;
    Directory tree;
    Contraband().Write(&tree);
    // Loading into a fresh system and writing it again must match the first text line for line.
    loaded.Read(&tree);
    EXPECT_EQ(FirstDifference(Saved(loaded), first), "");
    EXPECT_TRUE(loaded.ShakedownUnderway());
    ASSERT_EQ(loaded.NumTrackers(), 3);
    EXPECT_EQ(loaded.GetTracker(0)->m_log.Size(), Contraband().GetTracker(0)->m_log.Size());
    EXPECT_NE(loaded.GetPrisonerTracker(m_prisoner->m_id), nullptr);

    // And through the whole world's save.
    const std::string section = WorldSection();
    // Reload round-trips the whole world, and its Contraband section must come back unchanged.
    Reload();
    EXPECT_EQ(FirstDifference(WorldSection(), section), "");
}

TEST_F(ContrabandSaveTest, HostileSavesLoadWithALogLine)
{
    Populate();
    struct Case
    {
        const char* m_name;
        std::string m_path;
        std::string m_key;
        int m_value;
        const char* m_log;
        std::function<void(ContrabandSystem&)> m_check;
    };
    // ElementName(0) names the first tracker's subdirectory, the knife's.
    const std::string knife = "Trackers/" + Directory::ElementName(0);
    // Each case expects a log line naming the bad key or value: items of type 99 or 0 are dropped,
    // a huge Size still loads the three trackers or the prisoner record, and a negative one loads
    // none.
    const Case cases[] = {
        {"an item of no equipment type", knife, "ItemType", 99, "item type 99",
         [](ContrabandSystem& s) { EXPECT_EQ(s.NumTrackers(), 2); }},
        {"an item of type None", knife, "ItemType", 0, "item type 0",
         [](ContrabandSystem& s) { EXPECT_EQ(s.NumTrackers(), 2); }},
        {"billions of trackers", "Trackers", "Size", 2000000000, "Size",
         [](ContrabandSystem& s) { EXPECT_EQ(s.NumTrackers(), 3); }},
        {"a negative tracker count", "Trackers", "Size", -5, "Size",
         [](ContrabandSystem& s) { EXPECT_EQ(s.NumTrackers(), 0); }},
        {"billions of prisoner slots", "Prisoners", "Size", 2000000000, "Size",
         [this](ContrabandSystem& s) { EXPECT_NE(s.GetPrisonerTracker(m_prisoner->m_id), nullptr); }},
        {"a negative slot count", "Prisoners", "Size", -1, "Size",
         [this](ContrabandSystem& s) { EXPECT_EQ(s.GetPrisonerTracker(m_prisoner->m_id), nullptr); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Directory tree;
        Contraband().Write(&tree);
        Directory* holder = tree.GetDirectory(c.m_path);
        ASSERT_NE(holder, nullptr);
        // The key is removed before it is created again, so the tree holds only the hostile value.
        holder->RemoveData(c.m_key);
        holder->CreateData(c.m_key, c.m_value);
        ContrabandSystem loaded;
        testing::internal::CaptureStderr();
        loaded.Read(&tree);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.m_log), std::string::npos) << log;
        c.m_check(loaded);
        // A huge saved index still walks within the slots.
        loaded.m_objectIndex = 2147483647;
        // Each loaded system, whatever it read, must also walk back within the slots from an index
        // at the int maximum.
        loaded.Update(1.0f);
        EXPECT_LT(loaded.m_objectIndex, m_world->m_objects.Size());
    }
}

}  // namespace
