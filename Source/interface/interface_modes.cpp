/*
 * Runs the build modes of the Interface. RunModeHandler picks a handler from a per-mode table,
 * using whether a tool is selected. Most handlers first call UpdateDrawMode, which turns the mouse
 * buttons into a draw state (idle, paint, rectangle or cancel) and reports the frame on which a
 * gesture completes. The handler then proposes orders to the construction system over the cell box
 * from m_anchor to m_mousePos, and commits them once the gesture completes. SelectMode and
 * SelectMaterial reset the tool and the orientation that these handlers read, and the name getters
 * read the bounds-checked tables that follow.
 */
#include "interface/interface.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "app.h"
#include "gucci/input.h"
#include "gucci/key_codes.h"
#include "interface/minimap_window.h"
#include "math/colour.h"
#include "math/vector3.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "sound/sound_system.h"
#include "world/equipment.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/room.h"
#include "world/security/gang_system.h"
#include "world/security/sector_system.h"
#include "world/security/visibility_system.h"
#include "world/work/construction_system.h"
#include "world/world.h"
#include "world/world_cell.h"
#include "world/world_object.h"

// The static_assert after each table checks its length against the count constant at compile time,
// so adding an overlay, property or deployment tool without a name fails the build.
const char* const Interface::s_overlayNames[] = {"None", "Security", "Decay", "Territory", "Contraband"};
static_assert(std::size(Interface::s_overlayNames) == Interface::NumOverlays);

const char* const Interface::s_propertyNames[] = {
    "None", "Indoor", "Visible", "TerritoryPrisoner", "TerritoryGuard", "SectorPrisoners",
};
static_assert(std::size(Interface::s_propertyNames) == Interface::NumProperties);

const char* const Interface::s_deploymentNames[] = {
    "Guards", "Patrols", "DogPatrols", "Jobs", "NoZone", "MinSecZone", "MaxSecZone", "StaffOnlyZone", "UnlockedZone",
};
static_assert(std::size(Interface::s_deploymentNames) == Interface::NumDeploymentTools);

namespace
{

// The tools of the Properties mode, in the order of s_propertyNames.
enum CellProperty
{
    PropertyNone,
    PropertyIndoor,
    PropertyVisible,
    PropertyTerritoryPrisoner,
    PropertyTerritoryGuard,
    PropertySectorPrisoners,
};

// Plans are always painted as concrete walls.
constexpr int kPlanningMaterial = MaterialLibrary::MaterialConcreteWall;
// This is pi/2. It is applied to m_orientation once for each rotate press or middle click while no
// gesture is under way.
constexpr float kQuarterTurnRadians = 1.5707964f;
// Key codes are the capital letters' character codes.
constexpr int kRotateKey = 'R';
// The developer spawn tool turns a held object by this much per pixel moved.
constexpr float kSpawnTurnRadiansPerPixel = 0.05f;
// Enough to take a sector from any control straight to the prisoners.
constexpr float kCaptureWholeSector = 9999.0f;
// This is the line width passed to Renderer::Rect for the box outline of the Properties mode.
constexpr float kPropertyOutlineWidth = 2.0f;

// N is deduced from the array itself, so the bounds check always matches the table. An index of -1
// or one past the end gives an empty string instead of reading outside the table.
template <size_t N>
std::string NameInTable(const char* const (&table)[N], int index)
{
    return index >= 0 && index < static_cast<int>(N) ? table[index] : "";
}

// The cells a gesture covers, corners included.
struct CellRect
{
    int x0;
    int y0;
    int x1;
    int y1;

