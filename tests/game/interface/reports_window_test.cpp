#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug/hi_res_time.h"
#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_manager.h"
#include "english_texts.h"
#include "gucci/fake_input_manager.h"
#include "gucci/fake_window_manager.h"
#include "interface/reports_window.h"
#include "interface/research_required_window.h"
#include "interface/staff_report.h"
#include "render/recording_renderer.h"
#include "resource/image.h"
#include "resource/resource.h"
#include "sound/sound_fixture.h"
#include "sound/sound_system.h"
#include "world/work/research_system.h"
#include "world/work/supply_chain.h"
#include "world_fixture.h"

namespace
{

constexpr int kScreenW = 1280;
constexpr int kScreenH = 720;
constexpr float kFrameTime = 1.0f / 30.0f;

// The report sounds alone, each on a silent sample.
constexpr const char* kReportSounds =
    "OBJECT _Bureaucracy\n"
    " EVENT EnterScreen\n  SOUNDNAME tick\n END\n"
    " EVENT ExitScreen\n  SOUNDNAME tick\n END\n"
    "END\n"
    "OBJECT _Reports\n"
    " EVENT TabRollover\n  SOUNDNAME tick\n END\n"
    " EVENT TabSelect\n  SOUNDNAME tick\n END\n"
    "END\n";

// The report screens on a 1280 x 720 screen in a new world with the game's
// English texts, a dialog manager without a skin or renderer, input made by
// hand, frames of 1/30 s and a sound system that keeps what was triggered.
class ReportsTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        g_windowManager = &m_screen;
        g_inputManager = &m_input;
        g_dialogManager = &m_manager;
        SetFrameTime(kFrameTime);
        m_sound.Start(&m_game);
        m_sound.m_samples->AddSample("tick", 1, 22050, 100);
        g_soundSystem->GetBlueprints().ClearAll();
        ReadDesign(g_soundSystem->GetBlueprints(), kReportSounds);
    }
    void TearDown() override
    {
        m_sound.Stop();
        SetFrameTime(0.0);
        g_dialogManager = nullptr;
        g_inputManager = nullptr;
        g_windowManager = nullptr;
        WorldFixture::TearDown();
        ReportsWindow::s_currentReportId = -1;
        ReportsWindow::s_highlightedTab = -1;
        ReportsWindow::s_attached = false;
        ReportsWindow::s_minimised = false;
    }

    static int Played(const char* fullEventName) { return g_soundSystem->NumInstances(SoundObjectId(), fullEventName); }

    ReportsWindow* Screen() const
    {
        return dynamic_cast<ReportsWindow*>(m_manager.GetWindow(m_manager.LookupWindowId(ReportsWindow::WindowName)));
    }
    // The dialogs' update of one frame, which slides the screen.
    void Frame() { m_manager.Update(); }
    // The dialogs drawn with the mouse at (x, y), the left button clicked in
    // this frame or not.
    void Draw(float x, float y, bool click = false)
    {
        m_input.m_mouseX = static_cast<int>(x);
        m_input.m_mouseY = static_cast<int>(y);
        m_input.m_lmbClicked = click;
        m_manager.Render();
        m_input.m_lmbClicked = false;
    }
    // Where the report's tab is drawn on the open screen.
    ReportTab TabOf(int id) const
    {
        const ReportsWindow* screen = Screen();
        for (const ReportTab& tab : ReportsWindow::LayOutNavigationTabs(screen->m_x, screen->m_y,
                                                                         ReportsWindow::CalculateTabWidth(), screen->m_h))
        {
            if (tab.m_id == id)
                return tab;
        }
        ADD_FAILURE() << "no tab for report " << id;
        return {};
    }
    void DrawOverTab(int id, bool click = false)
    {
        ReportTab tab = TabOf(id);
        Draw(tab.m_x + 0.5f * tab.m_w, tab.m_y + 0.5f * tab.m_h, click);
    }
    // Researched with everything before it; its head, if any, stays unhired.
    static void Research(int item)
    {
        for (int step = item; step > ResearchSystem::ItemNone && step < ResearchSystem::NumItems;
             step = ResearchSystem::s_researchItems[step].m_prerequisite)
            ResearchSystem::s_researchItems[step].m_progress = 1.0f;
    }
    void Hire(int entityType) { m_world->m_supplyChain->m_onSite[entityType] = 1; }

    EnglishTexts m_language;
    FakeWindowManager m_screen{kScreenW, kScreenH};
    FakeInputManager m_input;
    DialogManager m_manager;
    TestGame m_game;
    RecordingSoundSystem m_sound;
};

