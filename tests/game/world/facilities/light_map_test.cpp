#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "debug/hi_res_time.h"
#include "navigation_fixture.h"
#include "power_fixture.h"
#include "world/facilities/door.h"
#include "world/facilities/light_map.h"
#include "world/facilities/power_system.h"
#include "world/security/escape_map.h"

namespace
{
using Library = MaterialLibrary;

constexpr double kHourMinutes = 60.0;
// Eight frames a sweep, in steps a double holds exactly.
constexpr double kFrameSeconds = 1.0 / 32.0;
constexpr int kFramesPerSweep = 8;

// A closed room of brick walls with a plain door in its top wall, no window
// and no lamp, beside an open square of paving.
class LightMapTest : public NavigationFixture
{
protected:
    static constexpr int kRoomX0 = 2, kRoomY0 = 2, kRoomX1 = 8, kRoomY1 = 8;
    static constexpr int kDoorX = 5, kDoorY = kRoomY0;
    static constexpr int kPavingX = 14, kPavingY = 5;

    void SetUp() override
    {
        NavigationFixture::SetUp();
        IndoorRoom(kRoomX0, kRoomY0, kRoomX1, kRoomY1);
        SetMaterial(kDoorX, kDoorY, Library::MaterialConcreteFloor);
        m_door = static_cast<Door*>(Place(WorldObject::TypeDoor, kDoorX + 0.5f, kDoorY + 0.5f));
        for (int x = kPavingX - 2; x <= kPavingX + 2; ++x)
        {
            for (int y = kPavingY - 2; y <= kPavingY + 2; ++y)
                SetMaterial(x, y, Library::MaterialPavingStone);
        }
    }

    LightMap& Lights() { return *m_world->m_lightMap; }
    void SetHour(double hour) { m_world->m_timeIndex = hour * kHourMinutes; }

    // Whole sweeps of the light map; a lamp at lamp (when given) shines
    // every frame, as a switched-on light does after the map's update.
    void RunSweeps(int sweeps, const WorldPosition* lamp = nullptr)
    {
        for (int frame = 0; frame < sweeps * kFramesPerSweep; ++frame)
        {
            Lights().Sweep(kFrameSeconds);
            if (lamp)
                Lights().ProvideLight(lamp->x, lamp->y, 1.0f);
        }
    }

    int BrightestRoomSky()
    {
        int brightest = 0;
        for (int x = kRoomX0 + 1; x < kRoomX1; ++x)
        {
            for (int y = kRoomY0 + 1; y < kRoomY1; ++y)
                brightest = std::max<int>(brightest, Lights().GetValue(x, y).m_sky);
        }
        return brightest;
    }

    bool Blocked(int x, int y) { return Lights().IsLightBlocked(*m_world->GetCell(x, y)); }

