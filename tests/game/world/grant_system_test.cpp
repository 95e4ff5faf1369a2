/*
 * Tests the world's grant system against the grants script the fixture installs: which grants are
 * offered and which get a tracker, what accepting G moves into the objective system and pays, how
 * accepted and completed grants are written to a save section and read back, and that a part paid
 * before a save is not paid again on load. Reload swaps the world held by the app, so the
 * fixture's m_world is refreshed after each reload. The last test builds a separate GrantSystem
 * over an empty file system and checks that the fixture world's own offers stay as they were.
 */
#include "world/grant_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "filesys/file_system.h"
#include "save_text.h"
#include "test_data_folder.h"
#include "tosser/directory.h"
#include "world/objective.h"
#include "world/objective_system.h"
#include "world/work/finance_system.h"
#include "world_fixture.h"

// Grants offered by the fixture's grants script (tests/data/grants): G pays
// 100 on acceptance, 50 for its part GLamp and 400 in all; its other part
// GDesk pays nothing of its own; H stands alone.
namespace
{

// The balance must rise by exactly this on acceptance, and after a reload the objective's m_paid
// must equal it.
constexpr int kAdvance = 100;
// Paid when GLamp completes; the reload loop checks that the balance stays at its earlier value
// plus this, and no more.
constexpr int kLampPayment = 50;

class GrantSystemTest : public WorldFixture
{
protected:
    // These helpers dereference the current world's systems with no null check, so they only see
    // the new world after Reload because Reload reassigns m_world.
    GrantSystem& Grants() { return *m_world->m_grantSystem; }
    ObjectiveSystem& Objectives() { return *m_world->m_objectiveSystem; }
    int Balance() { return m_world->m_financeSystem->m_balance; }

    int CountGrantObjectives()
    {
        int count = 0;
        const LList<Objective*>& list = Objectives().Objectives();
        for (int i = 0; i < list.Size(); ++i)
            count += list[i]->m_name == "G" || list[i]->m_parent == "G" ? 1 : 0;
        return count;
    }

    // GetTracker returns null for parts and unknown names, as the first test shows, so call this
    // only with G or H.
    int Status(const std::string& name) { return Grants().GetTracker(name)->m_status; }

    void Reload()
    {
        ASSERT_TRUE(ReloadWorld(m_app));
        // ReloadWorld leaves a new world in m_app, so the fixture's pointer must follow it.
        m_world = m_app.m_world;
    }

    // The named object a part asks for, entered into its cell.
    void PlaceNamed(const std::string& name, float x, float y)
    {
        ProbeObject* probe = AddProbe(x, y);
        probe->m_name = name;
        // The update after naming enters the probe into its cell, where the next
        // Objectives().Update finds it and completes GLamp.
        probe->m_obstruction.Update();
    }