    int Width() const { return x1 - x0 + 1; }
    int Height() const { return y1 - y0 + 1; }
};

// The corners are ordered and then truncated to cells. For example, anchor (5.7, 2.1) and mouse
// (3.2, 4.9) give x0=3, y0=2, x1=5, y1=4, a 3 by 3 box. The cast truncates toward zero, so
// positions just below 0 fall into cell 0.
CellRect GestureRect(const Vector2& anchor, const Vector2& mouse)
{
    return {static_cast<int>(std::min(mouse.x, anchor.x)), static_cast<int>(std::min(mouse.y, anchor.y)),
            static_cast<int>(std::max(mouse.x, anchor.x)), static_cast<int>(std::max(mouse.y, anchor.y))};
}

// Walls, cables, pipes and patrol routes run in one line through the anchor.
CellRect StraightLine(CellRect rect, const Vector2& anchor)
{
    // This keeps the longer side of the box and moves the shorter axis onto the anchor's row or
    // column.
    Interface::EnforceDrawingStraightLinesOnly(rect.x0, rect.y0, rect.x1, rect.y1, static_cast<int>(anchor.x),
                                               static_cast<int>(anchor.y));
    return rect;
}

// What a left click starts in a mode, and whether its placements turn.
struct GestureRules
{
    // When set, a left click starts a DrawRectangle drag unless Shift is held. Otherwise each held
    // frame paints one cell (DrawPaint).
    bool m_startsRectangle;
    // When set, a middle click or the R key turns m_orientation by a quarter turn while the draw
    // state is idle.
    bool m_canRotate;
};

bool IsPatrolTool(int tool)
{
    return tool == BuildModes::DeploymentPatrols || tool == BuildModes::DeploymentDogPatrols;
}

// Examples: cables drag rectangles and turn, pipes drag rectangles but don't turn, and power and
// pump stations do neither. Other utilities and all objects paint and turn. In deployment, only
// the patrol tools drag rectangles. Every mode not listed drags rectangles without turning.
GestureRules RulesOf(int mode, int tool)
{
    switch (mode)
    {
    case BuildModes::ModeObjects:
        return {false, true};
    case BuildModes::ModeUtilities:
        switch (tool)
        {
        case WorldObject::TypeElectricalCable:
            return {true, true};
        case WorldObject::TypePipeLarge:
        case WorldObject::TypePipeSmall:
            return {true, false};
        case WorldObject::TypePowerStation:
        case WorldObject::TypeWaterPumpStation:
            return {false, false};
        default:
            return {false, true};
        }
    case BuildModes::ModeDeployment:
        return {IsPatrolTool(tool), false};
    default:
        return {true, false};
    }
}

// The sound object of the gesture's sounds; null where the gesture is silent.
const char* GestureSoundObject(int mode, int tool)
{
    // Foundations, construction and utilities are silent with no tool, while planning always
    // sounds. A null result makes PlaySound do nothing.
    switch (mode)
    {
    case BuildModes::ModeFoundations:
    case BuildModes::ModeConstruction:
    case BuildModes::ModeUtilities:
        return tool == -1 ? nullptr : "_Construction";
    case BuildModes::ModePlanning:
        return "_Construction";
    case BuildModes::ModeDeployment:
        return "_Deployment";
    default:
        return nullptr;
    }
}

// The result is the sound system's handle, or -1 when silent or when there is no sound system. -1
// is the value UpdateDrawMode treats as "no selection sound playing". The event is placed at
// height 0.
int PlaySound(const char* object, const char* event, const Vector2& pos)
{
    if (!object || !g_soundSystem)
        return -1;
    return g_soundSystem->TriggerEvent(object, event, Vector3(pos.x, pos.y, 0.0f));
}

// These accessors dereference the globals without checks. RunModeHandler tests g_app, its world
// and g_inputManager before any handler that uses them runs.
World& TheAppWorld()
{
    return *g_app->m_world;
}

ConstructionSystem& Construction()
{
    return *TheAppWorld().m_constructionSystem;
}

const InputManager& Input()
{
    return *g_inputManager;
}

// The sector of the cell under the mouse, unless it is none or the outside.
Sector* DeployableSector(const Vector2& mouse)
{
    SectorSystem& sectors = *TheAppWorld().m_sectorSystem;
    Sector* sector = sectors.GetSector(sectors.GetCell(static_cast<int>(mouse.x), static_cast<int>(mouse.y)).m_sectorId);
    // A null sector and the sector with id 0 both give null. The deployment tools then do nothing.
    return sector && sector->m_id != 0 ? sector : nullptr;
}

// A right drag's cancel order, over its box.
void ProposeCancel(const Interface& ui)
{
    // While cancelling, the anchor was set at the right click, so the box spans from there to the
    // mouse.
    const CellRect rect = GestureRect(ui.m_anchor, ui.m_mousePos);
    Construction().Propose_Cancel(rect.x0, rect.y0, rect.Width(), rect.Height());
}

// One object of the tool under the mouse, or a line of them while a
// rectangle is dragged.
void ProposePlacement(const Interface& ui)
{
    // With no tool selected, nothing is proposed.
    if (ui.m_tool == -1)
        return;
    // Outside a rectangle drag, this is the single cell under the mouse. During one, it is a
    // straight line through the anchor. For example, anchor (2,2) and mouse (7,4) give a 6 by 3
    // box, which becomes cells x 2..7 on row 2.
    CellRect cells = GestureRect(ui.m_mousePos, ui.m_mousePos);
    if (ui.m_drawState == Interface::DrawRectangle)
        cells = StraightLine(GestureRect(ui.m_anchor, ui.m_mousePos), ui.m_anchor);
    Construction().Propose_PlaceObject(ui.m_tool, cells.x0, cells.y0, cells.Width(), cells.Height(), ui.m_orientation);
}

// Applies one cell property, on or off, to one cell of the map.
void UpdateCellProperty(int x, int y, int property, bool on)
{
    World& world = TheAppWorld();
    // The cell off the map is shared by every coordinate off it.
    if (!world.ValidCell(x, y))
        return;
    switch (property)
    {
    case PropertyIndoor:
        world.GetCell(x, y)->m_indoor = on;
        break;
    case PropertyVisible:
        // Painting visibility switches the world's visibility feature on, then writes 1 or 0 into
        // the cell.
        world.m_enabledVisibility = true;
        *world.m_visibilitySystem->GetCell(x, y) = on ? 1.0f : 0.0f;
        break;
    case PropertyTerritoryPrisoner:
    case PropertyTerritoryGuard:
        // Gang painting switches gangs on. Switching on only claims cells whose material does not
        // block movement. Switching off, or painting over a blocking cell, clears control instead.
        world.m_enabledGangs = true;
        if (on && !world.GetCell(x, y)->GetMaterial()->m_blockMovement)
        {
            int gang = property == PropertyTerritoryPrisoner ? GangSystem::PrisonerGang : GangSystem::StaffGang;
            world.m_gangSystem->SetGangControl(x, y, gang);
        }
        else
        {
            world.m_gangSystem->ClearGangControl(x, y);
        }
        break;
    case PropertySectorPrisoners:
    {
        SectorSystem& sectors = *world.m_sectorSystem;
        // This captures the whole sector the cell lies in. A box spread over one sector therefore
        // captures it again for every cell.
        sectors.CaptureSector(sectors.GetCell(x, y).m_sectorId, -1, kCaptureWholeSector);
        break;
    }
    default:
        break;
    }
}

// A moving object stops where the developer puts it.
void StopMoving(WorldObject* object)
{
    // Only entities and equipment have their velocity zeroed. Other types are moved without any
    // velocity change.
    if (WorldObject::IsEntity(object->m_type))
        static_cast<Entity*>(object)->m_vel.Zero();
    else if (object->m_type == WorldObject::TypeEquipment)
        static_cast<Equipment*>(object)->m_vel.Zero();
}

}  // namespace

