/*
 * Draws the layout editor's preview and its component boxes, and handles the mouse on them. Both
 * kinds look up their DialogEditor through their window id on every call and return quietly if it
 * is gone. They read the blueprint, grid size, tool and selection from that editor. In the Create
 * tool, a press on the preview snaps a start point to the grid, and the release turns the snapped
 * stroke into a component through CreateComponent and selects it; presses over a component box are
 * passed on to the preview. In the Select tool, a component box picks a drag mode on press,
 * changes its own position or size on each drag, clamps the size and writes itself back to the
 * blueprint.
 */
#include "dialog/dialog_editor_components.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "dialog/components/clip_scope.h"
#include "dialog/components/component_lookup.h"
#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_editor.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_renderer.h"
#include "math/colour.h"
#include "math/math_utils.h"
#include "render/renderer.h"
#include "resource/resource.h"
#include "text/language_table.h"
#include "text/string_utils.h"

namespace
{

const Colour kPreviewFill(100, 100, 155, 60);
const Colour kPreviewOutline(255, 255, 255, 150);
const Colour kFrameOutline(100, 100, 100, 155);
const Colour kFrameFill(20, 20, 40, 150);
const Colour kGridColour(100, 100, 255, 20);
const Colour kCursorColour(255, 255, 255, 250);
const Colour kStrokeLines(255, 100, 100, 100);
const Colour kStrokeOutline(255, 255, 255, 150);
const Colour kFaintText(255, 255, 255, 100);
const Colour kCaptionBoxFill(55, 55, 55, 30);
const Colour kCaptionBoxOutline(255, 255, 255, 20);
const Colour kBoxFill(35, 35, 35, 200);
const Colour kBoxOutline(255, 255, 255, 100);
const Colour kSelectedFill(255, 0, 0, 20);
const Colour kSelectedOutline(255, 0, 0, 200);
const Colour kHandleColour(255, 0, 0, 100);

constexpr float kLineWidth = 1.0f;
constexpr float kTitleTop = 5.0f;
constexpr float kTitleTextSize = 20.0f;
constexpr float kTextSize = 12.0f;
constexpr float kCheckMarkSize = 20.0f;
constexpr float kTextInset = 5.0f;
// Sizes are written above a stroke drawn upwards, below one drawn down.
constexpr float kSizeAbove = 10.0f;
constexpr float kCaptionRaise = 6.0f;
constexpr float kCheckMarkRaise = 10.0f;
// The resource cache takes no longer names.
constexpr size_t kMaxImageName = 511;

// Formats the size as width, an "x" and height, each passed through TruncateToInt.
std::string SizeText(float w, float h)
{
    return ToString("%dx%d", TruncateToInt(w), TruncateToInt(h));
}

// Clicks, double clicks and wheel events are left out, so the editing code works from press, drag
// and release alone; in IsLeftButton, m_key 0 is the left button.
bool IsMouseEvent(const DialogInputEvent& event)
{
    return event.m_type == DialogInputEvent::TypeMouseDown || event.m_type == DialogInputEvent::TypeMouseDrag ||
           event.m_type == DialogInputEvent::TypeMouseUp;
}

// Only the left button edits.
bool IsLeftButton(const DialogInputEvent& event)
{
    return IsMouseEvent(event) && event.m_key == 0;
}

}  // namespace

DialogEditor* DialogWindowEditor::Editor() const
{
    // Null when the id no longer names a window or that window is not a DialogEditor; every caller
    // checks for this before going on.
    return dynamic_cast<DialogEditor*>(FindDialogWindow(m_windowId));
}

