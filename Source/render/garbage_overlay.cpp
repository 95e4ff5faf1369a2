// A rubbish bag's weight written over it in the "Debug" view. Declared by
// the bag, drawn here so that the simulation needs no drawing header.

#include "app.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "text/lstring.h"
#include "world/garbage.h"

namespace
{
constexpr float kWeightTextSize = 0.2f;
const Colour kWeightColour(50, 150, 50, 255);
}  // namespace

void Garbage::RenderEffects()
{
    WorldObject::RenderEffects();
    if (!g_renderer || !g_app || !g_app->m_worldRenderer.m_debug)
        return;
    g_renderer->TextCentre(m_pos.x, m_pos.y, kWeightColour, kWeightTextSize,
                           ToLString("%dKg", static_cast<int>(m_weight)));
}
