#pragma once

#include "interface/reports_window.h"

// Stands in for a report whose research is missing: it names what the
// player must research or hire, and closes the screens by itself once the
// report unlocks.
class ResearchRequiredWindow : public ReportsWindow
{
public:
    // The needs report's layout: a title and a canvas.
    static constexpr const char* LayoutName = "report-needs.txt";

    void CreateComponents() override;
    bool Update() override;
    void RenderEvent(DialogRenderEvent* event) override;

    // What the report waits for: its administrator, or its research where
    // no administrator heads it. Empty outside the table.
    LString GetRequirementText() const;
    void RenderResearchRequirement(float x, float y, float w, float h);
};
