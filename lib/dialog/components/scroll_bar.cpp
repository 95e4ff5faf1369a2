/*
 * Keeps a first-visible row between 0 and rows minus window size, clamping again after each
 * setter. It maps that value to a bar span along the height, or along the width for a horizontal
 * bar. Mouse input works on that span: a press inside the bar grabs it, a press outside jumps to
 * the row under the pointer, a drag moves the grabbed bar or keeps jumping, and the wheel steps
 * the value. A release ends any grab.
 */
#include "dialog/components/scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "dialog/dialog_input_event.h"
#include "math/math_utils.h"

void ScrollBar::InputEvent(DialogInputEvent* event)
{
    // Let go even when the rows went away while the bar was held.
    if (event->m_type == DialogInputEvent::TypeMouseUp)
    {
        m_grabOffset = -1.0f;
        return;
    }
    if (!CanScroll())
        return;
    float pos = m_horizontal ? event->m_localMouseX : event->m_localMouseY;
    float start = 0.0f;
    float end = 0.0f;
    GetBarPosition(&start, &end);
    switch (event->m_type)
    {
        case DialogInputEvent::TypeMouseDown:
            // With a grab offset of 10, the bar's start then trails the pointer by 10 pixels
            // during the drag.
            if (start <= pos && pos <= end)
                m_grabOffset = pos - start;
            else
                JumpTo(pos);
            break;
        case DialogInputEvent::TypeMouseDrag:
            // Offsets are at least 0 while the bar is held, so -1 means no grab.
            if (m_grabOffset > -1.0f)
                JumpTo(pos - m_grabOffset);
            else if (pos < start || pos > end)
                JumpTo(pos);
            break;
        case DialogInputEvent::TypeMouseWheel:
            // The wheel's sign is flipped: a wheel amount of 3 moves the value back by 3 rows.
            ChangeCurrentValue(TruncateToInt(-event->m_wheel));
            break;
        default:
            break;
    }
}

void ScrollBar::SetNumRows(int numRows)
{
    m_numRows = numRows;
    Clamp();
}

void ScrollBar::SetWinSize(int winSize)
{
    m_winSize = winSize;
    Clamp();
}

void ScrollBar::SetCurrentValue(int value)
{
    m_currentValue = value;
    Clamp();
}

void ScrollBar::ChangeCurrentValue(int delta)
{
    // Wide, so that a huge step saturates instead of wrapping.
    SetCurrentValue(TruncateToInt(static_cast<double>(m_currentValue) + delta));
}

bool ScrollBar::CanScroll() const
{
    return m_numRows > 0 && Length() > 0.0f;
}

void ScrollBar::GetBarPosition(float* start, float* end) const
{
    float length = Length();
    *start = 0.0f;
    *end = length;
    if (CanScroll())
    {
        *start = static_cast<float>(m_currentValue) * length / static_cast<float>(m_numRows);
        *end = (static_cast<float>(m_currentValue) + static_cast<float>(m_winSize)) * length /
               static_cast<float>(m_numRows);
    }
    *start = std::max(*start, 1.0f);
    *end = std::min(*end, length - 1.0f);
}

void ScrollBar::Clamp()
{
    // Wide, as a negative window size would overflow the last value.
    long long lastValue = static_cast<long long>(m_numRows) - m_winSize;
    // A window at least as large as the row count shows everything from row 0; for example, 5 rows
    // with a window of 10 forces the value to 0.
    if (m_winSize >= m_numRows)
        m_currentValue = 0;
    else if (m_currentValue > lastValue)
        m_currentValue = static_cast<int>(lastValue);
    else if (m_currentValue < 0)
        m_currentValue = 0;
}

void ScrollBar::JumpTo(float pos)
{
    // A zero length gives NaN for a position of 0 and an infinity otherwise; the next line maps
    // both into 0 to 1.
    float fraction = pos / Length();
    fraction = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
    // With 100 rows and a length of 200, a position of 50 gives a fraction of 0.25 and row 25,
    // which Clamp may still lower.
    SetCurrentValue(TruncateToInt(static_cast<double>(m_numRows) * fraction));
}
