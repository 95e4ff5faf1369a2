/*
 * Keeps two textures of visibility colours, built from one shared bitmap, which take turns as
 * front and back. Each upload copies packed pixels into the bitmap and converts them into the
 * current front texture. An optional offscreen buffer collects the view cones of directional
 * observers.
 */
#include "render/visibility_textures.h"

#include <GL/glew.h>

#include <algorithm>
#include <numbers>
#include <utility>

#include "debug/debug_utils.h"
#include "math/vector2.h"
#include "profiler/profiler.h"
#include "render/offscreen_buffer.h"
#include "render/renderer.h"
#include "resource/resource.h"
#include "world/security/visibility_system.h"

namespace
{
// A cone's quad starts this many cells behind the camera, so that the
// camera's own cell lies well inside it.
constexpr float kConeBackCells = 2.0f;
// The quad's half width at half range is the cone angle over this, in cells
// per cell of reach.
constexpr float kConeWidthDegrees = 90.0f;

// For a unit facing, the quad runs from 2 cells behind the camera to the tip at full range. Its
// side corners sit at half range. For example, a 45 degree cone of range 8 gives a side vector of
// 0.5, so its side corners lie 4 cells ahead and 2 cells to either side.
void DrawCone(Image* image, const VisibilityObserver& observer)
{
    const Vector2& p = observer.m_pos;
    const Vector2& f = observer.m_facing;
    Vector2 side = f;
    side.Rotate(std::numbers::pi_v<float> / 2.0f);
    side.SetLength(observer.m_angle / kConeWidthDegrees);
    const float r = observer.m_range;
    Vector2 corners[4] = {p - f * kConeBackCells, p + (f + side) * (r / 2.0f), p + f * r, p + (f - side) * (r / 2.0f)};
    Vector2 texCoords[4] = {Vector2(0.0f, 1.0f), Vector2(1.0f, 1.0f), Vector2(1.0f, 0.0f), Vector2(0.0f, 0.0f)};
    g_renderer->Blit(image, corners, texCoords, White, true, false);
}
}  // namespace

// Both textures are made from the same cleared bitmap, so both start out as NoColour. If the cone
// buffer cannot be created or is not valid, it is dropped, and RenderCones then returns at once.
VisibilityTextures::VisibilityTextures(int width, int height, bool withCones)
    : m_bitmap(width, height), m_front(&m_bitmap), m_back(&m_bitmap)
{
    m_bitmap.Clear(NoColour);
    m_front.MakeTexture(false, false);
    m_back.MakeTexture(false, false);
    if (!withCones)
        return;
    m_cones.reset(OffscreenBuffer::New(false));
    if (m_cones)
        m_cones->Create(ConeBufferSize, ConeBufferSize);
    // A half-made buffer would swallow every frame drawn after it.
    if (m_cones && !m_cones->IsValid())
        m_cones.reset();
}

// The bitmap is filled row by row through its line pointers while the input is packed at width per
// row. The long cast keeps y times width from overflowing int.
void VisibilityTextures::Upload(const Colour* pixels)
{
    for (int y = 0; y < m_bitmap.m_height; ++y)
        std::copy_n(pixels + static_cast<long>(y) * m_bitmap.m_width, m_bitmap.m_width, m_bitmap.m_lines[y]);
    m_bitmap.ConvertToTexture(false, m_front.m_textureId);
}

// Swapping before the upload lets the new pixels overwrite the older texture, while the previous
// front keeps last frame's data as the back.
void VisibilityTextures::Flip(const Colour* pixels)
{
    std::swap(m_front.m_textureId, m_back.m_textureId);
    Upload(pixels);
}

// The buffer is first cleared to black; cones are then added with additive blending, so overlaps
// brighten. Observers at OmniAngle or wider draw no cone. If the cone image is missing, the buffer
// is still cleared.
void VisibilityTextures::RenderCones(int width, int height, const VisibilityObserver* observers, int count)
{
    if (!m_cones || width <= 0 || height <= 0)
        return;
    ProfileObject profile("RenderObservers");
    m_cones->PushRender();
    g_renderer->Set2DProjection(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f);
    g_renderer->SetBlendMode(BlendModeNormal);
    g_renderer->RectFill(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), Black);
    Image* cone = g_resource ? g_resource->GetImage("viewcone.png") : nullptr;
    g_renderer->SetBlendMode(BlendModeAdditive);
    for (int i = 0; cone && i < count; ++i)
    {
        if (observers[i].m_angle < VisibilitySystem::OmniAngle)
            DrawCone(cone, observers[i]);
    }
    g_renderer->SetBlendMode(BlendModeNormal);
    m_cones->PopRender();
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        AppDebugOut("(VisibilitySystem::RenderObservers GL ERROR 0x%x)\n", error);
}
