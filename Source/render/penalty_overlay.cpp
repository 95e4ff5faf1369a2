// The penalty points' developer views: the bar at the top of the screen and
// the notes over the people whose penalties are pending. The simulation
// declares them; they live beside the renderer so that no world file needs a
// drawing header.

#include <algorithm>
#include <cmath>

#include "debug/hi_res_time.h"
#include "gucci/input.h"
#include "gucci/window_manager.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "text/lstring.h"
#include "world/work/penalty_system.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
// The bar: a quarter across the screen, its fill a share of the firing line.
constexpr float kBarLeftShare = 0.25f;
constexpr float kBarTop = 30.0f;
constexpr float kBarWidth = 400.0f;
constexpr float kBarHeight = 30.0f;
constexpr float kOutlineWidth = 2.0f;
constexpr float kBarTextSize = 30.0f;
const Colour kBarBackdrop(0, 0, 0, 150);
const Colour kYellow(255, 255, 0, 255);
// The firing notice shows in the first half of every real second.
constexpr double kFiredShownShare = 0.5;
// Committed penalties listed under the bar while the mouse is over it.
constexpr float kListTop = 75.0f;
constexpr float kListLineHeight = 22.5f;

// A note over the person, in cells, blinking 1.5 times a real second.
constexpr double kNoteBlinksPerSecond = 1.5;
constexpr double kNoteShownShare = 0.6;
constexpr float kNoteOffsetX = 0.25f;
constexpr float kNoteOffsetY = -0.45f;
constexpr float kNoteWidth = 0.3f;
constexpr float kNoteHeight = 0.375f;
constexpr float kNoteTextSize = 0.25f;
const Colour kNoteColour(255, 255, 50, 200);
constexpr const char* kNoteFont = "handwriting";

// Whether the real time on the clock (null: the high-resolution one) lies in
// the first share of a cycle.
bool InFirstShareOfCycle(double (*clock)(), double cyclesPerSecond, double share)
{
    double cycle = (clock ? clock() : GetHighResTime()) * cyclesPerSecond;
    return cycle - std::floor(cycle) < share;
}
}  // namespace

void PenaltySystem::RenderDebug() const
{
    if (m_points <= 0.0f || !g_renderer || !g_windowManager)
        return;
    const float x = kBarLeftShare * static_cast<float>(g_windowManager->m_screenW);
    const float fill = std::min(m_points / FiredPoints, 1.0f);
    g_renderer->RectFill(x, kBarTop, kBarWidth, kBarHeight, kBarBackdrop);
    g_renderer->RectFill(x, kBarTop, kBarWidth * fill, kBarHeight, kYellow);
    g_renderer->Rect(x, kBarTop, kBarWidth, kBarHeight, Black, kOutlineWidth);
    const bool fired = IsPlayerFired() && InFirstShareOfCycle(m_clock, 1.0, kFiredShownShare);
    const LString caption =
        fired ? ToLString("YOU'RE FIRED!!") : ToLString("PENALTY POINTS : %d", static_cast<int>(m_points));
    g_renderer->Text(x, kBarTop, kYellow, kBarTextSize, caption);

    if (!g_inputManager)
        return;
    const auto mouseX = static_cast<float>(g_inputManager->m_mouseX);
    const auto mouseY = static_cast<float>(g_inputManager->m_mouseY);
    if (mouseX < x || mouseX > x + kBarWidth || mouseY < kBarTop || mouseY > kBarTop + kBarHeight)
        return;
    float y = kListTop;
    for (int i = 0; i < m_penalties.Size(); ++i)
    {
        if (!m_penalties[i]->m_committed)
            continue;
        const PenaltyTemplate penalty = GetPenalty(m_penalties[i]->m_event);
        g_renderer->Text(x, y, kYellow, kListLineHeight,
                         ToLString("%s : %d Points", penalty.m_name.c_str(), penalty.m_points));
        y += kListLineHeight;
    }
}

void PenaltySystem::RenderInWorldDebug() const
{
    World* world = TheWorld();
    if (!g_renderer || !world || !InFirstShareOfCycle(m_clock, kNoteBlinksPerSecond, kNoteShownShare))
        return;
    g_renderer->SetFont(kNoteFont, false);
    for (int i = 0; i < m_penalties.Size(); ++i)
    {
        const Penalty& penalty = *m_penalties[i];
        WorldObject* person = penalty.m_committed ? nullptr : world->GetObject(penalty.m_objectId);
        if (!person)
            continue;
        const float x = person->m_pos.x + kNoteOffsetX;
        const float y = person->m_pos.y + kNoteOffsetY;
        g_renderer->RectFill(x, y, kNoteWidth, kNoteHeight, kNoteColour);
        g_renderer->Rect(x, y, kNoteWidth, kNoteHeight, Black, kOutlineWidth);
        g_renderer->TextCentre(x + 0.5f * kNoteWidth, y + 0.5f * (kNoteHeight - kNoteTextSize), Black, kNoteTextSize,
                               ToLString("%d", GetPenalty(penalty.m_event).m_points));
    }
    g_renderer->SetFont("", false);
}
