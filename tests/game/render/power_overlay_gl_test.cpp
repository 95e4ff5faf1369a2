#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "render/gl_test_window.h"
#include "render/world_renderer.h"
#include "world/facilities/power_source.h"
#include "world/facilities/power_system.h"
#include "world/world.h"
#include "world_sprites_gl_fixture.h"

// The electricity overlay, the demand icons and the station's load bar drawn
// by the world renderer's passes at sixteen pixels a cell over a black
// window, read back.
namespace
{

// The look of a cable that carries its station's full power: the first
// station's green laid over the cable picture.
bool ShowsFullPower(const Colour& c)
{
    return c.m_g >= 190 && c.m_r <= 80;
}

class PowerOverlayGlTest : public WorldSpritesGlFixture
{
protected:
    void SetUp() override
    {
        WorldSpritesGlFixture::SetUp();
        TheMap().m_enabledElectricity = true;
        Power().SetClock(m_clock);
    }

    PowerSystem& Power() { return *m_app.m_world->m_powerSystem; }

    // A switched-on station of 4 x 3 cells centred on (x, y), with the cable
    // it lays under and beside itself.
    PowerSource* AddStation(float x, float y)
    {
        auto* station = dynamic_cast<PowerSource*>(WorldObject::Create(WorldObject::TypePowerStation));
        EXPECT_NE(station, nullptr);
        station->m_pos.Set(x, y);
        TheMap().AddObject(station);
        Power().NotifyUtilityCreated(station);
        station->Update(0.0f);
        EXPECT_TRUE(station->m_on);
        return station;
    }

    void LayCable(int x0, int x1, int y)
    {
        for (int x = x0; x <= x1; ++x)
            Power().GetCell(x, y).m_cable = true;
    }

    void FinishBroadcast()
    {
        Power().TriggerBroadcast();
        while (Power().IsBroadcastRunning())
            Power().UpdateBroadcast();
    }

    // The power passes this frame chooses, drawn over a black window.
    std::vector<Colour> DrawPowerPasses()
    {
        StartCellFrame();
        RenderPassSet power;
        power[PassElectricity] = true;
        power[PassPowerDemand] = true;
        WorldRenderer& passes = m_app.m_worldRenderer;
        passes.RenderPasses(passes.ChoosePasses(passes.CurrentFrameState()) & power);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return GlTestWindow::ReadFrame();
    }

    static Colour CellCentre(const std::vector<Colour>& frame, int x, int y)
    {
        return Pixel(frame, x * kCell + kCell / 2, y * kCell + kCell / 2);
    }

