/*
 * Drives the build toolbars through the dialog manager with simulated mouse clicks and no display.
 * The fixture turns an item into screen coordinates from the toolbar, icon box and icon offsets,
 * less the box's scroll. It can also give a window's place in the front-to-back order and count
 * the toolbars still open. The tests check the modes bar's items and layout, the sub-toolbar a
 * mode opens, and closing it by clicking the mode again. They also check that locked items and
 * cutscene pauses do nothing, what each mode lists, and how crowded toolbars wrap and scroll.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "build_toolbar_fixture.h"
#include "campaign.h"
#include "world/material_library.h"
#include "world/work/research_system.h"

// The build toolbar's icons driven through the dialogs without a display.
namespace
{

using namespace BuildModes;

class BuildToolbarTest : public BuildToolbarFixture
{
protected:
    static int IndexOf(const BuildToolbar* toolbar, int id)
    {
        const LList<int>& items = toolbar->GetItems();
        for (int i = 0; i < items.Size(); ++i)
        {
            if (items[i] == id)
                return i;
        }
        return -1;
    }
    // Clicks the middle of the icon of the item, as the last frame laid it
    // out: the icon stands above its caption, which keeps the icon's place.
    void ClickItem(const BuildToolbar* toolbar, int id)
    {
        const int index = IndexOf(toolbar, id);
        ASSERT_NE(index, -1) << "item " << id;
        const IconBox* box = Box(toolbar);
        const IconBoxItem* icon = box->m_icons[index];
        // x is the icon's centre; y subtracts half the icon height from the icon's own y. With an
        // icon height of 40, for example, the click lands 20 pixels above the icon's y.
        ClickAt(toolbar->m_x + box->m_x + icon->m_x + icon->m_w / 2.0f - box->m_scrollX,
                toolbar->m_y + box->m_y + icon->m_y - box->m_iconH / 2.0f - box->m_scrollY);
    }
    // Asks the research system directly rather than the toolbar's own IsItemPossible.
    bool Possible(int mode, int id) const { return m_world->m_researchSystem->IsMaterialPossible(mode, id); }
    // Front to back; -1 when not open.
    int WindowPlace(const DialogWindow* window) const
    {
        for (int i = 0; i < m_dialogs->m_windows.Size(); ++i)
        {
            if (m_dialogs->m_windows[i] == window)
                return i;
        }
        return -1;
    }
    // Open toolbars, leaving out the tooltip their icons show.
    int NumToolbars() const
    {
        int count = 0;
        for (int i = 0; i < m_dialogs->m_windows.Size(); ++i)
        {
            const auto* toolbar = dynamic_cast<const BuildToolbar*>(m_dialogs->m_windows[i]);
            // Toolbars already shut down are not counted, though they may still be in the window
            // list.
            count += toolbar && !toolbar->HasShutdown() ? 1 : 0;
        }
        return count;
    }
};

TEST_F(BuildToolbarTest, TheModesBarListsTheModesInOneRowAlongTheBottomLeftOfTheScreen)
{
    // The modes bar must list exactly these twelve modes, in this order.
    const std::vector<int> modes = {ModeFoundations, ModeConstruction, ModeDesignation, ModeObjects,
                                    ModeStaff,       ModeUtilities,    ModeResearch,    ModeDeployment,
                                    ModeContraband,  ModeEmergencies,  ModeClone,       ModePlanning};
    std::vector<int> listed;
    for (int i = 0; i < m_bar->GetItems().Size(); ++i)
        listed.push_back(m_bar->GetItems()[i]);
    EXPECT_EQ(listed, modes);
    EXPECT_EQ(m_bar->m_name, BuildToolbar::ModesBarName);
    ASSERT_NE(Box(m_bar), nullptr);
    // The icon at index 1 is named Construction, matching the second mode.
    EXPECT_EQ(Box(m_bar)->m_icons[1]->m_name, "Construction");

    EXPECT_FLOAT_EQ(m_bar->m_x, 10.0f);
    EXPECT_FLOAT_EQ(m_bar->m_y + m_bar->m_h, kScreenH);
    // The icons are as high as the bar's first height less their captions,
    // and no icon wraps onto a second row.
    const IconBox* box = Box(m_bar);
    // The icon height is 8% of the screen height less 13 pixels for the caption.
    EXPECT_NEAR(box->m_iconH, 0.08f * kScreenH - 13.0f, 1e-3f);
    EXPECT_GE(m_bar->m_h, 0.08f * kScreenH);
    // Being less than two icon heights tall means the icons fill only one row.
    EXPECT_LT(m_bar->m_h, box->m_iconH * 2.0f);
    EXPECT_LT(m_bar->m_w, kScreenW);
    // The first and the twelfth icons share a y.
    EXPECT_FLOAT_EQ(box->m_icons[0]->m_y, box->m_icons[11]->m_y);
}

TEST_F(BuildToolbarTest, ConstructionThenBrickWallMakesTheBrickWallTheTool)
{
    ClickItem(m_bar, ModeConstruction);
    EXPECT_EQ(Ui().m_mode, ModeConstruction);
    BuildToolbar* sub = SubToolbar();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetMode(), ModeConstruction);
    // Just above the modes bar, and in front of it; only the tooltip of the
    // hovered icon stands before it.
    EXPECT_FLOAT_EQ(sub->m_x, m_bar->m_x + 20.0f);
    // The sub-toolbar is 20 pixels right of the bar and its bottom is 10 pixels above it; a lower
    // place index means nearer the front.
    EXPECT_FLOAT_EQ(sub->m_y + sub->m_h, m_bar->m_y - 10.0f);
    EXPECT_LT(WindowPlace(sub), WindowPlace(m_bar));

    ClickItem(sub, MaterialLibrary::MaterialBrickWall);
    EXPECT_EQ(Ui().m_mode, 2);
    EXPECT_EQ(Ui().m_tool, 25);
    // Choosing an item keeps the same sub-toolbar open.
    EXPECT_EQ(SubToolbar(), sub);
}

TEST_F(BuildToolbarTest, TheOpenModeClickedAgainClosesItsSubToolbarAndReturnsToTheTopLevel)
{
    ClickItem(m_bar, ModeObjects);
    ASSERT_NE(SubToolbar(), nullptr);
    ClickItem(m_bar, ModeConstruction);
    ASSERT_NE(SubToolbar(), nullptr);
    EXPECT_EQ(SubToolbar()->GetMode(), ModeConstruction);
    // Switching modes replaces the sub-toolbar, so only the modes bar and one sub-toolbar remain.
    EXPECT_EQ(NumToolbars(), 2);

    ClickItem(m_bar, ModeConstruction);
    EXPECT_EQ(Ui().m_mode, ModeTopLevel);
    EXPECT_EQ(Ui().m_tool, -1);
    EXPECT_EQ(SubToolbar(), nullptr);
    ToolbarFrame();
    // Only the modes bar remains.
    EXPECT_EQ(NumToolbars(), 1);
}

TEST_F(BuildToolbarTest, ALockedItemDoesNothingOnEitherToolbar)
{
    // Deployment waits for its research in a new prison.
    ASSERT_FALSE(Possible(ModeTopLevel, ModeDeployment));
    ClickItem(m_bar, ModeDeployment);
    // A locked mode leaves the top level in place and opens no sub-toolbar.
    EXPECT_EQ(Ui().m_mode, ModeTopLevel);
    EXPECT_EQ(SubToolbar(), nullptr);

    ClickItem(m_bar, ModeObjects);
    BuildToolbar* objects = SubToolbar();
    ASSERT_NE(objects, nullptr);
    int locked = -1;
    for (int i = 0; i < objects->GetItems().Size() && locked == -1; ++i)
    {
        if (!Possible(ModeObjects, objects->GetItems()[i]))
            locked = objects->GetItems()[i];
    }
    ASSERT_NE(locked, -1) << "a new prison researches nothing";
    ClickItem(objects, locked);
    EXPECT_EQ(Ui().m_mode, ModeObjects);
    // A locked object keeps the Objects mode but sets no tool.
    EXPECT_EQ(Ui().m_tool, -1);
}

TEST_F(BuildToolbarTest, DuringACutsceneTheToolbarsIgnoreClicks)
{
    m_app.m_campaign = new Campaign(App::kCampaignProfile);
    // With a pause set on the campaign, the click changes no mode and opens no toolbar.
    m_app.m_campaign->m_pauseUntil = 1.0f;
    ClickItem(m_bar, ModeConstruction);
    EXPECT_EQ(Ui().m_mode, ModeTopLevel);
    EXPECT_EQ(SubToolbar(), nullptr);
}

TEST_F(BuildToolbarTest, EachModeListsItsItemsAndTheCrowdedOnesWrapAndScroll)
{
    struct Case
    {
        int m_mode;
        std::vector<int> m_first;
        std::vector<int> m_last;
        std::vector<int> m_never;
    };
    // Each case gives the items expected first in the list, those expected last (compared from the
    // end backwards), and those that must never appear.
    const Case cases[] = {
        {ModeFoundations, {1, 2}, {1, 2}, {}},
        {ModeConstruction, {MaterialLibrary::MaterialDirt}, {3, 4}, {MaterialLibrary::MaterialBuildingFrame}},
        {ModeOverlays, {1, 2, 3, 4}, {1, 2, 3, 4}, {0}},
        {ModeDeployment, {0, 1, 3}, {8}, {2}},
        {ModeStaff, {}, {}, {WorldObject::TypeEntityDogHandler, WorldObject::TypeEntityDog}},
        // Without fog of war and gangs only these cell properties are painted.
        {ModeProperties, {1, 5}, {1, 5}, {2, 3, 4}},
        {ModePlanning, {}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Interface::GetModeName(c.m_mode));
        // The test reads the new toolbar from m_windows[0], relying on a newly registered window
        // standing at the front.
        m_dialogs->RegisterWindow(new BuildToolbar(c.m_mode), nullptr);
        const auto* opened = dynamic_cast<BuildToolbar*>(m_dialogs->m_windows[0]);
        std::vector<int> items;
        for (int i = 0; i < opened->GetItems().Size(); ++i)
            items.push_back(opened->GetItems()[i]);
        ASSERT_GE(items.size(), c.m_first.size());
        EXPECT_TRUE(std::equal(c.m_first.begin(), c.m_first.end(), items.begin()));
        EXPECT_TRUE(std::equal(c.m_last.rbegin(), c.m_last.rend(), items.rbegin()));
        for (int never : c.m_never)
            EXPECT_EQ(std::count(items.begin(), items.end(), never), 0) << never;
        // There is one icon for each listed item.
        EXPECT_EQ(Box(opened)->m_icons.Size(), static_cast<int>(items.size()));
    }

    // Construction wraps after four icons and grows upwards; spawn lists
    // every object type, far too many for the screen, and scrolls.
    ClickItem(m_bar, ModeConstruction);
    const BuildToolbar* construction = SubToolbar();
    ASSERT_NE(construction, nullptr);
    const IconBox* box = Box(construction);
    // Icon 4 sits lower than icon 0 while icon 3 shares its row, so the icons wrap after four.
    EXPECT_GT(box->m_icons[4]->m_y, box->m_icons[0]->m_y);
    EXPECT_FLOAT_EQ(box->m_icons[3]->m_y, box->m_icons[0]->m_y);
    EXPECT_GT(construction->m_h, 0.08f * kScreenH);

    BuildToolbar* spawn = new BuildToolbar(ModeSpawn);
    m_dialogs->RegisterWindow(spawn, nullptr);
    spawn->m_h = 0.08f * kScreenH;
    spawn->ResizeToFit();
    // Spawn lists one fewer than NumObjectTypes items.
    EXPECT_EQ(spawn->GetItems().Size(), MaterialLibrary::NumObjectTypes - 1);
    // The height is capped at 80% of the screen, truncated to whole pixels; a 700-pixel screen,
    // for example, gives 560.
    EXPECT_FLOAT_EQ(spawn->m_h, static_cast<float>(static_cast<int>(0.8f * kScreenH)));
    // A vertical scrollbar must be present for the overflow.
    EXPECT_NE(spawn->GetComponent(Box(spawn)->ScrollbarVName()), nullptr);
}

}  // namespace
