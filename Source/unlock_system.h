#pragma once

#include <string>

// The things a campaign unlocks for the player as it goes on, by category
// and item number. No category exists yet, so every name is unknown.
class UnlockSystem
{
public:
    // The category of that exact name; -1 for none.
    static int GetUnlockType(const std::string& name);
    // The item of that exact name within the category; -1 for none.
    static int GetUnlockObjectType(int type, const std::string& name);
};
