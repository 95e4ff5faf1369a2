#pragma once

#include <set>
#include <string>
#include <utility>

// The things a campaign unlocks for the player as it goes on, by category
// and item number. No category exists yet, so every name is unknown and a
// granted unlock is only remembered.
class UnlockSystem
{
public:
    // The category of that exact name; -1 for none.
    static int GetUnlockType(const std::string& name);
    // The item of that exact name within the category; -1 for none.
    static int GetUnlockObjectType(int type, const std::string& name);

    // Sets the item's unlock flag; negative numbers name nothing.
    void GrantUnlock(int type, int item);
    bool IsUnlocked(int type, int item) const { return m_granted.contains({type, item}); }

private:
    std::set<std::pair<int, int>> m_granted;
};
