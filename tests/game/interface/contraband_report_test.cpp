/*
 * Opens the contraband report through the rules report fixture, draws it into a recording renderer
 * and checks each row's bars. Demand bars grow right of a row's centre in blue, supply bars left
 * of it in red, each drawn as a solid and a fading rectangle. Tests find them by colour and by the
 * row's vertical span on screen. The report eases its shown demand toward the system's value on
 * each Update, and the world renderer's debug flag adds a tick at the bar's target; teardown
 * clears that flag.
 */
#include <gtest/gtest.h>

#include <vector>

#include "interface/contraband_report.h"
#include "render/world_renderer.h"
#include "rules_report_fixture.h"
#include "world/security/contraband_system.h"

namespace
{

// Index of the luxuries row in the system's demand array.
constexpr int kLuxuries = 3;
const Colour kDemandSolid(50, 50, 200, 170);
const Colour kSupplySolid(200, 0, 0, 170);

class ContrabandReportTest : public RulesReportFixture
{
protected:
    ContrabandWindow* OpenContraband()
    {
        // The report's research must be done before it will open.
        Activate(ReportsWindow::s_reports[ReportsWindow::ReportContraband].m_requiredResearch);
        return Open<ContrabandWindow>(ReportsWindow::ReportContraband);
    }
    void TearDown() override
    {
        m_app.m_worldRenderer.m_debug = false;
        RulesReportFixture::TearDown();
    }
    ContrabandSystem& Contraband() const { return *m_world->m_contrabandSystem; }
    // The shapes of that kind and colour drawn within the named row's height.
    std::vector<Shape> ShapesOnRow(const char* row, Shape::Kind kind, const Colour& colour) const
    {
        const ContrabandWindow& screen = *Screen();
        const DialogComponent& component = *screen.GetComponent(row);
        // Rows are placed relative to the window, so the window's y is added to get screen
        // coordinates.
        const float top = screen.m_y + component.m_y;
        std::vector<Shape> found;
        for (const Shape& shape : m_renderer.m_shapes)
        {
            if (shape.kind == kind && shape.colour == colour && shape.from.y >= top &&
                shape.from.y <= top + component.m_h)
                found.push_back(shape);
        }
        return found;
    }
    ContrabandWindow* Screen() const
    {
        return dynamic_cast<ContrabandWindow*>(m_manager.GetWindow(m_manager.LookupWindowId(ReportsWindow::WindowName)));
    }
    // The bar's length as a share of the room beside the icon: its solid
    // half doubled.
    float BarShare(const char* row, const Colour& colour) const
    {
        const DialogComponent& component = *Screen()->GetComponent(row);
        const std::vector<Shape> fills = ShapesOnRow(row, Shape::KindRectFill, colour);
        EXPECT_EQ(fills.size(), 2u) << "a solid half and a fading half";
        // A row's room is half its width less three quarters of its height; the solid half is
        // doubled to the bar's full length, and a bar drawn leftwards gives a negative share.
        return fills.empty() ? 0.0f : 2.0f * fills[0].to.x / (0.5f * component.m_w - 0.75f * component.m_h);
    }
};

TEST_F(ContrabandReportTest, DemandGlidesInAndTheDebugViewMarksWhereItIsHeaded)
{
    ContrabandWindow* screen = OpenContraband();
    ASSERT_NE(screen, nullptr);
    Draw(0.0f, 0.0f);
    EXPECT_TRUE(ShapesOnRow("Luxuries", Shape::KindRectFill, kDemandSolid).empty());
    EXPECT_TRUE(ShapesOnRow("Luxuries", Shape::KindRectFill, kSupplySolid).empty());

    Contraband().m_demand[kLuxuries] = 1.0f;
    // Thirty updates move the shown demand from 0 about a tenth of the way toward 1.
    for (int frame = 0; frame < 30; ++frame)
        screen->Update();
    EXPECT_NEAR(screen->GetShownDemand()[kLuxuries], 0.095f, 0.002f);

    Draw(0.0f, 0.0f);
    EXPECT_NEAR(BarShare("Luxuries", kDemandSolid), 0.095f, 0.002f);
    const DialogComponent& row = *screen->GetComponent("Luxuries");
    const float room = 0.5f * row.m_w - 0.75f * row.m_h;
    const float barStart = ShapesOnRow("Luxuries", Shape::KindRectFill, kDemandSolid)[0].from.x;
    EXPECT_GT(barStart, screen->m_x + row.m_x + 0.5f * row.m_w);
    EXPECT_TRUE(ShapesOnRow("Luxuries", Shape::KindLine, kDemandSolid).empty());

    m_app.m_worldRenderer.m_debug = true;
    Draw(0.0f, 0.0f);
    const std::vector<Shape> ticks = ShapesOnRow("Luxuries", Shape::KindLine, kDemandSolid);
    ASSERT_EQ(ticks.size(), 1u);
    // The tick sits one full room from the bar's start, where a demand of 1 would end.
    EXPECT_NEAR(ticks[0].from.x - barStart, room, 0.5f);
}

TEST_F(ContrabandReportTest, SupplyGrowsLeftOfTheIcon)
{
    // Set before the window opens and drawn without any Update, so the bar already shows half the
    // room.
    Contraband().m_supply[0] = 0.5f;
    ContrabandWindow* screen = OpenContraband();
    ASSERT_NE(screen, nullptr);
    Draw(0.0f, 0.0f);
    EXPECT_NEAR(BarShare("Weapons", kSupplySolid), -0.5f, 0.01f);
    const DialogComponent& row = *screen->GetComponent("Weapons");
    EXPECT_LT(ShapesOnRow("Weapons", Shape::KindRectFill, kSupplySolid)[0].from.x, screen->m_x + row.m_x + 0.5f * row.m_w);
    EXPECT_TRUE(ShapesOnRow("Tools", Shape::KindRectFill, kSupplySolid).empty());
}

}  // namespace
