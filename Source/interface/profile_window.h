#pragma once

#include "dialog/dialog_window.h"

class ProfiledElement;

// The viewer of the frame profiler: the tree of timed sections with their
// share of the last second as text and bars, opened section by section with
// a click, and a graph of the latest frames' durations. The profiler runs
// only while a profile window is open.
class ProfileWindow : public DialogWindow
{
public:
    static constexpr const char* LayoutName = "profiler.txt";
    enum Mode
    {
        ModeTotal = 0,
        ModeMinMax = 1,
        NumModes = 2,
    };
    static const char* const s_modeNames[NumModes];

    // Starts the profiler unless another profile window runs it.
    ProfileWindow();
    // Stops it with the last profile window.
    ~ProfileWindow() override;

    void CreateComponents() override;
    bool Update() override;
    void RenderOverlay() override;
    void InputEvent(DialogInputEvent* event) override;

    int GetMode() const { return m_mode; }
    // The tree's height at the last drawing.
    float GetTreeHeight() const { return m_rowCursor; }

private:
    void RenderElementProfile(float x, float y, ProfiledElement* element, unsigned int indent);
    // The row of the time no child accounts for, when there is enough of it.
    void RenderRemainder(float x, float y, const ProfiledElement* element, double shownSum, unsigned int indent,
                         int barX, int barRoom);
    void RenderFrameTimes(float x, float y, float w, float h) const;
    // Whether the left button was clicked this frame on the row drawn next.
    bool IsRowClicked() const;

    // The windows open now: the profiler lives while any of them does.
    static int s_numOpen;

    float m_columnOffset = 0.0f;
    float m_rowCursor = 0.0f;
    int m_mode = ModeTotal;
};
