#pragma once

#include "dialog/dialog_window.h"

// A strip of four toggles for developers: the supply-chain table and the
// world renderer's stats, jobs and gangs views. The game opens it nowhere;
// a host that wants it registers it.
class StatusToolbar : public DialogWindow
{
public:
    static constexpr const char* LayoutName = "status-toolbar.txt";
    static constexpr const char* IconBoxName = "IconBox";
    static constexpr const char* DeliveriesIcon = "Deliveries";
    static constexpr const char* StatsIcon = "RenderStats";
    static constexpr const char* JobsIcon = "RenderJobs";
    static constexpr const char* GangsIcon = "RenderGangs";

    void CreateComponents() override;
    // Covers every toggle that is on, and pulses the deliveries toggle while
    // an objective asks for materials.
    void RenderEvent(DialogRenderEvent* event) override;
    // A left click on a toggle flips it.
    void InputEvent(DialogInputEvent* event) override;

    // Whether the toggle of that name is on.
    static bool IsIconOn(const std::string& name);
};