void DialogWindowEditor::Render(DialogRenderEvent* event)
{
    DialogEditor* editor = Editor();
    if (!editor || !g_renderer)
        return;
    // Dereferenced without a check, relying on the editor keeping m_blueprint non-null.
    const DialogBlueprint& blueprint = *editor->m_blueprint;
    const float x = event->m_x;
    const float y = event->m_y;

    g_renderer->SetBlendMode(BlendModeNormal);
    g_renderer->RectFill(x, y, m_w, m_h, kPreviewFill);
    g_renderer->Rect(x, y, m_w, m_h, kPreviewOutline, kLineWidth);
    // Everything drawn below happens while this clip scope over the preview rectangle is alive.
    ClipScope clip(x, y, m_w, m_h);

    if (!blueprint.m_background.empty() && g_resource)
    {
        // Names longer than kMaxImageName are cut to that length before the lookup; if no image
        // comes back, the preview is simply left without a background.
        if (Image* image = g_resource->GetImage(blueprint.m_background.substr(0, kMaxImageName)))
        {
            const float border = editor->m_borderWidth;
            const float title = editor->m_titleBarHeight;
            // A panel has no frame, so its background fills the whole preview; a window's
            // background sits inside the side borders and below the title bar. With a border of 7
            // and a title of 27 on a 400x300 preview, the image goes at (7, 27) and is 386x266.
            if (blueprint.m_panel)
                g_renderer->Blit(image, x, y, m_w, m_h, White);
            else
                g_renderer->Blit(image, x + border, y + title, m_w - 2.0f * border, m_h - (title + border), White);
        }
    }
    if (!blueprint.m_panel)
        RenderBorders(event);
    RenderGrid(event);
    if (!blueprint.m_panel)
    {
        // With no caption, the title key is the layout name plus "_title" in lower case; a layout
        // named "Options" looks up "options_title".
        std::string key = blueprint.m_caption;
        if (key.empty())
        {
            key = blueprint.m_name + "_title";
            strlwr(key);
        }
        g_renderer->TextCentre(x + m_w * 0.5f, y + kTitleTop, White, kTitleTextSize, LookupGlobalPhrase(key));
    }
    if (editor->m_tool == DialogEditor::ToolCreate)
        RenderCursor(event);

    // During a stroke, the size is taken afresh from the live mouse each frame and snapped to the
    // grid. It can be negative when the mouse is left of or above the start, and Rect gets that
    // signed size.
    if (m_creating)
    {
        const float sx = x + m_startX;
        const float sy = y + m_startY;
        const float dw = editor->SnapToGrid(event->m_localMouseX - m_startX);
        const float dh = editor->SnapToGrid(event->m_localMouseY - m_startY);
        // Four guide lines run across the whole preview, through the start edges and the current
        // edges of the stroke.
        g_renderer->Line(x, sy, x + m_w, sy, kStrokeLines, kLineWidth);
        g_renderer->Line(x, sy + dh, x + m_w, sy + dh, kStrokeLines, kLineWidth);
        g_renderer->Line(sx, y, sx, y + m_h, kStrokeLines, kLineWidth);
        g_renderer->Line(sx + dw, y, sx + dw, y + m_h, kStrokeLines, kLineWidth);
        g_renderer->Rect(sx, sy, dw, dh, kStrokeOutline, kLineWidth);
        // The label sits just inside the top edge for a downward stroke and above the start for an
        // upward one; fabs keeps the shown numbers positive either way.
        g_renderer->TextCentre(sx + dw * 0.5f, dh > 0.0f ? sy + kTextInset : sy - kSizeAbove, kFaintText, kTextSize,
                               MakeLString(SizeText(std::fabs(dw), std::fabs(dh))));
    }
}

void DialogWindowEditor::RenderBorders(DialogRenderEvent* event)
{
    DialogEditor* editor = Editor();
    if (!editor || !g_renderer)
        return;
    const float x = event->m_x;
    const float y = event->m_y;
    const float border = editor->m_borderWidth;
    const float title = editor->m_titleBarHeight;
    // The side strips run from under the title bar down to the bottom strip: 300 - (27 + 7) = 266
    // on a 300-high preview.
    const float sideHeight = m_h - (title + border);
    g_renderer->Rect(x + border, y + title, m_w - 2.0f * border, sideHeight, kFrameOutline, kLineWidth);
    g_renderer->RectFill(x, y, m_w, title, kFrameFill);
    g_renderer->RectFill(x, y + title, border, sideHeight, kFrameFill);
    g_renderer->RectFill(x + m_w - border, y + title, border, sideHeight, kFrameFill);
    g_renderer->RectFill(x, y + m_h - border, m_w, border, kFrameFill);
}

void DialogWindowEditor::RenderGrid(DialogRenderEvent* event)
{
    DialogEditor* editor = Editor();
    // Grids smaller than 2 draw nothing; this also keeps the step positive, since a zero step
    // would never advance the loops below.
    if (!editor || !g_renderer || editor->m_gridSize < 2)
        return;
    const float x = event->m_x;
    const float y = event->m_y;
    const float step = static_cast<float>(editor->m_gridSize);
    for (float lineX = x; lineX < x + m_w; lineX += step)
        g_renderer->Line(lineX, y, lineX, y + m_h, kGridColour, kLineWidth);
    for (float lineY = y; lineY < y + m_h; lineY += step)
        g_renderer->Line(x, lineY, x + m_w, lineY, kGridColour, kLineWidth);
}