    Door* m_door = nullptr;
};

TEST_F(LightMapTest, DaylightFollowsTheTimeOfDay)
{
    struct Case
    {
        double m_hour;
        Colour m_colour;
    };
    const Case cases[] = {
        {12.0, Colour(255, 255, 255, 255)},
        {5.5, Colour(140, 130, 115, 255)},
        {20.0, Colour(230, 156, 37, 255)},
        {23.0, Colour(30, 30, 100, 255)},
        // The next day's clock reads the same.
        {24.0 + 23.0, Colour(30, 30, 100, 255)},
    };
    for (const Case& c : cases)
    {
        SetHour(c.m_hour);
        Colour colour = Lights().GetWorldColour();
        EXPECT_EQ(colour, c.m_colour) << "hour " << c.m_hour << ": " << int(colour.m_r) << ", " << int(colour.m_g)
                                      << ", " << int(colour.m_b);
    }
}

TEST_F(LightMapTest, OutdoorPavingIsLitBySkyAndTime)
{
    SetHour(23.0);
    RunSweeps(3);
    EXPECT_NEAR(Lights().GetCellBrightness(kPavingX, kPavingY), 0.18f, 0.01f);
    SetHour(12.0);
    RunSweeps(1);
    EXPECT_NEAR(Lights().GetCellBrightness(kPavingX, kPavingY), 0.86f, 0.01f);
    EXPECT_EQ(Lights().GetPixel(kPavingX, kPavingY), Colour(220, 220, 220, 255));
    EXPECT_FALSE(Lights().NeedsTorch(kPavingX, kPavingY));
}

TEST_F(LightMapTest, WallsAndClosedDoorsBlockWhileWindowsAndOpenDoorsPass)
{
    Place(WorldObject::TypeWindow, kRoomX1 + 0.5f, kPavingY + 0.5f);
    SetMaterial(kRoomX1 + 4, kRoomY0, Library::MaterialConcreteFloor);
    Place(WorldObject::TypeJailDoor, kRoomX1 + 4.5f, kRoomY0 + 0.5f);

    EXPECT_TRUE(Blocked(kRoomX0, kPavingY)) << "a brick wall";
    EXPECT_FALSE(Blocked(kRoomX1, kPavingY)) << "a window in the wall";
    EXPECT_FALSE(Blocked(kRoomX1 + 4, kRoomY0)) << "bars let light through";
    EXPECT_FALSE(Blocked(kPavingX, kPavingY)) << "open ground";
    EXPECT_TRUE(Blocked(kDoorX, kDoorY)) << "a closed door";
    m_door->m_open = 1.0f;
    EXPECT_FALSE(Blocked(kDoorX, kDoorY)) << "an open door";
    m_door->m_open = Door::OpenFraction - 0.01f;
    EXPECT_TRUE(Blocked(kDoorX, kDoorY)) << "a door not yet open far enough to pass";
    m_door->m_open = 0.0f;

    // The window lets the sky in by day; its wall cell carries light on.
    SetHour(12.0);
    RunSweeps(6);
    EXPECT_GT(Lights().GetValue(kRoomX1 - 1, kPavingY).m_sky, 150);
    EXPECT_LT(Lights().GetValue(kRoomX0 + 1, kPavingY).m_sky, Lights().GetValue(kRoomX1 - 1, kPavingY).m_sky);
}

TEST_F(LightMapTest, ClosedRoomLosesItsSkyLightSweepBySweep)
{
    SetHour(12.0);
    const int gapX = kDoorX + 1;
    SetMaterial(gapX, kRoomY0, Library::MaterialConcreteFloor);
    RunSweeps(10);
    const int x = gapX, y = kRoomY0 + 1;
    int sky = Lights().GetValue(x, y).m_sky;
    // Straight below a gap in the wall the sky reaches in, weakened by the
    // gap and by the cell.
    EXPECT_EQ(sky, 178);

    // The sweep after the wall is mended still reads the gap of the one
    // before; from then on the room's brightest sky falls by a tenth a sweep.
    Wall(gapX, kRoomY0);
    RunSweeps(1);
    sky = BrightestRoomSky();
    for (int sweep = 0; sweep < 60; ++sweep)
    {
        RunSweeps(1);
        int next = BrightestRoomSky();
        EXPECT_LE(next, static_cast<int>(sky * 0.9f) + 1) << "sweep " << sweep;
        EXPECT_GE(next, static_cast<int>(sky * 0.9f) - 2) << "sweep " << sweep;
        sky = next;
    }
    EXPECT_EQ(sky, 0);
    // Even a room without any light shows its shape.
    EXPECT_EQ(Lights().GetPixel(x, y), Colour(40, 40, 40, 255));
    EXPECT_TRUE(Lights().NeedsTorch(x, y));
}

TEST_F(LightMapTest, LampLightSpreadsACellASweepAndFadesWhenItGoesOut)
{
    SetHour(23.0);
    const WorldPosition lamp(4, 5);
    // The lamp's own cell within two sweeps, then one cell further each sweep.
    RunSweeps(1, &lamp);
    EXPECT_EQ(Lights().GetValue(lamp.x, lamp.y).m_light, 229);
    EXPECT_EQ(Lights().GetValue(lamp.x + 1, lamp.y).m_light, 0);
    RunSweeps(1, &lamp);
    EXPECT_EQ(Lights().GetValue(lamp.x + 1, lamp.y).m_light, 206);
    EXPECT_EQ(Lights().GetValue(lamp.x + 1, lamp.y + 1).m_light, 171);
    EXPECT_EQ(Lights().GetValue(lamp.x + 2, lamp.y).m_light, 0);
    RunSweeps(1, &lamp);
    EXPECT_EQ(Lights().GetValue(lamp.x + 2, lamp.y).m_light, 185);
    RunSweeps(4, &lamp);
    EXPECT_GE(Lights().GetCellBrightness(lamp.x, lamp.y), 0.95f);
    EXPECT_FALSE(Lights().NeedsTorch(lamp.x + 2, lamp.y));
    EXPECT_EQ(Lights().GetValue(kRoomX0, lamp.y).m_light, 206) << "the wall itself is lit";
    EXPECT_EQ(Lights().GetValue(kRoomX0 - 1, lamp.y).m_light, 0) << "but passes nothing on";

    // Out: what the lamp gave lasts until its cell is next computed in each
    // buffer, then the light fades over several sweeps rather than at once.
    RunSweeps(3);
    int fading = Lights().GetValue(lamp.x, lamp.y).m_light;
    EXPECT_GT(fading, 0);
    EXPECT_LT(fading, 229);
    RunSweeps(80);
    EXPECT_EQ(Lights().GetValue(lamp.x, lamp.y).m_light, 0);
    EXPECT_TRUE(Lights().NeedsTorch(lamp.x, lamp.y));
}

TEST_F(LightMapTest, OutdoorLampsAndBlockedCellsTakeLessOrNoLight)
{
    SetHour(23.0);
    const WorldPosition outdoor(kPavingX, kPavingY);
    const WorldPosition wall(kRoomX0, kPavingY);
    for (int frame = 0; frame < 4 * kFramesPerSweep; ++frame)
    {
        Lights().Sweep(kFrameSeconds);
        Lights().ProvideLight(outdoor.x, outdoor.y, 1.0f);
        Lights().ProvideLight(wall.x, wall.y, 1.0f);
        // Off the map nothing is written and nothing fails.
        Lights().ProvideLight(-1, 0, 1.0f);
        Lights().ProvideLight(kWidth, kHeight, 1.0f);
    }
    EXPECT_EQ(Lights().GetValue(outdoor.x, outdoor.y).m_light, 142);
    EXPECT_EQ(Lights().GetValue(outdoor.x + 1, outdoor.y).m_light, 99);
    EXPECT_EQ(Lights().GetValue(wall.x, wall.y).m_light, 0);
    const LightMapCell& off = Lights().GetValue(-1, 0);
    EXPECT_TRUE(off.m_blocked);
    EXPECT_EQ(off.m_light, 0);
    EXPECT_FLOAT_EQ(Lights().GetValueBackBuffer(kWidth, 0).m_input, 0.0f);
}

TEST_F(LightMapTest, BuriedCableDarkensBareGroundWhileTerrainDetailIsOn)
{
    // The most strongly shaded of a patch of open dirt, clear of other ground.
    WorldPosition ground(15, 11);
    for (int x = 15; x <= 18; ++x)
    {
        for (int y = 11; y <= 14; ++y)
        {
            if (std::fabs(Lights().GetValue(x, y).m_noise) > std::fabs(Lights().GetValue(ground.x, ground.y).m_noise))
                ground = WorldPosition(x, y);
        }
    }
    ASSERT_GT(std::fabs(Lights().GetValue(ground.x, ground.y).m_noise), 0.2f);
    SetHour(12.0);
    RunSweeps(2);
    const Colour bare = Lights().GetPixel(ground.x, ground.y);
    EXPECT_NE(bare, Colour(220, 220, 220, 255)) << "the noise shades open ground";
    m_world->m_powerSystem->GetCell(ground.x, ground.y).m_cable = true;
    RunSweeps(1);
    EXPECT_LT(Lights().GetPixel(ground.x, ground.y).m_b, bare.m_b);
    m_app.m_worldRenderer.m_terrainDetail = false;
    RunSweeps(1);
    EXPECT_EQ(Lights().GetPixel(ground.x, ground.y), Colour(220, 220, 220, 255));
}

TEST_F(LightMapTest, LightingOffPaintsTheUnlitPictureOnce)
{
    SetHour(12.0);
    RunSweeps(1);
    m_app.m_worldRenderer.m_lighting = false;
    const int roomX = kDoorX, roomY = kDoorY + 2;
    RunSweeps(1);
    EXPECT_EQ(Lights().GetPixel(roomX, roomY), White);
    EXPECT_EQ(Lights().GetPixel(kPavingX, kPavingY), White) << "daylight outdoors";
    EXPECT_EQ(Lights().GetPixel(kRoomX0, roomY), White) << "walls of a building are indoors";
    m_world->GetCell(kRoomX0, roomY)->m_indoor = false;
    EXPECT_EQ(Lights().GetPixel(kRoomX0, roomY), White) << "painted once, not every update";
    RunSweeps(1);
    EXPECT_EQ(Lights().GetPixel(kRoomX0, roomY), White);

    // Back on, the sweep resumes; off again, the picture is painted anew.
    m_app.m_worldRenderer.m_lighting = true;
    Lights().Sweep(kFrameSeconds);
    m_app.m_worldRenderer.m_lighting = false;
    Lights().Sweep(kFrameSeconds);
    EXPECT_EQ(Lights().GetPixel(kRoomX0, roomY), Colour(200, 200, 200, 255)) << "an outdoor wall";

    // A new world paints its own unlit picture, whatever the last one did.
    MakeWorld(kWidth, kHeight);
    m_world->GetCell(1, 1)->m_indoor = true;
    Lights().Sweep(kFrameSeconds);
    EXPECT_EQ(Lights().GetPixel(1, 1), White);
}

TEST_F(LightMapTest, WithoutFoundationsFloorsBehindClosedDoorsCountAsIndoors)
{
    m_world->m_enabledFoundations = false;
    const int roomX = kDoorX, roomY = kDoorY + 2;
    m_world->GetCell(roomX, roomY)->m_indoor = false;
    SetMaterial(roomX + 1, roomY, Library::MaterialGrass);
    m_world->GetCell(roomX + 1, roomY)->m_indoor = false;
    *m_world->m_escapeMap->GetValue(roomX, roomY) = EscapeMapCell{12.0f, 1};
    *m_world->m_escapeMap->GetValue(roomX + 1, roomY) = EscapeMapCell{12.0f, 1};
    *m_world->m_escapeMap->GetValue(kPavingX, kPavingY) = EscapeMapCell{3.0f, 0};
    RunSweeps(1);
    EXPECT_TRUE(m_world->GetCell(roomX, roomY)->m_indoor);
    EXPECT_FALSE(m_world->GetCell(roomX + 1, roomY)->m_indoor) << "grass is never a building";
    EXPECT_FALSE(m_world->GetCell(kPavingX, kPavingY)->m_indoor) << "no door on the way out";
}

// Lamps powered over cable: the world's own update sweeps the light map,
// paced by the frame time the test sets.
class PoweredLampsTest : public PowerFixture
{
protected:
    static constexpr int kCableEndX = 29;

