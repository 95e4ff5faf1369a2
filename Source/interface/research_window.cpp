/*
 * The research board: a full-screen cork board with one sticky note per research item from
 * ItemWarden up, joined by red strings to each item's prerequisite. Each frame, RenderCanvas
 * derives a zoom from the screen size, lays out every note from its item's board position, and
 * draws the cork, strings and notes. It then highlights the note under the mouse, handles its
 * clicks and shows its tooltip. Clicking pays for and begins an item, or pauses and resumes one
 * under way. Update moves a dragged note in layout editing and keeps one stopwatch loop playing
 * per item in progress. The air-conditioning loop runs from construction until the screen closes.
 */
#include "interface/research_window.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "app.h"
#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "dialog/components/canvas.h"
#include "dialog/components/check_box.h"
#include "dialog/components/clip_scope.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "dialog/rich_text_popup.h"
#include "gucci/input.h"
#include "gucci/key_codes.h"
#include "gucci/window_manager.h"
#include "interface/hud_sprite.h"
#include "interface/interface.h"
#include "math/random.h"
#include "render/app_dialog_renderer.h"
#include "render/renderer.h"
#include "render/sprite_bank.h"
#include "render/world_renderer.h"
#include "resource/image.h"
#include "resource/resource.h"
#include "sound/sound_system.h"
#include "text/language_table.h"
#include "world/material_library.h"
#include "world/work/finance_system.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{

// Every board sound event is triggered on this one sound object.
constexpr const char* kSoundObject = "_Bureaucracy";
constexpr int kNumStopwatchSounds = 3;

// A wide screen shows the board's whole width, any other its whole height.
constexpr float kWideScreenRatio = 1.5f;
// A note's side in board units; RenderCanvas multiplies it by the zoom and truncates it to whole
// pixels, so a zoom of 0.5 gives 52 px notes.
constexpr float kNoteUnits = 105.0f;
// Notes of an item that is not yet possible are faded to this.
constexpr float kImpossibleAlpha = 0.4f;
// Under this progress an item has not been begun.
constexpr float kNotBegun = 1e-6f;

constexpr Colour kCorkTint(200, 200, 200, 255);
// The cork overhangs the board by this share on the left and top.
constexpr float kCorkOverhang = 0.03f;
// With the 0.03 overhang at the top, a height of 1.06 canvas heights also overhangs the bottom by
// 0.03.
constexpr float kCorkHeightShare = 1.06f;

constexpr int kMajorGridSpacing = 100;
constexpr float kMinorGridAlpha = 0.2f;
constexpr float kMajorGridAlpha = 0.5f;
constexpr float kEditFrameWidth = 4.0f;
constexpr float kEditFrameGap = 2.0f;

// Strings run from below a note's top edge, this many units down.
constexpr float kStringDrop = 10.0f;
// Strings meet a note this share of the note size left of its centre, and a prerequisite's note
// the same share right of its centre.
constexpr float kStringReach = 0.4f;
constexpr float kStringShadowOffset = 2.0f;
constexpr float kStringShadowWidth = 4.0f;
constexpr float kStringWidth = 3.0f;
constexpr Colour kStringColour(230, 20, 20, 255);
constexpr int kStringShadowAlpha = 75;

constexpr Colour kResearchedTint(255, 229, 138, 255);
constexpr Colour kPendingTint(153, 137, 82, 255);
constexpr Colour kHoverFill(255, 255, 255, 50);

// Text sizes in board units.
constexpr float kApprovedSize = 12.0f;
constexpr float kStaffCountSize = 24.0f;
constexpr float kNameSize = 16.0f;
constexpr float kTimeSize = 14.0f;
constexpr float kPriceSize = 30.0f;
// The approval and the name take this share of the note's height.
constexpr float kTextBandShare = 0.3f;
constexpr float kApprovedTopShare = 0.7f;
constexpr float kStaffCountXShare = 0.75f;
constexpr float kStaffCountRaise = 12.0f;

