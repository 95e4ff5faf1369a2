#pragma once

#include "interface/reports_window.h"

// The screen of a report whose own screen is not built yet: the needs
// report's layout with the report's title and the tabs, so every tab opens
// something and the strip can be used.
class ReportStandInWindow : public ReportsWindow
{
public:
    void CreateComponents() override;
    void RenderEvent(DialogRenderEvent* event) override;
};
