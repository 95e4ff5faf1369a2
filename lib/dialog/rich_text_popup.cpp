/*
 * Keeps one shared tooltip window in the dialog manager and fills it with styled text lines.
 * Callers get it each frame through GetOrCreatePopup, check ReadyForUpdate, then Clear, add lines
 * and call Finished before SetPosition, so the size is known when the popup is placed. Styles sit
 * in a static numbered table. Text width comes from a settable measure or the renderer. The
 * auto-remove timer, read from the manager's clock, drives both the fade and the removal.
 */
#include "dialog/rich_text_popup.h"

#include <algorithm>
#include <utility>

#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "dialog/dialog_manager.h"
#include "gucci/window_manager.h"
#include "math/math_utils.h"
#include "render/renderer.h"

DArray<RichTextPopupStyle> RichTextPopup::s_styles(1);
MultiLineText::TextMeasure RichTextPopup::s_measure;
int RichTextPopup::s_popupId = -1;
int RichTextPopup::s_popupManagerSerial = 0;

namespace
{

// A line of a missing style shows loudly; asking for its colour gives black.
constexpr RichTextPopupStyle kMissingStyleLine{Colour(255, 255, 0, 255), 20.0f};
constexpr Colour kMissingStyleColour(0, 0, 0, 255);
constexpr Colour kBackground(0, 0, 0, 200);
constexpr Colour kOutline(255, 255, 255, 100);

// The popup times itself by the dialog manager's clock, which tests set.
double Now()
{
    return g_dialogManager ? g_dialogManager->Now() : GetHighResTime();
}

Colour Faded(const Colour& colour, float alpha)
{
    Colour faded = colour;
    // Scales the colour's own alpha, so the 200 of the background at alpha 0.5 becomes 100.
    faded.m_a = static_cast<unsigned char>(TruncateToInt(colour.m_a * alpha));
    return faded;
}

}  // namespace

RichTextPopup::RichTextPopup()
{
    m_name = "RichTextPopup";
    m_ignoreInput = true;
}

RichTextPopup* RichTextPopup::GetOrCreatePopup()
{
    AppReleaseAssert(g_dialogManager != nullptr, "g_dialogManager");
    RichTextPopup* popup = nullptr;
    // The stored id is looked up only while the manager's serial matches the one recorded at
    // registration, so an id from an earlier manager is not reused. If the id names some other
    // kind of window, the dynamic_cast gives null and a new popup is made.
    if (s_popupManagerSerial == g_dialogManager->GetSerial())
        popup = dynamic_cast<RichTextPopup*>(g_dialogManager->GetWindow(s_popupId));
    if (!popup)
    {
        popup = new RichTextPopup;
        s_popupId = g_dialogManager->RegisterWindow(popup, nullptr);
        s_popupManagerSerial = g_dialogManager->GetSerial();
    }
    // Each call restarts the timer, so the popup stays opaque while requests keep coming and is
    // removed LifeSeconds after they stop.
    popup->SetAutoRemoveTimer(LifeSeconds);
    g_dialogManager->WindowToFront(popup->m_id);
    return popup;
}

bool RichTextPopup::ReadyForUpdate() const
{
    return Now() >= m_nextUpdateTime;
}

void RichTextPopup::Clear()
{
    m_textLines.clear();
    double now = Now();
    if (now < m_nextUpdateTime)
        AppDebugOut("RichtextPopup WARNING : I am being updated much too often.\n"
                    "Please check ReadyForUpdate() before actually updating me.\n");
    // Each Clear moves the next allowed rebuild UpdateInterval ahead; a Clear at 3.00 keeps
    // ReadyForUpdate false until 3.10.
    m_nextUpdateTime = now + UpdateInterval;
}

void RichTextPopup::AddLine(const LString& text, Colour colour, float size)
{
    m_textLines.push_back({text, size, colour});
}

void RichTextPopup::AddLine(const LString& text, int style)
{
    const RichTextPopupStyle* found = FindStyle(style);
    const RichTextPopupStyle& used = found ? *found : kMissingStyleLine;
    AddLine(text, used.m_colour, used.m_size);
}

void RichTextPopup::AddBlankLine(float size)
{
    AddLine(LString(), White, size);
}

