/*
 * Tracks what the player has selected in the top-level interface mode and turns mouse input into
 * selections, box picks, move orders, door toggles and cancel-construction rectangles. It also
 * checks and carries out the per-object actions. The selection is a list of object ids that every
 * method looks up again in the app's world, so ids whose objects have gone are skipped rather than
 * trusted. SelectObject and ClearSelection open and close the info papers together with the
 * selection, so the papers follow whatever is picked. An action index is shared by the exported
 * name table, the local Action enum and kActionJobTypes, so all three must keep the same order.
 * UpdateAndRender_ModeTopLevel runs once a frame: it reads the clicks, draws the drag box or the
 * hover highlight and the selection, then sends orders.
 */
#include <algorithm>
#include <cmath>
#include <iterator>

#include "app.h"
#include "dialog/dialog_manager.h"
#include "gucci/input.h"
#include "gucci/window_manager.h"
#include "interface/biography_window.h"
#include "interface/interface.h"
#include "interface/letter_window.h"
#include "interface/polaroid_window.h"
#include "interface/rapsheet_window.h"
#include "math/colour.h"
#include "math/vector3.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "sound/sound_system.h"
#include "text/string_utils.h"
#include "world/facilities/door.h"
#include "world/facilities/electrical.h"
#include "world/facilities/water_system.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/people/prisoner.h"
#include "world/polaroid.h"
#include "world/polaroid_system.h"
#include "world/room.h"
#include "world/security/sector_system.h"
#include "world/work/construction_system.h"
#include "world/work/finance_system.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_object.h"

// Display names indexed by action number; entry 0 is the empty name of "no action", and the last
// three are developer actions with no Action enumerator.
const char* const Interface::s_interfaceActionNames[] = {
    "",
    "Dismantle",
    "Dump",
    "Repair",
    "MedicalBay",
    "Search",
    "SearchCell",
    "SearchCellBlock",
    "Sack",
    "DoorModeNormal",
    "DoorModeLockedShut",
    "DoorModeLockedOpen",
    "SwitchOn",
    "SwitchOff",
    "(Dev)Delete",
    "(Dev)RageAttack",
    "(Dev)Properties",
};
// Only the count is checked at compile time; the order must still match the Action enum and
// kActionJobTypes by hand.
static_assert(std::size(Interface::s_interfaceActionNames) == Interface::NumActions);

