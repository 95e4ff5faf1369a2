/*
 * Exercises the misconduct system on a prisoner fixture, covering name lookups and translation,
 * the policy table that turns recorded offences into lockdown and solitary minutes, and how
 * notifications about damage, contraband, complaining and escape attempts become report entries.
 * Notify calls fill a per-prisoner report and mark it scratched. DeterminePunishments converts its
 * entries into owed times, and each Update(1.0f) tick serves, clears and counts them. The last
 * tests write the system to a Directory, read it into a fresh MisconductSystem, and check that
 * malformed saves are corrected with a line logged to stderr.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "people/prisoner_fixture.h"
#include "text/language_table.h"
#include "tosser/directory.h"
#include "world/people/thermometer.h"
#include "world/security/misconduct_system.h"

namespace
{

class MisconductSystemTest : public PrisonerFixture
{
protected:
    // Returns the world's own instance, so notifications made here are the ones the world's
    // updates act on.
    MisconductSystem& Misconduct() { return *m_world->m_misconductSystem; }

    // A prisoner standing in a cell of his own at the top left.
    Prisoner* CellInmate()
    {
        Prisoner* prisoner = Inmate(3.5f, 3.5f);
        // The room is kept in m_cell, and the prisoner's position at (3.5, 3.5) is inside the area
        // starting at (2, 2). Tests that use this helper expect no escort to be requested.
        m_cell = CellFor(*prisoner, 2, 2, 3, 3);
        return prisoner;
    }

    // Ticks of one game minute each.
    void Minutes(int minutes)
    {
        for (int i = 0; i < minutes; ++i)
            Misconduct().Update(1.0f);
    }

    // Scans the whole work queue rather than stopping at the first match, so a duplicated request
    // shows up as a count above one.
    int JobsNaming(const Prisoner& prisoner, int type)
    {
        int count = 0;
        for (int i = 0; i < Queue().Size(); ++i)
        {
            const WorkQueueItem* job = Queue().GetJob(i);
            count += job->AssignedObject() == prisoner.m_id && job->m_type == type ? 1 : 0;
        }
        return count;
    }

    // Yields -1 when the prisoner has no report, which keeps "no report" apart from "report with
    // zero time owed".
    float Time(const Prisoner& prisoner, int punishment)
    {
        MisconductReport* report = Misconduct().GetReport(&prisoner);
        return report ? report->m_punishmentTimes[punishment] : -1.0f;
    }

    // Tests read this factor before and after a punishment ends to see exactly one completed
    // punishment counted.
    float RecentPunishments() { return m_world->m_thermometer->m_factors[Thermometer::FactorRecentPunishments]; }

    // Two saves are compared as whole strings, so any difference in order or value between them
    // fails the comparison.
    static std::string Text(Directory& tree)
    {
        std::ostringstream text;
        tree.WritePlainText(text, -1, false);
        return text.str();
    }

    // Set only by CellInmate; tests that place prisoners directly leave it null.
    Room* m_cell = nullptr;
};

TEST_F(MisconductSystemTest, NamesAreLookedUpExactlyAndTranslatedThroughTheLanguageFile)
{
    EXPECT_EQ(MisconductSystem::GetReportName(MisconductMurder), "Murder");
    // Type ids outside the table, such as 12 and -1, give "None" rather than failing. The reverse
    // lookup is case sensitive, so "murder" gives -1.
    EXPECT_EQ(MisconductSystem::GetReportName(12), "None");
    EXPECT_EQ(MisconductSystem::GetReportName(-1), "None");
    EXPECT_EQ(MisconductSystem::GetReportId("Murder"), MisconductMurder);
    EXPECT_EQ(MisconductSystem::GetReportId("murder"), -1);
    EXPECT_EQ(MisconductSystem::GetPunishmentName(PunishmentSolitary), "Solitary");
    EXPECT_EQ(MisconductReport::GetReportTypeMax(MisconductDestruction), 20);
    EXPECT_EQ(MisconductReport::GetReportTypeMax(12), -1);

    // Without a loaded table, translation returns the placeholder string, so the global must start
    // out null for the next expectation to hold.
    ASSERT_EQ(g_languageTable, nullptr);
    EXPECT_EQ(MisconductSystem::GetReportNameTranslated(MisconductMurder), MakeLString("??? LANGUAGE ???"));
    LanguageTable table;
    table.Load("data/language/english.txt", false);
    // The global points at a local table, so it is reset to null at the end, before the table is
    // destroyed.
    g_languageTable = &table;
    for (int type = 0; type < NumMisconductTypes; ++type)
    {
        // Every report type needs a phrase named "misconduct_reporttype_" followed by its English
        // name in the language file.
        EXPECT_TRUE(table.DoesPhraseExist("misconduct_reporttype_" + MisconductSystem::GetReportName(type))) << type;
    }
    EXPECT_EQ(MisconductSystem::GetReportNameTranslated(MisconductEscapeAttempt), MakeLString("Escape attempt"));
    g_languageTable = nullptr;
}

TEST_F(MisconductSystemTest, ThePolicyTableTurnsConvictionsIntoClampedTimes)
{
    // Each case lists the entry types recorded, whether a punishment is due, and the expected
    // times under the default policies.
    struct Case
    {
        const char* name;
        std::vector<int> types;
        bool due;
        float lockdown;
        float solitary;
    };
    const Case cases[] = {
        {"nothing", {}, false, 0.0f, 0.0f},
        {"a complaint under the default policy", {MisconductComplaint}, false, 0.0f, 0.0f},
        {"murder goes to the courts", {MisconductMurder}, false, 0.0f, 0.0f},
        {"destruction", {MisconductDestruction}, true, 60.0f, 0.0f},
        {"an escape attempt", {MisconductEscapeAttempt}, true, 120.0f, 0.0f},
        {"hurting a prisoner", {MisconductInjuredPrisoner}, true, 60.0f, 0.0f},
        {"hurting staff", {MisconductInjuredStaff}, true, 0.0f, 120.0f},
        {"a weapon", {MisconductContrabandWeapons}, true, 0.0f, 120.0f},
        {"tools and destruction add up", {MisconductContrabandTools, MisconductDestruction}, true, 180.0f, 0.0f},
        {"solitary 120 and 240 clamp to 300", {MisconductInjuredStaff, MisconductSeriousInjury}, true, 0.0f, 300.0f},
        {"both kinds at once", {MisconductDestruction, MisconductContrabandNarcotics}, true, 60.0f, 120.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MisconductReport report;
        for (int type : c.types)
            report.GetOrCreateEntry(type, true);
        // Left uninitialised on purpose, so the call must write every slot, including
        // PunishmentNone, which is checked to be zero.
        float times[NumPunishments];
        // Both flags start true to prove the call writes them back to false under the default
        // policies.
        bool searchPrisoner = true;
        bool searchCell = true;
        // Worked example: tools and destruction give 120 + 60 = 180 minutes of lockdown, while 120
        // + 240 minutes of solitary is clamped to 300. A complaint or a murder alone gives no
        // punishment due and all-zero times.
        EXPECT_EQ(Misconduct().DeterminePunishment(report.m_entries, times, searchPrisoner, searchCell), c.due);
        EXPECT_EQ(times[PunishmentNone], 0.0f);
        EXPECT_EQ(times[PunishmentLockdown], c.lockdown);
        EXPECT_EQ(times[PunishmentSolitary], c.solitary);
        EXPECT_FALSE(searchPrisoner || searchCell) << "no search by default";
    }

    // A short policy is raised to the shortest stay; the searches follow the policy.
    Misconduct().m_policies[MisconductDestruction].Set(PunishmentLockdown, 20, true, false);
    // This policy has no punishment, yet its cell search is still requested, so the search flags
    // are gathered from every entry's policy independently of the time owed.
    Misconduct().m_policies[MisconductContrabandTools].Set(PunishmentNone, 120, false, true);
    MisconductReport report;
    report.GetOrCreateEntry(MisconductDestruction, false);
    report.GetOrCreateEntry(MisconductContrabandTools, true);
    float times[NumPunishments];
    bool searchPrisoner = false;
    bool searchCell = false;
    EXPECT_TRUE(Misconduct().DeterminePunishment(report.m_entries, times, searchPrisoner, searchCell));
    // The destruction policy of 20 minutes is raised to the 30-minute minimum.
    EXPECT_EQ(times[PunishmentLockdown], 30.0f);
    EXPECT_TRUE(searchPrisoner);
    EXPECT_TRUE(searchCell);
}

TEST_F(MisconductSystemTest, BlowsAreRecordedByWhatTheyHitAndHowHard)
{
    struct Case
    {
        const char* name;
        int victimType;
        float victimDamage;
        // The entry that takes the blow, and the punishment it earns.
        int entry;
        int punishment;
        float time;
    };
    // Which entry a blow lands in depends on the victim's type and its damage after the blow: 0.8
    // on a guard counts as serious injury, and 1.0 counts as murder.
    const Case cases[] = {
        {"a prisoner hurt", WorldObject::TypeEntityPrisoner, 0.3f, MisconductInjuredPrisoner, PunishmentLockdown, 60},
        {"a workman hurt", WorldObject::TypeEntityWorkman, 0.3f, MisconductInjuredStaff, PunishmentSolitary, 120},
        {"a guard badly hurt", WorldObject::TypeEntityGuard, 0.8f, MisconductSeriousInjury, PunishmentSolitary, 300},
        {"a prisoner killed", WorldObject::TypeEntityPrisoner, 1.0f, MisconductMurder, PunishmentLockdown, 60},
        {"a bed broken", WorldObject::TypeBed, 0.3f, MisconductDestruction, PunishmentLockdown, 60},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Prisoner* attacker = Inmate(3.5f, 3.5f);
        WorldObject* victim = Place(c.victimType, 6.5f, 6.5f);
        victim->m_damage = c.victimDamage;
        // The last argument becomes the entry's quantity, and only the chosen entry receives it:
        // 0.25 here, with zero in every other summarised type.
        Misconduct().NotifyDamaged(attacker, victim, 0.25f);
        MisconductReport* report = Misconduct().GetReport(attacker);
        ASSERT_NE(report, nullptr);
        EXPECT_TRUE(report->m_scratched);
        float totals[NumMisconductTypes];
        report->Summarise(totals);
        for (int type = 0; type < NumMisconductTypes; ++type)
            EXPECT_FLOAT_EQ(totals[type], type == c.entry ? 0.25f : 0.0f) << MisconductSystem::GetReportName(type);

        Misconduct().DeterminePunishments(attacker);
        // Deciding punishments clears the scratched flag that the notification set.
        EXPECT_FALSE(report->m_scratched);
        EXPECT_EQ(Time(*attacker, c.punishment), c.time);
        // Both objects are removed, so each case starts with fresh objects at the same positions.
        m_world->RemoveObject(attacker->m_id);
        m_world->RemoveObject(victim->m_id);
    }
}

TEST_F(MisconductSystemTest, AKnifeEarnsSolitaryWhileKeysBatonsAndPlainItemsRecordNothing)
{
    Prisoner* prisoner = Inmate(3.5f, 3.5f);
    // Keys, batons and equipment 0 record nothing. A complaint under the default policy records
    // nothing either, so no report is created at all.
    for (int equipment : {static_cast<int>(MaterialLibrary::EquipmentJailKeys),
                          static_cast<int>(MaterialLibrary::EquipmentBaton), 0})
        Misconduct().NotifyContraband(prisoner, equipment);
    Misconduct().NotifyComplaining(prisoner, 30.0f);
    EXPECT_EQ(Misconduct().GetReport(prisoner), nullptr) << "nothing recorded, no report made";

    Misconduct().NotifyContraband(prisoner, MaterialLibrary::EquipmentKnife);
    Misconduct().NotifyContraband(prisoner, MaterialLibrary::EquipmentKnife);
    MisconductReport* report = Misconduct().GetReport(prisoner);
    ASSERT_NE(report, nullptr);
    // Two knife finds give two entries of quantity 1 each, and 120 minutes of solitary each adds
    // up to 240.
    ASSERT_EQ(report->m_entries.Size(), 2) << "every find is an entry of its own";
    EXPECT_EQ(report->m_entries[0]->m_type, MisconductContrabandWeapons);
    EXPECT_EQ(report->m_entries[0]->m_quantity, 1.0f);
    Misconduct().DeterminePunishments(prisoner);
    EXPECT_EQ(Time(*prisoner, PunishmentSolitary), 240.0f);

    // Complaining counts in hours once the player punishes it.
    Misconduct().m_policies[MisconductComplaint].Set(PunishmentLockdown, 30, false, false);
    Misconduct().NotifyComplaining(prisoner, 30.0f);
    Misconduct().NotifyComplaining(prisoner, 60.0f);
    float totals[NumMisconductTypes];
    report->Summarise(totals);
    EXPECT_FLOAT_EQ(totals[MisconductComplaint], 1.5f);
}

TEST_F(MisconductSystemTest, RepeatedMisconductAddsToItsEntryAndEarnsNoMoreOnceConvicted)
{
    Prisoner* prisoner = Inmate(3.5f, 3.5f);
    WorldObject* bed = Place(WorldObject::TypeBed, 6.5f, 6.5f);
    Misconduct().NotifyDamaged(prisoner, bed, 0.2f);
    // Damage to the same bed merges into one entry, giving 0.2 + 0.3 = 0.5.
    Misconduct().NotifyDamaged(prisoner, bed, 0.3f);
    MisconductReport* report = Misconduct().GetReport(prisoner);
    ASSERT_EQ(report->m_entries.Size(), 1);
    EXPECT_FLOAT_EQ(report->m_entries[0]->m_quantity, 0.5f);
    Misconduct().DeterminePunishments(prisoner);
    EXPECT_EQ(Time(*prisoner, PunishmentLockdown), 60.0f);

    // Further damage after conviction still adds to that entry (0.6) and marks the report
    // scratched, but the next decision adds no lockdown.
    Misconduct().NotifyDamaged(prisoner, bed, 0.1f);
    EXPECT_TRUE(report->m_scratched);
    Misconduct().DeterminePunishments(prisoner);
    EXPECT_FLOAT_EQ(report->m_entries[0]->m_quantity, 0.6f);
    EXPECT_EQ(Time(*prisoner, PunishmentLockdown), 60.0f) << "the convicted entry earns nothing new";

    // A new conviction worth less never cuts the time owed.
    report->m_punishmentTimes[PunishmentSolitary] = 120.0f;
    Misconduct().NotifyEscapeAttempt(prisoner);
    // The policy is read when punishments are decided, not when the misconduct was notified, so
    // changing it here still applies to this attempt.
    Misconduct().m_policies[MisconductEscapeAttempt].Set(PunishmentSolitary, 60, false, false);
    Misconduct().DeterminePunishments(prisoner);
    EXPECT_EQ(Time(*prisoner, PunishmentSolitary), 120.0f);
}

TEST_F(MisconductSystemTest, TheCheckAsksForPunishmentOnlyWhenNoOtherJobNamesHim)
{
    // He dropped a knife while a guard picked him up for an escort.
    Prisoner* prisoner = Inmate(12.5f, 8.5f);
    CellFor(*prisoner, 2, 2, 3, 3);
    // The prisoner stands at (12.5, 8.5), outside his cell, and this escort job names him, which
    // holds off the periodic check.
    const int escort = Queue().Request_EscortPrisoner(prisoner->m_id, 3, 3);
    Misconduct().NotifyContraband(prisoner, MaterialLibrary::EquipmentKnife);
    Minutes(3);
    EXPECT_EQ(JobsNaming(*prisoner, WorkQueueItem::TypePunishPrisoner), 0);
    // The report stays scratched while the check is held off, so the request is not lost.
    EXPECT_TRUE(Misconduct().GetReport(prisoner)->m_scratched) << "asked again at the next check";

    // Once he is in his cell the escort is over, and the next check asks.
    Queue().CancelJob(escort, false);
    // He is moved into the cell area so nothing about his position calls for another job before
    // the check runs.
    prisoner->m_pos.Set(3.5f, 3.5f);
    Minutes(1);
    EXPECT_EQ(JobsNaming(*prisoner, WorkQueueItem::TypePunishPrisoner), 1);
    EXPECT_FALSE(Misconduct().GetReport(prisoner)->m_scratched);
    // The check only requests a punishment job; the times are set when DeterminePunishments runs
    // later.
    EXPECT_EQ(Time(*prisoner, PunishmentSolitary), 0.0f) << "nothing is decided before the guard comes";
    Misconduct().DeterminePunishments(prisoner);
    EXPECT_EQ(Time(*prisoner, PunishmentSolitary), 120.0f);
}

TEST_F(MisconductSystemTest, TheCheckPassesOverMenWhoCannotBePunishedYet)
{
    // Misconduct handling is switched on, so the only reason for passing over each man is the
    // state the case gives him.
    m_world->m_enabledMisconduct = true;
    struct Case
    {
        const char* name;
        std::function<void(Prisoner&)> make;
    };
    const Case cases[] = {
        {"misbehaving", [](Prisoner& p) { p.m_misbehavior = Prisoner::MisbehaviorFighting; }},
        {"locked in place", [](Prisoner& p) { p.m_locked = true; }},
        {"dead", [](Prisoner& p) { p.m_damage = Entity::DeadDamage; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Prisoner* prisoner = Inmate(12.5f, 8.5f);
        Misconduct().NotifyContraband(prisoner, MaterialLibrary::EquipmentKnife);
        c.make(*prisoner);
        Minutes(2);
        EXPECT_EQ(JobsNaming(*prisoner, WorkQueueItem::TypePunishPrisoner), 0);
        EXPECT_TRUE(Misconduct().GetReport(prisoner)->m_scratched);
        // Each case's prisoner is removed so the next case's new prisoner is the only one with a
        // report.
        m_world->RemoveObject(prisoner->m_id);
    }
}

TEST_F(MisconductSystemTest, LockdownIsServedInHisCellAndCompletedOnce)
{
    Prisoner* prisoner = CellInmate();
    Prisoner* victim = Inmate(6.5f, 6.5f);
    // He starts shackled so the test can see the shackles come off once he serves lockdown in his
    // cell.
    prisoner->m_shackled = true;
    // Hurting a prisoner earns 60 minutes of lockdown, so 59 one-minute ticks leave 1 minute.
    Misconduct().NotifyDamaged(prisoner, victim, 0.3f);
    Misconduct().DeterminePunishments(prisoner);
    const float before = RecentPunishments();

    Minutes(59);
    EXPECT_FALSE(prisoner->m_shackled) << "set free of his shackles in his own cell";
    EXPECT_NEAR(Time(*prisoner, PunishmentLockdown), 1.0f, 1e-3f);
    EXPECT_EQ(Misconduct().IsBeingPunished(prisoner), PunishmentLockdown);
    EXPECT_TRUE(prisoner->IsLockedDown());
    EXPECT_EQ(Misconduct().m_numLockdown, 1);
    EXPECT_EQ(Queue().Size(), 0) << "he is where he should be";

    // Two more ticks run past the end, and the time is expected to stop at exactly 0.
    Minutes(2);
    MisconductReport* report = Misconduct().GetReport(prisoner);
    EXPECT_EQ(Time(*prisoner, PunishmentLockdown), 0.0f);
    EXPECT_TRUE(report->m_entries[0]->m_punished);
    EXPECT_FALSE(report->HasOutstandingMisconduct());
    EXPECT_EQ(Misconduct().IsBeingPunished(prisoner), 0);
    EXPECT_EQ(Misconduct().m_numLockdown, 0);
    // Completing the punishment raises the recent-punishments factor by exactly one.
    EXPECT_EQ(RecentPunishments(), before + 1.0f);
    // His required cell type returns to an ordinary cell once nothing is owed.
    EXPECT_EQ(prisoner->m_requiredCellType, MaterialLibrary::ZoneCell);
}

TEST_F(MisconductSystemTest, AManOwedTimeElsewhereIsEscortedToHisRoomAndServesNothingOnTheWay)
{
    Prisoner* prisoner = Inmate(12.5f, 8.5f);
    CellFor(*prisoner, 2, 2, 3, 3);
    // A pending search job names him, and the test expects it to be cancelled to make way for the
    // escort.
    Queue().Request_SearchObject(prisoner->m_id);
    Misconduct().NotifyEscapeAttempt(prisoner);
    Misconduct().DeterminePunishments(prisoner);
    Minutes(3);
    // After three ticks the full 120 minutes are still owed, because no time is served while he is
    // away from his room.
    EXPECT_EQ(Time(*prisoner, PunishmentLockdown), 120.0f);
    EXPECT_EQ(Misconduct().IsBeingPunished(prisoner), 1);
    EXPECT_EQ(JobsNaming(*prisoner, WorkQueueItem::TypeSearchObject), 0) << "other jobs make way";
    // Exactly one escort is expected after three checks, so repeated checks must not duplicate it.
    // Its target cell lies in the room assigned to him.
    ASSERT_EQ(JobsNaming(*prisoner, WorkQueueItem::TypeEscortPrisoner), 1) << "asked for once";
    const WorkQueueItem* escort = Queue().LookupJob(prisoner->m_id, WorkQueueItem::TypeEscortPrisoner);
    EXPECT_EQ(m_world->GetCell(escort->m_cellX, escort->m_cellY)->m_room, prisoner->m_cell);
}

TEST_F(MisconductSystemTest, SolitaryIsServedOnlyInSolitaryWhereLockdownIsServedToo)
{
    Prisoner* prisoner = Inmate(8.5f, 8.5f);
    // His assigned cell is itself a solitary room, so no escort is needed to start serving.
    Room* solitary = Zone(8, 8, 2, 2, MaterialLibrary::ZoneSolitary);
    m_world->AssignPrisonerToCell(prisoner->m_id, solitary->m_id);
    Misconduct().NotifyDamaged(prisoner, Place(WorldObject::TypeEntityWorkman, 12.5f, 12.5f), 0.3f);
    Misconduct().DeterminePunishments(prisoner);
    Minutes(1);
    EXPECT_EQ(prisoner->m_requiredCellType, MaterialLibrary::ZoneSolitary);
    EXPECT_EQ(Misconduct().IsBeingPunished(prisoner), PunishmentSolitary);
    EXPECT_EQ(Misconduct().m_numSolitary, 1);
    EXPECT_EQ(Misconduct().m_numInSolitary, 1);
    // Together with the first tick this runs 121 minutes, at least the 120 owed for hurting a
    // workman.
    Minutes(120);
    EXPECT_EQ(Time(*prisoner, PunishmentSolitary), 0.0f);
    EXPECT_EQ(prisoner->m_requiredCellType, MaterialLibrary::ZoneCell);

    // Lockdown alone is served in solitary as well as in a cell.
    MisconductReport* report = Misconduct().GetReport(prisoner);
    // Owed time is set directly, with no new conviction, to show that lockdown alone is served in
    // the solitary room: 10 - 1 = 9.
    report->m_punishmentTimes[PunishmentLockdown] = 10.0f;
    Minutes(1);
    EXPECT_EQ(report->m_currentPunishment, PunishmentLockdown);
    EXPECT_FLOAT_EQ(Time(*prisoner, PunishmentLockdown), 9.0f);
}

TEST_F(MisconductSystemTest, TimeOwedByAManWhoDiedOrLeftIsClearedAndNotCounted)
{
    struct Case
    {
        const char* name;
        bool removed;
    };
    for (const Case& c : {Case{"died", false}, Case{"escaped or left", true}})
    {
        SCOPED_TRACE(c.name);
        Prisoner* prisoner = CellInmate();
        Misconduct().NotifyContraband(prisoner, MaterialLibrary::EquipmentKnife);
        // A knife earns solitary and an escape attempt earns lockdown, so both counters are raised
        // to one.
        Misconduct().NotifyEscapeAttempt(prisoner);
        Misconduct().DeterminePunishments(prisoner);
        MisconductReport* report = Misconduct().GetReport(prisoner);
        Minutes(1);
        EXPECT_EQ(Misconduct().m_numSolitary, 1);
        EXPECT_EQ(Misconduct().m_numLockdown, 1);

        if (c.removed)
            m_world->RemoveObject(prisoner->m_id);
        else
            prisoner->m_damage = Entity::DeadDamage;
        Minutes(1);
        // One tick after he dies or is removed, all owed time is cleared and both counters drop
        // back to zero.
        EXPECT_FALSE(report->HasPunishmentRemaining());
        EXPECT_EQ(report->m_currentPunishment, PunishmentNone);
        EXPECT_EQ(Misconduct().m_numSolitary, 0);
        EXPECT_EQ(Misconduct().m_numLockdown, 0);
        if (!c.removed)
        {
            EXPECT_EQ(Misconduct().IsBeingPunished(prisoner), 0);
            // The dead prisoner is removed so the next case starts with one prisoner in the cell.
            m_world->RemoveObject(prisoner->m_id);
        }
    }
}

TEST_F(MisconductSystemTest, SearchesFollowThePolicyButNotInARiotNorOfAHoldingCell)
{
    // Weapons policy is set to search both the prisoner and his cell.
    Misconduct().m_policies[MisconductContrabandWeapons].Set(PunishmentSolitary, 120, true, true);
    struct Case
    {
        const char* name;
        int room;
        bool riot;
        int prisonerSearches;
        int bedSearches;
    };
    // Cases: a normal cell searches the prisoner and his bed, a holding cell searches only the
    // prisoner, and a riot searches neither.
    const Case cases[] = {
        {"a cell", MaterialLibrary::ZoneCell, false, 1, 1},
        {"a holding cell", MaterialLibrary::ZoneHoldingCell, false, 1, 0},
        {"a riot", MaterialLibrary::ZoneCell, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Prisoner* prisoner = Inmate(3.5f, 3.5f);
        WorldObject* bed = Place(WorldObject::TypeBed, 2.5f, 2.5f);
        Room* room = Zone(2, 2, 3, 3, c.room);
        m_world->AssignPrisonerToCell(prisoner->m_id, room->m_id);
        // Setting the rioting factor to RiotRioters is what counts as a riot here. The 120 minutes
        // of solitary are still owed, so a riot holds back searches but not time.
        m_world->m_thermometer->m_factors[Thermometer::FactorRiotingPrisoners] =
            c.riot ? static_cast<float>(Thermometer::RiotRioters) : 0.0f;
        Misconduct().NotifyContraband(prisoner, MaterialLibrary::EquipmentKnife);
        Misconduct().DeterminePunishments(prisoner);
        EXPECT_EQ(Time(*prisoner, PunishmentSolitary), 120.0f);
        EXPECT_EQ(JobsNaming(*prisoner, WorkQueueItem::TypeSearchObject), c.prisonerSearches);
        EXPECT_EQ(Queue().LookupJob(bed->m_id, WorkQueueItem::TypeSearchObject) ? 1 : 0, c.bedSearches);
        // Jobs and objects are cleared so the next case's searches are counted from zero.
        Queue().CancelAllJobs(prisoner->m_id);
        Queue().CancelAllJobs(bed->m_id);
        m_world->RemoveObject(prisoner->m_id);
        m_world->RemoveObject(bed->m_id);
    }
}

TEST_F(MisconductSystemTest, SavedLoadedAndSavedAgainTheRecordsAndPoliciesAreTheSame)
{
    Prisoner* prisoner = CellInmate();
    Prisoner* other = Inmate(8.5f, 8.5f);
    Misconduct().NotifyDamaged(prisoner, other, 0.35f);
    Misconduct().DeterminePunishments(prisoner);
    Misconduct().NotifyContraband(prisoner, MaterialLibrary::EquipmentKnife);
    Misconduct().NotifyEscapeAttempt(other);
    // Five minutes pass, so the 60 minutes of lockdown owed for hurting a prisoner stand at 55 in
    // the save.
    Minutes(5);
    // These policies are moved off their defaults so they are written, while untouched policies
    // write no punishment data.
    Misconduct().m_policies[MisconductDestruction].Set(PunishmentNone, 60, false, false);
    Misconduct().m_policies[MisconductInjuredStaff].Set(PunishmentSolitary, 90, true, false);

    Directory first;
    Misconduct().Write(&first);
    EXPECT_FALSE(first.GetDirectory("Policy/Complaint")->HasData("Punishment")) << "defaults are not written";
    MisconductSystem loaded;
    // A fresh system is read and then written again, so any field dropped or altered by the round
    // trip changes the text.
    loaded.Read(&first);
    Directory second;
    loaded.Write(&second);
    EXPECT_EQ(Text(first), Text(second));

    EXPECT_EQ(loaded.m_policies[MisconductDestruction].m_punishment, PunishmentNone);
    EXPECT_EQ(loaded.IsBeingPunished(prisoner), PunishmentLockdown);
    EXPECT_NEAR(loaded.GetReport(prisoner)->m_punishmentTimes[PunishmentLockdown], 55.0f, 1e-3f);
    // The other prisoner's escape attempt was never decided, yet his report is still saved and
    // restored.
    EXPECT_NE(loaded.GetReport(other), nullptr);
}

TEST_F(MisconductSystemTest, HostileSavesLoadWithALogLine)
{
    Prisoner* prisoner = CellInmate();
    Misconduct().NotifyContraband(prisoner, MaterialLibrary::EquipmentKnife);
    Misconduct().DeterminePunishments(prisoner);
    // Reports are filed under the element name of the prisoner's id index, and entry 0 is the
    // knife find.
    const std::string reportPath = "MisconductReports/" + Directory::ElementName(prisoner->m_id.m_index);
    const std::string entryPath = reportPath + "/MisconductEntries/" + Directory::ElementName(0);

    struct Case
    {
        const char* name;
        std::string path;
        std::string key;
        double value;
        const char* log;
        std::function<void(MisconductSystem&)> check;
    };
    // Each case overwrites one saved value with a hostile one, names the text expected in the log,
    // and checks how the loaded system corrected it, for example clamping endless solitary to 300
    // or ignoring a huge report count.
    const Case cases[] = {
        {"a punishment beyond the table", reportPath, "CurrentPunishment", 7, "CurrentPunishment",
         [&](MisconductSystem& s) { EXPECT_EQ(s.GetReport(prisoner)->m_currentPunishment, PunishmentNone); }},
        {"a punishment below the table", reportPath, "CurrentPunishment", -3, "CurrentPunishment",
         [&](MisconductSystem& s) { EXPECT_EQ(s.GetReport(prisoner)->m_currentPunishment, PunishmentNone); }},
        {"an endless solitary", reportPath, "Punishment_Solitary", 1e30, "punishment time",
         [&](MisconductSystem& s) { EXPECT_EQ(s.GetReport(prisoner)->m_punishmentTimes[PunishmentSolitary], 300.0f); }},
        {"billions of entries", reportPath + "/MisconductEntries", "Size", 2000000000, "Size",
         [&](MisconductSystem& s) { EXPECT_EQ(s.GetReport(prisoner)->m_entries.Size(), 1); }},
        {"an entry of no type", entryPath, "Type", 99, "type 99",
         [&](MisconductSystem& s) { EXPECT_EQ(s.GetReport(prisoner)->m_entries[0]->m_type, MisconductNone); }},
        {"billions of reports", "MisconductReports", "Size", 2000000000, "Size",
         [&](MisconductSystem& s) {
             EXPECT_NE(s.GetReport(prisoner), nullptr);
             EXPECT_LE(s.NumReportSlots(), 1 << 20);
         }},
        {"a negative report count", "MisconductReports", "Size", -4, "Size",
         [&](MisconductSystem& s) { EXPECT_EQ(s.GetReport(prisoner), nullptr); }},
        {"a report filed in another man's slot", reportPath, "PrisonerId.i",
         static_cast<double>(prisoner->m_id.m_index + 1), "names slot",
         [&](MisconductSystem& s) { EXPECT_EQ(s.GetReportAt(prisoner->m_id.m_index), nullptr); }},
        {"a policy beyond the table", "Policy/Murder", "Punishment", 5, "policy Murder",
         [&](MisconductSystem& s) { EXPECT_EQ(s.m_policies[MisconductMurder].m_punishment, PunishmentNone); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Directory tree;
        Misconduct().Write(&tree);
        // An unknown policy named "Foo" is added in every case, so the load must pass over it
        // while also handling the case's own bad value.
        tree.GetDirectory("Policy")->AddDirectory("Foo")->CreateData("Quantity", 5);
        Directory* holder = tree.GetDirectory(c.path);
        ASSERT_NE(holder, nullptr);
        holder->RemoveData(c.key);
        // Whole numbers within int range are written as ints and the rest as floats: 2000000000
        // and -4 become ints, while 1e30 becomes a float.
        if (c.value == std::floor(c.value) && std::fabs(c.value) < 2147483647.0)
            holder->CreateData(c.key, static_cast<int>(c.value));
        else
            holder->CreateData(c.key, static_cast<float>(c.value));

        MisconductSystem loaded;
        // Stderr is captured around the load so the log line can be searched for the case's text.
        testing::internal::CaptureStderr();
        loaded.Read(&tree);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        c.check(loaded);
        // One tick on the corrected state checks that the repaired data can be updated afterwards.
        loaded.Update(1.0f);
    }
}

}  // namespace
