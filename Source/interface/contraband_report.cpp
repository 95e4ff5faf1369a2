/*
 * Shows the prison's contraband as a supply bar and a demand bar for each category. The
 * constructor copies the live figures from the world's contraband system, and each Update moves
 * the shown figures part of the way toward the live ones. RenderEvent draws by component name: a
 * header row, a key row, and one row per category, whose index is passed on as a single bit. In
 * each row, supply bars run left from the icon and demand bars run right. In the world renderer's
 * debug view, a tick marks the live figure on each bar.
 */
#include "interface/contraband_report.h"

#include <algorithm>
#include <bit>

#include "app.h"
#include "debug/hi_res_time.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_renderer.h"
#include "interface/hud_sprite.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "world/material_library.h"
#include "world/world.h"

namespace
{

// Share of the gap closed per second of frames.
constexpr float kEasingPerSecond = 0.1f;

// Supply bars are drawn in this colour and demand bars in the next; both start solid and fade to
// clear.
constexpr Colour kSupplyColour(200, 0, 0, 170);
constexpr Colour kDemandColour(50, 50, 200, 170);
constexpr Colour kRowBackground(0, 0, 0, 20);
constexpr Colour kCategoryNameColour(0, 0, 0, 130);
constexpr float kNameIndentShare = 0.05f;
constexpr float kNameSizeShare = 0.5f;
constexpr float kHeaderSizeShare = 0.7f;
constexpr float kEdgeWidth = 2.0f;
// The icon stands between two lines this far either side of the row's
// centre, in row heights; the bars start at those lines.
constexpr float kIconHalfRoom = 0.75f;
constexpr float kIconAngle = 0.6283185f;
constexpr float kBarTopShare = 0.25f;
constexpr float kBarHeightShare = 0.5f;

// Key layout in parts of the key's width or height: the caption box, the swatch band, the swatch
// length, and where each swatch and caption sits.
constexpr float kKeyCaptionShare = 0.2f;
constexpr float kSwatchTopShare = 0.2f;
constexpr float kSwatchHeightShare = 0.6f;
constexpr float kSwatchLengthShare = 0.2f;
// The supply swatch ends here and runs leftward. The demand swatch starts at kDemandSwatchStart,
// and its caption is centred over it.
constexpr float kSupplySwatchEnd = 0.5f;
constexpr float kSupplyCaptionShare = 0.3f;
constexpr float kDemandSwatchStart = 0.6f;

// The icons of the categories' rows, in category order.
constexpr const char* kCategoryIcons[ContrabandSystem::NumCategories] = {"Knife", "Screwdriver", "Drugs",
                                                                         "MobilePhone"};
// Component names of the category rows. The name at index i is drawn as category i and passed on
// as bit 1 << i.
constexpr const char* kCategoryRows[ContrabandSystem::NumCategories] = {"Weapons", "Tools", "Narcotics", "Luxuries"};

// Null when there is no app or no world, so callers keep their shown figures or draw no tick.
const ContrabandSystem* TheContraband()
{
    return g_app && g_app->m_world ? g_app->m_world->m_contrabandSystem.get() : nullptr;
}

bool DebugView()
{
    return g_app && g_app->m_worldRenderer.m_debug;
}

// A solid half, then a half fading out; a negative width runs leftwards.
void RenderBar(float x, float y, float w, float h, float tick, const Colour& solid)
{
    // The second half fades from solid to alpha 0. A negative w gives a negative half, so both
    // halves run leftward from x.
    Colour clear = solid;
    clear.m_a = 0;
    const float half = w / 2.0f;
    g_renderer->RectFill(x, y, half, h, solid);
    g_renderer->RectFill(x + half, y, half, h, solid, clear, false);
    // tick is measured from x with the same sign as w, so a live figure lands on the same side as
    // the bar.
    if (DebugView())
        g_renderer->Line(x + tick, y, x + tick, y + h, solid, 1.0f);
}

void RenderEdges(float x, float y, float w, float h)
{
    // Only the top and bottom edges are drawn; a row has no side lines.
    g_renderer->Line(x, y, x + w, y, Black, kEdgeWidth);
    g_renderer->Line(x, y + h, x + w, y + h, Black, kEdgeWidth);
}

}  // namespace

ContrabandWindow::ContrabandWindow()
{
    // Starting from the live figures means the bars do not grow from nothing when the window
    // opens.
    if (const ContrabandSystem* contraband = TheContraband())
    {
        std::copy(std::begin(contraband->m_supply), std::end(contraband->m_supply), m_supply.begin());
        std::copy(std::begin(contraband->m_demand), std::end(contraband->m_demand), m_demand.begin());
    }
}

void ContrabandWindow::CreateComponents()
{
    CreateFromLayout(LayoutName);
}

bool ContrabandWindow::Update()
{
    if (const ContrabandSystem* contraband = TheContraband())
    {
        // The share of the gap closed this frame grows with frame time, clamped to 0..1 so a long
        // frame cannot overshoot. For example, a frame time of 0.5 gives a share of 0.05, and a
        // shown 0.2 heading for a live 1.0 becomes 0.24.
        const float share = std::clamp(static_cast<float>(GetFrameTime()) * kEasingPerSecond, 0.0f, 1.0f);
        for (int category = 0; category < ContrabandSystem::NumCategories; ++category)
        {
            m_supply[category] = m_supply[category] * (1.0f - share) + contraband->m_supply[category] * share;
            m_demand[category] = m_demand[category] * (1.0f - share) + contraband->m_demand[category] * share;
        }
    }
    return ReportsWindow::Update();
}