namespace
{
// Values are indexes into s_interfaceActionNames and kActionJobTypes. The three door modes are
// consecutive, so action - ActionDoorModeNormal gives a door mode of 0, 1 or 2; actions past
// ActionSwitchOff fall to the default cases below.
enum Action
{
    ActionNone,
    ActionDismantle,
    ActionDump,
    ActionRepair,
    ActionMedicalBay,
    ActionSearch,
    ActionSearchCell,
    ActionSearchCellBlock,
    ActionSack,
    ActionDoorModeNormal,
    ActionDoorModeLockedShut,
    ActionDoorModeLockedOpen,
    ActionSwitchOn,
    ActionSwitchOff,
};

// The work-queue job each action orders, by action; -1 where none is
// ordered. The door, switch and developer actions ask for a None job, which
// never exists.
constexpr int kActionJobTypes[] = {
    -1,
    WorkQueueItem::TypeDismantleObject,
    WorkQueueItem::TypeDumpObject,
    WorkQueueItem::TypeRepairObject,
    -1,
    WorkQueueItem::TypeSearchObject,
    WorkQueueItem::TypeSearchObject,
    -1,
    -1,
    WorkQueueItem::TypeNone,
    WorkQueueItem::TypeNone,
    WorkQueueItem::TypeNone,
    WorkQueueItem::TypeNone,
    WorkQueueItem::TypeNone,
    WorkQueueItem::TypeNone,
    WorkQueueItem::TypeNone,
    WorkQueueItem::TypeNone,
};
static_assert(std::size(kActionJobTypes) == Interface::NumActions);

// Values returned by GetActionStatus; an already ordered job takes precedence over a matching door
// mode.
constexpr int kStatusNone = 0;
constexpr int kStatusOrdered = 1;
constexpr int kStatusCurrentDoorMode = 2;

const Colour kSelectedColour(0, 255, 0, 255);
const Colour kDestinationColour(0, 255, 0, 200);
const Colour kBoxColour(50, 50, 155, 255);
constexpr float kSelectedLineWidth = 3.0f;
constexpr float kHighlightLineWidth = 2.0f;
constexpr float kBoxLineWidth = 2.0f;
constexpr float kDestinationLineWidth = 2.0f;
// Outlines stand this far out of the object's drawing.
constexpr float kOutlineMargin = 0.2f;
constexpr float kSelectedRingRadius = 0.7f;
constexpr int kSelectedRingSegments = 20;
constexpr float kHoverRingRadius = 0.6f;
constexpr int kHoverRingSegments = 30;
constexpr float kDestinationRadius = 0.2f;
constexpr int kDestinationSegments = 30;
// A left drag shorter than this is still a click.
constexpr float kDragThreshold = 0.5f;
// A box takes the people standing within half a cell of it.
constexpr float kBoxReach = 0.5f;

// The papers' places on the screen.
constexpr float kSheetMargin = 10.0f;
constexpr float kRapSheetWidthShare = 0.65f;
constexpr float kRapSheetHeightShare = 0.9f;
constexpr float kPolaroidHeightShare = 0.7f;
constexpr float kPolaroidAspect = 400.0f / 486.0f;
constexpr float kPolaroidMargin = 20.0f;
constexpr float kLetterShare = 0.95f;

// Reports 0 by 0 when no window manager exists, which places windows against the top-left corner.
void ScreenSize(int& width, int& height)
{
    width = g_windowManager ? g_windowManager->m_screenW : 0;
    height = g_windowManager ? g_windowManager->m_screenH : 0;
}

// Callers make a window only while a dialog manager exists.
void OpenWindow(DialogWindow* window)
{
    // Registers the window with no parent.
    g_dialogManager->RegisterWindow(window, nullptr);
}

World* TheAppWorld()
{
    return g_app ? g_app->m_world : nullptr;
}

void PlayStaffSound(const char* event)
{
    if (g_soundSystem)
        g_soundSystem->TriggerEvent("_StaffControl", event);
}

void PlaySoundAt(const char* object, const char* event, const Vector2& pos)
{
    if (g_soundSystem)
        g_soundSystem->TriggerEvent(object, event, Vector3(pos.x, pos.y, 0.0f));
}

// Tests one property bit of the object's material-library entry; several bits may be set at once.
bool HasProperty(const WorldObject& object, int property)
{
    return (MaterialLibrary::GetObject(object.m_type).m_properties & property) != 0;
}

// Truncates the position to its cell, e.g. (3.7, 5.2) reads cell (3, 5); the result is null
// outside any room.
Room* RoomAt(World& world, const Vector2& pos)
{
    return world.GetCell(static_cast<int>(pos.x), static_cast<int>(pos.y))->GetRoom();
}

// Cells, holding cells and solitary confinement all count as cells; any other room type or no room
// does not.
bool IsCellRoom(const Room* room)
{
    return room && (room->m_roomType == MaterialLibrary::ZoneCell || room->m_roomType == MaterialLibrary::ZoneHoldingCell ||
                    room->m_roomType == MaterialLibrary::ZoneSolitary);
}

// Searches reach prisoners and what stands in their cells.
bool IsSearchable(World& world, const WorldObject& object)
{
    if (object.m_type == WorldObject::TypeEntityPrisoner)
        return true;
    // Lights are excluded even when fixed inside a cell.
    return HasProperty(object, MaterialLibrary::PropertyStaticObject) && object.m_type != WorldObject::TypeLight &&
           IsCellRoom(RoomAt(world, object.m_pos));
}

// A press with the mouse still within half a cell of the anchor stays a click, so selecting one
// object does not start a box.
bool IsLeftDragging(const Interface& ui)
{
    return g_inputManager && g_inputManager->m_lmb && (ui.m_anchor - ui.m_mousePos).Mag() > kDragThreshold;
}

// The rectangle between two corners, whichever way it was dragged.
void DrawBox(const Vector2& a, const Vector2& b, const Colour& colour, float lineWidth)
{
    // E.g. corners (5, 2) and (3, 6) draw a 2 by 4 rectangle from (3, 2).
    g_renderer->Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y), colour,
                     lineWidth);
}

