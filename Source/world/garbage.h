#pragma once

#include "world/world_object.h"

// A rubbish bag, collected once it is full or has stood long enough.
class Garbage : public WorldObject
{
public:
    static constexpr float FullWeight = 10.0f;
    // Seconds a bag waits for more rubbish: longer beside a bin.
    static constexpr float CollectionAge = 30.0f;
    static constexpr float CollectionAgeAtBin = 240.0f;

    Garbage();

    void Update(float dt) override;
    // With the "Debug" view, the bag's weight; drawn by the renderer.
    void RenderEffects() override;

    // A worker puts an object into the bag.
    void LoadObject(WorldObject* object);
    bool IsReadyForCollection();

    float m_weight = 0.0f;  // objects put into the bag
    float m_age = 0.0f;     // seconds
};
