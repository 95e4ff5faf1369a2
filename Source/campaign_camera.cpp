// The campaign's hold on the screen: scripted camera flights and tracks,
// colour fades and pauses.

#include <algorithm>
#include <memory>

#include "app.h"
#include "campaign.h"
#include "campaign_camera_move.h"
#include "campaign_command.h"
#include "campaign_fade.h"
#include "gucci/window_manager.h"
#include "render/renderer.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
// Durations up to this are no flight at all: the camera jumps. Anything
// shorter, negative or not a number would divide by nothing on the way.
constexpr float kInstantSeconds = 0.000001f;
// The cells beyond the framed corners that still fit on screen.
constexpr float kFrameMarginCells = 2.0f;

Interface* CameraInterface()
{
    return g_app ? &g_app->m_interface : nullptr;
}

Vector3 CurrentCamera(const Interface& ui)
{
    return Vector3(ui.m_camera.x, ui.m_camera.y, ui.m_zoom);
}

// The interface would otherwise ease a zoom set from outside back to its own.
void JumpCamera(Interface& ui, const Vector3& camera)
{
    ui.m_camera.Set(camera.x, camera.y);
    ui.m_zoom = camera.z;
    ui.ForceCameraJump();
}

// The window's, once there is one; the interface measures its view on the
// window only while it draws a map, and a scene may frame one first.
Vector2 ScreenSize(const Interface& ui)
{
    if (ScreenWidth() > 0.0f && ScreenHeight() > 0.0f)
        return Vector2(ScreenWidth(), ScreenHeight());
    return Vector2(static_cast<float>(ui.m_screenW), static_cast<float>(ui.m_screenH));
}

const WorldObject* FindNamedObject(const std::string& name)
{
    const World* world = TheWorld();
    return world ? world->GetObject(world->LookupObject(name)) : nullptr;
}
}  // namespace

void Campaign::StartCameraMove(const Vector3& target, const CampaignCommand& command, float zoomOut)
{
    Interface* ui = CameraInterface();
    if (!ui)
        return;
    if (!(command.m_duration > kInstantSeconds))
    {
        JumpCamera(*ui, target);
        return;
    }
    m_cameraMove = std::make_unique<CampaignCameraMove>();
    m_cameraMove->m_start = CurrentCamera(*ui);
    m_cameraMove->m_end = target;
    m_cameraMove->m_startTime = m_clock();
    m_cameraMove->m_endTime = m_cameraMove->m_startTime + command.m_duration;
    m_cameraMove->m_wait = command.m_wait;
    m_cameraMove->m_zoomOut = zoomOut;
}

// Frames the rectangle with a margin: the direction that gives the closer
// view fills the screen, the other may run past its edges.
void Campaign::Run_CamMove(CampaignCommand* command)
{
    ClearCameraMove();
    const Interface* ui = CameraInterface();
    if (!ui)
        return;
    const float x1 = static_cast<float>(command->m_x1);
    const float y1 = static_cast<float>(command->m_y1);
    const float x2 = static_cast<float>(command->m_x2);
    const float y2 = static_cast<float>(command->m_y2);
    const Vector2 screen = ScreenSize(*ui);
    const float zoom = std::min((x2 + kFrameMarginCells - x1) / screen.x, (y2 + kFrameMarginCells - y1) / screen.y);
    StartCameraMove(Vector3((x1 + x2) * 0.5f, (y1 + y2) * 0.5f, zoom), *command, command->m_value);
}

void Campaign::Run_CamZoom(CampaignCommand* command)
{
    ClearCameraMove();
    const Interface* ui = CameraInterface();
    if (!ui)
        return;
    StartCameraMove(Vector3(ui->m_camera.x, ui->m_camera.y, command->m_value * ui->m_zoom), *command, 1.0f);
}

void Campaign::Run_CamTrack(CampaignCommand* command)
{
    ClearCameraMove();
    const WorldObject* object = FindNamedObject(command->m_name);
    if (!object)
        return;
    m_cameraMove = std::make_unique<CampaignCameraMove>();
    m_cameraMove->m_track = object->m_id;
    m_cameraMove->m_end.z = command->m_value;
    m_cameraMove->m_startTime = m_clock();
    m_cameraMove->m_wait = command->m_wait;
}

void Campaign::Run_CamMoveToObject(CampaignCommand* command)
{
    ClearCameraMove();
    const WorldObject* object = FindNamedObject(command->m_name);
    const Interface* ui = CameraInterface();
    if (!object || !ui)
        return;
    StartCameraMove(Vector3(object->m_pos.x, object->m_pos.y, command->m_value * ui->m_zoom), *command, 1.0f);
}

void Campaign::Run_CamWait()
{
    if (m_cameraMove)
        m_cameraMove->m_wait = true;
}

// Past its end the camera stays where the last frame put it.
void Campaign::UpdateCameraMove()
{
    Interface* ui = CameraInterface();
    const float progress = m_cameraMove->Progress(m_clock());
    if (progress > 1.0f || !ui)
    {
        ClearCameraMove();
        return;
    }
    JumpCamera(*ui, m_cameraMove->PointAt(progress));
    ui->ClampCameraToWorld();
}

void Campaign::UpdateCameraTrack()
{
    const World* world = TheWorld();
    const WorldObject* object = world ? world->GetObject(m_cameraMove->m_track) : nullptr;
    Interface* ui = CameraInterface();
    if (!object || !ui)
    {
        ClearCameraMove();
        return;
    }
    JumpCamera(*ui, Vector3(object->m_pos.x, object->m_pos.y, m_cameraMove->m_end.z));
}

void Campaign::SkipCameraMove()
{
    Interface* ui = CameraInterface();
    if (!m_cameraMove->IsTrack() && ui)
        JumpCamera(*ui, m_cameraMove->m_end);
    ClearCameraMove();
}

void Campaign::ClearCameraMove()
{
    m_cameraMove.reset();
}

// A new fade starts where the old one stood, so the screen never flashes.
void Campaign::Run_Fade(CampaignCommand* command)
{
    auto fade = std::make_unique<CampaignFade>();
    const double now = m_clock();
    if (m_fade)
        fade->m_from = m_fade->GetCurrentColour(now);
    fade->m_to = command->m_colour;
    fade->m_startTime = now;
    // A negative or missing duration shows the end colour at once.
    fade->m_endTime = now + std::max(0.0f, command->m_duration);
    fade->m_wait = command->m_wait;
    m_fade = std::move(fade);
}

// A fade to a visible colour stays over the screen until another replaces it.
void Campaign::UpdateFade()
{
    const double now = m_clock();
    if (!(now > m_fade->m_endTime))
        return;
    m_fade->m_wait = false;
    if (m_fade->GetCurrentColour(now).m_a == 0)
        ClearFade();
}

void Campaign::RenderFade() const
{
    const Colour colour = m_fade->GetCurrentColour(m_clock());
    if (colour.m_a != 0 && g_renderer)
        g_renderer->RectFill(0.0f, 0.0f, ScreenWidth(), ScreenHeight(), colour);
}

void Campaign::ClearFade()
{
    m_fade.reset();
}

void Campaign::Run_Pause(CampaignCommand* command)
{
    m_pauseUntil = static_cast<float>(m_clock() + command->m_duration);
}
