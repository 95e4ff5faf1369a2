#include "interface/interface.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "app.h"
#include "campaign.h"
#include "debug/hi_res_time.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_window.h"
#include "gucci/input.h"
#include "gucci/key_codes.h"
#include "gucci/window_manager.h"
#include "interface/build_toolbar.h"
#include "interface/codex/codex_window.h"
#include "interface/land_purchase.h"
#include "interface/reports_window.h"
#include "interface/squad_window.h"
#include "interface/top_bar.h"
#include "math/colour.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "render/sprite_names.h"
#include "render/world_renderer.h"
#include "resource/image.h"
#include "resource/resource.h"
#include "sound/sound_system.h"
#include "world/facilities/electrical.h"
#include "world/facilities/light_map.h"
#include "world/material_library.h"
#include "world/security/marker_system.h"
#include "world/security/visibility_system.h"
#include "world/work/construction_system.h"
#include "world/work/research_system.h"
#include "world/world.h"
#include "world/world_object.h"

namespace
{

// The player carries a lantern into dark ground: the darker, the brighter.
void RenderLantern(World& world, const Vector2& mouse)
{
    constexpr float kLanternDarkness = 0.4f;
    constexpr float kLanternRadius = 5.0f;
    const int x = static_cast<int>(mouse.x);
    const int y = static_cast<int>(mouse.y);
    if (!world.ValidCell(x, y))
        return;
    const float brightness = world.m_lightMap->GetCellBrightness(x, y);
    if (brightness < kLanternDarkness)
        g_app->m_worldRenderer.RenderLanternEffect(mouse.x, mouse.y, kLanternRadius, kLanternDarkness - brightness);
}

// The view may show this many cells beyond the map, besides half the
// prison's original plot.
constexpr int kCameraMarginCells = 5;
// The closest zoom shows this many cells across the window.
constexpr float kMinCellsAcross = 5.0f;
// Key scrolling moves the view by this many window pixels a second at every
// zoom.
constexpr float kScrollPixelsPerSecond = 500.0f;
// One wheel click moves the zoom target by this share.
constexpr float kWheelZoomStep = 0.2f;
// Holding Q or E moves the zoom target by these factors each frame.
constexpr float kZoomInPerFrame = 0.9f;
constexpr float kZoomOutPerFrame = 1.1f;
// Zoom and camera ease towards their targets at these shares a second.
constexpr float kZoomEasePerSecond = 10.0f;
constexpr float kTrackEasePerSecond = 2.0f;
// Below this difference the zoom counts as arrived.
constexpr float kZoomArrived = 0.000001f;
// Hovering looks at the objects this many cells around the mouse, and picks
// a person only this close to it.
constexpr float kHoverSearchCells = 10.0f;
constexpr float kEntityHoverReach = 2.0f;
// Larger than any object's footprint.
constexpr float kNoFootprint = 99999.0f;
constexpr int kInterfaceSpriteCellPixels = 32;
const Colour kCancelBoxColour(250, 50, 50, 255);
constexpr float kCancelBoxLineWidth = 2.0f;
// A left drag longer than this hides the tooltip over the world.
constexpr float kPopupDragReach = 0.5f;

constexpr int kScrollLeftKeys[] = {'A', KEY_LEFT};
constexpr int kScrollRightKeys[] = {'D', KEY_RIGHT};
constexpr int kScrollUpKeys[] = {'W', KEY_UP};
constexpr int kScrollDownKeys[] = {'S', KEY_DOWN};
constexpr int kZoomInKey = 'Q';
constexpr int kZoomOutKey = 'E';
constexpr int kStopTrackingKey = 'F';

// The speed Space brings back, remembered across maps.
float s_pauseSpeed = 1.0f;

World* TheAppWorld()
{
    return g_app ? g_app->m_world : nullptr;
}

template <size_t N>
bool AnyHeld(const int (&keys)[N])
{
    return std::any_of(std::begin(keys), std::end(keys), [](int key) { return g_keys[key] != 0; });
}

bool ScrollKeyHeld()
{
    return AnyHeld(kScrollLeftKeys) || AnyHeld(kScrollRightKeys) || AnyHeld(kScrollUpKeys) ||
           AnyHeld(kScrollDownKeys);
}

// The book and a text field being typed into take the keyboard: the camera
// keys and Space then steer nothing, so the book keeps the world paused.
bool KeyboardTakenElsewhere()
{
    if (CodexWindow::IsCodexRunning())
        return true;
    if (!g_dialogManager)
        return false;
    const DialogWindow* focus = g_dialogManager->GetWindow(g_dialogManager->GetWindowFocus());
    return focus && focus->m_focusComponentId != -1;
}

bool WindowUnderMouse()
{
    if (!g_dialogManager)
        return false;
    int windowId = -1;
    int componentId = -1;
    g_dialogManager->LookUnderMouse(windowId, componentId);
    return windowId != -1;
}

bool WindowOpen(const char* name)
{
    return g_dialogManager && g_dialogManager->LookupWindowId(name) != -1;
}

void TogglePause(World& world)
{
    if (world.m_gameSpeed > 0.0f)
    {
        s_pauseSpeed = world.m_gameSpeed;
        world.m_gameSpeed = 0.0f;
    }
    else
    {
        world.m_gameSpeed = s_pauseSpeed;
    }
}

// Escape with no tool in hand: the open papers first, then the reports, then
// the main menu, a page back or open.
void EscapeAtTopLevel()
{
    if (WindowOpen("Biography") || WindowOpen("Rapsheet"))
    {
        Interface::CloseWindowNamed("Biography");
        Interface::CloseWindowNamed("Rapsheet");
        return;
    }
    if (ReportsWindow::AreReportsOpen() && !ReportsWindow::AreReportsMinimised())
    {
        if (ReportsWindow::IsAttached())
            ReportsWindow::MinimiseReports();
        else
            ReportsWindow::CloseReports();
        return;
    }
    if (CodexWindow::IsCodexRunning())
        CodexWindow::PopCodexScreen();
    else
        CodexWindow::PushCodexScreen(CodexScreenMain);
}

float Lerp(float from, float to, float t)
{
    return from * (1.0f - t) + to * t;
}

float Clamp01(float t)
{
    return std::min(std::max(t, 0.0f), 1.0f);
}
}  // namespace

