/*
 * Draws WaterSystem's overlay layers into a GL window scaled so one world cell is 32 pixels, reads
 * the frame back and checks colours pixel by pixel. It covers a flooded cell over different
 * grounds, pipe water whose strength depends on pipe type and pressure together with the flow
 * mark, and pipe pictures that follow their links. It also covers demand icons that depend on
 * whether the demand is met, on the water overlay and on a clock the test holds still. Each draw
 * starts from a black frame, so any non-black pixel came from the call under test.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "pipe_links.h"
#include "render/gl_test_window.h"
#include "render/world_renderer.h"
#include "resource/font_set.h"
#include "resource/resource.h"
#include "world/facilities/water_system.h"
#include "world/world.h"
#include "world_sprites_gl_fixture.h"

// The water overlay, the floor water and the demand icons drawn at 32 pixels
// a cell over a black window, read back.
namespace
{

constexpr int kCell32 = 32;
// Cell (3, 1) covers pixels 96 to 127 across and 32 to 63 down, with its centre at (112, 48).
constexpr int kX = 3;
constexpr int kY = 1;

// Compares red, green and blue only; alpha is left out.
void ExpectColourNear(const Colour& c, int r, int g, int b, int tolerance)
{
    EXPECT_NEAR(c.m_r, r, tolerance);
    EXPECT_NEAR(c.m_g, g, tolerance);
    EXPECT_NEAR(c.m_b, b, tolerance);
}

class WaterOverlayGlTest : public WorldSpritesGlFixture
{
protected:
    void SetUp() override
    {
        WorldSpritesGlFixture::SetUp();
        TheMap().m_enabledWater = true;
        // The renderer's blink clock points at the still clock so each case can choose the moment
        // the blink is drawn at.
        m_app.m_worldRenderer.m_blinkClock = &m_clock;
        g_resource->GetFontSet("handwriting")->LoadBitmapFont("data/fonts/catalogue.bmp", 0, 0.0f);
    }

    WaterSystem& Water() { return *TheMap().m_waterSystem; }
    WaterSystemCell& Cell(int x, int y) { return *Water().GetCell(x, y); }

    // A black frame at 32 pixels a cell.
    static void StartFrame()
    {
        GlTestWindow::StartPixelFrame();
        // Scaling after the frame is set up lets every draw call work in cell units.
        glScalef(kCell32, kCell32, 1.0f);
    }

    static std::vector<Colour> ReadFrame()
    {
        // Checked before the read so a failed draw is reported where the frame is taken.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return GlTestWindow::ReadFrame();
    }

    // The pixel at that offset from the cell's centre.
    static Colour NearCentre(const std::vector<Colour>& frame, int x, int y, int dx = 0, int dy = 0)
    {
        return Pixel(frame, x * kCell32 + kCell32 / 2 + dx, y * kCell32 + kCell32 / 2 + dy);
    }

    StillClock m_clock{0.0};
};

TEST_F(WaterOverlayGlTest, AFloodedCellIsDeepBlueOverAnyGround)
{
    for (const Colour& ground : {Colour(0, 0, 0, 255), Colour(255, 255, 255, 255), Colour(200, 40, 10, 255)})
    {
        SCOPED_TRACE(testing::Message() << "ground " << int(ground.m_r) << " " << int(ground.m_g) << " "
                                        << int(ground.m_b));
        Cell(kX, kY).m_water = 1.0f;
        StartFrame();
        // The ground covers cells 0 to 7 across and 0 to 3 down, so both the flooded cell and its
        // dry neighbour at (4, 1) sit on it.
        g_renderer->RectFill(0.0f, 0.0f, 8.0f, 4.0f, ground);
        Water().RenderLeaksDebug();
        std::vector<Colour> frame = ReadFrame();
        // The flooded cell must read near (50, 75, 250), within 6, whatever ground lies beneath.
        ExpectColourNear(NearCentre(frame, kX, kY), 50, 75, 250, 6);
        Colour dry = NearCentre(frame, kX + 1, kY);
        EXPECT_EQ(dry.m_r, ground.m_r) << "a dry cell shows its ground";
    }
}

// One pressure case: the pipe type and pressure go in, and out come whether any water shows and
// the alpha its blue is expected at.
struct PressureCase
{
    const char* m_name;
    int m_pipeType;
    float m_pressure;
    bool m_shown;
    int m_alpha;
};

// Prints only the name, so gtest messages name the case instead of dumping its bytes.
void PrintTo(const PressureCase& c, std::ostream* out)
{
    *out << c.m_name;
}

// A small pipe's water shows as strongly as a large pipe's at twice the
// pressure; below 0.1 nothing shows.
const PressureCase kPressureCases[] = {
    {"LargeFull", WaterSystemCell::PipeLarge, 1.0f, true, 100},
    {"SmallAtPointFour", WaterSystemCell::PipeSmall, 0.4f, true, 90},
    {"LargeAtPointZeroFive", WaterSystemCell::PipeLarge, 0.05f, false, 0},
    {"SmallAtPointZeroFive", WaterSystemCell::PipeSmall, 0.05f, false, 0},
};

class WaterPressureGlTest : public WaterOverlayGlTest, public ::testing::WithParamInterface<PressureCase>
{
};

TEST_P(WaterPressureGlTest, ALonePipeShowsItsWaterAtTheCentreWithTheFlowMarkOnItsBorder)
{
    const PressureCase& c = GetParam();
    WaterSystemCell& cell = Cell(kX, kY);
    cell.m_pipeType = c.m_pipeType;
    cell.m_pressure = Vector2(c.m_pressure, 0.0f);
    // Half past a minute: the marks sit on the borders, half a cell back.
    TheMap().m_timeIndex = 600.5;

    StartFrame();
    Water().RenderPipePressuresDebug();
    std::vector<Colour> frame = ReadFrame();
    if (!c.m_shown)
    {
        EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), IsBlack));
        return;
    }
    // Over black, the expected colour is (50, 75, 255) scaled by alpha / 255: alpha 100 gives (19,
    // 29, 100) and alpha 90 gives (17, 26, 90).
    ExpectColourNear(NearCentre(frame, kX, kY), 50 * c.m_alpha / 255, 75 * c.m_alpha / 255, c.m_alpha, 4);
    // The mark, white over the body, lies on the left border where the
    // water comes from.
    int markPixels = 0;
    // Scans a band half a cell wide straddling the cell's left edge, x 88 to 103, over the full
    // cell height. The body's red and green stay under 30 at these alphas, so only the whitish
    // mark passes the check below.
    for (int dy = -kCell32 / 2; dy < kCell32 / 2; ++dy)
    {
        for (int dx = -kCell32 / 4; dx < kCell32 / 4; ++dx)
        {
            Colour p = Pixel(frame, kX * kCell32 + dx, kY * kCell32 + kCell32 / 2 + dy);
            markPixels += p.m_r > 30 && p.m_g > 30;
        }
    }
    EXPECT_GT(markPixels, 0);
}

INSTANTIATE_TEST_SUITE_P(Pressure, WaterPressureGlTest, ::testing::ValuesIn(kPressureCases),
                         [](const ::testing::TestParamInfo<PressureCase>& info) { return info.param.m_name; });

// The pictures turned to the links: pipe ink on a linked side of the centre,
// none on the others.
TEST_F(WaterOverlayGlTest, PipePicturesTurnToTheirLinks)
{
    // Links are given in the order up, right, down, left: each single link, then the down-left and
    // up-right corners.
    const PipeLinks cases[] = {
        {false, false, false, true}, {true, false, false, false}, {false, true, false, false},
        {false, false, true, false}, {false, false, true, true},  {true, true, false, false},
    };
    m_app.m_worldRenderer.m_debug = false;
    for (const PipeLinks& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "links " << c.up << c.right << c.down << c.left);
        LayLargePipe(Cell(kX, kY), c);
        StartFrame();
        Water().RenderPipesDebug();
        std::vector<Colour> frame = ReadFrame();
        // Twelve pixels is three eighths of a cell, so each probe stays inside the cell on the
        // side it checks.
        const int reach = kCell32 * 3 / 8;
        EXPECT_EQ(!IsBlack(NearCentre(frame, kX, kY, 0, -reach)), c.up);
        EXPECT_EQ(!IsBlack(NearCentre(frame, kX, kY, reach, 0)), c.right);
        EXPECT_EQ(!IsBlack(NearCentre(frame, kX, kY, 0, reach)), c.down);
        EXPECT_EQ(!IsBlack(NearCentre(frame, kX, kY, -reach, 0)), c.left);
    }
}

enum DemandIcon
{
    NoIcon,
    // Grey, blinking once a second.
    OffIcon,
    // Blue.
    WaterIcon
};

// m_clock is the still clock's time: .25 falls in the first half of a second and .75 in the
// second.
struct DemandCase
{
    const char* m_name;
    bool m_met;
    bool m_overlay;
    double m_clock;
    DemandIcon m_icon;
};

void PrintTo(const DemandCase& c, std::ostream* out)
{
    *out << c.m_name;
}

// A met demand shows the blue icon only under the overlay, in either half. An unmet demand shows
// the grey icon in the second half only, with or without the overlay.
const DemandCase kDemandCases[] = {
    {"MetWithOverlayFirstHalf", true, true, 20.25, WaterIcon},
    {"MetWithOverlaySecondHalf", true, true, 20.75, WaterIcon},
    {"MetWithoutOverlayFirstHalf", true, false, 20.25, NoIcon},
    {"MetWithoutOverlaySecondHalf", true, false, 20.75, NoIcon},
    {"UnmetWithOverlayFirstHalf", false, true, 20.25, NoIcon},
    {"UnmetWithOverlaySecondHalf", false, true, 20.75, OffIcon},
    {"UnmetWithoutOverlayFirstHalf", false, false, 20.25, NoIcon},
    {"UnmetWithoutOverlaySecondHalf", false, false, 20.75, OffIcon},
};

class WaterDemandGlTest : public WaterOverlayGlTest, public ::testing::WithParamInterface<DemandCase>
{
};

TEST_P(WaterDemandGlTest, MetDemandsShowUnderTheOverlayAndUnmetOnesBlinkEverywhere)
{
    const DemandCase& c = GetParam();
    WaterSystemCell& cell = Cell(kX, kY);
    cell.m_pipeType = WaterSystemCell::PipeSmall;
    cell.m_demand = WaterSystem::ConsumerDemand;
    // These cases treat a pressure of 0.3 as meeting the demand and 0.05 as failing it.
    cell.m_pressure = Vector2(c.m_met ? 0.3f : 0.05f, 0.0f);
    m_app.m_worldRenderer.m_waterOverlay = c.m_overlay;
    m_clock.m_now = c.m_clock;

    StartFrame();
    Water().RenderDemandDebug();
    std::vector<Colour> frame = ReadFrame();
    int grey = 0, blue = 0, beyondIcon = 0;
    // Every non-black pixel is sorted. A pixel more than 0.8 cells from the cell's centre counts
    // as beyond the icon. Otherwise it is blue when blue exceeds red by over 60, or grey when red
    // and blue are within 30; any other pixel is not counted.
    for (int py = 0; py < GlTestWindow::kHeight; ++py)
    {
        for (int px = 0; px < GlTestWindow::kWidth; ++px)
        {
            Colour p = Pixel(frame, px, py);
            if (IsBlack(p))
                continue;
            // The icon is a cell and a half wide, centred on the cell.
            float dx = static_cast<float>(px) / kCell32 - (kX + 0.5f);
            float dy = static_cast<float>(py) / kCell32 - (kY + 0.5f);
            if (std::abs(dx) > 0.8f || std::abs(dy) > 0.8f)
                ++beyondIcon;
            else if (p.m_b > p.m_r + 60)
                ++blue;
            else if (std::abs(p.m_r - p.m_b) < 30)
                ++grey;
        }
    }
    EXPECT_EQ(beyondIcon, 0);
    EXPECT_EQ(blue > 0, c.m_icon == WaterIcon);
    // Grey counts as the off icon only when no blue pixel shows.
    EXPECT_EQ(grey > 0 && blue == 0, c.m_icon == OffIcon);
    EXPECT_EQ(blue + grey == 0, c.m_icon == NoIcon);
    EXPECT_FLOAT_EQ(cell.m_demand, WaterSystem::ConsumerDemand) << "the icons place the same demand again";
}

INSTANTIATE_TEST_SUITE_P(Demand, WaterDemandGlTest, ::testing::ValuesIn(kDemandCases),
                         [](const ::testing::TestParamInfo<DemandCase>& info) { return info.param.m_name; });

}  // namespace
