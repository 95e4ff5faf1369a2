/*
 * Places prisoners and contraband items in a world through the panels fixture, then runs the
 * contraband system's debug drawing with a chosen mouse position and left-button release. The
 * tests check icons, hovering, selection and its clearing, the item popup's lines and the
 * shakedown progress bar. Find gives a new prisoner a shank, marks the newest tracker found at a
 * point and backdates the find, which is how tests set an item's age. Shapes and texts are read
 * back from the recording renderer after ClearRecording, so each draw is checked on its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/rich_text_popup.h"
#include "gucci/input.h"
#include "panels_fixture.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/security/contraband_system.h"
#include "world/security/contraband_tracker.h"
#include "world/work/supply_chain.h"
#include "world/world.h"
#include "world/world_object.h"

// The contraband view: item icons and their hover zone, recent finds and
// the selection, the item tooltip, and the shakedown bar.
namespace
{

using M = MaterialLibrary;

// Drawn icons are counted by this rim colour.
const Colour kIconRim(150, 150, 150, 255);
const Colour kBarBack(50, 0, 0, 255);
const Colour kBarDone(0, 255, 0, 250);

class ContrabandViewTest : public PanelsFixture
{
protected:
    ContrabandSystem& Contraband() { return *m_world->m_contrabandSystem; }

    Prisoner* Inmate(float x, float y, const std::string& forename, const std::string& surname)
    {
        // Place can yield another type or nothing, so names are set only when a prisoner came
        // back.
        auto* prisoner = dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, x, y));
        if (prisoner)
        {
            prisoner->m_bio.m_forename = forename;
            prisoner->m_bio.m_surname = surname;
        }
        return prisoner;
    }
    // An item the staff found at (x, y) the given game minutes ago.
    ContrabandTracker* Find(float x, float y, float minutesAgo)
    {
        Prisoner* owner = Inmate(x + 5.0f, y, "Orvel", "Brask");
        Contraband().GivePrisonerContraband(owner, M::EquipmentShank);
        // The shank just given is taken to be the last tracker in the list.
        ContrabandTracker* item = Contraband().GetTracker(Contraband().NumTrackers() - 1);
        item->NotifyFound(Vector2(x, y));
        // Found times are in game minutes, so 720 is twelve hours back.
        item->m_foundTime = static_cast<float>(m_world->m_timeIndex) - minutesAgo;
        return item;
    }
    // The view drawn once with the mouse over the world point, the left
    // button let go in this frame or not.
    void DrawView(const Vector2& mouse, bool released = false)
    {
        Ui().m_mousePos = mouse;
        m_input->m_lmbUnClicked = released;
        ClearRecording();
        Contraband().RenderDebug();
        // Cleared again so the release does not reach later draws.
        m_input->m_lmbUnClicked = false;
    }
    int IconsDrawn() const { return static_cast<int>(ShapesIn(Shape::KindCircle, kIconRim).size()); }
};

TEST_F(ContrabandViewTest, AnIconIsHoveredWithinItsSizeOfItsTopLeftCorner)
{
    struct Case
    {
        Vector2 mouse;
        bool hovered;
    };
    const std::vector<Case> cases = {
        {{10.9f, 10.0f}, true}, {{10.5f, 11.2f}, false}, {{9.3f, 9.3f}, true}, {{11.0f, 11.0f}, false}};
    for (const Case& c : cases)
    {
        Ui().m_mousePos = c.mouse;
        EXPECT_EQ(Contraband().RenderContrabandIcon(10.0f, 10.0f, 1.0f, White, 1.0f, M::EquipmentShank), c.hovered)
            << c.mouse.x << ", " << c.mouse.y;
    }
}

TEST_F(ContrabandViewTest, FindsOlderThanTwelveHoursAreNeitherDrawnNorSelectable)
{
    // 721 minutes is one past twelve hours; 720 sits on the limit and is still drawn and picked by
    // the release over it.
    Find(30.0f, 30.0f, 721.0f);
    DrawView(Vector2(30.0f, 30.0f), true);
    EXPECT_EQ(IconsDrawn(), 0);
    EXPECT_EQ(Contraband().m_selectedTracker, -1);

    ContrabandTracker* recent = Find(50.0f, 50.0f, 720.0f);
    DrawView(Vector2(50.0f, 50.0f), true);
    EXPECT_EQ(IconsDrawn(), 1);
    ASSERT_EQ(Contraband().GetSelectedTracker(), recent);

    // Once selected it stays drawn, large, however old it grows; a release
    // away from it clears the selection.
    recent->m_foundTime -= 100.0f;
    DrawView(Vector2(50.0f, 50.0f));
    ASSERT_EQ(IconsDrawn(), 1);
    // The green circle marks the selected item's icon.
    EXPECT_EQ(ShapesIn(Shape::KindCircle, Colour(0, 255, 0, 255)).size(), 1u);
    DrawView(Vector2(80.0f, 80.0f), true);
    EXPECT_EQ(Contraband().m_selectedTracker, -1);
}

TEST_F(ContrabandViewTest, RemovalsShiftOrClearTheSelection)
{
    ContrabandTracker* first = Find(30.0f, 30.0f, 10.0f);
    ContrabandTracker* second = Find(40.0f, 30.0f, 10.0f);
    ContrabandTracker* third = Find(50.0f, 30.0f, 10.0f);
    // Unfound and held nowhere, an item is forgotten by the next tick.
    auto lose = [](ContrabandTracker* item) {
        item->m_state = ContrabandTracker::StateOwned;
        item->m_prisonerChance = 0.0f;
        item->m_objectChance = 0.0f;
    };

    // The model ticks only with prisoners counted on site.
    m_world->m_supplyChain->m_onSite[WorldObject::TypeEntityPrisoner] = 3;
    // Index 2 is the third item.
    Contraband().m_selectedTracker = 2;
    lose(first);
    Contraband().Tick();
    ASSERT_EQ(Contraband().NumTrackers(), 2);
    // Removing the first item shifts the selected index down by one so it still points at the
    // third.
    EXPECT_EQ(Contraband().m_selectedTracker, 1);
    EXPECT_EQ(Contraband().GetSelectedTracker(), third) << "an earlier removal keeps the selected item";

    lose(third);
    Contraband().Tick();
    EXPECT_EQ(Contraband().m_selectedTracker, -1) << "removing the selected item clears it";
    // Only the second item remains, now at index 0.
    EXPECT_EQ(Contraband().GetTracker(0), second);

    // An index past the list is dropped the frame the view checks it.
    Contraband().m_selectedTracker = 7;
    DrawView(Vector2(0.0f, 0.0f));
    EXPECT_EQ(Contraband().m_selectedTracker, -1);
}

TEST_F(ContrabandViewTest, ThePopupNamesTheItemItsOwnerAndHowItCameIn)
{
    struct Case
    {
        bool owned;
        bool found;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {false, true, {"Shank", "Owner unknown"}},
        {false, false, {"Shank", "Owner unknown"}},
        {true, false, {"Shank", "Owner : Orvel Brask"}},
        {true, true, {"Shank", "Owner : Orvel Brask", "Smuggled in 2.5 hours ago"}},
    };
    for (const Case& c : cases)
    {
        // Each case makes its own item and owner, so earlier cases' changes do not carry over.
        ContrabandTracker* item = Find(30.0f, 30.0f, 0.0f);
        // Born 150 minutes before being found, which the popup writes as 2.5 hours.
        item->m_birthTime = item->m_foundTime - 150.0f;
        if (!c.owned)
            item->m_prisonerId.SetInvalid();
        // Going by the cases, the smuggled-in line appears only when the item has both a valid
        // owner and its found state.
        if (!c.found)
            item->m_state = ContrabandTracker::StateOwned;
        m_clock.m_now += 1.0;
        Contraband().UpdatePopup(item, 300.0f, 200.0f);
        auto* popup = dynamic_cast<RichTextPopup*>(m_dialogs->FindOpenWindow("RichTextPopup"));
        ASSERT_NE(popup, nullptr);
        std::vector<std::string> lines;
        for (const RichTextPopupLine& line : popup->m_textLines)
            lines.push_back(LStringToString(line.m_text));
        EXPECT_EQ(lines, c.lines) << "owned " << c.owned << " found " << c.found;
    }
}

TEST_F(ContrabandViewTest, TheShakedownBarShowsDoneSearchesOnlyOnceTheyAreCounted)
{
    ContrabandSystem& system = Contraband();
    system.m_shakedown = true;
    // With no search jobs counted, neither the bar nor its text is drawn even though a shakedown
    // is on.
    system.m_searchJobsMax = 0;
    ClearRecording();
    system.RenderDebug2DOverlay();
    EXPECT_TRUE(ShapesIn(Shape::KindRectFill, kBarBack).empty());
    EXPECT_EQ(m_renderer.FindText("searched"), nullptr);

    system.m_searchJobsMax = 10;
    // 7 left of 10 means 3 done, so the green fill is 0.3 of the back bar.
    system.m_searchJobsLeft = 7;
    ClearRecording();
    system.RenderDebug2DOverlay();
    std::vector<Shape> back = ShapesIn(Shape::KindRectFill, kBarBack);
    std::vector<Shape> done = ShapesIn(Shape::KindRectFill, kBarDone);
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(done.size(), 1u);
    // The back bar spans 30% of the screen's width and is centred on it; its to field holds the
    // width, not the far corner.
    EXPECT_FLOAT_EQ(back[0].to.x, 0.3f * kScreenW);
    EXPECT_FLOAT_EQ(back[0].from.x + back[0].to.x / 2.0f, kScreenW / 2.0f);
    EXPECT_FLOAT_EQ(done[0].to.x, 0.3f * back[0].to.x);
    ASSERT_NE(m_renderer.FindText("searched 3 out of 10 places"), nullptr);
    EXPECT_NE(m_renderer.FindText("SHAKEDOWN UNDERWAY"), nullptr);

    system.m_shakedown = false;
    ClearRecording();
    system.RenderDebug2DOverlay();
    // With the shakedown over, the overlay draws nothing at all.
    EXPECT_TRUE(m_renderer.m_shapes.empty());
}

}  // namespace
