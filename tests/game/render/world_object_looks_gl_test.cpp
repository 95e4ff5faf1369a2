#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "app.h"
#include "preferences.h"
#include "render/gl_test_window.h"
#include "render/world_renderer.h"
#include "still_clock.h"
#include "world/build_modes.h"
#include "world/facilities/light_map.h"
#include "world/material_library.h"
#include "world/people/guard.h"
#include "world/people/needs_system.h"
#include "world/people/prisoner.h"
#include "world/people/thermometer.h"
#include "world/work/processor.h"
#include "world/world.h"
#include "world/world_object.h"
#include "world_frame_gl_fixture.h"

// How the object pass draws objects in the plans and in motion, judged by
// the pixels of whole frames: 32 pixels a cell, each object against the
// same frame without it.
namespace
{

constexpr int kMapW = WorldFrameGlFixture::kViewW;
constexpr int kMapH = WorldFrameGlFixture::kViewH;
constexpr double kFrameSeconds = 1.0 / 32.0;
constexpr int kSweepFrames = 64;
// A channel further than this from the bare frame belongs to the object.
constexpr int kObjectGap = 30;

class WorldObjectLooksGlTest : public WorldFrameGlFixture
{
protected:
    WorldObjectLooksGlTest() : WorldFrameGlFixture(kMapW, kMapH, MaterialLibrary::MaterialGrass) {}

    void SetUp() override
    {
        WorldFrameGlFixture::SetUp();
        Passes().m_softEdges = false;
        Passes().m_depthShadows = false;
        Passes().m_sunShadows = false;
        // Plates would show under people; the frames judge the people alone.
        Passes().m_names = false;
        // Icons blink and prisoners bob by this clock.
        Passes().m_blinkClock = &m_clock;
    }

    World& Map() { return *TheMap(); }

    // Full sweeps of the light map at that hour.
    void Settle(double hour)
    {
        Map().m_timeIndex = hour * 60.0;
        for (int frame = 0; frame < kSweepFrames; ++frame)
            Map().m_lightMap->Sweep(kFrameSeconds);
    }

    // A frame with the object, and the indexes of the pixels it covers
    // against the same frame without it.
    std::vector<Colour> FrameOf(WorldObject* object, std::vector<size_t>& covered)
    {
        object->m_hidden = true;
        const std::vector<Colour> bare = Frame();
        object->m_hidden = false;
        const std::vector<Colour> drawn = Frame();
        covered.clear();
        for (size_t i = 0; i < drawn.size(); ++i)
        {
            if (ChannelGap(drawn[i], bare[i]) > kObjectGap)
                covered.push_back(i);
        }
        return drawn;
    }

    // The lowest row of pixels in which the frame differs from the bare one.
    static int BottomRow(const std::vector<Colour>& frame, const std::vector<Colour>& bare)
    {
        for (size_t i = frame.size(); i-- > 0;)
        {
            if (ChannelGap(frame[i], bare[i]) > kObjectGap)
                return static_cast<int>(i / GlTestWindow::kWidth);
        }
        return -1;
    }

    StillClock m_clock;
};

TEST_F(WorldObjectLooksGlTest, ThePlansDrawObjectsAlikeAtNoonAndMidnightWhileTheOrdinaryViewDarkens)
{
    // The shaders are made out of safe mode.
    g_preferences.m_safeMode = false;
    WorldObject* bed = Place(WorldObject::TypeBed, 1.5f, 2.0f);
    WorldObject* cooker = Place(WorldObject::TypeCooker, 4.5f, 1.5f);
    // Neither stationed nor patrolling, so that no plate shows under him.
    WorldObject* guard = Place(WorldObject::TypeEntityGuard, 6.5f, 2.5f);
    Passes().m_electricityOverlay = true;
    struct Case
    {
        const char* m_name;
        int m_mode;
        int m_tool;
        WorldObject* m_object;
        bool m_darkens;
    };
    const Case cases[] = {
        {"a bed in the Objects view", Interface::ModeObjects, -1, bed, true},
        {"a guard in the Objects view", Interface::ModeObjects, -1, guard, true},
        {"a cooker in the Utilities view", Interface::ModeUtilities, -1, cooker, false},
        {"a guard in the Deployment view of dog patrols", Interface::ModeDeployment, BuildModes::DeploymentDogPatrols,
         guard, false},
        {"a bed in the Deployment view of patrols", Interface::ModeDeployment, BuildModes::DeploymentPatrols, bed,
         false},
    };
    auto enter = [&](const Case& c) {
        m_app->m_interface.m_mode = c.m_mode;
        m_app->m_interface.m_tool = c.m_tool;
    };
    std::vector<std::vector<Colour>> noon;
    std::vector<std::vector<size_t>> covered(std::size(cases));
    Settle(12.0);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        enter(cases[i]);
        noon.push_back(FrameOf(cases[i].m_object, covered[i]));
    }
    Settle(0.0);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.m_name);
        enter(c);
        const std::vector<Colour> midnight = Frame();
        ASSERT_GE(covered[i].size(), 50u) << "the object shows at noon";
        float noonLight = 0.0f;
        float midnightLight = 0.0f;
        int widestGap = 0;
        for (size_t pixel : covered[i])
        {
            noonLight += Luminance(noon[i][pixel]);
            midnightLight += Luminance(midnight[pixel]);
            widestGap = std::max(widestGap, ChannelGap(noon[i][pixel], midnight[pixel]));
        }
        if (c.m_darkens)
            EXPECT_LE(midnightLight, 0.7f * noonLight);
        else
            EXPECT_LE(widestGap, 1) << "noon " << noonLight << ", midnight " << midnightLight;
    }
}

