/*
 * Builds visual effects for the world: each factory starts from NewEffect, which sets the
 * position, the ground flag and the life, then adds sizes, colours, a rectangle of cells of the
 * effects picture and a facing. Shared recipes sit in the helpers: NewBlob makes a splodge facing
 * a random way, NewSpark a moving sparkle with drag, NewPuff a drifting cloud, and NewCloud the
 * steam and dust kind. The g_random draws make each call look different. Along, FacingAlong and
 * RandomFacing turn directions into vectors of a set length and turn near-zero directions aside.
 * Every factory returns a newly allocated object for the caller to hand on.
 */
#include "render/visual_effect.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "math/random.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{

constexpr float kPi = std::numbers::pi_v<float>;
// Shorter directions point nowhere: their unit vector would be noise.
constexpr float kMinDirectionSquared = 1e-12f;

// Smoke, steam and dust rise to the upper left, swaying with the clock.
constexpr float kDriftSway = 0.3f;
// A drift's speed is this minimum plus a random share of the range below.
constexpr float kDriftMinSpeed = 0.2f;
constexpr float kDriftSpeedRange = 0.5f;

// An intimidation is thrown a tenth of a half turn, 18 degrees, off the direction it is given.
constexpr float kIntimidationTurn = kPi / 10.0f;
constexpr float kIntimidationSpeed = 10.0f;
constexpr float kBloodSplatSpeed = 20.0f;
constexpr float kHoseSpeed = 20.0f;
// A shower sprays mostly sideways: its upward part is cut to a fifth.
constexpr float kShowerUpwardCut = 0.2f;
constexpr float kShowerSpeed = 1.0f;
constexpr float kSparkMaxSpeed = 3.0f;

// Velocity damping per second: at 20 a tick of 0.05 s or more stops a splat.
constexpr float kStopDrag = 20.0f;
// Intimidations slow under this drag but are not stopped at once. Sparks use the lighter drag
// below so they fly on.
constexpr float kSlowDrag = 5.0f;
constexpr float kSparkDrag = 1.0f;

// With no world the clock reads zero, so Drift's sway term is sin(0) = 0 and the drift stays
// unturned.
float WorldClock()
{
    World* world = TheWorld();
    return world ? static_cast<float>(world->m_timeIndex) : 0.0f;
}

// The base vector is turned by at most 0.3 radians either way as the clock's sine swings. It is
// normalised before scaling, so the sway changes only the heading, and the random factor alone
// sets the speed.
Vector2 Drift()
{
    Vector2 drift(-0.5f, -1.0f);
    drift.Rotate(kDriftSway * std::sin(WorldClock()));
    drift.Normalise();
    return drift * (kDriftMinSpeed + g_random.frand(kDriftSpeedRange));
}

// pos moved by up to spread on each axis.
Vector2 Scatter(const Vector2& pos, float spreadX, float spreadY)
{
    // sfrand(1) gives a share in -1..1, which the spread scales on each axis separately.
    float dx = g_random.sfrand(1.0f) * spreadX;
    float dy = g_random.sfrand(1.0f) * spreadY;
    return pos + Vector2(dx, dy);
}

// The fields not set here keep the header's defaults: no velocity, no drag, facing (1, 0) and
// cells of -1. Each factory therefore sets what it needs. NewSpark and NewPuff leave the cells to
// their callers.
VisualEffect* NewEffect(const Vector2& pos, bool ground, float life)
{
    auto* effect = new VisualEffect;
    effect->m_pos = pos;
    effect->m_ground = ground;
    effect->m_life = life;
    return effect;
}

void SetSizes(VisualEffect& effect, float start, float end)
{
    effect.m_startSize = start;
    effect.m_endSize = end;
}

void SetColours(VisualEffect& effect, const Colour& start, const Colour& end)
{
    effect.m_startColour = start;
    effect.m_endColour = end;
}

void SetCells(VisualEffect& effect, int x, int y, int w, int h)
{
    effect.m_cellX = x;
    effect.m_cellY = y;
    effect.m_cellW = w;
    effect.m_cellH = h;
}

