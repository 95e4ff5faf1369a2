#include "unlock_system.h"

int UnlockSystem::GetUnlockType(const std::string&)
{
    return -1;
}

int UnlockSystem::GetUnlockObjectType(int, const std::string&)
{
    return -1;
}

void UnlockSystem::GrantUnlock(int type, int item)
{
    if (type >= 0 && item >= 0)
        m_granted.insert({type, item});
}