// Covers every object in the clicked object's sector, not just its room. The sound fires once per
// search ordered, always at the clicked object's position.
void SearchCellBlock(World& world, const WorldObject& object)
{
    const int sectorId =
        world.m_sectorSystem->GetCell(static_cast<int>(object.m_pos.x), static_cast<int>(object.m_pos.y)).m_sectorId;
    LList<ObjectId> block;
    world.GetObjectsInSector(sectorId, block);
    for (int i = 0; i < block.Size(); ++i)
    {
        WorldObject* other = world.GetObject(block[i]);
        if (!other || !IsSearchable(world, *other))
            continue;
        world.m_workQueue->Request_SearchObject(other->m_id);
        PlaySoundAt("_Contraband", "OrderCellSearch", object.m_pos);
    }
}

void SearchCell(World& world, const WorldObject& object)
{
    // For a prisoner this is his assigned cell, wherever he happens to stand; for anything else it
    // is the room under it.
    const Room* room = object.m_type == WorldObject::TypeEntityPrisoner
                           ? world.GetRoom(static_cast<const Prisoner&>(object).m_cell)
                           : RoomAt(world, object.m_pos);
    if (!room)
        return;
    LList<int> jobs;
    world.m_workQueue->Request_SearchRoom(room->m_id, jobs, true);
    // Plays the sound only if the request produced at least one job.
    if (jobs.Size() > 0)
        PlaySoundAt("_Contraband", "OrderCellSearch", object.m_pos);
}

// The two checks are independent, so a type that matched both would be switched and toggled.
void Switch(World& world, WorldObject& object, bool on)
{
    if (WorldObject::IsElectrical(object.m_type))
        static_cast<Electrical&>(object).Switch(on);
    if (object.m_type == WorldObject::TypePipeValve)
        world.m_waterSystem->ToggleValve(static_cast<int>(object.m_pos.x), static_cast<int>(object.m_pos.y), on);
}
}  // namespace

bool Interface::IsCommandableStaff(int objectType)
{
    return objectType == WorldObject::TypeEntityGuard || objectType == WorldObject::TypeEntityRiotGuard ||
           objectType == WorldObject::TypeEntityParamedic || objectType == WorldObject::TypeEntityFireman;
}

// Replaces the selection rather than adding to it. openInfo only governs the biography: prisoners
// always get their rap sheet, and photos always get their preview.
void Interface::SelectObject(const ObjectId& id, [[maybe_unused]] bool openInfo)
{
    ClearSelection();
    World* world = TheAppWorld();
    WorldObject* object = world ? world->GetObject(id) : nullptr;
    if (!object)
        return;
    m_selection.push_back(id);
    const bool prisoner = object->m_type == WorldObject::TypeEntityPrisoner;
    const bool polaroid = object->m_type == WorldObject::TypePolaroid;
    const bool windows = g_dialogManager != nullptr;
    int screenW, screenH;
    ScreenSize(screenW, screenH);
    if (windows && openInfo && !prisoner && !polaroid)
    {
        auto* sheet = new BiographyWindow(id);
        OpenWindow(sheet);
        // Against the right edge and centred vertically; the screen height is halved as an integer
        // first.
        sheet->SetPosition(static_cast<float>(screenW) - sheet->m_w - kSheetMargin,
                           static_cast<float>(screenH / 2) - sheet->m_h / 2.0f);
    }
    if (prisoner)
    {
        if (windows)
        {
            auto* file = new RapSheetWindow(id);
            const auto height = static_cast<float>(screenH);
            // Both sides come from the screen height, e.g. 1000 pixels gives 650 by 900; the size
            // is set before opening and the layout is refreshed after positioning.
            file->SetSize(kRapSheetWidthShare * height, kRapSheetHeightShare * height);
            OpenWindow(file);
            file->SetPosition(static_cast<float>(screenW) - file->m_w, kSheetMargin);
            file->HandleResize();
        }
        if (g_soundSystem)
            g_soundSystem->TriggerEvent("_Reports", "SelectPrisoner");
    }
    // A photo found lying about is the player's; it leaves the ground.
    if (polaroid)
    {
        // Marks the photo for removal; the id stays in m_selection, and later lookups skip it once
        // the world drops the object.
        object->m_delete = true;
        const int index = static_cast<Polaroid*>(object)->m_polaroidIndex;
        PolaroidSystem::UnlockPolaroid(index);
        // The photo is unlocked even when its index is out of range; only the preview depends on
        // the bounds check.
        if (windows && index >= 0 && index < static_cast<int>(PolaroidSystem::s_polaroids.size()))
        {
            auto* preview = new PolaroidPreviewWindow(PolaroidSystem::s_polaroids[index]->m_name);
            OpenWindow(preview);
            const float height = kPolaroidHeightShare * static_cast<float>(screenH);
            // E.g. a 1000-pixel screen gives 700 high by about 576 wide, keeping the photo's
            // 400:486 shape.
            preview->SetSize(kPolaroidAspect * height, height);
            preview->SetPosition(kPolaroidMargin, kPolaroidMargin);
        }
    }
}

