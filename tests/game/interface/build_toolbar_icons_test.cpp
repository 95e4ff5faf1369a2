/*
 * Draws build toolbar icons on the fixture's recording renderer and checks what was recorded,
 * together with the tooltip popup the draw builds from the English texts. Open registers a
 * toolbar, sizes it to its share of the screen and runs a frame. DrawItem clears the recorded
 * shapes and texts, moves the clock on so the tooltip rebuilds, and renders the one icon at a
 * fixed point. Filled and Framed then search the recorded rectangle fills. The tests cover locked
 * shading with a red tooltip line, cost tooltips, administrator counts, objective flashing by
 * campaign chapter, and the glow of objects likely for rooms in view.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "campaign.h"
#include "dialog/dialog_renderer.h"
#include "hud_fixture.h"
#include "world/material_library.h"
#include "world/objective.h"
#include "world/objective_system.h"
#include "world/work/research_system.h"

// The build toolbar's icons and tooltips drawn on a recording renderer, with
// the game's English texts.
namespace
{

using namespace BuildModes;

// A toolbar whose items a test chooses; its icons stay those of its mode.
class ChosenItemsToolbar : public BuildToolbar
{
public:
    // The mode goes to the base toolbar, so the icons and rendering stay those of that mode.
    explicit ChosenItemsToolbar(int mode) : BuildToolbar(mode) {}
    void SetItems(const std::vector<int>& items)
    {
        // Emptied first so SetItems replaces the listed items instead of appending to them.
        m_items.Empty();
        for (int id : items)
            m_items.PutDataAtEnd(id);
    }
};

class BuildToolbarIconsTest : public HudFixture
{
protected:
    static constexpr float kItemX = 200.0f;
    static constexpr float kItemY = 500.0f;

    template <class Toolbar = BuildToolbar>
    Toolbar* Open(int mode)
    {
        auto* toolbar = new Toolbar(mode);
        m_dialogs->RegisterWindow(toolbar, nullptr);
        // The height is set before ResizeToFit, which lays the icons out within it; the frame
        // afterwards lets the dialogs take the new window in.
        toolbar->m_h = BuildToolbar::HeightShare * kScreenH;
        toolbar->ResizeToFit();
        ToolbarFrame();
        return toolbar;
    }
    // The item's icon drawn at (kItemX, kItemY) as the toolbar draws it, with
    // only what it drew kept; the tooltip is due for a rebuild.
    void DrawItem(BuildToolbar& toolbar, int id, bool hovered)
    {
        const LList<int>& items = toolbar.GetItems();
        int index = -1;
        // Stops at the first match; a later mismatch would otherwise reset index to -1.
        for (int i = 0; i < items.Size() && index == -1; ++i)
            index = items[i] == id ? i : -1;
        ASSERT_NE(index, -1) << "item " << id;
        m_clock.m_now += 2.0 * RichTextPopup::UpdateInterval;
        // Only this draw's output is kept, so Filled and FindText cannot match shapes or texts
        // from earlier frames.
        m_renderer.m_shapes.clear();
        m_renderer.m_texts.clear();
        DialogRenderEvent event;
        event.m_component = Box(&toolbar)->m_icons[index];
        event.m_x = kItemX;
        event.m_y = kItemY;
        event.m_highlighted = hovered;
        toolbar.RenderEvent(&event);
    }
    // A filled rectangle of exactly that place and colour was drawn.
    bool Filled(float x, float y, float w, float h, const Colour& colour) const
    {
        return std::any_of(m_renderer.m_shapes.begin(), m_renderer.m_shapes.end(), [&](const Shape& s) {
            // The comparison is against the width and height, so a recorded fill carries its
            // top-left in from and its size in to; each value must match within 0.001.
            return s.kind == Shape::KindRectFill && s.colour == colour && std::fabs(s.from.x - x) < 1e-3f &&
                   std::fabs(s.from.y - y) < 1e-3f && std::fabs(s.to.x - w) < 1e-3f && std::fabs(s.to.y - h) < 1e-3f;
        });
    }
    // The white frame 4 pixels around the icon that flashes and glows.
    bool Framed(const BuildToolbar& toolbar, unsigned char alpha) const
    {
        const IconBox* box = Box(&toolbar);
        // The frame sits 4 pixels out on every side: its corner is 4 up and left, and it is 8
        // wider and 8 taller than the icon.
        return Filled(kItemX - 4.0f, kItemY - 4.0f, box->m_iconW + 8.0f, box->m_iconH + 8.0f,
                      Colour(255, 255, 255, alpha));
    }
};

TEST_F(BuildToolbarIconsTest, ALockedItemIsShadedAndItsTooltipEndsInRedWithTheResearchItWaitsFor)
{
    BuildToolbar* objects = Open(ModeObjects);
    int locked = -1;
    // Takes the first objects item that the research does not yet allow.
    for (int i = 0; i < objects->GetItems().Size() && locked == -1; ++i)
    {
        const int id = objects->GetItems()[i];
        if (!BuildToolbar::IsItemPossible(ModeObjects, id))
            locked = id;
    }
    ASSERT_NE(locked, -1) << "a new prison researches nothing";
    // The research's index picks its name, which forms the phrase key research_ followed by that
    // name.
    const int research = m_world->m_researchSystem->GetResearchRequirement(ModeObjects, locked);
    ASSERT_GE(research, 0);

    struct Case
    {
        BuildToolbar* toolbar;
        int id;
        LString waitsFor;
    };
    // Three locked items are checked: an object on its own toolbar, and the Deployment and
    // Contraband modes on the modes bar.
    const Case cases[] = {
        {objects, locked, m_language.LookupPhrase("research_" + std::string(ResearchSystem::s_researchNames[research]))},
        {m_bar, ModeDeployment, m_language.LookupPhrase("research_Deployment")},
        // Contraband waits on research the toolbar names by no single item.
        {m_bar, ModeContraband, m_language.LookupPhrase("interfacemode_research")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        DrawItem(*c.toolbar, c.id, true);
        const IconBox* box = Box(c.toolbar);
        // A locked icon is covered by a black fill at alpha 200 over exactly the icon's area.
        EXPECT_TRUE(Filled(kItemX, kItemY, box->m_iconW, box->m_iconH, Colour(0, 0, 0, 200)));
        ASSERT_NE(Popup(), nullptr);
        ASSERT_FALSE(Popup()->m_textLines.empty());
        const RichTextPopupLine& last = Popup()->m_textLines.back();
        // The last tooltip line is the buildtoolbar_locked phrase with flag B replaced by the
        // research's phrase.
        EXPECT_EQ(last.m_text, ReplaceFlags(m_language.LookupPhrase("buildtoolbar_locked"), 'B', c.waitsFor));
        EXPECT_EQ(last.m_colour, Colour(255, 0, 0, 255));
        EXPECT_FLOAT_EQ(last.m_size, 20.0f);
        // The tooltip's bottom sits 10 pixels above the icon's top.
        EXPECT_FLOAT_EQ(Popup()->m_y, kItemY - Popup()->m_h - 10.0f);
    }

    // An open item has its edges drawn instead, and no shade.
    DrawItem(*m_bar, ModeConstruction, false);
    EXPECT_FALSE(Filled(kItemX, kItemY, Box(m_bar)->m_iconW, Box(m_bar)->m_iconH, Colour(0, 0, 0, 200)));
    // At least four line shapes must be drawn, one per edge of the open icon.
    EXPECT_GE(std::count_if(m_renderer.m_shapes.begin(), m_renderer.m_shapes.end(),
                            [](const Shape& s) { return s.kind == Shape::KindLine; }),
              4);
}

TEST_F(BuildToolbarIconsTest, TooltipsShowCostsByModeAndNothingForAnOverlay)
{
    BuildToolbar* construction = Open(ModeConstruction);
    DrawItem(*construction, MaterialLibrary::MaterialBrickWall, true);
    ASSERT_NE(Popup(), nullptr);
    const std::vector<RichTextPopupLine>& lines = Popup()->m_textLines;
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].m_text, MaterialLibrary::GetMaterial(MaterialLibrary::MaterialBrickWall).m_displayName);
    // The second line is the per-square-foot cost phrase, with flag C set to 20 for a brick wall.
    EXPECT_EQ(lines[1].m_text, ReplaceFlags(m_language.LookupPhrase("buildtoolbar_cost_sqrft"), 'C', MakeLString("20")));

    BuildToolbar* overlays = Open(ModeOverlays);
    ASSERT_TRUE(BuildToolbar::IsItemPossible(ModeOverlays, OverlayTerritory));
    DrawItem(*overlays, OverlayTerritory, true);
    ASSERT_NE(Popup(), nullptr);
    // An overlay's tooltip has no lines and stays at the origin.
    EXPECT_TRUE(Popup()->m_textLines.empty());
    EXPECT_FLOAT_EQ(Popup()->m_x, 0.0f);
    EXPECT_FLOAT_EQ(Popup()->m_y, 0.0f);
}

TEST_F(BuildToolbarIconsTest, AOneOnlyAdministratorIsCountedOverOneEvenAtNone)
{
    ASSERT_TRUE(ResearchSystem::IsAdministratorUnique(WorldObject::TypeEntityWarden));
    BuildToolbar* staff = Open(ModeStaff);
    DrawItem(*staff, WorldObject::TypeEntityWarden, false);
    // A unique administrator with none hired is labelled 0/1.
    EXPECT_NE(m_renderer.FindText("0/1"), nullptr);
    DrawItem(*staff, WorldObject::TypeEntityGuard, false);
    // A guard is not unique, so no bare 0 label appears when none are hired.
    EXPECT_EQ(m_renderer.FindText("0"), nullptr) << "no label without a guard";
}

TEST_F(BuildToolbarIconsTest, ObjectiveItemsFlashOnlyInTheDeathRowChapter)
{
    auto* objective = new Objective;
    objective->m_name = "BuildACell";
    objective->Require_Room(MaterialLibrary::ZoneCell, true);
    m_world->m_objectiveSystem->RegisterObjective(objective, false);
    // Precondition: the new objective must make Designation on the top level an objective item, or
    // it could never flash.
    ASSERT_TRUE(m_world->m_objectiveSystem->IsUsedForObjective(ModeTopLevel, ModeDesignation));
    m_app.m_campaign = new Campaign(App::kCampaignProfile);
    // Drawn at 99.8 s, (time x 1.5) mod 1 is 0.7: the flash is on.
    m_clock.m_now = 99.6;

    for (const char* chapter : {"DeathRow", "Prologue"})
    {
        SCOPED_TRACE(chapter);
        m_app.m_campaign->m_chapter = chapter;
        DrawItem(*m_bar, ModeDesignation, false);
        // The full-white frame at alpha 255 appears only in the DeathRow chapter.
        EXPECT_EQ(Framed(*m_bar, 255), std::string(chapter) == "DeathRow");
        // The clock is reset so the second chapter draws at the same moment as the first.
        m_clock.m_now = 99.6;
    }
}

TEST_F(BuildToolbarIconsTest, RoomsInTheMiddleOfTheViewLightUpTheirObjectsUnlessHalfTheToolbarWould)
{
    // Both the zoom and the target zoom are set, so the value holds across frames.
    Ui().m_zoom = Ui().m_targetZoom = 0.03f;
    const Vector2 centre = Ui().m_camera;
    auto room = [&](int zone, float dx) {
        // Each room is 3 by 3 cells, its top one row above the camera's centre and its left edge
        // dx from it: cell at -6, holding cell at -2, solitary at 2.
        MaterialLibrary::SetZone(static_cast<int>(centre.x + dx), static_cast<int>(centre.y) - 1, 3, 3, zone);
    };
    // Cell, holding cell and solitary suggest nine objects between them.
    room(MaterialLibrary::ZoneCell, -6.0f);
    room(MaterialLibrary::ZoneHoldingCell, -2.0f);
    room(MaterialLibrary::ZoneSolitary, 2.0f);
    auto* toolbar = Open<ChosenItemsToolbar>(ModeObjects);
    std::vector<int> items;
    // Takes up to 20 object types, from type 1 on, that have a construction time above -1.
    for (int type = 1; type < MaterialLibrary::NumObjectTypes && items.size() < 20; ++type)
    {
        if (MaterialLibrary::GetObject(type).m_constructionTime > -1.0f)
            items.push_back(type);
    }
    toolbar->SetItems(items);
    ToolbarFrame();
    const std::vector<int> likely = toolbar->GetLikelyObjects();
    // The three rooms must yield exactly nine likely objects, each with its own alpha.
    ASSERT_EQ(likely.size(), 9u);
    EXPECT_EQ(toolbar->GetLikelyAlphas().size(), 9u);

    // The glow shows only zoomed in, on each likely item the toolbar lists.
    for (int id : items)
    {
        SCOPED_TRACE(id);
        const bool isLikely = std::find(likely.begin(), likely.end(), id) != likely.end();
        DrawItem(*toolbar, id, false);
        // The glow is the white frame at alpha 220, drawn only on the likely items.
        EXPECT_EQ(Framed(*toolbar, 220), isLikely);
        // At zoom 0.05 no item glows; the zoom is then put back to 0.03 for the next item.
        Ui().m_zoom = 0.05f;
        DrawItem(*toolbar, id, false);
        EXPECT_FALSE(Framed(*toolbar, 220));
        Ui().m_zoom = 0.03f;
    }

    // A shower adds a tenth: half the toolbar would glow, so none does.
    room(MaterialLibrary::ZoneShower, 6.0f);
    ToolbarFrame();
    EXPECT_TRUE(toolbar->GetLikelyObjects().empty());
    EXPECT_TRUE(toolbar->GetLikelyAlphas().empty());
}

}  // namespace
