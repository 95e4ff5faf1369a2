/*
 * Builds its page from the research-required window's layout, draws the shared tab strip, and
 * writes the current report's name into its Title component.
 */
#include "interface/report_stand_in_window.h"

#include "interface/research_required_window.h"

void ReportStandInWindow::CreateComponents()
{
    CreateFromLayout(ResearchRequiredWindow::LayoutName);
}

void ReportStandInWindow::RenderEvent(DialogRenderEvent* event)
{
    ReportsWindow::RenderEvent(event);
    RenderScreenTitle(event);
}
