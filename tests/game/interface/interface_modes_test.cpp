/*
 * Drives the interface with fake mouse and keyboard input, one Frame() at a time, and checks what
 * each build mode hands the construction system: the proposal shown while a button is held, then
 * the job or refused order left by the release. Drag leaves the button down so a test can read the
 * proposal before Release commits it, and Ordered reads the newest job or, failing that, a refused
 * proposal. SetUp loads a small sound design so that Played can count the gesture and deployment
 * events. Further tests cover planning and clone areas, sector zones, stations, cell properties
 * and spawning, and one fixture-free test checks the name tables.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "interface_fixture.h"
#include "world/material_library.h"
#include "world/security/gang_system.h"
#include "world/security/sector_system.h"
#include "world/work/construction_system.h"
#include "world/world.h"

// Build tools, drag gestures and their sounds, frame by frame.
namespace
{

using Modes = BuildModes::Mode;

// type, material, x, y, width, height
using Order = std::tuple<int, int, int, int, int, int>;

// Flattens a job into an Order tuple in the fixed field order above, so that a whole order
// compares in one EXPECT_EQ and prints whole in a failure.
Order OrderOf(const ConstructionJob& job)
{
    return {job.m_type, job.m_material, job.m_posX, job.m_posY, job.m_sizeX, job.m_sizeY};
}

// Short names for the values the cases use; kNoOrder is the proposal type the tests read as
// nothing pending or ordered.
constexpr int kNoOrder = ConstructionSystem::TypeNone;
constexpr int kCancel = ConstructionSystem::TypeCancel;
constexpr int kWall = MaterialLibrary::MaterialBrickWall;
constexpr int kFloor = MaterialLibrary::MaterialWoodenFloor;
constexpr int kBed = WorldObject::TypeBed;
constexpr int kCable = WorldObject::TypeElectricalCable;

// Each event the tests count is tied to one sound so that Played can find it; only SelectionBegin
// has LOOPTYPE 1, the sound RightButtonDuringALeftDragDropsIt and
// DragSoundsBeginTickPerCellAndEndOnRelease expect to stop when the drag ends.
constexpr const char* kGestureSounds =
    "OBJECT _Construction\n"
    " EVENT SelectionBegin\n  SOUNDNAME beep\n  LOOPTYPE 1\n END\n"
    " EVENT SelectionTick\n  SOUNDNAME beep\n END\n"
    " EVENT SelectionEnd\n  SOUNDNAME beep\n END\n"
    " EVENT RotateObject\n  SOUNDNAME beep\n END\n"
    "END\n"
    "OBJECT _Deployment\n"
    " EVENT SetNone\n  SOUNDNAME beep\n END\n"
    " EVENT SetMinSec\n  SOUNDNAME beep\n END\n"
    " EVENT SetMaxSec\n  SOUNDNAME beep\n END\n"
    "END\n";

// The map's top left corner in view, where the tests build.
class InterfaceModesTest : public InterfaceFixture
{
protected:
    // The sounds are read before the first frame so the first gesture already finds its events,
    // and one frame is run after the camera moves so hover and mouse position are current before a
    // test acts.
    void SetUp() override
    {
        InterfaceFixture::SetUp();
        ReadDesign(g_soundSystem->GetBlueprints(), kGestureSounds);
        Ui().m_camera.Set(27.0f, 13.0f);
        Frame();
    }

    ConstructionSystem& Construction() { return *m_world->m_constructionSystem; }

    // What the last release handed over: the job made of it, or the order
    // refused and left pending (clearing a patrol while no route is kept).
    Order Ordered()
    {
        // The newest job is the last one in m_jobs; a proposal counts only when refused and past
        // StatusNew, so a preview still under the cursor never reads as ordered, and with neither
        // the result is kNoOrder with zeros.
        const LList<ConstructionJob*>& jobs = Construction().m_jobs;
        if (jobs.Size() > 0)
            return OrderOf(*jobs[jobs.Size() - 1]);
        if (Construction().m_proposal.IsRefused() && Construction().m_proposal.m_status != ConstructionJob::StatusNew)
            return OrderOf(Construction().m_proposal);
        return Order(kNoOrder, 0, 0, 0, 0, 0);
    }
    int CountJobs() { return Construction().m_jobs.Size(); }
    // Deletes every job so that the next case's Ordered and CountJobs see only what its own
    // release made.
    void ForgetJobs() { Construction().m_jobs.EmptyAndDelete(); }
    // Type and material come from the planning proposal but the box comes from m_planningArea,
    // read as x, y, width, height: a drag from (2, 2) to (5, 4) gives 2, 2, 4, 3.
    Order PlanOf()
    {
        const ConstructionSystem& c = Construction();
        const int* area = c.m_planningArea;
        return {c.m_planningProposal.m_type, c.m_planningProposal.m_material, area[0], area[1], area[2], area[3]};
    }

    // The mode is chosen first because SelectMode sets a tool of its own, -1 or a default such as
    // DeploymentGuards, which the material choice then replaces.
    void UseTool(int mode, int tool)
    {
        Ui().SelectMode(mode);
        Ui().SelectMaterial(tool);
    }

    // Adding 0.5 puts the mouse at the cell's centre, so the cell under it is the one named.
    void MoveToCell(int x, int y) { MoveMouseTo(Vector2(x + 0.5f, y + 0.5f)); }

    // Presses the button over one cell and drags to another, a frame a
    // step, leaving it held.
    void Drag(Uint8 button, WorldPosition from, WorldPosition to)
    {
        // A frame after each step lets the interface see the hover, the press and the move apart;
        // the press over `from` fixes the anchor the shape is measured from.
        MoveToCell(from.x, from.y);
        Frame();
        Button(button, true);
        Frame();
        MoveToCell(to.x, to.y);
        Frame();
    }
    void Release(Uint8 button)
    {
        // The frame after letting go is the one in which the interface hands over the order.
        Button(button, false);
        Frame();
    }

    // A press over the cell held for some frames, then released.
    void ClickCell(Uint8 button, int x, int y, int heldFrames)
    {
        // heldFrames lets a test hold the press over one cell for several frames to show that
        // holding does not repeat the effect.
        MoveToCell(x, y);
        Frame();
        Button(button, true);
        for (int i = 0; i < heldFrames; ++i)
            Frame();
        Release(button);
    }

    // Walls round the inclusive box with a door in the left wall, the room
    // type inside (-1 for none), and the sector map made again as the
    // frames after a wall change would.
    void WalledRoom(int x0, int y0, int x1, int y1, int zone = -1)
    {
        // The zone is made with the wall material around the box; for WalledRoom(8, 4, 14, 10) the
        // door row is (4 + 10) / 2 = 7, so the wall cell (8, 7) becomes floor and takes the door.
        CreateZone(x0, y0, x1 - x0, y1 - y0, -1, kWall, zone);
        const int doorY = (y0 + y1) / 2;
        MaterialLibrary::ApplyMaterial(x0, doorY, kFloor, false);
        Place(WorldObject::TypeStaffDoor, x0 + 0.5f, doorY + 0.5f);
        SectorSystem& sectors = *m_world->m_sectorSystem;
        // The walls-changed flag is raised for one update to make the sector map rebuild, then
        // lowered so later updates do not start again; the loop runs until the broadcast ends so
        // the sectors are complete before the test reads them.
        m_world->m_wallsChanged = true;
        sectors.Update(0.0f);
        m_world->m_wallsChanged = false;
        while (sectors.IsBroadcastRunning())
            sectors.Update(0.0f);
    }
};

// Each name getter gives an empty string past either end of its table: mode 15 is the last named,
// so 16 and -1 give nothing.
TEST(InterfaceNamesTest, NamesOutsideTheirTablesAreEmpty)
{
    struct Case
    {
        std::string (*name)(int);
        int index;
        const char* expected;
    };
    const Case cases[] = {
        {&Interface::GetModeName, 0, "TopLevel"},
        {&Interface::GetModeName, 15, "Properties"},
        {&Interface::GetModeName, 16, ""},
        {&Interface::GetModeName, -1, ""},
        {&Interface::GetOverlayName, 4, "Contraband"},
        {&Interface::GetOverlayName, 5, ""},
        {&Interface::GetPropertyName, 5, "SectorPrisoners"},
        {&Interface::GetPropertyName, -1, ""},
        {&Interface::GetDeploymentName, 8, "UnlockedZone"},
        {&Interface::GetDeploymentName, 9, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.name(c.index), c.expected) << "index " << c.index;
}

// SelectMode switches every overlay off, then turns on those the mode shows and the world has
// enabled, resets the orientation and sets the mode's own tool.
TEST_F(InterfaceModesTest, ChoosingAModeSetsItsToolOverlaysAndSelection)
{
    WorldRenderer& renderer = m_app.m_worldRenderer;
    m_world->m_enabledElectricity = true;
    // Electricity is enabled but water not, so the utilities view shows only the electricity
    // overlay.
    Ui().SelectMode(Modes::ModeUtilities);
    EXPECT_TRUE(renderer.m_electricityOverlay);
    EXPECT_FALSE(renderer.m_waterOverlay) << "the world has no water yet";
    EXPECT_EQ(Ui().m_tool, -1);
    EXPECT_EQ(Ui().m_orientation, Vector2(0.0f, 1.0f));

    Ui().SelectMode(Modes::ModeDeployment);
    EXPECT_FALSE(renderer.m_electricityOverlay);
    EXPECT_EQ(Ui().m_tool, BuildModes::DeploymentGuards);

    m_world->m_enabledWater = true;
    Ui().SelectMode(Modes::ModeUtilities);
    EXPECT_TRUE(renderer.m_waterOverlay);
    Ui().SelectMode(Modes::ModeDeployment);
    EXPECT_FALSE(renderer.m_waterOverlay);

    // A selected probe shows which modes keep the selection: the top level keeps it and the
    // objects mode drops it.
    ProbeObject* box = AddProbe(3.5f, 3.5f);
    Ui().SelectObject(box->m_id, false);
    Ui().SelectMode(Modes::ModeTopLevel);
    EXPECT_EQ(Ui().m_tool, -1);
    EXPECT_EQ(Ui().NumSelected(), 1) << "the top level keeps the selection";
    Ui().SelectMode(Modes::ModeObjects);
    EXPECT_EQ(Ui().NumSelected(), 0);

    renderer.m_gangs = true;
    // An out-of-range mode leaves the mode as it was, yet the overlays still go off first.
    Ui().SelectMode(-1);
    EXPECT_EQ(Ui().m_mode, Modes::ModeObjects);
    EXPECT_FALSE(renderer.m_gangs) << "every choice switches the overlays off first";
}

// Walls, cables, pipes and patrols run as a line through the anchor along the drag's longer side,
// with ties going down: (2, 2) to (6, 4) spans 4 by 2, so a 5 x 1 row at (2, 2); (2, 2) to (4, 4)
// ties at 2 by 2, so a 1 x 3 column. Dragging back from (6, 4) to (2, 2) keeps the anchor's row 4
// and starts at x 2. Floors, foundations and rooms fill the whole 5 x 3 box.
TEST_F(InterfaceModesTest, LinesRunStraightThroughTheAnchorWhileBoxesFillTheDrag)
{
    struct Case
    {
        int mode;
        int tool;
        WorldPosition from;
        WorldPosition to;
        Order order;
    };
    const Case cases[] = {
        {Modes::ModeConstruction, kWall, {2, 2}, {6, 4}, {Modes::ModeConstruction, kWall, 2, 2, 5, 1}},
        {Modes::ModeConstruction, kWall, {2, 2}, {4, 4}, {Modes::ModeConstruction, kWall, 2, 2, 1, 3}},
        {Modes::ModeConstruction, kWall, {6, 4}, {2, 2}, {Modes::ModeConstruction, kWall, 2, 4, 5, 1}},
        {Modes::ModeConstruction, kWall, {6, 4}, {4, 2}, {Modes::ModeConstruction, kWall, 6, 2, 1, 3}},
        {Modes::ModeConstruction, kFloor, {2, 2}, {6, 4}, {Modes::ModeConstruction, kFloor, 2, 2, 5, 3}},
        {Modes::ModeFoundations, MaterialLibrary::MaterialBuilding, {2, 2}, {6, 4},
         {Modes::ModeFoundations, MaterialLibrary::MaterialBuilding, 2, 2, 5, 3}},
        {Modes::ModeDesignation, MaterialLibrary::ZoneYard, {2, 2}, {6, 4},
         {Modes::ModeDesignation, MaterialLibrary::ZoneYard, 2, 2, 5, 3}},
        {Modes::ModeUtilities, kCable, {2, 2}, {6, 4}, {Modes::ModeObjects, kCable, 2, 2, 5, 1}},
        {Modes::ModeUtilities, WorldObject::TypePipeSmall, {2, 2}, {3, 6},
         {Modes::ModeObjects, WorldObject::TypePipeSmall, 2, 2, 1, 5}},
        {Modes::ModeDeployment, BuildModes::DeploymentPatrols, {2, 2}, {6, 4},
         {Modes::ModeDeployment, ConstructionSystem::LayPatrol, 2, 2, 5, 1}},
        {Modes::ModeDeployment, BuildModes::DeploymentDogPatrols, {2, 2}, {2, 5},
         {Modes::ModeDeployment, ConstructionSystem::LayDogPatrol, 2, 2, 1, 4}},
    };
    // Utilities orders come back as object orders, and patrol orders carry LayPatrol or
    // LayDogPatrol as their material.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mode) + " tool " + std::to_string(c.tool) + " to " + std::to_string(c.to.x) +
                     "," + std::to_string(c.to.y));
        ForgetJobs();
        UseTool(c.mode, c.tool);
        Drag(SDL_BUTTON_LEFT, c.from, c.to);
        // While the button is held, lines and boxes alike are in DrawRectangle and only the
        // proposal holds the shape.
        EXPECT_EQ(Ui().m_drawState, Interface::DrawRectangle);
        EXPECT_EQ(OrderOf(Construction().m_proposal), c.order);
        EXPECT_EQ(CountJobs(), 0) << "nothing is ordered before the release";

        Release(SDL_BUTTON_LEFT);
        EXPECT_EQ(Ordered(), c.order);
        // One more frame after the release is needed before the draw state returns to idle.
        Frame();
        EXPECT_EQ(Ui().m_drawState, Interface::DrawIdle);
    }
}

// A right press in the middle of a left drag drops the drag at once: no order, no end sound, and
// the begin sound's handle is cleared.
TEST_F(InterfaceModesTest, RightButtonDuringALeftDragDropsIt)
{
    UseTool(Modes::ModeConstruction, kWall);
    Drag(SDL_BUTTON_LEFT, {2, 2}, {6, 4});
    ASSERT_EQ(Played("_Construction", "SelectionBegin"), 1);

    Button(SDL_BUTTON_RIGHT, true);
    Frame();
    EXPECT_EQ(Ui().m_drawState, Interface::DrawIdle);
    EXPECT_EQ(Ui().m_selectionSound, -1);
    EXPECT_EQ(Played("_Construction", "SelectionBegin"), 0) << "the drag's sound stops with it";
    Frame();
    // With the drag gone, the proposal falls back to the single cell under the cursor, here (6,
    // 4), as 1 x 1.
    EXPECT_EQ(OrderOf(Construction().m_proposal), Order(Modes::ModeConstruction, kWall, 6, 4, 1, 1))
        << "the wall is previewed under the cursor again";

    // Letting both buttons go afterwards must not revive the dropped drag.
    Release(SDL_BUTTON_LEFT);
    Release(SDL_BUTTON_RIGHT);
    Frame();
    EXPECT_EQ(CountJobs(), 0);
    EXPECT_EQ(Played("_Construction", "SelectionEnd"), 0);
}

// In DrawPaint each frame orders the cell under the mouse at once instead of growing a proposal.
TEST_F(InterfaceModesTest, PaintingOrdersTheCellUnderTheMouseEveryFrame)
{
    struct Case
    {
        int mode;
        int tool;
        bool shift;
        int orderType;
        // How far the order reaches left and up of the cell.
        int reach;
    };
    // Shift turns a drag into painting; objects always paint. Rooms reach
    // back by their type's smallest size, a yard's 10 x 10. The floor is one
    // that may lie outdoors, where the tests build.
    const Case cases[] = {
        {Modes::ModeConstruction, MaterialLibrary::MaterialConcreteFloor, true, Modes::ModeConstruction, 0},
        {Modes::ModeDesignation, MaterialLibrary::ZoneYard, true, Modes::ModeDesignation, 10},
        {Modes::ModeObjects, kBed, false, Modes::ModeObjects, 0},
        {Modes::ModeObjects, kBed, true, Modes::ModeObjects, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mode) + (c.shift ? " with shift" : ""));
        // A fresh map, so that no earlier order stands in this one's way.
        MakeWorld(kMapW, kMapH);
        UseTool(c.mode, c.tool);
        Key(SDLK_LSHIFT, c.shift);
        MoveToCell(13, 13);
        Frame();
        Button(SDL_BUTTON_LEFT, true);
        Frame();
        EXPECT_EQ(Ui().m_drawState, Interface::DrawPaint);
        // A yard's order reaches back 10 cells, so pressing over (13, 13) orders x 3.
        EXPECT_EQ(std::get<2>(Ordered()), 13 - c.reach) << "the press orders its cell";
        const WorldPosition path[] = {{14, 13}, {15, 13}, {16, 15}};
        for (const WorldPosition& cell : path)
        {
            MoveToCell(cell.x, cell.y);
            Frame();
            // Traced for the yard at (14, 13): x 4, y 3, width 11; for the floor and the bed: x
            // 14, y 13, width 1.
            const auto [type, material, x, y, width, height] = Ordered();
            EXPECT_EQ(type, c.orderType);
            EXPECT_EQ(material, c.tool);
            EXPECT_EQ(x, cell.x - c.reach);
            EXPECT_EQ(y, cell.y - c.reach);
            EXPECT_EQ(width, c.reach + 1);
            EXPECT_EQ(Construction().m_proposal.m_type, kNoOrder) << "each frame's cell is ordered at once";
        }
        Release(SDL_BUTTON_LEFT);
        EXPECT_EQ(Ui().m_drawState, Interface::DrawIdle);
        MoveToCell(8, 8);
        Frame();
        // After the release, moving to (8, 8) orders nothing, so the newest job stays the one
        // painted last at (16, 15).
        EXPECT_EQ(std::get<2>(Ordered()), 16 - c.reach) << "painting ends with the button";
        // Shift is let go so the next case starts without it.
        Key(SDLK_LSHIFT, false);
    }
}

// A floor drag plays SelectionBegin on the press and keeps a handle to it, ticks once for each new
// cell entered and plays SelectionEnd on the release.
TEST_F(InterfaceModesTest, DragSoundsBeginTickPerCellAndEndOnRelease)
{
    UseTool(Modes::ModeConstruction, kFloor);
    MoveToCell(2, 9);
    Frame();
    Button(SDL_BUTTON_LEFT, true);
    Frame();
    EXPECT_EQ(Played("_Construction", "SelectionBegin"), 1);
    EXPECT_NE(Ui().m_selectionSound, -1);
    // The tick count is taken after the press, so only the moves below are counted.
    const int ticks = Played("_Construction", "SelectionTick");

    // Five moves but three new cells: (3, 9), (4, 10) and (5, 10); a repeat of the same cell makes
    // no tick.
    const WorldPosition path[] = {{3, 9}, {3, 9}, {4, 10}, {4, 10}, {5, 10}};
    for (const WorldPosition& cell : path)
    {
        MoveToCell(cell.x, cell.y);
        Frame();
    }
    EXPECT_EQ(Played("_Construction", "SelectionTick"), ticks + 3) << "one tick per cell entered";
    EXPECT_EQ(Played("_Construction", "SelectionEnd"), 0);

    Release(SDL_BUTTON_LEFT);
    EXPECT_EQ(Played("_Construction", "SelectionEnd"), 1);
    Frame();
    EXPECT_EQ(Ui().m_selectionSound, -1);
    // By the frame after the release the handle is cleared and Played no longer reports the begin
    // sound.
    EXPECT_EQ(Played("_Construction", "SelectionBegin"), 0);

    // Rooms are dragged out in silence.
    UseTool(Modes::ModeDesignation, MaterialLibrary::ZoneYard);
    Drag(SDL_BUTTON_LEFT, {2, 2}, {5, 5});
    EXPECT_EQ(Ui().m_drawState, Interface::DrawRectangle);
    EXPECT_EQ(Ui().m_selectionSound, -1);
    EXPECT_EQ(Played("_Construction", "SelectionBegin"), 0);
    Release(SDL_BUTTON_LEFT);
    // Although no begin sound played for the room drag, the release still plays SelectionEnd.
    EXPECT_EQ(Played("_Construction", "SelectionEnd"), 1);
}

// R and the middle button each turn the tool a quarter, from (0, 1) to (-1, 0) and then to (0,
// -1); the bed turns in silence, cable and light play RotateObject on each turn, and the rest stay
// at (0, 1) with no sound.
TEST_F(InterfaceModesTest, OnlyToolsThatCanTurnAreTurnedByRAndTheMiddleButton)
{
    struct Case
    {
        int mode;
        int tool;
        bool turns;
        bool sounds;
    };
    const Case cases[] = {
        {Modes::ModeObjects, kBed, true, false},
        {Modes::ModeUtilities, kCable, true, true},
        {Modes::ModeUtilities, WorldObject::TypeLight, true, true},
        {Modes::ModeUtilities, WorldObject::TypePipeLarge, false, false},
        {Modes::ModeUtilities, WorldObject::TypePowerStation, false, false},
        {Modes::ModeConstruction, kWall, false, false},
        {Modes::ModeDeployment, BuildModes::DeploymentPatrols, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mode) + " tool " + std::to_string(c.tool));
        // The sound count carries over from earlier cases, so each case counts from its own
        // starting value.
        const int rotateSounds = Played("_Construction", "RotateObject");
        UseTool(c.mode, c.tool);
        MoveToCell(4, 4);
        Frame();
        Key(SDLK_r, true);
        Frame();
        Key(SDLK_r, false);
        const Vector2 afterKey = Ui().m_orientation;
        Button(SDL_BUTTON_MIDDLE, true);
        Frame();
        Button(SDL_BUTTON_MIDDLE, false);
        Frame();
        const Vector2 afterButton = Ui().m_orientation;

        const Vector2 expectedKey = c.turns ? Vector2(-1.0f, 0.0f) : Vector2(0.0f, 1.0f);
        const Vector2 expectedButton = c.turns ? Vector2(0.0f, -1.0f) : Vector2(0.0f, 1.0f);
        EXPECT_NEAR(afterKey.x, expectedKey.x, 1e-5f);
        EXPECT_NEAR(afterKey.y, expectedKey.y, 1e-5f);
        EXPECT_NEAR(afterButton.x, expectedButton.x, 1e-5f);
        EXPECT_NEAR(afterButton.y, expectedButton.y, 1e-5f);
        EXPECT_EQ(Played("_Construction", "RotateObject") - rotateSounds, c.sounds ? 2 : 0);
        EXPECT_EQ(Ui().m_drawState, Interface::DrawIdle) << "turning starts no gesture";
    }
}

// A right drag from (2, 2) to (5, 4) always proposes the 4 x 3 box, but its order depends on the
// mode: a plain cancel for building, objects, utilities and staff, a room order with material -1
// for designation, and ClearPatrol or ClearDogPatrol for deployment.
TEST_F(InterfaceModesTest, RightDragCancelsTheWayItsModeDoes)
{
    struct Case
    {
        int mode;
        int tool;
        int orderType;
        int material;
    };
    const Case cases[] = {
        {Modes::ModeConstruction, kWall, kCancel, 0},
        {Modes::ModeObjects, kBed, kCancel, 0},
        {Modes::ModeUtilities, kCable, kCancel, 0},
        {Modes::ModeStaff, WorldObject::TypeEntityGuard, kCancel, 0},
        {Modes::ModeDesignation, MaterialLibrary::ZoneYard, Modes::ModeDesignation, -1},
        // Without a room type the right drag still removes rooms.
        {Modes::ModeDesignation, -1, Modes::ModeDesignation, -1},
        {Modes::ModeDeployment, BuildModes::DeploymentPatrols, Modes::ModeDeployment,
         ConstructionSystem::ClearPatrol},
        {Modes::ModeDeployment, BuildModes::DeploymentDogPatrols, Modes::ModeDeployment,
         ConstructionSystem::ClearDogPatrol},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mode) + " tool " + std::to_string(c.tool));
        ForgetJobs();
        UseTool(c.mode, c.tool);
        Drag(SDL_BUTTON_RIGHT, {2, 2}, {5, 4});
        EXPECT_EQ(Ui().m_drawState, Interface::DrawCancel);
        // Deployment clears come back through the refused proposal that Ordered falls back to, not
        // as a job.
        const Order order(c.orderType, c.material, 2, 2, 4, 3);
        EXPECT_EQ(OrderOf(Construction().m_proposal), order);
        EXPECT_EQ(CountJobs(), 0);

        Release(SDL_BUTTON_RIGHT);
        EXPECT_EQ(Ordered(), order);
    }
}

// Planning ignores the chosen tool and lays concrete wall plans; the release commits the plan and
// clears the planning proposal's type.
TEST_F(InterfaceModesTest, PlanningLaysConcreteWallPlansAndTakesThemAway)
{
    Ui().SelectMode(Modes::ModePlanning);
    Drag(SDL_BUTTON_LEFT, {2, 2}, {5, 4});
    EXPECT_EQ(PlanOf(), Order(2, MaterialLibrary::MaterialConcreteWall, 2, 2, 4, 3));
    Release(SDL_BUTTON_LEFT);
    EXPECT_EQ(Construction().m_planningProposal.m_type, kNoOrder) << "committed on release";

    // A right drag from (3, 3) to (4, 6) proposes a cancel over the 2 x 4 box, still with the
    // concrete wall material.
    Drag(SDL_BUTTON_RIGHT, {3, 3}, {4, 6});
    EXPECT_EQ(PlanOf(),
              Order(kCancel, MaterialLibrary::MaterialConcreteWall, 3, 3, 2, 4));
    Release(SDL_BUTTON_RIGHT);
    EXPECT_EQ(Construction().m_planningProposal.m_type, kNoOrder);
}

// The clone mode proposes nothing until a right drag sets the area to copy, and that drag itself
// orders nothing.
TEST_F(InterfaceModesTest, CloneRightDragSetsTheZoneWithoutOrderingAnything)
{
    Ui().SelectMode(Modes::ModeClone);
    MoveToCell(8, 8);
    Frame();
    EXPECT_EQ(Construction().m_proposal.m_type, kNoOrder) << "nothing to copy yet";

    // The drag spans 9 x 8 cells, but the clone area stops at 6 x 6 from the anchor (2, 2).
    Drag(SDL_BUTTON_RIGHT, {2, 2}, {10, 9});
    EXPECT_EQ(Construction().m_cloneX, 2);
    EXPECT_EQ(Construction().m_cloneY, 2);
    EXPECT_EQ(Construction().m_cloneWidth, 6);
    EXPECT_EQ(Construction().m_cloneHeight, 6);
    EXPECT_EQ(Construction().m_proposal.m_type, kNoOrder);
    Release(SDL_BUTTON_RIGHT);
    Frame();
    EXPECT_EQ(CountJobs(), 0);

    MoveToCell(12, 3);
    Frame();
    // Once the area is set, the proposal follows the cursor as a clone order at its cell with the
    // area's size and material -1, and a left click orders it.
    const Order copy(Modes::ModeClone, -1, 12, 3, 6, 6);
    EXPECT_EQ(OrderOf(Construction().m_proposal), copy);
    Button(SDL_BUTTON_LEFT, true);
    Frame();
    Release(SDL_BUTTON_LEFT);
    EXPECT_EQ(Ordered(), copy);
}

// Zone tools act on the whole sector under the cursor and play their sound only when the zone
// actually changes.
TEST_F(InterfaceModesTest, ZoneToolsSoundOnlyWhenTheSectorsZoneChanges)
{
    WalledRoom(8, 4, 14, 10);
    SectorSystem& sectors = *m_world->m_sectorSystem;
    Sector* room = sectors.GetSector(11, 7);
    ASSERT_NE(room, nullptr);
    ASSERT_NE(room->m_id, 0);
    UseTool(Modes::ModeDeployment, BuildModes::DeploymentMinSecZone);
    // Held three frames over the room, the press sets the zone and plays SetMinSec once, and a
    // click on another cell of the same sector, (10, 6), plays nothing more.
    ClickCell(SDL_BUTTON_LEFT, 11, 7, 3);
    EXPECT_EQ(room->m_zone, Sector::ZoneMinSec);
    EXPECT_EQ(Played("_Deployment", "SetMinSec"), 1) << "held over the sector, the zone is set once";
    ClickCell(SDL_BUTTON_LEFT, 10, 6, 1);
    EXPECT_EQ(Played("_Deployment", "SetMinSec"), 1);

    // A right click clears the zone with SetNone; a second right click finds it already clear and
    // stays silent.
    ClickCell(SDL_BUTTON_RIGHT, 11, 7, 1);
    EXPECT_EQ(room->m_zone, Sector::ZoneNone);
    EXPECT_EQ(Played("_Deployment", "SetNone"), 1);
    ClickCell(SDL_BUTTON_RIGHT, 11, 7, 1);
    EXPECT_EQ(Played("_Deployment", "SetNone"), 1);

    // The no-zone tool on a sector that already has no zone is silent too.
    UseTool(Modes::ModeDeployment, BuildModes::DeploymentNoZone);
    ClickCell(SDL_BUTTON_LEFT, 11, 7, 1);
    EXPECT_EQ(Played("_Deployment", "SetNone"), 1);

    // The grounds outside are sector 0, which takes no zone.
    UseTool(Modes::ModeDeployment, BuildModes::DeploymentMaxSecZone);
    // A click at (3, 3) lands on the outer grounds, so the zone stays none and no sound plays.
    ClickCell(SDL_BUTTON_LEFT, 3, 3, 1);
    EXPECT_EQ(sectors.GetSector(3, 3)->m_zone, Sector::ZoneNone);
    EXPECT_EQ(Played("_Deployment", "SetMaxSec"), 0);
    ClickCell(SDL_BUTTON_LEFT, 12, 9, 1);
    EXPECT_EQ(room->m_zone, Sector::ZoneMaxSec);
    EXPECT_EQ(Played("_Deployment", "SetMaxSec"), 1);
}

// Each left click in the kitchen opens one station for the tool's person type: prisoner job posts
// stop at the room's GetMaxPrisonerJobs, so most + 2 clicks leave most, while guard posts have no
// such limit and reach most + 2; a right click closes one post.
TEST_F(InterfaceModesTest, EachClickOpensAPostWithPrisonerJobsStoppingAtTheRoomsLimit)
{
    WalledRoom(8, 4, 14, 10, MaterialLibrary::ZoneKitchen);
    Sector* kitchen = m_world->m_sectorSystem->GetSector(11, 7);
    ASSERT_NE(kitchen, nullptr);
    const int most = kitchen->GetMaxPrisonerJobs();
    ASSERT_GT(most, 0);
    const struct
    {
        int tool;
        int type;
        int clicks;
        int expected;
    } cases[] = {
        {BuildModes::DeploymentJobs, WorldObject::TypeEntityPrisoner, most + 2, most},
        {BuildModes::DeploymentGuards, WorldObject::TypeEntityGuard, most + 2, most + 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tool);
        UseTool(Modes::ModeDeployment, c.tool);
        for (int i = 0; i < c.clicks; ++i)
            ClickCell(SDL_BUTTON_LEFT, 11, 7, 2);
        EXPECT_EQ(kitchen->CountStations(c.type), c.expected);
        ClickCell(SDL_BUTTON_RIGHT, 11, 7, 1);
        EXPECT_EQ(kitchen->CountStations(c.type), c.expected - 1) << "a right click closes one";
    }
}

// Property tools change cells only on the release, over the inclusive box dragged: tool 1 marks
// indoor, the right button clears it, and tool 3 gives the prisoner gang each cell except walls,
// enabling gangs in the world.
TEST_F(InterfaceModesTest, CellPropertiesGoOnWithTheLeftDragAndOffWithTheRight)
{
    auto indoor = [this](int x, int y) { return m_world->GetCell(x, y)->m_indoor; };
    UseTool(Modes::ModeProperties, 1);  // Indoor
    Drag(SDL_BUTTON_LEFT, {2, 2}, {4, 3});
    EXPECT_FALSE(indoor(2, 2)) << "cells change when the drag ends";
    Release(SDL_BUTTON_LEFT);
    for (int x = 2; x <= 4; ++x)
    {
        for (int y = 2; y <= 3; ++y)
            EXPECT_TRUE(indoor(x, y)) << x << "," << y;
    }
    EXPECT_FALSE(indoor(5, 3));
    // The right drag covers only column 3, rows 2 and 3, so (2, 2) stays indoor.
    Drag(SDL_BUTTON_RIGHT, {3, 2}, {3, 3});
    Release(SDL_BUTTON_RIGHT);
    EXPECT_FALSE(indoor(3, 2));
    EXPECT_FALSE(indoor(3, 3));
    EXPECT_TRUE(indoor(2, 2));

    MaterialLibrary::ApplyMaterial(6, 6, kWall, false);
    UseTool(Modes::ModeProperties, 3);  // TerritoryPrisoner
    Drag(SDL_BUTTON_LEFT, {5, 6}, {7, 6});
    Release(SDL_BUTTON_LEFT);
    EXPECT_TRUE(m_world->m_enabledGangs);
    const GangSystem& gangs = *m_world->m_gangSystem;
    EXPECT_EQ(gangs.GetGangControl(5, 6), GangSystem::PrisonerGang);
    EXPECT_EQ(gangs.GetGangControl(6, 6), GangSystem::NoGang) << "no gang holds a wall";
    EXPECT_EQ(gangs.GetGangControl(7, 6), GangSystem::PrisonerGang);
}

// With a material, the spawn tool places it at once in the empty cell under the press and adds
// nothing to a cell already covered; with no material, pressing over an object drags it.
TEST_F(InterfaceModesTest, SpawnToolPlacesIntoEmptyCellsAndDragsTheHoveredObject)
{
    Ui().SelectMode(Modes::ModeSpawn);
    Ui().SelectMaterial(kBed);
    MoveToCell(3, 3);
    Frame();
    Button(SDL_BUTTON_LEFT, true);
    Frame();
    auto countBeds = [this] {
        int beds = 0;
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
            beds += m_world->m_objects.ValidIndex(i) && m_world->m_objects[i]->m_type == kBed ? 1 : 0;
        return beds;
    };
    ASSERT_NE(m_world->GetObject(3, 3), nullptr);
    EXPECT_EQ(m_world->GetObject(3, 3)->m_type, kBed);
    Frame();
    EXPECT_EQ(countBeds(), 1) << "a covered cell takes nothing more";
    Release(SDL_BUTTON_LEFT);

    WorldObject* prisoner = Place(WorldObject::TypeEntityPrisoner, 8.5f, 8.5f);
    Ui().SelectMaterial(-1);
    MoveToCell(8, 8);
    Frame();
    Button(SDL_BUTTON_LEFT, true);
    Frame();
    ASSERT_EQ(Ui().m_hover, prisoner->m_id);
    const Vector2 start = prisoner->m_pos;
    // The mouse moves 20 by 10 screen units, and the prisoner moves by those amounts times m_zoom
    // in world units.
    MoveMouse(m_input->m_mouseX + 20, m_input->m_mouseY + 10);
    Frame();
    EXPECT_NEAR(prisoner->m_pos.x, start.x + 20 * Ui().m_zoom, 1e-4f);
    EXPECT_NEAR(prisoner->m_pos.y, start.y + 10 * Ui().m_zoom, 1e-4f);
    Release(SDL_BUTTON_LEFT);
}

}  // namespace