// Each tool of the Deployment view draws the people it places: stationed
// guards, prisoners given a job, patrolling guards, or the dogs, handlers
// and guards of the dog patrols; it leaves the others out.
TEST_F(WorldObjectLooksGlTest, EachDeploymentToolDrawsOnlyThePeopleItPlaces)
{
    WorldObject* bench = Place(WorldObject::TypeBed, 0.5f, 3.0f);
    auto* stationedGuard = static_cast<Entity*>(Place(WorldObject::TypeEntityGuard, 1.5f, 1.5f));
    WorldObject* idleGuard = Place(WorldObject::TypeEntityGuard, 3.5f, 1.5f);
    auto* workingPrisoner = static_cast<Entity*>(Place(WorldObject::TypeEntityPrisoner, 5.5f, 1.5f));
    WorldObject* idlePrisoner = Place(WorldObject::TypeEntityPrisoner, 7.0f, 1.5f);
    auto* patroller = static_cast<Guard*>(Place(WorldObject::TypeEntityGuard, 2.5f, 3.0f));
    WorldObject* dog = Place(WorldObject::TypeEntityDog, 4.5f, 3.0f);
    WorldObject* handler = Place(WorldObject::TypeEntityDogHandler, 6.5f, 3.0f);
    stationedGuard->m_station = bench->m_id;
    workingPrisoner->m_station = bench->m_id;
    patroller->m_patrol.m_active = true;
    m_app->m_interface.m_mode = Interface::ModeDeployment;
    struct Case
    {
        const char* m_name;
        int m_tool;
        WorldObject* m_object;
        bool m_drawn;
    };
    const Case cases[] = {
        {"a stationed guard with the guards tool", BuildModes::DeploymentGuards, stationedGuard, true},
        {"an idle guard with the guards tool", BuildModes::DeploymentGuards, idleGuard, false},
        {"a prisoner with a job with the guards tool", BuildModes::DeploymentGuards, workingPrisoner, false},
        {"a prisoner with a job with the jobs tool", BuildModes::DeploymentJobs, workingPrisoner, true},
        {"an idle prisoner with the jobs tool", BuildModes::DeploymentJobs, idlePrisoner, false},
        {"a stationed guard with the jobs tool", BuildModes::DeploymentJobs, stationedGuard, false},
        {"a patrolling guard with the patrols tool", BuildModes::DeploymentPatrols, patroller, true},
        {"a stationed guard with the patrols tool", BuildModes::DeploymentPatrols, stationedGuard, false},
        {"a dog with the patrols tool", BuildModes::DeploymentPatrols, dog, false},
        {"a dog with the dog patrols tool", BuildModes::DeploymentDogPatrols, dog, true},
        {"a dog handler with the dog patrols tool", BuildModes::DeploymentDogPatrols, handler, true},
        {"an idle guard with the dog patrols tool", BuildModes::DeploymentDogPatrols, idleGuard, true},
        {"a prisoner with a job with the dog patrols tool", BuildModes::DeploymentDogPatrols, workingPrisoner, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        m_app->m_interface.m_tool = c.m_tool;
        std::vector<size_t> covered;
        FrameOf(c.m_object, covered);
        if (c.m_drawn)
            EXPECT_GE(covered.size(), 50u);
        else
            EXPECT_EQ(covered.size(), 0u);
    }
}

TEST_F(WorldObjectLooksGlTest, ThePressComesDownOnAPlateThroughTheMiddleOfItsCycle)
{
    auto* press = static_cast<Processor*>(Place(WorldObject::TypeWorkshopPress, 4.0f, 2.0f));
    WorldObject* plate = Place(WorldObject::TypeLicensePlateBlank, 4.0f, 2.0f);
    press->LoadObjectInto(plate->m_id, Processor::PieceSlot);
    ASSERT_EQ(Map().GetObject(press->m_slots[Processor::PieceSlot]), plate);

    // The press's timer is no part of its change key: its update asks for
    // a redraw while it runs.
    auto frameAt = [&](float timer) {
        press->m_timer = timer;
        press->m_redraw = true;
        return Frame();
    };
    const std::vector<Colour> up = frameAt(0.0f);
    const std::vector<Colour> down = frameAt(1.0f);
    int changed = 0;
    for (size_t i = 0; i < up.size(); ++i)
        changed += ChannelGap(up[i], down[i]) > kObjectGap ? 1 : 0;
    EXPECT_GE(changed, 50) << "the head down looks otherwise";

    struct Case
    {
        float m_timer;
        bool m_loaded;
        bool m_down;
    };
    const Case cases[] = {
        {0.49f, true, false}, {0.5f, true, true},   {1.5f, true, true},
        {1.51f, true, false}, {1.0f, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "timer " << c.m_timer << (c.m_loaded ? ", a plate in" : ", empty"));
        if (!c.m_loaded)
            press->m_slots[Processor::PieceSlot] = ObjectId();
        const std::vector<Colour> frame = frameAt(c.m_timer);
        EXPECT_TRUE(frame == (c.m_down ? down : up));
        EXPECT_EQ(Passes().GetRenderCache(press->m_id.m_index)->m_sprite.m_name,
                  c.m_down ? "WorkshopPressDown" : "WorkshopPress");
    }
}

TEST_F(WorldObjectLooksGlTest, APrisonerAboutToMisbehaveBobsAsARioterDoesAndAFighterDoesNot)
{
    auto* prisoner = static_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 3.5f, 2.0f, Vector2(0, -1)));
    Map().m_enabledMisconduct = true;
    if (prisoner->m_needs.NumNeeds() == 0)
        prisoner->m_needs.Generate();
    ASSERT_GT(prisoner->m_needs.NumNeeds(), 0);
    EntityNeed& need = prisoner->m_needs.m_needs[0];
    need.m_charge = NeedsSystem::MaxCharge;
    prisoner->m_needs.Complain(need.m_id);
    Thermometer& thermometer = *Map().m_thermometer;
    thermometer.m_temperature = 50.0f;
    // Outside his minutes of complaining: a calm prisoner shows no bubble.
    const int beat = (prisoner->m_id.m_index + prisoner->m_id.m_uniqueId) % 10;
    Map().m_timeIndex = 1005.0 - std::fmod(0.1 * (prisoner->m_id.m_index + prisoner->m_id.m_uniqueId), 10.0);
    // The clock at the top of his bounce: 0.2 cells, six or seven pixels.
    m_clock.m_now = M_PI / 24.0 - beat;
    // Half a minute after a punch a fighter's fists are up, whatever his serial.
    prisoner->m_lastAttackTime = static_cast<float>(Map().m_timeIndex) - 0.5f;
    m_app->m_interface.m_mousePos.Set(-50.0f, -50.0f);

    prisoner->m_hidden = true;
    const std::vector<Colour> bare = Frame();
    prisoner->m_hidden = false;
    struct Case
    {
        const char* m_name;
        float m_boilingAbove;  // his boiling point above the prison's temperature
        float m_rising;
        int m_misbehavior;
        bool m_bobs;
    };
    const Case cases[] = {
        {"calm", 50.0f, 0.0f, Prisoner::MisbehaviorNone, false},
        {"close to his boiling point and it rising", 1.0f, 1.0f, Prisoner::MisbehaviorNone, true},
        {"close to it, falling", 1.0f, -1.0f, Prisoner::MisbehaviorNone, false},
        {"already fighting", 1.0f, 1.0f, Prisoner::MisbehaviorFighting, false},
        {"rioting", 50.0f, 0.0f, Prisoner::MisbehaviorRioting, true},
    };
    int still = -1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        prisoner->m_boilingPoint = thermometer.m_temperature + c.m_boilingAbove;
        thermometer.m_rateOfChange = c.m_rising;
        prisoner->m_misbehavior = c.m_misbehavior;
        ASSERT_EQ(prisoner->MisconductImminent(), c.m_boilingAbove < 3.0f && c.m_rising > 0.0f);
        prisoner->m_redraw = true;
        // His feet: a complaint bubble may show over his head.
        const int feet = BottomRow(Frame(), bare);
        ASSERT_GE(feet, 0);
        if (still < 0)
            still = feet;
        if (c.m_bobs)
        {
            EXPECT_GE(feet - still, 6);
            EXPECT_LE(feet - still, 7);
        }
        else
        {
            EXPECT_EQ(feet, still);
        }
    }
}

}  // namespace
