/*
 * Runs the tabbed report screens and the state they all share: the static report templates, the
 * current report id, the hovered tab and the attached and minimised flags. A screen is created per
 * report by OpenReportsScreen, sized from the screen height and placed docked or undocked, or
 * takes over the previous screen's size and position. Each frame Update slides the screen
 * horizontally towards its open or minimised position. Render then draws the page once it has slid
 * out, followed by the tab strip. Drawing the tabs also detects hover and clicks, and a click on
 * another tab opens that report's screen and closes the current one.
 */
#include "interface/reports_window.h"

#include <algorithm>

#include "app.h"
#include "debug/hi_res_time.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "gucci/input.h"
#include "gucci/window_manager.h"
#include "interface/finance_report.h"
#include "interface/grants_report.h"
#include "interface/jobs_report.h"
#include "interface/needs_report.h"
#include "interface/contraband_report.h"
#include "interface/policy_report.h"
#include "interface/regime_report.h"
#include "interface/research_required_window.h"
#include "interface/staff_report.h"
#include "interface/valuation_report.h"
#include "render/renderer.h"
#include "resource/resource.h"
#include "sound/sound_system.h"
#include "text/language_table.h"
#include "world/work/research_system.h"
#include "world/world.h"

namespace
{

// The screen's size as a share of the screen height, so it keeps its shape
// on every screen.
constexpr float kWidthShare = 0.65f;
constexpr float kHeightShare = 0.9f;
// Undocked, the screen stands this far from the top and right edges.
constexpr float kEdgeMargin = 10.0f;

// Tabs overlap, each reaching under the next; ten of them must fit in the
// strip's share of the height, counted whether shown or not.
constexpr float kTabHeightShare = 0.16f;
constexpr float kTabOverlapShare = -0.15f;
constexpr float kStripShare = 0.85f;
constexpr float kStripTopShare = 0.05f;
// A tab reaches a little left of the window, the current one further.
constexpr float kTabWidthFactor = 1.1f;
constexpr float kCurrentTabWidthFactor = 1.25f;
constexpr float kCaptionShare = 0.8f;
// The caption reads upwards.
constexpr float kCaptionAngle = -1.5707964f;

constexpr Colour kLockedTabColour(150, 150, 150, 255);
constexpr Colour kHighlightColour(255, 255, 255, 100);
constexpr Colour kTitleBoxColour(0, 150, 0, 100);
constexpr float kTitleBoxLineWidth = 2.0f;

constexpr const char* kTabImage = "tab.png";

// Null without a resource cache, as in a game without a screen.
Image* FindImage(const std::string& name)
{
    return g_resource ? g_resource->GetImage(name) : nullptr;
}

void TriggerSound(const char* objectType, const char* eventName)
{
    if (g_soundSystem)
        g_soundSystem->TriggerEvent(objectType, eventName);
}

// A screen closed earlier in this frame is gone already, though the manager
// deletes it only in its next update: the HUD rebuild closes every window
// and then opens the screens again.
ReportsWindow* FindReportsWindow()
{
    if (!g_dialogManager)
        return nullptr;
    return dynamic_cast<ReportsWindow*>(g_dialogManager->FindOpenWindow(ReportsWindow::WindowName));
}

}  // namespace

// Indexed by report id: the name builds the caption key and the shown title, the colour tints the
// tab, and the research item must be unlocked before the report's own screen opens.
std::array<ReportTemplate, ReportsWindow::NumReports> ReportsWindow::s_reports = {{
    {"Staff", {}, Colour(200, 200, 250, 255), true, ResearchSystem::ItemNone},
    {"Prisoners", {}, Colour(247, 148, 29, 255), true, ResearchSystem::ItemNone},
    {"Jobs", {}, Colour(100, 255, 150, 255), true, ResearchSystem::ItemNone},
    {"Needs", {}, Colour(200, 255, 200, 255), true, ResearchSystem::ItemMentalHealth},
    {"Contraband", {}, Colour(255, 100, 100, 255), true, ResearchSystem::ItemContraband},
    {"Regime", {}, Colour(255, 250, 100, 255), true, ResearchSystem::ItemWarden},
    {"Policy", {}, Colour(255, 0, 0, 255), true, ResearchSystem::ItemPolicy},
    {"Grants", {}, Colour(0, 155, 0, 255), true, ResearchSystem::ItemNone},
    {"Finance", {}, Colour(200, 50, 0, 255), true, ResearchSystem::ItemFinance},
    {"Valuation", {}, Colour(100, 200, 100, 255), true, ResearchSystem::ItemFinance},
}};

