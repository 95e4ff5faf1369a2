/*
 * Holds the objectives made by the grants script while they are offered, and a tracker for each
 * top-level grant recording whether it is offered, accepted or completed. Initialise runs the
 * script, whose grants arrive through RegisterGrant, and then gives every grant without a parent a
 * tracker. AcceptGrant moves a grant and its parts into the world's objective system. Write saves
 * each tracker past offered and, for an accepted grant, the parts already paid. Read replays these
 * through RemoveGrant and NotifyCompleted, or through AcceptGrant and MarkPartsPaid, so it finds
 * grants only after Initialise has filled the lists.
 */
#include "world/grant_system.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "debug/debug_utils.h"
#include "filesys/file_system.h"
#include "filesys/text_reader.h"
#include "script/script_system.h"
#include "tosser/directory.h"
#include "world/objective.h"
#include "world/objective_system.h"
#include "world/saved_size.h"
#include "world/world.h"
#include "world/world_access.h"

const char* const GrantTracker::s_grantStatusNames[NumStatuses] = {"None", "InProgress", "Completed"};

namespace
{
constexpr char kCreateGrants[] = "CreateGrants";
constexpr char kStatus[] = "Status";
constexpr char kPaidParts[] = "PaidParts";

bool BelongsTo(const Objective& objective, const std::string& grant)
{
    // A part names its grant in m_parent, so this matches the grant itself and its direct parts
    // only.
    return objective.m_name == grant || objective.m_parent == grant;
}

// Everything the part pays: its advance and its completion payment.
int64_t FullPayment(const Objective& part)
{
    return static_cast<int64_t>(part.m_grantAdvance) + part.m_payment;
}

// Its completion payment has been made: a load must not make it again.
bool CompletionPaid(const Objective& part)
{
    // A completed part always counts. Otherwise a part counts once m_paid reaches advance plus
    // payment: with an advance of 100 and a payment of 400, 500 counts and 499 does not. A part
    // with no payment counts only when completed.
    return part.m_completed || (part.m_payment != 0 && part.m_paid >= FullPayment(part));
}

// The accepted objective of the grant with that part name, if any.
Objective* AcceptedPart(const ObjectiveSystem& objectives, const std::string& grant, const std::string& name)
{
    const LList<Objective*>& list = objectives.Objectives();
    for (int i = 0; i < list.Size(); ++i)
    {
        if (list[i]->m_parent == grant && list[i]->m_name == name)
            return list[i];
    }
    return nullptr;
}
}  // namespace

GrantSystem::~GrantSystem()
{
    // The system deletes the objectives still offered and all trackers.
    m_grants.EmptyAndDelete();
    m_trackers.EmptyAndDelete();
}

void GrantSystem::Initialise()
{
    {
        // The script's Objective.CreateGrant lands in RegisterGrant.
        ScriptSystem scripts;
        scripts.Initialise();
        std::unique_ptr<TextReader> reader(g_fileSystem ? g_fileSystem->GetTextReader(ScriptPath) : nullptr);
        scripts.ParseScript(reader.get());
        scripts.CallFunction(kCreateGrants);
    }
    // Only grants without a parent get a tracker; a part's state follows its grant.
    for (int i = 0; i < m_grants.Size(); ++i)
    {
        if (m_grants[i]->m_parent.empty())
            RegisterTracker(m_grants[i]->m_name);
    }
}

void GrantSystem::RegisterGrant(Objective* objective)
{
    m_grants.PutData(objective);
}

GrantTracker* GrantSystem::RegisterTracker(const std::string& name)
{
    auto* tracker = new GrantTracker(name);
    m_trackers.PutData(tracker);
    return tracker;
}

Objective* GrantSystem::GetGrant(const std::string& name) const
{
    for (int i = 0; i < m_grants.Size(); ++i)
    {
        if (m_grants[i]->m_name == name)
            return m_grants[i];
    }
    return nullptr;
}

GrantTracker* GrantSystem::GetTracker(const std::string& name) const
{
    for (int i = 0; i < m_trackers.Size(); ++i)
    {
        if (m_trackers[i]->m_name == name)
            return m_trackers[i];
    }
    return nullptr;
}

