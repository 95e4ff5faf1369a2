/*
 * Lays out the box's owned icons afresh on every Render, left to right and wrapping in grid
 * layout, storing each icon's place, drawing it through the window and its caption through the
 * skin, then sizing the canvas to what was laid out. InputEvent passes each of the box's own
 * events on as a copy aimed at the icon last under the mouse, and selects that icon on a left
 * click. Both calls into the window can delete the box or rebuild its icons, so each re-checks the
 * box and the icon by the ids it saved before going on.
 */
#include "dialog/components/icon_box.h"

#include <algorithm>
#include <cmath>

#include "debug/debug_utils.h"
#include "dialog/components/clip_scope.h"
#include "dialog/components/component_lookup.h"
#include "dialog/components/scroll_bar.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_renderer.h"
#include "dialog/interface_sound.h"
#include "math/math_utils.h"
#include "text/language_table.h"

namespace
{

// Caption heights nearer zero than this count as no captions.
constexpr float kCaptionTolerance = 0.000001f;
constexpr int kTestIcons = 12;

// Edges included.
bool Contains(float x, float y, float w, float h, float pointX, float pointY)
{
    return x <= pointX && pointX <= x + w && y <= pointY && pointY <= y + h;
}

void Place(DialogComponent& component, float x, float y, float w, float h)
{
    component.m_x = x;
    component.m_y = y;
    component.m_w = w;
    component.m_h = h;
}

}  // namespace

IconBox::~IconBox()
{
    // The box owns its icons, so each is deleted with it.
    m_icons.EmptyAndDelete();
}

void IconBox::Render(DialogRenderEvent* event)
{
    Canvas::Render(event);
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    // RenderIcon compares this position with icon places in the same coordinates as x and y below,
    // before scrolling is applied.
    GetMousePos(mouseX, mouseY);
    if (!FindDialogWindow(m_windowId))
        return;

    // Icons and captions that reach past the box's area are cut at its edge.
    ClipScope clip(event->m_x, event->m_y, m_w, m_h);
    float x = m_gap;
    float y = m_gap;
    float right = 0.0f;
    float bottom = 0.0f;
    for (int i = 0; i < m_icons.Size(); ++i)
    {
        if (!RenderIcon(event, i, x, y, mouseX, mouseY, right, bottom))
            return;
        x += m_iconW + m_gap;
        // Grid rows lie an icon and its caption apart, with no gap between.
        if (m_layout == LayoutGrid && x + m_iconW + m_gap >= m_w)
        {
            x = m_gap;
            y += m_iconH + m_captionH;
        }
    }
    // Without captions the last row would touch the area's edge.
    if (std::fabs(m_captionH) < kCaptionTolerance)
        bottom += m_gap;
    // The scroll bars follow the content.
    SetCanvasSize(right, bottom);
}

bool IconBox::RenderIcon(DialogRenderEvent* boxEvent, int index, float x, float y, float mouseX, float mouseY,
                         float& right, float& bottom)
{
    IconBoxItem* icon = m_icons[index];
    icon->m_index = index;
    Place(*icon, x, y, m_iconW, m_iconH);
    // Bounds grow before any drawing, so icons scrolled out of view still count towards the canvas
    // size.
    right = std::max(right, x + m_iconW);
    bottom = std::max(bottom, y + m_iconH);

    DialogRenderEvent event;
    event.m_component = icon;
    // The icon's place is in content coordinates; subtracting the scroll gives where it lands on
    // screen.
    event.m_x = boxEvent->m_x + x - m_scrollX;
    event.m_y = boxEvent->m_y + y - m_scrollY;
    // Highlighted only when the box itself is, and the mouse lies on the icon, edges included.
    event.m_highlighted = boxEvent->m_highlighted && Contains(x, y, m_iconW, m_iconH, mouseX, mouseY);
    event.m_localMouseX = mouseX - x;
    event.m_localMouseY = mouseY - y;
    // Only icons that show in the box's area are drawn or can become the hover icon.
    if (ClipScope::Overlaps(event.m_x, event.m_y, m_iconW, m_iconH, boxEvent->m_x, boxEvent->m_y, m_w, m_h))
    {
        // The sound plays once each time the mouse moves onto a different icon, not every frame.
        if (event.m_highlighted && index != m_hoverIndex)
        {
            m_hoverIndex = index;
            PlayInterfaceSound("Highlight");
        }
        // Copied first, since RenderEvent may delete this box and with it these fields.
        int windowId = m_windowId;
        int id = m_id;
        DialogWindow* window = FindDialogWindow(windowId);
        if (!window)
            return false;
        window->RenderEvent(&event);
        // The window's drawing may rebuild its components or the icons.
        if (!FindComponent<IconBox>(windowId, id) || !m_icons.ValidIndex(index) || m_icons[index] != icon)
            return false;
    }

    DialogRenderer* skin = g_dialogManager->GetRenderer();
    if (!skin || !(m_captionH > 0.0f) || icon->m_caption.empty())
        return true;
    // The caption's rectangle is kept as the icon's place, so scrolling to
    // an icon shows its caption too.
    Place(*icon, x - m_gap * 0.5f + 1.0f, y + m_iconH, m_iconW + m_gap - 2.0f, m_captionH);
    event.m_x = boxEvent->m_x + icon->m_x - m_scrollX;
    event.m_y = boxEvent->m_y + icon->m_y - m_scrollY;
    if (ClipScope::Overlaps(event.m_x, event.m_y, icon->m_w, icon->m_h, boxEvent->m_x, boxEvent->m_y, m_w, m_h))
        skin->RenderIconBoxCaption(&event);
    // Captions count towards the canvas size too, so the scroll range reaches the last caption.
    right = std::max(right, icon->m_x + icon->m_w);
    bottom = std::max(bottom, icon->m_y + icon->m_h);
    return true;
}

