/*
 * Tests the objective overlay in two ways. MarkObjective sorts zone targets into a label kind, a
 * glow and a width, and ObjectiveSystem::RenderDebug records shapes for zones, objects, rooms and
 * the rings of untargeted objectives. Each test registers objectives through Add in the fixture's
 * own ObjectiveSystem, every one named "Mark". Draw clears the recorded shapes before rendering,
 * so each call returns only that render. Shapes are then picked out by kind and colour with Find.
 */
#include "render/objective_overlay.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "recording_screen_fixture.h"
#include "world/objective.h"
#include "world/objective_system.h"
#include "world/room.h"

// The objectives' targets marked over the map: frames, glows, labels and
// the rings around what an untargeted objective is about.
namespace
{

// Shapes are matched by exact colour: the frame, the fill behind a big label, and the rings.
const Colour kFrame(20, 20, 25, 255);
const Colour kBigLabel(255, 255, 255, 70);
const Colour kRing(150, 150, 255, 200);

class ObjectiveOverlayTest : public RecordingScreenFixture
{
protected:
    // A system of the test's own, holding only the test's objectives.
    Objective* Add(const std::function<void(Objective&)>& fill)
    {
        // Every objective gets the same name, which lets DeleteObjective("Mark") remove the
        // previous one by name.
        auto* objective = new Objective;
        objective->m_name = "Mark";
        fill(*objective);
        m_system.RegisterObjective(objective, true);
        return objective;
    }

    std::vector<Shape> Draw()
    {
        // Without this clear, shapes from an earlier render would be counted again.
        m_renderer.m_shapes.clear();
        m_system.RenderDebug();
        return m_renderer.m_shapes;
    }

