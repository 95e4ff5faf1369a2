#pragma once

#include "world/people/entity.h"

// A person of the campaign drawn with a picture of its own, whose obedience
// to the player and whose being pushed by others the script switches.
class Actor : public Entity
{
public:
    static constexpr int DefaultSprite = 1;  // "Actor"

    Actor();

    int m_sprite = DefaultSprite;
    bool m_permitPlayerControl = false;
    bool m_pushFromOthers = false;
};
