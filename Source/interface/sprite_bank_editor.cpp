/*
 * Edits a sprite bank's atlas through a list of sprite slots and a scrollable canvas that shows
 * the atlas, its grid, the sprite rectangles and their facings, and the markers in marker mode.
 * Each frame, Update turns the mouse into atlas cell coordinates, both fractional and truncated to
 * a cell. Drawing and input both read those values, so every canvas action uses the last frame's
 * position. Outside marker mode, a drag from mouse down to mouse up sets the listed sprite's
 * rectangle. In marker mode, the mouse and number keys add, move, number and delete markers, and
 * m_selected then holds a marker index instead of a sprite id.
 */
#include "interface/sprite_bank_editor.h"

#include <algorithm>
#include <cstdio>

#include "debug/debug_utils.h"
#include "dialog/components/canvas.h"
#include "dialog/components/check_box.h"
#include "dialog/components/clip_scope.h"
#include "dialog/components/drop_down_menu.h"
#include "dialog/components/input_field.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_renderer.h"
#include "gucci/input.h"
#include "gucci/key_codes.h"
#include "math/vector2.h"
#include "render/renderer.h"
#include "render/sprite_bank.h"
#include "resource/image.h"

namespace
{

// Room beyond the atlas, so that its right and bottom edges can be scrolled
// clear of the canvas's border.
constexpr float kCanvasMargin = 100.0f;

constexpr Colour kAtlasBackground(100, 100, 100, 255);
constexpr Colour kGridColour(255, 200, 200, 255);
constexpr float kThinGridLine = 0.5f;
constexpr float kEighthGridLine = 1.0f;
// Shares of the atlas size at which grid lines get wider; GridLineWidth uses them.
constexpr double kEighth = 0.125;
constexpr double kQuarter = 0.25;
constexpr double kHalf = 0.5;

constexpr float kSpriteOutlineWidth = 2.0f;
constexpr float kSpriteNameSize = 14.0f;
// Invisible, but it writes depth over the sprite's rectangle.
constexpr Colour kDepthOnly(255, 255, 255, 0);
constexpr Colour kFacingShade(0, 0, 0, 100);
constexpr Colour kUncoveredShade(0, 0, 0, 200);
constexpr Colour kSelectionLine(255, 0, 0, 255);

// Marker sizes as shares of a cell's width.
constexpr float kMarkerRadius = 0.3f;
constexpr float kMarkerRingRadius = 0.4f;
constexpr int kMarkerSegments = 20;
constexpr float kMarkerLineWidth = 2.0f;
constexpr Colour kMarkerColour(255, 0, 0, 255);
constexpr Colour kMarkerIndexColour(255, 100, 100, 255);
constexpr Colour kMarkerHover(255, 0, 0, 100);
// A marker answers the mouse within this many cells.
constexpr float kMarkerReach = 0.5f;

constexpr float kListTextIndent = 10.0f;
constexpr float kListTextSize = 12.0f;
constexpr Colour kListSelection(255, 255, 255, 100);

// The four facings a rotating sprite is drawn in: down, up, left, right.
const Vector2 kFacings[] = {Vector2(0.0f, 1.0f), Vector2(0.0f, -1.0f), Vector2(-1.0f, 0.0f), Vector2(1.0f, 0.0f)};

bool CanShowAtlas(const SpriteBank& bank)
{
    // CellWidth and CellHeight divide by the cell counts, so the canvas is kept only when both
    // counts and both image sides are positive.
    const Image* image = bank.GetImage();
    return bank.Loaded() && image->Width() > 0 && image->Height() > 0 && bank.GetCellsX() > 0 &&
           bank.GetCellsY() > 0;
}

// A divisor of 0, from truncating a small size, counts as no match instead of dividing by zero.
bool IsMultiple(int position, int divisor)
{
    // An atlas under 8 pixels has no eighths to mark.
    return divisor > 0 && position % divisor == 0;
}

// Lines at the halves of the atlas are the widest, then the quarters, then
// the eighths, so that positions can be read off the grid at a glance.
float GridLineWidth(int position, int size)
{
    // For a 64-pixel atlas, position 4 gets 0.5, 8 gets 1, 16 gets 2, and 0, 32 and 64 get 4. A
    // quarter line is also an eighth line, so the doublings stack.
    float width = IsMultiple(position, static_cast<int>(size * kEighth)) ? kEighthGridLine : kThinGridLine;
    if (IsMultiple(position, static_cast<int>(size * kQuarter)))
        width *= 2.0f;
    if (IsMultiple(position, static_cast<int>(size * kHalf)))
        width *= 2.0f;
    return width;
}

// Cells narrower than a pixel would otherwise never move the line on.
int NextGridLine(int position, float cellSize)
{
    // Each step is truncated, so a cell 10.5 wide gives lines at 0, 10, 20 and 30. A cell 0.5 wide
    // still advances one pixel.
    return std::max(position + 1, static_cast<int>(static_cast<float>(position) + cellSize));
}

bool IsRotatingFourWays(int rotateType)
{
    // In s_rotateTypeNames these are "Four Sprites", "Two Sprites" and "Four Sprites Upright";
    // only sprites of these types have their facings shaded.
    return rotateType >= 1 && rotateType <= 3;
}

// Clearing the depth buffer needs depth writes on; the test is left off.
void ClearDepthBuffer()
{
    g_renderer->SetDepthBuffer(true, true);
    g_renderer->SetDepthBuffer(false, false);
}

}  // namespace

