/*
 * Tests CCTV cameras, monitors and the system that counts them, in one indoor room of a world that
 * PeopleFixture builds. CctvTest places a monitor at a fixed cell, staff around it and cameras
 * along the top wall, then steps the world by whole frames. Each tick the system judges cameras
 * against the monitors counted the tick before, so cameras become active only on the second step
 * after a manned monitor appears. Tests that loop over cases call SetUp and TearDown themselves,
 * so each case starts in a fresh world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "people/people_fixture.h"
#include "probe_object.h"
#include "render/world_renderer.h"
#include "world/facilities/cctv.h"
#include "world/facilities/cctv_monitor.h"
#include "world/facilities/cctv_system.h"
#include "world/security/visibility_system.h"

// Cameras on the top wall of one indoor room, counted against the monitors
// of the tick before, sweeping and opening view cones in the fog:
//
//   x: 2                  20                 37
//   y2 +------------------------------------+
//      |        C C C C (y 3, facing down)   |
//      |  M (10, 20), the guard in front     |
//   y27+------------------------------------+
//
// Electricity is off, so every device runs; the fog is on. Frames are a
// tenth of a second.
namespace
{

class CctvTest : public PeopleFixture
{
protected:
    static constexpr int kMapW = 40;
    static constexpr int kMapH = 30;
    // Room corners in cells, as drawn above.
    static constexpr int kRoomX0 = 2, kRoomY0 = 2, kRoomX1 = 37, kRoomY1 = 27;
    // Half a cell into row 3, so each camera sits on a cell centre.
    static constexpr float kCameraY = 3.5f;
    static constexpr float kFirstCameraX = 20.5f;
    // The centre of cell (10, 20).
    static constexpr Vector2 kMonitorAt{10.5f, 20.5f};

    void SetUp() override
    {
        PeopleFixture::SetUp();
        MakeWorld(kMapW, kMapH);
        IndoorRoom(kRoomX0, kRoomY0, kRoomX1, kRoomY1);
        // Visibility on: without it no camera becomes active, as a later test shows.
        m_world->m_enabledVisibility = true;
    }

    CctvSystem& System() { return *m_world->m_cctvSystem; }

    CctvMonitor* AddMonitor()
    {
        // dynamic_cast gives null if Place made another type; the EXPECT records that, and the
        // null is still returned.
        auto* monitor = dynamic_cast<CctvMonitor*>(Place(WorldObject::TypeCctvMonitor, kMonitorAt.x, kMonitorAt.y));
        EXPECT_NE(monitor, nullptr);
        return monitor;
    }
    // Someone of the type standing by the monitor, on the cell in front of
    // it unless told; an entity that keeps still, so that only his type and
    // place count.
    ProbeEntity* AddStaffInFront(int type, const Vector2& offset = Vector2(0.0f, 1.0f))
    {
        // A ProbeEntity keeps still, so the person stays on the cell the offset names.
        auto* person = new ProbeEntity(type);
        person->m_pos = kMonitorAt + offset;
        m_world->AddObject(person);
        return person;
    }
    // A monitor with a guard at it, so that cameras run from the next tick.
    void AddMannedMonitor()
    {
        AddMonitor();
        AddStaffInFront(WorldObject::TypeEntityGuard);
    }
    // The i-th camera along the top wall, looking down the room.
    Cctv* AddCamera(int i = 0, const Vector2& facing = Vector2(0.0f, 1.0f))
    {
        auto* camera = dynamic_cast<Cctv*>(WorldObject::Create(WorldObject::TypeCctv));
        EXPECT_NE(camera, nullptr);
        // Camera i sits at x = 20.5 + 2i, so four cameras stand at 20.5, 22.5, 24.5 and 26.5.
        camera->m_pos.Set(kFirstCameraX + 2.0f * static_cast<float>(i), kCameraY);
        // Facing is set before AddObject; the normalising test expects the view already set right
        // after adding.
        camera->m_or = facing;
        m_world->AddObject(camera);
        return camera;
    }

    void Step(float dt = kFrame) { m_world->Update(dt); }

    // The cameras' m_active flags in the order given, for comparing with expected vectors.
    static std::vector<bool> ActiveOf(const std::vector<Cctv*>& cameras)
    {
        std::vector<bool> active;
        for (const Cctv* camera : cameras)
            active.push_back(camera->m_active);
        return active;
    }
};

TEST_F(CctvTest, OneMannedMonitorCarriesTheThreeCamerasUpdatedFirstFromTheNextTick)
{
    AddMannedMonitor();
    std::vector<Cctv*> cameras;
    for (int i = 0; i < 4; ++i)
        cameras.push_back(AddCamera(i));

    // The monitor counts itself in the same tick the cameras are judged
    // against the tick before, which had none.
    Step();
    EXPECT_EQ(ActiveOf(cameras), std::vector<bool>(4, false));

    // The second tick sees the monitor from the first: one manned monitor allows three cameras,
    // given to the first three updated.
    Step();
    EXPECT_EQ(ActiveOf(cameras), (std::vector<bool>{true, true, true, false}));
    // The fourth is powered but idle: it blinks and does not sweep.
    EXPECT_TRUE(cameras[3]->m_on);
    EXPECT_EQ(cameras[3]->m_viewDir, Vector2(0.0f, 1.0f));
    EXPECT_NE(cameras[0]->m_viewDir, Vector2(0.0f, 1.0f));
    // The text counts all four cameras against a limit of three.
    Step();
    EXPECT_EQ(System().GetCCTVString(), ToLString("CCTV 4 (3 max)"));
}

TEST_F(CctvTest, TheTopBarShowsTheLastTicksCamerasAndCapacity)
{
    // Driving the system directly: a monitor and cameras registered in one tick, then Update
    // closes that tick.
    System().RegisterMonitor();
    // RegisterCamera's result says whether the camera may run, judged by the last tick's capacity.
    EXPECT_FALSE(System().RegisterCamera()) << "judged against the tick before, which had no monitor";
    System().RegisterCamera();
    // After Update this tick's counts are the ones shown: two cameras, three allowed for one
    // monitor.
    System().Update();
    EXPECT_EQ(System().GetCCTVString(), ToLString("CCTV 2 (3 max)"));
    // Now the tick before holds a monitor, so a camera is allowed.
    EXPECT_TRUE(System().RegisterCamera());
}

TEST_F(CctvTest, ACameraDamagedFromThreeTenthsIsNeverActiveNorCounted)
{
    // Damage of 0.3 keeps camera 0 out and lets camera 3 take the third place; 0.29 leaves the
    // first three as usual.
    const struct
    {
        float damage;
        std::vector<bool> active;
    } cases[] = {
        {0.3f, {false, true, true, true}},
        {0.29f, {true, true, true, false}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.damage);
        // The world is rebuilt for each case through SetUp and TearDown.
        SetUp();
        AddMannedMonitor();
        std::vector<Cctv*> cameras;
        for (int i = 0; i < 4; ++i)
            cameras.push_back(AddCamera(i));
        cameras[0]->m_damage = c.damage;
        Step();
        Step();
        EXPECT_EQ(ActiveOf(cameras), c.active);
        TearDown();
    }
}

TEST_F(CctvTest, OnlyAPlainGuardInFrontOfTheScreenMansIt)
{
    // Offset (1, 2) is the far corner of the viewer zone and still mans the monitor; (0, -1) is
    // behind the screen; riot guards and dog handlers never man it.
    const struct
    {
        const char* name;
        int type;
        Vector2 offset;
        bool manned;
    } cases[] = {
        {"guard in front", WorldObject::TypeEntityGuard, Vector2(0.0f, 1.0f), true},
        {"guard at the zone's far corner", WorldObject::TypeEntityGuard, Vector2(1.0f, 2.0f), true},
        {"guard behind the screen", WorldObject::TypeEntityGuard, Vector2(0.0f, -1.0f), false},
        {"riot guard", WorldObject::TypeEntityRiotGuard, Vector2(0.0f, 1.0f), false},
        {"dog handler", WorldObject::TypeEntityDogHandler, Vector2(0.0f, 1.0f), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        CctvMonitor* monitor = AddMonitor();
        ProbeEntity* person = AddStaffInFront(c.type, c.offset);
        Cctv* camera = AddCamera();
        Step();
        Step();
        EXPECT_EQ(monitor->m_guardFound, c.manned);
        // LookupGuardInZone returns this person's id only when the monitor is manned.
        EXPECT_EQ(monitor->LookupGuardInZone() == person->m_id, c.manned);
        EXPECT_EQ(camera->m_active, c.manned);
        TearDown();
    }
}

TEST_F(CctvTest, TheViewerZoneIsTheSquareOneCellInFrontOfTheScreen)
{
    CctvMonitor* monitor = AddMonitor();
    // With the monitor at (10.5, 20.5) the zone is 3 by 3, and its corner is (9, 20) facing down,
    // (10, 19) facing right and (9, 18) facing up.
    const struct
    {
        Vector2 facing;
        Vector2 corner;
    } cases[] = {
        {Vector2(0.0f, 1.0f), Vector2(9.0f, 20.0f)},
        {Vector2(1.0f, 0.0f), Vector2(10.0f, 19.0f)},
        {Vector2(0.0f, -1.0f), Vector2(9.0f, 18.0f)},
    };
    for (const auto& c : cases)
    {
        monitor->m_or = c.facing;
        float x, y, w, h;
        monitor->DetermineViewerZone(x, y, w, h);
        EXPECT_EQ(Vector2(x, y), c.corner) << c.facing.x << "," << c.facing.y;
        EXPECT_EQ(w, 3.0f);
        EXPECT_EQ(h, 3.0f);
    }
}

TEST_F(CctvTest, AMonitorSwitchedOffLosesItsGuardAtOnce)
{
    CctvMonitor* monitor = AddMonitor();
    AddStaffInFront(WorldObject::TypeEntityGuard);
    Step();
    ASSERT_TRUE(monitor->m_guardFound);
    // Switched off, the monitor loses its guard on the next step, and the tick after counts a
    // capacity of 0.
    monitor->Switch(false);
    Step();
    EXPECT_FALSE(monitor->m_guardFound);
    Step();
    EXPECT_EQ(System().m_capacity, 0);
}

TEST_F(CctvTest, WithoutTheFogNoCameraIsActive)
{
    // Fog off: the camera is powered but not active, and no observer is registered.
    m_world->m_enabledVisibility = false;
    AddMannedMonitor();
    Cctv* camera = AddCamera();
    Step();
    Step();
    EXPECT_TRUE(camera->m_on);
    EXPECT_FALSE(camera->m_active);
    EXPECT_TRUE(m_world->m_visibilitySystem->GetObservers().empty());
}

// The first turn of the sweep: seconds into it and how far off the mount's
// facing the view then was.
struct Reversal
{
    // Negative until a turn has been seen, which also ends the search loop.
    float seconds = -1.0f;
    float angle = 0.0f;
};

TEST_F(CctvTest, TheSweepTurnsBackPast63DegreesOrSoonerAtAWall)
{
    const struct
    {
        const char* name;
        bool walls;
    } cases[] = {
        {"open room", false},
        {"walls a cell and a half to either side", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        AddMannedMonitor();
        Cctv* camera = AddCamera();
        if (c.walls)
        {
            // Wall columns two cells either side of the camera's cell, from the top wall down five
            // rows, so the sweep meets a wall early.
            for (int y = kRoomY0; y <= kRoomY0 + 4; ++y)
            {
                Wall(static_cast<int>(kFirstCameraX) - 2, y);
                Wall(static_cast<int>(kFirstCameraX) + 2, y);
            }
        }
        // The first step counts the monitor; the camera runs from the loop's first step.
        Step();
        Reversal first;
        float before = 0.0f;
        for (int frame = 1; frame < 300 && first.seconds < 0.0f; ++frame)
        {
            Step();
            ASSERT_TRUE(camera->m_active);
            // A negative rotate direction marks the first turn back.
            if (camera->m_rotateDir < 0.0f)
            {
                first.seconds = static_cast<float>(frame) * kFrame;
                first.angle = camera->SweepAngle();
                break;
            }
            before = camera->SweepAngle();
        }
        ASSERT_GT(first.seconds, 0.0f) << "never turned";
        if (c.walls)
        {
            // With walls a cell and a half away, the turn comes before 0.6 radians.
            EXPECT_LT(first.angle, 0.6f);
        }
        else
        {
            // 0.1 radians a second: it turns in the tick it passes 63 degrees.
            EXPECT_GT(first.angle, Cctv::MaxSweepAngle);
            EXPECT_LE(before, Cctv::MaxSweepAngle);
            // The turn time is MaxSweepAngle over SweepSpeed, within two frames.
            EXPECT_NEAR(first.seconds, Cctv::MaxSweepAngle / Cctv::SweepSpeed, 0.2f);
        }
        // And the view swings back towards the mount's facing.
        const float turned = camera->SweepAngle();
        for (int i = 0; i < 5; ++i)
            Step();
        EXPECT_LT(camera->SweepAngle(), turned);
        TearDown();
    }
}

TEST_F(CctvTest, AnIndoorCamerasConeShowsTheRoomAheadAndNotBehind)
{
    AddMannedMonitor();
    Cctv* camera = AddCamera();
    Step();
    Step();
    ASSERT_TRUE(camera->m_active);
    const VisibilitySystem& fog = *m_world->m_visibilitySystem;
    // Ten cells ahead is in view; one cell behind, and one cell past ViewRange ahead, are not.
    EXPECT_TRUE(fog.IsInViewCones(camera->m_pos + Vector2(0.0f, 10.0f)));
    EXPECT_FALSE(fog.IsInViewCones(camera->m_pos + Vector2(0.0f, -1.0f)));
    EXPECT_FALSE(fog.IsInViewCones(camera->m_pos + Vector2(0.0f, Cctv::ViewRange + 1.0f)));
}

TEST_F(CctvTest, AZeroOrStretchedSavedFacingIsNormalised)
{
    // Two monitors at one desk carry all four cameras.
    AddMannedMonitor();
    AddMonitor();
    // Facings are normalised on adding: zero becomes straight down, (0, 2) becomes (0, 1), (3, 4)
    // is divided by its length 5 to give (0.6, 0.8), and a unit vector stays.
    const struct
    {
        Vector2 saved;
        Vector2 view;
    } cases[] = {
        {Vector2(0.0f, 0.0f), Vector2(0.0f, 1.0f)},
        {Vector2(0.0f, 2.0f), Vector2(0.0f, 1.0f)},
        {Vector2(3.0f, 4.0f), Vector2(0.6f, 0.8f)},
        {Vector2(-0.6f, 0.8f), Vector2(-0.6f, 0.8f)},
    };
    std::vector<Cctv*> cameras;
    for (const auto& c : cases)
    {
        Cctv* camera = AddCamera(static_cast<int>(cameras.size()), c.saved);
        EXPECT_NEAR(camera->m_viewDir.x, c.view.x, 1e-6f);
        EXPECT_NEAR(camera->m_viewDir.y, c.view.y, 1e-6f);
        // Just added, the view lies along the mount's facing, so the sweep angle is zero.
        EXPECT_NEAR(camera->SweepAngle(), 0.0f, 1e-3f);
        cameras.push_back(camera);
    }
    for (int frame = 0; frame < 200; ++frame)
        Step();
    for (Cctv* camera : cameras)
    {
        EXPECT_TRUE(camera->m_active);
        EXPECT_TRUE(std::isfinite(camera->m_viewDir.x) && std::isfinite(camera->m_viewDir.y));
        // After 20 s of sweeping the angle stays within a small margin of MaxSweepAngle, since the
        // turn comes only in the tick that passes it.
        EXPECT_LE(camera->SweepAngle(), Cctv::MaxSweepAngle + 0.02f);
    }

    // A product of unit vectors rounded past 1 is no angle to take the arc
    // cosine of.
    cameras[0]->m_viewDir.Set(0.0f, 1.0000001f);
    // SweepAngle gives 0 here rather than NaN.
    EXPECT_EQ(cameras[0]->SweepAngle(), 0.0f);
}

TEST_F(CctvTest, ALoadedCameraKeepsItsSweepSenseAndLooksOutFromItsMount)
{
    AddMannedMonitor();
    Cctv* camera = AddCamera();
    for (int frame = 0; frame < 30; ++frame)
        Step();
    // Forced to sweep back, to check that the sense survives the reload.
    camera->m_rotateDir = -1.0f;
    const float timer = camera->m_wallCheckTimer;
    ASSERT_GT(camera->SweepAngle(), 0.0f);
    // No camera pointer from before the reload is used; the camera is found again by its type.
    Reload();
    Cctv* loaded = nullptr;
    for (int i = 0; i < m_world->m_objects.Size(); ++i)
    {
        if (m_world->m_objects.ValidIndex(i) && m_world->m_objects[i]->m_type == WorldObject::TypeCctv)
            loaded = dynamic_cast<Cctv*>(m_world->m_objects[i]);
    }
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_rotateDir, -1.0f);
    EXPECT_NEAR(loaded->m_wallCheckTimer, timer, 1e-4f);
    EXPECT_TRUE(loaded->m_active);
    // The loaded view starts again along the mount's facing, not where the sweep had reached.
    EXPECT_EQ(loaded->m_viewDir, Vector2(0.0f, 1.0f));
}

TEST_F(CctvTest, TheHeadSitsOnItsMountsMarker)
{
    // Sprites are loaded so the mount's marker can be read.
    m_app.m_worldRenderer.LoadSpriteBanks();
    const SpriteBank& bank = m_app.m_worldRenderer.GetObjectSprites();
    const Sprite* mount = bank.LookupSprite("CctvMount");
    ASSERT_NE(mount, nullptr);
    float mx = -1.0f, my = -1.0f;
    // Marker 0 must exist, with both offsets strictly between 0 and 1.
    ASSERT_TRUE(bank.GetMarkerOffset(*mount, 0, mx, my));
    EXPECT_GT(mx, 0.0f);
    EXPECT_LT(mx, 1.0f);
    EXPECT_GT(my, 0.0f);
    EXPECT_LT(my, 1.0f);
}

}  // namespace
