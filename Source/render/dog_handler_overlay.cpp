// The dog handler's leash: a slack black curve from his hand down to his dog,
// drawn while the dog walks on it. Declared by the handler, drawn here so that
// the simulation needs no drawing header.

#include <cmath>

#include "math/colour.h"
#include "render/renderer.h"
#include "world/people/dog.h"
#include "world/people/dog_handler.h"

namespace
{
const Colour kLeashColour(0, 0, 0, 255);
constexpr float kLeashWidth = 1.0f;
// A negative count lets the curve's length decide its segments.
constexpr int kLeashSegments = -1;
// His hand: to the side of his middle, and a little up.
constexpr float kHandSide = 0.4f;
constexpr float kHandRaise = 0.1f;
// The leash sags between the two of them.
constexpr float kNearSag = 0.25f;
constexpr float kFarSag = 0.75f;

// A point a share of the way from one end to the other.
Vector2 Between(const Vector2& from, const Vector2& to, float share)
{
    return from * (1.0f - share) + to * share;
}
}  // namespace

void DogHandler::RenderEffects()
{
    Guard::RenderEffects();
    const Dog* dog = g_renderer && RenderLeash() ? GetDog() : nullptr;
    if (!dog)
        return;
    // Facing up, the leash hangs from his other hand.
    const bool facingUp = m_or.y < 0.0f && std::fabs(m_or.y) > std::fabs(m_or.x);
    const Vector2 hand = m_pos - Vector2(facingUp ? -kHandSide : kHandSide, kHandRaise);
    const Vector2 near = Between(m_pos, dog->m_pos, 0.25f) + Vector2(0.0f, kNearSag);
    const Vector2 far = Between(m_pos, dog->m_pos, 0.75f) + Vector2(0.0f, kFarSag);
    g_renderer->Curve(hand.x, hand.y, near.x, near.y, far.x, far.y, dog->m_pos.x, dog->m_pos.y, kLeashColour,
                      kLeashWidth, kLeashSegments);
}
