/*
 * Calls the penalty system's developer views against the fixture's recording renderer and checks
 * the shapes it records, not pixels. The system's clock is swapped for TestClock, which returns
 * s_seconds, so each case sets the blink time directly. SetUp starts that time at 0.1 seconds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "recording_screen_fixture.h"
#include "world/people/entity.h"
#include "world/work/penalty_system.h"

// The penalty points' developer views, shape by shape, on a window of
// 1000 x 800: the bar starts a quarter across, at x 250.
namespace
{

double s_seconds = 0.0;
double TestClock()
{
    return s_seconds;
}

const Colour kYellow(255, 255, 0, 255);
const Colour kNoteColour(255, 255, 50, 200);

class PenaltyOverlayTest : public RecordingScreenFixture
{
protected:
    void SetUp() override
    {
        RecordingScreenFixture::SetUp();
        s_seconds = 0.1;
        Penalties().m_clock = TestClock;
    }

    PenaltySystem& Penalties() { return *m_world->m_penaltySystem; }

    std::vector<Shape> Draw(void (PenaltySystem::*view)() const)
    {
        // Clearing first leaves only the shapes that this one view records.
        m_renderer.m_shapes.clear();
        (Penalties().*view)();
        return m_renderer.m_shapes;
    }
};

TEST_F(PenaltyOverlayTest, TheBarFillsToTheFiringLineAndShowsOnlyOncePointsAreOwed)
{
    EXPECT_TRUE(Draw(&PenaltySystem::RenderDebug).empty()) << "no points, no bar";

    const struct
    {
        int points;
        float fill;
    } cases[] = {{25, 100.0f}, {100, 400.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.points);
        // A negative reduction adds the points; the matching reduction at the end of the loop
        // brings the total back to zero for the next case.
        Penalties().ReducePoints(-c.points);
        std::vector<Shape> shapes = Draw(&PenaltySystem::RenderDebug);
        std::vector<Shape> backdrop = Find(shapes, Shape::KindRectFill, Colour(0, 0, 0, 150));
        std::vector<Shape> fill = Find(shapes, Shape::KindRectFill, kYellow);
        std::vector<Shape> outline = Find(shapes, Shape::KindRect, Black);
        ASSERT_EQ(backdrop.size(), 1u);
        ASSERT_EQ(fill.size(), 1u);
        ASSERT_EQ(outline.size(), 1u);
        EXPECT_EQ(backdrop[0].from, Vector2(250.0f, 30.0f));
        EXPECT_EQ(backdrop[0].to, Vector2(400.0f, 30.0f));
        EXPECT_EQ(fill[0].from, Vector2(250.0f, 30.0f));
        EXPECT_FLOAT_EQ(fill[0].to.x, c.fill);
        EXPECT_FLOAT_EQ(outline[0].width, 2.0f);
        Penalties().ReducePoints(c.points);
    }
}

TEST_F(PenaltyOverlayTest, NotesBlinkOverPeopleWithPendingPenaltiesOnly)
{
    Entity* pending = dynamic_cast<Entity*>(Place(WorldObject::TypeEntityPrisoner, 5.5f, 6.5f));
    Entity* paid = dynamic_cast<Entity*>(Place(WorldObject::TypeEntityPrisoner, 9.5f, 6.5f));
    Entity* gone = dynamic_cast<Entity*>(Place(WorldObject::TypeEntityPrisoner, 12.5f, 6.5f));
    // The paid prisoner escapes and 61 seconds then pass with an update; the gone prisoner escapes
    // and leaves the world. Only the injured prisoner should still carry a note.
    Penalties().NotifyEscaped(paid);
    m_world->m_timeIndex += 61.0;
    Penalties().Update(0.1f);
    Penalties().NotifyEscaped(gone);
    m_world->RemoveObject(gone->m_id);
    pending->m_damage = 0.5f;
    Penalties().NotifyInjury(pending, nullptr);

    // 1.5 blinks a second, each shown for its first 60%.
    const struct
    {
        double seconds;
        bool shown;
    } cases[] = {{0.1, true}, {0.35, true}, {0.45, false}, {0.7, true}, {1.3, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        s_seconds = c.seconds;
        std::vector<Shape> notes = Find(Draw(&PenaltySystem::RenderInWorldDebug), Shape::KindRectFill, kNoteColour);
        if (!c.shown)
        {
            EXPECT_TRUE(notes.empty());
            continue;
        }
        ASSERT_EQ(notes.size(), 1u);
        // The note sits 0.25 right of the prisoner's x of 5.5 and 0.45 above his y of 6.5, sized
        // 0.3 by 0.375.
        EXPECT_FLOAT_EQ(notes[0].from.x, 5.75f);
        EXPECT_FLOAT_EQ(notes[0].from.y, 6.05f);
        EXPECT_FLOAT_EQ(notes[0].to.x, 0.3f);
        EXPECT_FLOAT_EQ(notes[0].to.y, 0.375f);
    }
}

}  // namespace