constexpr float kBarWidthShare = 0.6f;
constexpr float kBarHeightShare = 0.12f;
constexpr float kBarRaise = 1.5f;
constexpr Colour kBarFill(255, 229, 138, 255);
constexpr Colour kBarProgress(90, 150, 225, 250);
constexpr Colour kBarOutline(0, 0, 0, 150);
// "In progress..." shows for the first half of each blink.
constexpr double kBlinkSeconds = 1.5;
constexpr double kBlinkShownSeconds = 0.75;

constexpr float kIconShare = 0.4f;
constexpr float kPriceAngle = -0.3f;
constexpr int kPriceShadowAlpha = 155;
constexpr Colour kPriceColour(255, 0, 0, 255);

constexpr Colour kTooltipCostColour(255, 0, 0, 255);
constexpr float kTooltipCostSize = 20.0f;
constexpr float kTooltipGapSize = 10.0f;
constexpr float kTooltipGap = 10.0f;
constexpr float kTooltipWidthNotes = 2.0f;

// In layout editing, the right button held over a note researches it this
// many minutes per second.
constexpr float kEditResearchRate = 500.0f;

constexpr int kMinutesPerHour = 60;

void TriggerBureaucracySound(const char* event)
{
    if (g_soundSystem)
        g_soundSystem->TriggerEvent(kSoundObject, event);
}

int StartBureaucracyLoop(const std::string& event)
{
    // -1 without a sound system, the same value StopSound and UpdateStopwatches treat as no loop
    // playing.
    return g_soundSystem ? g_soundSystem->TriggerEvent(kSoundObject, event.c_str()) : -1;
}

void StopSound(int& handle)
{
    if (g_soundSystem && handle != -1)
        g_soundSystem->StopAllSounds(handle, false);
    // Resetting to -1 lets StopSound run again on the same handle and tells UpdateStopwatches that
    // a new loop may start.
    handle = -1;
}

Colour Faded(Colour colour, float alpha)
{
    // Scales the colour's own alpha: 0.4 on 255 gives 102.
    colour.m_a = static_cast<unsigned char>(static_cast<int>(alpha * colour.m_a));
    return colour;
}

ResearchItem& Item(int item)
{
    // Unchecked index; every caller passes an item below ResearchSystem::NumItems.
    return ResearchSystem::s_researchItems[item];
}

bool IsPossible(int item)
{
    const World* world = TheWorld();
    return world && world->m_researchSystem->IsPossible(item, false);
}

bool IsBegun(const ResearchItem& research)
{
    // Any progress away from zero, either sign, counts as begun.
    return std::fabs(research.m_progress) >= kNotBegun;
}

LString Format(const char* format, int value)
{
    char text[32];
    // The text is truncated to 31 characters.
    std::snprintf(text, sizeof(text), format, value);
    return MakeLString(text);
}

bool LeftPressed()
{
    // The click flag, unlike the held m_lmb that DragNote follows.
    return g_inputManager && g_inputManager->m_lmbClicked;
}

}  // namespace

ResearchWindow::ResearchWindow()
{
    // Every item's slot starts with no stopwatch loop.
    m_stopwatchSounds.fill(-1);
    TriggerBureaucracySound("EnterScreen");
    m_airconSound = StartBureaucracyLoop("BereaucracyAircon");
}

ResearchWindow::~ResearchWindow()
{
    StopSounds();
}

ResearchWindow* ResearchWindow::Open()
{
    if (!g_dialogManager)
        return nullptr;
    // Returns null without a dialog manager; otherwise the window is registered with no parent,
    // then filled to the screen and centred.
    auto* window = new ResearchWindow();
    g_dialogManager->RegisterWindow(window, nullptr);
    window->Maximise();
    window->Centralise();
    return window;
}

void ResearchWindow::CreateComponents()
{
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
    // The layout's debug checkbox drives m_debugMode, which switches on layout editing: grid,
    // frame, dragging and forced progress.
    if (auto* debugMode = dynamic_cast<CheckBox*>(GetComponent("DebugMode")))
        debugMode->RegisterBool(&m_debugMode);
    else
        AppDebugOut("WARNING: Failed to activate checkbox '%s'\n", "DebugMode");
    // The layout editor's controls are for the board's designer only.
    RemoveComponent("Save");
    RemoveComponent("DebugMode");
}

