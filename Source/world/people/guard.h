#pragma once

#include "world/people/entity.h"
#include "world/security/gang_influencer.h"
#include "world/security/patrol_controller.h"

// Guards and riot guards.
class Guard : public Entity
{
public:
    Guard();

    float m_timer = 0.0f;
    ObjectId m_targetObject;  // the prisoner or attacker he deals with
    GangInfluencer m_gang;    // of the staff gang
    PatrolController m_patrol;
    bool m_active = false;  // dealing with an incident
    Vector2 m_playerOrderPos;  // (0, 0) when no order was given
    float m_playerOrderTimer = 0.0f;
    // Set to 1 when a door opens for him, counted down by his own update
    // while the keys show in his hand; not saved.
    float m_keyUseTimer = 0.0f;
};