void DialogWindowEditor::RenderCursor(DialogRenderEvent* event)
{
    DialogEditor* editor = Editor();
    if (!editor || !g_renderer)
        return;
    const float mouseX = editor->SnapToGrid(event->m_localMouseX);
    const float mouseY = editor->SnapToGrid(event->m_localMouseY);
    // The crosshair is hidden when the snapped mouse lies outside the preview.
    if (mouseX < 0.0f || mouseX > m_w || mouseY < 0.0f || mouseY > m_h)
        return;
    const float x = event->m_x;
    const float y = event->m_y;
    g_renderer->Line(x, y + mouseY, x + m_w, y + mouseY, kCursorColour, kLineWidth);
    g_renderer->Line(x + mouseX, y, x + mouseX, y + m_h, kCursorColour, kLineWidth);
}

void DialogWindowEditor::InputEvent(DialogInputEvent* event)
{
    DialogEditor* editor = Editor();
    // Only left-button presses in the Create tool do anything here; in the Select tool, pressing
    // on empty preview changes nothing.
    if (!editor || !IsLeftButton(*event) || editor->m_tool != DialogEditor::ToolCreate)
        return;
    if (event->m_type == DialogInputEvent::TypeMouseDown)
    {
        // The selection is cleared first, so the component controls are unbound while a new
        // component is drawn.
        editor->SelectComponent(-1);
        m_startX = editor->SnapToGrid(event->m_localMouseX);
        m_startY = editor->SnapToGrid(event->m_localMouseY);
        m_creating = 1;
    }
    else if (event->m_type == DialogInputEvent::TypeMouseUp && m_creating)
    {
        m_creating = 0;
        const float w = editor->SnapToGrid(event->m_localMouseX - m_startX);
        const float h = editor->SnapToGrid(event->m_localMouseY - m_startY);
        // A release with no stroke in progress is ignored. CreateComponent returns -1 for a stroke
        // smaller than MinComponentSize, and SelectComponent takes -1 as "none", so a plain click
        // leaves nothing selected.
        editor->SelectComponent(editor->CreateComponent(m_startX, m_startY, w, h));
    }
}

DialogEditor* DialogComponentEditor::Editor() const
{
    return dynamic_cast<DialogEditor*>(FindDialogWindow(m_windowId));
}

void DialogComponentEditor::Render(DialogRenderEvent* event)
{
    DialogEditor* editor = Editor();
    // Nothing is drawn unless the editor, its preview and this box's blueprint entry all exist;
    // the preview is needed because the size label at the end reads preview->m_creating.
    const DialogWindowEditor* preview = editor ? editor->GetPreview() : nullptr;
    const DialogComponentBlueprint* blueprint =
        preview ? editor->m_blueprint->GetComponent(m_blueprintId) : nullptr;
    if (!blueprint || !g_renderer)
        return;
    const float x = event->m_x;
    const float y = event->m_y;
    const int type = blueprint->m_type;
    const bool caption = type == TypeCaption || type == TypeTitleCaption;

    g_renderer->SetBlendMode(BlendModeNormal);
    g_renderer->RectFill(x, y, m_w, m_h, caption ? kCaptionBoxFill : kBoxFill);
    g_renderer->Rect(x, y, m_w, m_h, caption ? kCaptionBoxOutline : kBoxOutline, kLineWidth);

    if (caption || type == TypeButton)
    {
        // The box's own caption comes first. Only when it is empty is the phrase for
        // DefaultCaptionKey used, and only if the language table has that phrase.
        LString text = m_caption;
        const std::string key = editor->DefaultCaptionKey(m_name);
        if (text.empty() && g_languageTable && g_languageTable->DoesPhraseExist(key))
            text = g_languageTable->LookupPhrase(key);
        if (!text.empty())
            g_renderer->TextCentre(x + m_w * 0.5f, y + m_h * 0.5f - kCaptionRaise, White, kTextSize, text);
    }

    // Selection and handle highlights are drawn additively; the mode returns to normal before the
    // labels.
    g_renderer->SetBlendMode(BlendModeAdditive);
    if (editor->m_selected == m_id)
    {
        g_renderer->RectFill(x - 1.0f, y - 1.0f, m_w + 2.0f, m_h + 2.0f, kSelectedFill);
        g_renderer->Rect(x - 1.0f, y - 1.0f, m_w + 2.0f, m_h + 2.0f, kSelectedOutline, kLineWidth);
    }
    // The handle strips light only within HandleSize of the right or bottom edge, the same zones
    // InputEvent uses to choose a resize. On a 100-wide box, a mouse at x 97 lights the right
    // strip because 97 > 95.
    if (event->m_highlighted && editor->m_tool == DialogEditor::ToolSelect)
    {
        if (event->m_localMouseX > m_w - HandleSize)
            g_renderer->RectFill(x + m_w - HandleSize, y, HandleSize, m_h, kHandleColour);
        if (event->m_localMouseY > m_h - HandleSize)
            g_renderer->RectFill(x, y + m_h - HandleSize, m_w, HandleSize, kHandleColour);
    }

    g_renderer->SetBlendMode(BlendModeNormal);
    // Check boxes get an X, and other types their translated type name in the corner; plain
    // captions get neither.
    if (type == TypeCheckBox)
        g_renderer->TextCentre(x + m_w * 0.5f, y + m_h * 0.5f - kCheckMarkRaise, kFaintText, kCheckMarkSize, U"X");
    else if (type != TypeCaption)
        g_renderer->Text(x + kTextInset, y + kTextInset, kFaintText, kTextSize, GetTypeNameTranslated(type));

    // The size label shows while any stroke is being drawn on the preview or while this box is
    // being dragged.
    if (preview->m_creating || m_dragMode != DragNone)
        g_renderer->TextRight(x + m_w - kTextInset, y + m_h - kSizeAbove, kFaintText, kTextSize,
                              MakeLString(SizeText(m_w, m_h)));
}

