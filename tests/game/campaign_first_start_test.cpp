#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adviser_speech.h"
#include "app.h"
#include "campaign.h"
#include "campaign_command.h"
#include "campaign_fade.h"
#include "campaign_screen.h"
#include "campaign_test_clock.h"
#include "debug/hi_res_time.h"
#include "debug/slice_clock.h"
#include "filesys/file_system_utils.h"
#include "game_folder.h"
#include "math/vector2.h"
#include "render/objective_overlay.h"
#include "sound/sound_fixture.h"
#include "source_paths.h"
#include "text/language_table.h"
#include "world/facilities/power_system.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/objective.h"
#include "world/objective_system.h"
#include "world/people/entity.h"
#include "world/security/sector_system.h"
#include "world/work/construction_system.h"
#include "world/work/finance_system.h"
#include "world/world.h"
#include "world/world_object.h"

// The very first start as the player sees it: the Death Row chapter's
// opening, run by the whole application on the shipped data, on frames of
// 1/30 s of the test's clock in a 1280 x 720 window without a display.
namespace
{

constexpr double kFrameSeconds = 1.0 / 30.0;
constexpr double kStart = CampaignTestClock::kStart;
double& s_now = CampaignTestClock::s_now;
// Inside the adviser's panel.
constexpr int kPanelX = 400;
constexpr int kPanelY = 620;
// No frame of the opening lies further away than this.
constexpr double kLongestWait = 30.0;
// The ground the chapter marks for the execution building.
constexpr int kX = 43;
constexpr int kY = 22;
constexpr int kSide = 6;
// The column below the end of the power station's cable run.
constexpr int kCableX = 30;

// The clock of a time-sliced search or flood, taken over from the real one
// the map started on: from then on it moves with the test's frames, and by a
// small step at every reading within a frame, so that every frame's slice
// does the same work on every machine.
class FrameSliceClock : public SliceClock
{
public:
    static constexpr double kStepPerReading = 0.0001;