Interface::Interface()
{
    LoadSpriteSheet();
}

void Interface::LoadSpriteSheet()
{
    Image* image = g_resource ? g_resource->GetImage("ui.png") : nullptr;
    if (!image)
        return;
    image->MakeTexture(true, true);
    m_spriteBank.LoadImage(image, kInterfaceSpriteCellPixels, kInterfaceSpriteCellPixels);
    m_spriteBank.Load("interface");
    m_spriteBank.CheckNames(s_interfaceSpriteNames, NumInterfaceSprites, "interface");
}

void Interface::CloseWindowNamed(const std::string& name)
{
    if (!g_dialogManager)
        return;
    int id = g_dialogManager->LookupWindowId(name);
    if (id != -1)
        g_dialogManager->CloseWindow(id);
}

void Interface::UpdateAndRender()
{
    World* world = TheAppWorld();
    if (!world)
        return;
    ProfileObject profile("Interface");
    if (g_windowManager && g_windowManager->m_screenW > 0 && g_windowManager->m_screenH > 0)
    {
        m_screenW = g_windowManager->m_screenW;
        m_screenH = g_windowManager->m_screenH;
    }
    HandleCameraControls();
    CalculateMousePos();
    HandleKeyboardInput();
    PeekUnderMouse();
    // Alerts are drawn even while a window holds the mouse: they point
    // past the view's edge and past the windows.
    world->m_markerSystem->RenderDebug();

    // A scene or a window holds the mouse: nothing may be built under it.
    Campaign* campaign = g_app->m_campaign;
    if (campaign && campaign->InCutscene())
    {
        world->m_constructionSystem->Clear();
        return;
    }
    const bool mouseHeld = WindowUnderMouse() || (campaign && campaign->MouseInAdviser());
    if (mouseHeld)
    {
        world->m_constructionSystem->Clear();
    }
    else
    {
        RunModeHandler();
        RenderPointerAids(*world);
    }
    // Last, over all else. The ground under a window is still lit: the
    // lantern follows the mouse across the windows. Buying land may have
    // replaced the world.
    World* lit = TheAppWorld();
    if (lit && m_mode != ModeUtilities)
        RenderLantern(*lit, m_mousePos);
}

void Interface::RenderPointerAids(World& world)
{
    const bool rightHeld = g_inputManager && g_inputManager->m_rmb;
    const bool cancelBox = rightHeld && m_selection.empty() && m_drawState == DrawCancel &&
                           m_mode != ModeDeployment && m_mode != ModeClone;
    if (g_renderer && cancelBox)
    {
        g_renderer->Rect(std::min(m_anchor.x, m_mousePos.x), std::min(m_anchor.y, m_mousePos.y),
                         std::fabs(m_mousePos.x - m_anchor.x), std::fabs(m_mousePos.y - m_anchor.y),
                         kCancelBoxColour, kCancelBoxLineWidth);
    }

    // No tooltip gets in the way of a drag.
    const bool dragging = g_inputManager && g_inputManager->m_lmb && (m_anchor - m_mousePos).Mag() > kPopupDragReach;
    if (!cancelBox && !dragging)
    {
        // Building shows what is under the cursor, but not its details.
        const bool building = (m_mode >= ModeFoundations && m_mode <= ModeObjects) || m_mode == ModeContraband;
        UpdateAndRender_Popup(true, !building, true);
    }
    // Buying land replaces the world: nothing after this may use `world`.
    if (world.m_researchSystem->IsResearchedAndActivated(ResearchSystem::ItemLandExpansion))
        LandPurchase::UpdateAndRender();
}