void GrantSystem::AcceptGrant(const std::string& name, bool pay)
{
    World* world = TheWorld();
    if (!world)
        return;
    // i is not advanced after a removal, so the entry that now sits at i is checked next. A
    // removed objective leaves m_grants, so this system no longer deletes it.
    for (int i = 0; i < m_grants.Size();)
    {
        Objective* objective = m_grants[i];
        if (!BelongsTo(*objective, name))
        {
            ++i;
            continue;
        }
        m_grants.RemoveData(i);
        world->m_objectiveSystem->RegisterObjective(objective, pay);
    }
    // Trackers exist only for top-level names, so accepting by a part's name moves objectives but
    // changes no status.
    if (GrantTracker* tracker = GetTracker(name))
        tracker->m_status = GrantTracker::StatusInProgress;
}

void GrantSystem::RemoveGrant(const std::string& name)
{
    // Walking backwards keeps removals from shifting entries that are still to be checked; each
    // matching objective is deleted here.
    for (int i = m_grants.Size() - 1; i >= 0; --i)
    {
        if (BelongsTo(*m_grants[i], name))
        {
            delete m_grants[i];
            m_grants.RemoveData(i);
        }
    }
}

void GrantSystem::NotifyCompleted(const std::string& name)
{
    if (GrantTracker* tracker = GetTracker(name))
        tracker->m_status = GrantTracker::StatusCompleted;
}

void GrantSystem::Write(Directory* directory)
{
    for (int i = 0; i < m_trackers.Size(); ++i)
    {
        const GrantTracker* tracker = m_trackers[i];
        // The status indexes s_grantStatusNames, so it must lie within NumStatuses.
        AppReleaseAssert(tracker->m_status >= 0 && tracker->m_status < GrantTracker::NumStatuses,
                         "tracker->m_status >= 0 && tracker->m_status < GrantTracker::NumStatuses");
        // Offered grants are left out; on load their absence leaves them offered.
        if (tracker->m_status == GrantTracker::StatusNone)
            continue;
        Directory* entry = directory->AddDirectory(tracker->m_name);
        entry->CreateData(kStatus, GrantTracker::s_grantStatusNames[tracker->m_status]);
        if (tracker->m_status == GrantTracker::StatusInProgress)
            WritePaidParts(tracker->m_name, *entry);
    }
}

void GrantSystem::Read(Directory* directory)
{
    if (!directory)
        return;
    for (int slot = 0; slot < directory->NumDirectorySlots(); ++slot)
    {
        const Directory* entry = directory->GetDirectoryAt(slot);
        if (!entry)
            continue;
        const std::string& name = entry->GetName();
        const std::string& status = entry->GetDataString(kStatus);
        // A missing or unknown status leaves the grant offered.
        if (status == GrantTracker::s_grantStatusNames[GrantTracker::StatusCompleted])
        {
            RemoveGrant(name);
            NotifyCompleted(name);
        }
        else if (status == GrantTracker::s_grantStatusNames[GrantTracker::StatusInProgress])
        {
            // The grant is accepted without paying the advance. Then the parts listed as paid have
            // m_paid raised, so their completion payment is not made a second time.
            AcceptGrant(name, false);
            MarkPartsPaid(name, *entry);
        }
    }
}

void GrantSystem::WritePaidParts(const std::string& grant, Directory& entry) const
{
    const World* world = TheWorld();
    if (!world)
        return;
    const LList<Objective*>& objectives = world->m_objectiveSystem->Objectives();
    Directory* list = nullptr;
    int size = 0;
    for (int i = 0; i < objectives.Size(); ++i)
    {
        const Objective& part = *objectives[i];
        if (part.m_parent != grant || !CompletionPaid(part))
            continue;
        // The PaidParts directory is made only when a part qualifies, and its Size is written
        // after the last element.
        if (!list)
            list = entry.AddDirectory(kPaidParts);
        list->CreateData(Directory::ElementName(size++), part.m_name);
    }
    if (list)
        list->CreateData("Size", size);
}

void GrantSystem::MarkPartsPaid(const std::string& grant, const Directory& entry)
{
    const Directory* list = entry.GetDirectory(kPaidParts);
    World* world = TheWorld();
    if (!list || !world)
        return;
    // The element count is read through ReadSavedSize, with the number of accepted objectives as
    // its limit.
    const int size = ReadSavedSize(*list, world->m_objectiveSystem->Objectives().Size(), "GrantSystem", "parts");
    for (int i = 0; i < size; ++i)
    {
        const std::string& name = list->GetDataString(Directory::ElementName(i));
        // A listed name that matches no accepted part of this grant is skipped.
        if (Objective* part = AcceptedPart(*world->m_objectiveSystem, grant, name))
            part->m_paid = static_cast<int>(std::clamp<int64_t>(std::max<int64_t>(part->m_paid, FullPayment(*part)),
                                                                INT_MIN, INT_MAX));
    }
}
