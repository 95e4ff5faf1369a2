#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "marker_screen.h"
#include "security_roads_fixture.h"
#include "world/equipment.h"
#include "world/material_library.h"
#include "world/security/marker_system.h"
#include "world/world_access.h"

namespace
{

// The block seen through a 1280 x 720 window at 50 pixels a cell, looking
// at (20, 15): cells x 7.2..32.8, y 7.8..22.2 in view. Every frame the real
// time the markers read moves on by the frame's 0.1 s.
class MarkerRoadTest : public SecurityRoadsFixture
{
protected:
    static constexpr float kCameraX = 20.0f;
    static constexpr float kCameraY = 15.0f;

    void SetUp() override
    {
        SecurityRoadsFixture::SetUp();
        Markers().SetClock(m_realTime);
        m_screen = std::make_unique<MarkerScreen>(m_app, Vector2(kCameraX, kCameraY));
    }
    void TearDown() override
    {
        m_screen.reset();
        SecurityRoadsFixture::TearDown();
    }

    MarkerSystem& Markers() { return *m_world->m_markerSystem; }
    const MarkerIcon* MarkerOn(const ObjectId& id)
    {
        for (int i = 0; i < Markers().NumMarkers(); ++i)
        {
            if (Markers().GetMarker(i).GetTarget() == id)
                return &Markers().GetMarker(i);
        }
        return nullptr;
    }

    // Frames with the real time moving on by each frame's 0.1 s.
    bool MarkerFramesUntil(const std::function<bool()>& done, int frames)
    {
        return FramesUntil(
            [&] {
                m_realTime.m_now += kFrame;
                return done();
            },
            frames);
    }
    void MarkerFrame()
    {
        MarkerFramesUntil([] { return false; }, 1);
    }
    // A press and release of the left button at the pixel; the release is
    // read in the frame after it.
    void ClickAt(const Vector2& pixel)
    {
        m_screen->MouseAt(pixel, true);
        MarkerFrame();
        m_screen->MouseAt(pixel, false);
        MarkerFrame();
        MarkerFrame();
    }

    StillClock m_realTime{1000.0};
    std::unique_ptr<MarkerScreen> m_screen;
};

TEST_F(MarkerRoadTest, ATunnelRaisedTwiceForOneCellKeepsOneMarker)
{
    FurnishBlock();
    const WorldObject* toilet = m_toilets[2];
    const int x = static_cast<int>(toilet->m_pos.x);
    const int y = static_cast<int>(toilet->m_pos.y);
    Markers().NotifyActive(MarkerSystem::KindEscapeTunnel, x, y);
    MarkerFrame();
    Markers().NotifyActive(MarkerSystem::KindEscapeTunnel, x, y);
    MarkerFrame();
    ASSERT_EQ(Markers().NumMarkers(), 1);
    EXPECT_EQ(Markers().GetMarker(0).GetCell(), WorldPosition(x, y));
}

// A knife found in the hall lies behind the open reports: its marker counts
// it off screen and sits just above the window's top border, on the line
// from the view's centre; a click on the knife itself does nothing, a click
// on the marker sends the camera after the knife.
TEST_F(MarkerRoadTest, AnItemBehindTheReportsIsPointedAtFromTheWindowsBorderAndAClickTracksIt)
{
    const int knifeType = MaterialLibrary::LookupEquipmentId("Knife");
    ASSERT_GE(knifeType, 0);
    const Vector2 at(19.5f, 16.5f);
    Equipment* knife = MaterialLibrary::SpawnEquipment(knifeType, at, Vector2(0.0f, 1.0f), Vector2(), false);
    ASSERT_NE(knife, nullptr);
    const ObjectId knifeId = knife->m_id;
    // Pixels x 560..1100, y 380..680: cells x 18.4..29.2, y 15.4..21.4.
    m_screen->OpenWindow("Reports", 560.0f, 380.0f, 540.0f, 300.0f);
    constexpr float kBorderY = 15.4f;

    Markers().NotifyActive(knifeId, MarkerSystem::KindContraband);
    Frames(5);
    const MarkerIcon* marker = MarkerOn(knifeId);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetState(), MarkerIcon::StateOffScreen);

    InterfaceScreen screen;
    ASSERT_TRUE(GetInterfaceScreen(screen));
    MarkerIconPlacement placement;
    ASSERT_FALSE(marker->CalculateIconPosition(screen, placement));
    const float size = placement.m_size;
    const Vector2 iconCentre = placement.m_corner + Vector2(size / 2.0f, size / 2.0f);
    Vector2 towards = Vector2(knife->m_pos.x - kCameraX, knife->m_pos.y - kCameraY);
    towards.Normalise();
    const Vector2 border = Vector2(kCameraX, kCameraY) + towards * ((kBorderY - kCameraY) / towards.y);
    EXPECT_NEAR(iconCentre.x, (border - towards * size).x, 1e-3f);
    EXPECT_NEAR(iconCentre.y, (border - towards * size).y, 1e-3f);
    EXPECT_LT(placement.m_corner.y + size, kBorderY + size / 2.0f) << "the icon stands outside the window";

    ClickAt(m_screen->ToPixel(knife->m_pos));
    EXPECT_FALSE(m_app.m_interface.m_tracked.IsValid()) << "the knife itself lies under the window";
    ClickAt(m_screen->ToPixel(iconCentre));
    EXPECT_EQ(m_app.m_interface.m_tracked, knifeId);
}

// A guard in the middle of an incident, held there by the player's order so
// that nothing ends it during the road, raises his marker as his update does
// when he is attacked. Seen on screen it shows 3 s and fades in 1, stays
// while he is still at it, and comes back at his next raise.
TEST_F(MarkerRoadTest, AGuardMarkerFadesAfterThreeAndOneSecondsAndReturnsOnTheNextRaise)
{
    Guard* guard = m_guards[0];
    guard->m_active = true;
    guard->m_aiSetTarget = true;
    const auto raise = [&] { Markers().NotifyActive(guard->m_id, MarkerSystem::KindGuard); };
    const auto state = [&] { return MarkerOn(guard->m_id) ? MarkerOn(guard->m_id)->GetState() : -1; };

    raise();
    ASSERT_TRUE(MarkerFramesUntil([&] { return state() == MarkerIcon::StateShowing; }, 5));
    const double shown = m_realTime.m_now;
    ASSERT_TRUE(MarkerFramesUntil([&] { return state() != MarkerIcon::StateShowing; }, 100));
    EXPECT_EQ(state(), MarkerIcon::StateFaded) << "kept once faded";
    EXPECT_NEAR(m_realTime.m_now - shown, 4.0, 0.15);
    MarkerFrame();
    EXPECT_EQ(state(), MarkerIcon::StateFaded);

    raise();
    EXPECT_TRUE(MarkerFramesUntil([&] { return state() == MarkerIcon::StateShowing; }, 5));

    // Once he is calm again the marker goes.
    guard->m_active = false;
    MarkerFrame();
    EXPECT_EQ(state(), -1);
}

}  // namespace
