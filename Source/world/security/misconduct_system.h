#pragma once

#include <string>

#include "data_registry.h"
#include "text/lstring.h"
#include "tosser/darray.h"
#include "tosser/fast_list.h"
#include "world/security/misconduct_report.h"

class Directory;
class Prisoner;
class WorldObject;

// How the player wants one kind of misconduct dealt with: the punishment,
// the time one entry of it earns, and whether to search the man and his cell.
class MisconductPolicy
{
public:
    MisconductPolicy() = default;
    MisconductPolicy(const MisconductPolicy&) = delete;
    MisconductPolicy& operator=(const MisconductPolicy&) = delete;

    // Sets the built-in default and binds the fields to their keys: a save
    // holds only what the player changed from it.
    void Bind(int punishment, int quantity);
    void Set(int punishment, int quantity, bool searchPrisoner, bool searchCell);

    DataRegistry m_registry;
    int m_punishment = PunishmentNone;
    int m_quantity = 0;
    bool m_searchPrisoner = false;
    bool m_searchCell = false;
};

// Every prisoner's record of misconduct, the policy table that turns it into
// lockdown or solitary time, and the serving of that time. Asks the work
// queue for the punishments and searches it decides on.
class MisconductSystem
{
public:
    // Game minutes between looks for new misconduct.
    static constexpr float CheckPeriod = 1.0f;
    // A conviction's total time, when it earns any, lies within these.
    static constexpr float MinPunishmentTime = 30.0f;
    static constexpr float MaxPunishmentTime = MisconductReport::MaxPunishmentTime;
    // A victim hurt this badly makes the blow a serious injury.
    static constexpr float SeriousInjuryDamage = 0.7f;
    // Complaining is recorded in hours.
    static constexpr float ComplaintMinutesPerUnit = 60.0f;

    static const char* const s_reportNames[NumMisconductTypes];
    static const char* const s_punishmentNames[NumPunishments];

    MisconductSystem();
    ~MisconductSystem();
    MisconductSystem(const MisconductSystem&) = delete;
    MisconductSystem& operator=(const MisconductSystem&) = delete;

    // The periodic check, then one tick of serving for every report.
    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);
    // The "Stats" view: each record as text left of its prisoner; drawn by
    // the renderer (render/misconduct_overlay.cpp).
    void RenderDebug() const;

    // --- recording ----------------------------------------------------------------
    // The harm the prisoner's blow did to the target (neither may be null).
    void NotifyDamaged(Prisoner* prisoner, WorldObject* target, float damage);
    void NotifyEscapeAttempt(Prisoner* prisoner);
    // Recorded only while the player's policy punishes complaining.
    void NotifyComplaining(Prisoner* prisoner, float elapsed);
    // An item he dropped or a search found on him.
    void NotifyContraband(Prisoner* prisoner, int equipment);
    void NotifyEscaped(Prisoner* /*prisoner*/) {}

    // --- punishing ----------------------------------------------------------------
    // Convicts his new entries: punishment time by the policies, and the
    // searches they ask for.
    void DeterminePunishments(Prisoner* prisoner);
    // The policies' verdict over the entries: times per punishment, each
    // total clamped to the conviction limits; true when any is due.
    bool DeterminePunishment(const FastList<MisconductEntry*>& entries, float* times, bool& searchPrisoner,
                             bool& searchCell) const;
    // 0 when he owes nothing; the punishment served this tick, else 1 while
    // he owes time.
    int IsBeingPunished(const Prisoner* prisoner) const;
    // True once he stands in the room; else makes sure he is escorted there.
    bool EnsurePrisonerInRoom(Prisoner* prisoner, const ObjectId& room);

    // --- lookup -------------------------------------------------------------------
    // Null when he has no report (his slot may hold an earlier prisoner's).
    MisconductReport* GetReport(const Prisoner* prisoner) const;
    MisconductReport* GetOrCreateReport(Prisoner* prisoner);
    // "None" outside the table.
    static std::string GetReportName(int type);
    // The type of exactly that name, or -1.
    static int GetReportId(const std::string& name);
    static std::string GetPunishmentName(int punishment);
    static LString GetReportNameTranslated(int type);

    // The report table's slot count, and the report of a slot (or null).
    int NumReportSlots() const { return m_reports.Size(); }
    MisconductReport* GetReportAt(int slot) const { return m_reports.ValidIndex(slot) ? m_reports[slot] : nullptr; }

    // Recounted every tick, for the objectives.
    int m_numLockdown = 0;
    int m_numSolitary = 0;
    int m_numInSolitary = 0;
    // Index = report type; the policy report edits it in place.
    MisconductPolicy m_policies[NumMisconductTypes];

private:
    void SearchForNewMisconduct();
    // One tick of the punishment he owes: where he must be and what he serves.
    void UpdatePunishmentInProgress(MisconductReport& report, float elapsed);
    void CompleteAllPunishments(MisconductReport& report);
    // The entries not yet convicted.
    static void GatherUnconvicted(const MisconductReport& report, FastList<MisconductEntry*>& entries);
    void ReadReports(Directory* reports);

    // Counts down to the next look for new misconduct; not saved.
    float m_checkTimer = CheckPeriod;
    // Indexed by the prisoner's object slot.
    DArray<MisconductReport*> m_reports;
};
