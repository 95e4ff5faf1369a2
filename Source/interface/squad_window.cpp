/*
 * Draws the squad panel as an overlay at the right of the screen and handles its clicks while
 * drawing. OpenPanel registers the window once, below the clock. Each frame RenderOverlay walks
 * the world's squad list and draws one row for every valid squad: the stacked cards
 * (RenderSquadDongle), the dismiss button overlapping the cards' right corner
 * (RenderSquadDismiss), and the portraits to their left (RenderSquad). The widest row and the
 * number of rows then set the window's size, and the window is moved so its right edge meets the
 * screen's. Every click test goes through ClickedOnPanel, so a click counts only when this window
 * is the one under the mouse.
 */
#include "interface/squad_window.h"

#include <algorithm>
#include <cmath>

#include "app.h"
#include "dialog/dialog_manager.h"
#include "gucci/input.h"
#include "gucci/window_manager.h"
#include "interface/interface.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "render/sprite_bank.h"
#include "render/world_renderer.h"
#include "text/lstring.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/security/squad_system.h"
#include "world/world.h"
#include "world/world_object.h"

namespace
{
// Around the panel and between it and the clock above.
constexpr float kPanelMargin = 10.0f;
constexpr float kClockGap = 10.0f;
// Top of the panel when no window named kClockWindowName is open.
constexpr float kTopWithoutClock = 5.0f;
constexpr const char* kClockWindowName = "Clock";
// The dark strip along the right edge, drawn half past it.
constexpr float kStripWidth = 35.0f;
const Colour kStripFill(0, 0, 0, 200);
const Colour kStripOutline(255, 255, 255, 200);
// One squad's row: the cards, then its portraits further left.
constexpr float kCardSize = 70.0f;
// Rows are 91 apart, so a 70-unit card leaves 21 between rows. The portraits' right edge sits 91
// left of the margin line, which puts it 21 left of the cards.
constexpr float kRowPitch = 91.0f;
constexpr float kPortraitsOffset = 91.0f;
// The dismiss box is 24.5 square. Its left edge is 17.15 left of the margin line and its top is
// 7.35 above the row. Its centre therefore lies 4.9 left of and 4.9 below the cards' corner at the
// margin line, and the circle overlaps that corner.
constexpr float kDismissSize = 24.5f;
constexpr float kDismissLeftOfCards = 17.15f;
constexpr float kDismissAboveCards = 7.35f;
// Back cards peek out this far to the lower left per member.
constexpr float kCardStagger = 2.0f;
// The hover fill is drawn on top of the normal fill, not in place of it.
const Colour kCardFill(50, 50, 100, 200);
const Colour kCardHoverFill(150, 150, 200, 200);
// Shares of the card. The name fills the strip from 0.7 to 1.0 of the card's height, inset 0.1 of
// its width on each side. The count starts 0.1 in and is 0.6 of the width tall.
constexpr float kCardNameTop = 0.3f;
constexpr float kCardNameInset = 0.1f;
constexpr float kCardNameSize = 0.3f;
constexpr float kCardCountInset = 0.1f;
constexpr float kCardCountSize = 0.6f;
constexpr float kThinLine = 1.0f;
constexpr float kSelectedLine = 2.0f;
constexpr int kDismissSegments = 20;
const Colour kDismissHover(255, 0, 0, 255);
const Colour kDismissIdle(0, 0, 0, 200);
const Colour kRed(255, 0, 0, 255);
// Radius of the extra ring drawn on hover, as a share of the button width: 0.6 × 24.5 = 14.7,
// against the button's own radius of 12.25.
constexpr float kDismissOuterRing = 0.6f;
// Portraits: cells of half the size, stepped 1.1 cells apart.
constexpr float kPortraitCell = 0.5f;
// With a 70-unit card this gives cell 35, step 38.5 (3.5 between portraits) and pad 7.
constexpr float kPortraitStep = 1.1f;
constexpr float kPortraitPad = 0.1f;
const Colour kPortraitBack(0, 0, 0, 200);
const Colour kPortraitFrame(255, 255, 255, 50);
constexpr float kBrokenCrossWidth = 3.0f;
// Share of the portrait cell taken by the nameplate along its bottom.
constexpr float kNameplateHeight = 0.3f;

// Null when there is no app.
World* AppWorld()
{
    return g_app ? g_app->m_world : nullptr;
}

// The bounds are inclusive. Returns false when there is no input manager.
bool MouseIn(float x, float y, float w, float h)
{
    if (!g_inputManager)
        return false;
    const float mx = static_cast<float>(g_inputManager->m_mouseX);
    const float my = static_cast<float>(g_inputManager->m_mouseY);
    return x <= mx && mx <= x + w && y <= my && my <= y + h;
}

// A sprite of the interface bank into the box, upright on the screen.
void BlitInterfaceSprite(int sprite, float x, float y, float w, float h)
{
    // Draws nothing while the bank is unloaded or the sprite has no texture coordinates. The
    // texture rectangle is passed as starting at v + vh with height -vh, so it is sampled in
    // reverse vertically.
    const SpriteBank& bank = g_app->m_interface.m_spriteBank;
    Image* atlas = bank.Loaded() ? bank.GetImage() : nullptr;
    float u, v, uw, vh;
    if (atlas && bank.GetTexCoords(bank.GetSprite(sprite), u, v, uw, vh))
        g_renderer->Blit(atlas, x, y, w, h, White, 0.0f, u, v + vh, uw, -vh, true, false);
}
}  // namespace

