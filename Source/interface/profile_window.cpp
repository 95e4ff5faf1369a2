/*
 * Draws the profiler viewer in the overlay pass: it walks the profiler's tree of timed sections
 * recursively, drawing one row per child with its name, timing text and a bar, then an "(unknown)"
 * row for time no child covers, and finally a graph of recent frame times. m_rowCursor is the
 * shared state: it is reset each frame, advanced by every drawn row, used by IsRowClicked to
 * hit-test the row about to be drawn, and read by Update to size the scrolling container. The
 * count of open windows means the profiler is stopped only when the last window closes.
 */
#include "interface/profile_window.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "debug/debug_utils.h"
#include "dialog/components/canvas.h"
#include "dialog/components/check_box.h"
#include "dialog/components/clip_scope.h"
#include "dialog/components/drop_down_menu.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "gucci/input.h"
#include "math/math_utils.h"
#include "profiler/profiler.h"
#include "render/renderer.h"

namespace
{

constexpr const char* kTreeFont = "verdana";
constexpr float kTextSize = 13.0f;
// Every row advances m_rowCursor by this, and the click test uses the same band, so both must
// match the drawn spacing.
constexpr float kRowHeight = 13.0f;
// The tree starts this far inside the container.
constexpr float kTreeLeft = 5.0f;
constexpr float kTreeTop = 10.0f;
// Column positions are measured from the row's left edge; the third column's text is right-aligned
// at this x.
constexpr float kSecondColumn = 180.0f;
constexpr float kThirdColumn = 300.0f;
// Bars start this far right of the tree's x, and their room ends kBarRightMargin short of the
// window's right edge.
constexpr float kBarColumn = 310.0f;
constexpr float kBarRightMargin = 30.0f;
constexpr float kBarHeight = 11.0f;
// Clicks right of this, counted from the window's right edge, hit no row.
constexpr float kClickRightMargin = 50.0f;

// Profiler times are in seconds; this converts them to milliseconds and also caps a section's time
// at one full second.
constexpr double kMillisecondsPerSecond = 1000.0;
// Brightness is base plus range times the share of a second, clamped at the floor by Level: 500 ms
// gives 105 + 75 = 180, while 100 ms gives 120, which is raised to kMinGrey, 150.
constexpr double kGreyBase = 105.0;
constexpr double kGreyRange = 150.0;
constexpr int kMinGrey = 150;
constexpr int kMinRed = 105;
constexpr int kMaxLevel = 255;
// A call this long shows at full brightness in the min-max mode.
constexpr double kLongCallSeconds = 0.1;
// Less unaccounted time than this is not worth a row.
constexpr double kMinRemainder = 10.0;
// Expanded rows use this fixed near-white colour, whatever their time.
constexpr Colour kExpandedText(255, 255, 255, 205);

// The graph's full height stands for 100 ms, so a 50 ms frame reaches halfway up.
constexpr float kGraphScaleMs = 100.0f;
constexpr Colour kReferenceLine(255, 255, 255, 100);
constexpr Colour kFrameLine(255, 0, 0, 200);
constexpr float kLabelLeft = 10.0f;
constexpr float kLabelRaise = 6.0f;
constexpr float kLabelSize = 12.0f;
const struct
{
    float m_ms;
    const char* m_label;
} kReferenceLines[] = {
    {50.0f, "50ms per frame (20 fps)"},
    {33.0f, "33ms per frame (30 fps)"},
    {16.0f, "16ms per frame (60 fps)"},
};

// Truncates to int, then clamps to [low, 255]; for example, Level(180.7, 150) is 180 and
// Level(120, 150) is 150.
unsigned char Level(double value, int low)
{
    return static_cast<unsigned char>(std::clamp(static_cast<int>(value), low, kMaxLevel));
}

// A child table can hold invalid slots, so only a valid index counts as a child.
bool HasChildren(const ProfiledElement* element)
{
    for (int i = 0; i < element->m_children.Size(); ++i)
    {
        if (element->m_children.ValidIndex(i))
            return true;
    }
    return false;
}

// Taken before the rows are drawn, since a click may change what lies below.
std::vector<ProfiledElement*> ChildrenInNameOrder(ProfiledElement* element)
{
    std::vector<ProfiledElement*> children;
    SortingHashTable<ProfiledElement*>& table = element->m_children;
    // Uses the table's own ordered walk, which ends with -1.
    for (int i = table.BeginOrderedWalk(); i != -1; i = table.NextOrderedIndex())
        children.push_back(table[i]);
    return children;
}

}  // namespace