void ContrabandWindow::RenderEvent(DialogRenderEvent* event)
{
    ReportsWindow::RenderEvent(event);
    // Components that RenderScreenTitle reports as handled get nothing more.
    if (RenderScreenTitle(event) || !g_renderer)
        return;
    const DialogComponent& component = *event->m_component;
    const float x = event->m_x;
    const float y = event->m_y;
    if (component.m_name == "SupplyDemand")
        RenderSupplyAndDemand(HeaderRow, x, y, component.m_w, component.m_h);
    else if (component.m_name == "Key")
        RenderKey(x, y, component.m_w, component.m_h);
    // Each category's name is compared with the component's name, and a match draws that
    // category's row.
    for (int category = 0; category < ContrabandSystem::NumCategories; ++category)
    {
        if (component.m_name == kCategoryRows[category])
            RenderSupplyAndDemand(1 << category, x, y, component.m_w, component.m_h);
    }
}

void ContrabandWindow::RenderSupplyAndDemand(int bit, float x, float y, float w, float h)
{
    if (bit == HeaderRow)
    {
        g_renderer->TextInBox(x, y, w, h, Black, kHeaderSizeShare * h, true, U"Supply and Demand");
        RenderEdges(x, y, w, h);
        return;
    }
    // Only a value with exactly one bit set names a category, so zero, negative and multi-bit
    // values draw nothing.
    if (bit <= 0 || !std::has_single_bit(static_cast<unsigned>(bit)))
        return;
    // The bit's position is the category: bit 4 gives category 2. Positions past the last category
    // are dropped.
    const int category = std::countr_zero(static_cast<unsigned>(bit));
    if (category < ContrabandSystem::NumCategories)
        RenderCategoryRow(category, x, y, w, h);
}

void ContrabandWindow::RenderCategoryRow(int category, float x, float y, float w, float h)
{
    const float cx = x + 0.5f * w;
    // The room each bar can fill runs from the line beside the icon to the row's edge. For
    // example, w 400 and h 40 give 170, so a shown supply of 0.5 draws an 85-wide bar leftward
    // from the left line.
    const float room = 0.5f * w - kIconHalfRoom * h;
    g_renderer->RectFill(x, y, w, h, kRowBackground);
    // The row's name is read from the material library's equipment properties at the category's
    // index.
    g_renderer->TextInBox(x + kNameIndentShare * w, y, w, h, kCategoryNameColour, kNameSizeShare * h, false,
                          MakeLString(MaterialLibrary::s_equipmentProperties[category]));
    if (g_app)
    {
        const SpriteBank& objects = g_app->m_worldRenderer.GetObjectSprites();
        // The icon is an h-by-h square centred on the row, between the two lines drawn next.
        BlitUprightSprite(objects, objects.LookupSpriteId(kCategoryIcons[category]), cx - 0.5f * h, y, h, h, White,
                          kIconAngle);
    }
    const float left = cx - kIconHalfRoom * h;
    const float right = cx + kIconHalfRoom * h;
    g_renderer->Line(left, y, left, y + h, Black, 1.0f);
    g_renderer->Line(right, y, right, y + h, Black, 1.0f);

    const ContrabandSystem* contraband = TheContraband();
    const float barTop = y + kBarTopShare * h;
    const float barHeight = kBarHeightShare * h;
    // A bar is drawn only for a positive shown figure. Its debug tick uses the live figure, or 0
    // when there is no contraband system.
    if (m_supply[category] > 0.0f)
        RenderSupplyBox(left, barTop, -room * m_supply[category], barHeight,
                        contraband ? -room * contraband->m_supply[category] : 0.0f);
    if (m_demand[category] > 0.0f)
        RenderDemandBox(right, barTop, room * m_demand[category], barHeight,
                        contraband ? room * contraband->m_demand[category] : 0.0f);
}

void ContrabandWindow::RenderSupplyBox(float x, float y, float w, float h, float tick)
{
    RenderBar(x, y, w, h, tick, kSupplyColour);
}

void ContrabandWindow::RenderDemandBox(float x, float y, float w, float h, float tick)
{
    RenderBar(x, y, w, h, tick, kDemandColour);
}

void ContrabandWindow::RenderKey(float x, float y, float w, float h)
{
    g_renderer->TextInBox(x, y, kKeyCaptionShare * w, h, Black, kHeaderSizeShare * h, false, U"Key:");
    RenderEdges(x, y, w, h);
    const float top = y + kSwatchTopShare * h;
    const float height = kSwatchHeightShare * h;
    const float length = kSwatchLengthShare * w;
    const float captionSize = kNameSizeShare * h;
    // Each swatch's tick is set to its own length, so in debug view the tick falls at the swatch's
    // far end.
    RenderSupplyBox(x + kSupplySwatchEnd * w, top, -length, height, -length);
    g_renderer->TextInBox(x + kSupplyCaptionShare * w, top, length, height, Black, captionSize, true, U"Supply");
    RenderDemandBox(x + kDemandSwatchStart * w, top, length, height, length);
    g_renderer->TextInBox(x + kDemandSwatchStart * w, top, length, height, Black, captionSize, true, U"Demand");
}
