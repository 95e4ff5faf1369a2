#include "world/security/contraband_tracker.h"

void ContrabandTracker::NotifyFound(const Vector2& pos)
{
    m_found = true;
    m_foundAt = pos;
}
