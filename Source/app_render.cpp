/*
 * Draws each frame in two passes: the world under a camera taken from the interface's view bounds,
 * flat or tilted for a pseudo-3D look, then a window-pixel layer of debug text, overlays,
 * captions, dialog windows and logos. ClearFrame and PopViewport bracket every drawing, and
 * ClearScratched runs once per frame, with or without a renderer. The same code handles graphics
 * assets around a display-mode change: the offscreen buffer, chosen as supersampled, multisampled
 * or none, and the visibility, light-map, sprite and capture resources that ClearAssets releases
 * and RemakeAssets rebuilds.
 */
#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdlib>

#include "app.h"
#include "app_sound_interface.h"
#include "campaign.h"
#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "dialog/dialog_manager.h"
#include "dialog/rich_text_popup.h"
#include "gucci/input.h"
#include "gucci/window_manager.h"
#include "interface/codex/codex_window.h"
#include "math/colour.h"
#include "math/vector2.h"
#include "math/vector3.h"
#include "performance_test.h"
#include "preferences.h"
#include "profiler/profiler.h"
#include "render/effects_system.h"
#include "render/offscreen_buffer.h"
#include "render/renderer.h"
#include "sound/sound_system.h"
#include "text/language_table.h"
#include "text/lstring.h"
#include "time_lapse.h"
#include "world/facilities/light_map.h"
#include "world/grid_navigation_system.h"
#include "world/people/entity_needs_library.h"
#include "world/people/thermometer.h"
#include "world/security/contraband_system.h"
#include "world/security/visibility_system.h"
#include "world/world_object.h"
#include "world/world.h"

namespace
{
constexpr float kClearGrey = 0.1f;
constexpr float kPseudo3dFieldOfView = 63.0f;
constexpr float kPseudo3dTilt = 0.2f;
constexpr float kSuperSampleScale = 2.0f;
constexpr const Colour kWhite(255, 255, 255, 255);
constexpr const Colour kOriginOutline(0, 255, 0, 255);
// The sound markers lie across the world, as the strip's do across the screen.
const Vector3 kSoundDebugRight(0.0f, -1.0f, 0.0f);
const Vector3 kSoundDebugUp(1.0f, 0.0f, 0.0f);
constexpr float kSoundDebugSize = 2.0f;

constexpr float kDebugTextSize = 20.0f;
constexpr float kDebugLineHeight = 20.0f;
constexpr float kNavigationTextSize = 15.0f;
constexpr float kNavigationTextInset = 5.0f;
constexpr float kCaptionHeightFraction = 0.3f;
constexpr float kHoseHelpHeightFraction = 0.7f;
constexpr float kGameOverTextSize = 40.0f;
constexpr float kChapterNumberSize = 30.0f;
constexpr float kChapterTitleSize = 60.0f;
constexpr float kHoseHelpSize = 30.0f;
constexpr float kAutosaveTextSize = 20.0f;
// "auto-saving..." shows while the next autosave is this close, either way.
constexpr double kAutosaveNoticeSeconds = 1.0;
// The time-lapse sign: 30 pixels from the right edge, 20 square, 10 down.
constexpr int kTimeLapseSignRight = 30;
constexpr float kTimeLapseSignTop = 10.0f;
constexpr float kTimeLapseSignSize = 20.0f;
constexpr float kPauseBarWidth = 8.0f;
constexpr float kPauseBarGap = 14.0f;
constexpr int kRecordingDiscSegments = 20;
constexpr int kTimeLapseTooltipStyle = 2;
// A game speed below this stands still.
constexpr float kStoppedSpeed = 0.000001f;

// With no window manager both sizes are 0.
void WindowSize(int& width, int& height)
{
    width = g_windowManager ? g_windowManager->m_screenW : 0;
    height = g_windowManager ? g_windowManager->m_screenH : 0;
}

// Every frame starts from the same state, whatever the last one left.
void ClearFrame(int width, int height, float scale)
{
    // The clear colour is set before each clear, so drawing from elsewhere cannot leave a
    // different one.
    glClearColor(kClearGrey, kClearGrey, kClearGrey, 1.0f);
    g_renderer->ClearScreen(true, true);
    g_renderer->SetBlendMode(BlendModeNormal);
    // The viewport is scaled by the render scale, so at supersampling's 2 a 1280 x 720 window
    // draws into 2560 x 1440; each caller pops it at the end of its frame.
    g_renderer->PushViewport(0, 0, static_cast<int>(static_cast<float>(width) * scale),
                             static_cast<int>(static_cast<float>(height) * scale));
    glDisable(GL_POLYGON_SMOOTH);
}

bool IsUsable(const OffscreenBuffer* buffer)
{
    // A buffer counts only when it exists and reports itself valid.
    return buffer && buffer->IsValid();
}
}  // namespace

