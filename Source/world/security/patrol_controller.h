#pragma once

// Walks a guard along the patrol route he is attached to.
class PatrolController
{
public:
    // Attached to a patrol.
    bool IsActive() const { return m_active; }

    bool m_active = false;
};
