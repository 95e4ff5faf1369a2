/*
 * Drives the planning tool on a 40 x 30 map through mouse drags and direct construction system
 * calls, and checks the plans made. A drag lays ghost-wall plans on a rectangle's outline, each
 * with a reveal time spaced along the clockwise walk. Construction updates reveal plans as their
 * times come, marking them with a reveal time of -1 and playing an OrderMaterial tick at each
 * cell. Plans not yet revealed draw as filled rectangles in the preview colour, which the
 * recording renderer captures. The tests also cover clipping to the map, outlines that overlap,
 * walls built over plans, right-button removal and plans read back from a saved section.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "interface_fixture.h"
#include "render/recording_renderer.h"
#include "sound/sound_instance.h"
#include "tosser/directory.h"
#include "world/build_modes.h"
#include "world/material_library.h"
#include "world/work/construction_system.h"
#include "world/world.h"

// Plans painted with the planning tool: outlines of ghost walls that appear
// one after another with a tick, vanish under walls and come back from saves.
namespace
{

using Cell = std::pair<int, int>;

// One frame at 60 frames a second, the same spacing as the reveal times of a short outline.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPlanMaterial = MaterialLibrary::MaterialConcreteWall;
// The preview colour is matched exactly on the recorded fills, and its alpha is what the planning
// drawing is given.
const Colour kPreview(0, 255, 0, 120);

// The outline of the rectangle clockwise from its top-left corner, each cell once.
std::vector<Cell> Outline(int x, int y, int w, int h)
{
    std::vector<Cell> cells;
    auto add = [&](int cx, int cy) {
        if (std::find(cells.begin(), cells.end(), Cell(cx, cy)) == cells.end())
            cells.emplace_back(cx, cy);
    };
    for (int cx = x; cx < x + w; ++cx)
        add(cx, y);
    for (int cy = y; cy < y + h; ++cy)
        add(x + w - 1, cy);
    for (int cx = x + w - 1; cx >= x; --cx)
        add(cx, y + h - 1);
    for (int cy = y + h - 1; cy >= y; --cy)
        add(x, cy);
    return cells;
}

// A 40 x 30 map all in view, the planning tool chosen.
class PlansTest : public InterfaceFixture
{
protected:
    void SetUp() override
    {
        InterfaceFixture::SetUp();
        // A tick sound for the OrderMaterial event, so each play can be counted and its position
        // read.
        ReadDesign(g_soundSystem->GetBlueprints(),
                   "OBJECT _Construction\n EVENT OrderMaterial\n  SOUNDNAME beep\n END\nEND\n");
        MakeWorld(40, 30);
        // The camera centred on the 40 x 30 map.
        Ui().m_camera.Set(20.0f, 15.0f);
        Ui().SelectMode(BuildModes::ModePlanning);
        Frame();
    }
    void TearDown() override
    {
        g_renderer = nullptr;
        InterfaceFixture::TearDown();
    }

    ConstructionSystem& Construction() { return *m_world->m_constructionSystem; }

    // The button held from one cell to another and let go there.
    void Drag(Uint8 button, const Cell& from, const Cell& to)
    {
        // Each step is followed by a frame so the UI sees the press, the move and the release
        // apart; positions are cell centres.
        MoveMouseTo(Vector2(from.first + 0.5f, from.second + 0.5f));
        Frame();
        Button(button, true);
        Frame();
        MoveMouseTo(Vector2(to.first + 0.5f, to.second + 0.5f));
        Frame();
        Button(button, false);
        Frame();
    }

    static int Ticks() { return Played("_Construction", "OrderMaterial"); }

    int CountShown(const std::vector<Cell>& cells)
    {
        int shown = 0;
        for (const Cell& c : cells)
            shown += Construction().LookupPlanningJob(c.first, c.second)->m_revealTime == -1.0f;
        return shown;
    }

    // The cells the planning drawing fills in the preview's green.
    std::vector<Cell> PreviewCells()
    {
        RecordingRenderer recorder;
        g_renderer = &recorder;
        Construction().RenderPlanning(kPreview.m_a);
        g_renderer = nullptr;
        std::vector<Cell> cells;
        // Only filled rectangles in the exact preview colour count, and each is taken as the cell
        // at its truncated top-left corner; sorted so lists compare regardless of drawing order.
        for (const Shape& s : recorder.m_shapes)
        {
            if (s.kind == Shape::KindRectFill && s.colour == kPreview)
                cells.emplace_back(static_cast<int>(s.from.x), static_cast<int>(s.from.y));
        }
        std::sort(cells.begin(), cells.end());
        return cells;
    }

    // Where the plan ticks since the handle were played, in order.
    static std::vector<Cell> TickedCellsSince(int firstHandle, int lastHandle)
    {
        std::vector<Cell> cells;
        // Handles in the range that have no instance, or are of another event, are passed over;
        // tick positions are truncated to cells.
        for (int handle = firstHandle; handle <= lastHandle; ++handle)
        {
            const SoundInstance* tick = g_soundSystem->GetSoundInstance(handle);
            if (tick && std::string(tick->GetEventName()) == "_Construction OrderMaterial")
                cells.emplace_back(static_cast<int>(tick->m_pos.x), static_cast<int>(tick->m_pos.y));
        }
        return cells;
    }
};

TEST_F(PlansTest, RectanglesAreClippedToTheMap)
{
    const struct
    {
        int x, y, w, h;
        int cx, cy, cw, ch;
    } cases[] = {
        {-3, 4, 5, 2, 0, 4, 2, 2},      // reaching off the left edge
        {38, 28, 5, 5, 38, 28, 2, 2},   // off the right and bottom
        {45, 10, 3, 1, 39, 10, 1, 1},   // wholly right: the last column
        {5, 31, 2, 2, 5, 29, 2, 1},     // wholly below: the last row
        {3, 3, 0, -2, 3, 3, 1, 1},      // no size: one cell
        {-50, -50, 5, 5, 0, 0, 1, 1},   // wholly left and above
    };
    for (const auto& c : cases)
    {
        int x = c.x, y = c.y, w = c.w, h = c.h;
        Construction().SanitiseCellCoords(x, y, w, h);
        EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({c.cx, c.cy, c.cw, c.ch}))
            << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

TEST_F(PlansTest, ADraggedOutlineShowsItsPlansOneASixtiethApartWithATickEachInWalkOrder)
{
    Drag(SDL_BUTTON_LEFT, {5, 5}, {14, 9});
    const std::vector<Cell> outline = Outline(5, 5, 10, 5);
    ASSERT_EQ(outline.size(), 26u);
    // Each plan's reveal time is its place in the walk times a sixtieth of a second after the
    // first's.
    const float first = Construction().LookupPlanningJob(5, 5)->m_revealTime;
    for (size_t i = 0; i < outline.size(); ++i)
    {
        const PlanningJob* plan = Construction().LookupPlanningJob(outline[i].first, outline[i].second);
        EXPECT_EQ(plan->m_material, kPlanMaterial);
        EXPECT_NEAR(plan->m_revealTime - first, static_cast<float>(i) / 60.0f, 1e-4f) << i;
    }
    EXPECT_FALSE(Construction().HasPlan(6, 6)) << "the inside stays free";
    // Plans start a fiftieth of a second in the past: all but the two due
    // already show as the preview until their time.
    EXPECT_EQ(PreviewCells().size(), 24u);

    // The first frame shows those due within its sixtieth, then one a frame.
    const int ticksBefore = Ticks();
    // Ticks played from here on get handles after the last planning sound's.
    const int firstHandle = Construction().m_planningSound + 1;
    for (int frame = 1; frame <= 30; ++frame)
    {
        Construction().Update(kFrame);
        // The third plan is due at +0.013 s, inside the first sixtieth, so frame k shows k + 2
        // plans until all 26 are out at frame 24.
        const int expected = std::min(frame + 2, 26);
        ASSERT_EQ(CountShown(outline), expected) << "frame " << frame;
        ASSERT_EQ(Ticks() - ticksBefore, expected) << "frame " << frame;
    }
    // The ticks sounded at the outline's cells in the order of the walk.
    EXPECT_EQ(TickedCellsSince(firstHandle, Construction().m_planningSound), outline);
    EXPECT_TRUE(PreviewCells().empty()) << "shown plans are ghosts, not previews";
}

TEST_F(PlansTest, ALongOutlineShowsWithinASecond)
{
    MakeWorld(50, 50);
    // Planned straight through the construction system, with no mouse.
    Construction().Propose_Planning(kPlanMaterial, 2, 2, 40, 40);
    Construction().CommitPlanning();
    const std::vector<Cell> outline = Outline(2, 2, 40, 40);
    ASSERT_EQ(outline.size(), 156u);
    const float step = Construction().LookupPlanningJob(3, 2)->m_revealTime -
                       Construction().LookupPlanningJob(2, 2)->m_revealTime;
    // 156 cells a sixtieth apart would take over two seconds; here the spacing is 1/158 s, so the
    // last is due 155/158 s after the first.
    EXPECT_NEAR(step, 1.0f / 158.0f, 1e-5f);

    const int ticksBefore = Ticks();
    for (int frame = 0; frame < 60; ++frame)
        Construction().Update(kFrame);
    EXPECT_EQ(CountShown(outline), 156);
    EXPECT_EQ(Ticks() - ticksBefore, 156);
}

TEST_F(PlansTest, ASecondOutlineAcrossTheFirstTimesAndTicksOnlyItsNewCells)
{
    Drag(SDL_BUTTON_LEFT, {5, 5}, {14, 9});
    // A second of updates shows the whole first outline before the second is drawn.
    Construction().Update(1.0f);
    const int ticksBefore = Ticks();

    Drag(SDL_BUTTON_LEFT, {10, 7}, {19, 12});
    const std::vector<Cell> first = Outline(5, 5, 10, 5);
    std::vector<Cell> added;
    for (const Cell& c : Outline(10, 7, 10, 6))
    {
        if (std::find(first.begin(), first.end(), c) == first.end())
            added.push_back(c);
    }
    // The 10 x 6 outline has 10 + 5 + 9 + 4 = 28 cells, and two of them, (14, 7) and (10, 9),
    // already hold the first outline's plans.
    ASSERT_EQ(added.size(), 26u) << "two of its 28 cells cross the first outline";
    EXPECT_EQ(CountShown(first), 26) << "the first outline keeps its plans as they were";
    // The new cells are spaced a sixtieth apart in walk order with no gap where the crossing cells
    // are skipped.
    const float start = Construction().LookupPlanningJob(added[0].first, added[0].second)->m_revealTime;
    for (size_t i = 0; i < added.size(); ++i)
    {
        EXPECT_NEAR(Construction().LookupPlanningJob(added[i].first, added[i].second)->m_revealTime - start,
                    static_cast<float>(i) / 60.0f, 1e-4f)
            << i;
    }
    Construction().Update(1.0f);
    // Only the 26 new plans tick; the crossing cells do not tick again.
    EXPECT_EQ(Ticks() - ticksBefore, 26);
}

TEST_F(PlansTest, AWallBuiltOnAPlanRemovesItAFloorLeavesIt)
{
    const struct
    {
        int material;
        bool kept;
    } cases[] = {
        {MaterialLibrary::MaterialBrickWall, false},
        {MaterialLibrary::MaterialFence, false},
        {MaterialLibrary::MaterialConcreteFloor, true},
    };
    // A one-row outline of ten cells; the cases are applied left to right from x 5.
    Drag(SDL_BUTTON_LEFT, {5, 5}, {14, 5});
    int x = 5;
    for (const auto& c : cases)
    {
        MaterialLibrary::ApplyMaterial(x, 5, c.material, false);
        EXPECT_EQ(Construction().HasPlan(x, 5), c.kept) << MaterialLibrary::s_materialNames[c.material];
        ++x;
    }
}

TEST_F(PlansTest, ARemoveDragPreviewsOnlyThePlannedCellsAndRemovesThem)
{
    Drag(SDL_BUTTON_LEFT, {5, 5}, {14, 9});
    Construction().Update(1.0f);

    // Held over the right half of the outline, the right button not yet let go.
    MoveMouseTo(Vector2(10.5f, 3.5f));
    Frame();
    Button(SDL_BUTTON_RIGHT, true);
    Frame();
    MoveMouseTo(Vector2(16.5f, 11.5f));
    Frame();
    std::vector<Cell> planned;
    for (const Cell& c : Outline(5, 5, 10, 5))
    {
        if (c.first >= 10)
            planned.push_back(c);
    }
    std::sort(planned.begin(), planned.end());
    // Only cells holding plans draw as previews of the removal.
    EXPECT_EQ(PreviewCells(), planned);

    Button(SDL_BUTTON_RIGHT, false);
    Frame();
    // On release, plans in columns 10 and over are gone and those left of 10 remain.
    for (const Cell& c : Outline(5, 5, 10, 5))
        EXPECT_EQ(Construction().HasPlan(c.first, c.second), c.first < 10) << c.first << "," << c.second;
}

TEST_F(PlansTest, LoadedPlansShowAtOnceWithoutATick)
{
    Drag(SDL_BUTTON_LEFT, {5, 5}, {14, 9});
    Directory section;
    // The plans are written to a section, the world is remade and the section read into the new
    // construction system.
    Construction().Write(&section);

    MakeWorld(40, 30);
    Construction().Read(&section);
    const int ticksBefore = Ticks();
    // A second of updates shows all 26 plans, yet no tick plays and none draw as previews.
    Construction().Update(1.0f);
    EXPECT_EQ(CountShown(Outline(5, 5, 10, 5)), 26);
    EXPECT_EQ(Ticks(), ticksBefore);
    EXPECT_TRUE(PreviewCells().empty());
}

}  // namespace
