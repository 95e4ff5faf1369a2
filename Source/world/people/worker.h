#pragma once

#include "world/people/entity.h"

// Workmen, cooks, gardeners and janitors.
class Worker : public Entity
{
public:
    Worker();

    float m_timer = 0.0f;  // countdown to the next job search
    ObjectId m_room;       // a designated room
};