std::string Interface::GetModeName(int mode)
{
    return NameInTable(s_modeNames, mode);
}

std::string Interface::GetOverlayName(int overlay)
{
    return NameInTable(s_overlayNames, overlay);
}

std::string Interface::GetPropertyName(int property)
{
    return NameInTable(s_propertyNames, property);
}

std::string Interface::GetDeploymentName(int tool)
{
    return NameInTable(s_deploymentNames, tool);
}

// The electricity, water and gang overlays are always switched off first, even for a negative
// mode, which then returns with m_mode unchanged. Top level clears the tool but keeps the
// orientation and selection. Utilities switches the electricity and water overlays back on when
// the world has those features enabled. Deployment starts on the Guards tool, not on no tool.
void Interface::SelectMode(int mode)
{
    WorldRenderer* renderer = g_app ? &g_app->m_worldRenderer : nullptr;
    if (renderer)
    {
        renderer->m_electricityOverlay = false;
        renderer->m_waterOverlay = false;
        renderer->m_gangs = false;
    }
    if (mode < 0)
        return;
    if (mode == ModeTopLevel)
    {
        m_mode = ModeTopLevel;
        m_tool = -1;
        return;
    }
    if (mode == ModeUtilities && renderer && g_app->m_world)
    {
        renderer->m_electricityOverlay = g_app->m_world->m_enabledElectricity;
        renderer->m_waterOverlay = g_app->m_world->m_enabledWater;
    }
    m_mode = mode;
    m_tool = -1;
    m_orientation.Set(0.0f, 1.0f);
    ClearSelection();
    if (mode == ModeDeployment)
        m_tool = BuildModes::DeploymentGuards;
}

