// What people draw over their sprites in the effects pass. The simulation
// declares these Entity operations; they live beside the renderer so that no
// world file needs a drawing header.

#include <cmath>
#include <string>

#include "debug/hi_res_time.h"
#include "math/colour.h"
#include "math/vector2.h"
#include "render/renderer.h"
#include "render/stat_bar_look.h"
#include "text/lstring.h"
#include "world/facilities/light_map.h"
#include "world/grid_navigation_route.h"
#include "world/grid_navigation_system.h"
#include "world/people/entity.h"
#include "world/render_queries.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Staff in the dark carry a torch: a cone 6 cells long and 2 wide at its
// end, bright at the hand and fading to nothing.
constexpr float kTorchLength = 6.0f;
constexpr float kTorchHalfWidth = 1.0f;
// The cone's point sits at the hand, not at the person's centre: 0.3 ahead along the facing and
// 0.1 towards minus side, both in units of the facing's length because side is built from it.
constexpr float kTorchHandForward = 0.3f;
constexpr float kTorchHandSide = 0.1f;
// The alpha of the brightest band. With 8 bands the first band's middle is 0.0625, so its alpha is
// 255 × 0.1 × 0.9375 ≈ 23.9, cast to 23; the last band's middle is 0.9375, giving about 1.6, cast
// to 1.
constexpr float kTorchAlpha = 0.1f;
// The renderer's triangles are of one colour: the fade is drawn in bands.
constexpr int kTorchBands = 8;
// The zero alpha here is never drawn: RenderTorch overwrites m_a for each band.
const Colour kTorchColour(255, 255, 178, 0);

const Colour kRouteSteerColour(255, 0, 0, 250);
const Colour kRouteColour(255, 0, 0, 255);
const Colour kBlockedColour(255, 50, 50, 255);
constexpr float kDebugLineWidth = 2.0f;
constexpr float kBlockedTextSize = 0.35f;
constexpr float kBlockedTextRise = 0.35f;
constexpr float kViewRadius = 0.3f;
constexpr int kViewCircleSegments = 20;
constexpr float kViewArrowDegrees = 36.0f;

constexpr float kTargetLineWidth = 0.5f;
constexpr float kTargetRingRadius = 0.75f;
constexpr float kTargetRingWidth = 4.0f;
constexpr int kTargetRingSegments = 30;

constexpr float kHostageTextSize = 0.4f;
constexpr float kHostageTextRise = 0.2f;

constexpr float kBlinkOffsetPerSlot = 0.1f;
constexpr float kBlinksPerSecond = 2.0f;
constexpr float kTextMarginPerHeight = 0.2f;

// Turned clockwise on screen (y grows down) by the angle in degrees.
Vector2 Turned(const Vector2& v, float degrees)
{
    Vector2 turned = v;
    turned.Rotate(degrees * static_cast<float>(M_PI) / 180.0f);
    return turned;
}

void RenderTorch(const Entity& entity)
{
    const Vector2& pos = entity.m_pos;
    const Vector2& facing = entity.m_or;
    // The facing turned a quarter turn and of its length, so the hand's side offset and the cone's
    // width are measured at right angles to where the person looks.
    Vector2 side(-facing.y, facing.x);
    Vector2 apex = pos - side * kTorchHandSide + facing * kTorchHandForward;
    Vector2 leftEnd = pos + facing * kTorchLength - side * kTorchHalfWidth;
    Vector2 rightEnd = pos + facing * kTorchLength + side * kTorchHalfWidth;

    g_renderer->SetBlendMode(BlendModeAdditive);
    Vector2 nearLeft = apex;
    Vector2 nearRight = apex;
    // Each band is the strip between the previous far edge and this one; nearLeft and nearRight
    // carry that edge from one pass to the next.
    for (int band = 1; band <= kTorchBands; ++band)
    {
        float along = static_cast<float>(band) / kTorchBands;
        Vector2 farLeft = apex + (leftEnd - apex) * along;
        Vector2 farRight = apex + (rightEnd - apex) * along;
        float middle = (band - 0.5f) / kTorchBands;
        Colour colour = kTorchColour;
        colour.m_a = static_cast<unsigned char>(255.0f * kTorchAlpha * (1.0f - middle));
        g_renderer->Triangle(nearLeft.x, nearLeft.y, farLeft.x, farLeft.y, farRight.x, farRight.y, colour);
        // In the first band both near corners are the apex, so its strip is a single triangle and
        // a second one would have no area.
        if (band > 1)
            g_renderer->Triangle(nearLeft.x, nearLeft.y, farRight.x, farRight.y, nearRight.x, nearRight.y, colour);
        nearLeft = farLeft;
        nearRight = farRight;
    }
    // Blending goes back to normal so that later draws in the effects pass are not added onto the
    // picture.
    g_renderer->SetBlendMode(BlendModeNormal);
}

