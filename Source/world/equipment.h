#pragma once

#include "math/vector2.h"
#include "world/world_object.h"

// A loose tool, weapon or item lying in the world. It slides when thrown or
// dropped and now and then offers itself to prisoners nearby.
class Equipment : public WorldObject
{
public:
    static constexpr int DefaultEquipmentType = 15;  // "JailKeys"
    static constexpr float AutoRemoveSeconds = 10.0f;
    static constexpr float AnnounceAgainSeconds = 20.0f;
    static constexpr float AnnounceRetrySeconds = 2.0f;
    // Cells around the item within which prisoners hear of it.
    static constexpr float AnnounceRange = 7.0f;
    // No more prisoners are told once this many have taken the offer.
    static constexpr int MaxTakers = 3;

    Equipment();

    void Update(float dt) override;

    // The item vanishes by itself after a while.
    void SetToAutoRemove();
    // Offers the item to prisoners nearby; true when one took the offer.
    bool Announce();

    int m_equipmentType = DefaultEquipmentType;
    Vector2 m_vel;
    float m_nextAnnounce = 0.0f;  // seconds
    bool m_autoRemove = false;
    float m_autoRemoveTimer = 0.0f;  // seconds

private:
    void Slide(float dt);
};