TEST_F(ReportsTest, OpenReportsShowsTheLastReportOrTheFirstOnceOnly)
{
    ReportsWindow::OpenReports();
    ReportsWindow* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(dynamic_cast<StaffWindow*>(screen), nullptr);
    EXPECT_EQ(screen->GetReportId(), ReportsWindow::ReportStaff);
    EXPECT_EQ(ReportsWindow::s_currentReportId, ReportsWindow::ReportStaff);
    // Undocked, 10 pixels from the top and right edges, sized by the height.
    EXPECT_FLOAT_EQ(screen->m_w, 0.65f * kScreenH);
    EXPECT_FLOAT_EQ(screen->m_h, 0.9f * kScreenH);
    EXPECT_FLOAT_EQ(screen->m_x, kScreenW - screen->m_w - 10.0f);
    EXPECT_FLOAT_EQ(screen->m_y, 10.0f);
    EXPECT_EQ(screen->m_backgroundImage, "papersheet.bmp");
    EXPECT_EQ(Played("_Bureaucracy EnterScreen"), 1);

    ReportsWindow::OpenReports();
    EXPECT_EQ(m_manager.NumWindows(), 1);
    EXPECT_EQ(Played("_Bureaucracy EnterScreen"), 1);

    // Closing keeps the report, so opening again returns to it.
    ReportsWindow::OpenReportsScreen(ReportsWindow::ReportGrants);
    screen->Close();
    Frame();
    ReportsWindow::CloseReports();
    Frame();
    EXPECT_FALSE(ReportsWindow::AreReportsOpen());
    EXPECT_EQ(Played("_Bureaucracy ExitScreen"), 1);
    ReportsWindow::OpenReports();
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(Screen()->GetReportId(), ReportsWindow::ReportGrants);
    EXPECT_EQ(Played("_Bureaucracy EnterScreen"), 2);
}

TEST_F(ReportsTest, ScreensClosedInThisFrameCountAsClosed)
{
    // The HUD rebuild closes every window and opens the docked screens again
    // before the dialogs' next update deletes the old ones.
    ReportsWindow::OpenReports();
    m_manager.CloseAllWindows();
    EXPECT_FALSE(ReportsWindow::AreReportsOpen());
    ReportsWindow::OpenReports();
    EXPECT_TRUE(ReportsWindow::AreReportsOpen());
    EXPECT_EQ(Played("_Bureaucracy EnterScreen"), 2);
    Frame();
    EXPECT_EQ(m_manager.NumWindows(), 1);
    EXPECT_TRUE(ReportsWindow::AreReportsOpen());
}

TEST_F(ReportsTest, EachReportOpensItsScreenOrThePlaceholderUntilUnlocked)
{
    struct Case
    {
        int id;
        bool unlocked;
        std::string requirement;
    };
    const std::vector<Case> cases = {
        {ReportsWindow::ReportStaff, true, ""},
        // The staff screen serves both; the window's id tells them apart.
        {ReportsWindow::ReportPrisoners, true, ""},
        {ReportsWindow::ReportJobs, true, ""},
        {ReportsWindow::ReportNeeds, false, "Requires a Psychologist"},
        {ReportsWindow::ReportContraband, false, "Requires Contraband to be unlocked"},
        {ReportsWindow::ReportRegime, false, "Requires a Warden"},
        {ReportsWindow::ReportPolicy, false, "Requires Policy to be unlocked"},
        {ReportsWindow::ReportGrants, true, ""},
        {ReportsWindow::ReportFinance, false, "Requires a Accountant"},
        {ReportsWindow::ReportValuation, false, "Requires a Accountant"},
        // Outside the table: a placeholder with nothing to say and no title.
        {-1, false, ""},
        {ReportsWindow::NumReports, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("report " + std::to_string(c.id));
        EXPECT_EQ(ReportsWindow::IsReportUnlocked(c.id), c.unlocked);
        ReportsWindow::OpenReportsScreen(c.id);
        ReportsWindow* screen = Screen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->GetReportId(), c.id);
        auto* placeholder = dynamic_cast<ResearchRequiredWindow*>(screen);
        EXPECT_EQ(placeholder == nullptr, c.unlocked);
        if (placeholder)
        {
            EXPECT_EQ(LStringToString(placeholder->GetRequirementText()), c.requirement);
        }
        EXPECT_EQ(ReportsWindow::GetReportName(c.id).empty(), c.id < 0 || c.id >= ReportsWindow::NumReports);

        Colour tab;
        Colour text;
        ReportsWindow::GetTabColours(c.id, tab, text);
        if (c.unlocked)
        {
            EXPECT_EQ(tab, ReportsWindow::s_reports[c.id].m_colour);
            EXPECT_EQ(text, Black);
        }
        else
        {
            EXPECT_EQ(tab, Colour(150, 150, 150, 255));
            EXPECT_EQ(text, Colour(0, 0, 0, 127));
        }
        screen->Close();
        Frame();
    }
}