// Each new tool starts from the same unrotated orientation (0, 1) that SelectMode uses. The draw
// state and the selection are left as they are.
void Interface::SelectMaterial(int tool)
{
    m_tool = tool;
    m_orientation.Set(0.0f, 1.0f);
}

// When the box is wider than it is tall, it becomes a row at anchorY. Otherwise, including square
// boxes, it becomes a column at anchorX. For example, a 4 by 4 box becomes a column.
void Interface::EnforceDrawingStraightLinesOnly(int& x0, int& y0, int& x1, int& y1, int anchorX, int anchorY)
{
    if (y1 - y0 + 1 < x1 - x0 + 1)
    {
        y0 = anchorY;
        y1 = anchorY;
    }
    else
    {
        x0 = anchorX;
        x1 = anchorX;
    }
}

// This is called once per frame by a handler before it proposes anything. It returns true on every
// held frame of a paint gesture, and on the release frame of a rectangle or cancel drag. The
// handler commits on that frame.
bool Interface::UpdateDrawMode()
{
    const InputManager& input = Input();
    const GestureRules rules = RulesOf(m_mode, m_tool);
    const char* soundObject = GestureSoundObject(m_mode, m_tool);
    // Ticks sound as the drag enters each new cell, the first cell of a
    // gesture too unless the last one ended there.
    static int s_tickX = -1;
    static int s_tickY = -1;

    if (m_drawState == DrawIdle)
    {
        // While idle, the anchor follows the mouse, so idle previews cover just the cell under the
        // mouse.
        m_anchor = m_mousePos;
        if (input.m_lmbClicked)
            m_drawState = rules.m_startsRectangle && !g_keys[KEY_SHIFT] ? DrawRectangle : DrawPaint;
        // This is checked after the left click, so a right click in the same frame wins and starts
        // a cancel.
        if (input.m_rmbClicked)
            m_drawState = DrawCancel;
        if (rules.m_canRotate && (input.m_mmbClicked || g_keyDeltas[kRotateKey]))
        {
            m_orientation.Rotate(kQuarterTurnRadians);
            PlaySound(soundObject, "RotateObject", m_mousePos);
        }
        // The handle is kept so the selection sound can be stopped when the drag ends.
        if (m_drawState == DrawRectangle)
            m_selectionSound = PlaySound(soundObject, "SelectionBegin", m_mousePos);
    }

    bool completed = false;
    switch (m_drawState)
    {
    case DrawPaint:
        // Each frame the left button is held, the anchor moves to the mouse and the gesture
        // completes, so painting commits one cell per frame.
        if (input.m_lmb)
        {
            m_anchor = m_mousePos;
            completed = true;
        }
        else
        {
            m_drawState = DrawIdle;
        }
        break;
    case DrawRectangle:
        // A right press during a drag abandons it without completing. After a completed release,
        // the state stays DrawRectangle for that frame and falls back to idle on the next one,
        // when m_lmb is false.
        if (input.m_rmb)
        {
            m_drawState = DrawIdle;
        }
        else if (input.m_lmbUnClicked)
        {
            PlaySound(soundObject, "SelectionEnd", m_mousePos);
            completed = true;
        }
        else if (!input.m_lmb)
        {
            m_drawState = DrawIdle;
        }
        else if (static_cast<int>(m_mousePos.x) != s_tickX || static_cast<int>(m_mousePos.y) != s_tickY)
        {
            s_tickX = static_cast<int>(m_mousePos.x);
            s_tickY = static_cast<int>(m_mousePos.y);
            PlaySound(soundObject, "SelectionTick", m_mousePos);
        }
        break;
    case DrawCancel:
        // Re-anchoring here places the start of the cancel box at the cell of the right click.
        if (input.m_rmbClicked)
            m_anchor = m_mousePos;
        if (input.m_rmbUnClicked)
            completed = true;
        else if (!input.m_rmb)
            m_drawState = DrawIdle;
        break;
    default:
        break;
    }

    // Every return to idle stops any selection sound still playing and clears its handle.
    if (m_drawState == DrawIdle && m_selectionSound != -1)
    {
        if (g_soundSystem)
            g_soundSystem->StopAllSounds(m_selectionSound, false);
        m_selectionSound = -1;
    }
    return completed;
}