    double Now() override
    {
        if (s_now != m_frame)
        {
            m_frame = s_now;
            m_readings = 0.0;
        }
        m_readings += kStepPerReading;
        return m_offset + s_now + m_readings;
    }

private:
    // Where the real clock stood when the test took over.
    double m_offset = GetHighResTime() - s_now;
    double m_frame = 0.0;
    double m_readings = 0.0;
};

class FirstStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_now = kStart;
        m_gameFolder = std::make_unique<GameFolder>(MirrorData());
        m_language.Load("data/language/english.txt", false);
        // As start-up does on the very first start.
        m_app.RunCampaign("");
        TheCampaign().m_clock = CampaignTestClock::Now;
        TheCampaign().Queue_SetChapter("DeathRow");
        testing::internal::CaptureStderr();
    }

    void TearDown() override
    {
        testing::internal::GetCapturedStderr();
        m_app.CloseCampaign();
        m_app.CloseMap();
        m_gameFolder.reset();
        std::filesystem::remove_all(m_folder);
    }

    // A working folder whose data is the game's, but for the pictures of
    // the portraits and fonts, which would need a graphics card.
    std::filesystem::path MirrorData()
    {
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/halvorn_first_start_XXXXXX";
        m_folder = mkdtemp(pattern) ? pattern : "";
        fs::create_directory(m_folder / "data");
        for (const fs::directory_entry& entry : fs::directory_iterator(HALVORN_SOURCE_ROOT "/data"))
        {
            std::string name = entry.path().filename().string();
            if (name != "advisers" && name != "fonts")
                fs::create_symlink(entry.path(), m_folder / "data" / name);
        }
        return m_folder;
    }

    Campaign& TheCampaign() { return *m_app.m_campaign; }
    double Elapsed() const { return s_now - kStart; }

    // One frame as the game runs it: the application's update, then the
    // campaign's overlays, which take the clicks on the speech.
    void Frame()
    {
        m_app.UpdateFrame(static_cast<float>(kFrameSeconds));
        m_screen.m_renderer.m_shapes.clear();
        TheCampaign().Render();
        s_now += kFrameSeconds;
    }
    // Frames until the condition holds; the time it first held, or none
    // when it never did.
    template <class Condition>
    std::optional<double> FramesUntil(Condition condition)
    {
        for (double end = s_now + kLongestWait; s_now < end; Frame())
        {
            if (condition())
                return Elapsed();
        }
        return std::nullopt;
    }
    void ClickPanel()
    {
        m_screen.m_input.m_mouseX = kPanelX;
        m_screen.m_input.m_mouseY = kPanelY;
        m_screen.m_input.m_lmb = true;
        Frame();
        m_screen.m_input.m_lmb = false;
        Frame();
    }
    bool Says(const std::string& key) { return TheCampaign().m_speech && TheCampaign().m_speech->m_textKey == key; }
    // A line is read: the first click shows it whole, the second takes it away.
    void ReadLine()
    {
        ClickPanel();
        ClickPanel();
    }
    // Frames until the unlock notice shows, then a click on its "Dismiss";
    // how many cards it showed.
    int DismissUnlocks()
    {
        // Every unlock queued together joins the notice before it is judged.
        auto allIn = [&] {
            const LList<CampaignCommand*>& queue = TheCampaign().m_queue;
            return TheCampaign().m_unlocks.UnlocksOnScreen() &&
                   (queue.Size() == 0 || queue.GetData(0)->m_type != CampaignCommand::TypeUnlock);
        };
        if (!FramesUntil(allIn))
        {
            ADD_FAILURE() << "no unlock notice: notice " << TheCampaign().m_unlocks.UnlocksOnScreen() << " queue "
                          << TheCampaign().m_queue.Size() << " speech " << (TheCampaign().m_speech != nullptr);
            return 0;
        }
        const int cards = TheCampaign().m_unlocks.m_recentUnlocks.Size();
        for (const Shape& shape : m_screen.m_renderer.m_shapes)
        {
            if (shape.kind == Shape::KindRectFill && shape.colour == Colour(30, 30, 60, 255))
            {
                m_screen.m_input.m_mouseX = static_cast<int>(shape.from.x + shape.to.x / 2.0f);
                m_screen.m_input.m_mouseY = static_cast<int>(shape.from.y + shape.to.y / 2.0f);
            }
        }
        m_screen.m_input.m_lmb = true;
        Frame();
        m_screen.m_input.m_lmb = false;
        Frame();
        return cards;
    }
    float CameraDistanceTo(const Vector2& point)
    {
        return (m_app.m_interface.m_camera - point).Mag();
    }
    // The Warden's three opening lines read as they come.
    void ReadOpening()
    {
        for (const char* line : {"deathrow_warden_1", "deathrow_warden_2", "deathrow_warden_3"})
        {
            ASSERT_TRUE(FramesUntil([&] { return Says(line); })) << line;
            ReadLine();
        }
        ASSERT_EQ(DismissUnlocks(), 2);
    }
    // Frames until the condition holds, for at most the game minutes; false
    // when it never did.
    template <class Condition>
    bool GameMinutesUntil(double minutes, Condition condition)
    {
        const double end = m_app.m_world->m_timeIndex + minutes;
        while (!condition())
        {
            if (m_app.m_world->m_timeIndex > end)
                return false;
            Frame();
        }
        return true;
    }
    // A build order as the player gives it: proposed, then committed; false
    // when it was refused.
    template <class Propose>
    bool Order(Propose propose)
    {
        ConstructionSystem& construction = *m_app.m_world->m_constructionSystem;
        const int jobs = construction.m_jobs.Size();
        propose(construction);
        construction.Commit();
        return construction.m_jobs.Size() > jobs;
    }

    std::filesystem::path m_folder;
    std::unique_ptr<GameFolder> m_gameFolder;
    LanguageTable m_language;
    // Made before the screen's resource cache, whose pictures need a display.
    App m_app;
    CampaignScreen m_screen{m_language};
};

TEST_F(FirstStartTest, DeathRowOpensOnTheMapFliesToOrvelAndTheWardenHandsOverThePlot)
{
    std::optional<double> world = FramesUntil([&] { return m_app.m_world != nullptr; });
    ASSERT_TRUE(world);
    EXPECT_LE(*world, 4.2);
    EXPECT_EQ(TheCampaign().m_map, "deathrow");

    std::optional<double> clear = FramesUntil([&] {
        return !TheCampaign().m_fade || TheCampaign().m_fade->GetCurrentColour(s_now).m_a == 0;
    });
    ASSERT_TRUE(clear);
    EXPECT_LE(*clear, 7.4);
    EXPECT_GE(*clear, *world + 2.9) << "the map fades in over three seconds";

    std::optional<double> firstLine = FramesUntil([&] { return Says("deathrow_warden_1"); });
    ASSERT_TRUE(firstLine);
    EXPECT_LE(*firstLine, 12.5);
    EXPECT_GE(*firstLine, *clear + 4.9) << "the camera flies to Orvel for five seconds";
    const WorldObject* orvel = m_app.m_world->GetObject(m_app.m_world->LookupObject("Orvel"));
    ASSERT_NE(orvel, nullptr);
    EXPECT_LT(CameraDistanceTo(orvel->m_pos), 0.5f);
    ReadLine();

    ASSERT_TRUE(FramesUntil([&] { return Says("deathrow_warden_2"); }));
    ReadLine();
    double flightStart = Elapsed();
    ASSERT_FALSE(TheCampaign().m_speech);
    while (Elapsed() < flightStart + 4.2)
        Frame();
    EXPECT_LT(CameraDistanceTo(Vector2(46.5f, 25.5f)), 0.5f);

    ASSERT_TRUE(FramesUntil([&] { return Says("deathrow_warden_3"); }));
    ReadLine();
    EXPECT_EQ(DismissUnlocks(), 2);
    EXPECT_FALSE(TheCampaign().m_unlocks.UnlocksOnScreen());
    Frame();
    EXPECT_FALSE(TheCampaign().InCutscene());
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("has no effect yet"), std::string::npos);
    testing::internal::CaptureStderr();
}

