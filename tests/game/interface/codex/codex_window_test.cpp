/*
 * Covers the codex book window's shared behaviour. One group pushes screens onto its static stack,
 * including one with no page. Another calls the static helpers that fit row heights, strip link
 * tags from text and count underline dashes. Two small pages register straight into the dialog
 * manager with entries added in their constructors: one has a 600-pixel selection list, the other
 * an icon box. Clicks on their rows and icons show which entries take a selection. A last test
 * loads the handwriting font from the data files to check it has the glyphs the book draws with.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "book_fixture.h"
#include "dialog/components/icon_box.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_input_event.h"
#include "filesys/binary_reader.h"
#include "filesys/file_system.h"
#include "interface/codex/codex_main_window.h"
#include "resource/bitmap.h"
#include "resource/bitmap_font.h"
#include "world/world.h"

// The book's window: its stack of pages, its list's rows and what a click
// on one does, the link tags of its texts and the underline of its titles.
namespace
{

using CodexStackTest = BookFixture;

TEST_F(CodexStackTest, TurningToThePageOnTopDoesNothing)
{
    CodexWindow::PushCodexScreen(CodexScreenMain);
    GameFrame();
    CodexWindow* book = Book();
    // A second push of the screen on top reuses the window: one open sound, no page-turn sound and
    // one id on the stack.
    CodexWindow::PushCodexScreen(CodexScreenMain);
    GameFrame();
    EXPECT_EQ(Book(), book);
    EXPECT_EQ(Played("_Campaign", "CodexOpen"), 1);
    EXPECT_EQ(Played("_Campaign", "CodexTurnPage"), 0);
    EXPECT_EQ(CodexWindow::s_stack.Size(), 1);
}

// The workshop has no page: the book's window goes, the id stays, the world
// stays paused, and Escape then reopens the main menu, saying the window
// was missing.
TEST_F(CodexStackTest, TheWorkshopClosesTheWindowAndEscapeOpensTheMenuAgain)
{
    // The first Escape puts a screen on the stack, so after the workshop push it holds two ids,
    // the workshop at index 0.
    TapEscape();
    CodexWindow::PushCodexScreen(CodexScreenWorkshop);
    GameFrame();
    EXPECT_EQ(Book(), nullptr);
    EXPECT_FALSE(CodexWindow::IsCodexRunning());
    ASSERT_EQ(CodexWindow::s_stack.Size(), 2);
    EXPECT_EQ(CodexWindow::s_stack[0], CodexScreenWorkshop);
    EXPECT_EQ(m_world->m_gameSpeed, 0.0f);

    // gtest's internal capture collects what the second Escape writes to stderr so the log line
    // can be matched.
    testing::internal::CaptureStderr();
    TapEscape();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("CodexWindow ERROR : Existing codex window is not found"), std::string::npos) << log;
    EXPECT_NE(dynamic_cast<CodexMainWindow*>(Book()), nullptr);
    EXPECT_EQ(CodexWindow::s_stack.Size(), 3);
}

TEST(CodexRowsTest, FittingRowsLowersTheirHeightUntilEveryRowFitsButNeverBelowOne)
{
    struct Case
    {
        float listHeight;
        int rows;
        float height;
    };
    // Going by the cases, a row takes its height plus two and the rows must come in under the
    // list: 25 gives 27 × 30 = 810, which 811 holds and 810 does not, so 810 drops to 24. The
    // result never goes below 1.
    const Case cases[] = {
        {811.0f, 30, 25.0f},  // fits as it is
        {810.0f, 30, 24.0f},  // exactly 27 a row is not enough
        {600.0f, 30, 17.0f},  // 18 gives exactly 600
        {20.0f, 30, 1.0f},    // a pitch of nothing would follow
        {0.0f, 5, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodexWindow::FitRowHeight(c.listHeight, c.rows), c.height) << c.listHeight << " / " << c.rows;
}

// A page whose list is 600 pixels tall, with rows of every kind.
class RowsPage : public CodexWindow
{
public:
    // Thirty rows in a 600-pixel list is the third FitRowHeight case, so the list should settle on
    // a height of 17.
    static constexpr int kRows = 30;

    RowsPage()
    {
        // The list shrinks its rows to fit rather than leaving rows out of view, as the test's
        // visible-count check expects.
        m_fitRows = true;
        AddEntry("Plain", "codex_new")->m_image = "data/codex.png";
        // The separator becomes entry 1, a blank row that takes no selection.
        AddSeparator();
        AddEntry("Locked", "codex_load")->m_locked = true;
        AddEntry("Toggle", "codex_save")->m_toggle = &m_switch;
        // Counting from the current size, separator included, gives exactly kRows entries.
        for (int i = m_entries.Size(); i < kRows; ++i)
            AddEntry("Filler", "codex_help");
    }
    void CreateComponents() override
    {
        // The list is added before the base CreateComponents, and the test then finds it filled
        // with one item per entry.
        auto* list = new SelectionList;
        list->SetProperties("List", 10.0f, 10.0f, 300.0f, 600.0f);
        AddComponent(list);
        CodexWindow::CreateComponents();
    }

    bool m_switch = false;
};

class CodexRowClickTest : public BookFixture
{
protected:
    void SetUp() override
    {
        BookFixture::SetUp();
        m_page = new RowsPage;
        m_page->m_name = CodexWindow::WindowName;
        m_page->m_panel = true;
        m_page->SetSize(320.0f, 620.0f);
        m_dialogs->RegisterWindow(m_page, nullptr);
    }

    RowsPage* m_page = nullptr;
};

TEST_F(CodexRowClickTest, ClicksSelectRowsFlipSwitchesAndPassOverLockedAndBlankRows)
{
    auto* list = dynamic_cast<SelectionList*>(m_page->GetComponent("List"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_itemHeight, 17.0f);
    EXPECT_EQ(list->m_numItems, RowsPage::kRows);
    EXPECT_GE(list->CalculateNumVisible(), RowsPage::kRows) << "every row shows";

    ClickRow("Plain");
    EXPECT_EQ(m_page->m_selected, 0);
    EXPECT_NE(m_page->m_thumbnail, nullptr);

    // Item 1 is the separator; clicking it and then the locked row leaves the first selection in
    // place.
    ClickOn(*list->GetItem(1));
    ClickRow("Locked");
    EXPECT_EQ(m_page->m_selected, 0);

    // A toggle row flips the bool it points at on each click.
    ClickRow("Toggle");
    EXPECT_TRUE(m_page->m_switch);
    ClickRow("Toggle");
    EXPECT_FALSE(m_page->m_switch);
    EXPECT_EQ(m_page->m_selected, 0) << "a switch leaves the selection";
    EXPECT_NE(m_page->m_thumbnail, nullptr);
}

// A page whose list is a box of portrait icons, five a row.
class IconsPage : public CodexWindow
{
public:
    IconsPage()
    {
        AddEntry("First", "codex_new")->m_image = "data/codex.png";
        AddEntry("Locked", "codex_load")->m_locked = true;
    }
    void CreateComponents() override
    {
        auto* icons = new IconBox;
        icons->SetProperties("List", 0.0f, 0.0f, 530.0f, 400.0f);
        AddComponent(icons);
        CodexWindow::CreateComponents();
    }
};

TEST_F(CodexStackTest, IconListsShowFivePortraitsARowAndLockedOnesBlank)
{
    auto* page = new IconsPage;
    m_dialogs->RegisterWindow(page, nullptr);
    auto* icons = dynamic_cast<IconBox*>(page->GetComponent("List"));
    ASSERT_NE(icons, nullptr);
    // Five 90-pixel icons with 10-pixel gaps fit the 530-pixel box; the height keeps a 486:400
    // portrait shape.
    EXPECT_FLOAT_EQ(icons->m_iconW, 90.0f);
    EXPECT_FLOAT_EQ(icons->m_gap, 10.0f);
    EXPECT_FLOAT_EQ(icons->m_iconH, 90.0f * 486.0f / 400.0f);
    EXPECT_EQ(icons->m_layout, IconBox::LayoutGrid);
    ASSERT_EQ(icons->m_icons.Size(), 2);
    EXPECT_EQ(icons->m_icons[0]->m_image, "data/codex.png");
    // A locked entry shows a blank polaroid instead of its own image.
    EXPECT_EQ(icons->m_icons[1]->m_image, "polaroids/blank.png");

    // Icons learn their places as the box draws them.
    for (int icon : {1, 0})
    {
        icons->m_icons[icon]->m_index = icon;
        DialogInputEvent click;
        click.m_type = DialogInputEvent::TypeMouseClick;
        click.m_key = 0;
        click.m_component = icons->m_icons[icon];
        page->InputEvent(&click);
    }
    EXPECT_EQ(page->m_selected, 0) << "the locked icon took no click";
}

TEST(CodexLinkTest, TagsComeOutOfTheTextAndMarkWhereEachLinkLies)
{
    struct Link
    {
        std::string address;
        int start;
        int length;
    };
    struct Case
    {
        LString text;
        LString plain;
        std::vector<Link> links;
    };
    // Starts and lengths count characters of the stripped text: in the third case the link begins
    // at 4 and runs 21, the whole of "here and [url=B]there".
    const Case cases[] = {
        {U"Four[url=http://a.example/]link text[/url] more", U"Fourlink text more", {{"http://a.example/", 4, 9}}},
        {U"[url=A]one[/url] and [url=B]two[/url]", U"one and two", {{"A", 0, 3}, {"B", 8, 3}}},
        // Unclosed: the link runs to the end and nothing after it goes.
        {U"see [url=A]here and [url=B]there", U"see here and [url=B]there", {{"A", 4, 21}}},
        // No end to the opening tag: plain text.
        {U"see [url=A here", U"see [url=A here", {}},
    };
    for (const Case& c : cases)
    {
        FastList<URLInfo*> links;
        // The call appends URLInfo entries the caller owns; EmptyAndDelete below frees them before
        // the next case.
        EXPECT_EQ(CodexWindow::StripURLTags(c.text, links), c.plain);
        ASSERT_EQ(links.Size(), static_cast<int>(c.links.size()));
        for (int i = 0; i < links.Size(); ++i)
        {
            EXPECT_EQ(links[i]->m_address, c.links[i].address);
            EXPECT_EQ(links[i]->m_url, MakeLString(c.links[i].address));
            EXPECT_EQ(links[i]->m_start, c.links[i].start);
            EXPECT_EQ(links[i]->m_length, c.links[i].length);
        }
        links.EmptyAndDelete();
    }
}

TEST(CodexTitleTest, AFontWithoutADashDrawsNoUnderline)
{
    // 100 over 10 gives ten dashes plus one, a zero width still gets one, and a zero-width dash
    // gives none.
    EXPECT_EQ(CodexWindow::UnderlineDashCount(100.0f, 10.0f), 11);
    EXPECT_EQ(CodexWindow::UnderlineDashCount(0.0f, 10.0f), 1);
    EXPECT_EQ(CodexWindow::UnderlineDashCount(100.0f, 0.0f), 0);
}

// The book writes its underlines, leaders and ticks in the handwriting.
TEST(CodexDataTest, TheHandwritingHasADashADotAndACross)
{
    // The reader is owned here and freed by unique_ptr when the test ends.
    std::unique_ptr<BinaryReader> reader(g_fileSystem->GetBinaryReader("data/fonts/catalogue.bmp"));
    ASSERT_NE(reader, nullptr);
    Bitmap glyphs(reader.get(), "bmp");
    BitmapFont font(&glyphs, 0);
    for (const LString text : {U"-", U".", U"X"})
        EXPECT_GT(font.GetTextWidth(text, 20.0f), 0.0f) << LStringToString(text);
}

}  // namespace