// Blood, smoke, spray and sparks share two splodges, picked at random.
void SetBlobCells(VisualEffect& effect)
{
    // An even or odd draw picks column 0 or column 3, in both cases a 3x3 block on row 0.
    SetCells(effect, g_random.rand() % 2 == 0 ? 0 : 3, 0, 3, 3);
}

// Water from a hose or a shower: a random pale blue that fades out.
void SetSprayColours(VisualEffect& effect)
{
    // g runs from 150 to 229. Equal red and green under full blue give a pale blue that is lighter
    // the higher g is. Alpha falls from 250 to 0 over the life.
    int g = 150 + static_cast<int>(g_random.rand() % 80);
    SetColours(effect, Colour(g, g, 255, 250), Colour(g, g, 255, 0));
}

// A splodge in a random facing, as blood, smoke and spray are drawn.
VisualEffect* NewBlob(const Vector2& pos, bool ground, float life, float startSize, float endSize)
{
    VisualEffect* effect = NewEffect(pos, ground, life);
    SetSizes(*effect, startSize, endSize);
    SetBlobCells(*effect);
    effect->m_front = VisualEffect::RandomFacing();
    return effect;
}

// A sparkle flying off along its velocity.
VisualEffect* NewSpark(const Vector2& pos, const Vector2& vel, float startSize, float endSize)
{
    // Sparks last one game minute and are never ground effects.
    VisualEffect* effect = NewEffect(pos, false, 1.0f);
    effect->m_vel = vel;
    effect->m_drag = kSparkDrag;
    SetSizes(*effect, startSize, endSize);
    // A still spark, with a zero velocity, gets a random facing through FacingAlong.
    effect->m_front = VisualEffect::FacingAlong(vel);
    return effect;
}

// A puff that drifts off and grows to its size.
VisualEffect* NewPuff(const Vector2& pos, float life, float size, float startFraction)
{
    VisualEffect* effect = NewEffect(pos, false, life);
    effect->m_vel = Drift();
    // The puff grows from startFraction of its size to the whole of it. For example, 0.02 of 4
    // starts at 0.08.
    SetSizes(*effect, startFraction * size, size);
    effect->m_front = VisualEffect::RandomFacing();
    return effect;
}

// Steam and dust: a round puff living minLife game minutes and up to
// lifeRange more.
VisualEffect* NewCloud(const Vector2& pos, float minLife, float lifeRange, float startFraction, const Colour& start,
                       const Colour& end)
{
    // The scatter is 0.1 cells a side. Size is 1 plus up to 1 more, and the cells are the 3x3
    // round puff at column 3, row 7.
    Vector2 at = Scatter(pos, 0.1f, 0.1f);
    float life = minLife + g_random.frand(lifeRange);
    VisualEffect* effect = NewPuff(at, life, 1.0f + g_random.frand(1.0f), startFraction);
    SetColours(*effect, start, end);
    SetCells(*effect, 3, 7, 3, 3);
    return effect;
}

}  // namespace

// Scales the direction by length / magnitude. For example, (3, 4) with length 10 gives (6, 8).
// Directions shorter than the threshold give the zero vector instead of dividing by a near-zero
// magnitude.
Vector2 VisualEffect::Along(const Vector2& direction, float length)
{
    if (direction.MagSquared() < kMinDirectionSquared)
        return Vector2();
    return direction * (length / direction.Mag());
}

Vector2 VisualEffect::FacingAlong(const Vector2& direction)
{
    if (direction.MagSquared() < kMinDirectionSquared)
        return RandomFacing();
    return Along(direction, 1.0f);
}

// The facing starts at zero, so the loop draws at least once. It keeps drawing while the sample is
// too short to normalise.
Vector2 VisualEffect::RandomFacing()
{
    Vector2 facing;
    while (facing.MagSquared() < kMinDirectionSquared)
        facing.Set(g_random.sfrand(1.0f), g_random.sfrand(1.0f));
    return Along(facing, 1.0f);
}

VisualEffect* VisualEffect::CreateHealing(const Vector2& pos)
{
    // A healing mark has no velocity. It grows from 0.1 to 0.4 and fades from alpha 190 to clear,
    // standing upright.
    VisualEffect* effect = NewEffect(pos, false, 1.0f);
    SetSizes(*effect, 0.1f, 0.4f);
    SetColours(*effect, Colour(255, 255, 255, 190), Colour(255, 255, 255, 0));
    SetCells(*effect, 0, 5, 2, 2);
    effect->m_front.Set(0.0f, 1.0f);
    return effect;
}