// The "Rotate" menu lists these in this order.
const char* const SpriteBankEditor::s_rotateTypeNames[NumRotateTypes] = {
    "Vector Rotation", "Four Sprites", "Two Sprites", "Four Sprites Upright",
    "No Rotation",     "Eight Sprites", "Eight Sprites Interpolated",
};

SpriteBankEditor::SpriteBankEditor(SpriteBank* spriteBank, const std::string& bankName)
    : m_spriteBank(spriteBank), m_bankName(bankName)
{
}

void SpriteBankEditor::CreateComponents()
{
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();

    // Every cell size and mouse position is measured on the atlas.
    if (!CanShowAtlas(*m_spriteBank))
        RemoveComponent("Canvas");
    if (auto* list = dynamic_cast<SelectionList*>(GetComponent("List")))
    {
        // One row per slot, empty ones included; RenderListItem draws nothing for an empty slot.
        list->m_numItems = m_spriteBank->NumSpriteSlots();
        list->CreateSelectionList();
    }
    if (auto* name = dynamic_cast<InputField*>(GetComponent("Name")))
        name->RegisterString(&m_newSpriteName, MaxNameLength);
    if (auto* markerMode = dynamic_cast<CheckBox*>(GetComponent("MarkerMode")))
        markerMode->RegisterBool(&m_markerMode);
    else
        AppDebugOut("WARNING: Failed to activate checkbox '%s'\n", "MarkerMode");
    if (auto* rotate = dynamic_cast<DropDownMenu*>(GetComponent("Rotate")))
    {
        for (const char* name : s_rotateTypeNames)
            rotate->AddOption(MakeLString(name));
    }
    // A rebuild binds "Rotate" to the selected sprite again.
    SelectItem(m_selected);
}

