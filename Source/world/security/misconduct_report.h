#pragma once

#include "data_registry.h"
#include "tosser/fast_list.h"
#include "world/object_id.h"

class Directory;

// The kinds of misconduct a prisoner's record holds (index = report type)
// and the punishments they earn (index = punishment). Both reach files by
// the names of MisconductSystem's tables.
enum MisconductType
{
    MisconductNone,
    MisconductComplaint,
    MisconductDestruction,
    MisconductEscapeAttempt,
    MisconductInjuredPrisoner,
    MisconductInjuredStaff,
    MisconductSeriousInjury,
    MisconductMurder,
    MisconductContrabandWeapons,
    MisconductContrabandTools,
    MisconductContrabandNarcotics,
    MisconductContrabandLuxuries,
    NumMisconductTypes
};

enum MisconductPunishment
{
    PunishmentNone,
    PunishmentLockdown,
    PunishmentSolitary,
    NumPunishments
};

// One kind of misconduct in a record, with how much of it there was: a
// count for finds and escapes, summed damage for harm, hours of complaint.
class MisconductEntry
{
public:
    MisconductEntry();
    MisconductEntry(const MisconductEntry&) = delete;
    MisconductEntry& operator=(const MisconductEntry&) = delete;

    void Read(Directory* directory);
    void Write(Directory* directory);

    DataRegistry m_registry;
    int m_type = MisconductNone;
    float m_quantity = 0.0f;
    // Punishment has been handed out for it, and later served.
    bool m_convicted = false;
    bool m_punished = false;
};

// A prisoner's record: what he has done, and the punishment time he still
// owes. Entries are never removed, so the rap sheet keeps the whole history.
class MisconductReport
{
public:
    // No saved time is longer than the longest conviction.
    static constexpr float MaxPunishmentTime = 300.0f;

    explicit MisconductReport(const ObjectId& prisoner = ObjectId());
    ~MisconductReport();
    MisconductReport(const MisconductReport&) = delete;
    MisconductReport& operator=(const MisconductReport&) = delete;

    // Marks the report for the next check. The first entry of the type, or
    // with alwaysNew (or when there is none) a new empty one at the end.
    MisconductEntry* GetOrCreateEntry(int type, bool alwaysNew);
    // The summed quantity per report type, NumMisconductTypes of them.
    void Summarise(float* totals) const;
    bool HasOutstandingMisconduct() const;
    bool HasPunishmentRemaining() const;
    // Raises each time to the given one where that is longer: separate
    // convictions do not add up.
    void AssignPunishment(const float* times);
    // Owed time is forgotten when nobody is left to serve it.
    void ClearPunishments();
    // The most of the type the rap sheet expects; -1 for no type.
    static int GetReportTypeMax(int type);

    void Read(Directory* directory);
    void Write(Directory* directory);

    DataRegistry m_registry;
    ObjectId m_prisonerId;
    // Something new was recorded since the last check.
    bool m_scratched = false;
    // What is served this tick; PunishmentNone when nothing is.
    int m_currentPunishment = PunishmentNone;
    float m_punishmentTimes[NumPunishments] = {};
    FastList<MisconductEntry*> m_entries;
};