VisualEffect* VisualEffect::CreateSleeping(const Vector2& pos)
{
    VisualEffect* effect = NewEffect(pos, false, 4.0f);
    // Rises at 0.3 cells a second, turned up to 0.2 radians either way. The negative cell width
    // mirrors the picture across.
    effect->m_vel.Set(0.0f, -0.3f);
    effect->m_vel.Rotate(g_random.sfrand(0.2f));
    SetSizes(*effect, 0.1f, 0.3f);
    SetColours(*effect, Colour(155, 155, 255, 255), Colour(255, 255, 255, 0));
    SetCells(*effect, 4, 5, -2, 2);
    effect->m_front.Set(0.0f, 1.0f);
    return effect;
}

VisualEffect* VisualEffect::CreateIntimidation(const Vector2& pos, const Vector2& direction, float strength)
{
    // Starts one direction length behind pos. Life, speed and both sizes scale with strength. For
    // example, strength 2 gives a life of 3, a speed of 20 and sizes from 1.6 to 2.4.
    VisualEffect* effect = NewEffect(pos - direction, false, 1.5f * strength);
    Vector2 thrown = direction;
    thrown.Rotate(kIntimidationTurn);
    effect->m_vel = Along(thrown, kIntimidationSpeed) * strength;
    effect->m_drag = kSlowDrag;
    SetSizes(*effect, 0.8f * strength, 1.2f * strength);
    SetColours(*effect, Colour(255, 0, 0, 255), Colour(255, 0, 0, 100));
    // The column is 9, 11 or 13 at random, and the negative height mirrors the picture vertically.
    SetCells(*effect, 9 + 2 * static_cast<int>(g_random.rand() % 3), 2, 2, -2);
    effect->m_front.Set(0.0f, -1.0f);
    return effect;
}

VisualEffect* VisualEffect::CreateBloodSplat(const Vector2& pos, const Vector2& direction, float size)
{
    // sfrand(0.2) makes the splat 0.3 to 0.7 times size. The start and end sizes are equal, so the
    // splat does not grow.
    float splat = size * (0.5f + g_random.sfrand(0.2f));
    VisualEffect* effect = NewBlob(pos, true, 120.0f, splat, splat);
    effect->m_vel = Along(direction, kBloodSplatSpeed);
    effect->m_drag = kStopDrag;
    SetColours(*effect, Colour(211, 25, 25, 190), Colour(111, 0, 0, 0));
    return effect;
}

VisualEffect* VisualEffect::CreateBloodPool(const Vector2& pos, float size)
{
    Vector2 at = Scatter(pos, 0.25f, 0.25f);
    // The pool is 2 to 3 times size and spreads from a fifth of that. It lives 60 game minutes on
    // the ground.
    float pool = size * (2.0f + g_random.frand(1.0f));
    VisualEffect* effect = NewBlob(at, true, 60.0f, 0.2f * pool, pool);
    SetColours(*effect, Colour(211, 25, 25, 190), Colour(100, 0, 0, 0));
    return effect;
}

VisualEffect* VisualEffect::CreateFireSmoke(const Vector2& pos)
{
    Vector2 at = Scatter(pos, 0.25f, 0.25f);
    // Smoke lives 10 to 13 minutes and grows from 2% of a size up to 5.
    float life = 10.0f + g_random.frand(3.0f);
    VisualEffect* effect = NewPuff(at, life, g_random.frand(5.0f), 0.02f);
    SetColours(*effect, Colour(0, 0, 0, 45), Colour(0, 0, 0, 0));
    SetBlobCells(*effect);
    return effect;
}

VisualEffect* VisualEffect::CreateSteam(const Vector2& pos)
{
    return NewCloud(pos, 2.0f, 3.0f, 0.02f, Colour(255, 255, 255, 85), Colour(255, 255, 255, 0));
}

VisualEffect* VisualEffect::CreateTunnelDust(const Vector2& pos)
{
    return NewCloud(pos, 4.0f, 4.0f, 0.1f, Colour(140, 90, 30, 150), Colour(185, 158, 131, 0));
}

