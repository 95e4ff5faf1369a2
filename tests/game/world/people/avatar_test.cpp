/*
 * Checks how the keyboard-steered avatar turns held keys into velocity and facing, slows when no
 * key is held, faces the mouse while standing, is stopped by walls and moves the camera. The
 * global key table is cleared before and after each test, so keys never carry over. Hold replaces
 * the whole set of held keys, and Updates steps only the avatar, by kFrame unless told otherwise.
 * TearDown deletes any campaign a test created before the people fixture tears down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "campaign.h"
#include "campaign_camera_move.h"
#include "gucci/input.h"
#include "gucci/key_codes.h"
#include "people_fixture.h"
#include "world/people/avatar.h"

// The keyboard-steered avatar in an open yard with one wall, the camera
// close behind it.
namespace
{

class AvatarTest : public PeopleFixture
{
protected:
    // The centre of cell (10, 8).
    static constexpr Vector2 kStart{10.5f, 8.5f};

    void SetUp() override
    {
        PeopleFixture::SetUp();
        ReleaseKeys();
        m_avatar = Person<Avatar>(WorldObject::TypeEntityAvatar, kStart.x, kStart.y);
        ASSERT_NE(m_avatar, nullptr);
        // The mouse far off, so that a standing avatar's facing is known.
        m_app.m_interface.m_mousePos.Set(kStart.x, 0.5f);
    }
    void TearDown() override
    {
        ReleaseKeys();
        delete m_app.m_campaign;
        m_app.m_campaign = nullptr;
        PeopleFixture::TearDown();
    }

    static void ReleaseKeys() { std::memset(g_keys, 0, sizeof(g_keys)); }
    // Earlier keys are released first, so each case holds only its own keys.
    static void Hold(std::initializer_list<int> keys)
    {
        ReleaseKeys();
        for (int key : keys)
            g_keys[key] = 1;
    }
    void Updates(int count, float dt = kFrame)
    {
        for (int i = 0; i < count; ++i)
            m_avatar->Update(dt);
    }

    Avatar* m_avatar = nullptr;
};

TEST_F(AvatarTest, HeldKeysAccelerateItToItsTopSpeed)
{
    const struct
    {
        const char* name;
        std::initializer_list<int> keys;
        Vector2 velocity;
    } cases[] = {
        {"D", {'D'}, Vector2(2.0f, 0.0f)},
        {"left arrow", {KEY_LEFT}, Vector2(-2.0f, 0.0f)},
        {"W and shift run", {'W', KEY_SHIFT}, Vector2(0.0f, -4.0f)},
        {"down arrow and space run", {KEY_DOWN, KEY_SPACE}, Vector2(0.0f, 4.0f)},
        {"S and D: the length is limited", {'S', 'D'}, Vector2(std::sqrt(2.0f), std::sqrt(2.0f))},
    };
    // The cases give a walking speed of 2 and a running speed of 4 with shift or space. Two keys
    // at right angles give (√2, √2), which has length 2 rather than (2, 2). Ten updates must be
    // enough to reach top speed.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Position and velocity are reset so that no case starts with speed left over from the one
        // before.
        m_avatar->m_pos = kStart;
        m_avatar->m_vel.Zero();
        Hold(c.keys);
        Updates(10);
        EXPECT_NEAR(m_avatar->m_vel.x, c.velocity.x, 1e-4f);
        EXPECT_NEAR(m_avatar->m_vel.y, c.velocity.y, 1e-4f);
        // Walking, it faces the way it steps.
        Vector2 heading = c.velocity;
        // The expected facing is the unit vector of the expected velocity.
        heading.Normalise();
        EXPECT_NEAR(m_avatar->m_or.x, heading.x, 1e-4f);
        EXPECT_NEAR(m_avatar->m_or.y, heading.y, 1e-4f);
    }
}

TEST_F(AvatarTest, LeftAndRightTogetherNeitherMoveNorSlowIt)
{
    Hold({'A', 'D'});
    Updates(5);
    EXPECT_FLOAT_EQ(m_avatar->m_pos.x, kStart.x);

    // Opposing keys must not apply the slowing seen with no key held, so a velocity of 1 set by
    // hand is kept through an update.
    m_avatar->m_vel.Set(1.0f, 0.0f);
    Updates(1);
    EXPECT_NEAR(m_avatar->m_vel.x, 1.0f, 1e-6f);
}

TEST_F(AvatarTest, WithNoKeyHeldTheSpeedDiesAwayAndStopsAtASixthOfASecond)
{
    const struct
    {
        float dt;
        float factor;
    } cases[] = {
        {0.05f, 0.7f},
        {0.1f, 0.4f},
        {1.0f / 6.0f, 0.0f},
        {0.5f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dt);
        m_avatar->m_pos = kStart;
        m_avatar->m_vel.Set(1.0f, -1.0f);
        Updates(1, c.dt);
        EXPECT_NEAR(m_avatar->m_vel.x, c.factor, 1e-6f);
        EXPECT_NEAR(m_avatar->m_vel.y, -c.factor, 1e-6f);
    }
}

TEST_F(AvatarTest, StandingItFacesTheMouseAndKeepsItsFacingWithTheMouseOnIt)
{
    // The mouse is straight above at y 0.5, so the standing avatar faces (0, −1).
    Updates(1);
    EXPECT_EQ(m_avatar->m_or, Vector2(0.0f, -1.0f));

    m_app.m_interface.m_mousePos.Set(kStart.x + 3.0f, kStart.y);
    Updates(1);
    EXPECT_EQ(m_avatar->m_or, Vector2(1.0f, 0.0f));

    // With the mouse on the avatar there is no direction to face, and the last facing is kept.
    m_app.m_interface.m_mousePos = m_avatar->m_pos;
    Updates(1);
    EXPECT_EQ(m_avatar->m_or, Vector2(1.0f, 0.0f));
}

TEST_F(AvatarTest, OnlyTheCellRulesStopIt)
{
    // A wall down the whole of column 13 leaves no way round; holding D for 50 frames must leave
    // the avatar between x 12 and 13.
    for (int y = 0; y < kHeight; ++y)
        Wall(13, y);
    Hold({'D'});
    Updates(50);
    EXPECT_LT(m_avatar->m_pos.x, 13.0f);
    EXPECT_GT(m_avatar->m_pos.x, 12.0f);
}

TEST_F(AvatarTest, TheCameraFollowsCloselyUnlessACutsceneCameraHoldsTheView)
{
    const struct
    {
        const char* name;
        bool campaign;
        bool cameraMove;
        bool follows;
    } cases[] = {
        {"no campaign", false, false, true},
        {"a campaign between scenes", true, false, true},
        {"a campaign's camera move", true, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The previous case's campaign is deleted before the next one is set up.
        delete m_app.m_campaign;
        m_app.m_campaign = c.campaign ? new Campaign("Test") : nullptr;
        if (c.cameraMove)
            m_app.m_campaign->m_cameraMove = std::make_unique<CampaignCameraMove>();
        Interface& ui = m_app.m_interface;
        // Camera and zoom start away from the avatar's values, so following shows as a jump to its
        // position and to CameraZoom after one update.
        ui.m_camera.Set(1.0f, 1.0f);
        ui.m_zoom = 0.1f;
        ui.m_targetZoom = 0.1f;
        Updates(1);
        EXPECT_EQ(ui.m_camera == m_avatar->m_pos, c.follows);
        EXPECT_EQ(ui.m_zoom, c.follows ? Avatar::CameraZoom : 0.1f);
        // A zoom set from outside is not eased back to the player's.
        EXPECT_EQ(ui.m_targetZoom, ui.m_zoom);
    }
}

}  // namespace
