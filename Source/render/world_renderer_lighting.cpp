/*
 * Sets up the three shader passes that light and shade the world: the light map with fog of war,
 * the roofs, and sun shadows. Each pass is built on first use from one shared vertex shader and
 * its own fragment shader. Each ActivateShader_ call goes through UsableShader, which builds and
 * activates the program, then uploads uniforms and binds textures on units from 1 upward, leaving
 * unit 0 active for the caller's sprite texture. Every activation must be paired with its
 * DeActivateShader_, which releases units up to the same highest unit the activation bound. The
 * sun functions turn the world's time index into an hour, an elevation and a shadow vector, used
 * by the sun shadow pass and by GetSunState.
 */
#include "render/world_renderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "app.h"
#include "debug/debug_utils.h"
#include "interface/interface.h"
#include "preferences.h"
#include "render/shader_opengl.h"
#include "world/facilities/light_map.h"
#include "world/security/visibility_system.h"
#include "render/light_map_texture.h"
#include "world/world.h"

namespace
{

constexpr const char* kVertexShaderFile = "data/shaders/lightmap.vs";
constexpr float kBitDepth = 13.0f;
// With these, SunShadowAt's length is max(2, 13 × (1 − sqrt(min(elevation, 0.7)))). That gives 13
// at elevation 0, 6.5 at 0.25 and about 2.1 at full elevation.
constexpr float kMaxSunShadowLength = 13.0f;
constexpr float kMinSunShadowLength = 2.0f;
constexpr float kSunElevationCap = 0.7f;

// Looked up on every call. A name the program lacks yields -1, which OpenGL's glUniform calls
// silently ignore.
GLint UniformLocation(const ShaderOpenGL& shader, const char* name)
{
    return glGetUniformLocation(static_cast<GLuint>(shader.m_programId), name);
}

// Binds a texture on its unit with 2D texturing on; id -1 binds none.
void BindUnit(int unit, int textureId, GLint minFilter)
{
    // Filter and wrap are set on every bind, overwriting the texture's own parameters. Clamping
    // keeps samples at the world's edge from wrapping to the opposite side.
    glActiveTexture(GL_TEXTURE0 + unit);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textureId < 0 ? 0 : static_cast<GLuint>(textureId));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// glUniform writes to the program in use, so this must follow the shader's activation, which
// UsableShader does before any pass sets its samplers.
void SetSampler(const ShaderOpenGL& shader, const char* name, int unit, int textureId, GLint minFilter = GL_LINEAR)
{
    glUniform1i(UniformLocation(shader, name), unit);
    BindUnit(unit, textureId, minFilter);
}

void SetWorldSize(const ShaderOpenGL& shader, const World& world)
{
    glUniform2f(UniformLocation(shader, "worldSize"), static_cast<float>(world.m_numCellsX),
                static_cast<float>(world.m_numCellsY));
}

// The fog of war's textures and blend. Without visibility textures the
// blend is negative, which the shaders read as a world without fog: an
// unbound sampler would read as fog everywhere.
struct FogTextures
{
    int m_current = -1;
    int m_previous = -1;
    int m_observers = -1;
    float m_blend = -1.0f;
};

// Without a visibility system every id stays -1. With one that reports no current texture, the
// blend is still forced to -1 so the shaders see no fog.
FogTextures GetFogTextures(const World& world)
{
    FogTextures fog;
    if (world.m_visibilitySystem)
        world.m_visibilitySystem->GetTextureIds(fog.m_current, fog.m_previous, fog.m_blend, fog.m_observers);
    if (fog.m_current < 0)
        fog.m_blend = -1.0f;
    return fog;
}

// Turns texturing off on units 1 to lastUnit and leaves unit 0 active.
void ReleaseUnits(int lastUnit)
{
    for (int unit = 1; unit <= lastUnit; ++unit)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
}

World* TheWorld()
{
    return g_app ? g_app->m_world : nullptr;
}

}  // namespace

void ShaderDeleter::operator()(ShaderOpenGL* shader) const
{
    shader->Destroy();
    delete shader;
}

