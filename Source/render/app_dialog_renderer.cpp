/*
 * Supplies the game's look for the dialog system. Install gives the dialog manager one renderer
 * and sets the three tooltip styles; after that, the manager calls the window and component
 * methods to draw each element. Each method reads its position from the window or render event and
 * its size from the component, then draws through the global renderer. Each one returns early when
 * there is no renderer. The two shadow helpers layer rectangles whose corner colours fade from
 * black to clear, and most elements are built from a fill, a shadow and a faint outline. Nothing
 * is kept between calls; the only outside state read is the app's debug flag, the mouse hit test
 * and the screen height.
 */
#include "render/app_dialog_renderer.h"

#include <algorithm>
#include <iterator>

#include "app.h"
#include "dialog/components/check_box.h"
#include "dialog/components/clip_scope.h"
#include "dialog/components/icon_box.h"
#include "dialog/components/input_slider.h"
#include "dialog/components/scroll_bar.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_window.h"
#include "dialog/rich_text_popup.h"
#include "gucci/window_manager.h"
#include "math/colour.h"
#include "math/math_utils.h"
#include "render/multi_line_text.h"
#include "render/renderer.h"
#include "resource/image.h"
#include "resource/resource.h"
#include "text/lstring.h"

namespace
{

// Fully transparent; used as the fading end of every shadow gradient.
constexpr Colour kClear(0, 0, 0, 0);
constexpr Colour kFrameBlue(50, 50, 150, 200);
constexpr Colour kHighlight(255, 255, 255, 100);
// Debug outlines and faint borders are white at low alpha, so they mark an edge without covering
// what lies inside it.
constexpr Colour kDebugOutline(255, 255, 255, 50);
constexpr Colour kFaintOutline(255, 255, 255, 20);
constexpr Colour kDimText(255, 255, 255, 150);

// Title, emphasis and body lines of every tooltip.
constexpr RichTextPopupStyle kTooltipStyles[] = {
    {Colour(255, 200, 60, 255), 30.0f},
    {Colour(150, 150, 255, 255), 20.0f},
    {Colour(255, 255, 255, 255), 15.0f},
};
// Install indexes kTooltipStyles by every value below NumTooltipStyles, so a style added to the
// table or the enum without the other fails to compile.
static_assert(std::size(kTooltipStyles) == AppDialogRenderer::NumTooltipStyles);

// The window frame: a title bar above and a thin border round the client area.
constexpr float kClientInsetX = 7.0f;
// 27 is the 7-pixel border plus a 20-pixel title band; RenderWindow draws its 22-pixel title into
// that band at y + 3.
constexpr float kClientInsetTop = 27.0f;
constexpr float kClientInsetBottom = 7.0f;
// Length of each leg of the right triangle RenderPanel draws in the panel's bottom-right corner.
constexpr float kResizeGripSize = 15.0f;
constexpr float kMarkerWidth = 4.0f;
// Room the slider's value text takes at the right end.
constexpr float kSliderTextWidth = 40.0f;
// Captions grow with the screen: a height of 1080 gives 1080 / 75 = 14.4, while below 900 pixels
// the 12-pixel floor wins.
constexpr float kMinCaptionSize = 12.0f;
constexpr float kCaptionSizeShare = 1.0f / 75.0f;

// The shadows' black at an opacity of 0 to 1.
Colour ShadowBlack(float alpha)
{
    // Scales 0..1 to the 0..255 alpha channel, so an opacity of 0.8 becomes about 204.
    return Colour(0, 0, 0, TruncateToInt(alpha * 255.0f));
}

// The world renderer's "Debug" option outlines every icon and caption.
bool DebugOutlines()
{
    // Reads the world renderer's debug flag through the global app, and gives false whenever no
    // app exists.
    return g_app && g_app->m_worldRenderer.m_debug;
}

// A white wash over the rectangle that lightens what lies below.
void AddHighlight(float x, float y, float w, float h)
{
    // Additive blending adds the 100-alpha white to the pixels below, brightening them instead of
    // painting over them; normal blending is restored at once so later draws are unaffected.
    g_renderer->SetBlendMode(BlendModeAdditive);
    g_renderer->RectFill(x, y, w, h, kHighlight);
    g_renderer->SetBlendMode(BlendModeNormal);
}

// An icon's own picture, when its name can be one and it loads.
Image* IconImage(const IconBoxItem& icon)
{
    // A name shorter than two characters counts as no picture, and with no resource manager no
    // lookup is tried.
    if (icon.m_image.size() < 2 || !g_resource)
        return nullptr;
    Image* image = g_resource->GetImage(icon.m_image);
    // An image that reports zero width is rejected too, which keeps RenderIconBoxItem's division
    // by the width from dividing by zero.
    return image && image->Width() > 0 ? image : nullptr;
}

// Gives the widest wrapped line at the given size, or 0 when there are no lines; the result
// decides whether the wrapped caption still overflows.
float WidestLine(const MultiLineText& lines, float size)
{
    float widest = 0.0f;
    for (int i = 0; i < lines.NumLines(); ++i)
        widest = std::max(widest, g_renderer->TextWidth(lines[i], size));
    return widest;
}

}  // namespace