void DialogComponentEditor::InputEvent(DialogInputEvent* event)
{
    DialogEditor* editor = Editor();
    if (!editor || !IsLeftButton(*event))
        return;

    if (editor->m_tool == DialogEditor::ToolCreate)
    {
        // Drawing goes on over existing components as over empty preview.
        DialogWindowEditor* preview = editor->GetPreview();
        if (!preview)
            return;
        // The copy is moved from this box's coordinates to the preview's by adding the difference
        // of their offsets within the window. A box at x 260 on a preview at x 220, clicked at
        // local x 10, gives 50 on the preview.
        DialogInputEvent moved = *event;
        moved.m_componentId = preview->m_id;
        moved.m_component = preview;
        moved.m_localMouseX += m_x - preview->m_x;
        moved.m_localMouseY += m_y - preview->m_y;
        preview->InputEvent(&moved);
        return;
    }

    switch (event->m_type)
    {
        case DialogInputEvent::TypeMouseDown:
        {
            // A 100x40 box pressed at (98, 38) gets DragBoth, at (98, 10) DragWidth, at (50, 38)
            // DragHeight, and elsewhere DragMove.
            editor->SelectComponent(m_id);
            m_grabX = event->m_localMouseX;
            m_grabY = event->m_localMouseY;
            const bool nearRight = m_grabX > m_w - HandleSize;
            const bool nearBottom = m_grabY > m_h - HandleSize;
            if (nearRight && nearBottom)
                m_dragMode = DragBoth;
            else if (nearRight)
                m_dragMode = DragWidth;
            else if (nearBottom)
                m_dragMode = DragHeight;
            else
                m_dragMode = DragMove;
            break;
        }
        case DialogInputEvent::TypeMouseDrag:
            // Drags reach this box because the manager sends drag events to the component that was
            // pressed, even after the mouse has left it.
            Drag(*editor, *event);
            break;
        case DialogInputEvent::TypeMouseUp:
            m_dragMode = DragNone;
            break;
        default:
            break;
    }
}

void DialogComponentEditor::Drag(DialogEditor& editor, const DialogInputEvent& event)
{
    switch (m_dragMode)
    {
        case DragMove:
            // The local mouse is measured from the box's current corner, which moves with the box,
            // so adding the snapped offset from the grab point keeps that point under the mouse.
            m_x += editor.SnapToGrid(event.m_localMouseX - m_grabX);
            m_y += editor.SnapToGrid(event.m_localMouseY - m_grabY);
            break;
        case DragWidth:
            // Resizing sets the size to the mouse's local position, so the right or bottom edge
            // follows the mouse.
            m_w = editor.SnapToGrid(event.m_localMouseX);
            break;
        case DragHeight:
            m_h = editor.SnapToGrid(event.m_localMouseY);
            break;
        case DragBoth:
            m_w = editor.SnapToGrid(event.m_localMouseX);
            m_h = editor.SnapToGrid(event.m_localMouseY);
            break;
        // DragNone returns before the clamp and the write-back, so a drag after release changes
        // nothing.
        default:
            return;
    }
    const float least = DialogEditor::MinComponentSize;
    // The size is kept between MinComponentSize and the editor window's own size; the max keeps
    // the upper bound from falling below the lower. In a 900-wide editor, a width of 2 becomes 5
    // and a width of 1200 becomes 900. The position is not clamped.
    m_w = std::clamp(m_w, least, std::max(least, editor.m_w));
    m_h = std::clamp(m_h, least, std::max(least, editor.m_h));
    // Every drag step writes back to the blueprint entry, so the blueprint follows the mouse as it
    // moves.
    editor.UpdateBlueprintFromComponent(m_id);
}