// In Foundations mode the box stays a full rectangle. Only walls in Construction mode are reduced
// to a straight line.
void Interface::UpdateAndRender_ModeConstruction()
{
    const bool completed = UpdateDrawMode();
    ConstructionSystem& construction = Construction();
    if (m_drawState == DrawCancel)
    {
        ProposeCancel(*this);
    }
    else if (m_tool != -1)
    {
        CellRect rect = GestureRect(m_anchor, m_mousePos);
        if (m_mode == ModeConstruction && MaterialLibrary::IsWall(m_tool))
            rect = StraightLine(rect, m_anchor);
        construction.Propose_Construction(m_tool, rect.x0, rect.y0, rect.Width(), rect.Height());
    }
    if (completed)
        construction.Commit();
}

// A proposal is made every frame, even while idle, so the single cell under the mouse is always
// previewed.
void Interface::UpdateAndRender_ModePlanning()
{
    const bool completed = UpdateDrawMode();
    ConstructionSystem& construction = Construction();
    const CellRect rect = GestureRect(m_anchor, m_mousePos);
    if (m_drawState == DrawCancel)
        construction.Propose_CancelPlanning(rect.x0, rect.y0, rect.Width(), rect.Height());
    else
        construction.Propose_Planning(kPlanningMaterial, rect.x0, rect.y0, rect.Width(), rect.Height());
    if (completed)
    {
        construction.CommitPlanning();
        // Re-anchoring at the mouse after committing starts the next preview from a single cell.
        m_anchor = m_mousePos;
    }
}

void Interface::UpdateAndRender_ModeRooms()
{
    const bool completed = UpdateDrawMode();
    ConstructionSystem& construction = Construction();
    CellRect rect = GestureRect(m_anchor, m_mousePos);
    // Shift lays rooms of the type's smallest size along the drag.
    if (g_keys[KEY_SHIFT] && !Input().m_rmb)
    {
        int minWidth = 1;
        int minHeight = 1;
        MaterialLibrary::GetZoneMinimumSize(m_tool, minWidth, minHeight);
        // The top-left corner moves out by the zone's minimum size. For example, a 3 by 4 minimum
        // at anchor and mouse (10,10) gives x0=7, y0=6, a box 4 wide and 5 tall. The step is
        // skipped while the right button is held, so cancel boxes keep their dragged size.
        rect.x0 -= minWidth;
        rect.y0 -= minHeight;
    }
    // A cancel proposes room type -1 over the box. This branch is also what RunModeHandler relies
    // on when it runs this handler with no tool.
    if (m_drawState == DrawCancel)
        construction.Propose_Room(-1, rect.x0, rect.y0, rect.Width(), rect.Height());
    else if (m_tool != -1)
        construction.Propose_Room(m_tool, rect.x0, rect.y0, rect.Width(), rect.Height());
    if (completed)
        construction.Commit();
}