// -1 means no report is current; it is cleared on minimise, and OpenReports then falls back to
// Staff.
int ReportsWindow::s_currentReportId = -1;
int ReportsWindow::s_highlightedTab = -1;
bool ReportsWindow::s_attached = false;
bool ReportsWindow::s_minimised = false;

// Every construction refreshes all captions, looked up as "report_" plus the name, such as
// "report_Staff".
ReportsWindow::ReportsWindow()
{
    for (ReportTemplate& report : s_reports)
        report.m_caption = LookupGlobalPhrase("report_" + report.m_name);
}

// Staff and Prisoners share StaffWindow. Any id without a case, such as Needs' neighbours left out
// of the switch, falls back to the research-required screen.
ReportsWindow* ReportsWindow::CreateReportScreen(int id)
{
    switch (id)
    {
    case ReportStaff:
    case ReportPrisoners:
        return new StaffWindow();
    case ReportJobs:
        return new JoblistWindow();
    case ReportNeeds:
        return new NeedsWindow();
    case ReportRegime:
        return new RegimeWindow();
    case ReportPolicy:
        return new PolicyWindow();
    case ReportGrants:
        return new GrantsWindow();
    case ReportFinance:
        return new FinanceWindow();
    case ReportContraband:
        return new ContrabandWindow();
    case ReportValuation:
        return new ValuationWindow();
    default:
        return new ResearchRequiredWindow();
    }
}

void ReportsWindow::OpenReportsScreen(int id)
{
    if (!g_dialogManager)
        return;
    ReportsWindow* previous = FindReportsWindow();
    // A locked report opens the research-required screen under the requested id, so its tab still
    // shows as current.
    ReportsWindow* window = IsReportUnlocked(id) ? CreateReportScreen(id) : new ResearchRequiredWindow();

    float screenW = ScreenWidth();
    float screenH = ScreenHeight();
    // Both sides scale with screen height: at 1080 high the screen is 702 wide and 972 tall.
    window->SetSize(kWidthShare * screenH, kHeightShare * screenH);
    g_dialogManager->RegisterWindow(window, nullptr);
    // Docked, only the strip of tabs shows at first; the screen slides in.
    window->SetPosition(screenW - CalculateTabWidth(), kEdgeMargin);
    if (!s_attached)
    {
        // Undocked, the whole screen is visible 10 from the right edge; on a 1920-wide screen at
        // 1080 high its x is 1920 − 702 − 10 = 1208.
        window->SetPosition(screenW - window->m_w - kEdgeMargin, kEdgeMargin);
        s_minimised = false;
    }
    if (previous)
    {
        // Switching tabs keeps the screen exactly where the previous one was, including a slide in
        // progress.
        window->SetSize(previous->m_w, previous->m_h);
        window->SetPosition(previous->m_x, previous->m_y);
        window->HandleResize();
    }
    window->SetName(WindowName);
    window->m_reportId = id;
    if (!previous)
        TriggerSound("_Bureaucracy", "EnterScreen");
    s_currentReportId = id;
}

void ReportsWindow::OpenReports()
{
    if (AreReportsOpen())
        return;
    // Reopens the last report, or Staff when none is current.
    OpenReportsScreen(s_currentReportId == -1 ? ReportStaff : s_currentReportId);
}

bool ReportsWindow::AreReportsOpen()
{
    return FindReportsWindow() != nullptr;
}

void ReportsWindow::CloseReports()
{
    if (ReportsWindow* screen = FindReportsWindow())
        screen->Close();
    // Plays even if no screen was open.
    TriggerSound("_Bureaucracy", "ExitScreen");
    s_minimised = false;
}

void ReportsWindow::MinimiseReports()
{
    s_minimised = true;
    s_currentReportId = -1;
}