void AppDialogRenderer::Install(DialogManager& manager)
{
    // The manager takes ownership of the new object; per the class comment, it deletes the
    // renderer it held before.
    manager.SetRenderer(new AppDialogRenderer);
    for (int style = 0; style < NumTooltipStyles; ++style)
        RichTextPopup::SetStyle(style, kTooltipStyles[style].m_colour, kTooltipStyles[style].m_size);
}

void AppDialogRenderer::RenderOuterShadow(float x, float y, float w, float h, float size, float alpha)
{
    if (!g_renderer)
        return;
    const Colour black = ShadowBlack(alpha);
    // The right strip starts half a size below the top and the bottom strip half a size right of
    // the left edge, so the shadow's far ends are inset.
    const float half = size * 0.5f;
    // Corner colours run top left, top right, bottom right, bottom left.
    g_renderer->RectFill(x + w, y + half, size, h - half, black, kClear, kClear, black);
    // Bottom-right corner square: only its top-left corner is black, so it fades diagonally and
    // joins the two strips.
    g_renderer->RectFill(x + w, y + h, size, size, black, kClear, kClear, kClear);
    // Bottom strip: black along its top edge, fading downward.
    g_renderer->RectFill(x + half, y + h, w - half, size, black, black, kClear, kClear);
}

void AppDialogRenderer::RenderInnerShadow(float x, float y, float w, float h, float size, float alpha)
{
    if (!g_renderer)
        return;
    const Colour black = ShadowBlack(alpha);
    // Top-left corner square: clear only at its bottom-right corner, so it blends into both edge
    // strips.
    g_renderer->RectFill(x, y, size, size, black, black, kClear, black);
    // The top strip fades downward from the corner, and the left strip below fades rightward.
    g_renderer->RectFill(x + size, y, w - size, size, black, black, kClear, kClear);
    g_renderer->RectFill(x, y + size, size, h - size, black, kClear, kClear, black);
}

void AppDialogRenderer::BeginRenderWindow(DialogWindow*) {}

void AppDialogRenderer::RenderWindow(DialogWindow* window)
{
    if (!g_renderer)
        return;
    // Worked example: a 300 by 200 window at (0, 0) gets a client area at (7, 27) that is 286 by
    // 166.
    const float x = window->m_x, y = window->m_y, w = window->m_w, h = window->m_h;
    // Drawn back to front: the shadow, the frame and its outline, then the darkened client area
    // with its inner shadow, and the title last so nothing covers it.
    RenderOuterShadow(x, y, w, h, 10.0f, 0.8f);
    g_renderer->RectFill(x, y, w, h, kFrameBlue);
    g_renderer->Rect(x, y, w, h, kHighlight, 1.0f);
    const float clientX = x + kClientInsetX;
    const float clientY = y + kClientInsetTop;
    const float clientW = w - 2.0f * kClientInsetX;
    const float clientH = h - kClientInsetTop - kClientInsetBottom;
    g_renderer->RectFill(clientX, clientY, clientW, clientH, Colour(0, 0, 0, 100));
    RenderInnerShadow(clientX, clientY, clientW, clientH, 20.0f, 0.5f);
    g_renderer->Text(x + 10.0f, y + 3.0f, White, 22.0f, window->m_title);
}

void AppDialogRenderer::RenderPanel(DialogWindow* window)
{
    if (!g_renderer)
        return;
    const float x = window->m_x, y = window->m_y, w = window->m_w, h = window->m_h;
    g_renderer->RectFill(x, y, w, h, Colour(0, 0, 0, 50));
    g_renderer->Rect(x, y, w, h, kFaintOutline, 1.0f);
    // -1 means nothing is under the mouse; with no dialog manager these stay -1 and no window
    // matches.
    int windowId = -1;
    int componentId = -1;
    if (g_dialogManager)
        g_dialogManager->LookUnderMouse(windowId, componentId);
    // The grip shows only where the mouse could take it.
    if (windowId == window->m_id)
        g_renderer->Triangle(x + w, y + h, x + w - kResizeGripSize, y + h, x + w, y + h - kResizeGripSize,
                             kHighlight);
}

