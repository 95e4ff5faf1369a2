/*
 * Tests the alert markers: which raises make a marker, how long markers show, fade and stay, where
 * an off-screen target's icon sits, what hides a target, and the ray-against-rectangle helper
 * behind the icon's placement. The fixture builds a 60 x 40 world and hands the marker system a
 * still clock that only Run moves. ShowScreen installs a MarkerScreen around (20, 20); without it
 * the tests run headless. Each test raises markers with NotifyActive, steps them with Run, and
 * reads the single marker through Only().
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gucci/fake_input_manager.h"
#include "marker_screen.h"
#include "world/people/guard.h"
#include "world/security/marker_system.h"
#include "world/world_access.h"
#include "world_fixture.h"

namespace
{

// A 60 x 40 map. The screen, once shown, looks at (20, 20) and shows 25.6 x
// 14.4 cells, x 7.2..32.8 and y 12.8..27.2; icons keep inside x 7.5..32.5,
// y 13.1..25.9 (the window's bottom 50 pixels are the toolbar's).
class MarkerSystemTest : public WorldFixture
{
protected:
    // kViewRight is 20 + 640 / 50. kIconRight lies 0.3 cells, or 15 pixels, inside it. kIconSize
    // is a thirtieth of the 25.6-cell view width, about 0.853.
    static constexpr float kCentre = 20.0f;
    static constexpr float kIconRight = 32.5f;
    static constexpr float kViewRight = 32.8f;
    static constexpr float kIconSize = 25.6f / 30.0f;
    static constexpr double kFrame = 0.1;

    void SetUp() override
    {
        // MakeWorld gives a new marker system, so the clock must be set again after each call, as
        // the case loop below does too.
        MakeWorld(60, 40);
        Markers().SetClock(m_clock);
    }

    MarkerSystem& Markers() { return *m_world->m_markerSystem; }
    void ShowScreen() { m_screen = std::make_unique<MarkerScreen>(m_app, Vector2(kCentre, kCentre)); }

    // Marker updates a real frame apart, for the seconds given.
    void Run(double seconds)
    {
        // The frame count is seconds / 0.1 rounded: Run(2.8) gives 28, where the +0.5 keeps
        // 27.99... from truncating to 27. Each update runs before the clock steps, so the first
        // update sees the run's start time.
        for (int frame = 0; frame < static_cast<int>(seconds / kFrame + 0.5); ++frame)
        {
            Markers().Update();
            m_clock.m_now += kFrame;
        }
    }
    // This is null unless there is exactly one marker, so a duplicate marker fails a test as
    // surely as a missing one.
    const MarkerIcon* Only() { return Markers().NumMarkers() == 1 ? &Markers().GetMarker(0) : nullptr; }

    // The kind is read from the marker's dynamic type; any other subclass gives -1.
    static int KindOf(const MarkerIcon& marker)
    {
        if (dynamic_cast<const GuardMarkerIcon*>(&marker))
            return MarkerSystem::KindGuard;
        if (dynamic_cast<const ContrabandMarkerIcon*>(&marker))
            return MarkerSystem::KindContraband;
        return dynamic_cast<const EscapeTunnelMarkerIcon*>(&marker) ? MarkerSystem::KindEscapeTunnel : -1;
    }

    StillClock m_clock{1000.0};
    std::unique_ptr<MarkerScreen> m_screen;
};

// A raise on a cell or on the box, of a kind.
struct Raise
{
    int m_kind;
    bool m_onCell;
};

struct RaiseCase
{
    const char* m_name;
    std::vector<Raise> m_raises;
    // The kinds of the markers made, in order.
    std::vector<int> m_kinds;
};

TEST_F(MarkerSystemTest, MarkersMatchByTargetWhateverTheKind)
{
    constexpr int guard = MarkerSystem::KindGuard;
    constexpr int contraband = MarkerSystem::KindContraband;
    constexpr int tunnel = MarkerSystem::KindEscapeTunnel;
    const RaiseCase cases[] = {
        {"a tunnel raised twice", {{tunnel, true}, {tunnel, true}}, {tunnel}},
        {"contraband on a tunnel's cell", {{tunnel, true}, {contraband, true}}, {tunnel}},
        {"contraband on a guard's marker", {{guard, false}, {contraband, false}}, {guard}},
        {"an object and a cell apart", {{contraband, false}, {tunnel, true}}, {contraband, tunnel}},
        {"unknown kinds", {{3, true}, {-1, false}, {3, false}, {-1, true}}, {}},
    };
    for (const RaiseCase& c : cases)
    {
        MakeWorld(60, 40);
        Markers().SetClock(m_clock);
        // The probe is the target of object raises; cell raises all go to cell (5, 6).
        const ObjectId box = AddProbe(30.5f, 30.5f)->m_id;
        for (const Raise& raise : c.m_raises)
        {
            if (raise.m_onCell)
                Markers().NotifyActive(raise.m_kind, 5, 6);
            else
                Markers().NotifyActive(box, raise.m_kind);
        }
        std::vector<int> kinds;
        for (int i = 0; i < Markers().NumMarkers(); ++i)
            kinds.push_back(KindOf(Markers().GetMarker(i)));
        // A second raise on a target that already has a marker adds nothing and keeps the first
        // kind. So contraband on a tunnel's cell stays a tunnel marker, and kinds 3 and -1 make no
        // marker at all.
        EXPECT_EQ(kinds, c.m_kinds) << c.m_name;
    }
}

// The plain object a cell marker follows stands at the cell's centre and
// goes with the marker; a cell off the grid raises nothing.
TEST_F(MarkerSystemTest, ACellMarkerOnScreenShowsThreeSecondsFadesInOneAndTakesItsObject)
{
    ShowScreen();
    // On the 60-wide grid, x -1 and x 60 both lie just off it.
    Markers().NotifyActive(MarkerSystem::KindEscapeTunnel, -1, 3);
    Markers().NotifyActive(MarkerSystem::KindEscapeTunnel, 60, 3);
    EXPECT_EQ(Markers().NumMarkers(), 0);

    Markers().NotifyActive(MarkerSystem::KindEscapeTunnel, 20, 21);
    ASSERT_NE(Only(), nullptr);
    const WorldObject* object = m_world->GetObject(Only()->GetTarget());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_type, WorldObject::TypeNone);
    // Cell (20, 21) puts its object at the cell centre, (20.5, 21.5).
    EXPECT_FLOAT_EQ(object->m_pos.x, 20.5f);
    EXPECT_FLOAT_EQ(object->m_pos.y, 21.5f);
    const ObjectId id = object->m_id;

    // Shown in full from the second update on, a frame before now.
    Run(2 * kFrame);
    EXPECT_EQ(Only()->GetState(), MarkerIcon::StateShowing);
    EXPECT_FLOAT_EQ(Only()->GetIconAlpha(false), 1.0f);
    // Showing began at the second update, 0.1 s in. Three seconds at full strength ends near 3.1.
    // At 3.6 the one-second fade is half done, and by 4.4 it is over.
    Run(2.8);
    EXPECT_FLOAT_EQ(Only()->GetIconAlpha(false), 1.0f) << "3 s at full strength";
    Run(0.6);
    EXPECT_NEAR(Only()->GetIconAlpha(false), 0.5f, 0.01f) << "half way through its fade";
    EXPECT_EQ(Only()->GetState(), MarkerIcon::StateShowing);
    Run(0.8);
    EXPECT_EQ(Markers().NumMarkers(), 0) << "removed once faded";
    // The plain object made for the cell is removed together with its marker.
    EXPECT_EQ(m_world->GetObject(id), nullptr);
}

TEST_F(MarkerSystemTest, AGuardMarkerSurvivesFadingComesBackWhenRaisedAndGoesWhenHeIsCalm)
{
    ShowScreen();
    auto* guard = dynamic_cast<Guard*>(Place(WorldObject::TypeEntityGuard, kCentre, kCentre));
    ASSERT_NE(guard, nullptr);
    guard->m_active = true;
    Markers().NotifyActive(guard->m_id, MarkerSystem::KindGuard);
    // 4.5 s is past the show and the fade, yet a guard marker stays in StateFaded rather than
    // being removed.
    Run(4.5);
    ASSERT_NE(Only(), nullptr) << "kept once faded";
    EXPECT_EQ(Only()->GetState(), MarkerIcon::StateFaded);

    Markers().NotifyActive(guard->m_id, MarkerSystem::KindGuard);
    // The new raise resets the state at once, before any update runs.
    EXPECT_EQ(Only()->GetState(), MarkerIcon::StateNew);
    Run(2 * kFrame);
    EXPECT_EQ(Only()->GetState(), MarkerIcon::StateShowing);
    EXPECT_FLOAT_EQ(Only()->GetIconAlpha(false), 1.0f);

    // Once the guard is inactive, the next update drops his marker.
    guard->m_active = false;
    Run(kFrame);
    EXPECT_EQ(Markers().NumMarkers(), 0);
}

TEST_F(MarkerSystemTest, AContrabandMarkerFinishesOnceItsItemIsGone)
{
    ShowScreen();
    // x 50.5 lies off the 7.2..32.8 view, so only the item's removal can end this marker.
    const ObjectId knife = Place(WorldObject::TypeEquipment, 50.5f, 20.5f)->m_id;
    Markers().NotifyActive(knife, MarkerSystem::KindContraband);
    Run(1.0);
    ASSERT_NE(Only(), nullptr);
    m_world->RemoveObject(knife);
    Run(kFrame);
    EXPECT_EQ(Markers().NumMarkers(), 0);
}

// Off screen the icon sits one size inside the view's edge on the line from
// the view's centre, and waits there, however long, until the target is seen.
TEST_F(MarkerSystemTest, AnOffScreenTargetWaitsAtTheEdgeUntilSeen)
{
    ShowScreen();
    const ObjectId box = AddProbe(50.5f, kCentre)->m_id;
    Markers().NotifyActive(box, MarkerSystem::KindContraband);
    // Thirty seconds off screen neither fades nor removes the icon; it keeps full alpha.
    Run(30.0);
    ASSERT_NE(Only(), nullptr);
    EXPECT_EQ(Only()->GetState(), MarkerIcon::StateOffScreen);
    EXPECT_FLOAT_EQ(Only()->GetIconAlpha(false), 1.0f);

    InterfaceScreen screen;
    ASSERT_TRUE(GetInterfaceScreen(screen));
    MarkerIconPlacement placement;
    EXPECT_FALSE(Only()->CalculateIconPosition(screen, placement));
    EXPECT_NEAR(placement.m_size, kIconSize, 1e-4f);
    // The icon's centre sits one icon size in from the 32.5 limit, near 31.65, on the centre row y
    // 20.
    EXPECT_NEAR(placement.m_corner.x + kIconSize / 2.0f, kIconRight - kIconSize, 1e-3f);
    EXPECT_NEAR(placement.m_corner.y + kIconSize / 2.0f, kCentre, 1e-3f);
    EXPECT_NEAR(placement.m_anchor.x, kViewRight, 1e-3f) << "where the line leaves the view";
    EXPECT_NEAR(placement.m_anchor.y, kCentre, 1e-3f);

    // With the camera at x 45 the view spans 32.2..57.8 and takes in 50.5. After 0.2 + 4.2 s the
    // show and fade are over.
    m_app.m_interface.m_camera.x = 45.0f;
    Run(2 * kFrame);
    EXPECT_EQ(Only()->GetState(), MarkerIcon::StateShowing);
    Run(4.2);
    EXPECT_EQ(Markers().NumMarkers(), 0);
}

// A tooltip hides nothing: behind one the target is seen as in the open.
TEST_F(MarkerSystemTest, WindowsHideTargetsButTooltipsDoNot)
{
    struct WindowCase
    {
        const char* m_name;
        bool m_seen;
    };
    // The window covers cells 23.2..31.2 by 14.8..24.8, so (27.5, 19.5) lies under it, while (20,
    // 19.5) lies left of 23.2.
    for (const WindowCase& c : {WindowCase{"Reports", false}, WindowCase{"RichTextPopup", true}})
    {
        ShowScreen();
        // Over pixels x 800..1200, y 100..600: cells x 23.2..31.2, y 14.8..24.8.
        m_screen->OpenWindow(c.m_name, 800.0f, 100.0f, 400.0f, 500.0f);
        InterfaceScreen screen;
        ASSERT_TRUE(GetInterfaceScreen(screen));
        EXPECT_EQ(MarkerIcon::IsOnScreen(screen, 27.5f, 19.5f, 1.0f, 1.0f), c.m_seen) << c.m_name;
        EXPECT_TRUE(MarkerIcon::IsOnScreen(screen, 20.0f, 19.5f, 1.0f, 1.0f)) << "beside the " << c.m_name;
        // The screen is reset before the next case builds one, so the global managers are cleared
        // and then installed again.
        m_screen.reset();
    }
}

// Headless, with no window, nothing is ever on screen and no click is read.
TEST_F(MarkerSystemTest, WithoutAWindowEveryTargetIsOffScreenAndNoClickIsRead)
{
    // No ShowScreen here, so no window manager is installed.
    const ObjectId box = AddProbe(kCentre, kCentre)->m_id;
    Markers().NotifyActive(box, MarkerSystem::KindContraband);
    FakeInputManager input;
    // The release flag stays set for all ten seconds, so a click read on any frame would set the
    // tracked object.
    input.m_lmbUnClicked = true;
    g_inputManager = &input;
    Run(10.0);
    g_inputManager = nullptr;
    ASSERT_NE(Only(), nullptr);
    EXPECT_EQ(Only()->GetState(), MarkerIcon::StateOffScreen);
    EXPECT_FALSE(m_app.m_interface.m_tracked.IsValid());
}

struct CrossingCase
{
    const char* m_name;
    Vector2 m_from;
    Vector2 m_to;
    bool m_anyDirection;
    bool m_found;
    Vector2 m_crossing;
};

// The rectangle is (0, 0)..(10, 10); rays reach 1.2 diagonals, 16.97.
TEST(MarkerIconCrossingTest, TheRayMeetsTheNearestEdgeThatCounts)
{
    // The diagonal is 14.14, so 1.2 diagonals is 16.97. From x -20 the near edge is 20 away,
    // beyond that reach. The slanting ray moves by (5, 10) and meets y 0 halfway, at x 7.5. From
    // inside, no edge faces the ray, so only anyDirection finds the right edge.
    const CrossingCase cases[] = {
        {"out of the middle, any edge", {5, 5}, {30, 5}, true, true, {10, 5}},
        {"out of the middle, facing edges only", {5, 5}, {30, 5}, false, false, {}},
        {"in from the left: the near edge", {-5, 5}, {5, 5}, false, true, {0, 5}},
        {"in from the left, any edge: still the near one", {-5, 5}, {5, 5}, true, true, {0, 5}},
        {"slanting in from the top", {5, -5}, {10, 5}, false, true, {7.5f, 0}},
        {"too far for the ray to reach", {-20, 5}, {5, 5}, false, false, {}},
        {"heading away", {-5, 5}, {-10, 5}, true, false, {}},
    };
    for (const CrossingCase& c : cases)
    {
        // The crossing starts at -99 and is compared only when both the call and the case report a
        // hit.
        Vector2 crossing(-99.0f, -99.0f);
        const bool found = MarkerIcon::FindClosestIntersect(Vector2(0, 0), Vector2(10, 10), c.m_from, c.m_to, crossing,
                                                            c.m_anyDirection);
        EXPECT_EQ(found, c.m_found) << c.m_name;
        if (found && c.m_found)
        {
            EXPECT_NEAR(crossing.x, c.m_crossing.x, 1e-4f) << c.m_name;
            EXPECT_NEAR(crossing.y, c.m_crossing.y, 1e-4f) << c.m_name;
        }
    }
}

}  // namespace