TEST_F(ReportsTest, CaptionsAreTheTranslatedTabTexts)
{
    ReportsWindow::OpenReports();
    EXPECT_EQ(LStringToString(ReportsWindow::s_reports[ReportsWindow::ReportValuation].m_caption), "Valuation");

    g_languageTable = nullptr;
    ReportsWindow::OpenReportsScreen(ReportsWindow::ReportJobs);
    EXPECT_EQ(LStringToString(ReportsWindow::s_reports[ReportsWindow::ReportJobs].m_caption), "??? LANGUAGE ???");
}

TEST_F(ReportsTest, PlaceholderClosesTheScreensOnceItsResearchIsActive)
{
    ReportsWindow::OpenReportsScreen(ReportsWindow::ReportRegime);
    ASSERT_NE(dynamic_cast<ResearchRequiredWindow*>(Screen()), nullptr);

    // Researched, but no warden hired yet.
    Research(ResearchSystem::ItemWarden);
    Frame();
    EXPECT_TRUE(ReportsWindow::AreReportsOpen());
    EXPECT_EQ(Played("_Bureaucracy ExitScreen"), 0);

    Hire(WorldObject::TypeEntityWarden);
    Frame();
    EXPECT_FALSE(ReportsWindow::AreReportsOpen());
    EXPECT_EQ(m_manager.NumWindows(), 0);
    EXPECT_EQ(Played("_Bureaucracy ExitScreen"), 1);
    // The report is unlocked now, so it opens its own screen.
    ReportsWindow::OpenReports();
    EXPECT_EQ(dynamic_cast<ResearchRequiredWindow*>(Screen()), nullptr);
}

TEST_F(ReportsTest, TabsAlwaysShrinkToFitTenAndTheCurrentOneStandsOut)
{
    // 0.16 - 0.024 of the height per tab for ten tabs is more than 0.85 of
    // it, so every tab is 0.625 of its nominal size.
    const float x = 1000.0f;
    const float y = 10.0f;
    const float tabWidth = 20.0f;
    const float height = 600.0f;
    const float step = 0.085f * height;

    ReportsWindow::s_currentReportId = ReportsWindow::ReportJobs;
    std::vector<ReportTab> tabs = ReportsWindow::LayOutNavigationTabs(x, y, tabWidth, height);
    ASSERT_EQ(tabs.size(), 10u);
    for (size_t i = 0; i + 1 < tabs.size(); ++i)
    {
        int slot = tabs[i].m_id;
        EXPECT_NE(slot, ReportsWindow::ReportJobs);
        EXPECT_FLOAT_EQ(tabs[i].m_x, x - 0.1f * tabWidth);
        EXPECT_NEAR(tabs[i].m_y, y + 0.05f * height + static_cast<float>(slot) * step, 0.001f);
        EXPECT_FLOAT_EQ(tabs[i].m_w, 1.1f * tabWidth);
        EXPECT_NEAR(tabs[i].m_h, 0.1f * height, 0.001f);
    }
    // Drawn last, in its own slot, wider and reaching further left.
    const ReportTab& current = tabs.back();
    EXPECT_EQ(current.m_id, ReportsWindow::ReportJobs);
    EXPECT_NEAR(current.m_y, y + 0.05f * height + 2.0f * step, 0.001f);
    EXPECT_FLOAT_EQ(current.m_w, 1.25f * 1.1f * tabWidth);
    EXPECT_FLOAT_EQ(current.m_x + current.m_w, x + tabWidth);

    // A report without a tab gives up its slot, and the rest keep their size.
    ReportsWindow::s_currentReportId = -1;
    ReportsWindow::s_reports[ReportsWindow::ReportNeeds].m_tabShown = false;
    tabs = ReportsWindow::LayOutNavigationTabs(x, y, tabWidth, height);
    ReportsWindow::s_reports[ReportsWindow::ReportNeeds].m_tabShown = true;
    ASSERT_EQ(tabs.size(), 9u);
    EXPECT_EQ(tabs[3].m_id, ReportsWindow::ReportContraband);
    EXPECT_NEAR(tabs[3].m_y, y + 0.05f * height + 3.0f * step, 0.001f);
    EXPECT_NEAR(tabs[3].m_h, 0.1f * height, 0.001f);
}

