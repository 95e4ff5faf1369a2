#pragma once

#include "dialog/dialog_component.h"

class DialogEditor;

// The layout editor's preview of the edited window: its frame, background,
// title and grid, and in the Create tool the rectangle of a component being
// drawn. It reads the editor's state through its window id.
class DialogWindowEditor : public DialogComponent
{
public:
    void Render(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    void RenderBorders(DialogRenderEvent* event);
    void RenderGrid(DialogRenderEvent* event);
    void RenderCursor(DialogRenderEvent* event);

    int m_creating = 0;
    // Where the drawing began, relative to the preview, on the grid.
    float m_startX = 0.0f;
    float m_startY = 0.0f;

private:
    DialogEditor* Editor() const;
};

// The editing box of one component of the edited layout: moved and resized
// with the mouse in the Select tool, written back to its component entry.
class DialogComponentEditor : public DialogComponent
{
public:
    enum DragMode
    {
        DragNone = 0,
        DragMove = 1,
        DragWidth = 2,
        DragHeight = 3,
        DragBoth = 4,
    };

    // The last pixels of the right and bottom edges resize.
    static constexpr float HandleSize = 5.0f;

    DialogComponentEditor() { m_type = TypeCustom; }

    void Render(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    // Its entry in the editor's blueprint.
    int m_blueprintId = -1;
    int m_dragMode = DragNone;
    // The mouse relative to the component when the button went down.
    float m_grabX = 0.0f;
    float m_grabY = 0.0f;

private:
    DialogEditor* Editor() const;
    void Drag(DialogEditor& editor, const DialogInputEvent& event);
};
