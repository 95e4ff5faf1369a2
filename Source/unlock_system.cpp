#include "unlock_system.h"

int UnlockSystem::GetUnlockType(const std::string&)
{
    return -1;
}

int UnlockSystem::GetUnlockObjectType(int, const std::string&)
{
    return -1;
}
