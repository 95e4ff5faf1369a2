// The prison temperature's screen banner and developer panel. The simulation
// declares them; they live beside the renderer so that no world file needs a
// drawing header.

#include <algorithm>
#include <cmath>

#include "app.h"
#include "gucci/input.h"
#include "gucci/window_manager.h"
#include "math/colour.h"
#include "math/vector2.h"
#include "render/renderer.h"
#include "resource/resource.h"
#include "text/language_table.h"
#include "text/lstring.h"
#include "world/people/prisoner.h"
#include "world/people/thermometer.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// The banner: a tenth of the window down, 8% of its height tall, the headline
// taking the upper 70% and the count the rest.
constexpr float kBannerTop = 0.1f;
constexpr float kBannerHeight = 0.08f;
constexpr float kHeadlineShare = 0.7f;
constexpr float kTextFill = 0.9f;
// The band of the glow picture the backdrop shows.
constexpr float kGlowV = 0.5f;
constexpr float kGlowVH = 0.1f;
const Colour kGlowColour(200, 200, 200, 0);
const Colour kRiotRed(255, 0, 0, 255);

// The developer panel: a bar from a quarter down the window, 65% of its
// height tall, in units of 2% of its width.
constexpr float kPanelUnit = 0.02f;
constexpr float kPanelTop = 0.25f;
constexpr float kPanelHeight = 0.65f;
const Colour kPanelBackdrop(0, 0, 0, 150);
const Colour kBarColour(255, 255, 255, 100);
const Colour kStripColour(255, 255, 255, 50);
const Colour kHeatColour(255, 0, 0, 150);
const Colour kDesiredColour(255, 0, 0, 155);
constexpr float kDesiredWidth = 4.0f;
constexpr float kPanelTextSize = 15.0f;
constexpr float kNameTextSize = 20.0f;
// A change per unit of time, drawn a hundred times longer.
constexpr float kRateScale = 100.0f;
// Prisoner marks run from 2.1u to 2.6u, just right of the bar, which spans u to 2u.
constexpr float kPrisonerLineX = 2.1f;
constexpr float kPrisonerLineLength = 0.5f;
// This is in screen pixels: the mouse must be less than 20 px from a mark to hover it.
constexpr float kHoverReach = 20.0f;
constexpr float kTextGap = 5.0f;

// Gives the colour of a prisoner's mark by security category. Any other category draws white.
Colour CategoryColour(int category)
{
    switch (category)
    {
    case Prisoner::CategoryMinSec:
        return Colour(255, 255, 0, 255);
    case Prisoner::CategoryNormal:
        return Colour(255, 150, 30, 255);
    case Prisoner::CategoryMaxSec:
        return Colour(255, 0, 0, 255);
    default:
        return White;
    }
}

// Distance from the point to the segment from (x0, y) to (x1, y).
float DistanceToLevel(float px, float py, float x0, float x1, float y)
{
    // dx is 0 while px lies between x0 and x1, so only the vertical gap counts there. For example,
    // a point 3 px left of x0 and 4 px below the line gives sqrt(9 + 16) = 5.
    float dx = px < x0 ? x0 - px : (px > x1 ? px - x1 : 0.0f);
    return std::sqrt(dx * dx + (py - y) * (py - y));
}

}  // namespace

// The banner is drawn only while a riot is underway. In a 1000 px tall window, it starts at 100 px
// and is a = 80 px tall. The headline box takes b = 56 px with text of 50.4 px. The count box
// starts at top + 0.9 b, which is 150.4 px, and is 24 px tall.
void Thermometer::RenderInterfaceOverlay()
{
    if (!IsRiotUnderway() || !g_renderer || !g_windowManager)
        return;
    float width = static_cast<float>(g_windowManager->m_screenW);
    float height = static_cast<float>(g_windowManager->m_screenH);
    float top = kBannerTop * height;
    float a = kBannerHeight * height;
    float b = kHeadlineShare * a;

    // The glow is drawn first, with subtractive blending, so that the text drawn after the switch
    // back to normal blending lands on top of it.
    g_renderer->SetBlendMode(BlendModeSubtractive);
    if (Image* glow = g_resource ? g_resource->GetImage("glow.bmp") : nullptr)
        g_renderer->Blit(glow, 0.0f, top, width, a, kGlowColour, 0.0f, 0.0f, kGlowV, 1.0f, kGlowVH, true, true);

    g_renderer->SetBlendMode(BlendModeNormal);
    g_renderer->SetFont("verdana-outlined", false);
    g_renderer->TextInBox(0.0f, top, width, b, kRiotRed, kTextFill * b, true, LookupGlobalPhrase("riot_underway"));
    // The factor is a float and the cast truncates it, so 3.7 rioters shows as 3.
    int rioters = static_cast<int>(m_factors[FactorRiotingPrisoners]);
    LString status =
        ReplaceFlags(LookupGlobalPhrase("riot_status_prisoners"), 'X', MakeLString(std::to_string(rioters)));
    g_renderer->TextInBox(0.0f, top + kTextFill * b, width, a - b, kRiotRed, kTextFill * (a - b), true, status);
    g_renderer->SetFont("", false);
}