// Returns null without a dialog manager.
SquadWindow* SquadWindow::OpenPanel()
{
    if (!g_dialogManager)
        return nullptr;
    auto* panel = new SquadWindow;
    g_dialogManager->RegisterWindow(panel, nullptr);
    const DialogWindow* clock = g_dialogManager->FindOpenWindow(kClockWindowName);
    // Just below the clock's bottom edge plus kClockGap, or at kTopWithoutClock when no clock is
    // open.
    const float y = clock ? clock->m_y + clock->m_h + kClockGap : kTopWithoutClock;
    // Puts the right edge kPanelMargin in from the screen's edge. RenderOverlay resizes and
    // repositions the panel again every frame.
    panel->SetPosition(ScreenWidth() - panel->m_w - kPanelMargin, y);
    return panel;
}

void SquadWindow::CreateComponents()
{
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
}

// Compares the id of the window found under the mouse with this window's id. A click on another
// window lying over the panel is therefore not taken.
bool SquadWindow::ClickedOnPanel() const
{
    if (!g_inputManager || !g_inputManager->m_lmbClicked || !g_dialogManager)
        return false;
    int windowId = -1;
    int componentId = -1;
    g_dialogManager->LookUnderMouse(windowId, componentId);
    return windowId == m_id;
}

void SquadWindow::RenderOverlay()
{
    World* world = AppWorld();
    if (!world || !g_renderer)
        return;
    const SquadSystem& squads = *world->m_squadSystem;
    // c is the top of the current row. It starts kPanelMargin below the panel top and moves down
    // by kRowPitch per squad drawn.
    float c = m_y + kPanelMargin;
    float widest = 0.0f;
    bool anySquad = false;
    for (int i = 0; i < squads.m_squads.Size(); ++i)
        anySquad = anySquad || squads.m_squads.ValidIndex(i);
    // The strip and rows are drawn only when at least one slot holds a valid squad.
    if (anySquad)
    {
        const float right = m_x + m_w;
        // A negative width fills leftwards from the right edge.
        g_renderer->RectFill(right, m_y, -kStripWidth, m_h, kStripFill);
        g_renderer->Rect(right - kStripWidth, m_y, 2.0f * kStripWidth, m_h, kStripOutline, kThinLine);
        for (int i = 0; i < squads.m_squads.Size(); ++i)
        {
            if (!squads.m_squads.ValidIndex(i))
                continue;
            Squad& squad = *squads.m_squads[i];
            const float m = right - kPanelMargin;
            RenderSquadDongle(squad, m - kCardSize, c, kCardSize, kCardSize);
            RenderSquadDismiss(squad, m - kDismissLeftOfCards, c - kDismissAboveCards, kDismissSize, kDismissSize);
            const float used = RenderSquad(squad, m - kPortraitsOffset, c, kCardSize);
            // The row's width is measured from the panel's right edge to the portraits' leftmost
            // point, which equals kPanelMargin + kPortraitsOffset + used. For example, 10 + 91 +
            // 80 = 181.
            widest = std::max(widest, right - (m - kPortraitsOffset - used));
            c += kRowPitch;
        }
    }
    // The height is 91 per row plus both margins, so two squads give 10 + 182 + 10 = 202. With no
    // squads the panel shrinks to 10 by 20.
    SetSize(kPanelMargin + widest, c - m_y + kPanelMargin);
    // Pins the right edge to the screen edge and keeps the current top.
    SetPosition(ScreenWidth() - m_w, m_y);
}