bool ReportsWindow::IsReportUnlocked(int id)
{
    if (!IsValidReport(id))
        return false;
    // Reports needing no research are always unlocked; the rest also need a world with a research
    // system.
    int research = s_reports[id].m_requiredResearch;
    if (research == ResearchSystem::ItemNone)
        return true;
    const World* world = g_app ? g_app->m_world : nullptr;
    return world && world->m_researchSystem && world->m_researchSystem->IsResearchedAndActivated(research);
}

std::string ReportsWindow::GetReportName(int id)
{
    return IsValidReport(id) ? s_reports[id].m_name : std::string();
}

float ReportsWindow::CalculateTabWidth()
{
    return TabWidthShare * ScreenHeight();
}

std::vector<ReportTab> ReportsWindow::LayOutNavigationTabs(float x, float y, float tabWidth, float height)
{
    float tabHeight = kTabHeightShare * height;
    float gap = kTabOverlapShare * tabHeight;
    // With ten reports and a height of 900, each tab is 144 high with a gap of −21.6, so the strip
    // needs 1224. That is more than the 765 allowed, so both shrink by 1.6 to 90 and −13.5, and
    // ten steps of 76.5 fill exactly 765.
    float stripHeight = (tabHeight + gap) * static_cast<float>(NumReports);
    if (stripHeight > kStripShare * height)
    {
        float shrink = stripHeight / (kStripShare * height);
        tabHeight /= shrink;
        gap /= shrink;
    }

    float width = kTabWidthFactor * tabWidth;
    float left = x + tabWidth - width;
    float top = y + kStripTopShare * height;
    float currentTop = top;
    std::vector<ReportTab> tabs;
    for (int id = 0; id < NumReports; ++id)
    {
        // A hidden tab takes no slot, so the tabs below it move up.
        if (!s_reports[id].m_tabShown)
            continue;
        // The current report keeps its slot but is drawn last, over the rest.
        if (id == s_currentReportId)
            currentTop = top;
        else
            tabs.push_back({id, left, top, width, tabHeight});
        top += tabHeight + gap;
    }
    if (IsValidReport(s_currentReportId))
    {
        // The current tab is a quarter wider and keeps its right edge, so it reaches further left
        // than the rest.
        float currentWidth = kCurrentTabWidthFactor * width;
        tabs.push_back({s_currentReportId, left + width - currentWidth, currentTop, currentWidth, tabHeight});
    }
    return tabs;
}

void ReportsWindow::GetTabColours(int id, Colour& tabColour, Colour& textColour)
{
    textColour = Black;
    if (IsReportUnlocked(id))
    {
        tabColour = s_reports[id].m_colour;
        return;
    }
    tabColour = kLockedTabColour;
    // A locked tab's text is drawn at half alpha: 255 becomes 127 after truncation.
    textColour.m_a = static_cast<unsigned char>(static_cast<int>(textColour.m_a * 0.5f));
}

bool ReportsWindow::Update()
{
    float tabWidth = CalculateTabWidth();
    // The step is the frame time times SlideSpeed; std::min and std::max stop the slide exactly at
    // its target.
    float step = static_cast<float>(GetFrameTime()) * SlideSpeed;
    float x = m_x;
    // Minimised, the screen slides right until only the tab strip shows.
    if (s_minimised)
    {
        float target = ScreenWidth() - tabWidth;
        if (x < target)
            x = std::min(x + step, target);
    }
    else
    {
        // Open, it slides left until its right edge meets the screen's. A screen already left of
        // that point, such as one undocked 10 from the edge, stays where it is.
        float target = ScreenWidth() - m_w;
        if (x > target)
            x = std::max(x - step, target);
    }
    SetPosition(x, m_y);
    return DialogWindow::Update();
}

void ReportsWindow::Render()
{
    float tabWidth = CalculateTabWidth();
    // The page is drawn only after it has slid left of the tab-only position; the tabs are drawn
    // in every case.
    if (m_x < ScreenWidth() - tabWidth && !m_backgroundImage.empty())
    {
        DialogWindow::Render();
        if (g_renderer)
        {
            if (Image* paper = FindImage(m_backgroundImage))
                g_renderer->Blit(paper, m_x, m_y, m_w, m_h, White);
        }
    }
    RenderNavigationTabs(m_x, m_y, tabWidth, m_h);
}

