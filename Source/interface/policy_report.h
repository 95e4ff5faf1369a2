#pragma once

#include <string>

#include "interface/reports_window.h"

class World;

// The Policy report: one row per kind of misconduct, where the player sets
// whether the offender and his cell are searched, the punishment and its
// length. The table is drawn and worked in the render pass: each cell tests
// the mouse and the button itself and edits the world's policy in place.
class PolicyWindow : public ReportsWindow
{
public:
    static constexpr const char* LayoutName = "report-policy.txt";
    static constexpr const char* ListName = "List";
    static constexpr const char* ChooserName = "DropDown";
    // The header row and one row per misconduct type after "None".
    static constexpr int NumRows = 12;
    static constexpr float RowHeight = 25.0f;
    static constexpr float RowGap = 5.0f;
    // Game minutes a value button adds or takes.
    static constexpr int DurationStep = 30;
    // A held value button repeats this often, in seconds.
    static constexpr double RepeatPeriod = 0.15;

    // Widths of the table's columns for a row of the width.
    struct Columns
    {
        int name;
        int searchPrisoner;
        int searchCell;
        int punishment;
        float duration;
    };

    void CreateComponents() override;
    // Lets go of an open punishment chooser once its world is gone.
    bool Update() override;
    // A choice in the punishment chooser.
    void InputEvent(DialogInputEvent* event) override;
    void RenderEvent(DialogRenderEvent* event) override;

    void RenderPolicyTitle(int x, int y, int w, int h);
    void RenderPolicyRow(int type, int x, int y, int w, int h);
    void RenderCheckBox(int x, int y, int w, int h, bool& value);
    // Opens the chooser for the type's punishment when clicked.
    void RenderPunishment(int x, int y, int w, int h, int type);
    void RenderNumberValue(int x, int y, int w, int h, int& minutes, int step);
    void RenderValueChangeButton(int x, int y, int w, int h, int& value, int delta);

    static Columns GetColumnSizes(int width);
    // "1.5 hrs", "2 hrs".
    static std::string FormatHours(int minutes);

    // The repeat timer of every value button of the program.
    static double s_repeatTimer;

private:
    // Hovered cells take the hover look; they act only while this screen
    // is the window under the mouse.
    bool IsHovered(int x, int y, int w, int h) const;
    void RenderHover(int x, int y, int w, int h) const;

    // The misconduct type whose punishment the open chooser sets, and the
    // world it was opened for; -1 when none.
    int m_chooserType = -1;
    World* m_chooserWorld = nullptr;
    // Whether this screen is under the mouse, for the row being drawn.
    bool m_underMouse = false;
};
