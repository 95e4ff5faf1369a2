/*
 * Tests the research tree: which items count as researched, how prerequisite chains gate new
 * items, what beginning an item costs, how work adds progress, which administrator works on what,
 * which toolbar entries each item unlocks, and how progress is saved. Items live in the static
 * table ResearchSystem::s_researchItems, which the fixture edits directly. Complete marks an item
 * done by writing full progress, Order marks it wanted and pays for it as the research window
 * does, and Employ puts a staff member on the map and refreshes the supply chain, whose counts
 * decide whether a department's head is present.
 */
#include <gtest/gtest.h>

#include "save_text.h"
#include "tosser/directory.h"
#include "world/work/finance_system.h"
#include "world/work/research_system.h"
#include "world/work/supply_chain.h"
#include "world_fixture.h"

namespace
{

class ResearchSystemTest : public WorldFixture
{
protected:
    ResearchSystem& Research() { return *m_world->m_researchSystem; }
    // The table is static, so this edits the class-wide item, not a per-world copy.
    ResearchItem& Item(int item) { return ResearchSystem::s_researchItems[item]; }

    // Progress of 1.0 is what the tests treat as researched.
    void Complete(int item) { Item(item).m_progress = 1.0f; }
    // Desired and paid for, as the research window leaves it.
    void Order(int item)
    {
        Item(item).m_desired = true;
        Research().BeginResearch(item);
    }
    void Employ(int type)
    {
        Place(type, 3.0f, 3.0f);
        // A zero step refreshes the chain's counts so the new staff member is seen as on site.
        m_world->m_supplyChain->Update(0.0f);
    }
};

TEST_F(ResearchSystemTest, OnlyTheWardenStartsResearchedAndChainsNeedEveryLink)
{
    ResearchSystem& research = Research();
    EXPECT_TRUE(research.IsResearched(ResearchSystem::ItemWarden));
    EXPECT_FALSE(research.IsResearched(ResearchSystem::ItemNone));
    EXPECT_FALSE(research.IsResearched(-1));
    EXPECT_FALSE(research.IsResearched(ResearchSystem::NumItems));
    // The Warden is researched from the start but only counts as activated once a Warden is on the
    // map.
    EXPECT_FALSE(research.IsResearchedAndActivated(ResearchSystem::ItemWarden));
    Employ(WorldObject::TypeEntityWarden);
    EXPECT_TRUE(research.IsResearchedAndActivated(ResearchSystem::ItemWarden));

    // Cctv needs Deployment, which needs Security, which needs the Warden.
    EXPECT_FALSE(research.IsPossible(ResearchSystem::ItemCctv, false));
    Complete(ResearchSystem::ItemSecurity);
    EXPECT_FALSE(research.IsPossible(ResearchSystem::ItemCctv, false));
    Complete(ResearchSystem::ItemDeployment);
    EXPECT_TRUE(research.IsPossible(ResearchSystem::ItemCctv, false));
    // With the second argument true the test expects false even though the chain is complete.
    EXPECT_FALSE(research.IsPossible(ResearchSystem::ItemCctv, true));
    Complete(ResearchSystem::ItemCctv);
    EXPECT_TRUE(research.IsResearched(ResearchSystem::ItemCctv));

    EXPECT_EQ(ResearchSystem::GetResearchId("LandExpansion"), ResearchSystem::ItemLandExpansion);
    // Name lookup is case sensitive: the lower-case spelling finds nothing.
    EXPECT_EQ(ResearchSystem::GetResearchId("landexpansion"), -1);
    // An out-of-range index returns the item named None instead of reading past the table.
    EXPECT_STREQ(ResearchSystem::GetResearch(99).m_name, "None");
}

TEST_F(ResearchSystemTest, TheShippedBoardPlacesEveryItemApart)
{
    // Starting at the Warden skips ItemNone; every other item must sit off the origin and no two
    // may share a square.
    for (int a = ResearchSystem::ItemWarden; a < ResearchSystem::NumItems; ++a)
    {
        EXPECT_TRUE(Item(a).m_x > 0 || Item(a).m_y > 0) << Item(a).m_name;
        for (int b = a + 1; b < ResearchSystem::NumItems; ++b)
            EXPECT_FALSE(Item(a).m_x == Item(b).m_x && Item(a).m_y == Item(b).m_y) << Item(a).m_name << " " << Item(b).m_name;
    }
}

TEST_F(ResearchSystemTest, BeginningChargesOnceAndWorkFinishesExactly)
{
    FinanceSystem& finance = *m_world->m_financeSystem;
    finance.m_balance = 100;
    // The system does not check funds or prerequisites: 100 minus the item's cost gives -900, so
    // LandExpansion costs 1000.
    Research().BeginResearch(ResearchSystem::ItemLandExpansion);
    // Neither the balance nor the chain is the system's to check.
    EXPECT_EQ(finance.m_balance, -900);
    // Beginning it again, beginning the already researched Warden, or a negative id charges
    // nothing more.
    Research().BeginResearch(ResearchSystem::ItemLandExpansion);
    Research().BeginResearch(ResearchSystem::ItemWarden);
    Research().BeginResearch(-3);
    EXPECT_EQ(finance.m_balance, -900);

    ResearchItem& item = Item(ResearchSystem::ItemLandExpansion);
    item.m_desired = true;
    // After 360 units of work the test expects progress near 0.5001.
    Research().Research(ResearchSystem::ItemLandExpansion, 360.0f);
    EXPECT_NEAR(item.m_progress, 0.5001f, 1e-5f);
    // Work beyond what is needed clamps progress at exactly 1.0 and clears the desired flag;
    // negative work then leaves a finished item finished.
    Research().Research(ResearchSystem::ItemLandExpansion, 1000.0f);
    EXPECT_EQ(item.m_progress, 1.0f);
    EXPECT_FALSE(item.m_desired);
    Research().Research(ResearchSystem::ItemLandExpansion, -1000.0f);
    EXPECT_EQ(item.m_progress, 1.0f);
}

TEST_F(ResearchSystemTest, AdministratorsAreAssignedOnlyPaidWorkOfTheirDepartment)
{
    ResearchSystem& research = Research();
    Complete(ResearchSystem::ItemSecurity);
    Item(ResearchSystem::ItemCctv).m_desired = true;
    Item(ResearchSystem::ItemDeployment).m_desired = true;
    // Wanted but not paid for: nobody works on it.
    EXPECT_EQ(research.GetResearchAssignment(WorldObject::TypeEntityChief), -1);
    research.BeginResearch(ResearchSystem::ItemCctv);
    // Cctv is paid for but its prerequisite Deployment is not done, so the Chief still has
    // nothing.
    EXPECT_EQ(research.GetResearchAssignment(WorldObject::TypeEntityChief), -1);
    research.BeginResearch(ResearchSystem::ItemDeployment);
    EXPECT_EQ(research.GetResearchAssignment(WorldObject::TypeEntityChief), ResearchSystem::ItemDeployment);
    Complete(ResearchSystem::ItemDeployment);
    // Once Deployment is finished the Chief moves on to the paid-for Cctv.
    EXPECT_EQ(research.GetResearchAssignment(WorldObject::TypeEntityChief), ResearchSystem::ItemCctv);

    Order(ResearchSystem::ItemLegal);
    EXPECT_EQ(research.GetResearchAssignment(WorldObject::TypeEntityWarden), ResearchSystem::ItemLegal);
    // None of these types is given any item, since only Legal and the Chief's items were ordered.
    for (int type : {WorldObject::TypeEntityPsychologist, WorldObject::TypeEntityLawyer, WorldObject::TypeEntityGuard})
        EXPECT_EQ(research.GetResearchAssignment(type), -1) << type;

    EXPECT_EQ(ResearchSystem::MapResearchOntoEntityType(ResearchSystem::ItemFinance), WorldObject::TypeEntityAccountant);
    EXPECT_EQ(ResearchSystem::MapEntityOntoResearchType(WorldObject::TypeEntityForeman), ResearchSystem::ItemMaintainance);
    // The Chief is unique while lawyers are not.
    EXPECT_TRUE(ResearchSystem::IsAdministratorUnique(WorldObject::TypeEntityChief));
    EXPECT_FALSE(ResearchSystem::IsAdministratorUnique(WorldObject::TypeEntityLawyer));
}

TEST_F(ResearchSystemTest, ToolbarEntriesFollowTheirItems)
{
    ResearchSystem& research = Research();
    using R = ResearchSystem;
    EXPECT_EQ(research.GetResearchRequirement(R::ModeTopLevel, R::ModeDeployment), R::ItemDeployment);
    EXPECT_EQ(research.GetResearchRequirement(R::ModeOverlays, R::OverlayDecay), R::ItemMaintainance);
    EXPECT_EQ(research.GetResearchRequirement(R::ModeDeployment, R::DeploymentJobs), R::ItemPrisonLabour);
    // The Patrols entry reports no required item, yet IsMaterialPossible below still refuses it
    // until Security and Patrols are both complete.
    EXPECT_EQ(research.GetResearchRequirement(R::ModeDeployment, R::DeploymentPatrols), -1);
    EXPECT_EQ(research.GetResearchRequirement(R::ModeObjects, -4), -1);

    EXPECT_FALSE(research.IsMaterialPossible(R::ModeDeployment, R::DeploymentPatrols));
    EXPECT_FALSE(research.IsMaterialPossible(R::ModeTopLevel, R::ModeResearch));
    // Utilities is refused while both electricity and water are disabled and allowed once water
    // alone is enabled.
    m_world->m_enabledElectricity = false;
    m_world->m_enabledWater = false;
    EXPECT_FALSE(research.IsMaterialPossible(R::ModeTopLevel, R::ModeUtilities));
    m_world->m_enabledWater = true;
    EXPECT_TRUE(research.IsMaterialPossible(R::ModeTopLevel, R::ModeUtilities));

    // A department item also needs its head on site.
    Complete(R::ItemSecurity);
    Complete(R::ItemPatrols);
    EXPECT_TRUE(research.IsMaterialPossible(R::ModeDeployment, R::DeploymentPatrols));
    // The security overlay stays refused with the research done until a Chief is employed.
    EXPECT_FALSE(research.IsMaterialPossible(R::ModeOverlays, R::OverlaySecurity));
    Employ(WorldObject::TypeEntityChief);
    EXPECT_TRUE(research.IsMaterialPossible(R::ModeOverlays, R::OverlaySecurity));
}

TEST_F(ResearchSystemTest, SavesKeepProgressAndMissingValuesReadAsNotBegun)
{
    Order(ResearchSystem::ItemHealth);
    Research().Research(ResearchSystem::ItemHealth, 90.0f);
    Complete(ResearchSystem::ItemSecurity);
    float health = Item(ResearchSystem::ItemHealth).m_progress;
    ASSERT_TRUE(ReloadWorld(m_app));
    // ReloadWorld replaces the world, so the fixture's pointer must be refreshed before using it
    // again.
    m_world = m_app.m_world;
    EXPECT_FLOAT_EQ(Item(ResearchSystem::ItemHealth).m_progress, health);
    EXPECT_TRUE(Item(ResearchSystem::ItemHealth).m_desired);
    EXPECT_TRUE(Research().IsResearched(ResearchSystem::ItemSecurity));

    Directory section;
    // A hand-made section: Health has a desired flag but no progress, Legal has an out-of-range
    // progress of 7, and Nonsense names no item.
    section.AddDirectory("Health")->CreateData("Desired", true);
    section.AddDirectory("Legal")->CreateData("Progress", 7.0f);
    section.AddDirectory("Nonsense")->CreateData("Progress", 1.0f);
    Research().Read(&section);
    // Missing progress reads as 0, 7 is clamped to 1.0, the unknown name is ignored, and Security,
    // absent from the section, keeps its progress.
    EXPECT_EQ(Item(ResearchSystem::ItemHealth).m_progress, 0.0f);
    EXPECT_EQ(Item(ResearchSystem::ItemLegal).m_progress, 1.0f);
    EXPECT_TRUE(Research().IsResearched(ResearchSystem::ItemSecurity));
}

}  // namespace