    StillClock m_clock{0.0};
};

TEST_F(PowerOverlayGlTest, FullStrengthCableShowsItsStationsColourUntilTwoTriggersAfterACut)
{
    AddStation(3.0f, 3.5f);
    // From the cell beside the station's middle row to the right edge.
    LayCable(5, kMapW - 1, 3);
    m_app.m_interface.SelectMode(Interface::ModeUtilities);
    FinishBroadcast();

    std::vector<Colour> powered = DrawPowerPasses();
    EXPECT_TRUE(ShowsFullPower(CellCentre(powered, 7, 3)));
    EXPECT_TRUE(ShowsFullPower(CellCentre(powered, 12, 3)));
    // The end of the run gets a square: its centre too.
    EXPECT_TRUE(ShowsFullPower(CellCentre(powered, kMapW - 1, 3)));

    Power().ClearCables(9, 3);
    FinishBroadcast();
    std::vector<Colour> oneTrigger = DrawPowerPasses();
    EXPECT_TRUE(ShowsFullPower(CellCentre(oneTrigger, 12, 3))) << "strength 14 still shows its bars";

    FinishBroadcast();
    std::vector<Colour> twoTriggers = DrawPowerPasses();
    EXPECT_TRUE(ShowsFullPower(CellCentre(twoTriggers, 7, 3))) << "the station's side of the cut";
    for (int x = 10; x < kMapW; ++x)
        EXPECT_FALSE(ShowsFullPower(CellCentre(twoTriggers, x, 3))) << "cell " << x;
    EXPECT_TRUE(IsBlack(CellCentre(twoTriggers, 9, 3))) << "the cut cell";
    EXPECT_FALSE(IsBlack(CellCentre(twoTriggers, 12, 3))) << "the cable itself still shows";

    // Leaving the Utilities mode takes the overlay away.
    m_app.m_interface.SelectMode(Interface::ModeObjects);
    std::vector<Colour> elsewhere = DrawPowerPasses();
    EXPECT_TRUE(std::all_of(elsewhere.begin(), elsewhere.end(), IsBlack));
}

enum DemandIcon
{
    NoIcon,
    // Grey, blinking once a second.
    OffIcon,
    // Yellow.
    PoweredIcon
};

struct DemandCase
{
    const char* m_name;
    int m_demand;
    int m_powered;
    int m_strength;
    bool m_utilities;
    double m_clock;
    DemandIcon m_icon;
    // Larger than the cell.
    bool m_beyondCell;
};

void PrintTo(const DemandCase& demand, std::ostream* out)
{
    *out << demand.m_name;
}

const DemandCase kDemandCases[] = {
    {"UnlitLampBlinksOn", 1, 0, 0, false, 10.25, OffIcon, false},
    {"UnlitLampBlinksOff", 1, 0, 0, false, 10.75, NoIcon, false},
    {"LitLamp", 1, 3, 5, true, 10.25, NoIcon, false},
    {"WeakApplianceBlinksOn", 10, 3, 13, false, 10.25, OffIcon, true},
    {"MetApplianceInUtilities", 10, 3, 15, true, 10.75, PoweredIcon, true},
    {"MetApplianceElsewhere", 10, 3, 15, false, 10.25, NoIcon, false},
};

class PowerDemandGlTest : public PowerOverlayGlTest, public ::testing::WithParamInterface<DemandCase>
{
};

TEST_P(PowerDemandGlTest, IconsShowUnmetDemandBlinkingAndMetAppliancesInUtilities)
{
    const DemandCase& demand = GetParam();
    constexpr int kX = 8;
    constexpr int kY = 4;
    PowerSystemCell& cell = Power().GetCell(kX, kY);
    cell.m_demand = static_cast<int8_t>(demand.m_demand);
    cell.m_powered = static_cast<int8_t>(demand.m_powered);
    cell.m_strength = static_cast<int8_t>(demand.m_strength);
    m_app.m_interface.SelectMode(demand.m_utilities ? Interface::ModeUtilities : Interface::ModeObjects);
    m_clock.m_now = demand.m_clock;

    std::vector<Colour> frame = DrawPowerPasses();
    int grey = 0, yellow = 0, beyondCell = 0;
    for (int py = 0; py < GlTestWindow::kHeight; ++py)
    {
        for (int px = 0; px < GlTestWindow::kWidth; ++px)
        {
            Colour c = Pixel(frame, px, py);
            if (IsBlack(c))
                continue;
            if (px / kCell != kX || py / kCell != kY)
                ++beyondCell;
            else if (c.m_r > 150 && c.m_b < 80)
                ++yellow;
            else if (std::abs(c.m_r - c.m_b) < 30)
                ++grey;
        }
    }
    EXPECT_EQ(grey > 0 && yellow == 0, demand.m_icon == OffIcon);
    EXPECT_EQ(yellow > 0, demand.m_icon == PoweredIcon);
    EXPECT_EQ(grey + yellow == 0, demand.m_icon == NoIcon);
    EXPECT_EQ(beyondCell > 0, demand.m_beyondCell);
}

INSTANTIATE_TEST_SUITE_P(Demand, PowerDemandGlTest, ::testing::ValuesIn(kDemandCases),
                         [](const ::testing::TestParamInfo<DemandCase>& info) { return info.param.m_name; });

TEST_F(PowerOverlayGlTest, TheLoadBarFillsWithTheLoadAndFillsWholeOnAnOverload)
{
    PowerSource* station = AddStation(3.0f, 3.5f);
    m_app.m_interface.SelectMode(Interface::ModeUtilities);
    // The bar stands 1.4 cells left of the centre, from 1.3 below it up 2.6.
    const int column = static_cast<int>((3.0f - 1.4f + 0.1f) * kCell);
    auto atHeight = [&](const std::vector<Colour>& frame, float share) {
        return Pixel(frame, column, static_cast<int>((3.5f + 1.3f - 2.6f * share) * kCell));
    };

    station->m_capacity = 50;
    station->m_load = 25.0f;
    std::vector<Colour> half = DrawPowerPasses();
    Colour low = atHeight(half, 0.25f);
    Colour high = atHeight(half, 0.75f);
    EXPECT_GT(low.m_r, 60);
    EXPECT_GT(low.m_r, low.m_g);
    EXPECT_LT(high.m_r, 20) << "above the load only the bar's dark green";
    EXPECT_GT(high.m_g, high.m_r);

    station->m_load = 60.0f;
    std::vector<Colour> overloaded = DrawPowerPasses();
    Colour top = atHeight(overloaded, 0.9f);
    // Blinking, it is still redder than the dark green behind it.
    EXPECT_GT(top.m_r, 40);
    EXPECT_GT(top.m_r, top.m_g);
}

}  // namespace
