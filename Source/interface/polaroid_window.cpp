/*
 * Shows a photo the player has just picked up and closes it after ShowSeconds. The constructor
 * draws one random tilt and plays the flash sound. Update counts m_timeLeft down by frame time and
 * closes the window at zero. Render draws the shadow, the photo and the found count, all faded by
 * the time left. RenderOverlay covers the screen in white that fades as m_flash runs down.
 */
#include "interface/polaroid_window.h"

#include <algorithm>

#include "debug/hi_res_time.h"
#include "gucci/window_manager.h"
#include "math/random.h"
#include "render/renderer.h"
#include "resource/resource.h"
#include "sound/sound_system.h"
#include "text/lstring.h"
#include "text/string_utils.h"
#include "world/polaroid_system.h"

namespace
{

const Colour kShadowColour(0, 0, 0, 100);
const Colour kCountColour(0, 0, 0, 100);
// Of the photo's width.
constexpr float kShadowOffset = 0.05f;
// Of the photo's height.
constexpr float kCountHeight = 0.9f;
constexpr float kCountSize = 0.05f;

Colour Faded(Colour colour, float fade)
{
    // Scales only the alpha: alpha 100 at fade 0.5 becomes 50.
    colour.m_a = static_cast<unsigned char>(static_cast<float>(colour.m_a) * fade);
    return colour;
}

}  // namespace

PolaroidPreviewWindow::PolaroidPreviewWindow(const std::string& imagePath)
    : m_imageName(imagePath), m_angle(g_random.sfrand(MaxTilt))
{
    if (g_soundSystem)
        g_soundSystem->TriggerEvent("_Campaign", "PhotoFlash");
}

void PolaroidPreviewWindow::CreateComponents()
{
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
}

bool PolaroidPreviewWindow::Update()
{
    m_timeLeft -= static_cast<float>(GetFrameTime());
    if (m_timeLeft <= 0.0f)
        Close();
    return DialogWindow::Update();
}

void PolaroidPreviewWindow::Render()
{
    Image* photo = g_resource ? g_resource->GetImage(m_imageName) : nullptr;
    if (!g_renderer)
        return;
    // Stays 1 until under 1 / 1.5 seconds remain, so with a third of a second left the photo is
    // half faded.
    const float fade = std::clamp(FadeRate * m_timeLeft, 0.0f, 1.0f);
    if (photo)
    {
        // The shadow sits 5% of the width right and down: 10 px for a 200-wide photo.
        const float shadow = kShadowOffset * m_w;
        g_renderer->Blit(photo, m_x + shadow, m_y + shadow, m_w, m_h, Faded(kShadowColour, fade), m_angle, 0.0f, 0.0f,
                         1.0f, 1.0f, true, false);
        g_renderer->Blit(photo, m_x, m_y, m_w, m_h, Faded(White, fade), m_angle, 0.0f, 0.0f, 1.0f, 1.0f, true, false);
    }
    const LString count = MakeLString(ToString("found %d/%d", PolaroidSystem::CountNumUnlocked(),
                                               static_cast<int>(PolaroidSystem::s_polaroids.size())));
    g_renderer->TextAngled(m_x + 0.5f * m_w, m_y + kCountHeight * m_h, Faded(kCountColour, fade), kCountSize * m_h,
                           m_angle, count);
}

void PolaroidPreviewWindow::RenderOverlay()
{
    if (m_flash <= 0.0f || !g_renderer)
        return;
    // The clamp is stored, so m_flash starts at 1.5, becomes 1 on the first overlay and then falls
    // by frame time, the white fading out over about a second.
    m_flash = std::clamp(m_flash, 0.0f, 1.0f);
    // Without a window manager the fill has no size.
    const float screenW = g_windowManager ? static_cast<float>(g_windowManager->m_screenW) : 0.0f;
    const float screenH = g_windowManager ? static_cast<float>(g_windowManager->m_screenH) : 0.0f;
    g_renderer->RectFill(0.0f, 0.0f, screenW, screenH, Faded(White, m_flash));
    m_flash -= static_cast<float>(GetFrameTime());
}
