/*
 * Holds one prisoner's misconduct record and saves and loads it through DataRegistry fields.
 * MisconductEntry keeps one type with its quantity and its conviction flags. MisconductReport owns
 * a list of these entries, deletes them when destroyed, and stores the time owed per punishment.
 * Reading turns out-of-range or non-finite values into neutral ones and logs each change, so later
 * indexing by type or punishment stays inside the tables. Every GetOrCreateEntry call raises
 * m_scratched, and the caller must clear it.
 */
#include "world/security/misconduct_report.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "debug/debug_utils.h"
#include "tosser/directory.h"
#include "tosser/directory_list.h"
#include "world/security/misconduct_system.h"

namespace
{
// The most of each type the rap sheet expects, index = report type.
constexpr int kReportTypeMax[NumMisconductTypes] = {0, 0, 20, 3, 1, 1, 1, 50, 0, 0, 0, 0};

// Save keys in punishment order, so each index matches its slot of m_punishmentTimes.
const char* const kPunishmentKeys[NumPunishments] = {"Punishment_None", "Punishment_Lockdown",
                                                      "Punishment_Solitary"};

// A damaged save's number that no record could hold reads as nothing.
float SaneAmount(float value, float max)
{
    // NaN or infinity becomes 0, and other values are clamped: with max 300, 450 reads as 300 and
    // -5 reads as 0.
    return std::isfinite(value) ? std::clamp(value, 0.0f, max) : 0.0f;
}
}  // namespace

// ---- MisconductEntry ------------------------------------------------------------

MisconductEntry::MisconductEntry()
{
    m_registry.RegisterData("Quantity", &m_quantity);
    m_registry.RegisterData("Convicted", &m_convicted);
    m_registry.RegisterData("Punished", &m_punished);
    m_registry.RegisterData("Type", &m_type);
    m_registry.ProvideEnum("Type", NumMisconductTypes, MisconductSystem::s_reportNames);
}

void MisconductEntry::Read(Directory* directory)
{
    m_registry.Read(directory);
    // A type given by a number outside the table names no misconduct.
    if (m_type < 0 || m_type >= NumMisconductTypes)
    {
        AppDebugOut("MisconductEntry::Read WARNING : type %d is no misconduct; read as None\n", m_type);
        m_type = MisconductNone;
    }
    // A NaN quantity would spread into every total that Summarise adds it to.
    if (!std::isfinite(m_quantity))
    {
        AppDebugOut("MisconductEntry::Read WARNING : quantity is not a number; read as 0\n");
        m_quantity = 0.0f;
    }
}

void MisconductEntry::Write(Directory* directory)
{
    m_registry.Write(directory, false);
}

// ---- MisconductReport -----------------------------------------------------------

MisconductReport::MisconductReport(const ObjectId& prisoner) : m_prisonerId(prisoner)
{
    m_prisonerId.RegisterData(m_registry, "PrisonerId");
    m_registry.RegisterData("Scratched", &m_scratched);
    m_registry.RegisterData("CurrentPunishment", &m_currentPunishment);
    // One key per punishment, each bound to its own slot of m_punishmentTimes.
    for (int punishment = 0; punishment < NumPunishments; ++punishment)
        m_registry.RegisterData(kPunishmentKeys[punishment], &m_punishmentTimes[punishment]);
}

MisconductReport::~MisconductReport()
{
    // The report owns its entries and deletes them.
    m_entries.EmptyAndDelete();
}

MisconductEntry* MisconductReport::GetOrCreateEntry(int type, bool alwaysNew)
{
    // The mark is set before the lookup, so even returning an existing entry flags the report.
    m_scratched = true;
    if (!alwaysNew)
    {
        // A linear search returns the first match. With alwaysNew, several entries of one type can
        // exist, as murders and contraband finds create.
        for (int i = 0; i < m_entries.Size(); ++i)
        {
            if (m_entries[i]->m_type == type)
                return m_entries[i];
        }
    }
    auto* entry = new MisconductEntry;
    entry->m_type = type;
    m_entries.PutData(entry);
    return entry;
}

