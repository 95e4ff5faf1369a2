/*
 * Drives the thermometer's debug panel through RecordingScreenFixture, whose renderer keeps every
 * shape drawn, and checks those shapes. The panel should hold a filled rectangle for the current
 * temperature, a line for the desired one and one coloured line per prisoner's boiling point. A
 * click near a line should select that prisoner. Vertical positions come from Level, which maps 0
 * to 100 onto the bar.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gucci/input.h"
#include "recording_screen_fixture.h"
#include "render/world_renderer.h"
#include "world/people/prisoner.h"
#include "world/people/thermometer.h"

// The temperature's developer panel, shape by shape, on a window of
// 1000 x 800: a unit of 20 pixels, the bar from 200 down to 720.
namespace
{

constexpr float kBottom = 720.0f;
constexpr float kBarHeight = 520.0f;

class ThermometerPanelTest : public RecordingScreenFixture
{
protected:
    // Places a prisoner at (5.5, 5.5). The category decides the colour of its line: red for
    // maximum security and yellow for minimum, as the first test expects.
    Prisoner* Inmate(float boilingPoint, int category)
    {
        auto* prisoner = dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 5.5f, 5.5f));
        prisoner->m_boilingPoint = boilingPoint;
        prisoner->m_category = category;
        return prisoner;
    }

    // The recorded shapes are cleared first so each call returns only what this render drew; the
    // render is also where a pending click is handled.
    std::vector<Shape> Draw()
    {
        m_renderer.m_shapes.clear();
        m_world->m_thermometer->RenderDebug();
        return m_renderer.m_shapes;
    }

    // For example, 50 gives 720 - 0.5 * 520 = 460, and 100 gives the bar's top at 200.
    static float Level(float value) { return kBottom - value / 100.0f * kBarHeight; }
};

TEST_F(ThermometerPanelTest, BarShowsTheTemperatureAndEveryBoilingPoint)
{
    Thermometer& thermometer = *m_world->m_thermometer;
    thermometer.m_temperature = 50.0f;
    thermometer.m_desired = 80.0f;
    Inmate(25.0f, Prisoner::CategoryMaxSec);
    Inmate(60.0f, Prisoner::CategoryMinSec);

    std::vector<Shape> shapes = Draw();
    std::vector<Shape> heat = Find(shapes, Shape::KindRectFill, Colour(255, 0, 0, 150));
    ASSERT_EQ(heat.size(), 1u);
    EXPECT_FLOAT_EQ(heat[0].from.y, Level(50.0f));
    // Here to.y holds the rectangle's height, not a corner: 460 + 260 = 720.
    EXPECT_FLOAT_EQ(heat[0].from.y + heat[0].to.y, kBottom) << "filled from the bottom";
    std::vector<Shape> desired = Find(shapes, Shape::KindLine, Colour(255, 0, 0, 155));
    ASSERT_EQ(desired.size(), 1u);
    EXPECT_FLOAT_EQ(desired[0].from.y, Level(80.0f));

    std::vector<Shape> maxSec = Find(shapes, Shape::KindLine, Colour(255, 0, 0, 255));
    std::vector<Shape> minSec = Find(shapes, Shape::KindLine, Colour(255, 255, 0, 255));
    ASSERT_EQ(maxSec.size(), 1u);
    ASSERT_EQ(minSec.size(), 1u);
    EXPECT_FLOAT_EQ(maxSec[0].from.y, Level(25.0f));
    EXPECT_FLOAT_EQ(minSec[0].from.y, Level(60.0f));
    EXPECT_FLOAT_EQ(maxSec[0].from.x, 42.0f);
    EXPECT_FLOAT_EQ(maxSec[0].to.x, 52.0f);
}

TEST_F(ThermometerPanelTest, AClickSelectsThePrisonerLineNearestTheMouse)
{
    Prisoner* low = Inmate(25.0f, Prisoner::CategoryNormal);
    Prisoner* high = Inmate(30.0f, Prisoner::CategoryNormal);
    std::vector<ObjectId>& selection = m_app.m_interface.m_selection;
    // Level(25) is 590 and Level(30) is 564, so the two lines are 26 pixels apart. A click at 595
    // is nearest the low line. A click at 561 picks the high line even at x 60, past the line's
    // end at 52. A click at 615 is too far from either.
    const struct
    {
        int x, y;
        bool clicked;
        const Prisoner* selected;
    } cases[] = {
        {47, static_cast<int>(Level(25.0f)) + 5, true, low},
        {60, static_cast<int>(Level(30.0f)) - 3, true, high},  // beyond the line's end, still near
        {47, static_cast<int>(Level(25.0f)) + 5, false, nullptr},  // no click, no choice
        {47, static_cast<int>(Level(25.0f)) + 25, true, nullptr},  // too far below
    };
    for (const auto& c : cases)
    {
        // Cleared each time so a pick from an earlier case cannot satisfy a later one.
        selection.clear();
        m_input.m_mouseX = c.x;
        m_input.m_mouseY = c.y;
        m_input.m_lmbClicked = c.clicked;
        Draw();
        if (!c.selected)
        {
            EXPECT_TRUE(selection.empty()) << c.x << ", " << c.y;
            continue;
        }
        ASSERT_EQ(selection.size(), 1u) << c.x << ", " << c.y;
        EXPECT_EQ(selection[0], c.selected->m_id);
    }
}

}  // namespace
