/*
 * Drives repeated steps on an input field: a mouse press on the arrow marks a step as due now and
 * a release clears it. Each Render that finds a step due sends a callback event carrying the step
 * to the target through the dialog manager and schedules the next, so steps are taken at most once
 * per frame and stop once the button is released.
 */
#include "dialog/components/input_scroller.h"

#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "gucci/input.h"
#include "gucci/key_codes.h"
#include "math/colour.h"
#include "render/renderer.h"

namespace
{
constexpr float kArrowInsetFar = 14.0f;
constexpr float kArrowInsetNear = 6.0f;
constexpr float kArrowHalfSize = 4.0f;
}  // namespace

void InputScroller::InputEvent(DialogInputEvent* event)
{
    // Keyboard events never start or stop the repeat.
    if (event->m_key != 0 || !g_dialogManager)
        return;
    if (event->m_type == DialogInputEvent::TypeMouseDown)
        m_nextRepeatTime = g_dialogManager->Now();
    else if (event->m_type == DialogInputEvent::TypeMouseUp)
        m_nextRepeatTime = -1.0;
}

void InputScroller::Render(DialogRenderEvent* event)
{
    DialogComponent::Render(event);
    if (g_renderer)
    {
        float x = event->m_x;
        float centre = event->m_y + m_h * 0.5f;
        if (m_step < 0.0f)
            g_renderer->Triangle(x + kArrowInsetNear, centre, x + kArrowInsetFar, centre - kArrowHalfSize,
                                 x + kArrowInsetFar, centre + kArrowHalfSize, White);
        else
            g_renderer->Triangle(x + m_w - kArrowInsetFar, centre - kArrowHalfSize, x + m_w - kArrowInsetNear, centre,
                                 x + m_w - kArrowInsetFar, centre + kArrowHalfSize, White);
    }

    // Nothing is sent while released or when no target is set.
    if (!g_dialogManager || m_nextRepeatTime <= 0.0 || m_targetId == -1)
        return;
    double now = g_dialogManager->Now();
    if (now < m_nextRepeatTime)
        return;
    // The next step is due 0.2 seconds on; a slow frame takes one step, not the ones it missed.
    m_nextRepeatTime = now + RepeatInterval;
    DialogInputEvent step;
    step.m_type = DialogInputEvent::TypeCallback;
    step.m_componentId = m_targetId;
    // With Shift held a step of 1 becomes 5.
    step.m_amount = g_keys[KEY_SHIFT] ? m_step * ShiftFactor : m_step;
    g_dialogManager->SendEvent(m_windowId, &step);
}
