/*
 * Tests buying a strip of land at a map edge, each starting from a 100 x 100 world whose original
 * plot is 60 x 40 at the origin. After the land-expansion research the HUD draws one priced label
 * per edge. Clicking a strip buys it, putting a larger world in place with everything shifted and
 * the price charged. LeftoverFiles counts .prison files in the save folder and its saves list, and
 * every test expects none after a purchase. The failure cases check that the old world, origin,
 * terrain and balance survive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "filesys/file_system_utils.h"
#include "interface/land_purchase.h"
#include "hud_fixture.h"
#include "world/material_library.h"
#include "world/room.h"
#include "world/work/construction_system.h"
#include "world/work/finance_system.h"
#include "world/world_cell.h"

// Strips of land bought at the map's edges, on a 100 x 100 map whose
// prison's plot was 60 x 40.
namespace
{

namespace fs = std::filesystem;

// Nearly pi / 2 radians, the angle of the side strips' labels, negative on the left.
constexpr float kQuarterTurn = 1.5707964f;

class LandPurchaseTest : public HudFixture
{
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        MakeMap(100, 100);
    }
    void TearDown() override
    {
        // s_workFolder is static, so it is cleared to keep one test's folder from carrying into
        // the next.
        LandPurchase::s_workFolder.clear();
        HudFixture::TearDown();
    }
    void MakeMap(int width, int height)
    {
        MakeWorld(width, height);
        m_world->m_originX = 0;
        m_world->m_originY = 0;
        m_world->m_originW = 60;
        m_world->m_originH = 40;
        // As every new game's prison is.
        m_world->m_objectsCentreAligned = true;
    }
    // Read through m_app.m_world, because a purchase replaces the world object.
    int& Balance() { return m_app.m_world->m_financeSystem->m_balance; }
    // Files of the save folder and its "saves" list that a purchase left.
    static int LeftoverFiles()
    {
        int count = 0;
        for (const std::string& folder : {GetAppSaveFolder(), GetAppSaveFolder() + "saves/"})
        {
            // A folder that does not exist counts as holding no files.
            if (!fs::is_directory(folder))
                continue;
            for (const fs::directory_entry& entry : fs::directory_iterator(folder))
                count += entry.path().extension() == ".prison" ? 1 : 0;
        }
        return count;
    }
};

TEST_F(LandPurchaseTest, LandExpansionOffersFourStripsPricedByTheCellWithLabelsAlongThem)
{
    Frame();
    EXPECT_EQ(m_renderer.FindText("sq metres"), nullptr) << "not offered before the research";

    Activate(ResearchSystem::ItemLandExpansion);
    m_renderer.m_shapes.clear();
    m_renderer.m_texts.clear();
    Frame();
    struct Case
    {
        std::string label;
        Vector2 centre;
        float angle;
    };
    // The top and bottom strips are 100 x 20 = 2000 cells for $10,000 and the sides 30 x 100 =
    // 3000 cells for $15,000, $5 a cell; the side labels are turned a quarter turn.
    const Case cases[] = {
        {"100m x 20m . total area 2000 sq metres . $10,000", Vector2(50.0f, 104.0f), 0.0f},
        {"100m x 20m . total area 2000 sq metres . $10,000", Vector2(50.0f, -4.0f), 0.0f},
        {"30m x 100m . total area 3000 sq metres . $15,000", Vector2(106.0f, 50.0f), kQuarterTurn},
        {"30m x 100m . total area 3000 sq metres . $15,000", Vector2(-6.0f, 50.0f), -kQuarterTurn},
    };
    std::vector<RecordedText> labels;
    for (const RecordedText& text : m_renderer.m_texts)
    {
        if (text.text.find("sq metres") != std::string::npos)
            labels.push_back(text);
    }
    ASSERT_EQ(labels.size(), 4u);
    for (size_t i = 0; i < labels.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(labels[i].text, cases[i].label);
        EXPECT_FLOAT_EQ(labels[i].at.x, cases[i].centre.x);
        EXPECT_FLOAT_EQ(labels[i].at.y, cases[i].centre.y);
        EXPECT_FLOAT_EQ(labels[i].angle, cases[i].angle);
        EXPECT_EQ(labels[i].colour, Colour(255, 0, 0, 127));
    }
}

TEST_F(LandPurchaseTest, ClickingTheLeftStripMovesThePrisonThirtyCellsRightAndPaysForIt)
{
    Activate(ResearchSystem::ItemLandExpansion);
    Balance() = 20000;
    const WorldObject* placed = Place(WorldObject::TypeBox, 10.5f, 20.5f);
    const ObjectId boxId = placed->m_id;
    const Vector2 boxAt = placed->m_pos;
    MaterialLibrary::ApplyMaterial(5, 5, MaterialLibrary::MaterialBrickWall, false);
    MaterialLibrary::SetZone(10, 10, 3, 3, MaterialLibrary::ZoneYard);
    m_app.m_mapName = "my prison";

    // The camera and zoom are set so the left strip, x -30 to 0, lies under the mouse at -6,50.
    Ui().m_camera.Set(10.0f, 50.0f);
    Ui().m_zoom = Ui().m_targetZoom = 0.05f;
    Frame();
    MoveMouseTo(Vector2(-6.0f, 50.0f));
    m_renderer.m_shapes.clear();
    m_renderer.m_texts.clear();
    Frame();
    const auto strip = std::find_if(m_renderer.m_shapes.begin(), m_renderer.m_shapes.end(), [](const Shape& s) {
        return s.kind == Shape::KindRectFill && s.colour == Colour(255, 0, 0, 100);
    });
    ASSERT_NE(strip, m_renderer.m_shapes.end()) << "the hovered strip is filled";
    EXPECT_EQ(strip->from, Vector2(-30.0f, 0.0f));
    EXPECT_EQ(strip->to, Vector2(30.0f, 100.0f));
    Click(SDL_BUTTON_LEFT);

    World* world = m_app.m_world;
    ASSERT_NE(world, nullptr);
    // The left strip adds 30 columns: width 130, origin 0 to 30, balance 20000 - 15000 = 5000, the
    // box shifted 30, the wall at 5,5 now at 35,5, and yard cell 11,11 now at 41,11.
    EXPECT_EQ(world->m_numCellsX, 130);
    EXPECT_EQ(world->m_numCellsY, 100);
    EXPECT_EQ(world->m_originX, 30);
    EXPECT_EQ(Balance(), 5000);
    const WorldObject* box = world->GetObject(boxId);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_pos, boxAt + Vector2(30.0f, 0.0f));
    EXPECT_EQ(world->GetCell(35, 5)->m_material, MaterialLibrary::MaterialBrickWall);
    ASSERT_NE(world->GetCell(41, 11)->GetRoom(), nullptr);
    EXPECT_EQ(world->GetCell(41, 11)->GetRoom()->m_roomType, MaterialLibrary::ZoneYard);
    // The new strip is fresh ground.
    EXPECT_NE(world->GetCell(10, 50)->m_material, MaterialLibrary::MaterialNone);
    // Building stays off the road where it now runs, and no longer where it ran.
    const ConstructionSystem& construction = *world->m_constructionSystem;
    // Column 79 is column 49 shifted by 30: the blocked road area moved with the prison, leaving
    // 49 free.
    EXPECT_TRUE(construction.IsBlockedArea(79, 50));
    EXPECT_TRUE(construction.IsBlockedArea(83, 50));
    EXPECT_FALSE(construction.IsBlockedArea(49, 50));
    EXPECT_EQ(m_app.m_mapName, "my prison");
    EXPECT_EQ(LeftoverFiles(), 0);
    // The fixture is pointed at the world now in use, which the purchase swapped in.
    m_world = world;
}

TEST_F(LandPurchaseTest, AFailedPurchaseLeavesWorldOriginTerrainAndBalanceAsTheyWere)
{
    const std::string blocker = GetAppSaveFolder() + "blocker";
    // A plain file named blocker leaves "blocker/" unusable as a work folder.
    std::ofstream(blocker) << "not a folder";
    struct Case
    {
        const char* name;
        int width;
        int balance;
        std::string workFolder;
        int x, y, w, h;
    };
    // Balance 14999 is $1 short of the $15,000 left strip; the blocker case has the money but no
    // usable folder; on a 1000-wide map, 30 more columns would make 1030, past 1024.
    const Case cases[] = {
        {"unaffordable", 100, 14999, "", 0, 0, -30, 100},
        {"unwritable folder", 100, 20000, blocker + "/", 0, 0, -30, 100},
        {"past 1024 cells", 1000, 1000000, "", 1000, 0, 30, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeMap(c.width, 100);
        Balance() = c.balance;
        LandPurchase::s_workFolder = c.workFolder;
        MaterialLibrary::ApplyMaterial(0, 0, MaterialLibrary::MaterialBrickWall, false);
        const World* before = m_app.m_world;

        // stderr is captured so the purchase's log can be searched.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(LandPurchase::Buy(c.x, c.y, c.w, c.h));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(m_app.m_world, before);
        EXPECT_EQ(m_world->m_numCellsX, c.width);
        EXPECT_EQ(m_world->m_originX, 0);
        EXPECT_EQ(Balance(), c.balance);
        EXPECT_EQ(m_world->GetCell(0, 0)->m_material, MaterialLibrary::MaterialBrickWall);
        EXPECT_EQ(LeftoverFiles(), 0);
        // Only the two affordable cases are checked for the "nothing bought" log line.
        if (c.balance > 15000)
        {
            EXPECT_NE(log.find("nothing bought"), std::string::npos) << log;
        }
    }
    // Nor is a strip offered that would take the map past its largest size,
    // or one that adds no land.
    EXPECT_FALSE(LandPurchase::IsOffered(*m_world, 30, 100));
    // The last map made is 1000 wide, so 30 more columns are refused while 24 more rows on its
    // height of 100 are offered; a zero size adds nothing.
    EXPECT_TRUE(LandPurchase::IsOffered(*m_world, 100, 24));
    EXPECT_FALSE(LandPurchase::IsOffered(*m_world, 0, 100));
    EXPECT_FALSE(LandPurchase::IsOffered(*m_world, 100, 0));
    fs::remove(blocker);
}

}  // namespace
