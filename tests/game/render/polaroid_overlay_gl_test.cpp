/*
 * Places one polaroid on a 10 by 10 world with its photo set at game time 600, then draws it
 * through RenderPreEffects. Blits points g_renderer at a BlitRecorder for that single call and
 * restores it afterwards, so each test reads back the blit's rectangle, colour and angle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/recording_renderer.h"
#include "resource/image.h"
#include "world/polaroid.h"
#include "world/polaroid_system.h"
#include "world_gl_fixture.h"

// A polaroid lying on the ground, its blit taken down by a recording
// renderer; the photo's texture is made in the test window.
namespace
{

constexpr char kPhoto[] = "polaroids/ill_warden.png";

struct Blitted
{
    float x, y, w, h;
    Colour colour;
    float angle;
};

class BlitRecorder : public RecordingRenderer
{
public:
    using RecordingRenderer::Blit;
    // Records only the rectangle, colour and angle; the using-declaration keeps the base's other
    // Blit overloads visible alongside this override.
    void Blit(Image*, float x, float y, float w, float h, const Colour& colour, float angle, float, float, float,
              float, bool, bool) override
    {
        m_blits.push_back({x, y, w, h, colour, angle});
    }
    std::vector<Blitted> m_blits;
};

class PolaroidOverlayGlTest : public WorldGlFixture
{
protected:
    PolaroidOverlayGlTest() : WorldGlFixture(10, 10) {}

    void SetUp() override
    {
        WorldGlFixture::SetUp();
        m_polaroid = static_cast<Polaroid*>(WorldObject::Create(WorldObject::TypePolaroid));
        m_polaroid->m_pos.Set(4.0f, 6.0f);
        TheMap().AddObject(m_polaroid);
        TheMap().m_timeIndex = 600.0;
        m_polaroid->SetPhoto(PolaroidSystem::FindPolaroid(kPhoto), 600.0f);
    }

    std::vector<Blitted> Blits()
    {
        BlitRecorder recorder;
        Renderer* window = g_renderer;
        g_renderer = &recorder;
        m_polaroid->RenderPreEffects();
        g_renderer = window;
        return recorder.m_blits;
    }

    // The one blit of the polaroid drawn at that game time.
    Blitted DrawnAt(double time)
    {
        TheMap().m_timeIndex = time;
        std::vector<Blitted> blits = Blits();
        EXPECT_EQ(blits.size(), 1u);
        // An empty default is returned when nothing was drawn, so a failing case reads no element
        // past the end.
        return blits.empty() ? Blitted{} : blits[0];
    }

    Polaroid* m_polaroid = nullptr;
};

TEST_F(PolaroidOverlayGlTest, FadesInOverTenThirdsOfAGameMinute)
{
    const struct
    {
        double minutes;
        int alpha;
    } cases[] = {{0.0, 0}, {2.0, 153}, {10.0 / 3.0, 255}, {100.0, 255}};
    for (const auto& test : cases)
        EXPECT_EQ(DrawnAt(600.0 + test.minutes).colour.m_a, test.alpha) << test.minutes << " minutes";
}

TEST_F(PolaroidOverlayGlTest, CentredOnTheObjectAtItsAspectTurnedByItsIdAndLargerUnderTheMouse)
{
    Image* image = g_resource->GetImage(kPhoto);
    const float aspect = static_cast<float>(image->Width()) / static_cast<float>(image->Height());
    Blitted lying = DrawnAt(700.0);
    EXPECT_FLOAT_EQ(lying.h, 0.6f);
    EXPECT_FLOAT_EQ(lying.w, 0.6f * aspect);
    EXPECT_FLOAT_EQ(lying.x + lying.w / 2.0f, 4.0f);
    EXPECT_FLOAT_EQ(lying.y + lying.h / 2.0f, 6.0f);
    EXPECT_GE(lying.angle, -0.5f);
    EXPECT_LT(lying.angle, 0.5f);
    const ObjectId id = m_polaroid->m_id;
    // The angle comes from the id: for an index and unique id summing to 13, 1.3 mod 1 gives 0.3,
    // so the angle is -0.2, always within [-0.5, 0.5).
    EXPECT_NEAR(lying.angle + 0.5f, std::fmod((id.m_index + id.m_uniqueId) * 0.1f, 1.0f), 1e-5f);

    // Hovering makes it 1.2 times larger, 0.72 high, about the same centre and at the same angle.
    m_app.m_interface.m_hover = id;
    Blitted hovered = DrawnAt(700.0);
    EXPECT_FLOAT_EQ(hovered.h, 0.72f);
    EXPECT_FLOAT_EQ(hovered.y + hovered.h / 2.0f, 6.0f);
    EXPECT_FLOAT_EQ(hovered.angle, lying.angle);
}

TEST_F(PolaroidOverlayGlTest, NothingWithoutAPhoto)
{
    // An index of -1 marks a polaroid with no photo, and nothing is drawn for it.
    m_polaroid->m_polaroidIndex = -1;
    EXPECT_TRUE(Blits().empty());
}

}  // namespace