// This handler is also reached from the Utilities handler, so its rotation and line rules come
// from RulesOf with the current mode.
void Interface::UpdateAndRender_ModeObjects()
{
    const bool completed = UpdateDrawMode();
    if (m_drawState == DrawCancel)
        ProposeCancel(*this);
    else
        ProposePlacement(*this);
    if (completed)
        Construction().Commit();
}

// A left click selects the hovered object, or clears the selection when none is hovered. The same
// click then goes on to the placement handling below, so one click both selects and starts a
// gesture.
void Interface::UpdateAndRender_ModeUtilities()
{
    RenderSelection();
    if (Input().m_lmbClicked)
    {
        if (TheAppWorld().GetObject(m_hover))
        {
            SelectObject(m_hover, true);
            m_clickSelected = true;
        }
        else
        {
            ClearSelection();
        }
    }
    // Utilities are placed as objects are, cables and pipes also in lines.
    UpdateAndRender_ModeObjects();
}

void Interface::UpdateAndRender_ModeStaff()
{
    const bool completed = UpdateDrawMode();
    // A right drag cancels over its box, as in every other build mode,
    // rather than hiring whoever was previewed before it began.
    if (m_drawState == DrawCancel)
        ProposeCancel(*this);
    else if (m_tool != -1 && m_drawState != DrawRectangle)
        Construction().Propose_HireStaff(m_tool, static_cast<int>(m_mousePos.x), static_cast<int>(m_mousePos.y));
    if (completed)
        Construction().Commit();
}

// Guards, jobs and zones act only on the frame a gesture completes. Patrols propose every frame
// and commit on completion.
void Interface::UpdateAndRender_ModeDeployment()
{
    const bool completed = UpdateDrawMode();
    switch (m_tool)
    {
    case BuildModes::DeploymentGuards:
    case BuildModes::DeploymentJobs:
    {
        Sector* sector = completed ? DeployableSector(m_mousePos) : nullptr;
        if (!sector)
            break;
        const int postType =
            m_tool == BuildModes::DeploymentGuards ? WorldObject::TypeEntityGuard : WorldObject::TypeEntityPrisoner;
        const int posts = sector->CountStations(postType);
        // Guard posts have no limit, and prisoner job posts stop at GetMaxPrisonerJobs. For
        // example, with a maximum of 4 and 4 posts, a click adds nothing. m_lmbClicked holds only
        // on the first frame, so a held paint adds one post per click. A cancel removes one post,
        // never going below 0.
        const bool roomForMore = postType == WorldObject::TypeEntityGuard || posts < sector->GetMaxPrisonerJobs();
        if (m_drawState == DrawPaint && Input().m_lmbClicked && roomForMore)
            sector->SetStationCount(postType, posts + 1);
        else if (m_drawState == DrawCancel)
            sector->SetStationCount(postType, std::max(posts - 1, 0));
        break;
    }
    case BuildModes::DeploymentPatrols:
    case BuildModes::DeploymentDogPatrols:
    {
        ConstructionSystem& construction = Construction();
        const bool dogs = m_tool == BuildModes::DeploymentDogPatrols;
        const CellRect rect = GestureRect(m_anchor, m_mousePos);
        // A cancel clears patrol routes over the whole box. Setting one runs only along the
        // straight line through the anchor.
        if (m_drawState == DrawCancel)
        {
            if (dogs)
                construction.Propose_ClearDogPatrol(rect.x0, rect.y0, rect.Width(), rect.Height());
            else
                construction.Propose_ClearPatrol(rect.x0, rect.y0, rect.Width(), rect.Height());
        }
        else
        {
            const CellRect line = StraightLine(rect, m_anchor);
            if (dogs)
                construction.Propose_SetDogPatrol(line.x0, line.y0, line.Width(), line.Height());
            else
                construction.Propose_SetPatrol(line.x0, line.y0, line.Width(), line.Height());
        }
        if (completed)
            construction.Commit();
        break;
    }
    default:
    {
        Sector* sector = completed ? DeployableSector(m_mousePos) : nullptr;
        // A tool k places after DeploymentNoZone sets zone k, so the zone values must follow the
        // tool order. A cancel sets ZoneNone.
        if (!sector || m_tool < BuildModes::DeploymentNoZone || m_tool >= NumDeploymentTools)
            break;
        const int zone = m_drawState == DrawCancel ? static_cast<int>(Sector::ZoneNone)
                                                   : m_tool - BuildModes::DeploymentNoZone;
        // An unchanged zone plays no sound.
        if (sector->m_zone == zone)
            break;
        sector->m_zone = zone;
        // The sound event name is "Set" followed by the zone's name from the sector's table.
        const std::string event = std::string("Set") + Sector::s_sectorZoneNames[zone];
        if (g_soundSystem)
            g_soundSystem->TriggerEvent("_Deployment", event.c_str());
        break;
    }
    }
}

