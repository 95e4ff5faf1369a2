/*
 * Draws and drives the clock panel: the speed buttons, a text readout of the time, an analogue
 * face with an AM/PM tag and two hands, and a clickable regime-activity label. RenderEvent sends
 * each component, by its name, to a private renderer; every renderer reads the world's m_timeIndex
 * as minutes. InputEvent writes the chosen speed into the world or opens the regime report. The
 * same ButtonSpeed parsing decides which button is highlighted and what a click sets. HandAngles
 * and TagBoxLeft are static helpers that RenderClockFace combines with the component's rectangle.
 */
#include "interface/clock_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "dialog/dialog_component.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_renderer.h"
#include "interface/hud_sprite.h"
#include "interface/hud_windows.h"
#include "interface/reports_window.h"
#include "math/math_utils.h"
#include "math/vector2.h"
#include "render/renderer.h"
#include "text/lstring.h"
#include "world/work/regime.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{

constexpr const char* kHalfSpeedName = "Speed_Half";
constexpr const char* kSpeedPrefix = "Speed_";
constexpr const char* kAddHourName = "AddHour";
constexpr const char* kStatusName = "Status";
// Speeds are floats, so a button counts as the current one when its value lies within this margin
// of the world's speed, not only on exact equality.
constexpr float kSpeedTolerance = 0.000001f;
constexpr double kMinutesPerHour = 60.0;
constexpr int kHoursPerDay = 24;
constexpr int kHoursOnFace = 12;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

constexpr int kSpriteFace = 3;
constexpr int kSpriteHourHand = 4;
constexpr int kSpriteMinuteHand = 5;
constexpr const char* kHandwriting = "handwriting";

constexpr float kTimeTextSize = 20.0f;
constexpr float kTimeTextRise = 10.0f;
constexpr float kStatusTextShare = 0.8f;

// The AM/PM tag, a little off the centre.
constexpr float kTagOffsetShare = 0.1f;
// The tag box has a fixed size in pixels; only its offset from the centre scales with the radius.
constexpr float kTagW = 20.0f;
constexpr float kTagH = 12.0f;
constexpr Colour kTagFill(5, 5, 5, 200);
constexpr Colour kTagOutline(255, 255, 255, 100);
constexpr Colour kTagText(255, 255, 255, 230);
constexpr float kTagTextSize = 12.0f;
constexpr float kHubShare = 0.05f;
constexpr int kHubSegments = 15;
// Hand sizes and how far each reaches out from the centre, as shares.
constexpr float kHourHandShare = 0.7f;
// Each reach is a share of that hand's own sprite size, not of the radius: with r = 50 the hour
// sprite is 35 px and its centre moves 14 px out from the hub.
constexpr float kHourHandReach = 0.4f;
constexpr float kMinuteHandShare = 0.67f;
constexpr float kMinuteHandReach = 0.56f;

// The offset (0, -reach) turned clockwise on screen by the angle.
Vector2 Outward(float reach, float angle)
{
    // Screen y grows downward, so angle 0 gives (0, -reach), straight up to twelve, and angle pi/2
    // gives (reach, 0), out to three.
    return Vector2(reach * std::sin(angle), -reach * std::cos(angle));
}

}  // namespace

void ClockWindow::CreateComponents()
{
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
    // The status label is switched on here; a left click on it opens the regime report in
    // InputEvent.
    if (DialogComponent* status = GetComponent(kStatusName))
        status->m_enabled = true;
    RemoveComponent(kAddHourName);
}

float ClockWindow::ButtonSpeed(const std::string& name)
{
    // The half-speed button is matched by its full name first, because its text after the prefix
    // is not a number.
    if (name == kHalfSpeedName)
        return HalfSpeed;
    const size_t at = name.find(kSpeedPrefix);
    if (at == std::string::npos)
        return -1.0f;
    // The digits after the prefix become the speed: "Speed_3" gives 3, while a value outside 0 to
    // MaxSpeed, such as "Speed_12", gives -1.
    const int speed = std::atoi(name.c_str() + at + std::char_traits<char>::length(kSpeedPrefix));
    return speed >= 0 && speed <= MaxSpeed ? static_cast<float>(speed) : -1.0f;
}

void ClockWindow::HandAngles(double minutes, float& hourAngle, float& minuteAngle)
{
    // Example: 150 minutes gives hours 2.5 and pastHour 30, so the hour hand turns 2.5/12 of a
    // circle (75 degrees) and the minute hand half a circle.
    const double hours = minutes / kMinutesPerHour;
    const double pastHour = minutes - kMinutesPerHour * TruncateToInt(hours);
    // The hour angle is not reduced to one face: 810 minutes gives 13.5/12 of a turn, which points
    // the same way as 1.5/12 under sin and cos.
    hourAngle = static_cast<float>(hours / kHoursOnFace * kTwoPi);
    minuteAngle = static_cast<float>(pastHour / kMinutesPerHour * kTwoPi);
}

float ClockWindow::TagBoxLeft(double minutes, float centreX, float radius)
{
    // Face hours 6 to 11 put the hour hand on the left half, so the tag goes right of centre.
    // Hours 0 to 5 put the hand on the right, so the box ends 0.1 r left of centre. For example,
    // 420 minutes gives hour 7, and the left edge is cx + 0.1 r.
    const int hour = TruncateToInt(minutes / kMinutesPerHour) % kHoursOnFace;
    return hour > 5 ? centreX + kTagOffsetShare * radius : centreX - kTagOffsetShare * radius - kTagW;
}

