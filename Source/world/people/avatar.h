#pragma once

#include "world/people/entity.h"

// The person steered with the keyboard, the camera close behind unless a
// campaign's scripted camera holds the view. It takes no jobs and ignores
// the route finder: only the cell rules and doors stop it.
class Avatar : public Entity
{
public:
    // Cells a second gained per second a key is held.
    static constexpr float Acceleration = 4.0f;
    // Share of the speed lost per second along an axis no key drives.
    static constexpr float Deceleration = 6.0f;
    // Cells a second, walking and running (Space or Shift held).
    static constexpr float WalkSpeed = 2.0f;
    static constexpr float RunSpeed = 4.0f;
    // Slower than this it stands, facing the mouse.
    static constexpr float StandingSpeed = 0.01f;
    // The camera's zoom while it follows.
    static constexpr float CameraZoom = 0.02f;

    void Update(float dt) override;

private:
    void FollowWithCamera() const;
    void Steer(float dt);
    void Step(float dt);
};
