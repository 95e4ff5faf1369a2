/*
 * Tests the codex's new-game page, reached from the game by Escape and then the book's "New" row.
 * The chosen world size and the Intake and FogOfWar switches must decide the world that Play
 * builds, and Play must leave no campaign and close the book. A second visit must show the page's
 * defaults again. The size caption's colour is read by swapping the global renderer for a
 * recording one for a single render.
 */
#include <gtest/gtest.h>

#include "book_fixture.h"
#include "campaign.h"
#include "dialog/components/drop_down_menu.h"
#include "interface/codex/codex_new_window.h"
#include "render/recording_renderer.h"
#include "world/world.h"

// The new-game page: the size and switches the player picks make the map.
namespace
{

using NewGameTest = BookFixture;

TEST_F(NewGameTest, PlayMakesTheChosenMapAfterEndingTheCampaign)
{
    // One run per row. It holds how the page is set before Play and the world it must then build.
    // The "untouched" row expects the page's opening state to give a 100x80 world with intake off,
    // and the "large" row expects 200x160 with intake on.
    struct Case
    {
        const char* name;
        // Size menu value, or -1 to leave the page as it opens.
        int size;
        bool clickIntake;
        bool campaign;
        int width;
        int height;
        bool intake;
    };
    const Case cases[] = {
        {"untouched", -1, false, false, 100, 80, false},
        {"large with intake, over a campaign", CodexNewWindow::WorldSizeLarge, true, true, 200, 160, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A campaign set here must be null after Play (checked below), so this row also checks
        // that starting a game ends a running campaign.
        if (c.campaign)
            m_app.m_campaign = new Campaign("Campaign");
        TapEscape();
        ClickRow("New");
        auto* page = dynamic_cast<CodexNewWindow*>(Book());
        ASSERT_NE(page, nullptr);
        auto* sizes = dynamic_cast<DropDownMenu*>(page->GetComponent("WorldSize"));
        ASSERT_NE(sizes, nullptr);
        // The size menu offers three sizes, and the large row picks CodexNewWindow::WorldSizeLarge
        // from it.
        EXPECT_EQ(sizes->GetNumOptions(), 3);
        if (c.size >= 0)
            sizes->SelectOption(c.size);
        if (c.clickIntake)
            ClickRow("Intake");
        ClickOn(*page->GetComponent("Play"));

        // Play gives the app a new world, so the fixture's pointer is refreshed before the checks
        // read it.
        m_world = m_app.m_world;
        ASSERT_NE(m_world, nullptr);
        EXPECT_EQ(m_world->m_numCellsX, c.width);
        EXPECT_EQ(m_world->m_numCellsY, c.height);
        // Fog of war is expected on in every row, since neither row touches the FogOfWar switch.
        EXPECT_TRUE(m_world->m_enabledVisibility);
        EXPECT_EQ(m_world->m_enabledIntake, c.intake);
        EXPECT_EQ(m_app.m_campaign, nullptr);
        EXPECT_FALSE(CodexWindow::IsCodexRunning());
        EXPECT_EQ(m_world->m_gameSpeed, 1.0f);
    }
}

// On the first visit fog is switched off and the world is played. The second visit must still open
// with fog on, intake off and the small size, so the page does not carry over the previous visit's
// choices.
TEST_F(NewGameTest, FogOfWarCanBeSwitchedOffAndEveryVisitStartsAfresh)
{
    TapEscape();
    ClickRow("New");
    ClickRow("FogOfWar");
    ClickOn(*Book()->GetComponent("Play"));
    m_world = m_app.m_world;
    EXPECT_FALSE(m_world->m_enabledVisibility);

    TapEscape();
    ClickRow("New");
    auto* page = dynamic_cast<CodexNewWindow*>(Book());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->m_fogOfWar);
    EXPECT_FALSE(page->m_intake);
    EXPECT_EQ(page->m_worldSize, CodexNewWindow::WorldSizeSmall);
}

TEST_F(NewGameTest, TheSizeCaptionIsWrittenInInkOnThePage)
{
    TapEscape();
    ClickRow("New");
    // The recorder stands in as g_renderer for a single Render and the old renderer is put back at
    // once, so the drawn text can be searched with its colour. Here the colour is opaque black.
    RecordingRenderer recorder;
    Renderer* previous = g_renderer;
    g_renderer = &recorder;
    m_dialogs->Render();
    g_renderer = previous;
    const RecordedText* caption = recorder.FindText("Size of the land");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->colour, Colour(0, 0, 0, 255));
}

}  // namespace
