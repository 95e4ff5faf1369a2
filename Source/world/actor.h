#pragma once

#include "world/people/entity.h"

// A person of the campaign drawn with a picture of its own, whose obedience
// to the player and whose being pushed by others the script switches.
class Actor : public Entity
{
public:
    static constexpr int DefaultSprite = 1;  // "Actor"
    // An ordered actor walks at an ordinary pace.
    static constexpr float OrderedWalkSpeed = 1.0f;

    Actor();

    // The script decides whether the player may move the actor about.
    void PlayerSetsTarget(float x, float y, const ObjectId& target) override;

    int m_sprite = DefaultSprite;
    bool m_permitPlayerControl = false;
    bool m_pushFromOthers = false;
};
