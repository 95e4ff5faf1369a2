/*
 * Checks the sound system's two debug views by putting a RecordingRenderer into g_renderer and
 * inspecting the shapes and texts it records. RenderSoundsDebug draws the world, and
 * Render2DSoundsDebug draws the strip of positionless sounds. The fixture loads one-second samples
 * and kDebugSounds. Play triggers a sound and forces it onto a chosen channel, RunOut drives a
 * loop into its delay, and Find and At pick recorded shapes by kind, colour or place. Logged reads
 * the event log that the world view turns on, and the last test draws both views while another
 * thread runs the mixing callback.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "render/recording_renderer.h"
#include "sound/sound_sample_bank.h"
#include "sound/sound_system.h"
#include "sound_fixture.h"

namespace
{

// Loops that hold their channels: heard, too quiet to mark, one that waits
// out a delay once its sample ends, positionless ones and music, and a
// monophonic one that follows its objects.
constexpr const char* kDebugSounds =
    "OBJECT _T\n"
    " EVENT Hum\n  SOUNDNAME beep\n  LOOPTYPE 1\n  MINDISTANCE 12\n"
    "  VOLUME PARAMETER TypeFixedValue 1 UpdateOncePerLoop\n END\n"
    " EVENT Hush\n  SOUNDNAME beep\n  LOOPTYPE 1\n  VOLUME PARAMETER TypeFixedValue 0.1 UpdateOncePerLoop\n END\n"
    " EVENT Drip\n  SOUNDNAME beep\n  LOOPTYPE 1\n  VOLUME PARAMETER TypeFixedValue 1 UpdateOncePerLoop\n"
    "  LOOPDELAY PARAMETER TypeFixedValue 5 UpdateOncePerLoop\n END\n"
    " EVENT Pad\n  SOUNDNAME beep\n  POSITIONTYPE 0\n  LOOPTYPE 1\n  MINDISTANCE 8\n"
    "  LOOPDELAY PARAMETER TypeFixedValue 5 UpdateOncePerLoop\n END\n"
    " EVENT Tune\n  SOUNDNAME tune\n  POSITIONTYPE 4\n  LOOPTYPE 1\n  MINDISTANCE 8\n END\n"
    " EVENT Chime\n  SOUNDNAME beep\n  POSITIONTYPE 2\n  INSTANCETYPE 1\n  LOOPTYPE 1\n END\n"
    "END\n";

// Circles marking a sound's minimum distance use this colour in both the world view and the strip.
constexpr Colour kMinDistanceColour(50, 250, 50, 100);

// The debug views drawn into a recording renderer, as the game draws them:
// the world view across the map, the strip in screen pixels.
class SoundDebugViewTest : public SoundSystemTest
{
protected:
    // Samples are added before Design so the design's sound names find them. TearDown restores the
    // renderer before the base teardown runs.
    void SetUp() override
    {
        SoundSystemTest::SetUp();
        // One second long, so a played fraction is a time.
        m_samples->AddSample("beep", 1, 1000, 1000);
        m_samples->AddSample("tune", 2, 1000, 1000);
        Design(kDebugSounds);
        m_previous = g_renderer;
        g_renderer = &m_renderer;
    }
    void TearDown() override
    {
        g_renderer = m_previous;
        SoundSystemTest::TearDown();
    }

    void DrawWorld()
    {
        // Clearing the recordings first makes each check see only this frame.
        Forget();
        g_soundSystem->RenderSoundsDebug(Vector3(), Vector3(0, -1, 0), Vector3(1, 0, 0), 2.0f);
    }
    void DrawStrip()
    {
        Forget();
        g_soundSystem->Render2DSoundsDebug();
    }
    void Forget()
    {
        m_renderer.m_shapes.clear();
        m_renderer.m_texts.clear();
    }

    // Returns null if the trigger yields no single instance or the channel refuses it.
    SoundInstance* Play(const char* event, int channel, const Vector3& pos = Vector3())
    {
        SoundInstance* sound = Only(g_soundSystem->TriggerEvent("_T", event, pos));
        return sound && g_soundSystem->StartInstanceOnChannel(sound, channel) ? sound : nullptr;
    }
    // The sample runs out and the loop delay starts.
    static void RunOut(SoundInstance* sound)
    {
        sound->m_soundSampleHandle->m_position = sound->m_soundSampleHandle->NumSamplesTotal();
        ASSERT_FALSE(sound->AdvanceLoop());
        ASSERT_TRUE(sound->IsInLoopDelay());
    }

    std::vector<Shape> Find(Shape::Kind kind, const Colour& colour) const
    {
        std::vector<Shape> found;
        for (const Shape& shape : m_renderer.m_shapes)
            if (shape.kind == kind && shape.colour == colour)
                found.push_back(shape);
        return found;
    }
    // The first shape of the kind at the place, or null.
    const Shape* At(Shape::Kind kind, float x, float y) const
    {
        for (const Shape& shape : m_renderer.m_shapes)
            if (shape.kind == kind && shape.from == Vector2(x, y))
                return &shape;
        return nullptr;
    }
    // std::to_string prints six decimals, which the expected strings spell out.
    static std::string Describe(const SoundEventLog& record)
    {
        return record.m_objectType + "|" + record.m_eventName + "|" + std::to_string(record.m_pos.x) + "," +
               std::to_string(record.m_pos.y);
    }
    std::vector<std::string> Logged() const
    {
        std::vector<std::string> records;
        for (const SoundEventLog& record : g_soundSystem->GetEventLog())
            records.push_back(Describe(record));
        return records;
    }

    RecordingRenderer m_renderer;
    Renderer* m_previous = nullptr;
};

TEST_F(SoundDebugViewTest, TriggersThatPlayNothingAreLoggedOnlyWhileTheViewIsDrawn)
{
    // The view has not been drawn yet, so this trigger is not logged.
    g_soundSystem->TriggerEvent("_T", "Nothing", Vector3(5, 7, 0));
    EXPECT_TRUE(Logged().empty()) << "nobody is looking";

    DrawWorld();
    const SoundObjectId first(3, 1);
    const SoundObjectId second(4, 1);
    m_game.Place(first, "_T", Vector3(8, 9, 0));
    m_game.Place(second, "_T", Vector3(1, 2, 0));
    EXPECT_EQ(g_soundSystem->TriggerEvent("_T", "Nothing", Vector3(5, 7, 0)), -1);
    SoundInstance* hum = Play("Hum", 0, Vector3(6, 6, 0));
    ASSERT_NE(hum, nullptr);
    EXPECT_NE(g_soundSystem->TriggerEvent(first, "Chime"), -1);
    // The second object joins the first one's sound: nothing new is heard.
    g_soundSystem->TriggerEvent(second, "Chime");
    g_soundSystem->TriggerDuplicateSound(hum);

    // Only triggers that add nothing heard are logged: the unknown Nothing event, the second Chime
    // at its own object's place, and the duplicated hum. The duplicate records the hum's event
    // name as its type, an empty event, and the hum's position. The first Chime and the hum's own
    // start are heard, so they are not logged.
    const std::vector<std::string> expected = {"_T|Nothing|5.000000,7.000000", "_T|Chime|1.000000,2.000000",
                                               "_T Hum||6.000000,6.000000"};
    EXPECT_EQ(Logged(), expected);
}

TEST_F(SoundDebugViewTest, AnUnheardEventIsMarkedForASecondAndFadesOverItsLastFifth)
{
    DrawWorld();
    const double logged = TestClock::s_now;
    g_soundSystem->TriggerEvent("_T", "Nothing", Vector3(5, 7, 0));

    struct Moment
    {
        double age;
        int alpha;
    };
    // The alpha holds at 178 up to 0.79 s and then falls, reading about 153 at 0.9 s and 130 at
    // 0.99 s.
    for (const Moment& moment : {Moment{0.0, 178}, Moment{0.79, 178}, Moment{0.9, 153}, Moment{0.99, 130}})
    {
        SCOPED_TRACE(moment.age);
        TestClock::s_now = logged + moment.age;
        DrawWorld();
        const Shape* dot = At(Shape::KindCircle, 5, 7);
        ASSERT_NE(dot, nullptr);
        EXPECT_FLOAT_EQ(dot->to.x, 0.1f);
        EXPECT_NEAR(dot->colour.m_a, moment.alpha, 1);
        EXPECT_EQ(dot->colour.m_r, 255);
        // The label box sits 0.75 left of the dot and 0.3 above it, at 5 - 0.75 = 4.25 and 7 + 0.3
        // = 7.3, and is 1.5 by 0.3 in size.
        const Shape* label = At(Shape::KindRectFill, 4.25f, 7.3f);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->to, Vector2(1.5f, 0.3f));
        EXPECT_EQ(label->colour.m_r, 80);
        EXPECT_EQ(label->colour.m_a, dot->colour.m_a);
        const RecordedText* text = m_renderer.FindText("_T Nothing");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->colour.m_a, dot->colour.m_a);
    }

    // After a full second, an Advance removes the record, and the next frame draws nothing at all.
    TestClock::s_now = logged + 1.0;
    g_soundSystem->Advance();
    DrawWorld();
    EXPECT_TRUE(Logged().empty());
    EXPECT_TRUE(m_renderer.m_shapes.empty());
}

TEST_F(SoundDebugViewTest, HidingTheViewEmptiesTheLogWithinFiveSteps)
{
    DrawWorld();
    g_soundSystem->TriggerEvent("_T", "Nothing", Vector3(5, 7, 0));
    // The view is not drawn again after the first frame. The record survives four steps and is
    // gone after the fifth, and later triggers are not logged.
    for (int step = 1; step <= 4; ++step)
    {
        Step();
        EXPECT_EQ(Logged().size(), 1u) << "step " << step;
    }
    Step();
    EXPECT_TRUE(Logged().empty());
    g_soundSystem->TriggerEvent("_T", "Nothing", Vector3(5, 7, 0));
    EXPECT_TRUE(Logged().empty());
}

TEST_F(SoundDebugViewTest, TheWorldMarksPositionedSoundsLoudEnoughAndNotWaitingOutADelay)
{
    // Hum is loud and positioned. Hush has a volume of 0.1. Drip is run into its delay. Pad has
    // position type 0. Only Hum should be marked.
    SoundInstance* hum = Play("Hum", 0, Vector3(10, 20, 0));
    ASSERT_NE(hum, nullptr);
    ASSERT_NE(Play("Hush", 1, Vector3(30, 20, 0)), nullptr);
    SoundInstance* drip = Play("Drip", 2, Vector3(50, 20, 0));
    ASSERT_NE(drip, nullptr);
    ASSERT_NE(Play("Pad", 3), nullptr);
    RunOut(drip);
    // Half the sample has played.
    hum->m_soundSampleHandle->m_position = 500;

    DrawWorld();
    const std::vector<Shape> circles = Find(Shape::KindCircle, kMinDistanceColour);
    ASSERT_EQ(circles.size(), 1u) << "only the hum is marked";
    EXPECT_EQ(circles[0].from, Vector2(10, 20));
    // The circle's radius is Hum's MINDISTANCE of 12.
    EXPECT_EQ(circles[0].to.x, 12.0f);
    EXPECT_NE(m_renderer.FindText("_T Hum"), nullptr);
    for (const char* unmarked : {"_T Hush", "_T Drip", "_T Pad"})
        EXPECT_EQ(m_renderer.FindText(unmarked), nullptr) << unmarked;
    const RecordedText* sample = m_renderer.FindText("beep");
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->colour, Colour(200, 200, 255, 255));

    // The box is 2.5 cells wide over the sound, the bar half of it.
    const std::vector<Shape> bars = Find(Shape::KindRectFill, Colour(0, 155, 0, 150));
    ASSERT_EQ(bars.size(), 1u);
    // A 2.5-wide box centred on x = 10 starts at 10 - 1.25 = 8.75. With 500 of 1000 samples
    // played, the bar is 1.25 wide.
    EXPECT_FLOAT_EQ(bars[0].from.x, 8.75f);
    EXPECT_FLOAT_EQ(bars[0].to.x, 1.25f);
    EXPECT_FLOAT_EQ(bars[0].to.y, 0.5f);
    const std::vector<Shape> outlines = Find(Shape::KindRect, Colour(255, 255, 255, 255));
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].from, bars[0].from);
    EXPECT_FLOAT_EQ(outlines[0].to.x, 2.5f);
}

TEST_F(SoundDebugViewTest, TheStripShowsPositionlessSoundsAHundredPixelsApart)
{
    // Pads on channels 0 and 3 and the Tune on the last channel are positionless and playing. The
    // Pad on channel 2 waits out its delay, and Hum is positioned, so neither gets a marker.
    ASSERT_NE(Play("Pad", 0), nullptr);
    ASSERT_NE(Play("Hum", 1, Vector3(10, 20, 0)), nullptr);
    SoundInstance* waiting = Play("Pad", 2);
    ASSERT_NE(waiting, nullptr);
    RunOut(waiting);
    ASSERT_NE(Play("Pad", 3), nullptr);
    ASSERT_NE(Play("Tune", SoundSystem::kNumChannels - 1), nullptr);

    DrawStrip();
    const std::vector<Shape> strip = Find(Shape::KindRectFill, Colour(0, 0, 0, 150));
    ASSERT_EQ(strip.size(), 1u);
    EXPECT_EQ(strip[0].from, Vector2(0, 50));
    // The strip is a 10000 by 100 backdrop at y = 50, with white rules at y = 50, 75 and 150.
    EXPECT_EQ(strip[0].to, Vector2(10000, 100));
    EXPECT_NE(m_renderer.FindText("2D Sound Events"), nullptr);
    std::vector<float> rules;
    for (const Shape& line : Find(Shape::KindLine, Colour(255, 255, 255, 255)))
        rules.push_back(line.from.y);
    EXPECT_EQ(rules, (std::vector<float>{50, 75, 150}));

    std::vector<Vector2> markers;
    for (const Shape& circle : Find(Shape::KindCircle, kMinDistanceColour))
        markers.push_back(circle.from);
    // Markers go 100 pixels apart along y = 100, in channel order.
    EXPECT_EQ(markers, (std::vector<Vector2>{Vector2(100, 100), Vector2(200, 100), Vector2(300, 100)}));
    EXPECT_NE(m_renderer.FindText("_T Tune"), nullptr);
    EXPECT_EQ(m_renderer.FindText("_T Hum"), nullptr);
}

TEST_F(SoundDebugViewTest, CountsChannelsInUseAndSoundsWaitingForOne)
{
    ASSERT_NE(Play("Hum", 0), nullptr);
    ASSERT_NE(Play("Pad", 5), nullptr);
    g_soundSystem->TriggerEvent("_T", "Hum");
    EXPECT_EQ(g_soundSystem->NumChannelsUsed(), 2);
    // The second Hum was triggered with no Step to give it a channel, so it is the one sound
    // counted as waiting.
    EXPECT_EQ(g_soundSystem->NumSoundsDiscarded(), 1);
}

// Run under ThreadSanitizer: the views read the channels and the sounds
// that the mixing thread plays on.
TEST_F(SoundDebugViewTest, TheViewsDrawWhileTheMixingThreadPlays)
{
    std::atomic<bool> done{false};
    // Pulls 1500 samples from every channel in turn until the main thread sets done.
    std::thread mixer([&done] {
        short buffer[1500];
        while (!done)
        {
            for (int c = 0; c < g_soundSystem->GetNumChannels(); ++c)
            {
                int countdown = -1;
                SoundSystem::SoundLibraryMainCallback(static_cast<unsigned int>(c), buffer, 1500, &countdown);
            }
        }
    });
    int marked = 0;
    for (int i = 0; i < 200; ++i)
    {
        // Alternates Drip and Pad across channels 0 to 15, stepping and drawing both views between
        // starts, while the mixer reads the same channels.
        Play(i % 2 ? "Drip" : "Pad", i % 16, Vector3(static_cast<float>(i % 10), 0, 0));
        g_soundSystem->TriggerEvent("_T", "Nothing", Vector3(static_cast<float>(i % 10), 0, 0));
        Step();
        DrawWorld();
        marked += static_cast<int>(m_renderer.m_texts.size());
        DrawStrip();
        marked += static_cast<int>(m_renderer.m_texts.size());
    }
    done = true;
    mixer.join();
    // At least one frame must have drawn text, or the loop would pass without drawing anything.
    EXPECT_GT(marked, 0);
}

}  // namespace
