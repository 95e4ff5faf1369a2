/*
 * Owns a list of VisualEffect objects and turns them into textured quads from a sprite bank, split
 * into a ground vertex list and an air vertex list. Update moves and ages each effect, deletes
 * expired ones and rebuilds both lists, so it must run before RenderGround and RenderAir for the
 * frame to be current. All ages are read from a clock held by reference. The bank's picture is
 * loaded lazily by BindBank or again by Reset, which also rebuilds the lists.
 */
#include "render/effects_system.h"

#include <GL/glew.h>

#include <algorithm>
#include <numbers>

#include "math/colour.h"
#include "math/vector2.h"
#include "math/vector3.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "render/vertex_array.h"
#include "render/visual_effect.h"
#include "resource/image.h"
#include "resource/resource.h"

namespace
{

constexpr const char* kPictureName = "effects.bmp";
// Radians per second that every effect's facing turns, so that nothing
// looks pasted on.
constexpr float kTurnRate = 0.001f;
// Four corners, laid out as two triangles per quad.
constexpr int kCorners = 4;

// The corners of the effect's square clockwise from P - R - F, the order
// the texture's corners (u, v), (u + uw, v), (u + uw, v + vh), (u, v + vh)
// are laid on.
void SquareCorners(const VisualEffect& effect, float size, Vector2 (&corners)[kCorners])
{
    Vector2 front = effect.m_front * size;
    Vector2 right = effect.m_front;
    right.Rotate(std::numbers::pi_v<float> / 2.0f);
    right *= size;
    corners[0] = effect.m_pos - right - front;
    corners[1] = effect.m_pos + right - front;
    corners[2] = effect.m_pos + right + front;
    corners[3] = effect.m_pos - right + front;
}

// Fetches the image anew on each call and makes sure its texture exists. Returns null without a
// resource manager.
Image* CachedPicture()
{
    Image* image = g_resource ? g_resource->GetImage(kPictureName) : nullptr;
    if (image)
        image->MakeTexture(true, true);
    return image;
}

}  // namespace

// Only a reference to the clock is kept, so the caller's double must outlive the system. The bank
// starts with no image.
EffectsSystem::EffectsSystem(const double& clock) : m_clock(clock)
{
    m_bank.LoadImage(nullptr, kBankCells, kBankCells);
    MakeLists();
}

EffectsSystem::~EffectsSystem()
{
    // Effects are owned and deleted here.
    m_effects.EmptyAndDelete();
    ReleaseLists();
}

void EffectsSystem::MakeLists()
{
    for (VertexArray** list : {&m_groundList, &m_airList})
    {
        *list = VertexArray::New(false);
        (*list)->SetRenderOptions(VertexArray::kTriangles, false, true, true);
    }
}

// Each list is destroyed before it is deleted, and the pointer is nulled.
void EffectsSystem::ReleaseLists()
{
    for (VertexArray** list : {&m_groundList, &m_airList})
    {
        (*list)->Destroy();
        delete *list;
        *list = nullptr;
    }
}

// The new lists are empty until the next Update fills them.
void EffectsSystem::Reset()
{
    ReleaseLists();
    m_bank.LoadImage(CachedPicture(), kBankCells, kBankCells);
    MakeLists();
}

// Takes ownership and stamps the birth from the clock, overwriting any earlier value. Null is
// ignored.
void EffectsSystem::AddEffect(VisualEffect* effect)
{
    if (!effect)
        return;
    effect->m_birth = static_cast<float>(m_clock);
    m_effects.PutData(effect);
    ++m_added;
}

// Size counts removed slots too, so only valid indexes are counted.
int EffectsSystem::NumEffects() const
{
    int count = 0;
    for (int i = 0; i < m_effects.Size(); ++i)
        count += m_effects.ValidIndex(i) ? 1 : 0;
    return count;
}

// Birth 10, clock 11.5 and life 3 give 0.5. The result is clamped to 0 to 1.
float EffectsSystem::AgeFraction(const VisualEffect& effect) const
{
    float age = static_cast<float>(m_clock - static_cast<double>(effect.m_birth));
    return std::clamp(age / effect.m_life, 0.0f, 1.0f);
}

