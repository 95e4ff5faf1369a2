#pragma once

#include <vector>

#include "math/vector2.h"
#include "world/people/entity.h"

// Comes in a fire engine with his squad, lays a hose from the engine as he
// walks, aims it at the nearest fire in reach and sprays the floor around
// the aim wet. The player may move him and aim by hand. Once his squad is
// dismissed he boards his engine again, or walks off the map without one.
class Fireman : public Entity
{
public:
    // The farthest the hose reaches.
    static constexpr float MaxHoseLength = 20.0f;
    // Seconds between looks for a fire while he stands.
    static constexpr float SearchInterval = 2.0f;
    // A new hose point every this many cells walked.
    static constexpr float HosePointSpacing = 5.0f;
    // Fires this near the aim keep it where it is.
    static constexpr float KeepAimRadius = 3.0f;
    // Slower than this he counts as standing.
    static constexpr float StandingSpeed = 0.1f;
    // An aim no farther than this sprays nothing.
    static constexpr float MinSprayLength = 1.0f;

    Fireman();
    // Silences the hose.
    ~Fireman() override;

    void Update(float dt) override;
    // The hose and where he is sent, drawn by the renderer (render/fireman_overlay.cpp).
    void RenderPreEffects() override;
    void RenderEffects() override;
    void Read(Directory* directory) override;
    void Write(Directory* directory) override;
    void PlayerSetsTarget(float x, float y, const ObjectId& target) override;

    // Aims at the point, at most MaxHoseLength away, standing still to
    // spray; the zero point stops aiming.
    void AimHose(const Vector2& point);
    // Starts the hose at the engine, lays a point every few cells walked and
    // rolls it up as he walks back along it.
    void UpdateHose();
    void RenderHose();

    bool IsAiming() const { return m_hoseOffset.x != 0.0f || m_hoseOffset.y != 0.0f; }

    Vector2 m_hoseOffset;    // the aim, relative to him; zero while not aiming
    ObjectId m_fireEngine;   // the engine that brought him
    float m_searchTimer = 0.0f;   // not saved
    int m_hoseSound = -1;         // the playing "HoseOn"; not saved
    std::vector<Vector2> m_hose;  // from the engine to the last point laid

private:
    void UpdateOnDuty(float dt);
    // Wets the cells around the aim; false when he cannot spray now.
    bool Spray();
    void LookForFires(float dt);
    // Back into the engine, or off the map when it is gone or wrecked.
    void ReturnToEngine(float dt);
    // Stops a running "HoseOn", with its "HoseOff".
    void StopHoseSound();
};
