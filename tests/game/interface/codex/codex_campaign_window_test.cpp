#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "book_fixture.h"
#include "campaign.h"
#include "campaign_command.h"
#include "interface/codex/codex_campaign_window.h"
#include "render/recording_renderer.h"
#include "world/world.h"

// The campaign's chapter and cutscene pages: what they offer, and that
// every row offered starts a campaign that reaches a prison.
namespace
{

// The campaign times its scenes by this clock, which only the test moves.
double s_campaignNow = 0.0;
double CampaignNow()
{
    return s_campaignNow;
}

class CampaignPagesTest : public BookFixture
{
protected:
    void TearDown() override
    {
        delete m_app.m_campaign;
        m_app.m_campaign = nullptr;
        BookFixture::TearDown();
    }

    // The texts the open page writes in one frame.
    std::vector<std::string> DrawnTexts()
    {
        RecordingRenderer recorder;
        Renderer* previous = g_renderer;
        g_renderer = &recorder;
        m_dialogs->Render();
        g_renderer = previous;
        std::vector<std::string> texts;
        for (const auto& text : recorder.m_texts)
            texts.push_back(text.text);
        return texts;
    }
    bool Drawn(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // Plays the row of the page, then runs the campaign a second a frame
    // until a prison is open or a minute has gone.
    void PlayAndRun(int screen, const std::string& key)
    {
        CodexWindow::PushCodexScreen(screen);
        ClickRow(key);
        ClickOn(*Book()->GetComponent("Play"));
        m_world = nullptr;
        ASSERT_NE(m_app.m_campaign, nullptr);
        m_app.m_campaign->m_clock = CampaignNow;
        for (int second = 0; second < 60 && !m_app.m_world; ++second)
        {
            s_campaignNow += 1.0;
            m_app.m_campaign->Update(static_cast<float>(kFrameSeconds));
        }
        m_world = m_app.m_world;
    }
};

TEST_F(CampaignPagesTest, ChaptersOneTwoAndFourAreOpenAndNumbered)
{
    CodexWindow::PushCodexScreen(CodexScreenCampaign);
    ASSERT_NE(dynamic_cast<CodexCampaignWindow*>(Book()), nullptr);
    EXPECT_EQ(Book()->m_title, m_language.LookupPhrase("codex_campaign"));
    EXPECT_EQ(RowKeys(), (std::vector<std::string>{"DeathRow", "Food", "Conviction", "Riot", "Industry", "Rehab",
                                                    "Hooch"}));
    std::vector<bool> locked;
    for (int i = 0; i < Book()->m_entries.Size(); ++i)
        locked.push_back(Book()->m_entries[i]->m_locked);
    EXPECT_EQ(locked, (std::vector<bool>{false, false, true, false, true, true, true}));
    EXPECT_EQ(Book()->m_entries[1]->m_description, m_language.LookupPhrase("campaignchapter_Food_description"));

    const std::vector<std::string> texts = DrawnTexts();
    for (const char* number : {"1.", "2.", "4."})
        EXPECT_TRUE(Drawn(texts, number)) << number;
    for (const char* number : {"3.", "5.", "6.", "7."})
        EXPECT_FALSE(Drawn(texts, number)) << number;

    // A locked row cannot be chosen, so "Play" has nothing to start.
    ClickRow("Conviction");
    EXPECT_EQ(Book()->m_selected, -1);
    ClickOn(*Book()->GetComponent("Play"));
    EXPECT_EQ(m_app.m_campaign, nullptr);
    EXPECT_NE(Book(), nullptr);
}

TEST_F(CampaignPagesTest, PlayOnTheFirstChapterQueuesItInTheDefaultProfileAndClosesTheBook)
{
    // Whatever campaign runs is replaced by the default one.
    m_app.m_campaign = new Campaign("Other");
    CodexWindow::PushCodexScreen(CodexScreenCampaign);
    ClickRow("DeathRow");
    ClickOn(*Book()->GetComponent("Play"));
    m_world = nullptr;

    ASSERT_NE(m_app.m_campaign, nullptr);
    EXPECT_EQ(m_app.m_campaign->m_profile, "Campaign");
    ASSERT_EQ(m_app.m_campaign->m_queue.Size(), 1);
    EXPECT_EQ(m_app.m_campaign->m_queue[0]->m_type, CampaignCommand::TypeSetChapter);
    EXPECT_EQ(m_app.m_campaign->m_queue[0]->m_name, "DeathRow");
    EXPECT_EQ(m_app.m_world, nullptr);
    EXPECT_FALSE(CodexWindow::IsCodexRunning());
}

TEST_F(CampaignPagesTest, SixNumberedCutscenesThenThreeLockedRows)
{
    CodexWindow::PushCodexScreen(CodexScreenCutscenes);
    ASSERT_NE(dynamic_cast<CodexCutscenesWindow*>(Book()), nullptr);
    EXPECT_EQ(Book()->m_title, m_language.LookupPhrase("codex_cutscenes"));
    EXPECT_EQ(RowKeys(), (std::vector<std::string>{"DeathRowMurder", "DeathRowConfession", "FoodFamily", "FoodFeud",
                                                    "ConvictionHeist", "ConvictionSpeech", "Locked", "Locked",
                                                    "Locked"}));
    for (int i = 0; i < Book()->m_entries.Size(); ++i)
        EXPECT_EQ(Book()->m_entries[i]->m_locked, i >= 6) << i;
    // A scene is described by its chapter.
    EXPECT_EQ(Book()->m_entries[4]->m_description, m_language.LookupPhrase("campaignchapter_Conviction_description"));

    const std::vector<std::string> texts = DrawnTexts();
    for (int n = 1; n <= 6; ++n)
        EXPECT_TRUE(Drawn(texts, std::to_string(n) + ".")) << n;
    for (int n = 7; n <= 9; ++n)
        EXPECT_FALSE(Drawn(texts, std::to_string(n) + ".")) << n;

    ClickRow("FoodFeud");
    ClickOn(*Book()->GetComponent("Play"));
    m_world = nullptr;
    ASSERT_NE(m_app.m_campaign, nullptr);
    ASSERT_EQ(m_app.m_campaign->m_queue.Size(), 1);
    EXPECT_EQ(m_app.m_campaign->m_queue[0]->m_type, CampaignCommand::TypeRunCutscene);
    EXPECT_EQ(m_app.m_campaign->m_queue[0]->m_name, "FoodFeud");
}

// A chapter or scene without its script would leave the player with no
// prison at all: every row the pages offer must reach one.
TEST_F(CampaignPagesTest, EveryOfferedRowReachesAPrison)
{
    struct Row
    {
        int screen;
        const char* key;
    };
    const Row rows[] = {
        {CodexScreenCampaign, "DeathRow"},          {CodexScreenCampaign, "Food"},
        {CodexScreenCampaign, "Riot"},              {CodexScreenCutscenes, "DeathRowMurder"},
        {CodexScreenCutscenes, "DeathRowConfession"}, {CodexScreenCutscenes, "FoodFamily"},
        {CodexScreenCutscenes, "FoodFeud"},         {CodexScreenCutscenes, "ConvictionHeist"},
        {CodexScreenCutscenes, "ConvictionSpeech"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.key);
        testing::internal::CaptureStderr();
        PlayAndRun(row.screen, row.key);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(m_app.m_world, nullptr) << log;
        EXPECT_EQ(log.find("has no script function"), std::string::npos) << log;
        EXPECT_EQ(log.find("RUNTIME ERROR"), std::string::npos) << log;
        EXPECT_EQ(log.find("Failed to load"), std::string::npos) << log;
    }
}

}  // namespace
