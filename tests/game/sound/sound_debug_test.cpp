#include <gtest/gtest.h>

#include "game_sound_fixture.h"
#include "render/recording_renderer.h"

namespace
{

// The crowd overlay drawn into a recording renderer.
class SoundDebugTest : public GameSoundTest
{
protected:
    void SetUp() override
    {
        GameSoundTest::SetUp();
        m_previous = g_renderer;
        g_renderer = &m_renderer;
    }
    void TearDown() override
    {
        g_renderer = m_previous;
        GameSoundTest::TearDown();
    }

    RecordingRenderer m_renderer;
    Renderer* m_previous = nullptr;
};

TEST_F(SoundDebugTest, CrowdOverlayShowsCountedCrowdsOnly)
{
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