// The panel's unit, top and height are truncated to whole pixels. For example, a 1280 px wide
// window gives u = 25 rather than 25.6. level maps a temperature of 0 to the bar's bottom and
// MaxTemperature to its top.
void Thermometer::RenderDebug()
{
    World* world = TheWorld();
    if (!g_renderer || !g_windowManager || !world)
        return;
    float width = static_cast<float>(g_windowManager->m_screenW);
    float height = static_cast<float>(g_windowManager->m_screenH);
    float u = static_cast<float>(static_cast<int>(kPanelUnit * width));
    float top = static_cast<float>(static_cast<int>(kPanelTop * height));
    float h = static_cast<float>(static_cast<int>(kPanelHeight * height));
    float bottom = top + h;
    auto level = [&](float value) { return bottom - value / MaxTemperature * h; };

    // The backdrop reaches from 0.5u to 5.5u across. Vertically it runs from u above the bar to 2u
    // below it, which leaves room for the count text at bottom + 0.5u.
    g_renderer->RectFill(0.5f * u, top - u, 5.0f * u, h + 3.0f * u, kPanelBackdrop);
    g_renderer->RectFill(u, top, u, h, kBarColour);
    g_renderer->RectFill(1.25f * u, top, 0.5f * u, h, kStripColour);
    float heat = level(m_temperature);
    g_renderer->RectFill(1.25f * u, heat, 0.5f * u, bottom - heat, kHeatColour);
    g_renderer->Line(u, level(m_desired), 2.0f * u, level(m_desired), kDesiredColour, kDesiredWidth);

    g_renderer->Line(u, heat, 2.0f * u, heat, White, 1.0f);
    // Screen y grows downwards, so a rising temperature draws this tick upwards from the heat
    // level. A rate of 0.1 draws it 10 px long.
    g_renderer->Line(1.5f * u, heat, 1.5f * u, heat - m_rateOfChange * kRateScale, White, 1.0f);
    g_renderer->Text(2.0f * u + kTextGap, heat - 0.5f * kPanelTextSize, White, kPanelTextSize,
                     ToLString("%2.1f", m_temperature));

    // Without an input manager, every distance is set to kHoverReach, which never beats nearest.
    // hovered then stays null, so the click check below is reached only when g_inputManager
    // exists.
    bool mouse = g_inputManager != nullptr;
    float mouseX = mouse ? static_cast<float>(g_inputManager->m_mouseX) : 0.0f;
    float mouseY = mouse ? static_cast<float>(g_inputManager->m_mouseY) : 0.0f;
    float lineX0 = kPrisonerLineX * u;
    float lineX1 = lineX0 + kPrisonerLineLength * u;
    Prisoner* hovered = nullptr;
    float hoveredLevel = 0.0f;
    float nearest = kHoverReach;
    // Slots are indexed by contribution + 1, so the count needs DeterminePrisonerContribution to
    // return -1, 0 or 1. The text below prints the three counts in that order.
    int contributions[3] = {};
    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        // Empty slots in the object array are skipped before their type is read.
        if (!world->m_objects.ValidIndex(i) || world->m_objects[i]->m_type != WorldObject::TypeEntityPrisoner)
            continue;
        auto* prisoner = static_cast<Prisoner*>(world->m_objects[i]);
        ++contributions[DeterminePrisonerContribution(prisoner) + 1];
        float y = level(prisoner->m_boilingPoint);
        g_renderer->Line(lineX0, y, lineX1, y, CategoryColour(prisoner->m_category), 1.0f);
        float distance = mouse ? DistanceToLevel(mouseX, mouseY, lineX0, lineX1, y) : kHoverReach;
        // The comparison is strict, so among marks at equal distance the earliest prisoner in the
        // array keeps the hover.
        if (distance < nearest)
        {
            nearest = distance;
            hovered = prisoner;
            hoveredLevel = y;
        }
    }
    g_renderer->Text(u, bottom + 0.5f * u, White, kPanelTextSize,
                     ToLString("%d/%d/%d", contributions[0], contributions[1], contributions[2]));

    if (!hovered)
        return;
    g_renderer->Text(lineX1 + kTextGap, hoveredLevel - 0.5f * kNameTextSize, White, kNameTextSize,
                     MakeLString(hovered->m_bio.m_surname));
    // A left click while hovering selects that prisoner through the interface.
    if (g_inputManager->m_lmbClicked && g_app)
        g_app->m_interface.SelectObject(hovered->m_id, true);
}
