/*
 * Builds the photo gallery page. The constructor makes one entry per polaroid tracker, with its
 * image path under the data folder, and locks every entry whose tracker is not unlocked.
 * CreateComponents builds the page, then selects the photo found last and scrolls to it; this
 * happens once, because the static is reset to -1 when read. RenderEvent draws a blinking NEW
 * label over each icon whose tracker is still unseen, and an outline around the selected icon. The
 * destructor marks every photo seen, but only while a world exists.
 */
#include "interface/codex/codex_polaroids_window.h"

#include <cmath>

#include "app.h"
#include "dialog/components/icon_box.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "render/renderer.h"
#include "text/lstring.h"
#include "world/polaroid_system.h"
#include "world/world.h"

namespace
{

constexpr const char* kLayout = "codex-polaroids.txt";
constexpr const char* kDataFolder = "data/";
// The "NEW" label's share of the icon's height.
constexpr float kLabelShare = 0.2f;
const Colour kLabelColour(255, 0, 0, 255);
const Colour kLabelDimmed(255, 0, 0, 127);
const Colour kSelectedOutline(0, 0, 0, 255);
constexpr float kOutlineWidth = 2.0f;

// The polaroid system belongs to the world: without one nothing was found
// and nothing is to be marked.
bool HasWorld()
{
    return g_app && g_app->m_world;
}

// The photo found last, once: the next gallery opens unselected.
int TakeLatestUnlock()
{
    if (!HasWorld())
        return -1;
    const int latest = PolaroidSystem::s_latestUnlock;
    PolaroidSystem::s_latestUnlock = -1;
    return latest;
}

// Across the icon's foot, lit in the second half of each second and dimmed
// in the first.
void RenderNewLabel(float x, float y, float w, float h)
{
    const double now = g_dialogManager ? g_dialogManager->Now() : 0.0;
    // The fractional part of the clock picks the colour: at Now() = 12.3 it is 0.3, below 0.5, so
    // dimmed; at 12.7 the label is full red. Without a dialog manager the time is 0, so the label
    // stays dimmed.
    const Colour& colour = now - std::floor(now) < 0.5 ? kLabelDimmed : kLabelColour;
    const float labelH = kLabelShare * h;
    // The label box is a fifth of the icon's height, on its bottom edge: a 100-pixel icon gets a
    // 20-pixel box starting at y + 80.
    g_renderer->TextInBox(x, y + h - labelH, w, labelH, colour, labelH, true, LString(U"NEW"));
}

}  // namespace

CodexPolaroidsWindow::CodexPolaroidsWindow()
{
    m_listStyle = ListStyleNumbered;
    for (const auto& tracker : PolaroidSystem::s_polaroids)
    {
        auto* entry = new CodexEntry(tracker->m_name, MakeLString(tracker->m_name));
        entry->m_image = kDataFolder + tracker->m_name;
        entry->m_locked = tracker->m_status != PolaroidTracker::StatusUnlocked;
        m_entries.PutDataAtEnd(entry);
    }
}

CodexPolaroidsWindow::~CodexPolaroidsWindow()
{
    if (HasWorld())
        PolaroidSystem::MarkAllSeen();
}

void CodexPolaroidsWindow::CreateComponents()
{
    BuildPage(kLayout, "codex_polaroids");
    const int latest = TakeLatestUnlock();
    // A result of -1, or a latest photo that is still locked, leaves the selection unchanged.
    // Otherwise the description is cleared and the thumbnail loaded, just as
    // CodexWindow::InputEvent does for a clicked entry.
    if (m_entries.ValidIndex(latest) && !m_entries[latest]->m_locked)
    {
        m_selected = latest;
        m_description.Clear();
        LoadThumbnail(m_entries[latest]->m_image, false);
    }
    ShowSelectedIcon();
}

void CodexPolaroidsWindow::ShowSelectedIcon()
{
    if (!m_entries.ValidIndex(m_selected))
        return;
    // Nothing is selected here unless the layout's List is an icon box; a selection list is
    // skipped.
    auto* icons = dynamic_cast<IconBox*>(GetComponent("List"));
    if (!icons)
        return;
    icons->SelectIcon(m_selected);
    // The box places its icons as it draws them.
    RenderComponents();
    icons->ScrollToEnsureVisible(m_selected);
}

void CodexPolaroidsWindow::RenderEvent(DialogRenderEvent* event)
{
    CodexWindow::RenderEvent(event);
    const auto* icon = dynamic_cast<const IconBoxItem*>(event->m_component);
    if (!icon || !g_renderer)
        return;
    const PolaroidTracker* tracker = PolaroidSystem::GetTracker(icon->m_index);
    if (tracker && tracker->m_unseen)
        RenderNewLabel(event->m_x, event->m_y, icon->m_w, icon->m_h);
    // The outline sits one pixel outside the icon on every side, hence the two extra pixels of
    // width and height.
    if (icon->m_index == m_selected)
        g_renderer->Rect(event->m_x - 1.0f, event->m_y - 1.0f, icon->m_w + 2.0f, icon->m_h + 2.0f, kSelectedOutline,
                         kOutlineWidth);
}

void CodexPolaroidsWindow::InputEvent(DialogInputEvent* event)
{
    CodexWindow::InputEvent(event);
    // The book's base handling runs first. Close then clears the whole stack rather than popping
    // one page.
    if (event->LeftClick() && event->m_component && event->m_component->m_name == "Close")
        CloseCodex();
}