void ClockWindow::RenderEvent(DialogRenderEvent* event)
{
    const World* world = TheWorld();
    const std::string& name = event->m_component->m_name;
    const float speed = ButtonSpeed(name);
    // The highlight is set before the base render runs, so the base drawing of the matching speed
    // button shows it.
    if (world && speed >= 0.0f && std::fabs(speed - world->m_gameSpeed) < kSpeedTolerance)
        event->m_highlighted = true;
    DialogWindow::RenderEvent(event);
    // The custom drawing below needs both a world and a renderer.
    if (!world || !g_renderer)
        return;
    if (name == "TimeNow")
        RenderCurrentTime(*event);
    else if (name == "ClockFace")
        RenderClockFace(*event);
    else if (name == kStatusName)
        RenderStatus(*event);
}

void ClockWindow::InputEvent(DialogInputEvent* event)
{
    DialogWindow::InputEvent(event);
    World* world = TheWorld();
    if (!world || !event->m_component || !event->LeftClick())
        return;
    const std::string& name = event->m_component->m_name;
    const float speed = ButtonSpeed(name);
    // Speed buttons are checked first, since ButtonSpeed returns -1 for every other name.
    if (speed >= 0.0f)
        world->m_gameSpeed = speed;
    else if (name == kAddHourName)
        world->m_timeIndex += kMinutesPerHour;
    else if (name == kStatusName)
        OpenReportsScreenInPlace(ReportsWindow::ReportRegime);
}

void ClockWindow::RenderCurrentTime(const DialogRenderEvent& event)
{
    const double minutes = TheWorld()->m_timeIndex;
    // Example: 1530 minutes gives hours 25, shown as 25 % 24 = 1 with 1530 - 1500 = 30 minutes, so
    // "1:30"; %02d pads single-digit minutes.
    const int hours = TruncateToInt(minutes / kMinutesPerHour);
    const LString text =
        ToLString("%d:%02d", hours % kHoursPerDay, TruncateToInt(minutes - kMinutesPerHour * hours));
    DialogComponent& component = *event.m_component;
    g_renderer->TextCentre(event.m_x + component.m_w / 2.0f, event.m_y + component.m_h / 2.0f - kTimeTextRise, White,
                           kTimeTextSize, text);
    component.SetCaption(text);
}

void ClockWindow::RenderStatus(const DialogRenderEvent& event)
{
    const int activity = TheWorld()->m_regime->m_currentActivity;
    const DialogComponent& component = *event.m_component;
    const float w = component.m_w;
    const float h = component.m_h;
    // No text is drawn while the activity is ActivityNothing, but the hover outline below still
    // is.
    if (activity != Regime::ActivityNothing)
    {
        const LString text = Regime::GetRegimeLName(activity);
        // Text starts at 0.8 of the height and shrinks by w / width when it is too wide: h 20
        // gives 16, and a 120 px wide text in a 100 px box drops to about 13.3.
        float size = kStatusTextShare * h;
        const float width = g_renderer->TextWidth(text, size);
        if (width > w)
            size = size * w / width;
        g_renderer->TextCentre(event.m_x + w / 2.0f, event.m_y + h / 2.0f - size / 2.0f, White, size, text);
    }
    if (event.m_highlighted)
        g_renderer->Rect(event.m_x, event.m_y, w, h, White, 1.0f);
}

void ClockWindow::RenderClockFace(const DialogRenderEvent& event)
{
    const double minutes = TheWorld()->m_timeIndex;
    const DialogComponent& component = *event.m_component;
    const float cx = event.m_x + component.m_w / 2.0f;
    const float cy = event.m_y + component.m_h / 2.0f;
    // The face is the largest circle that fits the component, centred in it.
    const float r = std::min(component.m_w / 2.0f, component.m_h / 2.0f);
    const int dayHour = TruncateToInt(minutes / kMinutesPerHour) % kHoursPerDay;

    BlitHudSprite(kSpriteFace, cx - r, cy - r, 2.0f * r, 2.0f * r, White, 0.0f);

    // The handwriting font is used only for the tag and is reset to the default at the end.
    g_renderer->SetFont(kHandwriting, false);
    const float tagX = TagBoxLeft(minutes, cx, r);
    const float tagY = cy + kTagOffsetShare * r;
    g_renderer->RectFill(tagX, tagY, kTagW, kTagH, kTagFill);
    g_renderer->Rect(tagX, tagY, kTagW, kTagH, kTagOutline, 1.0f);
    g_renderer->TextCentre(tagX + kTagW / 2.0f, tagY, kTagText, kTagTextSize,
                           MakeLString(dayHour < kHoursOnFace ? "AM" : "PM"));

    g_renderer->CircleFill(cx, cy, kHubShare * r, kHubSegments, White);

    float hourAngle = 0.0f;
    float minuteAngle = 0.0f;
    HandAngles(minutes, hourAngle, minuteAngle);
    const float hourSize = kHourHandShare * r;
    // Each hand sprite is first centred on the hub, then pushed out along its angle and rotated by
    // that same angle.
    const Vector2 hourAt = Vector2(cx - hourSize / 2.0f, cy - hourSize / 2.0f) +
                           Outward(kHourHandReach * hourSize, hourAngle);
    BlitHudSprite(kSpriteHourHand, hourAt.x, hourAt.y, hourSize, hourSize, White, hourAngle);
    const float minuteSize = kMinuteHandShare * r;
    // The minute sprite is twice as tall as it is wide, so its top starts a full size above the
    // centre to keep its middle on the hub.
    const Vector2 minuteAt = Vector2(cx - minuteSize / 2.0f, cy - minuteSize) +
                             Outward(kMinuteHandReach * minuteSize, minuteAngle);
    BlitHudSprite(kSpriteMinuteHand, minuteAt.x, minuteAt.y, minuteSize, 2.0f * minuteSize, White, minuteAngle);
    g_renderer->SetFont("", false);
}