void IconBox::InputEvent(DialogInputEvent* event)
{
    DialogComponent::InputEvent(event);
    // The copy for the icon comes back here through the window: only the
    // box's own events go further.
    if (event->m_component != this)
        return;
    // Copied first, because SendEvent can delete the box.
    int windowId = m_windowId;
    int id = m_id;
    if (!FindDialogWindow(windowId))
        return;

    // Empty space counts as the icon last under the mouse.
    if (m_icons.ValidIndex(m_hoverIndex))
    {
        // Read before sending, as the window's handling may change the hover index.
        int hover = m_hoverIndex;
        DialogInputEvent iconEvent = *event;
        iconEvent.m_component = m_icons[hover];
        g_dialogManager->SendEvent(windowId, &iconEvent);
        // The window may have rebuilt its components, deleting this box.
        if (!FindComponent<IconBox>(windowId, id))
            return;
        // Selection follows the icon's event, after the window has heard it.
        if (event->LeftClick())
        {
            SelectIcon(hover);
            PlayInterfaceSound("Select");
        }
    }
    // A drag scrolls the box whether or not an icon is under the mouse.
    if (event->m_type == DialogInputEvent::TypeMouseDrag)
        ScrollByMouse();
}

void IconBox::AddIcon(const std::string& name, const LString& caption, const std::string& image)
{
    AppAssert(!name.empty());
    auto* icon = new IconBoxItem;
    icon->m_name = name;
    if (!caption.empty())
        icon->m_caption = caption;
    if (!image.empty())
        icon->m_image = image;
    // The new icon has no place until the next Render lays it out.
    m_icons.PutDataAtEnd(icon);
}

void IconBox::AddIcon(const std::string& name, const std::string& captionKey, const std::string& image)
{
    // An empty key gives no caption; any other is looked up in the language table.
    AddIcon(name, captionKey.empty() ? LString() : LookupGlobalPhrase(captionKey), image);
}

void IconBox::SetIcons(int count, const std::string& name)
{
    Empty();
    for (int i = 0; i < count; ++i)
        AddIcon(name, LString(), std::string());
}

void IconBox::Empty()
{
    m_icons.EmptyAndDelete();
}

void IconBox::SelectIcon(int index)
{
    // An index out of range clears every selection.
    for (int i = 0; i < m_icons.Size(); ++i)
        m_icons[i]->m_selected = i == index;
}

void IconBox::ScrollToEnsureVisible(int index)
{
    if (!m_icons.ValidIndex(index))
        return;
    // With a caption drawn, this is the caption's rectangle from the last Render: an icon at y 6
    // with a 55 high icon leaves y 61, and the bar scrolls to that.
    const IconBoxItem* icon = m_icons[index];
    if (ScrollBar* bar = HorizontalBar())
        bar->SetCurrentValue(TruncateToInt(icon->m_x));
    if (ScrollBar* bar = VerticalBar())
        bar->SetCurrentValue(TruncateToInt(icon->m_y));
}

void IconBox::ScaleToFit(float aspect)
{
    if (!(aspect > 0.0f) || !std::isfinite(aspect))
        return;
    // Grid icons fill the width less both gaps and the caption height: m_w 200, gap 6, caption 10
    // gives width 178, and aspect 2 gives height 89. Rows fill the height the same way and derive
    // the width.
    if (m_layout == LayoutGrid)
    {
        m_iconW = m_w - 2.0f * m_gap - m_captionH;
        m_iconH = m_iconW / aspect;
    }
    else
    {
        m_iconH = m_h - 2.0f * m_gap - m_captionH;
        m_iconW = m_iconH * aspect;
    }
}

void IconBox::SetupTestIconBox()
{
    m_layout = LayoutGrid;
    for (int i = 1; i <= kTestIcons; ++i)
    {
        // The first six icons use one image and the last six the other, all with the caption key
        // "test".
        const char* image = i <= kTestIcons / 2 ? "icons/passport photo.bmp" : "gui/file.bmp";
        AddIcon("Test" + std::to_string(i), std::string("test"), image);
    }
}
