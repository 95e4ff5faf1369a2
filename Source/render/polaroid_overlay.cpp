// A polaroid lying on the ground: its photo, a little turned, fading in as it
// is placed and held up larger under the mouse. Declared by the polaroid,
// drawn here so that the simulation needs no drawing header.

#include <algorithm>
#include <cmath>

#include "app.h"
#include "math/colour.h"
#include "resource/image.h"
#include "render/renderer.h"
#include "resource/resource.h"
#include "world/polaroid.h"
#include "world/polaroid_system.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Heights in cells, under the mouse and otherwise.
constexpr float kHoveredHeight = 0.72f;
constexpr float kHeight = 0.6f;
// The share of full opacity gained per game minute.
constexpr float kFadeInPerMinute = 0.3f;
// Each object turns its photo by its own fraction of a radian either way.
constexpr float kTurnPerId = 0.1f;
constexpr float kHalfTurn = 0.5f;
}  // namespace

void Polaroid::RenderPreEffects()
{
    World* world = TheWorld();
    if (!g_renderer || !g_resource || !world || m_polaroidIndex < 0 ||
        m_polaroidIndex >= static_cast<int>(PolaroidSystem::s_polaroids.size()))
        return;
    Image* image = g_resource->GetImage(PolaroidSystem::s_polaroids[m_polaroidIndex]->m_name);
    if (!image || image->Height() <= 0)
        return;
    const bool hovered = g_app && g_app->m_interface.m_hover == m_id;
    const float height = hovered ? kHoveredHeight : kHeight;
    const float width = static_cast<float>(image->Width()) * height / static_cast<float>(image->Height());
    const float age = static_cast<float>(world->m_timeIndex) - m_created;
    // Rounded, so that the fade ends on full opacity despite float steps.
    const int alpha = static_cast<int>(std::lround(std::clamp(age * kFadeInPerMinute, 0.0f, 1.0f) * 255.0f));
    const float angle = std::fmod(static_cast<float>(m_id.m_index + m_id.m_uniqueId) * kTurnPerId, 1.0f) - kHalfTurn;
    g_renderer->Blit(image, m_pos.x - width / 2.0f, m_pos.y - height / 2.0f, width, height,
                     Colour(255, 255, 255, alpha), angle);
}