// Returns without drawing anything when none of the members resolves to an object in the world.
void SquadWindow::RenderSquadDongle(const Squad& squad, float x, float y, float w, float h)
{
    World* world = AppWorld();
    const int count = squad.m_members.Size();
    bool anyPresent = false;
    for (int k = 0; k < count; ++k)
        anyPresent = anyPresent || world->GetObject(squad.m_members[k]);
    if (!anyPresent)
        return;
    const Interface& ui = g_app->m_interface;
    const bool hovered = MouseIn(x, y, w, h);
    // Cards are drawn from the last member to the first, so the first member's card at (x, y) ends
    // up in front. Card k is shifted 2k left and 2k down. The hover test uses only the front
    // card's box.
    for (int k = count - 1; k >= 0; --k)
    {
        const float cx = x - kCardStagger * k;
        const float cy = y + kCardStagger * k;
        g_renderer->RectFill(cx, cy, w, h, kCardFill);
        if (hovered)
            g_renderer->RectFill(cx, cy, w, h, kCardHoverFill);
        g_renderer->Rect(cx, cy, w, h, White, kThinLine);
        // A thicker outline marks each card whose member is selected.
        if (ui.IsSelected(squad.m_members[k]))
            g_renderer->Rect(cx, cy, w, h, White, kSelectedLine);
    }
    // Icon, name and count go on the front card. The count includes all members, even those no
    // longer in the world.
    const CalloutTemplate& callout = MaterialLibrary::GetCallout(squad.m_type);
    BlitInterfaceSprite(callout.m_icon, x, y, w, h);
    g_renderer->TextInBox(x + kCardNameInset * w, y + h - kCardNameTop * h, (1.0f - 2.0f * kCardNameInset) * w,
                          kCardNameTop * h, White, kCardNameSize * h, true, MakeLString(callout.m_name));
    g_renderer->Text(x + kCardCountInset * w, y + kCardCountInset * h, White, kCardCountSize * w,
                     ToLString("%d", count));
    // Switches the interface to top-level mode before selecting the squad.
    if (hovered && ClickedOnPanel())
    {
        g_app->m_interface.SelectMode(Interface::ModeTopLevel);
        world->m_squadSystem->SelectSquad(squad.m_id);
    }
}

