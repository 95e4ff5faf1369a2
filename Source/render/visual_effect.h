#pragma once

#include "math/colour.h"
#include "math/vector2.h"

// A short-lived picture that is no world object (blood, smoke, sparks, a
// sleeper's "Z") or a permanent decal. The factories make one; the world's
// effects system owns it once added, moves it and ages it.
class VisualEffect
{
public:
    static VisualEffect* CreateHealing(const Vector2& pos);
    static VisualEffect* CreateSleeping(const Vector2& pos);
    // Thrown from pos - direction along the direction, scaled by strength.
    static VisualEffect* CreateIntimidation(const Vector2& pos, const Vector2& direction, float strength);
    static VisualEffect* CreateBloodSplat(const Vector2& pos, const Vector2& direction, float size);
    static VisualEffect* CreateBloodPool(const Vector2& pos, float size);
    static VisualEffect* CreateFireSmoke(const Vector2& pos);
    static VisualEffect* CreateSteam(const Vector2& pos);
    static VisualEffect* CreateTunnelDust(const Vector2& pos);
    // Lives longer the longer the hose's velocity.
    static VisualEffect* CreateHoseSpray(const Vector2& pos, const Vector2& velocity);
    static VisualEffect* CreateShowerSpray(const Vector2& pos, const Vector2& direction);
    static VisualEffect* CreateFootstep(const Vector2& pos, const Vector2& direction);
    // Never expires; shows the cell rectangle (cell, extent) of the effects
    // picture.
    static VisualEffect* CreateDecal(const Vector2& pos, const Vector2& front, float size, const Vector2& cell,
                                     const Vector2& extent);
    static VisualEffect* CreateSpark(const Vector2& pos);
    static VisualEffect* CreateMetalSparks(const Vector2& pos);

    // A direction too short to point anywhere gives no velocity and a
    // random facing, never a division by zero.
    static Vector2 Along(const Vector2& direction, float length);
    static Vector2 FacingAlong(const Vector2& direction);
    static Vector2 RandomFacing();

    Vector2 m_pos;
    Vector2 m_front{1.0f, 0.0f};
    // Cells per second of update time.
    Vector2 m_vel;
    // Half the side of the drawn square, in cells.
    float m_startSize = 0.0f;
    float m_endSize = 0.0f;
    Colour m_startColour;
    Colour m_endColour;
    // Velocity damping per second.
    float m_drag = 0.0f;
    // Game minutes.
    float m_life = 0.0f;
    // The world's clock when added.
    float m_birth = 0.0f;
    bool m_ground = false;
    // A rectangle of cells of the effects picture; a negative width or
    // height mirrors the picture on that axis.
    int m_cellX = -1;
    int m_cellY = -1;
    int m_cellW = -1;
    int m_cellH = -1;
};
