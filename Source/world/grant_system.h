#pragma once

#include <string>

#include "tosser/fast_list.h"

class Directory;
class Objective;

// The state of one top-level grant through a run and its saves.
class GrantTracker
{
public:
    enum Status
    {
        StatusNone,        // offered
        StatusInProgress,  // accepted
        StatusCompleted,
        NumStatuses
    };
    static const char* const s_grantStatusNames[NumStatuses];

    explicit GrantTracker(const std::string& name) : m_name(name) {}

    std::string m_name;
    int m_status = StatusNone;
};

// Offers of money for reaching goals. Every world offers the grants that
// "data/grants.lua" makes; an accepted grant's objectives join the world's
// objective system, and the trackers' statuses go into the save.
class GrantSystem
{
public:
    static constexpr const char* ScriptPath = "data/grants.lua";

    GrantSystem() = default;
    ~GrantSystem();
    GrantSystem(const GrantSystem&) = delete;
    GrantSystem& operator=(const GrantSystem&) = delete;

    // Runs the grants script in a script system of its own: the world must
    // be the application's, where the script's grants land.
    void Initialise();
    void Write(Directory* directory);
    // Null when the section is absent: nothing was accepted.
    void Read(Directory* directory);

    // Takes ownership of an offered grant's objective.
    void RegisterGrant(Objective* objective);
    GrantTracker* RegisterTracker(const std::string& name);
    // The first of that exact name; null when none.
    Objective* GetGrant(const std::string& name) const;
    GrantTracker* GetTracker(const std::string& name) const;

    // Hands the grant and its parts to the world's objective system, paying
    // the advance when asked.
    void AcceptGrant(const std::string& name, bool pay);
    // The grant and its parts are no longer offered.
    void RemoveGrant(const std::string& name);
    // A top-level objective of that name was completed.
    void NotifyCompleted(const std::string& name);

    // In the order the script made them: grants and their parts alike.
    FastList<Objective*> m_grants;
    FastList<GrantTracker*> m_trackers;

private:
    // The accepted parts of the grant whose completion payment is made.
    void WritePaidParts(const std::string& grant, Directory& entry) const;
    // Counts the listed parts of the accepted grant as paid in full.
    void MarkPartsPaid(const std::string& grant, const Directory& entry);
};
