#pragma once

#include "world/facilities/water_spray.h"
#include "world/world_object.h"

// Looks for fires around it now and then and, while one was found and its
// pipe holds water, sprays the floor the fires read.
class Sprinkler : public WorldObject
{
public:
    // Half-width in cells of the square searched for fires.
    static constexpr float SearchRange = 4.0f;
    // Seconds between looks: the least, and the random part added to it.
    static constexpr float LookInterval = 20.0f;
    static constexpr float LookIntervalSpread = 10.0f;
    // Cells a spray puff may land from the sprinkler in each direction.
    static constexpr float PuffSpread = 0.2f;

    Sprinkler();

    void Update(float dt) override;

    // Seconds until the next look; a fresh sprinkler looks within the first
    // spread so that a row built together does not look in step.
    float m_timer = 0.0f;
    // A fire was near at the last look.
    bool m_active = false;
    WaterSpray m_spray;

private:
    void LookForFires();
};