bool ResearchWindow::Update()
{
    // The interface closes the board on Escape.
    if (g_keyDeltas[KEY_ESC])
        return DialogWindow::Update();
    // Dragging runs before the stopwatches and only while Escape is not pressed this frame.
    DragNote();
    UpdateStopwatches();
    return DialogWindow::Update();
}

void ResearchWindow::DragNote()
{
    if (m_dragItem < 0 || !g_inputManager)
        return;
    const auto* canvas = dynamic_cast<const Canvas*>(GetComponent("Canvas"));
    // Releasing the left button, or a missing canvas, ends the drag.
    if (!g_inputManager->m_lmb || !canvas)
    {
        m_dragItem = -1;
        return;
    }
    // The board point under the mouse, so the note follows it.
    int x = static_cast<int>(static_cast<int>(g_inputManager->m_mouseX - (m_x + canvas->m_x - canvas->m_scrollX)) /
                             m_zoom);
    int y = static_cast<int>(static_cast<int>(g_inputManager->m_mouseY - (m_y + canvas->m_y - canvas->m_scrollY)) /
                             m_zoom);
    SnapToGrid(x, y);
    Item(m_dragItem).m_x = x;
    Item(m_dragItem).m_y = y;
}

void ResearchWindow::UpdateStopwatches()
{
    // Runs over all items from 0, not just those shown on the board.
    for (int item = 0; item < ResearchSystem::NumItems; ++item)
    {
        const float progress = Item(item).m_progress;
        // Only items strictly between 0 and 1 tick; untouched and finished items have their loop
        // stopped.
        if (progress <= 0.0f || progress >= 1.0f)
        {
            StopSound(m_stopwatchSounds[item]);
            continue;
        }
        if (m_stopwatchSounds[item] == -1)
        {
            // One of three variants is picked when the loop starts; it plays unchanged until the
            // item leaves the range.
            const int variant = 1 + static_cast<int>(g_random.rand() % kNumStopwatchSounds);
            m_stopwatchSounds[item] = StartBureaucracyLoop("BureaucracyStopwatch" + std::to_string(variant));
        }
    }
}

void ResearchWindow::StopSounds()
{
    // Runs both on closing and in the destructor; the second pass finds every handle already -1.
    StopSound(m_airconSound);
    for (int& handle : m_stopwatchSounds)
        StopSound(handle);
}

void ResearchWindow::Render()
{
    if (g_renderer)
        g_renderer->RectFill(m_x, m_y, m_w, m_h, Black);
}

void ResearchWindow::RenderEvent(DialogRenderEvent* event)
{
    DialogWindow::RenderEvent(event);
    const DialogComponent* component = event->m_component;
    // The board is drawn only into the component named "Canvas" that really is a Canvas, so the
    // static_cast in RenderCanvas holds.
    if (component->m_name != "Canvas" || !dynamic_cast<const Canvas*>(component))
        return;
    // Drawing stays clipped to the canvas rectangle while this scope lives, hiding notes scrolled
    // out of view.
    ClipScope clip(event->m_x, event->m_y, component->m_w, component->m_h);
    RenderCanvas(event);
}

void ResearchWindow::InputEvent(DialogInputEvent* event)
{
    const DialogComponent* component = GetComponent(event->m_componentId);
    // The Save button writes the current note positions through the research system;
    // CreateComponents removes it, so this fires only where the button still exists.
    if (component && event->LeftClick() && component->m_name == "Save")
    {
        ResearchSystem::WriteLayout();
        return;
    }
    if (component && event->LeftClick() && component->m_name == "CloseScreen")
    {
        // The interface returns to its top-level mode before the window closes; the sounds stop
        // here rather than waiting for the destructor.
        if (g_app)
            g_app->m_interface.SelectMode(Interface::ModeTopLevel);
        Close();
        TriggerBureaucracySound("ExitScreen");
        StopSounds();
        return;
    }
    DialogWindow::InputEvent(event);
}

float ResearchWindow::CalculateZoom(float screenW, float screenH)
{
    // Example: 1920×1080 has a ratio of 1.78, so the zoom fits the board's width; 1280×1024 has
    // 1.25, so it fits the height.
    return screenW / screenH >= kWideScreenRatio ? screenW / BoardWidth : screenH / BoardHeight;
}

