/*
 * Sweeps a powered, unbroken camera back and forth around the way it is mounted. It turns back
 * past the maximum sweep angle or before a wall, and reports what it sees to the visibility system
 * each update. The CCTV system may refuse the camera, which leaves it inactive.
 */
#include "world/facilities/cctv.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "world/facilities/cctv_system.h"
#include "world/grid_navigation_system.h"
#include "world/security/visibility_system.h"
#include "world/world.h"
#include "world/world_access.h"

Cctv::Cctv()
{
    m_registry.RegisterCategory("Cctv");
    m_registry.RegisterData("RotateDir", &m_rotateDir);
    m_registry.RegisterData("WallCheckTimer", &m_wallCheckTimer);
    m_registry.RegisterData("Active", &m_active);
}

void Cctv::Initialise()
{
    Electrical::Initialise();
    m_viewDir = MountFacing();
}

Vector2 Cctv::MountFacing() const
{
    Vector2 facing = m_or;
    return facing.Normalise();
}

float Cctv::SweepAngle() const
{
    // Rounding can take the product of two unit vectors just past 1.
    return std::acos(std::clamp(MountFacing() * m_viewDir, -1.0f, 1.0f));
}

void Cctv::Update(float dt)
{
    Electrical::Update(dt);
    // Active is cleared first, so a camera that returns early reads as inactive for this update.
    m_active = false;
    World* world = TheWorld();
    if (m_damage >= BrokenCameraDamage || !world->m_enabledVisibility || !m_on)
        return;
    if (!world->m_cctvSystem->RegisterCamera())
        return;
    m_active = true;
    Sweep(dt);
    world->m_visibilitySystem->UpdateObserver(m_pos, m_viewDir, ViewRange, ViewAngle);
}

void Cctv::Sweep(float dt)
{
    // A zero view direction restarts the sweep from the mount facing, turning in the positive
    // direction.
    if (m_viewDir == Vector2())
    {
        m_viewDir = MountFacing();
        m_rotateDir = 1.0f;
    }
    m_viewDir.Rotate(m_rotateDir * dt * SweepSpeed);
    m_viewDir.Normalise();
    // Past the limit only the direction flips; the camera turns back on the next update.
    if (SweepAngle() > MaxSweepAngle)
        m_rotateDir = -m_rotateDir;
    else
        CheckForWallAhead(dt);
}

void Cctv::CheckForWallAhead(float dt)
{
    m_wallCheckTimer += dt;
    if (m_wallCheckTimer < WallCheckInterval)
        return;
    m_wallCheckTimer = 0.0f;
    Vector2 ahead = m_viewDir;
    // Looks a set angle ahead in the turning direction, at a fixed distance, and turns back when
    // the straight walk there is blocked.
    ahead.Rotate(m_rotateDir * WallCheckDegrees * std::numbers::pi_v<float> / 180.0f);
    ahead.SetLength(WallCheckDistance);
    if (!TheWorld()->m_navigationSystem->IsDirectWalkable(m_pos, m_pos + ahead, nullptr))
        m_rotateDir = -m_rotateDir;
}