void AppDialogRenderer::EndRenderWindow(DialogWindow*) {}

void AppDialogRenderer::RenderButton(DialogRenderEvent* event)
{
    if (!g_renderer)
        return;
    const DialogComponent* button = event->m_component;
    // The event carries the on-screen position, while the component carries its size.
    const float x = event->m_x, y = event->m_y, w = button->m_w, h = button->m_h;
    RenderOuterShadow(x, y, w, h, 10.0f, 0.5f);
    g_renderer->RectFill(x, y, w, h, kFrameBlue);
    RenderInnerShadow(x, y, w, h, 10.0f, 0.3f);
    // The highlight is added after the inner shadow, so a hovered button lightens as a whole,
    // shadow included.
    if (event->m_highlighted)
        AddHighlight(x, y, w, h);
    g_renderer->Rect(x, y, w, h, kDimText, 1.0f);
    // Centred horizontally only; the caption sits 2 pixels below the top at a fixed 14-pixel size,
    // whatever the button's height.
    g_renderer->TextCentre(x + w * 0.5f, y + 2.0f, White, 14.0f, button->m_caption);
}

void AppDialogRenderer::RenderContainer(DialogRenderEvent* event)
{
    if (!g_renderer)
        return;
    const DialogComponent* container = event->m_component;
    const float x = event->m_x, y = event->m_y, w = container->m_w, h = container->m_h;
    g_renderer->RectFill(x, y, w, h, Colour(0, 0, 0, 100));
    RenderInnerShadow(x, y, w, h, 20.0f, 0.3f);
    g_renderer->Rect(x, y, w, h, kFaintOutline, 1.0f);
}

void AppDialogRenderer::RenderCaption(DialogRenderEvent* event)
{
    if (!g_renderer)
        return;
    g_renderer->Text(event->m_x + 5.0f, event->m_y + 2.0f, kDimText, 14.0f, event->m_component->m_caption);
}

void AppDialogRenderer::RenderCheckBox(DialogRenderEvent* event)
{
    // The box is drawn as a container first, even when the component is not a CheckBox.
    RenderContainer(event);
    const auto* box = dynamic_cast<const CheckBox*>(event->m_component);
    if (!g_renderer || !box || !box->GetValue())
        return;
    // The mark is an X sized to the box's smaller side, so a 20 by 16 box gets a 16-pixel X.
    g_renderer->TextCentre(event->m_x + box->m_w * 0.5f, event->m_y, White, std::min(box->m_w, box->m_h), U"X");
}

void AppDialogRenderer::RenderInputSlider(DialogRenderEvent* event)
{
    if (!g_renderer)
        return;
    const DialogComponent* component = event->m_component;
    const float x = event->m_x, y = event->m_y, w = component->m_w, h = component->m_h;
    g_renderer->RectFill(x, y, w, h, Colour(0, 0, 0, 50));
    // The track fills the middle 40% of the height, from 30% to 70%.
    const float trackY = y + 0.3f * h;
    const float trackH = 0.4f * h;
    g_renderer->RectFill(x, trackY, w, trackH, Colour(0, 0, 0, 100));
    RenderInnerShadow(x, trackY, w, trackH, 0.5f * trackH, 0.5f);
    g_renderer->Line(x, y, x, y + h, kDimText, 1.0f);
    g_renderer->Line(x + w, y, x + w, y + h, kDimText, 1.0f);

    const auto* slider = dynamic_cast<const InputSlider*>(component);
    // A component that is not an InputSlider shows 0.
    const float value = slider ? slider->GetValue() : 0.0f;
    float textX = x + w - kSliderTextWidth;
    // An empty range has no place for a marker.
    if (slider && slider->IsAttached() && slider->m_max > slider->m_min)
    {
        // Worked example: with min 0, max 10 and value 2.5, the fraction is 0.25, so the marker
        // lands a quarter of the width from the left.
        const float fraction = (value - slider->m_min) / static_cast<float>(slider->m_max - slider->m_min);
        // A value outside the range gets no marker but still prints its number.
        if (fraction >= 0.0f && fraction <= 1.0f)
        {
            const float markerX = x + w * fraction;
            // The marker spans 10% to 90% of the height, so it stands out above and below the
            // track.
            g_renderer->Line(markerX, y + 0.1f * h, markerX, y + 0.9f * h, Colour(200, 200, 255, 255), kMarkerWidth);
            // The text moves to the left end rather than hide the marker.
            if (textX <= markerX + 0.8f * h)
                textX = x + 10.0f;
        }
    }
    // The value is printed with two decimals, so 2.5 shows as 2.50.
    g_renderer->Text(textX, y, kDimText, 13.0f, ToLString("%2.2f", value));
}