// Returns null, building nothing, in safe mode or without a world, so callers may dereference
// TheWorld only after a non-null result. A shader is compiled once and kept even when compiling
// fails, so a broken one is not recompiled each frame. Every later call returns null for it.
ShaderOpenGL* WorldRenderer::UsableShader(ShaderPointer& shader, const char* cacheName, const char* fragmentFile)
{
    if (g_preferences.m_safeMode || !TheWorld())
        return nullptr;
    if (!shader)
    {
        shader.reset(new ShaderOpenGL);
        shader->SetName(cacheName);
        shader->ReadVertexShader(kVertexShaderFile);
        shader->ReadFragmentShader(fragmentFile);
        shader->Compile();
        // Logged once, when made: the passes then draw unlit, as in safe mode.
        if (!shader->m_valid)
            AppDebugOut("WorldRenderer : shader '%s' unusable, drawing without it\n", cacheName);
    }
    if (!shader->m_valid)
        return nullptr;
    shader->Activate();
    return shader.get();
}

void WorldRenderer::ActivateShader_Lightmap(bool noTexture, float alpha)
{
    const ShaderOpenGL* shader = UsableShader(m_shaderLightMap, "LightMap", "data/shaders/lightmap.fs");
    if (!shader)
        return;
    // Non-null here, since UsableShader has already returned null without a world.
    World& world = *TheWorld();
    SetWorldSize(*shader, world);
    glUniform1i(UniformLocation(*shader, "blackAndWhite"), m_blackAndWhite ? 1 : 0);
    glUniform1i(UniformLocation(*shader, "noTexture"), noTexture ? 1 : 0);
    glUniform1f(UniformLocation(*shader, "alpha"), alpha);
    glUniform1f(UniformLocation(*shader, "bitDepth"), kBitDepth);
    const LightMapTexture* lightMap = world.m_lightMap ? world.m_lightMap->GetTexture() : nullptr;
    // Nearest filtering makes each fragment take one light map texel rather than a blend of
    // neighbours. A missing light map binds texture 0.
    SetSampler(*shader, "lightmap", 1, lightMap ? static_cast<int>(lightMap->GetTextureId()) : -1, GL_NEAREST);
    FogTextures fog = GetFogTextures(world);
    SetSampler(*shader, "observers", 2, fog.m_observers);
    SetSampler(*shader, "vismap", 3, fog.m_current);
    SetSampler(*shader, "vismapPrevious", 4, fog.m_previous);
    glUniform1f(UniformLocation(*shader, "vismapBlend"), fog.m_blend);
    // Left on unit 0 so the caller's next bind lands on the sprite texture unit, not on the
    // vismap's.
    glActiveTexture(GL_TEXTURE0);
}

void WorldRenderer::ActivateShader_Roofs()
{
    const ShaderOpenGL* shader = UsableShader(m_shaderRoofs, "VisMap", "data/shaders/roofs.fs");
    if (!shader)
        return;
    World& world = *TheWorld();
    SetWorldSize(*shader, world);
    const Vector2& mouse = g_app->m_interface.m_mousePos;
    glUniform2f(UniformLocation(*shader, "mousePos"), mouse.x, mouse.y);
    FogTextures fog = GetFogTextures(world);
    SetSampler(*shader, "vismap", 1, fog.m_current);
    SetSampler(*shader, "vismapPrevious", 2, fog.m_previous);
    glUniform1f(UniformLocation(*shader, "vismapBlend"), fog.m_blend);
    SetSampler(*shader, "observers", 3, fog.m_observers);
    glActiveTexture(GL_TEXTURE0);
}