bool SpriteBankEditor::Update()
{
    auto* list = dynamic_cast<SelectionList*>(GetComponent("List"));
    // The list is rebuilt only when the slot count changes, as after Create or Delete.
    if (list && list->m_numItems != m_spriteBank->NumSpriteSlots())
    {
        list->m_numItems = m_spriteBank->NumSpriteSlots();
        list->UpdateSelectionList();
    }
    // Without a canvas, as when CreateComponents removed it, the mouse isn't tracked and the last
    // values stay.
    if (Canvas* canvas = GetCanvas(); canvas && g_inputManager)
    {
        float scrollX = 0.0f;
        float scrollY = 0.0f;
        canvas->GetRenderRange(scrollX, scrollY);
        // Wherever the mouse is, also off the canvas.
        m_mouseX = (static_cast<float>(g_inputManager->m_mouseX) - (m_x + canvas->m_x) + scrollX) / CellWidth();
        m_mouseY = (static_cast<float>(g_inputManager->m_mouseY) - (m_y + canvas->m_y) + scrollY) / CellHeight();
        // Truncation runs toward zero, so -0.5 becomes cell 0 and positions just left of or above
        // the atlas fall in the first cell; GetDragRectangle clamps the rest. For example, a mouse
        // at 250, a window at 50, a canvas at 100, a scroll of 20 and cells 16 wide give 7.5,
        // which is cell 7.
        m_mouseCellX = static_cast<int>(m_mouseX);
        m_mouseCellY = static_cast<int>(m_mouseY);
    }
    return DialogWindow::Update();
}

Canvas* SpriteBankEditor::GetCanvas() const
{
    return dynamic_cast<Canvas*>(GetComponent("Canvas"));
}

float SpriteBankEditor::CellWidth() const
{
    // Cell width in pixels: a 256-pixel image with 16 cells across gives 16.0.
    return static_cast<float>(m_spriteBank->GetImage()->Width()) / static_cast<float>(m_spriteBank->GetCellsX());
}

float SpriteBankEditor::CellHeight() const
{
    return static_cast<float>(m_spriteBank->GetImage()->Height()) / static_cast<float>(m_spriteBank->GetCellsY());
}

void SpriteBankEditor::SelectItem(int id)
{
    int previous = m_selected;
    m_selected = id;
    auto* rotate = dynamic_cast<DropDownMenu*>(GetComponent("Rotate"));
    Sprite* sprite = m_spriteBank->EditSprite(id);
    if (!sprite)
    {
        // Deleted sprites are freed: the menu must never write into one.
        if (rotate)
            rotate->RegisterInt(nullptr);
        return;
    }
    // The menu writes the chosen rotate type straight into the sprite.
    if (rotate)
        rotate->RegisterInt(&sprite->m_rotateType);
    // A second selection finds the sprite; one in the first row or column
    // is in view already.
    Canvas* canvas = GetCanvas();
    // The canvas centres on the sprite's top-left corner only when the same id is selected twice
    // in a row.
    if (previous == id && sprite->m_x != 0 && sprite->m_y != 0 && canvas)
        canvas->CentreCanvas(static_cast<float>(sprite->m_x) * CellWidth(),
                             static_cast<float>(sprite->m_y) * CellHeight());
}

void SpriteBankEditor::NewSprite()
{
    // A new sprite starts as one cell at the top-left; a drag on the canvas then gives it its
    // rectangle.
    m_spriteBank->SetSprite(m_newSpriteName, 0, 0, 1, 1);
}

void SpriteBankEditor::DeleteSprite()
{
    // The selection is cleared, which also unbinds the "Rotate" menu from the freed sprite.
    m_spriteBank->DeleteSprite(m_selected);
    m_spriteBank->Sort();
    SelectItem(-1);
}

void SpriteBankEditor::Save()
{
    m_spriteBank->Save(m_bankName);
}

int SpriteBankEditor::NewMarker()
{
    // New markers start at the origin with index -1, which is drawn as unnumbered; the caller then
    // moves the marker to the mouse.
    return m_spriteBank->AddMarker(0.0f, 0.0f, -1);
}

void SpriteBankEditor::DeleteMarker(int index)
{
    m_spriteBank->DeleteMarker(index);
}

int SpriteBankEditor::GetMarkerIndex(float x, float y) const
{
    // Slots are searched in order and the first marker within kMarkerReach cells wins; -1 means
    // none is near. A marker at (3,3) answers a mouse at (3.3,3.3), about 0.42 away.
    for (int i = 0; i < m_spriteBank->NumMarkerSlots(); ++i)
    {
        const SpriteMarker* marker = m_spriteBank->GetMarker(i);
        if (marker && (Vector2(marker->m_x, marker->m_y) - Vector2(x, y)).Mag() < kMarkerReach)
            return i;
    }
    return -1;
}

