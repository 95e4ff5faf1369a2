/*
 * Drives the campaign's photo and hidden-area commands on the Death Row map and checks their
 * state, their timing and what they draw. Each test loads the map in SetUp, queues commands
 * through Run, which updates the campaign until its queue is empty and returns what was logged
 * meanwhile, and reads the campaign's photo list or the recording renderer of the screen the
 * fixture owns. Show places a photo with a default growth from width 4 to width 2.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app.h"
#include "filesys/file_system_utils.h"
#include "campaign.h"
#include "campaign_screen.h"
#include "game_folder.h"
#include "preferences.h"
#include "source_paths.h"
#include "text/language_table.h"
#include "world/world.h"
#include "world/world_object.h"

// The campaign's photos and blacked-out areas over the Death Row map, with
// a recording screen.
namespace
{

constexpr char kProfile[] = "PolaroidsTest";
constexpr char kMap[] = "deathrow";
constexpr char kPhoto[] = "campaign/deathrow/aftermath.png";
// A third of a game minute: 20 game seconds.
constexpr double kGrowMinutes = 1.0 / 3.0;
// Opaque black: the colour a hidden area is drawn in.
const Colour kHidden(0, 0, 0, 255);

class CampaignPolaroidsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::remove_all(std::filesystem::path(GetAppSaveFolder()) / kProfile);
        m_app.RunCampaign(kProfile);
        TheCampaign().m_chapter = "DeathRow";
        // Every test starts with the map loaded and no photos.
        Run([](Campaign& c) { c.Queue_SetMap(kMap); });
    }
    void TearDown() override
    {
        m_app.CloseCampaign();
        m_app.CloseMap();
    }

    Campaign& TheCampaign() { return *m_app.m_campaign; }
    World& TheWorld() { return *m_app.m_world; }

    // Runs what the function queues; the log it wrote.
    template <class Queue>
    std::string Run(Queue queue)
    {
        queue(TheCampaign());
        // Capture starts after the command is queued, so the log holds only what running it wrote.
        testing::internal::CaptureStderr();
        while (TheCampaign().m_queue.Size() > 0)
            TheCampaign().Update(0.0f);
        return testing::internal::GetCapturedStderr();
    }
    void Show(const std::string& name, int x, int y, float from = 4.0f, float to = 2.0f)
    {
        Run([&](Campaign& c) { c.Queue_Polaroid(name, kPhoto, x, y, from, to); });
    }
    int Named(const std::string& name)
    {
        int count = 0;
        for (const CampaignPolaroid& photo : TheCampaign().m_polaroids)
            count += photo.m_name == name;
        return count;
    }

    GameFolder m_folder{HALVORN_SOURCE_ROOT};
    App m_app;
    LanguageTable m_language;
    // Declared after m_language, so it is built with a table that already exists; while it lives
    // it sets the game's renderer globals to its own recording renderer, which RenderInWorld draws
    // into.
    CampaignScreen m_screen{m_language};
};

TEST_F(CampaignPolaroidsTest, PhotosShowHideAndMoveByName)
{
    Show("Crime", 10, 10);
    Show("Crime", 20, 10);
    Show("Cell", 30, 10);
    ASSERT_EQ(TheCampaign().m_polaroids.size(), 3u);

    // Sizes -1 and -1 move every photo of the name next to the object.
    const WorldObject* orvel = TheWorld().GetObject(TheWorld().LookupObject("Orvel"));
    ASSERT_NE(orvel, nullptr);
    // Sizes of -1 move each photo called Crime to Orvel's position plus the offset (2, -1) instead
    // of adding a photo.
    Run([](Campaign& c) { c.Queue_Polaroid("Crime", "Orvel", 2, -1, -1.0f, -1.0f); });
    ASSERT_EQ(Named("Crime"), 2);
    for (const CampaignPolaroid& photo : TheCampaign().m_polaroids)
    {
        if (photo.m_name == "Crime")
        {
            EXPECT_EQ(photo.m_position, orvel->m_pos + Vector2(2.0f, -1.0f));
        }
    }
    // The error appears twice in the expected log, matching the two photos named Crime.
    EXPECT_EQ(Run([](Campaign& c) { c.Queue_Polaroid("Crime", "Nobody", 0, 0, -1.0f, -1.0f); }),
              "Campaign RunPolaroid ERROR: Object not found: Nobody\n"
              "Campaign RunPolaroid ERROR: Object not found: Nobody\n");

    // HIDE removes both Crime photos and leaves the one named Cell.
    Run([](Campaign& c) { c.Queue_Polaroid("Crime", "HIDE", 0, 0, 0.0f, 0.0f); });
    EXPECT_EQ(Named("Crime"), 0);
    EXPECT_EQ(Named("Cell"), 1);
}

TEST_F(CampaignPolaroidsTest, APhotoGrowsIntoPlaceWhileFadingInAndTiltsByItsPlaceInTheList)
{
    Show("Crime", 10, 10, 4.0f, 2.0f);
    // A copy, so later campaign updates cannot change the values checked.
    const CampaignPolaroid photo = TheCampaign().m_polaroids.at(0);
    const double shown = TheWorld().m_timeIndex;
    EXPECT_EQ(photo.m_created, shown);
    // At creation the width is the starting 4 and the photo is fully transparent; after
    // kGrowMinutes it is 2 and opaque, and it stays 2 after ten minutes.
    EXPECT_FLOAT_EQ(photo.WidthAt(shown), 4.0f);
    EXPECT_FLOAT_EQ(photo.AlphaAt(shown), 0.0f);
    const float midWidth = photo.WidthAt(shown + kGrowMinutes / 2.0);
    EXPECT_GT(midWidth, 2.0f);
    EXPECT_LT(midWidth, 4.0f);
    EXPECT_GT(photo.AlphaAt(shown + kGrowMinutes / 2.0), 0.0f);
    EXPECT_FLOAT_EQ(photo.WidthAt(shown + kGrowMinutes), 2.0f);
    EXPECT_FLOAT_EQ(photo.AlphaAt(shown + kGrowMinutes), 1.0f);
    EXPECT_FLOAT_EQ(photo.WidthAt(shown + 10.0), 2.0f);

    // The tilt follows the list position, not the photo.
    auto edge = [&](int position) {
        Vector2 corners[4];
        // The length of the edge from corner 0 to corner 1 equals the grown width, 2.
        photo.GetCorners(position, shown + kGrowMinutes, 1.0f, 0.0f, 20.0f, 0.0f, 20.0f, corners);
        EXPECT_NEAR((corners[1] - corners[0]).Mag(), 2.0f, 1e-4f);
        return std::atan2(corners[1].y - corners[0].y, corners[1].x - corners[0].x);
    };
    EXPECT_FLOAT_EQ(edge(0), edge(0));
    // The same photo at list positions 0 and 1 gives two different angles.
    EXPECT_NE(edge(0), edge(1));
}

TEST_F(CampaignPolaroidsTest, AnotherMapTakesThePhotosAwayButKeepsTheHiddenAreas)
{
    // From cell 69,49 to cell 60,0: drawn from (60, 0) with size (10, 50), covering columns 60 to
    // 69 and rows 0 to 49.
    Run([](Campaign& c) { c.Queue_HideArea("Beyond", 69, 49, 60, 0); });
    Show("Crime", 10, 10);
    // Another recorded map makes SetMap of Death Row count as a change of map, which clears the
    // photos.
    TheCampaign().m_map = "elsewhere";
    Run([](Campaign& c) { c.Queue_SetMap(kMap); });
    EXPECT_TRUE(TheCampaign().m_polaroids.empty());

    // Clears earlier drawing, so only what RenderInWorld draws is counted; one shape means the
    // hidden area survived and no photo was drawn.
    m_screen.m_renderer.m_shapes.clear();
    TheCampaign().RenderInWorld();
    ASSERT_EQ(m_screen.m_renderer.m_shapes.size(), 1u);
    const Shape& area = m_screen.m_renderer.m_shapes[0];
    EXPECT_EQ(area.colour, kHidden);
    EXPECT_EQ(area.from, Vector2(60.0f, 0.0f));
    EXPECT_EQ(area.to, Vector2(10.0f, 50.0f));
}

TEST_F(CampaignPolaroidsTest, AShowWithoutAMapIsDroppedWithALogLine)
{
    World* world = m_app.m_world;
    // No world simulates having no map; the world is put back afterwards so TearDown can close it.
    m_app.m_world = nullptr;
    EXPECT_EQ(Run([](Campaign& c) { c.Queue_Polaroid("Crime", kPhoto, 1, 1, 4.0f, 2.0f); }),
              "Campaign : the Polaroid command needs a map, discarding\n");
    m_app.m_world = world;
    EXPECT_TRUE(TheCampaign().m_polaroids.empty());
}

}  // namespace