void ResearchWindow::RenderGrid(float x, float y, float w, float h, int spacing, float alpha)
{
    if (!g_renderer || spacing <= 0)
        return;
    // Alpha is out of 100, not 255: 0.2 gives 20 and 0.5 gives 50.
    const Colour colour(255, 255, 255, static_cast<unsigned char>(static_cast<int>(alpha * 100.0f)));
    for (float lineX = x; lineX <= x + w; lineX += static_cast<float>(spacing))
        g_renderer->Line(lineX, y, lineX, y + h, colour, 1.0f);
    for (float lineY = y; lineY <= y + h; lineY += static_cast<float>(spacing))
        g_renderer->Line(x, lineY, x + w, lineY, colour, 1.0f);
}

void ResearchWindow::SnapToGrid(int& x, int& y)
{
    // Integer division rounds towards zero: 2.5 spacings snap to 2, and a negative coordinate
    // snaps towards zero, not downwards.
    x = x / GridSpacing * GridSpacing;
    y = y / GridSpacing * GridSpacing;
}

void ResearchWindow::RenderCanvas(DialogRenderEvent* event)
{
    auto* canvas = static_cast<Canvas*>(event->m_component);
    // Recomputed every frame so the board follows the screen size; DragNote relies on the zoom
    // left here.
    m_zoom = CalculateZoom(ScreenWidth(), ScreenHeight());
    canvas->SetCanvasSize(BoardWidth * m_zoom, BoardHeight * m_zoom);
    float canvasW = 0.0f;
    float canvasH = 0.0f;
    canvas->GetCanvasSize(canvasW, canvasH);
    // The board origin on screen is the canvas origin less the scroll; the note size is truncated
    // to whole pixels so every note matches.
    const BoardView view{event->m_x - canvas->m_scrollX, event->m_y - canvas->m_scrollY,
                         static_cast<float>(static_cast<int>(kNoteUnits * m_zoom))};

    if (g_renderer)
    {
        if (Image* cork = g_resource ? g_resource->GetImage(CorkImage) : nullptr)
        {
            const float corkH = kCorkHeightShare * canvasH;
            // Keeps the cork image's aspect ratio at the chosen height.
            const float corkW = corkH * static_cast<float>(cork->Width()) / static_cast<float>(cork->Height());
            g_renderer->Blit(cork, view.m_x - kCorkOverhang * canvasW, view.m_y - kCorkOverhang * canvasH, corkW,
                             corkH, kCorkTint);
        }
        if (m_debugMode)
        {
            // The grids cover the component's visible rectangle and do not scroll with the board.
            RenderGrid(event->m_x, event->m_y, event->m_component->m_w, event->m_component->m_h, GridSpacing,
                       kMinorGridAlpha);
            RenderGrid(event->m_x, event->m_y, event->m_component->m_w, event->m_component->m_h, kMajorGridSpacing,
                       kMajorGridAlpha);
            g_renderer->Rect(view.m_x, view.m_y, canvasW, canvasH, White, kEditFrameWidth);
            g_renderer->Rect(view.m_x - kEditFrameGap, view.m_y - kEditFrameGap, canvasW + 2.0f * kEditFrameGap,
                             canvasH + 2.0f * kEditFrameGap, Black, kEditFrameWidth);
        }
        // Strings are drawn before the notes, so the notes cover their ends.
        RenderStrings(view);
    }

    // Notes are drawn in item order, so higher items lie on top; the hovered one is highlighted
    // straight after its own note is drawn.
    const int hovered = FindNoteUnderMouse(view);
    for (int item = ResearchSystem::ItemWarden; item < ResearchSystem::NumItems; ++item)
    {
        const NoteBox box = LayOutNote(item, view);
        RenderNote(item, box);
        if (item == hovered)
            HoverNote(item, box);
    }
    // Cleared only when no note is hovered, so leaving a note and returning plays the rollover
    // sound again.
    if (hovered == -1)
        m_hoverItem = -1;
}