// The names are added to the drop-down in enum order, so the int it writes equals a Mode value.
const char* const ProfileWindow::s_modeNames[NumModes] = {"Total", "Min - Max"};
int ProfileWindow::s_numOpen = 0;

ProfileWindow::ProfileWindow()
{
    ++s_numOpen;
    Profiler::Start();
}

ProfileWindow::~ProfileWindow()
{
    // Another window's "glFinish" box still points into the profiler.
    if (--s_numOpen == 0)
        Profiler::Stop();
}

void ProfileWindow::CreateComponents()
{
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
    if (DialogComponent* container = GetComponent("Container"))
        container->m_enabled = true;
    auto* glFinish = dynamic_cast<CheckBox*>(GetComponent("glFinish"));
    if (glFinish && g_profiler)
        glFinish->RegisterBool(&g_profiler->m_doGlFinish);
    else
        AppDebugOut("WARNING: Failed to activate checkbox '%s'\n", "glFinish");
    if (auto* mode = dynamic_cast<DropDownMenu*>(GetComponent("Mode")))
    {
        for (const char* name : s_modeNames)
            mode->AddOption(MakeLString(name));
        // The drop-down writes m_mode directly, and RenderElementProfile reads it on the next
        // draw.
        mode->RegisterInt(&m_mode);
    }
}

// m_rowCursor comes from the last RenderOverlay, so the scroll range lags the tree by one frame.
bool ProfileWindow::Update()
{
    // The tree scrolls once it is taller than the container.
    if (auto* container = dynamic_cast<Canvas*>(GetComponent("Container")))
        container->SetCanvasSize(container->m_w, m_rowCursor);
    return DialogWindow::Update();
}

void ProfileWindow::InputEvent(DialogInputEvent* event)
{
    // The base may rebuild the components and clear the event's one.
    const bool reset = event->LeftClick() && event->m_component && event->m_component->m_name == "Reset";
    DialogWindow::InputEvent(event);
    // The history is cleared only after the base has handled the click.
    if (reset && g_profiler)
        g_profiler->ResetHistory();
}

void ProfileWindow::RenderOverlay()
{
    if (!g_profiler || !g_renderer)
        return;
    // Both values are reset so that each frame's rows start again from the top of the tree.
    m_columnOffset = 0.0f;
    m_rowCursor = 0.0f;
    if (auto* container = dynamic_cast<Canvas*>(GetComponent("Container")))
    {
        float scrollX = 0.0f;
        float scrollY = 0.0f;
        container->GetRenderRange(scrollX, scrollY);
        const float left = m_x + container->m_x;
        const float top = m_y + container->m_y;
        ClipScope clip(left, top, container->m_w, container->m_h);
        g_renderer->SetFont(kTreeFont, false);
        // The root itself is never drawn as a row; its children start at indent 0.
        RenderElementProfile(left + kTreeLeft - scrollX, top + kTreeTop - scrollY, g_profiler->GetRootElement(), 0);
        g_renderer->SetFont("", false);
    }
    if (const DialogComponent* frameTimes = GetComponent("FrameTimes"))
        RenderFrameTimes(m_x + frameTimes->m_x, m_y + frameTimes->m_y, frameTimes->m_w, frameTimes->m_h);
}

bool ProfileWindow::IsRowClicked() const
{
    // Only a left click made this frame, in the focused window, can hit a row.
    if (!g_dialogManager || g_dialogManager->GetWindowFocus() != m_id || !g_inputManager ||
        !g_inputManager->m_lmbClicked)
        return false;
    const auto* container = dynamic_cast<const Canvas*>(GetComponent("Container"));
    if (!container)
        return false;
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    container->GetMousePos(mouseX, mouseY);
    // The row takes clicks where it is drawn.
    const float rowY = mouseY - kTreeTop;
    // This is called once per row, and only the row whose band holds the mouse matches: with
    // m_rowCursor at 26 and a mouse y of 40, rowY is 30, which lies in [26, 39).
    return mouseX > 0.0f && mouseX < m_w - kClickRightMargin && rowY >= m_rowCursor &&
           rowY < m_rowCursor + kRowHeight;
}