    // Built after the fixture's script is in place, so the world offers its grants.
    TestDataFolder m_data{"grants"};
};

TEST_F(GrantSystemTest, EveryWorldOffersTheScriptsGrantsWithATrackerPerTopLevelGrant)
{
    // Four grants (G, GLamp, GDesk, H) but trackers only for the top-level G and H, in that order.
    ASSERT_EQ(Grants().m_grants.Size(), 4);
    ASSERT_EQ(Grants().m_trackers.Size(), 2);
    EXPECT_EQ(Grants().m_trackers[0]->m_name, "G");
    EXPECT_EQ(Grants().m_trackers[1]->m_name, "H");
    EXPECT_EQ(Status("G"), GrantTracker::StatusNone);
    EXPECT_EQ(Grants().GetGrant("GLamp")->m_parent, "G");
    EXPECT_EQ(Grants().GetGrant("Nothing"), nullptr);
    EXPECT_EQ(Grants().GetTracker("GLamp"), nullptr) << "parts have no tracker";
}

TEST_F(GrantSystemTest, AcceptingMovesTheGrantAndItsPartsPaysOneAdvanceAndSavesInProgress)
{
    const int before = Balance();
    Grants().AcceptGrant("G", true);

    EXPECT_EQ(CountGrantObjectives(), 3);
    // From 4 to 1: G and both of its parts leave the offers together.
    EXPECT_EQ(Grants().m_grants.Size(), 1) << "only H is still offered";
    EXPECT_EQ(Grants().GetGrant("G"), nullptr);
    EXPECT_EQ(Balance(), before + kAdvance);
    ASSERT_FALSE(m_world->m_financeSystem->m_recent.empty());
    EXPECT_EQ(m_world->m_financeSystem->m_recent.front().m_label, "Grant Advance");
    // Only the advance is booked at acceptance; nothing is paid for the parts yet.
    EXPECT_EQ(m_world->m_financeSystem->m_recent.size(), 1u);
    EXPECT_EQ(Status("G"), GrantTracker::StatusInProgress);
    EXPECT_EQ(Status("H"), GrantTracker::StatusNone);

    Directory section;
    Grants().Write(&section);
    // Only trackers past StatusNone are written, so G is written and H is not; the section is
    // printed if the check fails.
    ASSERT_EQ(section.NumDirectorySlots(), 1) << PlainText(section);
    EXPECT_EQ(section.GetDirectoryAt(0)->GetName(), "G");
    EXPECT_EQ(section.GetDirectoryAt(0)->GetDataString("Status"), "InProgress");
}

TEST_F(GrantSystemTest, NoAcceptanceWritesAnEmptySection)
{
    Directory section;
    Grants().Write(&section);
    // With every tracker still at StatusNone, neither subdirectories nor data slots are written.
    EXPECT_EQ(section.NumDirectorySlots(), 0);
    EXPECT_EQ(section.NumDataSlots(), 0);
}

TEST_F(GrantSystemTest, LoadingOffersTheGrantsAgainAndAcceptsTheTakenOneWithoutPaying)
{
    Grants().AcceptGrant("G", true);
    const int paid = Balance();
    Reload();

    // Reading the save re-accepts G without booking the advance a second time.
    EXPECT_EQ(Balance(), paid);
    EXPECT_EQ(CountGrantObjectives(), 3);
    EXPECT_EQ(Status("G"), GrantTracker::StatusInProgress);
    EXPECT_EQ(Grants().GetGrant("G"), nullptr);
    EXPECT_NE(Grants().GetGrant("H"), nullptr);
    EXPECT_EQ(Objectives().GetObjective("G")->m_paid, kAdvance) << "the advance counts as paid";
}

TEST_F(GrantSystemTest, ACompletedGrantIsNotOfferedAfterLoading)
{
    Grants().AcceptGrant("G", true);
    // Completing the objective reaches the grant system and moves G's tracker to Completed.
    Objectives().GetObjective("G")->NotifyCompleted();
    EXPECT_EQ(Status("G"), GrantTracker::StatusCompleted);
    Reload();

    EXPECT_EQ(Status("G"), GrantTracker::StatusCompleted);
    EXPECT_EQ(Grants().GetGrant("G"), nullptr);
    EXPECT_EQ(Grants().GetGrant("GLamp"), nullptr);
    // A completed grant brings no objectives back and is not offered, and neither are its parts,
    // so only H of the four remains.
    EXPECT_EQ(CountGrantObjectives(), 0);
    EXPECT_EQ(Grants().m_grants.Size(), 1);
}

TEST_F(GrantSystemTest, APartPaidBeforeASaveIsPaidOnceHoweverManyLoads)
{
    Grants().AcceptGrant("G", true);
    PlaceNamed("Lamp", 3.5f, 3.5f);
    const int before = Balance();
    Objectives().Update(0.1f);
    ASSERT_TRUE(Objectives().GetObjective("GLamp")->m_completed);
    EXPECT_EQ(Balance(), before + kLampPayment);

    // Each of the two loads reads the paid-part record and must leave the balance unchanged.
    for (int load = 1; load <= 2; ++load)
    {
        Reload();
        Objectives().Update(0.1f);
        ASSERT_TRUE(Objectives().GetObjective("GLamp")->m_completed) << "load " << load;
        EXPECT_EQ(Balance(), before + kLampPayment) << "load " << load;
    }
}

TEST_F(GrantSystemTest, SavesWithoutPaidPartsReadAsBefore)
{
    Grants().AcceptGrant("G", true);
    PlaceNamed("Lamp", 3.5f, 3.5f);
    Objectives().Update(0.1f);
    Directory root;
    m_world->Write(&root);
    // Dropping PaidParts gives a save as it would look without that record, while the rest of G's
    // entry still reads.
    root.GetDirectory("Grants/G")->RemoveDirectory("PaidParts");
    const int before = Balance();

    // The world is rebuilt by hand, not through ReloadWorld, so that the edited root is the one
    // read; m_app and the fixture point at the same new world.
    delete m_app.m_world;
    m_world = m_app.m_world = new World;
    ASSERT_TRUE(m_world->Read(&root));
    EXPECT_EQ(Status("G"), GrantTracker::StatusInProgress);
    Objectives().Update(0.1f);
    // Without the record, completing GLamp pays once more, 50 above the balance taken after the
    // edit.
    EXPECT_EQ(Balance(), before + kLampPayment) << "an old save knows of no paid part";
}

TEST_F(GrantSystemTest, UnknownNamesAndStatusesChangeNothing)
{
    Directory section;
    // An unknown name, an unknown status and an entry with no Status at all; the last makes the
    // directory log a missing string.
    section.AddDirectory("Gone")->CreateData("Status", "InProgress");
    section.AddDirectory("H")->CreateData("Status", "Offered");
    section.AddDirectory("G");
    testing::internal::CaptureStderr();
    Grants().Read(&section);
    std::string log = testing::internal::GetCapturedStderr();

    EXPECT_NE(log.find("String Data not found : Status"), std::string::npos) << log;
    EXPECT_EQ(Grants().m_grants.Size(), 4);
    EXPECT_EQ(Status("G"), GrantTracker::StatusNone);
    EXPECT_EQ(Status("H"), GrantTracker::StatusNone);
    EXPECT_EQ(CountGrantObjectives(), 0);
    // An unknown name and a null section must leave both trackers in place.
    Grants().NotifyCompleted("Gone");
    Grants().Read(nullptr);
    EXPECT_EQ(Grants().m_trackers.Size(), 2);
}

TEST_F(GrantSystemTest, AMissingScriptOffersNone)
{
    // A file system with no fixtures, in a folder without data.
    const std::filesystem::path home = std::filesystem::current_path();
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "halvorn_no_grants";
    std::filesystem::create_directories(empty);
    // With the current path in an empty folder, the bare file system finds no grants script.
    std::filesystem::current_path(empty);
    FileSystem bare;
    FileSystem* fixtures = g_fileSystem;
    // The global is swapped only around Initialise and restored before any check, so the rest of
    // the test sees the fixture's file system again.
    g_fileSystem = &bare;
    GrantSystem grants;
    grants.Initialise();
    g_fileSystem = fixtures;
    std::filesystem::current_path(home);
    std::filesystem::remove_all(empty);

    EXPECT_EQ(grants.m_grants.Size(), 0);
    EXPECT_EQ(grants.m_trackers.Size(), 0);
    // A separately built GrantSystem leaves the world's own grant system untouched.
    EXPECT_EQ(Grants().m_grants.Size(), 4) << "the world's offers stay as they were";
}

}  // namespace