void MisconductReport::Summarise(float* totals) const
{
    // totals must hold NumMisconductTypes floats. Entries of one type add up: two Destruction
    // entries of 5 and 7 give 12.
    std::fill(totals, totals + NumMisconductTypes, 0.0f);
    for (int i = 0; i < m_entries.Size(); ++i)
        totals[m_entries[i]->m_type] += m_entries[i]->m_quantity;
}

bool MisconductReport::HasOutstandingMisconduct() const
{
    for (int i = 0; i < m_entries.Size(); ++i)
    {
        // An entry is outstanding until it is both convicted and punished; an empty report has
        // nothing outstanding.
        if (!m_entries[i]->m_convicted || !m_entries[i]->m_punished)
            return true;
    }
    return false;
}

bool MisconductReport::HasPunishmentRemaining() const
{
    return std::any_of(std::begin(m_punishmentTimes), std::end(m_punishmentTimes),
                       [](float time) { return time > 0.0f; });
}

void MisconductReport::AssignPunishment(const float* times)
{
    // For each punishment the longer time wins: owing 60 and being assigned 120 gives 120, not
    // 180, and an assigned 0 leaves the owed time as it was.
    for (int punishment = 0; punishment < NumPunishments; ++punishment)
        m_punishmentTimes[punishment] = std::max(m_punishmentTimes[punishment], times[punishment]);
}

void MisconductReport::ClearPunishments()
{
    std::fill(std::begin(m_punishmentTimes), std::end(m_punishmentTimes), 0.0f);
    m_currentPunishment = PunishmentNone;
}

int MisconductReport::GetReportTypeMax(int type)
{
    // A type outside the range gives -1 instead of reading past kReportTypeMax.
    return type >= 0 && type < NumMisconductTypes ? kReportTypeMax[type] : -1;
}

void MisconductReport::Write(Directory* directory)
{
    m_registry.Write(directory, false);
    // Entries go into their own subdirectory, which Read looks up by the same name.
    WriteElements(*directory->AddDirectory("MisconductEntries"), m_entries);
}

void MisconductReport::Read(Directory* directory)
{
    m_registry.Read(directory);
    // A punishment outside the table is no punishment being served.
    if (m_currentPunishment < PunishmentNone || m_currentPunishment >= NumPunishments)
    {
        AppDebugOut("MisconductReport::Read WARNING : \"CurrentPunishment\" %d is no punishment; read as 0\n",
                    m_currentPunishment);
        m_currentPunishment = PunishmentNone;
    }
    // Owed time beyond the longest conviction, or no number at all, is damage.
    for (float& time : m_punishmentTimes)
    {
        // With MaxPunishmentTime 300, 500 becomes 300 and NaN becomes 0; only changed values are
        // logged.
        const float sane = SaneAmount(time, MaxPunishmentTime);
        if (sane != time)
            AppDebugOut("MisconductReport::Read WARNING : punishment time %g read as %g\n", time, sane);
        time = sane;
    }

    Directory* entries = directory->GetDirectory("MisconductEntries");
    // A save without the subdirectory leaves the report with no entries.
    if (!entries)
        return;
    const std::vector<Directory*> saved = ListElements(*entries);
    // Every entry is written, so a "Size" that claims others is damage.
    if (entries->GetDataInt("Size") != static_cast<int>(saved.size()))
        AppDebugOut("MisconductReport::Read WARNING : entries claim \"Size\" %d but %zu are there\n",
                    entries->GetDataInt("Size"), saved.size());
    // Whatever "Size" claims, the elements actually listed are read and appended in order.
    for (Directory* element : saved)
    {
        auto* entry = new MisconductEntry;
        entry->Read(element);
        m_entries.PutData(entry);
    }
}