// Children with no recorded history are skipped. Each child's last time goes into shownSum, but a
// row is drawn only if the child had calls last frame. A click toggles a row before it is drawn,
// so the new state shows at once, and an expanded child's rows follow directly below it.
void ProfileWindow::RenderElementProfile(float x, float y, ProfiledElement* element, unsigned int indent)
{
    if (!HasChildren(element))
        return;
    // barRoom can be negative in a narrow window; barLength is clamped to at least 0 below.
    const int barX = static_cast<int>(x + kBarColumn);
    const int barRoom = static_cast<int>(m_x + m_w - static_cast<float>(barX) - kBarRightMargin);
    double shownSum = 0.0;

    for (ProfiledElement* child : ChildrenInNameOrder(element))
    {
        const double t = std::clamp(child->m_lastTime * kMillisecondsPerSecond, 0.0, kMillisecondsPerSecond);
        if (child->m_historyNumCalls == 0 ||
            child->m_historyTime * kMillisecondsPerSecond / child->m_historyNumCalls <= 0.0)
            continue;
        // Time is summed before the zero-call check, so a section that was silent this frame still
        // reduces the remainder.
        shownSum += t;
        if (child->m_lastNumCalls == 0)
            continue;

        const bool hasChildren = HasChildren(child);
        // A space marks a leaf, '-' an expanded section and '+' a collapsed one.
        const char marker[2] = {!hasChildren ? ' ' : child->m_isExpanded ? '-' : '+', '\0'};
        char name[256];
        // The marker is right-aligned in a field indent+1 wide, so deeper rows move right by the
        // indent step.
        std::snprintf(name, sizeof(name), "%*s %s", static_cast<int>(indent + 1), marker, child->m_name.c_str());
        char second[64];
        char third[32];
        double grey;
        int barLength;
        if (m_mode == ModeMinMax)
        {
            std::snprintf(second, sizeof(second), "%2.1f - %2.1f", child->m_shortest * kMillisecondsPerSecond,
                          child->m_longest * kMillisecondsPerSecond);
            std::snprintf(third, sizeof(third), " ");
            // A longest call of 0.1 s gives full brightness and a full bar; a 0.05 s call gives
            // grey 180 and half the bar.
            grey = kGreyRange * (child->m_longest / kLongCallSeconds) + kGreyBase;
            barLength = static_cast<int>(barRoom * 10.0 * child->m_longest);
        }
        else
        {
            // Shows the call count and the average milliseconds per call, with the total
            // milliseconds in the third column.
            std::snprintf(second, sizeof(second), "%5d x %-5.2f", child->m_lastNumCalls, t / child->m_lastNumCalls);
            std::snprintf(third, sizeof(third), "%4.0f", t);
            grey = kGreyRange * t / kMillisecondsPerSecond + kGreyBase;
            // For example, 250 ms with a barRoom of 400 gives a 100 px bar.
            barLength = static_cast<int>(barRoom * t / kMillisecondsPerSecond);
        }
        const unsigned char g = Level(grey, kMinGrey);
        barLength = std::clamp(barLength, 0, std::max(barRoom, 0));

        if (IsRowClicked())
        {
            AppReleaseAssert(child != g_profiler->GetRootElement(), "ProfileWindow::RenderElementProfile child==root");
            child->m_isExpanded = !child->m_isExpanded;
        }

        const float rowTop = y + m_rowCursor;
        const Colour text = child->m_isExpanded ? kExpandedText : Colour(g, g, g, 255);
        g_renderer->Text(x + m_columnOffset, rowTop, text, kTextSize, MakeLString(name));
        g_renderer->Text(x + m_columnOffset + kSecondColumn, rowTop, text, kTextSize, MakeLString(second));
        g_renderer->TextRight(x + m_columnOffset + kThirdColumn, rowTop, text, kTextSize, MakeLString(third));

        const Colour bar(255, 255, 255, g);
        const float barLeft = static_cast<float>(barX);
        const float barTop = rowTop + 1.0f;
        const float barRight = barLeft + static_cast<float>(barLength);
        // An expanded row's bar is drawn as an outline with three lines instead of a filled box.
        if (child->m_isExpanded)
        {
            // Open at the bottom, over the rows of its children.
            g_renderer->Line(barLeft, barTop, barRight, barTop, bar, 1.0f);
            g_renderer->Line(barLeft, barTop, barLeft, barTop + kBarHeight, bar, 1.0f);
            g_renderer->Line(barRight, barTop, barRight, barTop + kBarHeight, bar, 1.0f);
        }
        else
        {
            g_renderer->RectFill(barLeft, barTop, static_cast<float>(barLength), kBarHeight, bar);
        }
        // The cursor advances before recursing, so the child rows land below this one.
        m_rowCursor += kRowHeight;

        if (child->m_isExpanded && hasChildren)
            RenderElementProfile(x, y, child, indent + 2);
    }
    RenderRemainder(x, y, element, shownSum, indent, barX, barRoom);
}

