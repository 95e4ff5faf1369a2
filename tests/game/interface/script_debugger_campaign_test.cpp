/*
 * Runs a campaign whose chapter scripts are written into a test folder, along with the shipped
 * script debugger layout. A chapter whose BeginChapter raises an error must open the debugger on
 * the campaign's own script system. Moving to a chapter that starts cleanly must close that
 * debugger and leave no dialog window open.
 */
#include <gtest/gtest.h>

#include <string>

#include "app.h"
#include "campaign.h"
#include "developer_tools_fixture.h"
#include "interface/script_debugger_window.h"
#include "read_whole_file.h"
#include "script/script_test_folder.h"
#include "source_paths.h"

namespace
{

// A clock that never moves, handed to the campaign.
double CampaignClock()
{
    return 100.0;
}

// A campaign whose chapters the test writes, in an application whose
// dialogs run as in play.
class FailingChapterTest : public DeveloperToolsFixture
{
protected:
    void SetUp() override
    {
        DeveloperToolsFixture::SetUp();
        const std::string layout = ScriptDebuggerWindow::LayoutName;
        // Copies the shipped layout into the test folder, so the debugger can read it there.
        m_folder.Write("data/dialogs/" + layout, ReadWholeFile(HALVORN_SOURCE_ROOT "/data/dialogs/" + layout));
        m_app.m_campaign = new Campaign("Test");
        m_app.m_campaign->m_clock = CampaignClock;
    }

    // The campaign's frame, then the dialogs'.
    void GameFrame()
    {
        // Campaign first, so a debugger opened by a failing chapter is already present when the
        // dialogs' frame runs.
        m_app.m_campaign->Update(0.0f);
        Frame();
    }
    const ScriptDebuggerWindow* Debugger() const
    {
        return dynamic_cast<const ScriptDebuggerWindow*>(m_dialogs.FindOpenWindow(ScriptDebuggerWindow::WindowName));
    }

    ScriptTestFolder m_folder;
    App m_app;
};

TEST_F(FailingChapterTest, AFailingChapterOpensItsDebuggerAndTheNextChapterClosesIt)
{
    m_folder.Write("data/campaign/Broken/chapter.lua", "function BeginChapter() error(\"boom\") end\n");
    m_folder.Write("data/campaign/Next/chapter.lua", "function BeginChapter() end\n");
    m_app.m_campaign->Queue_SetChapter("Broken");
    GameFrame();
    ASSERT_NE(Debugger(), nullptr);
    // The debugger watches the campaign's own script system.
    EXPECT_EQ(Debugger()->m_scriptSystem, m_app.m_campaign->m_scriptSystem);
    // The shipped layout was read.
    EXPECT_NE(Debugger()->GetComponent(ScriptDebuggerWindow::InputFieldName), nullptr);

    m_app.m_campaign->Queue_SetChapter("Next");
    GameFrame();
    EXPECT_EQ(Debugger(), nullptr);
    // No window of any kind is left behind.
    EXPECT_EQ(m_dialogs.NumWindows(), 0);
}

}  // namespace