void ReportsWindow::RenderTitleBox(float x, float y, float w, float h, const LString& text)
{
    if (!g_renderer)
        return;
    g_renderer->RectFill(x, y, w, h, kTitleBoxColour);
    g_renderer->Rect(x, y, w, h, Black, kTitleBoxLineWidth);
    g_renderer->TextInBox(x, y, w, h, Black, h, true, text);
}

void ReportsWindow::RenderNavigationTabs(float x, float y, float tabWidth, float height)
{
    int previousHighlight = s_highlightedTab;
    // Cleared each frame and set again only by the tab under the mouse, so leaving every tab
    // leaves it at −1.
    s_highlightedTab = -1;
    for (const ReportTab& tab : LayOutNavigationTabs(x, y, tabWidth, height))
        RenderNavigationTab(tab.m_x, tab.m_y, tab.m_w, tab.m_h, tab.m_id);
    // Once as the mouse enters a tab, not every frame it stays there.
    if (s_highlightedTab != previousHighlight && s_highlightedTab != -1)
        TriggerSound("_Reports", "TabRollover");
}

void ReportsWindow::RenderNavigationTab(float x, float y, float w, float h, int id)
{
    Colour tabColour;
    Colour textColour;
    GetTabColours(id, tabColour, textColour);

    bool hovered = false;
    // Only the focused window reacts to the mouse, so a window above the tabs blocks hovering.
    if (g_dialogManager && g_inputManager && g_dialogManager->GetWindowFocus() == m_id)
    {
        float mouseX = static_cast<float>(g_inputManager->m_mouseX);
        float mouseY = static_cast<float>(g_inputManager->m_mouseY);
        hovered = x <= mouseX && mouseX <= x + w && y <= mouseY && mouseY <= y + h;
    }

    if (g_renderer)
    {
        const LString& caption = s_reports[id].m_caption;
        // The caption is rotated, so its length runs along the tab's height; a caption longer than
        // 0.8 of the height shrinks its size in proportion.
        float textSize = kCaptionShare * w;
        float captionWidth = g_renderer->TextWidth(caption, w);
        if (captionWidth > kCaptionShare * h)
            textSize *= kCaptionShare * h / captionWidth;
        Image* tab = FindImage(kTabImage);
        if (tab)
            g_renderer->Blit(tab, x, y, w, h, tabColour);
        g_renderer->TextAngled(x + 0.5f * w, y + 0.5f * h, textColour, textSize, kCaptionAngle, caption);
        if (hovered && tab)
        {
            g_renderer->SetBlendMode(BlendModeAdditive);
            g_renderer->Blit(tab, x, y, w, h, kHighlightColour);
            g_renderer->SetBlendMode(BlendModeNormal);
        }
    }

    if (!hovered)
        return;
    s_highlightedTab = id;
    // Reached only when hovered, which required g_inputManager to be non-null.
    if (g_inputManager->m_lmbClicked)
        HandleTabClick(id);
}

void ReportsWindow::HandleTabClick(int id)
{
    // Another tab opens its screen first, while this one is still found as the previous screen to
    // copy, and only then closes this one.
    if (id != s_currentReportId)
    {
        OpenReportsScreen(id);
        s_minimised = false;
        Close();
        TriggerSound("_Reports", "TabSelect");
    }
    else if (s_attached)
    {
        // The current tab toggles minimising only while attached; minimising also clears the
        // current id.
        if (s_minimised)
            s_minimised = false;
        else
            MinimiseReports();
    }
}

void ReportsWindow::CreateFromLayout(const std::string& layoutName)
{
    // The blueprint is loaded before the base class creates the components from it.
    CreateFromBlueprint(layoutName);
    DialogWindow::CreateComponents();
}

bool ReportsWindow::IsUnderMouse() const
{
    if (!g_dialogManager)
        return false;
    int windowId = -1;
    int componentId = -1;
    g_dialogManager->LookUnderMouse(windowId, componentId);
    // Any component of this window counts, not only the component passed to the event.
    return windowId == m_id;
}

bool ReportsWindow::RenderScreenTitle(DialogRenderEvent* event)
{
    DialogComponent* component = event->m_component;
    if (component->m_name != "Title")
        return false;
    // The title shows the report's plain name from the template, not the translated caption.
    RenderTitleBox(event->m_x, event->m_y, component->m_w, component->m_h,
                   MakeLString(GetReportName(s_currentReportId)));
    return true;
}