void App::SetWorldProjection()
{
    float left, right, top, bottom;
    m_interface.GetViewBounds(left, right, top, bottom);
    // The flat view maps the view bounds straight onto the screen, with bottom and top passed in
    // the same order as the screen layer's (0, w, h, 0).
    if (!m_worldRenderer.m_pseudo3d)
    {
        g_renderer->Set2DProjection(left, right, bottom, top);
        return;
    }
    // Pseudo-3D: a perspective camera looking along +z, with both its front and up tilted by
    // kPseudo3dTilt about the x axis.
    g_renderer->Set3DProjection(kPseudo3dFieldOfView);
    Vector3 front(0.0f, 0.0f, 1.0f);
    Vector3 up(0.0f, -1.0f, 0.0f);
    front.RotateAroundX(kPseudo3dTilt);
    up.RotateAroundX(kPseudo3dTilt);
    // The eye sits back by half the view's width, so zoom follows the view bounds: a view 100
    // units wide puts the eye at z = -50 over the view's centre.
    Vector3 eye((left + right) / 2.0f, (top + bottom) / 2.0f, -(right - left) / 2.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The look-at point is one unit along the tilted front from the eye; only its direction
    // matters.
    gluLookAt(eye.x, eye.y, eye.z, eye.x + front.x, eye.y + front.y, eye.z + front.z, up.x, up.y, up.z);
}

void App::Render()
{
    // Opened first, so that the frame's own section is drained too.
    RenderProfileSection drawing;
    ProfileObject profile("Render");
    // Decided before the scene's overlays take this frame's click, which
    // then reaches no window in the next update either.
    m_windowsShown = m_world && !(m_campaign && m_campaign->InCutscene());
    // A game without a window still steps in frame order: the world's
    // changed-cell marks go as after a drawing, so that the systems watching
    // them (sectors) see each change once.
    if (!g_renderer)
    {
        if (m_world)
            m_world->ClearScratched();
        return;
    }
    int width, height;
    WindowSize(width, height);
    // CreateOffscreenBuffer sets this scale to 2 for a supersampled buffer and back to 1
    // otherwise.
    ClearFrame(width, height, g_preferences.m_renderScale);

    if (m_world)
    {
        SetWorldProjection();
        m_worldRenderer.Render();
        // Changed-cell marks are cleared after the world renderer has drawn from them and before
        // the interface runs.
        m_world->ClearScratched();
        m_interface.UpdateAndRender();
        // Campaign drawing in world space goes after the interface, over it.
        if (m_campaign)
            m_campaign->RenderInWorld();
        // The outline is grown half a cell on each side to sit around the origin cells: origin
        // 10,10 of 20 x 20 draws from 9.5 to 30.5.
        if (m_worldRenderer.m_debug)
            g_renderer->Rect(static_cast<float>(m_world->m_originX) - 0.5f,
                             static_cast<float>(m_world->m_originY) - 0.5f,
                             static_cast<float>(m_world->m_originW) + 1.0f,
                             static_cast<float>(m_world->m_originH) + 1.0f, kOriginOutline, 1.0f);
    }
    // Drawn while the world projection is still set, before the screen layer switches to pixels.
    if (m_worldRenderer.m_soundEvents && g_soundSystem)
    {
        const Vector2 camera = m_interface.m_camera;
        g_soundSystem->RenderSoundsDebug(Vector3(camera.x, camera.y, 0.0f), kSoundDebugRight, kSoundDebugUp,
                                         kSoundDebugSize);
        if (AppSoundInterface* sound = AppSoundInterface::Get())
            sound->RenderDebug();
    }

    // The screen layer sets its own pixel projection; the viewport pushed by ClearFrame is popped
    // only after it.
    RenderScreenLayer(width, height);
    g_renderer->PopViewport();
}

void App::RenderScreenLayer(int width, int height)
{
    float w = static_cast<float>(width);
    float h = static_cast<float>(height);
    // Integer halves: a 1281-pixel-wide window centres at 640.
    float centreX = static_cast<float>(width / 2);
    float centreY = static_cast<float>(height / 2);
    g_renderer->Set2DProjection(0.0f, w, h, 0.0f);

    if (m_worldRenderer.m_debug)
    {
        float left, right, top, bottom;
        m_interface.GetViewBounds(left, right, top, bottom);
        g_renderer->TextCentre(centreX, centreY, kWhite, kDebugTextSize,
                               ToLString("Mouse : %d %d", static_cast<int>(m_interface.m_mousePos.x),
                                         static_cast<int>(m_interface.m_mousePos.y)));
        g_renderer->TextCentre(centreX, centreY + kDebugLineHeight, kWhite, kDebugTextSize,
                               ToLString("View : %d,%d - %d,%d", static_cast<int>(left), static_cast<int>(top),
                                         static_cast<int>(right), static_cast<int>(bottom)));
        g_renderer->TextCentre(centreX, centreY + 2.0f * kDebugLineHeight, kWhite, kDebugTextSize,
                               ToLString("Zoom : %2.4f", m_interface.m_zoom));
    }

    if (m_world)
    {
        if (m_worldRenderer.m_thermometer)
            m_world->m_thermometer->RenderDebug();
        // The thermometer's interface overlay and the contraband overlay draw whenever a world
        // exists; only the thermometer's debug view follows its flag.
        m_world->m_thermometer->RenderInterfaceOverlay();
        m_world->m_contrabandSystem->RenderDebug2DOverlay();
        // The count by name goes with the world view of the providers.
        if (m_worldRenderer.m_needProviders && m_world->m_enabledNeeds)
            m_world->m_entityNeedsLibrary->Render2DDebug();
    }

    // m_windowsShown is only true with a world, which the navigation stats below rely on.
    if (m_windowsShown)
    {
        if (m_worldRenderer.m_navigation)
        {
            int backlog = 0;
            float latency = 0.0f;
            // Latency comes in seconds and is shown in milliseconds: 0.25 reads as 250ms.
            m_world->m_navigationSystem->GetInternalStats(backlog, latency);
            g_renderer->Text(kNavigationTextInset, kNavigationTextInset, kWhite, kNavigationTextSize,
                             ToLString("Navigation : Backlog [%d]  Latency [%dms]", backlog,
                                       static_cast<int>(latency * 1000.0f)));
        }
        if (g_dialogManager)
            g_dialogManager->Render();
    }
    if (m_worldRenderer.m_soundEvents && g_soundSystem)
        g_soundSystem->Render2DSoundsDebug();
    if (m_world && m_world->m_performanceTest)
        m_world->m_performanceTest->RenderDebug();

    // The game-over caption is left out while the codex window runs.
    if (m_world && m_world->m_gameOver && !CodexWindow::IsCodexRunning())
        g_renderer->TextCentre(0.5f * w, kCaptionHeightFraction * h, kWhite, kGameOverTextSize,
                               LookupGlobalPhrase("gameover_caption"));
    if (m_campaign)
        m_campaign->Render();
    // With a campaign but no world yet, the chapter's number and title stand at 30% of the height,
    // the title one number-size lower.
    if (!m_world && m_campaign)
    {
        g_renderer->TextCentre(0.5f * w, kCaptionHeightFraction * h, kWhite, kChapterNumberSize,
                               ToLString("Chapter %d", Campaign::GetChapterId(m_campaign->m_chapter)));
        g_renderer->TextCentre(0.5f * w, kCaptionHeightFraction * h + kChapterNumberSize, kWhite,
                               kChapterTitleSize, LookupGlobalPhrase("campaignchapter_" + m_campaign->m_chapter));
    }
    if (m_world && m_interface.CountNumSelected(WorldObject::TypeEntityFireman) > 0)
        g_renderer->TextCentre(0.5f * w, kHoseHelpHeightFraction * h, kWhite, kHoseHelpSize,
                               LookupGlobalPhrase("object_firemen_hosehelp"));
    // The notice shows while the clock is within a second of the next due time either side: an
    // interval of 300 s set at 100 s shows it from 399 to 401 s.
    double interval = AutoSaveInterval();
    if (!m_campaign && interval > 0.0 && std::fabs(m_autosaveTime + interval - m_clock()) < kAutosaveNoticeSeconds)
        g_renderer->TextCentre(0.5f * w, kCaptionHeightFraction * h, kWhite, kAutosaveTextSize,
                               MakeLString("auto-saving..."));

    if (m_worldRenderer.m_gameLogo)
        m_worldRenderer.RenderGameLogo();
    if (m_worldRenderer.m_makerLogo)
        m_worldRenderer.RenderCompanyLogo();
    // The logo clock is set back to -1 whenever neither logo shows.
    if (!m_worldRenderer.m_gameLogo && !m_worldRenderer.m_makerLogo)
        m_worldRenderer.m_logoStartTime = -1.0;
    if (m_timeLapse && m_timeLapse->IsRecording())
        RenderTimeLapseInfo();
}

void App::RenderTimeLapseInfo()
{
    int width, height;
    WindowSize(width, height);
    const float x = static_cast<float>(width - kTimeLapseSignRight);
    const Colour red(255, 0, 0, 255);
    // A speed within a millionth of zero counts as paused and shows two bars, otherwise a disc;
    // the sign's left edge is 30 pixels from the right, 1890 on a 1920-wide window.
    if (m_world && std::fabs(m_world->m_gameSpeed) < kStoppedSpeed)
    {
        g_renderer->RectFill(x, kTimeLapseSignTop, kPauseBarWidth, kTimeLapseSignSize, red);
        g_renderer->RectFill(x + kPauseBarGap, kTimeLapseSignTop, kPauseBarWidth, kTimeLapseSignSize, red);
    }
    else
    {
        g_renderer->CircleFill(x + kTimeLapseSignSize / 2.0f, kTimeLapseSignTop + kTimeLapseSignSize / 2.0f,
                               kTimeLapseSignSize / 2.0f, kRecordingDiscSegments, red);
    }
    if (!g_inputManager)
        return;
    const float mouseX = static_cast<float>(g_inputManager->m_mouseX);
    const float mouseY = static_cast<float>(g_inputManager->m_mouseY);
    // The tooltip appears only while the mouse is inside the 20-pixel square, edges included.
    if (mouseX < x || mouseX > x + kTimeLapseSignSize || mouseY < kTimeLapseSignTop ||
        mouseY > kTimeLapseSignTop + kTimeLapseSignSize)
        return;
    RichTextPopup* popup = g_dialogManager ? RichTextPopup::GetOrCreatePopup() : nullptr;
    // Nothing is written to a popup that is not ready for an update.
    if (!popup || !popup->ReadyForUpdate())
        return;
    popup->Clear();
    popup->AddLine(MakeLString(m_timeLapse->GetInfoText()), kTimeLapseTooltipStyle);
    popup->Finished();
    // Its right edge is put at the mouse, so it opens leftward from a sign near the window's right
    // edge.
    popup->SetPosition(mouseX - popup->m_w, mouseY);
}

void App::RenderTimeLapse()
{
    RenderProfileSection drawing;
    ProfileObject profile("Render");
    if (!g_renderer)
        return;
    int width, height;
    WindowSize(width, height);
    // Time-lapse pictures ignore the render scale and draw at window size.
    ClearFrame(width, height, 1.0f);
    if (m_world)
    {
        SetWorldProjection();
        m_worldRenderer.Render();
        m_world->ClearScratched();
        // Pictures and videos of a chapter's map keep its hidden ground hidden.
        if (m_campaign)
            m_campaign->RenderInWorld();
    }
    // The projection is left in window pixels, as a normal frame leaves it.
    g_renderer->Set2DProjection(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f);
    g_renderer->PopViewport();
}

void App::CreateOffscreenBuffer()
{
    int width, height;
    WindowSize(width, height);
    GLint maxTextureSize = 0;
    GLint textureUnits = 0;
    // These figures are queried and logged before the early return below, so they appear even when
    // a buffer already exists.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &textureUnits);
    AppDebugOut("OpenGL Max texture Size %d x %d [%d tex units]\n", maxTextureSize, maxTextureSize, textureUnits);
    bool multisampleSupport = OffscreenBuffer::IsHWSupported(OffscreenBufferMultiSampled);
    AppDebugOut("Multisampled Framebuffer support : %s\n", multisampleSupport ? "yes" : "no");
    // Supersampling needs a texture twice the window in each direction: a 1920 x 1080 window needs
    // a maximum texture size of at least 3840.
    bool superSampleSupport = 2 * width <= maxTextureSize && 2 * height <= maxTextureSize;
    AppDebugOut("Supersampling support at screen res %d x %d : %s\n", width, height,
                superSampleSupport ? "yes" : "no");
    // An existing buffer is kept; ShutdownOffscreenBuffers must run first to replace it.
    if (m_offscreenBuffer)
        return;

    // A buffer the card could not make is dropped whole: a half-made one
    // would swallow every frame.
    auto makeBuffer = [](bool multisampled, int bufferW, int bufferH) -> OffscreenBuffer* {
        OffscreenBuffer* buffer = OffscreenBuffer::New(multisampled);
        if (buffer)
            buffer->Create(bufferW, bufferH);
        if (IsUsable(buffer))
            return buffer;
        if (buffer)
            buffer->Destroy();
        delete buffer;
        return nullptr;
    };

    // The render scale is raised before the attempt and dropped back to 1 if it fails, along with
    // the preference, so later calls go straight to the next choice.
    if (g_preferences.m_screenSuperSampled && superSampleSupport)
    {
        g_preferences.m_renderScale = kSuperSampleScale;
        g_renderer->SetRenderScale(kSuperSampleScale);
        AppDebugOut("Attempting to create SuperSampled Framebuffer\n");
        // The supersampled buffer takes the multisample preference as it stands.
        m_offscreenBuffer = makeBuffer(g_preferences.m_screenMultiSampled, static_cast<int>(width * kSuperSampleScale),
                                       static_cast<int>(height * kSuperSampleScale));
        if (m_offscreenBuffer)
        {
            AppDebugOut("SuperSampling enabled\n");
            return;
        }
        g_preferences.m_screenSuperSampled = false;
        g_preferences.m_renderScale = 1.0f;
        g_renderer->SetRenderScale(1.0f);
        AppDebugOut("Failed to create SuperSampled Framebuffer, using standard backbuffer instead.\n");
    }
    // Also reached after a failed supersample, so a multisampled buffer at window size is the
    // fallback; a failure here too leaves frames going straight to the window.
    if (g_preferences.m_screenMultiSampled && multisampleSupport)
    {
        AppDebugOut("Attempting to create Multisampled Framebuffer\n");
        m_offscreenBuffer = makeBuffer(true, width, height);
        if (m_offscreenBuffer)
        {
            AppDebugOut("Multisampling enabled\n");
            return;
        }
        g_preferences.m_screenMultiSampled = false;
        AppDebugOut("Failed to create Multisampled Framebuffer, using standard backbuffer instead.\n");
    }
}

void App::ShutdownOffscreenBuffers()
{
    if (m_offscreenBuffer)
        m_offscreenBuffer->Destroy();
    delete m_offscreenBuffer;
    m_offscreenBuffer = nullptr;
    // The scale goes back to 1 with the buffer, so later frames do not draw at a size no buffer
    // holds.
    g_preferences.m_renderScale = 1.0f;
    if (g_renderer)
        g_renderer->SetRenderScale(1.0f);
    // The fog's own textures and cone buffer go with the frame's.
    if (m_world)
        m_world->m_visibilitySystem->ShutdownVisibilitySystem();
}

void App::SetupOffscreenBuffers()
{
    // The visibility system is set up after the buffer, as it is shut down along with it.
    CreateOffscreenBuffer();
    if (m_world)
        m_world->m_visibilitySystem->SetupVisibilitySystem();
}

void App::ClearAssets()
{
    // Released in order: what the renderer built, the frame buffer and fog, the capture buffer,
    // the object atlas, then the light map.
    m_worldRenderer.Reset();
    ShutdownOffscreenBuffers();
    if (m_timeLapse)
        m_timeLapse->ReleaseCaptureBuffer();
    m_worldRenderer.ReleaseObjectAtlas();
    if (m_world)
        m_world->m_lightMap->ShutdownLightMap();
}

void App::ResetSpriteBank()
{
    // Blending and smooth shading are set again for the new context before the sprite banks are
    // built.
    glEnable(GL_BLEND);
    glShadeModel(GL_SMOOTH);
    m_worldRenderer.SetupSpriteBanks();
    if (m_world)
    {
        m_world->m_effectsSystem->Reset();
        // Every cell is marked changed, so what is drawn from changed cells is made again with the
        // new sprites.
        m_world->ScratchAll(false);
    }
}

void App::RemakeAssets()
{
    // Sprites first, then the light map, buffers and fog, with the HUD reopened last.
    ResetSpriteBank();
    if (m_world)
        m_world->m_lightMap->SetupLightMap();
    SetupOffscreenBuffers();
    m_interface.ReopenHud();
}
