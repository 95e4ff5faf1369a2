/*
 * Checks the research board both alone and on a live world. Its zoom and grid snapping are checked
 * as pure functions. The board is opened from the modes bar or by ResearchWindow::Open, drawn on
 * the recording renderer, and driven by hand-placed mouse moves, clicks and keys. Tests count the
 * _Bureaucracy sounds it plays and check which stopwatch and hum instances are still sounding.
 * Helpers turn board units into screen pixels using kZoom and the canvas's top. Research state is
 * set by writing straight into the static item table before a step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dialog/dialog_component.h"
#include "dialog/layout_expectations.h"
#include "interface/build_toolbar.h"
#include "interface/research_window.h"
#include "report_screen_fixture.h"
#include "sound/sound_instance.h"
#include "world/work/finance_system.h"

namespace
{

// Sound design read into the blueprints in SetUp, giving every _Bureaucracy event the board plays
// the "beep" sample; the hum and stopwatch events also carry LOOPTYPE 1.
constexpr const char* kResearchSounds =
    "OBJECT _Bureaucracy\n"
    " EVENT BeginResearch\n  SOUNDNAME beep\n END\n"
    " EVENT ResearchRollover\n  SOUNDNAME beep\n END\n"
    " EVENT ResearchFailed\n  SOUNDNAME beep\n END\n"
    " EVENT BereaucracyAircon\n  SOUNDNAME beep\n  LOOPTYPE 1\n END\n"
    " EVENT BureaucracyStopwatch1\n  SOUNDNAME beep\n  LOOPTYPE 1\n END\n"
    " EVENT BureaucracyStopwatch2\n  SOUNDNAME beep\n  LOOPTYPE 1\n END\n"
    " EVENT BureaucracyStopwatch3\n  SOUNDNAME beep\n  LOOPTYPE 1\n END\n"
    "END\n";

// Board zoom expected on the fixture's 1280 x 720 screen: the width over 1300, about 0.9846, as in
// the zoom test's 1280 x 720 case. Board units times this give screen pixels, and dividing by it
// turns a pixel offset back into board units.
constexpr float kZoom = 1280.0f / 1300.0f;
// Balance each test starts from; the click cases overwrite it per case.
constexpr int kMoney = 10000;

using Research = ResearchSystem;

// A reference into the static s_researchItems table, so writes through it change the state the
// board reads on its next step.
ResearchItem& Item(int item)
{
    return ResearchSystem::s_researchItems[item];
}

// The board open over the whole 1280 x 720 screen, drawn each step on the
// recording renderer.
class ResearchWindowTest : public ReportScreenFixture
{
protected:
    void SetUp() override
    {
        ReportScreenFixture::SetUp();
        // Read after the base SetUp, which the sound system comes from, so the board's
        // _Bureaucracy events find blueprints.
        ReadDesign(g_soundSystem->GetBlueprints(), kResearchSounds);
        m_world->m_financeSystem->m_balance = kMoney;
        // Bare cork below the notes, so the board opens with nothing pointed at.
        MoveMouse(5, kScreenH - 20);
    }

    // A window still listed but shut down counts as gone, so a board that is closing reads as
    // closed before the manager drops it.
    ResearchWindow* Board() const
    {
        auto* board = dynamic_cast<ResearchWindow*>(m_dialogs->FindOpenWindow(ResearchWindow::WindowName));
        return board && !board->HasShutdown() ? board : nullptr;
    }
    // One step lets the new board lay out and draw before the caller looks; the pointer is the one
    // Open returned.
    ResearchWindow* OpenBoard()
    {
        ResearchWindow* board = ResearchWindow::Open();
        Step();
        return board;
    }

    // A point a little below the top edge of the item's note, where only
    // it and notes drawn over it lie.
    Vector2 OnNote(int item, float dx = 0.0f) const { return OnBoard(Item(item).m_x + dx / kZoom, Item(item).m_y + 20.0f); }
    // The screen point of a board point; the board starts below the title
    // bar, so the bar's buttons stay clear of the board's scroll bar.
    Vector2 OnBoard(float x, float y) const
    {
        // The canvas's offset inside the board, or 0 with no board open, so points can be computed
        // before opening.
        const float top = Board() ? Board()->GetComponent("Canvas")->m_y : 0.0f;
        // For example, board point (100, 200) lands at x 98.46 and y 196.92 plus the canvas top.
        return Vector2(x * kZoom, y * kZoom + top);
    }
    void Hover(const Vector2& at)
    {
        // Truncates to whole pixels, as mouse positions are integers.
        MoveMouse(static_cast<int>(at.x), static_cast<int>(at.y));
        Step();
    }
    void ClickAt(const Vector2& at)
    {
        // Moving the clock on by the double-click time first keeps two quick ClickAt calls from
        // reading as a double click.
        m_clock.m_now += DialogManager::DoubleClickTime;
        Hover(at);
        // Press and release fall in separate steps, so the board sees a down and an up frame.
        Button(SDL_BUTTON_LEFT, true);
        Step();
        Button(SDL_BUTTON_LEFT, false);
        Step();
    }

    // Stopped: nothing left of the sound but its fading release.
    static bool Silenced(int group)
    {
        LList<SoundInstance*> instances;
        g_soundSystem->GetSoundInstances(group, instances);
        for (int i = 0; i < instances.Size(); ++i)
        {
            // Any instance not yet in its release stage is still sounding.
            if (instances[i]->m_envelopeState != SoundInstance::StateRelease)
                return false;
        }
        return true;
    }
    // Counts plays of one event of the board's _Bureaucracy object.
    static int Played(const char* event) { return InterfaceFixture::Played("_Bureaucracy", event); }

    // Exact colour match among the filled rectangles the renderer has recorded.
    std::vector<Shape> FillsOf(const Colour& colour) const
    {
        std::vector<Shape> found;
        for (const Shape& shape : m_renderer.m_shapes)
        {
            if (shape.kind == Shape::KindRectFill && shape.colour == colour)
                found.push_back(shape);
        }
        return found;
    }
};

TEST(ResearchWindowZoom, TheBoardFillsTheWidthOfAWideScreenAndTheHeightOfAnyOther)
{
    struct Case
    {
        float w, h, zoom;
    };
    // Three cases take the width over 1300, and the 1280 x 1024 screen takes its height over 750,
    // 1024 / 750 ≈ 1.365.
    for (const Case& c : {Case{1920.0f, 1080.0f, 1920.0f / 1300.0f}, Case{1280.0f, 1024.0f, 1024.0f / 750.0f},
                          Case{1280.0f, 720.0f, 1280.0f / 1300.0f}, Case{1500.0f, 1000.0f, 1500.0f / 1300.0f}})
        EXPECT_FLOAT_EQ(ResearchWindow::CalculateZoom(c.w, c.h), c.zoom) << c.w << " x " << c.h;
}

TEST(ResearchWindowGrid, NotesSnapDownToTheTwentyUnitGrid)
{
    int x = 119, y = 40;
    // Snapping floors rather than rounds: 119 becomes 100, not 120, and 40, already on the grid,
    // stays.
    ResearchWindow::SnapToGrid(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 40);
}

TEST_F(ResearchWindowTest, TheResearchModeOpensTheBoardOverTheScreenAndEscapeClosesItWithItsSounds)
{
    // The Research mode waits for a Warden on the payroll.
    ActivateResearch(*m_world, Research::ItemWarden);
    BuildToolbar* bar = BuildToolbar::OpenModesBar();
    // Scans the bar for the Research mode; a later match overwrites an earlier one, and -1 stays
    // when there is none.
    int index = -1;
    for (int i = 0; i < bar->GetItems().Size(); ++i)
        index = bar->GetItems()[i] == Interface::ModeResearch ? i : index;
    ASSERT_NE(index, -1);
    // Progress between 0 and 1 means under way, so Maintenance should have a stopwatch as soon as
    // the board opens.
    Item(Research::ItemMaintainance).m_progress = 0.5f;
    bar->SelectIcon(index);
    // Two steps so the mode change has opened and drawn the board.
    Steps(2);

    ResearchWindow* board = Board();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(Ui().m_mode, Interface::ModeResearch);
    // The board covers the whole screen at the computed zoom.
    EXPECT_FLOAT_EQ(board->m_x, 0.0f);
    EXPECT_FLOAT_EQ(board->m_y, 0.0f);
    EXPECT_FLOAT_EQ(board->m_w, kScreenW);
    EXPECT_FLOAT_EQ(board->m_h, kScreenH);
    EXPECT_FLOAT_EQ(board->GetZoom(), kZoom);
    // The designer's controls are gone; the way back stays.
    EXPECT_EQ(board->GetComponent("Save"), nullptr);
    EXPECT_EQ(board->GetComponent("DebugMode"), nullptr);
    EXPECT_NE(board->GetComponent("CloseScreen"), nullptr);
    EXPECT_EQ(Played("EnterScreen"), 1);
    const int aircon = board->GetAirconSound();
    const int stopwatch = board->GetStopwatchSound(Research::ItemMaintainance);
    // A sound id above 0 is a playing group; an item not under way reports -1, as Security does
    // below.
    ASSERT_GT(aircon, 0);
    ASSERT_GT(stopwatch, 0);
    EXPECT_FALSE(Silenced(aircon));
    EXPECT_EQ(board->GetStopwatchSound(Research::ItemSecurity), -1);

    // Escape goes down and up in separate steps, then two more steps let the close take effect.
    Key(SDLK_ESCAPE, true);
    Step();
    Key(SDLK_ESCAPE, false);
    Steps(2);
    EXPECT_EQ(Board(), nullptr);
    EXPECT_EQ(Ui().m_mode, Interface::ModeTopLevel);
    // Both the hum and the stopwatch are left only in their release.
    EXPECT_TRUE(Silenced(aircon));
    EXPECT_TRUE(Silenced(stopwatch));
}

TEST_F(ResearchWindowTest, TheBoardsButtonsCloseItAndStopTheHumAndTheStopwatches)
{
    for (const char* button : {"CloseScreen", DialogWindow::CloseButtonName})
    {
        SCOPED_TRACE(button);
        // Enters the mode again each pass, since the CloseScreen pass leaves it.
        Ui().SelectMode(Interface::ModeResearch);
        // Security under way so a stopwatch exists to be stopped.
        Item(Research::ItemSecurity).m_progress = 0.3f;
        ResearchWindow* board = OpenBoard();
        ASSERT_NE(board, nullptr);
        Step();
        const int aircon = board->GetAirconSound();
        const int stopwatch = board->GetStopwatchSound(Research::ItemSecurity);
        ASSERT_GT(stopwatch, 0);
        // Sound counts add up across passes, so only the rise from here is compared.
        const int exits = Played("ExitScreen");

        ClickOn(*board, *board->GetComponent(button));
        EXPECT_EQ(Board(), nullptr);
        EXPECT_TRUE(Silenced(aircon));
        EXPECT_TRUE(Silenced(stopwatch));
        // Only the board's own button leaves the mode, with the paper's slide.
        const bool own = std::string(button) == "CloseScreen";
        EXPECT_EQ(Ui().m_mode, own ? Interface::ModeTopLevel : Interface::ModeResearch);
        EXPECT_EQ(Played("ExitScreen") - exits, own ? 1 : 0);
    }
}

TEST_F(ResearchWindowTest, AStopwatchTicksOnlyWhileItsItemIsUnderWay)
{
    ResearchWindow* board = OpenBoard();
    ASSERT_NE(board, nullptr);
    // Legal has no progress, so no stopwatch.
    EXPECT_EQ(board->GetStopwatchSound(Research::ItemLegal), -1);
    Item(Research::ItemLegal).m_progress = 0.5f;
    // A stopwatch starts at the first step that finds the item under way.
    Step();
    const int stopwatch = board->GetStopwatchSound(Research::ItemLegal);
    ASSERT_GT(stopwatch, 0);
    Step();
    // Later steps keep the same instance rather than starting another.
    EXPECT_EQ(board->GetStopwatchSound(Research::ItemLegal), stopwatch);

    // Progress 1 means done: the stopwatch is dropped and its sound released.
    Item(Research::ItemLegal).m_progress = 1.0f;
    Step();
    EXPECT_EQ(board->GetStopwatchSound(Research::ItemLegal), -1);
    EXPECT_TRUE(Silenced(stopwatch));
}

TEST_F(ResearchWindowTest, AClickBeginsPausesOrResumesResearchOrIsRefused)
{
    struct Case
    {
        const char* what;
        int item;
        int balance;
        bool desired;
        float progress;
        // After the click:
        bool desiredAfter;
        bool begun;
        int paid;
        int refusals;
    };
    // The begin case expects the balance to fall by this amount, the negated m_cost.
    const int cost = -Item(Research::ItemMaintainance).m_cost;
    // Pause and resume also expect one ResearchFailed play each; "cannot afford" sets the balance
    // one short of the cost.
    const Case cases[] = {
        {"begin", Research::ItemMaintainance, kMoney, false, 0.0f, true, true, cost, 0},
        {"pause", Research::ItemMaintainance, kMoney, true, 0.4f, false, true, 0, 1},
        {"resume", Research::ItemMaintainance, kMoney, false, 0.4f, true, true, 0, 1},
        // Cleaning waits for Maintenance.
        {"not possible", Research::ItemCleaning, kMoney, false, 0.0f, false, false, 0, 1},
        {"cannot afford", Research::ItemMaintainance, cost - 1, false, 0.0f, false, false, 0, 1},
    };
    // One board serves every case in turn; each case rewrites the item's state and the balance
    // first, so earlier cases leave nothing behind.
    ResearchWindow* board = OpenBoard();
    ASSERT_NE(board, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResearchItem& item = Item(c.item);
        item.m_desired = c.desired;
        item.m_progress = c.progress;
        m_world->m_financeSystem->m_balance = c.balance;
        // Refusals are counted from here, as plays add up across cases.
        const int refusals = Played("ResearchFailed");

        ClickAt(OnNote(c.item));
        EXPECT_EQ(item.m_desired, c.desiredAfter);
        // Begun is read as progress above 0, which the begin case's click must raise from 0.
        EXPECT_EQ(item.m_progress > 0.0f, c.begun);
        // Paid is the fall in balance caused by the click.
        EXPECT_EQ(c.balance - m_world->m_financeSystem->m_balance, c.paid);
        EXPECT_EQ(Played("ResearchFailed") - refusals, c.refusals);
        // The board's own hover, not the world's.
        EXPECT_EQ(board->GetHoverItem(), c.item);
    }
}

TEST_F(ResearchWindowTest, WhereTwoNotesOverlapTheOneDrawnOnTopTakesTheClick)
{
    // Maintenance done, so Cleaning is possible and a click on its note would begin it.
    Item(Research::ItemMaintainance).m_progress = 1.0f;
    ResearchWindow* board = OpenBoard();
    ASSERT_NE(board, nullptr);
    // Cleaning's note reaches 5 units into Grounds Keeping's, which lies over it.
    ClickAt(OnBoard(Item(Research::ItemCleaning).m_x + 52.5f - 2.5f, Item(Research::ItemCleaning).m_y + 20.0f));
    // The click goes to the note drawn on top, which also takes the hover.
    EXPECT_EQ(board->GetHoverItem(), Research::ItemGroundsKeeping);
    EXPECT_TRUE(Item(Research::ItemGroundsKeeping).m_desired);
    EXPECT_FALSE(Item(Research::ItemCleaning).m_desired);
    // The note beneath is neither desired nor begun.
    EXPECT_FLOAT_EQ(Item(Research::ItemCleaning).m_progress, 0.0f);
    // The highlight lies on the upper note.
    const std::vector<Shape> highlights = FillsOf(Colour(255, 255, 255, 50));
    // Exactly one white fill with alpha 50 is drawn, the highlight.
    ASSERT_EQ(highlights.size(), 1u);
    EXPECT_GT(highlights[0].from.x + highlights[0].to.x, Item(Research::ItemGroundsKeeping).m_x * kZoom);
}

TEST_F(ResearchWindowTest, PointingAtAnotherNotePlaysOneRolloverPerChange)
{
    ResearchWindow* board = OpenBoard();
    ASSERT_NE(board, nullptr);
    Hover(OnNote(Research::ItemSecurity));
    // Staying on one note for more steps plays no further rollover.
    Steps(3);
    EXPECT_EQ(Played("ResearchRollover"), 1);
    EXPECT_EQ(board->GetHoverItem(), Research::ItemSecurity);
    Hover(OnNote(Research::ItemLegal));
    // Moving 10 pixels within the same note is no change.
    Hover(OnNote(Research::ItemLegal, 10.0f));
    EXPECT_EQ(Played("ResearchRollover"), 2);
    // Bare cork between the rows: nothing is pointed at, nothing plays.
    Hover(OnBoard(Item(Research::ItemLegal).m_x, 320.0f));
    // -1 is the board's hover when no note is under the mouse.
    EXPECT_EQ(board->GetHoverItem(), -1);
    EXPECT_EQ(Played("ResearchRollover"), 2);
    Hover(OnNote(Research::ItemLegal));
    // Coming back from bare cork counts as a change, so it plays again.
    EXPECT_EQ(Played("ResearchRollover"), 3);
}

TEST_F(ResearchWindowTest, ANoteShowsItsTimeLeftAndOnlyResearchUnderWayShowsItsBar)
{
    // Land Expansion takes 720 minutes and waits for Finance.
    Item(Research::ItemFinance).m_progress = 1.0f;
    ResearchItem& land = Item(Research::ItemLandExpansion);
    land.m_progress = 0.25f;
    ResearchWindow* board = OpenBoard();
    ASSERT_NE(board, nullptr);
    // Fill colour of the progress bar.
    const Colour progressBlue(90, 150, 225, 250);

    // Paused: the time left, no bar and no price.
    Step();
    // Time left is 720 minutes times (1 - 0.25) = 540 minutes, shown as 9h 0m.
    const RecordedText* time = m_renderer.FindText("(9h 0m)");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->colour, Black);
    // Paused research shows no bar and no "In progress" text.
    EXPECT_TRUE(FillsOf(progressBlue).empty());
    EXPECT_EQ(m_renderer.FindText("In progress"), nullptr);

    // Desired with progress under way, so the next frame draws the bar.
    land.m_desired = true;
    Step();
    const std::vector<Shape> bars = FillsOf(progressBlue);
    ASSERT_EQ(bars.size(), 1u);
    // Note width in pixels, truncated: 105 × 0.9846 = 103.38, so 103.
    const float note = static_cast<float>(static_cast<int>(105.0f * kZoom));
    // Expects the bar's to.x at progress × 0.6 × note width: 0.25 × 0.6 × 103 = 15.45.
    EXPECT_NEAR(bars[0].to.x, 0.25f * 0.6f * note, 1e-3f);
    // The time left is still drawn next to the bar.
    EXPECT_NE(m_renderer.FindText("(9h 0m)"), nullptr);
}

TEST_F(ResearchWindowTest, ResearchNotYetPossibleIsFadedAndItsPriceShown)
{
    ASSERT_NE(OpenBoard(), nullptr);
    Step();
    // CCTV waits for Deployment; Security is open to the player.
    const RecordedText* cctv = m_renderer.FindText("CCTV");
    const RecordedText* security = m_renderer.FindText("Security");
    ASSERT_NE(cctv, nullptr);
    ASSERT_NE(security, nullptr);
    // The note not yet possible has its text drawn at alpha 102, against 255 for one open to the
    // player.
    EXPECT_EQ(cctv->colour.m_a, 102);
    EXPECT_EQ(security->colour.m_a, 255);
    const RecordedText* price = m_renderer.FindText("$2000");
    ASSERT_NE(price, nullptr);
    // The price is drawn turned by -0.3.
    EXPECT_FLOAT_EQ(price->angle, -0.3f);
    // The Warden is researched from the start and approved.
    EXPECT_NE(m_renderer.FindText("APPROVED"), nullptr);
}

TEST(ResearchWindowData, TheLayoutAndTheTooltipsTheBoardUsesShip)
{
    // Listed::All holds the shipped layout to exactly these four, Save and DebugMode included,
    // which the opened board removes.
    ExpectLayout(ResearchWindow::LayoutName, ResearchWindow::WindowName,
                 {{"Canvas", DialogComponent::TypeCanvas},
                  {"CloseScreen", DialogComponent::TypeButton},
                  {"Save", DialogComponent::TypeButton},
                  {"DebugMode", DialogComponent::TypeCheckBox}},
                 Listed::All);

    LanguageTable language;
    language.Load("data/language/english.txt", false);
    // Every item from the Warden up to NumItems needs a researchtooltip_ phrase named after it.
    for (int item = Research::ItemWarden; item < Research::NumItems; ++item)
        EXPECT_TRUE(language.DoesPhraseExist(std::string("researchtooltip_") + Research::s_researchNames[item]))
            << Research::s_researchNames[item];
}

}  // namespace