TEST_F(ReportsTest, TheRolloverSoundPlaysOnceAsTheMouseEntersATab)
{
    ReportsWindow::OpenReports();
    DrawOverTab(ReportsWindow::ReportJobs);
    EXPECT_EQ(ReportsWindow::s_highlightedTab, ReportsWindow::ReportJobs);
    DrawOverTab(ReportsWindow::ReportJobs);
    DrawOverTab(ReportsWindow::ReportJobs);
    EXPECT_EQ(Played("_Reports TabRollover"), 1);

    DrawOverTab(ReportsWindow::ReportGrants);
    EXPECT_EQ(Played("_Reports TabRollover"), 2);
    Draw(10.0f, 10.0f);
    EXPECT_EQ(ReportsWindow::s_highlightedTab, -1);
    DrawOverTab(ReportsWindow::ReportGrants);
    EXPECT_EQ(Played("_Reports TabRollover"), 3);
    EXPECT_EQ(Played("_Reports TabSelect"), 0);
}

TEST_F(ReportsTest, ATabClickedWhileDrawingReplacesTheScreenInPlace)
{
    // Docked: the new screen, made while the old one draws, must not see the
    // same click on its own tab in that frame, or it would slide away again.
    ReportsWindow::s_attached = true;
    ReportsWindow::OpenReports();
    for (int i = 0; i < 5; ++i)
        Frame();
    ReportsWindow* old = Screen();
    ASSERT_FLOAT_EQ(old->m_x, kScreenW - old->m_w);

    DrawOverTab(ReportsWindow::ReportJobs, true);
    EXPECT_TRUE(old->HasShutdown());
    EXPECT_EQ(Played("_Reports TabSelect"), 1);
    EXPECT_EQ(ReportsWindow::s_currentReportId, ReportsWindow::ReportJobs);
    EXPECT_FALSE(ReportsWindow::s_minimised);
    const float oldX = old->m_x;
    const float oldW = old->m_w;
    Frame();
    ASSERT_EQ(m_manager.NumWindows(), 1);
    ReportsWindow* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetReportId(), ReportsWindow::ReportJobs);
    EXPECT_FLOAT_EQ(screen->m_x, oldX);
    EXPECT_FLOAT_EQ(screen->m_w, oldW);
    EXPECT_EQ(Played("_Bureaucracy EnterScreen"), 1);

    // Tabs overlap: a click where two meet opens one screen, not two, as the
    // new screen takes the focus from the old one's remaining tabs.
    ReportTab upper = TabOf(ReportsWindow::ReportNeeds);
    ReportTab lower = TabOf(ReportsWindow::ReportContraband);
    ASSERT_LT(lower.m_y, upper.m_y + upper.m_h);
    Draw(upper.m_x + 0.5f * upper.m_w, 0.5f * (lower.m_y + upper.m_y + upper.m_h), true);
    Frame();
    EXPECT_EQ(m_manager.NumWindows(), 1);
    EXPECT_EQ(Played("_Reports TabSelect"), 2);

    // A locked tab still opens, into the placeholder.
    DrawOverTab(ReportsWindow::ReportPolicy, true);
    Frame();
    ASSERT_NE(dynamic_cast<ResearchRequiredWindow*>(Screen()), nullptr);
    EXPECT_EQ(Screen()->GetReportId(), ReportsWindow::ReportPolicy);
    EXPECT_EQ(m_manager.NumWindows(), 1);
}