void SpriteBankEditor::GetDragRectangle(int& x, int& y, int& w, int& h) const
{
    const int lastX = m_spriteBank->GetCellsX() - 1;
    const int lastY = m_spriteBank->GetCellsY() - 1;
    // The drag may go in any direction and is clamped to the grid. A start at (5,2) and a mouse at
    // (3,4) give x 3, y 2, w 3, h 3. A mouse cell of 20 on 16 columns clamps to 15.
    int left = std::clamp(std::min(m_dragStartX, m_mouseCellX), 0, lastX);
    int right = std::clamp(std::max(m_dragStartX, m_mouseCellX), 0, lastX);
    int top = std::clamp(std::min(m_dragStartY, m_mouseCellY), 0, lastY);
    int bottom = std::clamp(std::max(m_dragStartY, m_mouseCellY), 0, lastY);
    x = left;
    y = top;
    w = right + 1 - left;
    h = bottom + 1 - top;
}

// ---- drawing --------------------------------------------------------------------------

void SpriteBankEditor::RenderEvent(DialogRenderEvent* event)
{
    // Base drawing goes first so the canvas and the rows are drawn over it.
    DialogWindow::RenderEvent(event);
    DialogComponent* component = event->m_component;
    if (component->m_type == DialogComponent::TypeCanvas && component->m_name == "Canvas")
    {
        // The clip keeps the scrolled atlas inside the canvas's rectangle while it is drawn.
        ClipScope clip(event->m_x, event->m_y, component->m_w, component->m_h);
        RenderCanvas(event);
    }
    else if (auto* row = dynamic_cast<SelectionListItem*>(component))
    {
        RenderListItem(row->GetIndex(), event->m_x, event->m_y, row->m_w, row->m_h);
    }
}

void SpriteBankEditor::RenderListItem(int id, float x, float y, float w, float h) const
{
    const Sprite* sprite = m_spriteBank->EditSprite(id);
    if (!sprite || !g_renderer)
        return;
    g_renderer->Text(x + kListTextIndent, y, White, kListTextSize, MakeLString(sprite->m_name));
    if (id == m_selected)
    {
        // The selection overlay is drawn after the name, on top of it.
        g_renderer->RectFill(x, y, w, h, kListSelection);
        g_renderer->Rect(x, y, w, h, White, 1.0f);
    }
}

void SpriteBankEditor::RenderCanvas(DialogRenderEvent* event)
{
    AppReleaseAssert(m_spriteBank != nullptr, "m_spriteBank");
    AppReleaseAssert(event && event->m_component && event->m_component->m_type == DialogComponent::TypeCanvas,
                     "_event && _event->m_component && _event->m_component->m_type == DialogComponent::TypeCanvas");
    if (!g_renderer)
        return;
    // The assert above has confirmed that the component is a canvas.
    auto* canvas = static_cast<Canvas*>(event->m_component);
    Image* image = m_spriteBank->GetImage();
    const float atlasW = static_cast<float>(image->Width());
    const float atlasH = static_cast<float>(image->Height());
    // Set on each draw so the scroll range covers the whole atlas plus the margin.
    canvas->SetCanvasSize(atlasW + kCanvasMargin, atlasH + kCanvasMargin);
    float scrollX = 0.0f;
    float scrollY = 0.0f;
    canvas->GetRenderRange(scrollX, scrollY);

    g_renderer->Rect(event->m_x, event->m_y, canvas->m_w, canvas->m_h, White, 1.0f);
    // The atlas's top-left corner on the screen.
    const float ox = event->m_x - scrollX;
    const float oy = event->m_y - scrollY;
    g_renderer->RectFill(ox, oy, atlasW, atlasH, kAtlasBackground);
    g_renderer->Blit(image, ox, oy, White);
    RenderGrid(ox, oy);
    RenderSprites(ox, oy);
    // The markers and the cell cursor are never drawn together.
    if (m_markerMode)
        RenderMarkers(ox, oy);
    else
        RenderCursor(ox, oy);
}