void Interface::HandleCameraControls()
{
    World* world = TheAppWorld();
    const float dt = static_cast<float>(GetFrameTime());
    // A timing run drives the camera itself.
    const bool timingRun = world && world->m_performanceTest;
    if (m_tracked.IsValid())
        HandleCameraTrack();

    if (!KeyboardTakenElsewhere())
    {
        const float step = timingRun ? 0.0f : dt * m_zoom * kScrollPixelsPerSecond;
        if (AnyHeld(kScrollLeftKeys))
            m_camera.x -= step;
        if (AnyHeld(kScrollRightKeys))
            m_camera.x += step;
        if (AnyHeld(kScrollUpKeys))
            m_camera.y -= step;
        if (AnyHeld(kScrollDownKeys))
            m_camera.y += step;
        if (g_keys[kZoomInKey])
            m_targetZoom *= kZoomInPerFrame;
        if (g_keys[kZoomOutKey])
            m_targetZoom *= kZoomOutPerFrame;
    }

    if (g_inputManager && !timingRun)
    {
        // The world point that was under the cursor stays under it, however
        // far the mouse or the keys moved the view this frame.
        if (g_inputManager->m_mmb)
        {
            const Vector2 held = m_mousePos;
            CalculateMousePos();
            m_camera += held - m_mousePos;
        }
        // A list under the mouse scrolls with the wheel instead.
        if (g_inputManager->m_mouseVelZ != 0 && !WindowUnderMouse())
            m_targetZoom *= 1.0f - kWheelZoomStep * static_cast<float>(g_inputManager->m_mouseVelZ);
    }

    if (timingRun)
        m_targetZoom = m_zoom;
    else if (std::fabs(m_targetZoom - m_zoom) >= kZoomArrived)
        m_zoom = Lerp(m_zoom, m_targetZoom, Clamp01(kZoomEasePerSecond * dt));
    ClampCameraToWorld();
}

void Interface::HandleCameraTrack()
{
    World* world = TheAppWorld();
    const WorldObject* object = world ? world->GetObject(m_tracked) : nullptr;
    if (!object)
    {
        m_tracked.SetInvalid();
        return;
    }
    const float t = Clamp01(kTrackEasePerSecond * static_cast<float>(GetFrameTime()));
    m_camera.Set(Lerp(m_camera.x, object->m_pos.x, t), Lerp(m_camera.y, object->m_pos.y, t));
    m_targetZoom = m_zoom;

    const bool keys = !KeyboardTakenElsewhere() && (ScrollKeyHeld() || g_keys[kStopTrackingKey]);
    const InputManager* input = g_inputManager;
    if (keys || (input && (input->m_mmb || input->m_lmbClicked || input->m_rmbClicked)))
        m_tracked.SetInvalid();
}

void Interface::ClampCameraToWorld()
{
    World* world = TheAppWorld();
    if (!world || m_screenW <= 0 || m_screenH <= 0)
        return;
    const float width = static_cast<float>(world->m_numCellsX);
    const float height = static_cast<float>(world->m_numCellsY);
    const float marginX = static_cast<float>(world->m_originW / 2 + kCameraMarginCells);
    const float marginY = static_cast<float>(world->m_originH / 2 + kCameraMarginCells);
    const float screenW = static_cast<float>(m_screenW);
    const float screenH = static_cast<float>(m_screenH);

    const float maxZoom = std::min((2.0f * marginX + width) / screenW, (2.0f * marginY + height) / screenH);
    const float minZoom = kMinCellsAcross / screenW;
    // The target too, so easing never heads beyond the limits.
    for (float* zoom : {&m_zoom, &m_targetZoom})
    {
        if (*zoom > maxZoom)
            *zoom = maxZoom;
        else if (*zoom < minZoom)
            *zoom = minZoom;
    }

    const float halfW = screenW * m_zoom * 0.5f;
    const float halfH = screenH * m_zoom * 0.5f;
    if (m_camera.x > width - halfW + marginX)
        m_camera.x = width - halfW + marginX;
    else if (m_camera.x < halfW - marginX)
        m_camera.x = halfW - marginX;
    if (m_camera.y > height - halfH + marginY)
        m_camera.y = height - halfH + marginY;
    else if (m_camera.y < halfH - marginY)
        m_camera.y = halfH - marginY;
}

