/*
 * Checks the two debug drawings of sound: the sound system's world view and the game's crowd
 * overlay. For each test the fixture swaps the global renderer for a recording renderer and puts
 * the old one back afterwards. The tests then read the texts and shapes that the renderer
 * recorded.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game_sound_fixture.h"
#include "render/recording_renderer.h"

namespace
{

// The sound views drawn into a recording renderer.
class SoundDebugTest : public GameSoundTest
{
protected:
    void SetUp() override
    {
        GameSoundTest::SetUp();
        // The old renderer is saved after the base setup and restored before the base teardown, so
        // the base class never sees the recording renderer outside this test.
        m_previous = g_renderer;
        g_renderer = &m_renderer;
    }
    void TearDown() override
    {
        g_renderer = m_previous;
        GameSoundTest::TearDown();
    }

    // The sound system's world view, as the application draws it.
    void DrawSoundsInWorld()
    {
        // Clearing first leaves only the latest drawing in the recorder, so the test checks the
        // drawing made after the prisoner sings.
        m_renderer.m_shapes.clear();
        m_renderer.m_texts.clear();
        g_soundSystem->RenderSoundsDebug(Vector3(), Vector3(0, -1, 0), Vector3(1, 0, 0), 2.0f);
    }

    RecordingRenderer m_renderer;
    Renderer* m_previous = nullptr;
};

TEST_F(SoundDebugTest, TheWorldViewMarksAFireWhereItBurnsAndAPrisonersUnheardEventAtHim)
{
    WorldObject* fire = Place(WorldObject::TypeFire, 12.5f, 20.5f);
    g_soundSystem->TriggerEvent(fire->GetSoundObjectId(), "BurnSmall");
    Frame(2);
    // The fire is moved after its loop has started, so its label must follow it to the new place.
    fire->m_pos.Set(14.5f, 21.5f);
    Frame();
    Prisoner* prisoner = Inmate(30.5f, 30.5f);
    // This first drawing comes before the song and is thrown away; the second drawing is the one
    // checked.
    DrawSoundsInWorld();
    g_soundSystem->TriggerEvent(prisoner->GetSoundObjectId(), "Sing");
    DrawSoundsInWorld();

    const RecordedText* burning = m_renderer.FindText("Fire BurnSmall");
    ASSERT_NE(burning, nullptr);
    EXPECT_NEAR(burning->at.x, 14.5f, 1.25f) << "in the box over the fire";
    const RecordedText* singing = m_renderer.FindText("Prisoner Sing");
    ASSERT_NE(singing, nullptr);
    std::vector<Vector2> circles;
    for (const Shape& shape : m_renderer.m_shapes)
        if (shape.kind == Shape::KindCircle)
            circles.push_back(shape.from);
    // The prisoner's event is drawn as a dot at his feet, and it comes before the circle at the
    // fire's new place.
    EXPECT_EQ(circles, (std::vector<Vector2>{Vector2(30.5f, 30.5f), Vector2(14.5f, 21.5f)}))
        << "the prisoner's dot, then the fire's reach";
}

TEST_F(SoundDebugTest, CrowdOverlayShowsCountedCrowdsOnly)
{
    // Only the outdoor count is nonzero, so exactly one label and one circle are expected.
    m_game.m_crowdCounts[AppSoundInterface::CrowdOutdoors] = 3.0f;
    m_game.m_crowdPositions[AppSoundInterface::CrowdOutdoors].Set(12.0f, 8.0f);
    m_renderer.m_glyphWidth = 0.5f;
    m_game.RenderDebug();

    ASSERT_EQ(m_renderer.m_texts.size(), 1u);
    const RecordedText& text = m_renderer.m_texts[0];
    EXPECT_EQ(text.text, "3 Outdoor");
    // Centred: half of nine characters of width 0.25 to the left.
    EXPECT_EQ(text.at, Vector2(12.0f - 1.125f, 9.7f));
    ASSERT_EQ(m_renderer.m_shapes.size(), 1u);
    const Shape& circle = m_renderer.m_shapes[0];
    EXPECT_EQ(circle.kind, Shape::KindCircle);
    EXPECT_EQ(circle.from, Vector2(12.0f, 8.0f));
    EXPECT_EQ(circle.to.x, 2.0f);
    EXPECT_EQ(circle.colour, Colour(0, 255, 0, 255));
    EXPECT_EQ(circle.width, 2.0f);
}

}  // namespace
