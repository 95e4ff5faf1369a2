/*
 * Builds the developer toggle strip from its layout and drives its four toggles. CreateComponents
 * fills the icon box from kIcons. RenderEvent asks IsIconOn for each icon as it is drawn and
 * covers the ones that are on. InputEvent flips the matching world-renderer flag, or opens and
 * closes the supply-chain table, on a left click. The toolbar keeps no state of its own: three
 * flags live on the app's world renderer, and the fourth toggle reads whether the supply-chain
 * window is open, so toolbar and table stay in step.
 */
#include "interface/status_toolbar.h"

#include <string>

#include "app.h"
#include "dialog/components/icon_box.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "interface/supply_chain_window.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "render/world_renderer.h"

namespace
{
constexpr float kIconGap = 15.0f;
constexpr float kIconAspect = 1.0f;
// Translucent yellow laid over each toggle that is on.
const Colour kOnCover(255, 255, 55, 150);
// The deliveries toggle's pulse grows this many pixels a second each side.
constexpr float kPulseGrowth = 10.0f;
const Colour kPulseInner(150, 150, 255, 200);
const Colour kPulseOuter(150, 150, 255, 50);
constexpr float kPulseInnerWidth = 2.0f;
constexpr float kPulseOuterWidth = 5.0f;

struct StatusIcon
{
    const char* name;
    const char* captionKey;
};
// Icons are added to the box in this order. Each name must match a test in IsIconOn and
// InputEvent, or its icon never shows as on and ignores clicks.
constexpr StatusIcon kIcons[] = {
    {StatusToolbar::DeliveriesIcon, "statustoolbar_deliveries"},
    {StatusToolbar::StatsIcon, "statustoolbar_stats"},
    {StatusToolbar::JobsIcon, "statustoolbar_jobs"},
    {StatusToolbar::GangsIcon, "statustoolbar_gangs"},
};
}  // namespace

void StatusToolbar::CreateComponents()
{
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
    auto* box = dynamic_cast<IconBox*>(GetComponent(IconBoxName));
    // A layout without an IconBox leaves the toolbar empty instead of failing.
    if (!box)
        return;
    box->m_gap = kIconGap;
    box->m_layout = IconBox::LayoutGrid;
    box->ScaleToFit(kIconAspect);
    for (const StatusIcon& icon : kIcons)
        box->AddIcon(icon.name, std::string(icon.captionKey), std::string());
}

bool StatusToolbar::IsIconOn(const std::string& name)
{
    if (!g_app)
        return false;
    const WorldRenderer& renderer = g_app->m_worldRenderer;
    if (name == StatsIcon)
        return renderer.m_stats;
    if (name == JobsIcon)
        return renderer.m_jobs != 0;
    if (name == GangsIcon)
        return renderer.m_gangs;
    // The deliveries toggle is on exactly while the supply-chain window is open.
    if (name == DeliveriesIcon)
        return g_dialogManager && g_dialogManager->FindOpenWindow(SupplyChainWindow::WindowName);
    return false;
}

void StatusToolbar::RenderEvent(DialogRenderEvent* event)
{
    // Base drawing comes first, so the cover and the pulse land on top of the icon.
    DialogWindow::RenderEvent(event);
    const auto* icon = dynamic_cast<const IconBoxItem*>(event->m_component);
    if (!icon || !g_renderer)
        return;
    const float x = event->m_x;
    const float y = event->m_y;
    const float w = icon->m_w;
    const float h = icon->m_h;
    if (IsIconOn(icon->m_name))
        g_renderer->RectFill(x, y, w, h, kOnCover);
    // Passing -1 asks whether any pending materials objective exists at all.
    if (icon->m_name == DeliveriesIcon && SupplyChainWindow::IsMaterialWanted(-1))
    {
        const float t = SupplyChainWindow::FlashPhase();
        const float grow = kPulseGrowth * t;
        // FlashPhase runs from 0 to 2, so the white cover fades from alpha 255 at t=0 to 0 at t=2.
        // At t=1 it is (1-0.5)*255 = 127. The frames grow up to 20 pixels on each side.
        g_renderer->RectFill(x, y, w, h, Colour(255, 255, 255, static_cast<int>((1.0f - 0.5f * t) * 255.0f)));
        g_renderer->Rect(x - grow, y - grow, w + 2.0f * grow, h + 2.0f * grow, kPulseInner, kPulseInnerWidth);
        g_renderer->Rect(x - grow, y - grow, w + 2.0f * grow, h + 2.0f * grow, kPulseOuter, kPulseOuterWidth);
    }
}

void StatusToolbar::InputEvent(DialogInputEvent* event)
{
    DialogWindow::InputEvent(event);
    const auto* icon = dynamic_cast<const IconBoxItem*>(event->m_component);
    // Only left clicks on icons act, and only while an app exists.
    if (!icon || !event->LeftClick() || !g_app)
        return;
    WorldRenderer& renderer = g_app->m_worldRenderer;
    if (icon->m_name == DeliveriesIcon)
        SupplyChainWindow::ToggleSupplyChain();
    else if (icon->m_name == StatsIcon)
        renderer.m_stats = !renderer.m_stats;
    else if (icon->m_name == JobsIcon)
        renderer.m_jobs = renderer.m_jobs == 0 ? 1 : 0;
    else if (icon->m_name == GangsIcon)
        renderer.m_gangs = !renderer.m_gangs;
}