void RichTextPopup::AddLines(const LString& text, int style, int width)
{
    const RichTextPopupStyle* found = FindStyle(style);
    if (!found)
        return;
    MultiLineText wrapped;
    // The style size is cut to a whole number for wrapping, so a 12.7 style wraps as 12 while its
    // lines still draw at 12.7.
    wrapped.Process(text, static_cast<float>(width), static_cast<float>(TruncateToInt(found->m_size)), &MeasureText);
    for (int i = 0; i < wrapped.NumLines(); ++i)
        AddLine(wrapped[i], style);
}

void RichTextPopup::Finished()
{
    m_w = MinWidth;
    // The height is the margins plus each line's size: lines of 12, 12 and a blank 6 give 5 + 30 +
    // 5 = 40. Blank lines add height but never width.
    float bottom = VerticalMargin;
    for (const RichTextPopupLine& line : m_textLines)
    {
        if (!line.m_text.empty())
            m_w = std::max(m_w, MeasureText(line.m_text, line.m_size) + 2.0f * TextIndent);
        bottom += line.m_size;
    }
    m_h = bottom + VerticalMargin;
}

void RichTextPopup::SetPosition(float x, float y)
{
    DialogWindow::SetPosition(x, y);
    if (!g_windowManager)
        return;
    float screenW = static_cast<float>(g_windowManager->m_screenW);
    float screenH = static_cast<float>(g_windowManager->m_screenH);
    // A popup taller or wider than the screen ends at a negative position.
    if (m_y + m_h > screenH)
        m_y = screenH - m_h;
    if (m_x + m_w > screenW)
        m_x = screenW - m_w;
}

bool RichTextPopup::Update()
{
    // A removeTime of 0 or less means no timer runs, and the base class alone decides.
    if (m_removeTime > 0.0 && Now() >= m_removeTime)
        return true;
    return DialogWindow::Update();
}

void RichTextPopup::Render()
{
    if (!g_renderer)
        return;
    float alpha = GetAlpha();
    g_renderer->RectFill(m_x, m_y, m_w, m_h, Faded(kBackground, alpha));
    g_renderer->Rect(m_x, m_y, m_w - 2.0f, m_h, Faded(kOutline, alpha), 1.0f);
}

void RichTextPopup::RenderOverlay()
{
    // Sizing again on every overlay pass keeps the window fitted to lines added after the caller's
    // Finished.
    Finished();
    if (!g_renderer)
        return;
    float alpha = GetAlpha();
    float top = m_y + VerticalMargin;
    for (const RichTextPopupLine& line : m_textLines)
    {
        if (!line.m_text.empty())
            g_renderer->TextSimple(m_x + TextIndent, top, Faded(line.m_colour, alpha), line.m_size, line.m_text);
        top += line.m_size;
    }
}

void RichTextPopup::SetAutoRemoveTimer(float seconds)
{
    m_removeDuration = seconds;
    m_removeTime = Now() + seconds;
}

float RichTextPopup::GetAlpha() const
{
    if (m_removeTime <= 0.0)
        return 1.0f;
    // This is the fraction of the timer still left: with a duration of 1 and 0.3 seconds to go,
    // remaining is 0.3 and the alpha 0.6.
    float remaining = static_cast<float>((m_removeTime - Now()) / m_removeDuration);
    if (remaining <= 0.0f)
        return 0.0f;
    // Fully shown for the first half of the timer, fading over the second.
    if (remaining <= 0.5f)
        return 2.0f * remaining;
    return 1.0f;
}

void RichTextPopup::SetStyle(int index, const Colour& colour, float size)
{
    s_styles.PutDataAtSlot({colour, size}, index);
}

Colour RichTextPopup::GetStyle(int index)
{
    const RichTextPopupStyle* found = FindStyle(index);
    return found ? found->m_colour : kMissingStyleColour;
}

void RichTextPopup::SetTextMeasure(MultiLineText::TextMeasure measure)
{
    s_measure = std::move(measure);
}

const RichTextPopupStyle* RichTextPopup::FindStyle(int index)
{
    return s_styles.ValidIndex(index) ? &s_styles[index] : nullptr;
}

float RichTextPopup::MeasureText(const LString& text, float size)
{
    if (s_measure)
        return s_measure(text, size);
    return g_renderer ? g_renderer->TextWidth(text, size) : 0.0f;
}