void Interface::ClearSelection()
{
    m_selection.clear();
    // The tracked object is dropped with the selection.
    m_tracked.SetInvalid();
    // The papers belong to the selection.
    CloseWindowNamed("Biography");
    CloseWindowNamed("Rapsheet");
}

void Interface::AddToSelection(const ObjectId& id)
{
    if (!IsSelected(id))
        m_selection.push_back(id);
}

bool Interface::IsSelected(const ObjectId& id) const
{
    return std::find(m_selection.begin(), m_selection.end(), id) != m_selection.end();
}

ObjectId Interface::GetSingleSelection() const
{
    // Returns an empty id when none or several are selected.
    return m_selection.size() == 1 ? m_selection.front() : ObjectId();
}

int Interface::CountNumSelected(int objectType) const
{
    World* world = TheAppWorld();
    if (!world)
        return 0;
    // Ids whose objects no longer exist are not counted.
    return static_cast<int>(std::count_if(m_selection.begin(), m_selection.end(), [&](const ObjectId& id) {
        const WorldObject* object = world->GetObject(id);
        return object && object->m_type == objectType;
    }));
}

void Interface::UpdateUnitSelection()
{
    World* world = TheAppWorld();
    // Read before clearing, so the selection sound can compare old and new counts.
    const size_t before = m_selection.size();
    ClearSelection();
    if (!world)
        return;
    const float minX = std::min(m_anchor.x, m_mousePos.x);
    const float maxX = std::max(m_anchor.x, m_mousePos.x);
    const float minY = std::min(m_anchor.y, m_mousePos.y);
    const float maxY = std::max(m_anchor.y, m_mousePos.y);
    // The search zone is widened by half a cell and rounded out to whole cells, e.g. minX 2.3 and
    // maxX 4.8 give x0 = 1 and width 5.
    const int x0 = static_cast<int>(minX - kBoxReach);
    const int y0 = static_cast<int>(minY - kBoxReach);
    const int width = static_cast<int>(maxX + 1.0f + kBoxReach) - x0;
    const int height = static_cast<int>(maxY + 1.0f + kBoxReach) - y0;

    // One search per commandable type: a box over a crowded prison lists
    // thousands of objects, of which only the staff matter.
    std::vector<ObjectId> found;
    // Only commandable staff types are queried; prisoners and objects are never box-selected.
    for (int type : {WorldObject::TypeEntityGuard, WorldObject::TypeEntityRiotGuard, WorldObject::TypeEntityParamedic,
                     WorldObject::TypeEntityFireman})
        world->GetObjectsInZone(x0, y0, width, height, found, type);
    for (const ObjectId& id : found)
    {
        const auto* person = static_cast<const Entity*>(world->GetObject(id));
        // Dead or incapacitated staff cannot be picked by a box.
        if (!person || person->IsDead() || person->IsIncapacitated())
            continue;
        const Vector2& pos = person->m_pos;
        // The exact strict test against the widened box discards the extra people that the
        // whole-cell zone brought in.
        if (pos.x > minX - kBoxReach && pos.x < maxX + kBoxReach && pos.y > minY - kBoxReach &&
            pos.y < maxY + kBoxReach)
            m_selection.push_back(id);
    }

    // Only the counts are compared, so a box that swaps one guard for another plays no sound.
    if (m_selection.size() > before)
        PlayStaffSound("SelectUnit");
    else if (m_selection.size() < before)
        PlayStaffSound("DeselectUnit");
}