void SpriteBankEditor::RenderGrid(float ox, float oy) const
{
    const int atlasW = m_spriteBank->GetImage()->Width();
    const int atlasH = m_spriteBank->GetImage()->Height();
    // Lines run from 0 through the far edge inclusive, so the last border is drawn when the size
    // is a whole multiple of the step; 64 with a step of 16 gives 0, 16, 32, 48 and 64.
    for (int x = 0; x <= atlasW; x = NextGridLine(x, CellWidth()))
        g_renderer->Line(ox + x, oy, ox + x, oy + atlasH, kGridColour, GridLineWidth(x, atlasW));
    for (int y = 0; y <= atlasH; y = NextGridLine(y, CellHeight()))
        g_renderer->Line(ox, oy + y, ox + atlasW, oy + y, kGridColour, GridLineWidth(y, atlasH));
}

// The depth buffer is the mask of what sprites cover: each pixel is shaded
// at most once, by the first fill that reaches it, and the atlas no sprite
// covers is shaded darkest at the end.
void SpriteBankEditor::RenderSprites(float ox, float oy) const
{
    const float cw = CellWidth();
    const float ch = CellHeight();
    const float atlasW = static_cast<float>(m_spriteBank->GetImage()->Width());
    const float atlasH = static_cast<float>(m_spriteBank->GetImage()->Height());
    // Depth is on for the sprite loop, and ClearDepthBuffer resets it at the end.
    g_renderer->SetDepthBuffer(true, true);
    for (int id = 0; id < m_spriteBank->NumSpriteSlots(); ++id)
    {
        const Sprite* sprite = m_spriteBank->EditSprite(id);
        if (!sprite)
            continue;
        const float px = ox + sprite->m_x * cw;
        const float py = oy + sprite->m_y * ch;
        const float pw = sprite->m_w * cw;
        const float ph = sprite->m_h * ch;
        // Inset by one pixel so the outlines of touching sprites don't overlap.
        g_renderer->Rect(px + 1.0f, py + 1.0f, pw - 2.0f, ph - 2.0f, White, kSpriteOutlineWidth);
        g_renderer->TextCentre(px + pw / 2.0f, py, White, kSpriteNameSize, MakeLString(sprite->m_name));
        if (IsRotatingFourWays(sprite->m_rotateType))
        {
            for (const Vector2& facing : kFacings)
            {
                // The rotation is applied to a local copy of the sprite, with its footprint passed
                // alongside.
                Sprite frame = *sprite;
                int footprintW = frame.m_w;
                int footprintH = frame.m_h;
                m_spriteBank->ApplyRotation(frame, facing, footprintW, footprintH);
                float u, v, uw, vh;
                m_spriteBank->GetTexCoords(frame, u, v, uw, vh);
                const float fx = ox + atlasW * u;
                // Texture v is measured from the atlas's bottom, so it is flipped and the height
                // is drawn negative, upward. With v 0.75 and vh 0.25 on 256 pixels, fy is oy + 64
                // and the rectangle reaches up to oy.
                const float fy = oy + (1.0f - v) * atlasH;
                // The outline writes no depth, so it can't keep the shade that follows off its
                // pixels.
                g_renderer->SetDepthWrite(false);
                g_renderer->Rect(fx, fy, atlasW * uw, -(atlasH * vh), White, 1.0f);
                g_renderer->SetDepthWrite(true);
                g_renderer->RectFill(fx, fy, atlasW * uw, -(atlasH * vh), kFacingShade);
            }
        }
        // Marks the sprite's own rectangle in depth after its facings, so the final shade skips
        // it.
        g_renderer->RectFill(px, py, pw, ph, kDepthOnly);
    }
    g_renderer->SetDepthWrite(false);
    // Writes no depth and darkens only the pixels that none of the fills above reached.
    g_renderer->RectFill(ox, oy, atlasW, atlasH, kUncoveredShade);
    ClearDepthBuffer();
}