void RenderNavigationDebug(const Entity& entity, World& world)
{
    const Vector2& pos = entity.m_pos;
    // The route is only looked up when the person has one, and a null lookup skips the whole route
    // block.
    if (GridNavigationRoute* route = entity.HasRoute() ? world.m_navigationSystem->GetRoute(entity.m_routeId) : nullptr)
    {
        world.m_navigationSystem->RenderRoute(entity.m_routeId);
        const Vector2 steer = route->SteeringPoint(pos);
        // A zero vector is taken as no steering point, and then no steering line is drawn.
        if (steer != Vector2())
            g_renderer->Line(pos.x, pos.y, steer.x, steer.y, kRouteSteerColour, kDebugLineWidth);
        // The line to the destination shows only while the route is not yet done.
        if (route->m_state != GridNavigationRoute::StateDone)
            g_renderer->Line(pos.x, pos.y, route->m_to.x, route->m_to.y, kRouteColour, kDebugLineWidth);
    }
    // Only a positive blocked value is written, with one decimal, just below the person.
    if (entity.m_blocked > 0.0f)
        g_renderer->TextCentre(pos.x, pos.y + kBlockedTextRise, kBlockedColour, kBlockedTextSize,
                               ToLString("Blocked : %2.1f", entity.m_blocked));

    g_renderer->Circle(pos.x, pos.y, kViewRadius, kViewCircleSegments, kRouteColour, kDebugLineWidth);
    // Two strokes at 36 degrees either side of the facing mark a 72 degree wedge that shows where
    // he looks.
    for (float degrees : {-kViewArrowDegrees, kViewArrowDegrees})
    {
        Vector2 tip = pos + Turned(entity.m_or, degrees) * kViewRadius;
        g_renderer->Line(pos.x, pos.y, tip.x, tip.y, kRouteColour, kDebugLineWidth);
    }
}
}  // namespace

void Entity::RenderEffects()
{
    WorldObject::RenderEffects();
    World* world = TheWorld();
    if (!g_renderer || !world)
        return;

    // The cast truncates towards zero, so for positive positions this is the cell under the
    // person.
    int cellX = static_cast<int>(m_pos.x);
    int cellY = static_cast<int>(m_pos.y);
    // Prisoners never carry a torch, whatever the light.
    if (m_type != TypeEntityPrisoner && world->m_lightMap->NeedsTorch(cellX, cellY))
        RenderTorch(*this);

    if (NavigationOverlayShown())
        RenderNavigationDebug(*this, *world);

    if (IsHostage())
        g_renderer->TextCentre(m_pos.x, m_pos.y - kHostageTextRise, Colour(255, 255, 255, 255), kHostageTextSize,
                               MakeLString("H"));
}

void Entity::RenderTargetMark(const ObjectId& target, const Colour& colour) const
{
    World* world = TheWorld();
    const WorldObject* object = world ? world->GetObject(target) : nullptr;
    // Nothing is drawn without a world or when the target is not found.
    if (!g_renderer || !object)
        return;
    const Vector2& to = object->m_pos;
    g_renderer->Line(m_pos.x, m_pos.y, to.x, to.y, colour, kTargetLineWidth);
    g_renderer->Circle(to.x, to.y, kTargetRingRadius, kTargetRingSegments, colour, kTargetRingWidth);
}

void Entity::RenderStatBar(float x, float y, float w, float h, const std::string& label, float value, bool steady)
{
    if (!g_renderer)
        return;
    // Each person's index shifts the phase by 0.1 and the phase runs twice per second, so bars do
    // not blink together: index 3 at time 1.2 gives 0.3 + 2.4 = 2.7, phase 0.7.
    double blink = kBlinkOffsetPerSlot * m_id.m_index + kBlinksPerSecond * GetHighResTime();
    float phase = static_cast<float>(blink - std::floor(blink));
    StatBarLook look = ComputeStatBarLook(label, value, steady, phase);

    g_renderer->RectFill(x, y, w, h, look.m_background);
    // The fill spans value × w: a value of 0.5 on a bar 4 wide fills 2.
    g_renderer->RectFill(x, y, value * w, h, look.m_background, look.m_fill, false);
    g_renderer->Rect(x, y, w, h, look.m_outline, 1.0f);

    float margin = kTextMarginPerHeight * h;
    // The text grows with the value, from half the bar's height at 0 to its full height at 1, then
    // shrinks to fit. With h 1 and w 2 the margin is 0.2 and 1.6 is free; a text 2.0 wide is
    // scaled by 2 / 2.4 ≈ 0.83.
    float size = (0.5f + 0.5f * value) * h;
    float width = g_renderer->TextWidth(look.m_text, size);
    if (width > w - 2.0f * margin)
        size *= std::fabs(w) / (width + 2.0f * margin);
    // A negative w is a bar drawn leftwards from x, so its text is right-aligned inside it, one
    // margin left of x.
    float textY = y + 0.5f * h - 0.5f * size;
    if (w > 0.0f)
        g_renderer->Text(x + margin, textY, look.m_textColour, size, look.m_text);
    else
        g_renderer->TextRight(x - margin, textY, look.m_textColour, size, look.m_text);

    // A bar drawn away from its person points back at him.
    float left = std::fmin(x, x + w);
    // The bar's span is sorted first, so the pointer test works whichever way the bar was drawn.
    float right = std::fmax(x, x + w);
    // The pointer runs from the person to the bar's edge at x, covering its full height.
    if (m_pos.x < left || m_pos.x > right)
        g_renderer->Triangle(m_pos.x, m_pos.y, x, y, x, y + h, look.m_fill);
}
