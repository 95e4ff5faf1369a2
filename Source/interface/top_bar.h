#pragma once

#include <string>

#include "dialog/dialog_window.h"
#include "math/colour.h"
#include "text/lstring.h"

// The strip of headline numbers at the top of the screen: objectives,
// money and cash flow, regime, clock, prisoners, guards, cameras and
// tension. Each element is a component of the layout; the bar draws its
// value into it, fills the tooltip for the one under the mouse, and opens a
// report screen or the objectives sheet when one is clicked. Everything is
// read from the world every frame.
class TopBarWindow : public DialogWindow
{
public:
    static constexpr const char* LayoutName = "topbar.txt";

    // Icons of the interface bank.
    enum Icon
    {
        IconBalance = 52,
        IconCctv = 53,
        IconCashflow = 54,
        IconGuards = 55,
        IconPrisoner = 56,
        IconThermometer = 57,
    };
    static constexpr float IconSize = 32.0f;

    void CreateComponents() override;
    // The frame only while the mouse is over the bar, so the world shows
    // between the elements.
    void Render() override;
    void RenderEvent(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    // The objectives sheet at the top left, the bar centred right of it and
    // the clock at the top right, as the HUD opens them.
    static void OpenHeadlineWindows();
    // The report replaces any screen open, opening the screens first.
    static void ToggleReportWindow(int report);
    static void ToggleObjectives();
    // Living prisoners of MinSec, Normal and MaxSec.
    static void CountPrisonerTypes(int counts[3]);
    // The text of the "Clock" element, such as "8:00 am - DAY 1".
    static std::string FormatClock(double minutes);

    static void RenderBackground(float x, float y, float w, float h, float alpha);
    // The icon at the left of the box; returns its width.
    static float RenderSprite(float x, float y, float w, float h, int icon);
    // "count/max" right of the icon; max -1 shows the count alone.
    static void RenderObjectCount(float x, float y, float w, float h, int icon, int count, int max, bool red);
    static void RenderCashflow(float x, float y, float w, float h, float size);
    static void RenderBalance(float x, float y, float w, float h, float size);
    static void RenderThermometer(float x, float y, float w, float h);

private:
    // Draws the element; false when it shows nothing to explain.
    bool RenderElement(const DialogRenderEvent& event);
    void UpdatePopup(const DialogRenderEvent& event, bool shown);
};
