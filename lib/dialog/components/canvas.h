#pragma once

#include <string>

#include "dialog/dialog_component.h"

class DialogWindow;
class ScrollBar;

// A view onto a larger area that the window draws in its RenderEvent,
// offset by the scroll position. The canvas keeps a scroll bar beside
// itself for each direction in which the area is larger than it; one row
// of a bar is one pixel of the area. Dragging inside it scrolls too.
class Canvas : public DialogComponent
{
public:
    static constexpr float ScrollBarWidth = 15.0f;

    Canvas() { m_type = TypeCanvas; }

    // Takes the scroll position from the bars.
    void Render(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    void SetCanvasSize(float w, float h);
    void GetCanvasSize(float& w, float& h) const;
    // Adds, fits or removes the bars to suit the area's size.
    void UpdateScrollbars();
    // The area's point at the canvas's top-left corner.
    void GetRenderRange(float& x, float& y) const;
    // The mouse in area coordinates; unchanged without a window.
    void GetMousePos(float& x, float& y) const;
    // Puts the point in the middle of the view.
    void CentreCanvas(float x, float y);

    std::string ScrollbarVName() const { return m_name + "ScrollbarV"; }
    std::string ScrollbarHName() const { return m_name + "ScrollbarH"; }

    float m_canvasW = 0.0f;
    float m_canvasH = 0.0f;
    float m_scrollX = 0.0f;
    float m_scrollY = 0.0f;
    int m_scrollbarH = -1;
    int m_scrollbarV = -1;

protected:
    // Null when absent or gone.
    ScrollBar* HorizontalBar() const;
    ScrollBar* VerticalBar() const;
    // Moves the view by the mouse's movement of this frame.
    void ScrollByMouse();

private:
    void UpdateVerticalBar(DialogWindow* window);
    void UpdateHorizontalBar(DialogWindow* window);
};