ResearchWindow::NoteBox ResearchWindow::LayOutNote(int item, const BoardView& view) const
{
    const ResearchItem& research = Item(item);
    const int size = static_cast<int>(view.m_noteSize);
    // Notes that show an object are square; the others are half as high, e.g. 52 by 26.
    const int height = research.m_shownType > 0 ? size : size / 2;
    // An item's board x marks its note's horizontal centre and its board y the top edge.
    const float left = static_cast<float>(static_cast<int>(static_cast<float>(research.m_x) * m_zoom + view.m_x -
                                                           static_cast<float>(size / 2)));
    const float top = static_cast<float>(static_cast<int>(static_cast<float>(research.m_y) * m_zoom + view.m_y));
    return {left, top, static_cast<float>(size), static_cast<float>(height)};
}

int ResearchWindow::FindNoteUnderMouse(const BoardView& view) const
{
    // The mouse must be over this window's canvas with no other window in front.
    if (!g_inputManager || !IsMouseOnCanvas())
        return -1;
    const float mouseX = static_cast<float>(g_inputManager->m_mouseX);
    const float mouseY = static_cast<float>(g_inputManager->m_mouseY);
    // Searched from the last item down to match the drawing order, so the top-most note wins where
    // notes overlap.
    for (int item = ResearchSystem::NumItems - 1; item >= ResearchSystem::ItemWarden; --item)
    {
        if (LayOutNote(item, view).Contains(mouseX, mouseY))
            return item;
    }
    return -1;
}

bool ResearchWindow::IsMouseOnCanvas() const
{
    if (!g_dialogManager)
        return false;
    int windowId = -1;
    int componentId = -1;
    g_dialogManager->LookUnderMouse(windowId, componentId);
    const DialogComponent* component = windowId == m_id ? GetComponent(componentId) : nullptr;
    return component && component->m_name == "Canvas";
}

float ResearchWindow::NoteAlpha(int item) const
{
    // Layout editing shows every note fully opaque.
    return IsPossible(item) || m_debugMode ? 1.0f : kImpossibleAlpha;
}

void ResearchWindow::RenderStrings(const BoardView& view) const
{
    const float reach = kStringReach * view.m_noteSize;
    const float drop = kStringDrop * m_zoom;
    for (int item = ResearchSystem::ItemWarden; item < ResearchSystem::NumItems; ++item)
    {
        const int prerequisite = Item(item).m_prerequisite;
        // Items without a prerequisite on the board get no string.
        if (prerequisite < ResearchSystem::ItemWarden || prerequisite >= ResearchSystem::NumItems)
            continue;
        const float alpha = NoteAlpha(item);
        // Each string runs from left of the dependent note to right of its prerequisite, both
        // dropped below the top, and fades with the dependent item.
        const float ax = static_cast<float>(Item(item).m_x) * m_zoom + view.m_x - reach;
        const float ay = static_cast<float>(Item(item).m_y) * m_zoom + view.m_y + drop;
        const float bx = static_cast<float>(Item(prerequisite).m_x) * m_zoom + view.m_x + reach;
        const float by = static_cast<float>(Item(prerequisite).m_y) * m_zoom + view.m_y + drop;
        const float offset = kStringShadowOffset;
        // The shadow's offset stays 2 px at any zoom, while its width scales.
        g_renderer->Line(ax + offset, ay + offset, bx + offset, by + offset,
                         Colour(0, 0, 0, static_cast<unsigned char>(static_cast<int>(alpha * kStringShadowAlpha))),
                         kStringShadowWidth * m_zoom);
        g_renderer->Line(ax, ay, bx, by, Faded(kStringColour, alpha), kStringWidth * m_zoom);
    }
}