void AppDialogRenderer::RenderSelectionListItem(DialogRenderEvent* event)
{
    // An item that is not highlighted draws nothing, and the list behind it shows through.
    if (!g_renderer || !event->m_highlighted)
        return;
    AddHighlight(event->m_x, event->m_y, event->m_component->m_w, event->m_component->m_h);
}

void AppDialogRenderer::RenderScrollBar(DialogRenderEvent* event)
{
    RenderContainer(event);
    const auto* bar = dynamic_cast<const ScrollBar*>(event->m_component);
    if (!g_renderer || !bar)
        return;
    // GetBarPosition fills start and end as offsets along the bar's axis; the branches below add
    // them to the event position.
    float start = 0.0f;
    float end = 0.0f;
    bar->GetBarPosition(&start, &end);
    // The thumb is brighter while m_grabOffset is positive and dimmer otherwise.
    const Colour colour(255, 255, 255, bar->m_grabOffset > 0.0f ? 150 : 75);
    if (bar->m_horizontal)
        g_renderer->RectFill(event->m_x + start, event->m_y + 1.0f, end - start, bar->m_h - 2.0f, colour);
    else
        g_renderer->RectFill(event->m_x + 1.0f, event->m_y + start, bar->m_w - 2.0f, end - start, colour);
}

void AppDialogRenderer::RenderIconBoxItem(DialogRenderEvent* event)
{
    if (!g_renderer)
        return;
    const auto* icon = dynamic_cast<const IconBoxItem*>(event->m_component);
    if (!icon)
        return;
    const float x = event->m_x, y = event->m_y, w = icon->m_w, h = icon->m_h;
    if (DebugOutlines())
        g_renderer->Rect(x, y, w, h, kDebugOutline, 1.0f);
    // The icon is drawn in a square of the smaller side, centred horizontally: an 80 by 60 item
    // gets side 60, starting 10 pixels in.
    const float side = std::min(w, h);
    const float left = x + w * 0.5f - side * 0.5f;
    Image* image = IconImage(*icon);
    // The picture keeps its aspect ratio, so a 64 by 32 image in a side of 60 gets height 30;
    // without an image the square is kept.
    const float height = image ? side * image->Height() / image->Width() : side;
    if (event->m_highlighted)
        g_renderer->RectFill(left, y, side, height, Colour(250, 250, 255, 255));
    // The shadow's depth is a tenth of the side.
    RenderOuterShadow(left, y, side, height, side / 10.0f, 0.35f);
    if (image)
        g_renderer->Blit(image, left, y, side, height, White);
    // A selected icon gets a 2-pixel frame lying 2 pixels outside its picture.
    if (icon->m_selected)
        g_renderer->Rect(left - 2.0f, y - 2.0f, side + 4.0f, height + 4.0f, kHighlight, 2.0f);
}

void AppDialogRenderer::RenderIconBoxCaption(DialogRenderEvent* event)
{
    if (!g_renderer)
        return;
    const DialogComponent* caption = event->m_component;
    const float x = event->m_x, y = event->m_y, w = caption->m_w, h = caption->m_h;
    if (DebugOutlines())
        g_renderer->Rect(x, y, w, h, kDebugOutline, 1.0f);
    float size = std::max(kMinCaptionSize, ScreenHeight() * kCaptionSizeShare);
    const float centre = x + w * 0.5f;
    // ClipScope is built from the caption's rectangle and lives until the function returns, so it
    // covers both the single-line path and the wrapped path.
    ClipScope clip(x, y, w, h);
    // A caption that fits on one line is centred and finished without wrapping.
    if (g_renderer->TextWidth(caption->m_caption, size) <= w)
    {
        g_renderer->TextCentre(centre, y, White, size, caption->m_caption);
        return;
    }
    MultiLineText lines(caption->m_caption, w, size);
    // A single word wider than the item would lose both its ends to the
    // clip, so the caption shrinks until its widest line fits.
    const float widest = WidestLine(lines, size);
    if (widest > w)
    {
        // Worked example: a width of 100 and a widest line of 125 at size 14 scale the size to
        // 11.2, and the caption is then wrapped again at that size.
        size *= w / widest;
        lines.Clear();
        lines.Process(caption->m_caption, w, size);
    }
    // Lines are stacked one text size apart from the top, with no extra spacing.
    for (int i = 0; i < lines.NumLines(); ++i)
        g_renderer->TextCentre(centre, y + i * size, White, size, lines[i]);
}