VisualEffect* VisualEffect::CreateHoseSpray(const Vector2& pos, const Vector2& velocity)
{
    Vector2 at = Scatter(pos, 0.25f, 0.25f);
    float size = 2.0f * g_random.frand(1.0f);
    // Life is 0.04 times the hose's speed, so a velocity of length 50 lives 2 minutes. The speed
    // itself is always kHoseSpeed, since Along keeps only the heading.
    VisualEffect* effect = NewBlob(at, false, 0.04f * velocity.Mag(), 0.02f * size, size);
    effect->m_vel = Along(velocity, kHoseSpeed);
    SetSprayColours(*effect);
    return effect;
}

VisualEffect* VisualEffect::CreateShowerSpray(const Vector2& pos, const Vector2& direction)
{
    Vector2 at = Scatter(pos, 0.15f, 0.15f);
    Vector2 sprayed = direction;
    // Turned up to a quarter turn either way. Negative y points up, and only that part is cut, so
    // downward spray keeps its full slope.
    sprayed.Rotate(g_random.sfrand(kPi / 2.0f));
    if (sprayed.y < 0.0f)
        sprayed.y *= kShowerUpwardCut;
    float size = g_random.frand(0.4f);
    VisualEffect* effect = NewBlob(at, false, 0.5f, 0.4f * size, size);
    effect->m_vel = Along(sprayed, kShowerSpeed);
    SetSprayColours(*effect);
    return effect;
}

VisualEffect* VisualEffect::CreateFootstep(const Vector2& pos, const Vector2& direction)
{
    VisualEffect* effect = NewEffect(pos, true, 10.0f);
    SetSizes(*effect, 0.3f, 0.3f);
    SetColours(*effect, Colour(0, 0, 0, 150), Colour(0, 0, 0, 0));
    SetCells(*effect, 8, 3, 1, 1);
    // The print faces against the walking direction. A zero direction falls back to a random
    // facing.
    effect->m_front = FacingAlong(-direction);
    return effect;
}

VisualEffect* VisualEffect::CreateDecal(const Vector2& pos, const Vector2& front, float size, const Vector2& cell,
                                        const Vector2& extent)
{
    // A life of the largest float keeps the decal from ageing out. The cell vectors are truncated
    // to whole cells.
    VisualEffect* effect = NewEffect(pos, true, std::numeric_limits<float>::max());
    SetSizes(*effect, size, size);
    SetColours(*effect, White, White);
    SetCells(*effect, static_cast<int>(cell.x), static_cast<int>(cell.y), static_cast<int>(extent.x),
             static_cast<int>(extent.y));
    effect->m_front = FacingAlong(front);
    return effect;
}

VisualEffect* VisualEffect::CreateSpark(const Vector2& pos)
{
    Vector2 at = Scatter(pos, 0.15f, 0.15f);
    // A random heading at a speed of up to kSparkMaxSpeed. The colour fades from pale blue toward
    // half-clear black.
    Vector2 vel = RandomFacing() * g_random.frand(kSparkMaxSpeed);
    VisualEffect* effect = NewSpark(at, vel, 0.1f, 0.1f);
    SetColours(*effect, Colour(155, 155, 255, 255), Colour(0, 0, 0, 150));
    SetBlobCells(*effect);
    return effect;
}

VisualEffect* VisualEffect::CreateMetalSparks(const Vector2& pos)
{
    Vector2 at = Scatter(pos, 0.15f, 0.075f);
    // x in 0..5 and y near -1 throw the spark rightward and upward. Along keeps only that heading,
    // the speed is random up to kSparkMaxSpeed, and the end size of 0 shrinks it away.
    Vector2 thrown(g_random.frand(5.0f), g_random.sfrand(0.2f) - 1.0f);
    VisualEffect* effect = NewSpark(at, Along(thrown, g_random.frand(kSparkMaxSpeed)), 0.05f, 0.0f);
    SetColours(*effect, Colour(255, 255, 0, 255), Colour(255, 0, 0, 255));
    SetCells(*effect, 0, 0, 3, 3);
    return effect;
}