void SpriteBankEditor::RenderMarkers(float ox, float oy) const
{
    const float cw = CellWidth();
    const float ch = CellHeight();
    // Marker positions are in cells and sizes are shares of a cell's width; with 16-pixel cells
    // the circle's radius is 4.8 and the ring's 6.4.
    const float radius = kMarkerRadius * cw;
    const float ring = kMarkerRingRadius * cw;
    // Found once per draw, from the last frame's mouse position.
    const int hovered = GetMarkerIndex(m_mouseX, m_mouseY);
    for (int i = 0; i < m_spriteBank->NumMarkerSlots(); ++i)
    {
        const SpriteMarker* marker = m_spriteBank->GetMarker(i);
        if (!marker)
            continue;
        const float cx = ox + marker->m_x * cw;
        const float cy = oy + marker->m_y * ch;
        g_renderer->Circle(cx, cy, radius, kMarkerSegments, kMarkerColour, kMarkerLineWidth);
        // -1 marks an unnumbered marker.
        if (marker->m_index != -1)
        {
            char text[16];
            // 16 bytes hold any int's digits and sign.
            std::snprintf(text, sizeof(text), "%d", marker->m_index);
            g_renderer->TextInBox(cx - radius, cy - radius, 2.0f * radius, 2.0f * radius, kMarkerIndexColour,
                                  2.0f * radius, true, MakeLString(text));
        }
        // In marker mode, m_selected is the marker being dragged.
        if (i == m_selected)
            g_renderer->Circle(cx, cy, ring, kMarkerSegments, kMarkerColour, 1.0f);
        if (i == hovered)
            g_renderer->CircleFill(cx, cy, ring, kMarkerSegments, kMarkerHover);
    }
}

void SpriteBankEditor::RenderCursor(float ox, float oy) const
{
    const float cw = CellWidth();
    const float ch = CellHeight();
    // m_dragStartX is -1 between drags, and then the cursor is the single cell under the mouse.
    if (m_dragStartX == -1)
    {
        g_renderer->Rect(ox + m_mouseCellX * cw, oy + m_mouseCellY * ch, cw, ch, White, 1.0f);
    }
    else
    {
        int x, y, w, h;
        GetDragRectangle(x, y, w, h);
        g_renderer->Rect(ox + x * cw, oy + y * ch, w * cw, h * ch, White, 1.0f);
    }

    const Sprite* sprite = m_spriteBank->EditSprite(m_selected);
    if (!sprite)
        return;
    const float atlasW = static_cast<float>(m_spriteBank->GetImage()->Width());
    const float atlasH = static_cast<float>(m_spriteBank->GetImage()->Height());
    const float left = ox + sprite->m_x * cw;
    const float right = left + sprite->m_w * cw;
    const float top = oy + sprite->m_y * ch;
    const float bottom = top + sprite->m_h * ch;
    // The selected sprite's edges are extended across the whole atlas, so whatever lines up with
    // them shows at a glance.
    g_renderer->Line(left, oy, left, oy + atlasH, kSelectionLine, 1.0f);
    g_renderer->Line(right, oy, right, oy + atlasH, kSelectionLine, 1.0f);
    g_renderer->Line(ox, top, ox + atlasW, top, kSelectionLine, 1.0f);
    g_renderer->Line(ox, bottom, ox + atlasW, bottom, kSelectionLine, 1.0f);
}

// ---- input ----------------------------------------------------------------------------

void SpriteBankEditor::InputEvent(DialogInputEvent* event)
{
    if (event->m_type == DialogInputEvent::TypeKeyDown || event->m_type == DialogInputEvent::TypeKeyUp)
    {
        HandleKeyboardInput(event);
        // The canvas's keys are not typed into the name field.
        if (m_markerMode)
            return;
    }
    if (const DialogComponent* component = event->m_component)
    {
        // Each command gives the same result when run again at once, so it
        // may run on every event of its button.
        if (component->m_name == "Save")
            Save();
        else if (component->m_name == "Create")
            NewSprite();
        else if (component->m_name == "Delete")
            DeleteSprite();
        else if (component->m_name == "Sort")
            m_spriteBank->Sort();
        else if (component->m_name == "Canvas")
        {
            // Canvas events stop here and never reach the base class.
            HandleMouseOnCanvas(event);
            return;
        }
        else if (auto* row = dynamic_cast<const SelectionListItem*>(component); row && event->LeftClick())
            SelectItem(row->GetIndex());
    }
    // Key events reach the base, and so the name field, only outside marker mode.
    DialogWindow::InputEvent(event);
}

