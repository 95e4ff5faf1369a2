#pragma once

#include "dialog/dialog_component.h"

// An arrow button that, while held, keeps adding its step to an input
// field of the same window: once at once, then every RepeatInterval. Shift
// makes the steps ShiftFactor times larger.
class InputScroller : public DialogComponent
{
public:
    static constexpr double RepeatInterval = 0.2;
    static constexpr float ShiftFactor = 5.0f;

    // The steps are taken as the scroller is drawn, once per frame.
    void Render(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    int m_targetId = -1;
    // A negative step points the arrow left, at the left end.
    float m_step = 0.0f;
    // While held, when the next step is due; -1 when released.
    double m_nextRepeatTime = -1.0;
};