// This runs only while the left button is held. On each such frame it spawns the tool at the mouse
// cell if that cell has no object. A prisoner spawned inside a cell or holding cell is unshackled
// and assigned to that room. Spawning the avatar returns to top level and opens the minimap.
void Interface::UpdateAndRender_ModeSpawn()
{
    const InputManager& input = Input();
    if (!input.m_lmb)
        return;
    World& world = TheAppWorld();
    if (m_tool != -1)
    {
        const int cellX = static_cast<int>(m_mousePos.x);
        const int cellY = static_cast<int>(m_mousePos.y);
        if (!world.GetObject(cellX, cellY))
        {
            if (WorldObject::IsMaterial(m_tool))
            {
                MaterialLibrary::SpawnObjectAsMaterial(static_cast<float>(cellX), static_cast<float>(cellY), m_tool);
            }
            else
            {
                WorldObject* spawned =
                    world.GetObject(MaterialLibrary::ApplyObject(cellX, cellY, m_orientation, m_tool, true));
                Room* room = world.GetCell(cellX, cellY)->GetRoom();
                if (spawned && spawned->m_type == WorldObject::TypeEntityPrisoner && room &&
                    (room->m_roomType == MaterialLibrary::ZoneCell || room->m_roomType == MaterialLibrary::ZoneHoldingCell))
                {
                    static_cast<Entity*>(spawned)->m_shackled = false;
                    world.AssignPrisonerToCell(spawned->m_id, room->m_id);
                }
                else if (spawned && spawned->m_type == WorldObject::TypeEntityAvatar)
                {
                    SelectMode(ModeTopLevel);
                    MiniMapWindow::OpenMiniMap();
                }
            }
        }
    }

    // The hovered object is then dragged. With Shift held it turns by the sum of the mouse deltas
    // times 0.05. For example, 10 px right and 4 px down gives 0.7 radians. Without Shift it moves
    // by the deltas scaled by m_zoom.
    WorldObject* held = world.GetObject(m_hover);
    if (!held)
        return;
    const float motionX = static_cast<float>(input.m_mouseVelX);
    const float motionY = static_cast<float>(input.m_mouseVelY);
    if (g_keys[KEY_SHIFT])
        held->m_or.Rotate((motionX + motionY) * kSpawnTurnRadiansPerPixel);
    else
        held->m_pos += Vector2(motionX, motionY) * m_zoom;
    StopMoving(held);
}

void Interface::UpdateAndRender_ModeClone()
{
    const bool completed = UpdateDrawMode();
    ConstructionSystem& construction = Construction();
    if (m_drawState == DrawCancel)
    {
        // The dragged box becomes the zone to copy; nothing is ordered.
        const CellRect rect = GestureRect(m_anchor, m_mousePos);
        // Clearing first drops the pending clone proposal, so only the zone box remains. The early
        // return skips the commit.
        construction.Clear();
        construction.Propose_SetCloneZone(rect.x0, rect.y0, rect.Width(), rect.Height());
        return;
    }
    // The clone is proposed at the mouse cell every frame, and committed on any completed left
    // gesture.
    construction.Propose_Clone(static_cast<int>(m_mousePos.x), static_cast<int>(m_mousePos.y));
    if (completed)
        construction.Commit();
}

