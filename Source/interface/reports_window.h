#pragma once

#include <array>
#include <string>
#include <vector>

#include "dialog/dialog_window.h"
#include "math/colour.h"
#include "text/lstring.h"

// One report of the strip: its name (also the screen's title and the key of
// its caption), its tab and the research that unlocks it.
struct ReportTemplate
{
    std::string m_name;
    // The phrase "report_" + name, rebuilt by every report screen.
    LString m_caption;
    Colour m_colour;
    bool m_tabShown = true;
    // The research item that must be researched and active; 0 for none.
    int m_requiredResearch = 0;
};

// One tab of the strip as drawn: which report and where.
struct ReportTab
{
    int m_id = -1;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_w = 0.0f;
    float m_h = 0.0f;
};

// The management reports, shown one at a time in the single window named
// "Reports" at the right edge of the screen, with a column of tabs down its
// left edge to switch between them. Every report screen derives from it.
// Docked, the screen slides out until only its tabs show.
class ReportsWindow : public DialogWindow
{
public:
    enum ReportId
    {
        ReportStaff,
        ReportPrisoners,
        ReportJobs,
        ReportNeeds,
        ReportContraband,
        ReportRegime,
        ReportPolicy,
        ReportGrants,
        ReportFinance,
        ReportValuation,
        NumReports
    };

    static constexpr const char* WindowName = "Reports";
    // The strip of tabs, as a share of the screen height.
    static constexpr float TabWidthShare = 0.027f;
    // Pixels per second.
    static constexpr float SlideSpeed = 5000.0f;

    static std::array<ReportTemplate, NumReports> s_reports;
    // The report shown or last shown; -1 once minimised.
    static int s_currentReportId;
    // The tab under the mouse in this frame, -1 for none.
    static int s_highlightedTab;
    // Docked: a render option of the world renderer.
    static bool s_attached;
    // Docked and slid out to the right edge.
    static bool s_minimised;

    // Looks up every report's caption.
    ReportsWindow();

    // Builds the screen for the report (a placeholder when its research is
    // missing) at the right edge. A window already open is not closed here:
    // the caller closes it after the call, and the new one takes its place.
    static void OpenReportsScreen(int id);
    // The last report shown, or the first, unless the screens are open.
    static void OpenReports();
    static bool AreReportsOpen();
    static void CloseReports();
    static bool AreReportsMinimised() { return s_minimised; }
    static bool IsAttached() { return s_attached; }
    static void MinimiseReports();
    static void MaximiseReports() { s_minimised = false; }
    // False outside the table.
    static bool IsReportUnlocked(int id);
    // Empty outside the table.
    static std::string GetReportName(int id);
    static float CalculateTabWidth();
    static bool IsValidReport(int id) { return id >= 0 && id < NumReports; }
    // The tabs in drawing order: the others down the strip, then the current
    // report's, wider, in its own slot.
    static std::vector<ReportTab> LayOutNavigationTabs(float x, float y, float tabWidth, float height);
    // Grey with half-transparent text while the report is locked.
    static void GetTabColours(int id, Colour& tabColour, Colour& textColour);

    // Slides towards the docked or the shown place.
    bool Update() override;
    // The frame and the paper while on screen, and the tabs always.
    void Render() override;

    void RenderTitleBox(float x, float y, float w, float h, const LString& text);
    void RenderNavigationTabs(float x, float y, float tabWidth, float height);
    void RenderNavigationTab(float x, float y, float w, float h, int id);

    int GetReportId() const { return m_reportId; }

protected:
    // The layout, then the title-bar buttons.
    void CreateFromLayout(const std::string& layoutName);
    // Draws the component "Title" with the current report's name; false for
    // any other component.
    bool RenderScreenTitle(DialogRenderEvent* event);
    // Whether this screen is the front-most window under the mouse: screens
    // that act on the raw mouse while drawing must not act through a window
    // lying over them.
    bool IsUnderMouse() const;

private:
    // The screen for an unlocked report.
    static ReportsWindow* CreateReportScreen(int id);
    void HandleTabClick(int id);

    int m_reportId = -1;
};