void ResearchWindow::RenderNote(int item, const NoteBox& box) const
{
    if (!g_renderer || !g_app)
        return;
    const ResearchItem& research = Item(item);
    const float alpha = NoteAlpha(item);
    const int postit = g_app->m_interface.m_spriteBank.LookupSpriteId("Postit");
    // Researched notes are tinted bright; an unfinished note, or a finished one still desired, is
    // overlaid with the darker tint.
    if (research.m_progress >= 1.0f)
        BlitHudSprite(postit, box.m_left, box.m_top, box.m_w, box.m_h, Faded(kResearchedTint, alpha), 0.0f);
    if (research.m_progress < 1.0f || research.m_desired)
        BlitHudSprite(postit, box.m_left, box.m_top, box.m_w, box.m_h, Faded(kPendingTint, alpha), 0.0f);

    const Colour ink = Faded(Black, alpha);
    if (research.m_progress >= 1.0f)
    {
        // "APPROVED" uses unfaded black, unlike the rest of the note's text.
        g_renderer->TextInBox(box.m_left, box.m_top + kApprovedTopShare * box.m_h, box.m_w, kTextBandShare * box.m_h,
                              Black, kApprovedSize * m_zoom, true, U"APPROVED");
        // For this kind, the count is of world objects of the entity type the item maps onto; 0
        // where there is none.
        if (research.m_kind == 1)
        {
            const int head = ResearchSystem::MapResearchOntoEntityType(item);
            const World* world = TheWorld();
            const int staff = head >= 0 && world ? world->CountObjectsOfType(head) : 0;
            g_renderer->TextCentre(box.m_left + kStaffCountXShare * box.m_w,
                                   box.m_top + 0.5f * box.m_h - kStaffCountRaise, ink, kStaffCountSize * m_zoom,
                                   Format("x%d", staff));
        }
    }
    g_renderer->TextInBox(box.m_left, box.m_top, box.m_w, kTextBandShare * box.m_h, ink, kNameSize * m_zoom, true,
                          research.m_localisedName);
    if (research.m_progress < 1.0f)
        RenderProgress(item, box, alpha);

    const float centreX = box.m_left + 0.5f * box.m_w;
    const float centreY = box.m_top + 0.5f * box.m_h;
    if (research.m_shownType > 0)
    {
        const SpriteBank& objects = g_app->m_worldRenderer.GetObjectSprites();
        const float side = kIconShare * box.m_w;
        BlitUprightSprite(objects, MaterialLibrary::GetObject(research.m_shownType).m_sprite,
                          std::floor(centreX) - 0.5f * side, std::floor(centreY) - 0.5f * side, side, side,
                          Faded(White, alpha), 0.0f);
    }
    // The price shows only before any progress, negated: a cost of -500 prints $500.
    if (research.m_progress <= 0.0f)
    {
        const LString price = Format("$%d", -research.m_cost);
        const Colour shadow(0, 0, 0, static_cast<unsigned char>(static_cast<int>(alpha * kPriceShadowAlpha)));
        g_renderer->TextAngled(centreX + 1.0f, centreY + 1.0f, shadow, kPriceSize * m_zoom, kPriceAngle, price);
        g_renderer->TextAngled(centreX, centreY, Faded(kPriceColour, alpha), kPriceSize * m_zoom, kPriceAngle, price);
    }
}

void ResearchWindow::RenderProgress(int item, const NoteBox& box, float alpha) const
{
    const ResearchItem& research = Item(item);
    // Example: a duration of 300 at progress 0.25 leaves 225, shown as "(3h 45m)".
    const int remaining = static_cast<int>(static_cast<float>(research.m_duration) * (1.0f - research.m_progress));
    const float barW = kBarWidthShare * box.m_w;
    const float barH = kBarHeightShare * box.m_w;
    const float barX = box.m_left + 0.5f * box.m_w - 0.5f * barW;
    const float barY = box.m_top + box.m_h - kBarRaise * barH;
    // A paused item shows only how long it has left.
    if (research.m_desired && IsPossible(item))
    {
        g_renderer->RectFill(barX, barY, barW, barH, kBarFill);
        g_renderer->RectFill(barX, barY, research.m_progress * barW, barH, kBarProgress);
        g_renderer->Rect(barX, barY, barW, barH, kBarOutline, 1.0f);
    }
    const Colour ink = Faded(Black, alpha);
    char time[32];
    std::snprintf(time, sizeof(time), "(%dh %dm)", remaining / kMinutesPerHour, remaining % kMinutesPerHour);
    g_renderer->TextInBox(barX, barY, barW, barH, ink, kTimeSize * m_zoom, true, MakeLString(time));
    // "In progress..." shows while the time modulo 1.5 s is under 0.75 s.
    if (research.m_desired && std::fmod(GetHighResTime(), kBlinkSeconds) < kBlinkShownSeconds)
        g_renderer->TextInBox(barX, barY - barH, barW, barH, ink, kTimeSize * m_zoom, true, U"In progress...");
}