TEST_F(ReportsTest, DockedScreensSlideInAndOutAtTheirSpeed)
{
    ReportsWindow::s_attached = true;
    ReportsWindow::OpenReports();
    ReportsWindow* screen = Screen();
    const float tabWidth = ReportsWindow::CalculateTabWidth();
    const float out = kScreenW - tabWidth;
    const float in = kScreenW - screen->m_w;
    EXPECT_FLOAT_EQ(screen->m_x, out);

    const float step = ReportsWindow::SlideSpeed * kFrameTime;
    Frame();
    EXPECT_NEAR(screen->m_x, out - step, 0.01f);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(screen->m_x, in);

    // A click on the current tab slides it out and back.
    DrawOverTab(ReportsWindow::ReportStaff, true);
    EXPECT_TRUE(ReportsWindow::AreReportsMinimised());
    EXPECT_EQ(ReportsWindow::s_currentReportId, -1);
    Frame();
    EXPECT_NEAR(screen->m_x, in + step, 0.01f);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_FLOAT_EQ(screen->m_x, out);

    // Slid out, every tab is in its slot and opens its report again.
    DrawOverTab(ReportsWindow::ReportStaff, true);
    Frame();
    EXPECT_FALSE(ReportsWindow::AreReportsMinimised());
    EXPECT_EQ(ReportsWindow::s_currentReportId, ReportsWindow::ReportStaff);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_FLOAT_EQ(Screen()->m_x, in);

    // Undocked, the current tab does nothing.
    ReportsWindow::s_attached = false;
    DrawOverTab(ReportsWindow::ReportStaff, true);
    EXPECT_FALSE(ReportsWindow::AreReportsMinimised());
    EXPECT_EQ(ReportsWindow::s_currentReportId, ReportsWindow::ReportStaff);
}

TEST_F(ReportsTest, TheTitleIsABoxOverTheTitleComponent)
{
    ReportsWindow::OpenReportsScreen(ReportsWindow::ReportRegime);
    ReportsWindow* screen = Screen();
    ASSERT_NE(screen, nullptr);
    const DialogComponent* title = screen->GetComponent("Title");
    ASSERT_NE(title, nullptr);

    // Texts look for fonts in an empty store, so only the shapes are drawn.
    Resource fonts;
    RecordingRenderer renderer;
    g_resource = &fonts;
    g_renderer = &renderer;
    screen->RenderComponents();
    g_renderer = nullptr;
    g_resource = nullptr;

    std::vector<Shape> box;
    for (const Shape& shape : renderer.m_shapes)
    {
        if (shape.from == Vector2(screen->m_x + title->m_x, screen->m_y + title->m_y) &&
            shape.to == Vector2(title->m_w, title->m_h))
            box.push_back(shape);
    }
    ASSERT_EQ(box.size(), 2u);
    EXPECT_EQ(box[0].kind, Shape::KindRectFill);
    EXPECT_EQ(box[0].colour, Colour(0, 150, 0, 100));
    EXPECT_EQ(box[1].kind, Shape::KindRect);
    EXPECT_EQ(box[1].colour, Black);
    EXPECT_FLOAT_EQ(box[1].width, 2.0f);
}

// What the game ships for the screens, read the way the game reads it.
TEST(ReportsShippedData, TheLayoutPaperAndTabLoad)
{
    DialogBlueprint layout;
    ASSERT_TRUE(layout.LoadBlueprint(ResearchRequiredWindow::LayoutName));
    // The window keeps its name whenever its size rebuilds it.
    EXPECT_EQ(layout.m_name, ReportsWindow::WindowName);
    EXPECT_EQ(layout.m_background, "papersheet.bmp");
    std::vector<std::string> names;
    for (int i = 0; i < layout.m_components.Size(); ++i)
        names.push_back(layout.m_components[i]->m_name);
    EXPECT_EQ(names, (std::vector<std::string>{"Title", "Canvas"}));

    Image paper("data/papersheet.bmp");
    EXPECT_GE(paper.Width(), 256);
    EXPECT_GT(paper.GetColour(paper.Width() / 2, paper.Height() / 2).m_r, 200);

    // White, to be tinted; transparent beyond its rounded corners.
    Image tab("data/tab.png");
    ASSERT_GT(tab.Height(), tab.Width());
    EXPECT_EQ(tab.GetColour(tab.Width() / 2, tab.Height() / 2), White);
    EXPECT_EQ(tab.GetColour(0, 0).m_a, 0);
}

}  // namespace