    ObjectiveSystem m_system;
};

TEST_F(ObjectiveOverlayTest, AZoneIsFramedGlowingAndLabelledBySize)
{
    const struct
    {
        int x1, y1, x2, y2;
        int label;
        float glow;
    } cases[] = {
        {2, 2, 4, 4, ObjectiveMarking::LabelSmall, 0.3f},  // 3 x 3: not wider than 4
        {2, 2, 6, 3, ObjectiveMarking::LabelBig, 0.5f},  // 5 x 2: 5 > 4 and 10 > 9
        {2, 2, 3, 9, ObjectiveMarking::LabelSmallVertical, 0.8f},  // 2 x 8
        {0, 0, 29, 29, ObjectiveMarking::LabelBig, 1.5f},  // the glow's cap
        {5, 5, 5, 5, ObjectiveMarking::LabelSmall, 0.1f},  // its floor
    };
    for (const auto& test : cases)
    {
        Objective objective;
        objective.SetTarget_Zone(test.x1, test.y1, test.x2, test.y2);
        ObjectiveMarking marking;
        ASSERT_TRUE(MarkObjective(*m_world, objective, marking));
        EXPECT_EQ(marking.m_label, test.label) << test.x2 << "," << test.y2;
        EXPECT_FLOAT_EQ(marking.m_glow, test.glow) << test.x2 << "," << test.y2;
        // The width counts cells inclusively, so 2 to 6 gives 5.
        EXPECT_FLOAT_EQ(marking.m_width, static_cast<float>(test.x2 - test.x1 + 1));
    }

    Add([](Objective& o) { o.SetTarget_Zone(2, 2, 6, 3); });
    std::vector<Shape> shapes = Draw();
    std::vector<Shape> frames = Find(shapes, Shape::KindRect, kFrame);
    ASSERT_EQ(frames.size(), 1u);
    // The frame is inset 0.05 from the zone's corner.
    EXPECT_FLOAT_EQ(frames[0].from.x, 2.05f);
    EXPECT_FLOAT_EQ(frames[0].from.y, 2.05f);
    // Here to reads as a size: the 5 by 2 zone less 0.1 gives 4.9 by 1.9.
    EXPECT_FLOAT_EQ(frames[0].to.x, 4.9f);
    EXPECT_FLOAT_EQ(frames[0].to.y, 1.9f);
    EXPECT_FLOAT_EQ(frames[0].width, 3.0f);
    std::vector<Shape> labels = Find(shapes, Shape::KindRectFill, kBigLabel);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_FLOAT_EQ(labels[0].from.x, 2.75f);
    EXPECT_FLOAT_EQ(labels[0].to.x, 3.5f);
}

TEST_F(ObjectiveOverlayTest, HiddenFlaggedAndCompletedObjectivesAreNotDrawn)
{
    const std::function<void(Objective&)> quiet[] = {
        [](Objective& o) { o.m_hidden = true; },
        [](Objective& o) { o.m_noWorldOverlay = true; },
        [](Objective& o) { o.NotifyCompleted(); },
    };
    for (const auto& silence : quiet)
    {
        // The previous pass's objective is removed so that only one is registered at a time. On
        // the first pass none exists yet.
        m_system.DeleteObjective("Mark");
        Add(
            [&](Objective& o)
            {
                o.SetTarget_Zone(2, 2, 6, 6);
                silence(o);
            });
        // The same zone draws nothing whenever any one of the three settings is applied.
        EXPECT_TRUE(Draw().empty());
    }
}

// A target that is gone marks nothing, not a frame at the map's corner; a
// room is framed around its cells.
TEST_F(ObjectiveOverlayTest, ObjectAndRoomTargetsFrameWhatStandsThere)
{
    Objective* objective = Add([](Objective& o) { o.SetTarget_Object("Chair"); });
    // The object target is matched by name, and nothing is drawn while no object bears it.
    EXPECT_TRUE(Draw().empty());

    WorldObject* chair = Place(WorldObject::TypeChair, 7.5f, 4.5f);
    // The name is set after placing, and the next Draw already finds the chair by it.
    chair->m_name = "Chair";
    std::vector<Shape> frames = Find(Draw(), Shape::KindRect, kFrame);
    ASSERT_EQ(frames.size(), 1u);
    // The chair at (7.5, 4.5) is framed from its cell's corner (7, 4), plus the 0.05 inset.
    EXPECT_FLOAT_EQ(frames[0].from.x, 7.05f);
    EXPECT_FLOAT_EQ(frames[0].from.y, 4.05f);

    // The same objective is retargeted. No room has this name yet, so nothing is drawn.
    objective->SetTarget_Room("Cell1");
    EXPECT_TRUE(Draw().empty());
    Room* room = m_world->CreateRoom();
    room->m_name = "Cell1";
    room->AddCell(3, 6);
    room->AddCell(5, 9);
    // The frame covers the bounding box of the room's cells. (3, 6) and (5, 9) span 3 by 4 cells,
    // which becomes 2.9 by 3.9 after the inset.
    frames = Find(Draw(), Shape::KindRect, kFrame);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_FLOAT_EQ(frames[0].from.x, 3.05f);
    EXPECT_FLOAT_EQ(frames[0].from.y, 6.05f);
    EXPECT_FLOAT_EQ(frames[0].to.x, 2.9f);
    EXPECT_FLOAT_EQ(frames[0].to.y, 3.9f);
}

TEST_F(ObjectiveOverlayTest, RingsMarkThePoweredObjectAndThePrisoner)
{
    Place(WorldObject::TypeElectricChair, 4.0f, 6.0f)->m_name = "Chair";
    Place(WorldObject::TypeEntityPrisoner, 9.5f, 2.5f)->m_name = "Orvel";
    Add([](Objective& o) { o.Set_ObjectHasPower("Chair"); });
    Add([](Objective& o) { o.Set_PrisonerInCell("Orvel", "Cell1"); });
    // The name belongs to an electric chair, not a prisoner, so this objective adds no ring and
    // only two are found, in the order they were registered.
    Add([](Objective& o) { o.Set_PrisonerInCell("Chair", "Cell1"); });  // not a prisoner
    std::vector<Shape> rings = Find(Draw(), Shape::KindCircle, kRing);
    ASSERT_EQ(rings.size(), 2u);
    // The chair was placed at (4.0, 6.0), yet its ring is centred at (4.5, 6.5), and the ring's
    // to.x is 1.0.
    EXPECT_EQ(rings[0].from, Vector2(4.5f, 6.5f));
    EXPECT_FLOAT_EQ(rings[0].to.x, 1.0f);
    EXPECT_EQ(rings[1].from, Vector2(9.5f, 2.5f));
}

}  // namespace