// rest is the whole minus the children's shown sum. Above one second it is capped and drawn full
// red; at 10 ms or less, including negative values, no row is drawn. For example, a 40 ms parent
// with 25 ms shown leaves 15, so red is Level(107.25, 105), which is 107.
void ProfileWindow::RenderRemainder(float x, float y, const ProfiledElement* element, double shownSum,
                                    unsigned int indent, int barX, int barRoom)
{
    // The root's second is the whole frame's; below it, the parent's time.
    const double whole = strcasecmp(element->m_name.c_str(), "root") == 0
                             ? kMillisecondsPerSecond
                             : element->m_lastTime * kMillisecondsPerSecond;
    double rest = whole - shownSum;
    unsigned char red;
    if (rest > kMillisecondsPerSecond)
    {
        rest = kMillisecondsPerSecond;
        red = kMaxLevel;
    }
    else if (rest > kMinRemainder)
    {
        red = Level(kGreyRange * rest / kMillisecondsPerSecond + kGreyBase, kMinRed);
    }
    else
    {
        return;
    }
    const float rowTop = y + m_rowCursor;
    const Colour text(red, 0, 0, 255);
    char label[256];
    // The label starts at indent+2, the same column as the children's names.
    std::snprintf(label, sizeof(label), "%*s(unknown)", static_cast<int>(indent + 2), "");
    // Rounded, as seconds summed in floating point land just off whole
    // milliseconds.
    char amount[32];
    std::snprintf(amount, sizeof(amount), "(%ld)", std::lround(rest));
    g_renderer->Text(x + m_columnOffset, rowTop, text, kTextSize, MakeLString(label));
    g_renderer->TextRight(x + m_columnOffset + kThirdColumn, rowTop, text, kTextSize, MakeLString(amount));
    const int barLength = static_cast<int>(barRoom * rest / kMillisecondsPerSecond);
    g_renderer->RectFill(static_cast<float>(barX), rowTop + 1.0f, static_cast<float>(barLength), kBarHeight,
                         Colour(red, 0, 0, red));
    m_rowCursor += kRowHeight;
}

// Each reference line sits h * ms / 100 above the bottom, so with h = 200 the 50 ms line is 100 px
// up. Each frame takes one pixel column moving left; frames over 100 ms draw past the top.
void ProfileWindow::RenderFrameTimes(float x, float y, float w, float h) const
{
    if (!g_profiler)
        return;
    const float bottom = y + h;
    for (const auto& reference : kReferenceLines)
    {
        const float lineY = bottom - h * reference.m_ms / kGraphScaleMs;
        g_renderer->Line(x, lineY, x + w, lineY, kReferenceLine, 1.0f);
        g_renderer->Text(x + kLabelLeft, lineY - kLabelRaise, White, kLabelSize, MakeLString(reference.m_label));
    }
    // Newest at the right edge; the list is short enough to draw whole.
    const LList<int>& frameTimes = g_profiler->GetFrameTimes();
    for (int i = 0; i < frameTimes.Size(); ++i)
    {
        const float lineX = x + w - static_cast<float>(i);
        g_renderer->Line(lineX, bottom, lineX, bottom - static_cast<float>(frameTimes[i]) / kGraphScaleMs * h,
                         kFrameLine, 1.0f);
    }
}
