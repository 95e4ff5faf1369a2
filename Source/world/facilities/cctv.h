#pragma once

#include "world/facilities/electrical.h"

// A camera on a wall. While the monitors can carry it, it sweeps to and fro
// across its mount's facing and opens a view cone in the fog.
class Cctv : public Electrical
{
public:
    // Damage from which the camera no longer works.
    static constexpr float BrokenCameraDamage = 0.3f;
    // Radians a second of the sweep.
    static constexpr float SweepSpeed = 0.1f;
    // The sweep turns back once the view is more than 63 degrees off the mount's facing.
    static constexpr float MaxSweepAngle = 1.099557410031076f;
    // Seconds between looks for a wall ahead of the sweep.
    static constexpr float WallCheckInterval = 1.0f;
    // The look for a wall: this far ahead of the view, this many cells out.
    static constexpr float WallCheckDegrees = 30.0f;
    static constexpr float WallCheckDistance = 2.0f;
    // The view cone given to the fog.
    static constexpr float ViewRange = 20.0f;
    static constexpr float ViewAngle = 80.0f;

    Cctv();

    void Initialise() override;
    void Update(float dt) override;
    // The head turned to the view on its mount, the debug rays and the alert
    // blink (render/cctv_overlay.cpp).
    void RenderEffects() override;

    // The mount's facing as a unit vector; a zero or stretched saved
    // facing must not turn the sweep's arithmetic into nonsense.
    Vector2 MountFacing() const;
    // Radians between the mount's facing and the view.
    float SweepAngle() const;

    // Not saved: a loaded camera starts looking straight out from its mount.
    Vector2 m_viewDir;
    float m_rotateDir = 1.0f;
    float m_wallCheckTimer = 0.0f;
    // Active in this tick: carried by a monitor, sweeping and seeing.
    bool m_active = false;

private:
    void Sweep(float dt);
    // Turns back early when a wall stands just ahead of the sweep.
    void CheckForWallAhead(float dt);
};