void Interface::CalculateMousePos()
{
    if (!g_inputManager)
        return;
    float left, right, top, bottom;
    GetViewBounds(left, right, top, bottom);
    m_mousePos.Set(left + m_zoom * static_cast<float>(g_inputManager->m_mouseX),
                   top + m_zoom * static_cast<float>(g_inputManager->m_mouseY));
}

void Interface::GetViewBounds(float& left, float& right, float& top, float& bottom) const
{
    const float width = static_cast<float>(m_screenW) * m_zoom;
    const float height = static_cast<float>(m_screenH) * m_zoom;
    left = m_camera.x - width / 2.0f;
    right = left + width;
    top = m_camera.y - height / 2.0f;
    bottom = top + height;
}

void Interface::HandleKeyboardInput()
{
    World* world = TheAppWorld();
    // A scene hides the windows, so Escape has no book to open over it.
    const Campaign* campaign = g_app ? g_app->m_campaign : nullptr;
    if (g_keyDeltas[KEY_ESC] && !(campaign && campaign->InCutscene()))
    {
        if (m_mode != ModeTopLevel)
        {
            SelectMode(ModeTopLevel);
            ClearSelection();
            if (world)
                world->m_constructionSystem->Clear();
            for (const char* name : {"SubToolbar", "Research", "Staff"})
                CloseWindowNamed(name);
        }
        else
        {
            EscapeAtTopLevel();
        }
    }
    if (g_keyDeltas[KEY_SPACE] && world && !KeyboardTakenElsewhere())
        TogglePause(*world);
}

void Interface::PeekUnderMouse()
{
    World* world = TheAppWorld();
    const ObjectId previous = m_hover;
    m_hover.SetInvalid();
    if (!world)
        return;

    LList<ObjectId> nearby;
    world->GetNearbyObjects(static_cast<float>(static_cast<int>(m_mousePos.x)),
                            static_cast<float>(static_cast<int>(m_mousePos.y)), kHoverSearchCells, nearby);
    const bool utilities = m_mode == ModeUtilities;
    WorldRenderer& renderer = g_app->m_worldRenderer;
    // What the fog hides is out of reach for the nearest-person pick too.
    std::vector<WorldObject*> seen;
    seen.reserve(static_cast<size_t>(nearby.Size()));
    const WorldObject* best = nullptr;
    float bestFootprint = kNoFootprint;
    for (int i = 0; i < nearby.Size(); ++i)
    {
        WorldObject* object = world->GetObject(nearby[i]);
        if (!object ||
            (!world->m_visibilitySystem->IsVisible(object->m_pos, true) && !VisibilitySystem::IsAlwaysVisible(object)))
            continue;
        seen.push_back(object);
        float x0, x1, y0, y1;
        if (object->IsBeingCarried() || !renderer.GetDrawnBounds(*object, x0, x1, y0, y1))
            continue;
        if (m_mousePos.x < x0 || m_mousePos.x > x1 || m_mousePos.y < y0 || m_mousePos.y > y1)
            continue;
        if (utilities && !WorldObject::IsUtility(object->m_type) && !Electrical::IsSwitchable(object->m_type))
            continue;
        const ObjectTemplate& footprint = MaterialLibrary::GetObject(object->m_type);
        const float area = static_cast<float>(footprint.m_width * footprint.m_height);
        // The smallest wins, so a chair on a rug is what the mouse finds.
        if (area < bestFootprint)
        {
            bestFootprint = area;
            best = object;
        }
    }
    if (best)
        m_hover = best->m_id;
    if (utilities)
        return;

    // People are found by distance: their drawings are small and move.
    if (!best || WorldObject::IsEntity(best->m_type))
    {
        m_hover.SetInvalid();
        float nearest = kEntityHoverReach;
        for (const WorldObject* object : seen)
        {
            if (!WorldObject::IsEntity(object->m_type))
                continue;
            const float distance = (object->m_pos - m_mousePos).Mag();
            if (distance < nearest)
            {
                nearest = distance;
                m_hover = object->m_id;
            }
        }
    }

    const WorldObject* hovered = world->GetObject(m_hover);
    if (hovered && m_hover != previous && IsCommandableStaff(hovered->m_type) && g_soundSystem)
        g_soundSystem->TriggerEvent("_StaffControl", "HighlightUnit");
}

void Interface::ReopenHud()
{
    if (!g_dialogManager)
        return;
    g_dialogManager->CloseAllWindows();
    BuildToolbar::OpenModesBar();
    TopBarWindow::OpenHeadlineWindows();
    // Docked reports show their tab strip at the right edge from the start.
    if (ReportsWindow::IsAttached())
    {
        ReportsWindow::OpenReports();
        ReportsWindow::MinimiseReports();
    }
    SquadWindow::OpenPanel();
}