void SpriteBankEditor::HandleMouseOnCanvas(DialogInputEvent* event)
{
    if (!m_markerMode)
    {
        if (event->m_type == DialogInputEvent::TypeMouseDown)
        {
            // Mouse down anchors the drag at the current cell.
            m_dragStartX = m_mouseCellX;
            m_dragStartY = m_mouseCellY;
        }
        else if (event->m_type == DialogInputEvent::TypeMouseUp)
        {
            auto* list = dynamic_cast<SelectionList*>(GetComponent("List"));
            // The list's own selection, not m_selected, names the sprite the drag resizes.
            // SetSprite is called with that sprite's name and the new cells.
            const Sprite* sprite = list ? m_spriteBank->EditSprite(list->m_selected) : nullptr;
            if (sprite && m_dragStartX != -1)
            {
                int x, y, w, h;
                GetDragRectangle(x, y, w, h);
                m_spriteBank->SetSprite(sprite->m_name, x, y, w, h);
            }
            // Cleared on every mouse up, so RenderCursor goes back to a single cell.
            m_dragStartX = -1;
            m_dragStartY = -1;
        }
        return;
    }

    const bool left = event->m_key == InputManager::MouseLeft;
    if (left && event->m_type == DialogInputEvent::TypeMouseDown)
    {
        // Pressing on a marker picks it; pressing elsewhere creates one at the mouse.
        m_selected = GetMarkerIndex(m_mouseX, m_mouseY);
        if (m_selected == -1)
        {
            m_selected = NewMarker();
            SpriteMarker* marker = m_spriteBank->EditMarker(m_selected);
            marker->m_x = m_mouseX;
            marker->m_y = m_mouseY;
        }
    }
    else if (left && event->m_type == DialogInputEvent::TypeMouseDrag)
    {
        // Each drag event moves the picked marker to the mouse position, in cells.
        if (SpriteMarker* marker = m_spriteBank->EditMarker(m_selected))
        {
            marker->m_x = m_mouseX;
            marker->m_y = m_mouseY;
        }
    }
    else if (left && event->m_type == DialogInputEvent::TypeMouseUp)
    {
        // Releasing drops the pick, so the next drag needs a new press.
        m_selected = -1;
    }
    else if (event->m_key == InputManager::MouseRight && event->m_type == DialogInputEvent::TypeMouseUp)
    {
        // A right click deletes the marker under the mouse.
        DeleteMarker(GetMarkerIndex(m_mouseX, m_mouseY));
    }
}

void SpriteBankEditor::HandleKeyboardInput(DialogInputEvent* event)
{
    if (event->m_key == KEY_UP && event->m_component && event->m_component->m_name == "Canvas")
        AppDebugOut("Canvas\n");
    // Key up as well would act twice for one press.
    if (!m_markerMode || event->m_type != DialogInputEvent::TypeKeyDown)
        return;
    // Keys act on the marker under the mouse, not on the selected one.
    int marker = GetMarkerIndex(m_mouseX, m_mouseY);
    if (marker == -1)
        return;
    // KEY_0 to KEY_9 are treated as consecutive codes, so KEY_7 sets index 7.
    if (event->m_key >= KEY_0 && event->m_key <= KEY_9)
        m_spriteBank->EditMarker(marker)->m_index = event->m_key - KEY_0;
    else if (event->m_key == KEY_DEL || event->m_key == KEY_BACKSPACE)
        DeleteMarker(marker);
}