// The box outline is drawn every frame. Properties change only on completion, over every cell of
// the box including both edges. A cancel turns the property off, and a paint completes each held
// frame, so it sets one cell per frame.
void Interface::UpdateAndRender_ModeProperties()
{
    const bool completed = UpdateDrawMode();
    const CellRect rect = GestureRect(m_anchor, m_mousePos);
    if (g_renderer)
    {
        g_renderer->Rect(static_cast<float>(rect.x0), static_cast<float>(rect.y0), static_cast<float>(rect.Width()),
                         static_cast<float>(rect.Height()), White, kPropertyOutlineWidth);
    }
    if (!completed)
        return;
    const bool on = m_drawState != DrawCancel;
    for (int x = rect.x0; x <= rect.x1; ++x)
    {
        for (int y = rect.y0; y <= rect.y1; ++y)
            UpdateCellProperty(x, y, m_tool, on);
    }
}

// Each table row gives the handler for no tool and the handler for a selected tool. A null entry
// means nothing runs. Rows follow the mode order, and the static_assert checks only their count.
void Interface::RunModeHandler()
{
    using Handler = void (Interface::*)();
    struct ModeHandlers
    {
        // This handler is used when m_tool is -1.
        Handler m_noTool;
        // This handler is used when a tool is selected.
        Handler m_withTool;
    };
    static const ModeHandlers s_handlers[] = {
        {&Interface::UpdateAndRender_ModeTopLevel, nullptr},                                    // TopLevel
        {&Interface::UpdateAndRender_ModeTopLevel, &Interface::UpdateAndRender_ModeConstruction},  // Foundations
        {&Interface::UpdateAndRender_ModeTopLevel, &Interface::UpdateAndRender_ModeConstruction},  // Construction
        {&Interface::UpdateAndRender_ModePlanning, &Interface::UpdateAndRender_ModePlanning},
        {&Interface::UpdateAndRender_ModeTopLevel, &Interface::UpdateAndRender_ModeRooms},
        {&Interface::UpdateAndRender_ModeTopLevel, &Interface::UpdateAndRender_ModeObjects},
        {&Interface::UpdateAndRender_ModeTopLevel, nullptr},  // Overlays: the renderer reads the tool
        {&Interface::UpdateAndRender_ModeUtilities, &Interface::UpdateAndRender_ModeUtilities},
        {&Interface::UpdateAndRender_ModeTopLevel, &Interface::UpdateAndRender_ModeStaff},
        {&Interface::UpdateAndRender_ModeDeployment, &Interface::UpdateAndRender_ModeDeployment},
        {nullptr, nullptr},  // Contraband
        {&Interface::UpdateAndRender_ModeTopLevel, nullptr},  // Research
        {&Interface::UpdateAndRender_ModeTopLevel, nullptr},  // Emergencies
        {&Interface::UpdateAndRender_ModeSpawn, &Interface::UpdateAndRender_ModeSpawn},
        {&Interface::UpdateAndRender_ModeClone, &Interface::UpdateAndRender_ModeClone},
        {&Interface::UpdateAndRender_ModeTopLevel, &Interface::UpdateAndRender_ModeProperties},
    };
    static_assert(std::size(s_handlers) == NumModes);

    // These checks cover every global that the handlers and their helpers dereference without
    // checking.
    if (!g_app || !g_app->m_world || !g_inputManager || m_mode < 0 || m_mode >= NumModes)
        return;
    Handler handler = m_tool == -1 ? s_handlers[m_mode].m_noTool : s_handlers[m_mode].m_withTool;
    // Without a room type, a right drag over no selection still removes rooms.
    if (m_mode == ModeDesignation && m_tool == -1 && m_selection.empty() && (Input().m_rmb || Input().m_rmbUnClicked))
        handler = &Interface::UpdateAndRender_ModeRooms;
    if (handler)
        (this->*handler)();
}