void Interface::RenderSelection()
{
    World* world = TheAppWorld();
    if (!world || !g_renderer)
        return;
    LList<Vector2> destinations;
    // Computed for the cursor as if a right click happened now, with entry i belonging to selected
    // object i; the same call gives the real orders below.
    world->m_navigationSystem->CalculateGroupDestination(m_mousePos, static_cast<int>(m_selection.size()), destinations);
    const bool dragging = IsLeftDragging(*this);
    WorldRenderer& renderer = g_app->m_worldRenderer;
    for (size_t i = 0; i < m_selection.size(); ++i)
    {
        const WorldObject* object = world->GetObject(m_selection[i]);
        if (!object)
            continue;
        // Objects that are not entities get their drawn bounds outlined, enlarged by the margin on
        // every side.
        if (!WorldObject::IsEntity(object->m_type))
        {
            float x0, x1, y0, y1;
            if (renderer.GetDrawnBounds(*object, x0, x1, y0, y1))
                g_renderer->Rect(x0 - kOutlineMargin, y0 - kOutlineMargin, x1 - x0 + 2.0f * kOutlineMargin,
                                 y1 - y0 + 2.0f * kOutlineMargin, kSelectedColour, kSelectedLineWidth);
            continue;
        }
        g_renderer->Circle(object->m_pos.x, object->m_pos.y, kSelectedRingRadius, kSelectedRingSegments,
                           kSelectedColour, kSelectedLineWidth);
        // Where a right click would send him.
        if (static_cast<int>(i) < destinations.Size() && !dragging)
            g_renderer->Circle(destinations[static_cast<int>(i)].x, destinations[static_cast<int>(i)].y,
                               kDestinationRadius, kDestinationSegments, kDestinationColour, kDestinationLineWidth);
    }
}

