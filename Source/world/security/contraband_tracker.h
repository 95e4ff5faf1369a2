#pragma once

#include "math/vector2.h"
#include "world/object_id.h"

// One item of contraband a prisoner keeps: who owns it, where it is hidden
// and what it is.
struct ContrabandTracker
{
    // The item was found by a search at pos: it is no longer hidden.
    void NotifyFound(const Vector2& pos);

    ObjectId m_prisonerId;
    ObjectId m_hidingPlace;
    int m_equipment = 0;
    bool m_found = false;
    Vector2 m_foundAt;
};
