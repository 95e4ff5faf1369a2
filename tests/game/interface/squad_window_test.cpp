#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "dialog/dialog_manager.h"
#include "interface/squad_window.h"
#include "panels_fixture.h"
#include "world/material_library.h"
#include "world/security/squad_system.h"
#include "world/world.h"
#include "world/world_object.h"

// The squad panel at the right edge: its size, the portraits, and what the
// cards, portraits and dismiss button do when clicked.
namespace
{

const Colour kPortraitFrame(255, 255, 255, 50);
const Colour kRed(255, 0, 0, 255);

class SquadWindowTest : public PanelsFixture
{
protected:
    void SetUp() override
    {
        PanelsFixture::SetUp();
        m_panel = SquadWindow::OpenPanel();
        ASSERT_NE(m_panel, nullptr);
        ToolbarFrame();
    }

    // A fire crew of that many firemen standing in the yard.
    Squad& Crew(int members)
    {
        SquadSystem& squads = *m_world->m_squadSystem;
        const ObjectId id = squads.NewSquad(MaterialLibrary::CalloutFireEngine);
        for (int i = 0; i < members; ++i)
            squads.AddSquadMember(id, Place(WorldObject::TypeEntityFireman, 20.0f + i, 20.0f)->m_id);
        return *squads.GetSquad(id);
    }
    // The panel's own drawing in a frame of its own.
    void DrawPanel()
    {
        ClearRecording();
        m_panel->RenderOverlay();
    }
    // The frames of the portraits the panel draws, in member order.
    std::vector<Shape> DrawPortraits()
    {
        DrawPanel();
        return ShapesIn(Shape::KindRect, kPortraitFrame);
    }
    // The top-left corner of the first squad's row of cards.
    float CardsX() const { return m_panel->m_x + m_panel->m_w - 10.0f - 70.0f; }
    float CardsY() const { return m_panel->m_y + 10.0f; }
    // The middle of the first squad's dismiss button.
    float DismissX() const { return m_panel->m_x + m_panel->m_w - 10.0f - 17.15f + 12.25f; }
    float DismissY() const { return CardsY() - 7.35f + 12.25f; }

    SquadWindow* m_panel = nullptr;
};

TEST_F(SquadWindowTest, WithoutSquadsThePanelIsTenByTwentyAtTheRightEdge)
{
    DrawPanel();
    EXPECT_FLOAT_EQ(m_panel->m_w, 10.0f);
    EXPECT_FLOAT_EQ(m_panel->m_h, 20.0f);
    EXPECT_FLOAT_EQ(m_panel->m_x, kScreenW - 10.0f);
    EXPECT_TRUE(m_renderer.m_shapes.empty());
}

TEST_F(SquadWindowTest, FiveMembersSitTwoOverThreeAndTheSquadGrowsThePanel)
{
    Squad& crew = Crew(5);
    DrawPanel();
    std::vector<Shape> frames = DrawPortraits();
    ASSERT_EQ(frames.size(), 5u);
    const float top = frames[0].from.y;
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [&](const Shape& s) { return s.from.y == top; }), 2);
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [&](const Shape& s) { return s.from.y == top + 35.0f; }),
              3);
    // The second row starts again under the first, one cell left of the cards.
    EXPECT_FLOAT_EQ(frames[0].from.x, frames[2].from.x);
    // One row of 91 pixels, the widest squad plus the margin, against the edge.
    EXPECT_FLOAT_EQ(m_panel->m_h, 10.0f + 91.0f + 10.0f);
    EXPECT_NEAR(m_panel->m_w, 10.0f + 10.0f + 91.0f + 3.0f * 38.5f, 1.0f);
    EXPECT_FLOAT_EQ(m_panel->m_x + m_panel->m_w, kScreenW);
    EXPECT_FALSE(crew.m_dismissed);
}

TEST_F(SquadWindowTest, APortraitClickedOnceSelectsAndTwiceTracks)
{
    Squad& crew = Crew(2);
    ToolbarFrame();
    std::vector<Shape> frames = DrawPortraits();
    ASSERT_EQ(frames.size(), 2u);
    const float x = frames[0].from.x + frames[0].to.x / 2.0f;
    const float y = frames[0].from.y + frames[0].to.y / 2.0f;

    ClickAt(x, y);
    EXPECT_EQ(Ui().NumSelected(), 1);
    EXPECT_TRUE(Ui().IsSelected(crew.m_members[0]));
    EXPECT_FALSE(Ui().m_tracked.IsValid());

    ClickAt(x, y);
    EXPECT_EQ(Ui().m_tracked, crew.m_members[0]);
    EXPECT_TRUE(Ui().IsSelected(crew.m_members[0]));
}

TEST_F(SquadWindowTest, TheCardsSelectTheWholeSquadAndReturnToTheTopLevel)
{
    Squad& crew = Crew(3);
    Ui().SelectMode(Interface::ModeObjects);
    ToolbarFrame();
    ClickAt(CardsX() + 35.0f, CardsY() + 50.0f);
    EXPECT_EQ(Ui().m_mode, Interface::ModeTopLevel);
    ASSERT_EQ(Ui().NumSelected(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Ui().IsSelected(crew.m_members[i]));
}

TEST_F(SquadWindowTest, DismissRemovesTheSquadNextTickAndEmptiesTheSelection)
{
    Squad& crew = Crew(2);
    const ObjectId id = crew.m_id;
    Ui().SelectObject(crew.m_members[1], false);
    ToolbarFrame();
    ClickAt(DismissX(), DismissY());
    EXPECT_EQ(Ui().NumSelected(), 0);
    ASSERT_NE(m_world->m_squadSystem->GetSquad(id), nullptr);
    m_world->m_squadSystem->Update(0.1f);
    EXPECT_EQ(m_world->m_squadSystem->GetSquad(id), nullptr);
}

TEST_F(SquadWindowTest, ABrokenMemberIsCrossedInRedAndAGoneOneLeavesAGap)
{
    Squad& crew = Crew(3);
    m_world->GetObject(crew.m_members[0])->m_damage = 1.0f;
    m_world->RemoveObject(crew.m_members[2]);
    std::vector<Shape> frames = DrawPortraits();
    ASSERT_EQ(frames.size(), 2u);
    std::vector<Shape> cross = ShapesIn(Shape::KindLine, kRed);
    ASSERT_EQ(cross.size(), 2u);
    EXPECT_FLOAT_EQ(cross[0].width, 3.0f);
    // The cross spans the first portrait's cell corner to corner.
    EXPECT_FLOAT_EQ(cross[0].from.x, frames[0].from.x);
    EXPECT_FLOAT_EQ(cross[0].to.x, frames[0].from.x + 35.0f);
}

TEST_F(SquadWindowTest, AClickOnAWindowOverThePanelDoesNothing)
{
    Squad& crew = Crew(2);
    ToolbarFrame();
    // A report lying over the whole panel.
    auto* report = new DialogWindow;
    m_dialogs->RegisterWindow(report, nullptr);
    report->SetPosition(m_panel->m_x - 200.0f, 0.0f);
    report->SetSize(kScreenW - report->m_x, 400.0f);
    ToolbarFrame();

    ClickAt(CardsX() + 35.0f, CardsY() + 50.0f);
    EXPECT_EQ(Ui().NumSelected(), 0);
    ClickAt(DismissX(), DismissY());
    EXPECT_FALSE(crew.m_dismissed);
}

}  // namespace