void ResearchWindow::HoverNote(int item, const NoteBox& box)
{
    // The rollover sound plays once each time the mouse enters a different note.
    if (m_hoverItem != item)
    {
        TriggerBureaucracySound("ResearchRollover");
        m_hoverItem = item;
    }
    if (g_renderer)
        g_renderer->RectFill(box.m_left, box.m_top, box.m_w, box.m_h, kHoverFill);
    if (m_debugMode)
    {
        // In layout editing, a left press starts dragging the note and the right button held
        // pushes its research forward by frame time × 500.
        if (LeftPressed())
            m_dragItem = item;
        if (g_inputManager && g_inputManager->m_rmb)
            if (World* world = TheWorld())
                world->m_researchSystem->Research(item, static_cast<float>(GetFrameTime()) * kEditResearchRate);
    }
    else if (LeftPressed())
    {
        ClickNote(item);
    }
    ShowTooltip(item, box);
}

void ResearchWindow::ClickNote(int item)
{
    World* world = TheWorld();
    ResearchItem& research = Item(item);
    // Every click but a paid start plays the refusal: a locked item, no
    // money, a pause or a resume.
    if (!world || !IsPossible(item))
    {
        TriggerBureaucracySound("ResearchFailed");
        return;
    }
    // A fresh item: the start is paid for, and it only proceeds if affordable.
    if (!research.m_desired && !IsBegun(research))
    {
        // Unpaid research would show as under way while nobody works on it.
        if (!world->m_financeSystem->CanAfford(research.m_cost))
        {
            TriggerBureaucracySound("ResearchFailed");
            return;
        }
        world->m_researchSystem->BeginResearch(item);
        research.m_desired = true;
        return;
    }
    // Pauses the research under way, or resumes it.
    TriggerBureaucracySound("ResearchFailed");
    research.m_desired = !research.m_desired;
}

void ResearchWindow::ShowTooltip(int item, const NoteBox& box) const
{
    if (!g_dialogManager)
        return;
    RichTextPopup* popup = RichTextPopup::GetOrCreatePopup();
    // The popup is rebuilt only when it reports itself ready.
    if (!popup->ReadyForUpdate())
        return;
    const ResearchItem& research = Item(item);
    popup->Clear();
    popup->AddLine(research.m_localisedName, AppDialogRenderer::TooltipTitle);
    const int head = ResearchSystem::MapResearchOntoEntityType(research.m_department);
    // Only a type above 0 adds the department line.
    if (head > 0)
        popup->AddLine(ReplaceFlags(LookupGlobalPhrase("research_requires_short"), 'X',
                                    MaterialLibrary::GetObject(head).m_displayName),
                       AppDialogRenderer::TooltipEmphasis);
    // Free items get no cost line.
    if (research.m_cost != 0)
        popup->AddLine(Format("Cost : $%d", -research.m_cost), kTooltipCostColour, kTooltipCostSize);
    popup->AddBlankLine(kTooltipGapSize);
    popup->AddBlankLine(kTooltipGapSize);
    const std::string key = std::string("researchtooltip_") + research.m_name;
    // The body text is added only where its phrase "researchtooltip_" + name exists.
    if (g_languageTable && g_languageTable->DoesPhraseExist(key))
        popup->AddLines(LookupGlobalPhrase(key), AppDialogRenderer::TooltipBody,
                        static_cast<int>(kTooltipWidthNotes * box.m_w));
    popup->Finished();

    // Under the note, or beside it, towards the middle, where there is no room below.
    if (box.m_top + box.m_h + popup->m_h + kTooltipGap > ScreenHeight())
    {
        const float x = box.m_left < 0.5f * ScreenWidth() ? box.m_left + box.m_w + kTooltipGap
                                                           : box.m_left - popup->m_w - kTooltipGap;
        popup->SetPosition(x, box.m_top);
    }
    else
    {
        popup->SetPosition(box.m_left + 0.5f * box.m_w - 0.5f * popup->m_w, box.m_top + box.m_h + kTooltipGap);
    }
}