Colour EffectsSystem::CurrentColour(const VisualEffect& effect, float t)
{
    return effect.m_endColour * t + effect.m_startColour * (1.0f - t);
}

float EffectsSystem::CurrentSize(const VisualEffect& effect, float t)
{
    return effect.m_startSize * (1.0f - t) + effect.m_endSize * t;
}

void EffectsSystem::Update(float elapsed)
{
    ProfileObject profile("EffectsSystem");
    m_groundList->Clear();
    m_airList->Clear();
    for (int i = 0; i < m_effects.Size(); ++i)
    {
        if (!m_effects.ValidIndex(i))
            continue;
        VisualEffect* effect = m_effects[i];
        // Drag slows the velocity per update: elapsed 0.1 and drag 2 keep 80%. The factor stops at
        // zero, so large drag halts the effect rather than reversing it.
        effect->m_vel *= std::max(0.0f, 1.0f - elapsed * effect->m_drag);
        effect->m_pos += effect->m_vel * elapsed;
        effect->m_front.Rotate(elapsed * kTurnRate);

        // Movement happens before this check, and an expired effect is freed and removed without
        // adding a quad.
        if (m_clock - static_cast<double>(effect->m_birth) >= static_cast<double>(effect->m_life))
        {
            delete effect;
            m_effects.RemoveData(i);
            continue;
        }
        AddQuad(*effect, AgeFraction(*effect));
    }
    // Committed once after every quad is added.
    m_groundList->Commit();
    m_airList->Commit();
}

void EffectsSystem::AddQuad(const VisualEffect& effect, float t)
{
    float u, v, uw, vh;
    m_bank.GetTexCoords(effect.m_cellX, effect.m_cellY, effect.m_cellW, effect.m_cellH, u, v, uw, vh);
    Vector2 corners[kCorners];
    SquareCorners(effect, CurrentSize(effect, t), corners);
    const float us[kCorners] = {u, u + uw, u + uw, u};
    const float vs[kCorners] = {v, v, v + vh, v + vh};
    Colour colour = CurrentColour(effect, t);
    VertexArray* list = effect.m_ground ? m_groundList : m_airList;
    // Corner indexes for two triangles, 0-1-2 and 2-3-0, covering the square.
    for (int corner : {0, 1, 2, 2, 3, 0})
        list->AddVertex(Vector3(corners[corner].x, corners[corner].y, 0.0f), g_upVector, us[corner], vs[corner], colour);
}

void EffectsSystem::BindBank()
{
    if (!m_bank.GetImage())
        m_bank.LoadImage(CachedPicture(), kBankCells, kBankCells);
    glEnable(GL_TEXTURE_2D);
    // A negative texture id binds texture 0. Mipmapped minification with nearest magnification
    // keeps the sprites sharp up close, and clamping stops the bank's neighbouring cells from
    // bleeding in.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(std::max(m_bank.GetTextureId(), 0)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void EffectsSystem::RenderList(VertexArray& list)
{
    // Empty lists skip binding the texture. The texture is disabled again after drawing.
    if (list.GetNumVertexes() == 0)
        return;
    BindBank();
    list.RenderAll();
    glDisable(GL_TEXTURE_2D);
}

void EffectsSystem::RenderGround()
{
    ProfileObject profile("EffectsGround");
    RenderList(*m_groundList);
}

void EffectsSystem::RenderAir()
{
    ProfileObject profile("EffectsAir");
    RenderList(*m_airList);
}

// Outlines each live effect's square at its current size and colour, using the same corners as its
// quad.
void EffectsSystem::RenderDebug()
{
    if (!g_renderer)
        return;
    for (int i = 0; i < m_effects.Size(); ++i)
    {
        if (!m_effects.ValidIndex(i))
            continue;
        const VisualEffect& effect = *m_effects[i];
        float t = AgeFraction(effect);
        Vector2 corners[kCorners];
        SquareCorners(effect, CurrentSize(effect, t), corners);
        g_renderer->BeginLines(CurrentColour(effect, t), 1.0f, 2);
        for (const Vector2& corner : corners)
            g_renderer->Line(corner.x, corner.y);
        g_renderer->EndLines();
    }
}
