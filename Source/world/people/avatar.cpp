#include "world/people/avatar.h"

#include <algorithm>

#include "world/world_access.h"

namespace
{
// Key codes in the Windows numbering the interface keeps; letters are their capitals.
constexpr int kKeyShift = 16;
constexpr int kKeySpace = 32;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKeyA = 'A';
constexpr int kKeyD = 'D';
constexpr int kKeyS = 'S';
constexpr int kKeyW = 'W';

bool EitherHeld(int first, int second)
{
    return IsInterfaceKeyHeld(first) || IsInterfaceKeyHeld(second);
}

// One axis of the velocity: each held key pushes its way (both together
// cancel out), and with neither held the speed dies away.
float Accelerate(float speed, bool less, bool more, float dt)
{
    if (less)
        speed -= Avatar::Acceleration * dt;
    if (more)
        speed += Avatar::Acceleration * dt;
    if (!less && !more)
        speed *= std::max(0.0f, 1.0f - Avatar::Deceleration * dt);
    return speed;
}
}  // namespace

void Avatar::Update(float dt)
{
    // The entity's update clears "Vel" as the step of one update; the
    // avatar's speed carries over from update to update.
    const Vector2 velocity = m_vel;
    Entity::Update(dt);
    if (IsDead() || IsIncapacitated() || IsLoaded())
        return;
    m_vel = velocity;
    FollowWithCamera();
    Steer(dt);
    Step(dt);
}

void Avatar::FollowWithCamera() const
{
    if (!IsCampaignInCutsceneCamera())
        JumpInterfaceCamera(m_pos, CameraZoom);
}

void Avatar::Steer(float dt)
{
    m_vel.x = Accelerate(m_vel.x, EitherHeld(kKeyA, kKeyLeft), EitherHeld(kKeyD, kKeyRight), dt);
    m_vel.y = Accelerate(m_vel.y, EitherHeld(kKeyW, kKeyUp), EitherHeld(kKeyS, kKeyDown), dt);
    const float topSpeed = EitherHeld(kKeySpace, kKeyShift) ? RunSpeed : WalkSpeed;
    if (m_vel.Mag() > topSpeed)
        m_vel.SetLength(topSpeed);
}

void Avatar::Step(float dt)
{
    const Vector2 next = m_pos + m_vel * dt;
    if (m_vel.Mag() > StandingSpeed && CheckValidMovement(next, false))
    {
        m_pos = next;
        m_or = m_vel;
        m_or.Normalise();
        return;
    }
    // Standing, it faces the mouse; with the mouse on it there is no
    // direction to face, and it keeps the one it has.
    Vector2 towardsMouse = InterfaceMousePosition() - m_pos;
    if (towardsMouse.MagSquared() > 0.0f)
        m_or = towardsMouse.Normalise();
}
