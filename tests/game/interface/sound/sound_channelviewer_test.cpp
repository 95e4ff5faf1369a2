/*
 * Drives the sound channel viewer window through the sound editor fixture. OpenViewer registers
 * the window, places it top left and runs a frame. DrawChannels empties the recording renderer,
 * then draws every channel's row 20 pixels apart. Labels keeps only the drawn texts that hold
 * something other than digits and spaces. Music events are triggered so they land on the music
 * channels, which are the last ones. The device test builds its own sound system on SDL's dummy
 * audio driver with a test clock, and deletes that system itself.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <string>
#include <vector>

#include "interface/sound/sound_channelviewer_window.h"
#include "sound/sound_sample_bank.h"
#include "sound_editor_fixture.h"

namespace
{

class SoundChannelViewerTest : public SoundEditorFixture
{
protected:
    SoundChannelViewerWindow* OpenViewer()
    {
        auto* viewer = new SoundChannelViewerWindow();
        m_dialogs->RegisterWindow(viewer, nullptr);
        viewer->SetPosition(0.0f, 0.0f);
        Frame();
        return viewer;
    }
    int FirstMusicChannel() const
    {
        // Music channels sit at the end of the channel range. With, say, 16 channels of which 2
        // are music, the first music channel is 14.
        return g_soundSystem->GetNumChannels() - g_soundSystem->GetNumMusicChannels();
    }
    SoundInstance* OnChannel(int channel)
    {
        // Channel to instance id, then id to instance. The tests treat a null result as nothing
        // playing there.
        return g_soundSystem->GetSoundInstance(g_soundSystem->GetChannelInstance(channel));
    }
    // Draws the rows of the channels alone, in channel order.
    void DrawChannels(SoundChannelViewerWindow* viewer)
    {
        m_drawn.m_texts.clear();
        m_drawn.m_shapes.clear();
        for (int c = 0; c < g_soundSystem->GetNumChannels(); ++c)
            viewer->RenderChannel(c, 0.0f, c * 20.0f, 500.0f, 20.0f);
    }
    // Texts that are not a channel's number.
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        for (const RecordedText& text : m_drawn.m_texts)
            if (text.text.find_first_not_of(" 0123456789") != std::string::npos)
                labels.push_back(text.text);
        return labels;
    }
    // Drift is the text wrapped in parentheses, as in "(0.50s)".
    static bool IsDrift(const std::string& text) { return text.front() == '(' && text.back() == ')'; }
};

TEST_F(SoundChannelViewerTest, WithNothingPlayingEveryChannelShowsOnlyItsNumber)
{
    SoundChannelViewerWindow* viewer = OpenViewer();
    const auto* list = dynamic_cast<SelectionList*>(viewer->GetComponent("List"));
    ASSERT_NE(list, nullptr);
    // One list item per channel, each RowHeight tall.
    EXPECT_EQ(list->m_numItems, SoundSystem::kNumChannels);
    EXPECT_EQ(list->m_itemHeight, SoundChannelViewerWindow::RowHeight);
    EXPECT_NE(m_drawn.FindText(" 0"), nullptr);
    EXPECT_NE(m_drawn.FindText("Memory usage"), nullptr);
    DrawChannels(viewer);
    // With nothing playing, each channel draws exactly one text, its number. So the text count
    // equals the channel count and no label is left.
    EXPECT_EQ(static_cast<int>(m_drawn.m_texts.size()), SoundSystem::kNumChannels);
    EXPECT_TRUE(Labels().empty());
}

TEST_F(SoundChannelViewerTest, MusicStartedHalfASecondLateShowsItsDriftAndTracksInStepShowNone)
{
    SoundChannelViewerWindow* viewer = OpenViewer();
    g_soundSystem->TriggerEvent("_Music", "TrackA");
    g_soundSystem->TriggerEvent("_Music", "TrackB");
    Frame();
    SoundInstance* first = OnChannel(FirstMusicChannel());
    ASSERT_NE(first, nullptr);
    // TrackB gets the next music channel instead of replacing TrackA.
    ASSERT_NE(OnChannel(FirstMusicChannel() + 1), nullptr);
    DrawChannels(viewer);
    std::vector<std::string> labels = Labels();
    // There is one label per playing track. Neither is a drift text, since both tracks started on
    // the same frame.
    EXPECT_EQ(labels.size(), 2u);
    for (const std::string& label : labels)
        EXPECT_FALSE(IsDrift(label)) << label;

    // The first channel's track has played half a second more.
    std::vector<short> half(500);
    {
        // The lock is held only for the read and released at the closing brace. Reading 500
        // samples moves only the first track ahead, and at the fixture's track rate of 1000 per
        // second that is the 0.50 s expected below.
        SoundSystem::Lock lock(g_soundSystem);
        first->m_soundSampleHandle->Read(half.data(), 500, false, 1.0f);
    }
    DrawChannels(viewer);
    labels = Labels();
    ASSERT_EQ(labels.size(), 3u);
    // The drift text is drawn after the track labels, so it is the last one.
    EXPECT_EQ(labels.back(), "(0.50s)");
}

TEST_F(SoundChannelViewerTest, ASoundWithoutLengthDrawsNoProgressAndNoDrift)
{
    SoundChannelViewerWindow* viewer = OpenViewer();
    g_soundSystem->TriggerEvent("_Music", "TrackA");
    Frame();
    // Empty's sample has length zero, so its total time is 0. AllDrawnFinite then checks that no
    // progress coordinate came out as infinity or NaN.
    g_soundSystem->TriggerEvent("_Music", "Empty");
    Frame();
    SoundInstance* empty = OnChannel(FirstMusicChannel() + 1);
    ASSERT_NE(empty, nullptr);
    ASSERT_EQ(empty->GetEventName(), "_Music Empty");
    ASSERT_EQ(empty->GetTotalTimeLength(), 0.0f);
    DrawChannels(viewer);
    EXPECT_TRUE(AllDrawnFinite());
    int progress = 0;
    for (const Shape& shape : m_drawn.m_shapes)
        progress += shape.kind == Shape::KindRectFill && shape.colour == Colour(0, 255, 0, 150);
    // The track's bar alone.
    EXPECT_EQ(progress, 1);
    for (const std::string& label : Labels())
        EXPECT_FALSE(IsDrift(label)) << label;
}

// The game's own output on SDL's headless driver mixes on its own thread
// while the viewer reads the channels every frame.
class SoundChannelViewerDeviceTest : public SoundEditorFixture
{
protected:
    void SetUp() override
    {
        SoundEditorFixture::SetUp();
        m_sound.Stop();
        // Set before Initialise so the new system opens SDL's dummy driver, which mixes without
        // sound hardware.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Sound timing now reads TestClock, starting at 100 s and moved 0.051 s by each Frame.
        TestClock::s_now = 100.0;
        SoundClock::SetTimeSource(&TestClock::Now);
        // The fixture's own sound was stopped above, and this new system replaces it as the
        // global.
        g_soundSystem = new SoundSystem();
        g_soundSystem->Initialise(&m_soundGame);
        // The global bank is replaced with the device test's samples, where "nothing" again has
        // length zero.
        delete g_soundSampleBank;
        auto* samples = new TestSampleBank();
        g_soundSampleBank = samples;
        samples->AddSample("tone", 1, 22050, 2000);
        samples->AddSample("track", 2, 22050, 44100);
        samples->AddSample("nothing", 1, 22050, 0);
        g_soundSystem->GetBlueprints().ClearAll();
        // The design is read again into cleared blueprints, this time without LoadEffects.
        ReadDesign(g_soundSystem->GetBlueprints(), kEditorDesign);
    }
};

TEST_F(SoundChannelViewerDeviceTest, DrawnForAHundredFramesWhileTheOutputMixes)
{
    // Initialise must have created the 2D library that the output mixes through.
    ASSERT_NE(g_soundLibrary2d, nullptr);
    auto* viewer = new SoundChannelViewerWindow();
    m_dialogs->RegisterWindow(viewer, nullptr);
    g_soundSystem->TriggerEvent("_Music", "TrackA");
    g_soundSystem->TriggerEvent("_Music", "TrackB");
    g_soundSystem->TriggerEvent("Guard", "AlertBegin");
    int drawnRows = 0;
    for (int frame = 0; frame < 100; ++frame)
    {
        Frame();
        ASSERT_TRUE(AllDrawnFinite()) << frame;
        // FindText returns null on frames where the alarm tone's row wasn't drawn, so only frames
        // that drew it add one.
        drawnRows += m_drawn.FindText("tone") != nullptr;
    }
    EXPECT_GT(drawnRows, 0);
    // The test deletes the system it created and nulls the global, which leaves nothing for
    // teardown to reach.
    delete g_soundSystem;
    g_soundSystem = nullptr;
}

}  // namespace
