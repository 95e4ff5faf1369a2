#pragma once

#include "dialog/dialog_component.h"

// The scroll position within a number of rows: what lists, canvases and
// icon boxes scroll with. The skin draws it from GetBarPosition.
class ScrollBar : public DialogComponent
{
public:
    ScrollBar() { m_type = TypeScrollbar; }

    void InputEvent(DialogInputEvent* event) override;

    void SetNumRows(int numRows);
    void SetWinSize(int winSize);
    void SetCurrentValue(int value);
    void ChangeCurrentValue(int delta);
    // The bar's ends in pixels from the top (or left) edge, inside a pixel
    // of either end. A bar without rows or length fills the whole length.
    void GetBarPosition(float* start, float* end) const;
    // Without rows or length there is nothing to scroll: input is ignored.
    bool CanScroll() const;

    int m_numRows = 0;
    int m_winSize = 0;
    // The first visible row, kept between 0 and m_numRows - m_winSize.
    int m_currentValue = 0;
    bool m_horizontal = false;
    // The grab point's distance from the bar's start while held, else -1.
    float m_grabOffset = -1.0f;

private:
    float Length() const { return m_horizontal ? m_w : m_h; }
    void Clamp();
    // The row at a pixel along the bar, clamped.
    void JumpTo(float pos);
};