void SquadWindow::RenderSquadDismiss(Squad& squad, float x, float y, float w, float h)
{
    const float cx = x + w / 2.0f;
    const float cy = y + h / 2.0f;
    const float radius = w / 2.0f;
    // The hover test is a strict distance check against the circle, not the box, so the box's
    // corners do not count.
    bool over = false;
    if (g_inputManager)
        over = std::hypot(static_cast<float>(g_inputManager->m_mouseX) - cx,
                          static_cast<float>(g_inputManager->m_mouseY) - cy) < radius;
    if (over)
    {
        g_renderer->CircleFill(cx, cy, radius, kDismissSegments, kDismissHover);
        g_renderer->Circle(cx, cy, radius, kDismissSegments, White, kSelectedLine);
        g_renderer->Circle(cx, cy, kDismissOuterRing * w, kDismissSegments, White, kThinLine);
        g_renderer->TextInBox(x, y, w, h, White, h, true, MakeLString("X"));
        // Marks the squad dismissed and clears the interface selection. The row is still finished
        // this frame.
        if (ClickedOnPanel())
        {
            squad.m_dismissed = true;
            g_app->m_interface.ClearSelection();
        }
        // Skips the idle drawing below.
        return;
    }
    g_renderer->CircleFill(cx, cy, radius, kDismissSegments, kDismissIdle);
    g_renderer->Circle(cx, cy, radius, kDismissSegments, White, kSelectedLine);
    g_renderer->TextInBox(x, y, w, h, kRed, h, true, MakeLString("X"));
}

float SquadWindow::RenderSquad(const Squad& squad, float x, float y, float size)
{
    World* world = AppWorld();
    Interface& ui = g_app->m_interface;
    const float cell = kPortraitCell * size;
    const float step = kPortraitStep * cell;
    const float pad = kPortraitPad * size;
    const int count = squad.m_members.Size();
    // Dark backing that starts pad right of x and extends leftwards. It is half of count steps
    // plus two pads wide: four members at size 70 give 2 × 38.5 + 14 = 91, covering x−84 to x+7.
    g_renderer->RectFill(x + pad, y - pad, -(count * step * 0.5f) - 2.0f * pad, 2.0f * pad + size, kPortraitBack);

    // Every row restarts at x truncated to a whole unit.
    const float rowStart = std::trunc(x);
    float q = rowStart;
    float left = q;
    float top = y;
    // After member i the slot moves left by step. When i + 1 equals count / 2, the row drops by
    // one cell and restarts at rowStart. Four members give 0,1 on top and 2,3 below; five give 0,1
    // and 2,3,4; a single member stays on one row.
    for (int i = 0; i < count; ++i)
    {
        const ObjectId& id = squad.m_members[i];
        // A member missing from the world leaves its slot empty but still uses it.
        if (WorldObject* member = world->GetObject(id))
        {
            const float cx = q - cell;
            g_renderer->Rect(cx, top, cell, cell, kPortraitFrame, kThinLine);
            const ObjectTemplate& look = MaterialLibrary::GetObject(member->m_type);
            // The toolbar sprite is used when it is non-negative; otherwise the object's normal
            // sprite is used.
            const int sprite = look.m_toolbarSprite >= 0 ? look.m_toolbarSprite : look.m_sprite;
            g_app->m_worldRenderer.BlitObjectSprite(sprite, cx, top, cell, cell, White, 0.0f, true, false);
            const bool selected = ui.IsSelected(id);
            if (selected)
                g_renderer->Rect(cx, top, cell, cell, White, kSelectedLine);
            if (member->IsBroken())
            {
                g_renderer->Line(cx, top, cx + cell, top + cell, kRed, kBrokenCrossWidth);
                g_renderer->Line(cx + cell, top, cx, top + cell, kRed, kBrokenCrossWidth);
            }
            if (WorldObject::IsEntity(member->m_type))
                g_app->m_worldRenderer.RenderNameplate(cx, top + cell - kNameplateHeight * cell, cell,
                                                       kNameplateHeight * cell, static_cast<Entity*>(member), true);
            // A click selects the member. If the member is already selected, the click makes the
            // camera track it instead.
            if (MouseIn(cx, top, cell, cell) && ClickedOnPanel())
            {
                if (selected)
                    ui.SetCameraTrack(id);
                else
                    ui.SelectObject(id, false);
            }
        }
        q -= step;
        // Because q moves by step rather than by cell, left ends 0.1 cell past the left edge of
        // the last slot.
        left = std::min(left, q);
        if (count / 2 == i + 1)
        {
            top += cell;
            q = rowStart;
        }
    }
    // For example, four members at size 70 with a whole-number x give left = x − 77, so 77 is
    // returned.
    return x - left;
}