void Interface::UpdateAndRender_ModeTopLevel()
{
    World* world = TheAppWorld();
    const InputManager* input = g_inputManager;
    if (!world || !input)
        return;

    // The anchor is stored on every press so that a later drag measures from it.
    if (input->m_lmbClicked)
    {
        m_anchor = m_mousePos;
        // Clicking an object selects it and ends the frame early, so no box, hover or selection is
        // drawn this frame.
        if (world->GetObject(m_hover))
        {
            SelectObject(m_hover, true);
            PlayStaffSound("SelectUnit");
            return;
        }
        if (!m_selection.empty())
            PlayStaffSound("ClearSelection");
        ClearSelection();
    }
    // While m_clickSelected is set, a held left button does not start a box; releasing the button
    // resets it.
    if (m_clickSelected && !input->m_lmb)
        m_clickSelected = false;

    // With nothing selected, a right click operates a door. The plain door type is excluded, and
    // during a lockdown the player-opened flag flips instead of a request to open.
    if (input->m_rmbClicked && m_selection.empty())
    {
        WorldObject* hovered = world->GetObject(m_hover);
        if (hovered && WorldObject::IsDoor(hovered->m_type) && hovered->m_type != WorldObject::TypeDoor)
        {
            auto* door = static_cast<Door*>(hovered);
            if (world->m_doorsLockedDown)
                door->m_playerOpened = !door->m_playerOpened;
            else
                door->RequestOpen(nullptr);
        }
        m_anchor = m_mousePos;
    }

    // A box drag reselects every frame, so the selection follows the mouse until release.
    if (!m_clickSelected && IsLeftDragging(*this))
    {
        UpdateUnitSelection();
        if (g_renderer)
            DrawBox(m_anchor, m_mousePos, kBoxColour, kBoxLineWidth);
    }
    else if (const WorldObject* hovered = world->GetObject(m_hover); hovered && g_renderer)
    {
        float x0, x1, y0, y1;
        if (WorldObject::IsEntity(hovered->m_type))
            g_renderer->Circle(hovered->m_pos.x, hovered->m_pos.y, kHoverRingRadius, kHoverRingSegments,
                               kSelectedColour, kHighlightLineWidth);
        else if (g_app->m_worldRenderer.GetDrawnBounds(*hovered, x0, x1, y0, y1))
            g_renderer->Rect(x0, y0, x1 - x0, y1 - y0, kSelectedColour, kHighlightLineWidth);
    }

    // Drawn every frame after the hover highlight, so the selection outlines appear over it.
    RenderSelection();

    // Orders are sent on release, not on press, and only to entities; other selected objects keep
    // their slot in the destination list but receive nothing.
    if (input->m_rmbUnClicked && !m_selection.empty())
    {
        LList<Vector2> destinations;
        world->m_navigationSystem->CalculateGroupDestination(m_mousePos, static_cast<int>(m_selection.size()),
                                                             destinations);
        PlayStaffSound("MoveOrder");
        for (size_t i = 0; i < m_selection.size() && static_cast<int>(i) < destinations.Size(); ++i)
        {
            WorldObject* object = world->GetObject(m_selection[i]);
            if (!object || !WorldObject::IsEntity(object->m_type))
                continue;
            const Vector2& destination = destinations[static_cast<int>(i)];
            static_cast<Entity*>(object)->PlayerSetsTarget(destination.x, destination.y, m_hover);
        }
        m_anchor = m_mousePos;
        // The order ends the selection.
        ClearSelection();
        return;
    }

    // With nothing selected, the right button drives the draw mode. Any state other than a cancel
    // clears the construction proposals; a cancel covers whole cells inclusively, e.g. anchor
    // (2.5, 3.1) and mouse (5.9, 1.2) give a 4 by 3 area from (2, 1), committed once
    // UpdateDrawMode reports completion.
    if (m_selection.empty() && (input->m_rmbClicked || input->m_rmb || input->m_rmbUnClicked))
    {
        const bool completed = UpdateDrawMode();
        ConstructionSystem& construction = *world->m_constructionSystem;
        if (m_drawState != DrawCancel)
        {
            construction.Clear();
            return;
        }
        const int x0 = static_cast<int>(std::min(m_mousePos.x, m_anchor.x));
        const int y0 = static_cast<int>(std::min(m_mousePos.y, m_anchor.y));
        const int x1 = static_cast<int>(std::max(m_mousePos.x, m_anchor.x));
        const int y1 = static_cast<int>(std::max(m_mousePos.y, m_anchor.y));
        construction.Propose_Cancel(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
        if (completed)
            construction.Commit();
    }
}

std::string Interface::GetActionName(int action)
{
    // Any out-of-range action yields the empty name rather than indexing past the table.
    return action >= 0 && action < NumActions ? s_interfaceActionNames[action] : "";
}

bool Interface::IsValidAction(int action, const ObjectId& id) const
{
    World* world = TheAppWorld();
    const WorldObject* object = world ? world->GetObject(id) : nullptr;
    if (!object)
        return false;
    const int type = object->m_type;
    // Static objects and utilities are fixtures, which can be dismantled and, when damaged,
    // repaired.
    const bool fixture = HasProperty(*object, MaterialLibrary::PropertyStaticObject) ||
                         HasProperty(*object, MaterialLibrary::PropertyUtility);
    switch (action)
    {
    case ActionDismantle:
        return fixture;
    case ActionDump:
        return HasProperty(*object, MaterialLibrary::PropertyMaterial) ||
               HasProperty(*object, MaterialLibrary::PropertyStaticObject);
    case ActionRepair:
        // Undamaged fixtures cannot be repaired.
        return object->m_damage > 0.0f && fixture;
    case ActionSearch:
    case ActionSearchCell:
    case ActionSearchCellBlock:
        return IsSearchable(*world, *object);
    case ActionSack:
        // Only staff can be sacked, and not while broken.
        return HasProperty(*object, MaterialLibrary::PropertyStaff) && !object->IsBroken();
    case ActionDoorModeNormal:
    case ActionDoorModeLockedShut:
    case ActionDoorModeLockedOpen:
        return WorldObject::IsDoor(type);
    case ActionSwitchOn:
    case ActionSwitchOff:
        // Only switchable electrical types or pipe valves can be switched.
        return (WorldObject::IsElectrical(type) && Electrical::IsSwitchable(type)) ||
               type == WorldObject::TypePipeValve;
    default:
        // No action, the medical bay and the developer's actions.
        return false;
    }
}

// An already ordered job is reported before anything else and leaves text untouched. Otherwise
// repair fills text with the negated cost, e.g. 150 becomes "$-150", and a door action matching
// the door's current mode reports that.
int Interface::GetActionStatus(int action, const ObjectId& id, std::string& text) const
{
    World* world = TheAppWorld();
    const WorldObject* object = world ? world->GetObject(id) : nullptr;
    if (!object || action < 0 || action >= NumActions)
        return kStatusNone;
    const int jobType = kActionJobTypes[action];
    // Actions with -1 are never treated as ordered; those asking for a None job find no match.
    if (jobType != -1 && world->m_workQueue->LookupJob(id, jobType))
        return kStatusOrdered;
    if (action == ActionRepair)
        text = ToString("$%d", -MaterialLibrary::GetRepairCost(object->m_type, object->m_damage));
    const bool doorMode = action >= ActionDoorModeNormal && action <= ActionDoorModeLockedOpen;
    // Door modes 0, 1 and 2 line up with the three consecutive door actions.
    if (doorMode && WorldObject::IsDoor(object->m_type) &&
        static_cast<const Door*>(object)->m_mode == action - ActionDoorModeNormal)
        return kStatusCurrentDoorMode;
    return kStatusNone;
}

// Returns false when the object is gone, the action is invalid for it, its job is already queued
// or a repair cannot be paid for; otherwise true, even when a cell search finds nothing to order.
bool Interface::PerformAction(int action, const ObjectId& id)
{
    std::string unused;
    World* world = TheAppWorld();
    WorldObject* object = world ? world->GetObject(id) : nullptr;
    if (!object || !IsValidAction(action, id) || GetActionStatus(action, id, unused) == kStatusOrdered)
        return false;
    WorkQueue& queue = *world->m_workQueue;
    switch (action)
    {
    case ActionDismantle:
        queue.Request_DismantleObject(id);
        break;
    case ActionDump:
        queue.Request_DumpObject(id);
        break;
    case ActionRepair:
    {
        // Affordability is checked before charging, and the charge is taken as the repair is
        // requested.
        const int cost = MaterialLibrary::GetRepairCost(object->m_type, object->m_damage);
        if (!world->m_financeSystem->CanAfford(cost))
            return false;
        world->m_financeSystem->IncurCost(cost, "Repair");
        queue.Request_RepairObject(id);
        break;
    }
    case ActionSearch:
        queue.Request_SearchObject(id);
        PlaySoundAt("_Contraband", "OrderPrisonerSearch", object->m_pos);
        break;
    case ActionSearchCell:
        SearchCell(*world, *object);
        break;
    case ActionSearchCellBlock:
        SearchCellBlock(*world, *object);
        break;
    case ActionSack:
        // He leaves at the world's next update.
        object->m_delete = true;
        break;
    case ActionDoorModeNormal:
    case ActionDoorModeLockedShut:
    case ActionDoorModeLockedOpen:
        // Sets the mode directly with no work-queue job; IsValidAction has already confirmed the
        // object is a door.
        static_cast<Door*>(object)->m_mode = action - ActionDoorModeNormal;
        break;
    case ActionSwitchOn:
    case ActionSwitchOff:
        Switch(*world, *object, action == ActionSwitchOn);
        break;
    default:
        break;
    }
    return true;
}

// Opens the letter when it is closed and closes it when it is open; nothing happens without a
// dialog manager.
void Interface::ToggleCeosLetter()
{
    if (!g_dialogManager)
        return;
    if (g_dialogManager->FindOpenWindow(LetterWindow::WindowName))
    {
        CloseWindowNamed(LetterWindow::WindowName);
        return;
    }
    int screenW, screenH;
    ScreenSize(screenW, screenH);
    auto* letter = new LetterWindow;
    // A square at 95% of the screen height, e.g. 950 by 950 on a 1000-pixel screen, then centred.
    const float side = kLetterShare * static_cast<float>(screenH);
    letter->SetSize(side, side);
    OpenWindow(letter);
    letter->Centralise();
}