void WorldRenderer::ActivateShader_SunShadows(float pixelWidth, float pixelHeight, float viewWidth,
                                              float viewHeight, int shadowTexture)
{
    const ShaderOpenGL* shader = UsableShader(m_shaderSunShadows, "SunShadows", "data/shaders/sunshadows.fs");
    if (!shader)
        return;
    glUniform2f(UniformLocation(*shader, "worldviewsize"), viewWidth, viewHeight);
    glUniform2f(UniformLocation(*shader, "pixelsize"), pixelWidth, pixelHeight);
    // There is no deployment override here, unlike GetSunState: the shadow follows the clock
    // alone.
    Vector2 light = SunShadowVector(TheWorld()->m_timeIndex);
    glUniform2f(UniformLocation(*shader, "lightvector"), light.x, light.y);
    SetSampler(*shader, "shadowcasters", 1, shadowTexture);
    glActiveTexture(GL_TEXTURE0);
}

void WorldRenderer::DeActivateShader(ShaderPointer& shader, int lastUnit)
{
    // A shader never built, or one that failed, left no units bound, so there is nothing to
    // release.
    if (!shader || !shader->m_valid)
        return;
    ReleaseUnits(lastUnit);
    shader->DeActivate();
}

void WorldRenderer::DeActivateShader_Lightmap()
{
    // 4, 3 and 1 are the highest units their activations bind. A sampler added on a higher unit
    // needs the matching number raised too.
    DeActivateShader(m_shaderLightMap, 4);
}

void WorldRenderer::DeActivateShader_Roofs()
{
    DeActivateShader(m_shaderRoofs, 3);
}

void WorldRenderer::DeActivateShader_SunShadows()
{
    DeActivateShader(m_shaderSunShadows, 1);
}

// Rises linearly from 0 at hour 6 to 1 at hour 13, holds to hour 15, then falls to 0 at hour 21,
// and is 0 after. Before hour 6 the result is negative (hour 3 gives −3/7). Callers treat ≤ 0 as
// night, and SunHeight clamps it. Hour 18 gives 0.5.
float WorldRenderer::SunElevation(float hour)
{
    if (hour <= 13.0f)
        return (hour - 6.0f) / 7.0f;
    if (hour <= 15.0f)
        return 1.0f;
    if (hour < 21.0f)
        return 1.0f - (hour - 15.0f) / 6.0f;
    return 0.0f;
}

// The time index is divided by 60 and taken modulo 24. The second fmod maps negatives into [0,
// 24): 1530 gives 1.5, and −90 gives 22.5.
float WorldRenderer::GameHour(double timeIndex)
{
    return static_cast<float>(std::fmod(std::fmod(timeIndex / 60.0, 24.0) + 24.0, 24.0));
}

namespace
{
// 0 at night, at most the square root of the cap.
float SunHeight(float elevation)
{
    return std::sqrt(std::clamp(elevation, 0.0f, kSunElevationCap));
}
}  // namespace

Vector2 WorldRenderer::SunShadowAt(float hour, float elevation)
{
    Vector2 direction(0.0f, -1.0f);
    // The vector makes one full turn per 24 hours, so the direction at hour 12 is opposite the one
    // at hour 0.
    direction.Rotate(hour * 2.0f * static_cast<float>(M_PI) / 24.0f);
    const float length = std::max(kMinSunShadowLength, kMaxSunShadowLength * (1.0f - SunHeight(elevation)));
    return direction * length;
}

// Deployment lifts the elevation to at least 0.5, so the sun is up at any hour in that plan. At or
// below 0 the default-constructed SunState is returned untouched.
WorldRenderer::SunState WorldRenderer::GetSunState(double timeIndex, bool deployment)
{
    constexpr float kDeploymentElevation = 0.5f;
    const float hour = GameHour(timeIndex);
    float elevation = SunElevation(hour);
    if (deployment)
        elevation = std::max(elevation, kDeploymentElevation);
    SunState sun;
    if (elevation <= 0.0f)
        return sun;
    sun.m_up = true;
    sun.m_height = SunHeight(elevation);
    sun.m_shadow = SunShadowAt(hour, elevation);
    return sun;
}

Vector2 WorldRenderer::SunShadowVector(double timeIndex)
{
    // There is no night check here. Below the horizon SunHeight is 0, so the vector has its full
    // length of 13.
    const float hour = GameHour(timeIndex);
    return SunShadowAt(hour, SunElevation(hour));
}
