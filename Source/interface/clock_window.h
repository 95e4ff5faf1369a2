#pragma once

#include "dialog/dialog_window.h"

// The small panel in the top right corner: an analogue clock face with an
// AM/PM tag, the time as text, the regime activity under way and the game
// speed buttons. It writes only the game speed; the activity opens the
// regime report when clicked.
class ClockWindow : public DialogWindow
{
public:
    static constexpr const char* LayoutName = "clock.txt";
    // Its own speed; the buttons "Speed_0" to "Speed_10" give whole ones.
    static constexpr float HalfSpeed = 0.2f;
    static constexpr int MaxSpeed = 10;

    // The layout without its "AddHour" button, with the activity clickable.
    void CreateComponents() override;
    void RenderEvent(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    // The game speed a component's button sets, or -1 for none.
    static float ButtonSpeed(const std::string& name);
    // The hands' angles in radians, clockwise from twelve.
    static void HandAngles(double minutes, float& hourAngle, float& minuteAngle);
    // The AM/PM tag's box sits on the side the hour hand is not.
    static float TagBoxLeft(double minutes, float centreX, float radius);

private:
    void RenderStatus(const DialogRenderEvent& event);
    void RenderClockFace(const DialogRenderEvent& event);
    void RenderCurrentTime(const DialogRenderEvent& event);
};
