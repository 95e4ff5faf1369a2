#include "dialog/components/canvas.h"

#include <cmath>

#include "dialog/components/component_lookup.h"
#include "dialog/components/scroll_bar.h"
#include "dialog/dialog_input_event.h"
#include "gucci/input.h"
#include "math/math_utils.h"

namespace
{

constexpr float kSizeTolerance = 0.000001f;
// The area may overhang the height by this much before a bar appears.
constexpr float kVerticalSlack = 1.0f;

// New sizes for a bar in use; its view is kept as far as the new range allows.
void ResizeBar(ScrollBar& bar, float numRows, float winSize)
{
    bar.m_numRows = TruncateToInt(numRows);
    bar.m_winSize = TruncateToInt(winSize);
    bar.SetCurrentValue(bar.m_currentValue);
}

// The bar of that name, made and added when missing, since the window may
// have rebuilt it under a new id; its id goes to `id`.
ScrollBar* FindOrAddBar(DialogWindow& window, const std::string& name, int& id, bool& added)
{
    auto* bar = dynamic_cast<ScrollBar*>(window.GetComponent(name));
    added = !bar;
    if (added)
    {
        bar = new ScrollBar;
        bar->m_name = name;
        window.AddComponent(bar);
    }
    id = bar->m_id;
    return bar;
}

float BarValue(const ScrollBar* bar)
{
    return bar ? static_cast<float>(bar->m_currentValue) : 0.0f;
}

// Moves the bar so that the point sits in the middle of its view; returns
// the unclamped start of that view.
float CentreBar(ScrollBar* bar, float point, float current)
{
    if (!bar)
        return current;
    float start = point - static_cast<float>(bar->m_winSize / 2);
    bar->SetCurrentValue(TruncateToInt(start));
    return start;
}

}  // namespace

void Canvas::Render(DialogRenderEvent* event)
{
    m_scrollX = BarValue(HorizontalBar());
    m_scrollY = BarValue(VerticalBar());
    DialogComponent::Render(event);
}

void Canvas::InputEvent(DialogInputEvent* event)
{
    DialogComponent::InputEvent(event);
    if (event->m_type == DialogInputEvent::TypeMouseDrag)
        ScrollByMouse();
}

void Canvas::SetCanvasSize(float w, float h)
{
    if (std::fabs(w - m_canvasW) < kSizeTolerance && std::fabs(h - m_canvasH) < kSizeTolerance)
        return;
    m_canvasW = w;
    m_canvasH = h;
    UpdateScrollbars();
}

void Canvas::GetCanvasSize(float& w, float& h) const
{
    w = m_canvasW;
    h = m_canvasH;
}

void Canvas::UpdateScrollbars()
{
    DialogWindow* window = FindDialogWindow(m_windowId);
    if (!window)
        return;
    UpdateVerticalBar(window);
    UpdateHorizontalBar(window);
}

// Both bars stop short of the corner they would share, whether or not the
// other is there, so neither moves when the other comes or goes.
void Canvas::UpdateVerticalBar(DialogWindow* window)
{
    if (!(m_canvasH > m_h + kVerticalSlack))
    {
        window->RemoveComponent(ScrollbarVName());
        m_scrollbarV = -1;
        return;
    }
    bool added = false;
    ScrollBar* bar = FindOrAddBar(*window, ScrollbarVName(), m_scrollbarV, added);
    bar->SetProperties(ScrollbarVName(), m_x + m_w - ScrollBarWidth, m_y, ScrollBarWidth, m_h - ScrollBarWidth);
    ResizeBar(*bar, m_canvasH, m_h);
}

void Canvas::UpdateHorizontalBar(DialogWindow* window)
{
    if (!(m_canvasW > m_w))
    {
        window->RemoveComponent(ScrollbarHName());
        m_scrollbarH = -1;
        return;
    }
    bool added = false;
    ScrollBar* bar = FindOrAddBar(*window, ScrollbarHName(), m_scrollbarH, added);
    if (added)
    {
        bar->SetProperties(ScrollbarHName(), m_x, m_y + m_h - ScrollBarWidth, m_w - ScrollBarWidth, ScrollBarWidth);
        bar->m_horizontal = true;
    }
    ResizeBar(*bar, m_canvasW, m_w);
}

void Canvas::GetRenderRange(float& x, float& y) const
{
    x = m_scrollX;
    y = m_scrollY;
}

void Canvas::GetMousePos(float& x, float& y) const
{
    const DialogWindow* window = FindDialogWindow(m_windowId);
    if (!window)
        return;
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    g_dialogManager->GetMousePosition(mouseX, mouseY);
    x = mouseX - m_x - window->m_x + m_scrollX;
    y = mouseY - m_y - window->m_y + m_scrollY;
}

void Canvas::CentreCanvas(float x, float y)
{
    // The stored offsets stay unclamped until the next Render reads the bars.
    m_scrollX = CentreBar(HorizontalBar(), x, m_scrollX);
    m_scrollY = CentreBar(VerticalBar(), y, m_scrollY);
}

ScrollBar* Canvas::HorizontalBar() const
{
    return FindComponent<ScrollBar>(m_windowId, m_scrollbarH);
}

ScrollBar* Canvas::VerticalBar() const
{
    return FindComponent<ScrollBar>(m_windowId, m_scrollbarV);
}

void Canvas::ScrollByMouse()
{
    if (!g_inputManager)
        return;
    if (ScrollBar* bar = HorizontalBar())
        bar->ChangeCurrentValue(g_inputManager->m_mouseVelX);
    if (ScrollBar* bar = VerticalBar())
        bar->ChangeCurrentValue(g_inputManager->m_mouseVelY);
}