// The chapter as the player plays it after the opening: the plot marked, a
// building with an Execution room and its chair built by the map's own
// workmen, the payment, the Warden's call for power, and Orvel walked to the
// chair once a cable powers it.
TEST_F(FirstStartTest, DeathRowMovesOnAsThePlayerBuildsAndPowersTheChair)
{
    constexpr double kTwelveHours = 12 * 60.0;
    constexpr const char* kChair = "ExecutionRoom_ElectricChair";
    const char* const kNames[] = {"ExecutionBuilding", "ExecutionRoom", "BuildExecutionRoom"};
    // Stopped however the test ends, before the game it asks goes.
    struct StoppingSoundSystem : RecordingSoundSystem
    {
        ~StoppingSoundSystem() { Stop(); }
    };
    TestGame soundGame;
    StoppingSoundSystem sound;
    sound.Start(&soundGame);
    sound.m_samples->AddSample("chime", 1, 1, 100000);
    g_soundSystem->GetBlueprints().ClearAll();
    ReadDesign(g_soundSystem->GetBlueprints(), "OBJECT _Campaign\n EVENT ObjectiveCompleted\n  SOUNDNAME chime\n END\nEND\n");
    auto chimes = [] { return g_soundSystem->NumInstances(SoundObjectId(), "_Campaign ObjectiveCompleted"); };

    ReadOpening();
    Frame();
    World& world = *m_app.m_world;
    world.m_financeSystem->m_clock = CampaignTestClock::Now;
    FrameSliceClock routes, sectors, power;
    world.m_navigationSystem->SetClock(routes);
    world.m_sectorSystem->SetClock(sectors);
    world.m_powerSystem->SetClock(power);
    ObjectiveSystem& objectives = *world.m_objectiveSystem;
    Objective* plot = objectives.GetObjective("ExecutionBuilding");
    ASSERT_NE(plot, nullptr);
    ObjectiveMarking marking;
    ASSERT_TRUE(MarkObjective(world, *plot, marking));
    EXPECT_EQ(marking.m_x, kX);
    EXPECT_EQ(marking.m_y, kY);
    EXPECT_EQ(marking.m_width, kSide);
    EXPECT_EQ(marking.m_height, kSide);
    EXPECT_TRUE(plot->IsPending() && !plot->m_hidden && !plot->m_noWorldOverlay);
    EXPECT_TRUE(objectives.GetObjective("ExecutionRoom")->m_noWorldOverlay);
    EXPECT_FALSE(objectives.GetObjective("BuildExecutionRoom")->m_completed);
    EXPECT_EQ(chimes(), 0);

    // The building with a door on its west wall, then the room and its
    // chair inside once it stands; a frame of 1/30 s is a tenth of a game
    // minute at the fastest speed.
    world.m_gameSpeed = 3.0f;
    ASSERT_TRUE(Order([](ConstructionSystem& c) {
        c.Propose_Construction(MaterialLibrary::MaterialBuilding, kX, kY, kSide, kSide);
    }));
    bool door = false;
    bool furnished = false;
    std::vector<std::string> completed;
    double parentDone = -1.0;
    int payments = -1;
    const bool built = GameMinutesUntil(kTwelveHours, [&] {
        for (const char* name : kNames)
        {
            const Objective* objective = objectives.GetObjective(name);
            if (objective && objective->m_completed &&
                std::find(completed.begin(), completed.end(), name) == completed.end())
                completed.push_back(name);
        }
        // The door once the frame stands, the room and chair once the
        // building is finished.
        if (!door && world.GetCell(kX, kY + 3)->m_material == MaterialLibrary::MaterialBuildingFrame)
        {
            door = true;
            EXPECT_TRUE(Order([](ConstructionSystem& c) {
                c.Propose_PlaceObject(WorldObject::TypeDoor, kX, kY + 3, 1, 1, Vector2(1, 0));
            }));
        }
        if (!furnished && world.GetCell(kX + kSide - 1, kY + kSide - 1)->m_indoor &&
            world.m_constructionSystem->m_jobs.Size() == 0)
        {
            furnished = true;
            EXPECT_TRUE(Order([](ConstructionSystem& c) {
                c.Propose_Room(MaterialLibrary::ZoneExecution, kX + 1, kY + 1, 4, 4);
            }));
            EXPECT_TRUE(Order([](ConstructionSystem& c) {
                c.Propose_PlaceObject(WorldObject::TypeElectricChair, kX + 2, kY + 2, 1, 1, Vector2(0, 1));
            }));
        }
        if (completed.size() < 3)
            return false;
        parentDone = Elapsed();
        payments = 0;
        for (const FinanceTransaction& t : world.m_financeSystem->m_recent)
            payments += t.m_label == "Grant Completion Payment" && t.m_amount == 2000;
        return true;
    });
    ASSERT_TRUE(built) << "built " << completed.size() << " of the three objectives in twelve game hours; door " << door
        << ", furnished " << furnished;
    EXPECT_EQ(completed, (std::vector<std::string>{"ExecutionBuilding", "ExecutionRoom", "BuildExecutionRoom"}));
    EXPECT_EQ(payments, 1);
    EXPECT_EQ(chimes(), 3);

    // Three seconds later the trigger takes the objectives and the camera
    // goes to the chair the room objective named.
    ASSERT_TRUE(FramesUntil([&] { return !objectives.GetObjective("BuildExecutionRoom"); }));
    EXPECT_NEAR(Elapsed() - parentDone, 3.0, 0.1);
    for (const char* name : kNames)
        EXPECT_EQ(objectives.GetObjective(name), nullptr) << name;
    const WorldObject* chair = world.GetObject(world.LookupObject(kChair));
    ASSERT_NE(chair, nullptr);
    EXPECT_EQ(chair->m_type, WorldObject::TypeElectricChair);
    ASSERT_TRUE(FramesUntil([&] { return Says("deathrow_warden_4"); }));
    ReadLine();
    EXPECT_EQ(DismissUnlocks(), 1);

    // The chair draws more than the station alone gives: capacitors beside
    // it, and a cable from the end of its run down to the chair and past it.
    ASSERT_TRUE(FramesUntil([&] { return objectives.GetObjective("PowerTheChair") != nullptr; }));
    for (int x : {30, 32})
    {
        EXPECT_TRUE(Order([x](ConstructionSystem& c) {
            c.Propose_PlaceObject(WorldObject::TypeCapacitor, x, 4, 2, 1, Vector2(0, 1));
        }));
    }
    // The cable is laid at once.
    for (int y = 14; y <= kY + 2; ++y)
        world.m_powerSystem->GetCell(kCableX, y).m_cable = true;
    for (int x = kCableX; x <= kX + 3; ++x)
        world.m_powerSystem->GetCell(x, kY + 2).m_cable = true;
    const Entity* orvel = dynamic_cast<const Entity*>(world.GetObject(world.LookupObject("Orvel")));
    ASSERT_NE(orvel, nullptr);
    const bool powered = GameMinutesUntil(kTwelveHours, [&] { return Says("deathrow_warden_5"); });
    ASSERT_TRUE(powered) << "the chair got no power";
    EXPECT_TRUE(orvel->m_shackled);
    EXPECT_TRUE(orvel->m_aiSetTarget);
    ReadLine();
    ASSERT_TRUE(FramesUntil([&] { return Says("deathrow_warden_6"); }));
    ReadLine();
    EXPECT_EQ(DismissUnlocks(), 1);
    EXPECT_TRUE(TheCampaign().m_unlocks.IsUnlocked(UnlockSystem::TypeSystem, UnlockSystem::SpecialReports));

    ASSERT_TRUE(GameMinutesUntil(3 * 60.0, [&] { return !orvel->m_aiSetTarget; })) << "Orvel never reached the chair";
    EXPECT_LT((orvel->m_pos - chair->m_pos).Mag(), 1.5f);
    EXPECT_TRUE(orvel->m_shackled);
    EXPECT_TRUE(DoesFileExist(GetAppSaveFolder() + "Campaign/deathrow.prison"));
}

}  // namespace
