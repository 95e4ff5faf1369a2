/*
 * Drives the codex's time-lapse page through the book fixture, where no frame buffer objects
 * exist. The fixture resets the global preferences around each test. In teardown it finishes any
 * time lapse the app holds and deletes its file. Tests read stored preferences into the page's
 * menu indices and save them back, check which controls take input, and toggle a recording on and
 * off. A last test renders the page through a recording renderer to measure how the
 * UnsupportedError caption wraps.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <string>

#include "book_fixture.h"
#include "dialog/components/drop_down_menu.h"
#include "interface/codex/codex_time_lapse_window.h"
#include "preferences.h"
#include "render/recording_renderer.h"
#include "time_lapse.h"

// The time-lapse page over a running game without a display, so without
// frame buffer objects: what it stores, and its record button.
namespace
{

class TimeLapsePageTest : public BookFixture
{
protected:
    void SetUp() override
    {
        BookFixture::SetUp();
        // Defaults are set after the base setup so each test starts from the same stored settings,
        // whatever an earlier test saved.
        g_preferences.SetDefaults();
    }
    void TearDown() override
    {
        // A recording started by a test is finished before its path is removed from disk.
        if (m_app.m_timeLapse)
        {
            m_app.m_timeLapse->Finish();
            std::filesystem::remove(m_app.m_timeLapse->GetPath());
        }
        BookFixture::TearDown();
        g_preferences.SetDefaults();
    }

    CodexTimeLapseWindow& OpenPage()
    {
        // The three pushes stack main, options and time-lapse, so the page sits where the options
        // menu leads; a frame runs before the book's window is looked up.
        CodexWindow::PushCodexScreen(CodexScreenMain);
        CodexWindow::PushCodexScreen(CodexScreenOptions);
        CodexWindow::PushCodexScreen(CodexScreenTimeLapse);
        GameFrame();
        auto* page = dynamic_cast<CodexTimeLapseWindow*>(Book());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    bool Enabled(const char* name) { return Book()->GetComponent(name)->m_enabled; }
};

TEST_F(TimeLapsePageTest, StoredSettingsShowAsTheNearestChoiceAndAreStoredBackFromTheTables)
{
    // Each row gives stored preferences, the menu indices the page should pick for them, and what
    // saving those indices writes back. The saved columns come from the page's tables, not the
    // input: quality 40 read as choice 1 is stored back as 55, and 24/2 read as choice 0 is stored
    // back as 10/1.
    struct Case
    {
        int numerator, denominator, interval, quality, camera;
        int fps, intervalChoice, qualityChoice;
        int savedNumerator, savedDenominator, savedInterval, savedQuality;
    };
    const Case cases[] = {
        {24, 1, 1, 63, 0, 4, 0, 0, 24, 1, 1, 63},
        {25, 2, 60, 40, 1, 2, 6, 1, 25, 2, 60, 55},
        {24, 2, 15, 29, 3, 0, 2, 2, 10, 1, 5, 29},
        {12, 1, 2, 30, 2, 1, 1, 1, 12, 1, 2, 55},
        {60, 1, 30, 62, 0, 7, 5, 1, 60, 1, 30, 55},
        {15, 1, 20, 0, 0, 3, 4, 2, 15, 1, 20, 29},
    };
    auto& page = OpenPage();
    // One page serves every row, so ReadTimeLapseSettings must replace all four indices each time
    // or a previous row's choice would show through.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.numerator) + "/" + std::to_string(c.denominator) + " every " +
                     std::to_string(c.interval) + " quality " + std::to_string(c.quality));
        g_preferences.m_timeLapseFPSNumerator = c.numerator;
        g_preferences.m_timeLapseFPSDenominator = c.denominator;
        g_preferences.m_timeLapseInterval = c.interval;
        g_preferences.m_timeLapseQuality = c.quality;
        g_preferences.m_timeLapseCamera = c.camera;
        page.ReadTimeLapseSettings();
        EXPECT_EQ(page.m_fps, c.fps);
        EXPECT_EQ(page.m_interval, c.intervalChoice);
        EXPECT_EQ(page.m_quality, c.qualityChoice);
        EXPECT_EQ(page.m_camera, c.camera);
        // Saving works from the indices just read, which is why stored values snap to table
        // entries while the camera passes through unchanged.
        page.SaveTimeLapseSettings();
        EXPECT_EQ(g_preferences.m_timeLapseFPSNumerator, c.savedNumerator);
        EXPECT_EQ(g_preferences.m_timeLapseFPSDenominator, c.savedDenominator);
        EXPECT_EQ(g_preferences.m_timeLapseInterval, c.savedInterval);
        EXPECT_EQ(g_preferences.m_timeLapseQuality, c.savedQuality);
        EXPECT_EQ(g_preferences.m_timeLapseCamera, c.camera);
    }
}

TEST_F(TimeLapsePageTest, WithoutFrameBuffersOnlySaveSettingsWorksAndStoresTheFirstChoices)
{
    // A stored interval of 60 differs from the first choice, so the later check for 1 shows saving
    // took the menu's index, not the old preference.
    g_preferences.m_timeLapseInterval = 60;
    OpenPage();
    for (const char* name : {"CameraMode", "FPS", "Interval", "Quality", "Record"})
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_TRUE(Enabled("SaveSettings"));
    // Each menu still lists its choices, in the tables' order.
    auto* rates = dynamic_cast<DropDownMenu*>(Book()->GetComponent("FPS"));
    ASSERT_NE(rates, nullptr);
    // Eight rates; index 2 is the 12.5 fps entry the first test reaches from 25/2.
    ASSERT_EQ(rates->GetNumOptions(), 8);
    EXPECT_EQ(rates->m_options[2].m_text, MakeLString("12.5 fps"));

    // Cleared first so the check afterwards proves the click marked the preferences dirty.
    g_preferences.m_dirty = false;
    ClickOn(*Book()->GetComponent("SaveSettings"));
    EXPECT_TRUE(g_preferences.m_dirty);
    EXPECT_EQ(g_preferences.m_timeLapseInterval, 1);
    EXPECT_EQ(g_preferences.m_timeLapseFPSNumerator, 10);
    EXPECT_EQ(g_preferences.m_timeLapseQuality, 63);
    EXPECT_EQ(m_app.m_timeLapse, nullptr);
}

TEST_F(TimeLapsePageTest, RecordStartsARecordingAndAgainStopsIt)
{
    auto& page = OpenPage();
    // Turns the options on despite the missing frame buffers; choice 6 is the 60 that the first
    // test stores back for an interval of 60.
    page.EnableOptions();
    page.m_interval = 6;
    page.ToggleTimeLapse();
    ASSERT_NE(m_app.m_timeLapse, nullptr);
    EXPECT_TRUE(m_app.m_timeLapse->IsRecording());
    EXPECT_EQ(g_preferences.m_timeLapseInterval, 60);
    EXPECT_EQ(Book()->GetComponent("Record")->m_caption, m_language.LookupPhrase("codex_timelapse_stop"));
    EXPECT_FALSE(page.m_optionsEnabled);
    EXPECT_FALSE(Enabled("Quality"));
    EXPECT_TRUE(CodexWindow::IsCodexRunning());

    // The second toggle stops the same recording, so m_timeLapse stays set and teardown still
    // finds its file.
    page.ToggleTimeLapse();
    EXPECT_FALSE(m_app.m_timeLapse->IsRecording());
    EXPECT_EQ(Book()->GetComponent("Record")->m_caption, m_language.LookupPhrase("codex_timelapse_record"));
    EXPECT_TRUE(page.m_optionsEnabled);
    EXPECT_TRUE(Enabled("Quality"));
}

TEST_F(TimeLapsePageTest, TheExplanationIsWrittenAtTwentyPixelsALineAcrossTheWholeCanvas)
{
    OpenPage();
    DialogComponent* error = Book()->GetComponent("UnsupportedError");
    ASSERT_NE(error, nullptr);
    RecordingRenderer recorder;
    // A fixed glyph width makes measured widths predictable, and TextWidth below uses the same
    // recorder, so the wrap checks agree with the draw.
    recorder.m_glyphWidth = 0.5f;
    Renderer* previous = g_renderer;
    // The renderer is global, so the recorder is swapped in only around this Render.
    g_renderer = &recorder;
    m_dialogs->Render();
    g_renderer = previous;

    // Every word of the explanation, line by line from the canvas's top.
    const std::string explanation = LStringToString(error->m_caption);
    // Keyed by y so lines come out top to bottom; two texts at the same height would overwrite
    // each other.
    std::map<float, std::string> lines;
    for (const RecordedText& text : recorder.m_texts)
    {
        // Other page text and single characters are skipped; any text of two or more characters
        // found in the caption counts as one of its lines.
        if (explanation.find(text.text) == std::string::npos || text.text.size() < 2)
            continue;
        EXPECT_FLOAT_EQ(text.size, 20.0f) << text.text;
        lines[text.at.y] = text.text;
    }
    ASSERT_GE(lines.size(), 2u);
    const auto width = [&](const std::string& text) { return recorder.TextWidth(MakeLString(text), 20.0f); };
    float expectedY = lines.begin()->first;
    std::string joined;
    for (auto line = lines.begin(); line != lines.end(); ++line)
    {
        EXPECT_FLOAT_EQ(line->first, expectedY);
        expectedY += 20.0f;
        // Wrapped lines keep the space they broke at.
        const std::string& text = line->second;
        // find_last_not_of trims trailing spaces; on a line of only spaces it yields npos, and
        // npos + 1 wraps to 0, giving an empty piece.
        joined += (joined.empty() ? "" : " ") + text.substr(0, text.find_last_not_of(' ') + 1);
        // Wrapped to the canvas's width, not to a narrower column: each
        // line fits it, and with the next line's first word it would not.
        EXPECT_LE(width(text), error->m_w) << text;
        const auto next = std::next(line);
        if (next == lines.end())
            continue;
        const size_t space = next->second.find(' ');
        // The next word keeps its trailing space, as wrapped lines do; a line with no space is
        // taken whole.
        const std::string nextWord = space == std::string::npos ? next->second : next->second.substr(0, space + 1);
        EXPECT_GT(width(text + nextWord), error->m_w) << text << "|" << nextWord;
    }
    // Rejoined with single spaces, the lines must give back the whole caption, so no word was
    // dropped or repeated.
    EXPECT_EQ(joined, explanation);
}

}  // namespace