    void SetUp() override
    {
        PowerFixture::SetUp();
        SetFrameTime(kDt);
    }
    void TearDown() override
    {
        SetFrameTime(0.0);
        PowerFixture::TearDown();
    }

    float BrightestRoomCell()
    {
        float brightest = 0.0f;
        for (int x = kRoomX0 + 1; x < kRoomX1; ++x)
        {
            for (int y = kRoomY0 + 1; y < kRoomY1; ++y)
                brightest = std::max(brightest, m_world->m_lightMap->GetCellBrightness(x, y));
        }
        return brightest;
    }
};

TEST_F(PoweredLampsTest, ARoomLitByItsStationGoesDarkWhenTheCableIsCut)
{
    m_world->m_timeIndex = 23.0 * 60.0;
    InstallStation();
    CableRow(10, kCableEndX, kCableY);
    const WorldPosition spots[] = {{30, 5}, {40, 5}, {30, 11}, {40, 11}};
    std::vector<Electrical*> lamps;
    for (const WorldPosition& spot : spots)
        lamps.push_back(InstallLight(spot.x, spot.y));

    CompleteBroadcast();
    for (Electrical* lamp : lamps)
        EXPECT_TRUE(lamp->m_on);
    StepSeconds(1.0f);
    for (const WorldPosition& spot : spots)
        EXPECT_GE(m_world->m_lightMap->GetCellBrightness(spot.x, spot.y), 0.95f) << spot.x << ", " << spot.y;

    Power().ClearCables(20, kCableY);
    CompleteBroadcast();
    for (Electrical* lamp : lamps)
        EXPECT_FALSE(lamp->m_on);
    StepSeconds(10.0f);
    EXPECT_LE(BrightestRoomCell(), 0.2f);
    EXPECT_TRUE(m_world->m_lightMap->NeedsTorch(35, 8)) << "a workman there carries a torch";
}

TEST(LightMapSpeedTest, DarknessSlowsWalkingToHalfAtMost)
{
    EXPECT_FLOAT_EQ(LightMap::GetMovespeedFactor(0.2f), 0.5f);
    EXPECT_FLOAT_EQ(LightMap::GetMovespeedFactor(0.3f), 0.75f);
    EXPECT_FLOAT_EQ(LightMap::GetMovespeedFactor(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(LightMap::GetMovespeedFactor(0.05f), 0.5f);
}
}  // namespace
