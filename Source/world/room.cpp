/*
 * Keeps the list of cells painted as one room, together with their bounding box, and tells the
 * world and the entity needs library when the room changes, is created or is destroyed.
 * EvaluateRequirements walks the zone template's requirement slots, runs one Evaluate_ check per
 * slot, and stores each result and an overall failure flag. The boundary, neighbour and empty-cell
 * queries append to the caller's list. GetStackPosition picks a delivery cell by weighing the work
 * queue's pending jobs against what already lies there. Most methods dereference TheWorld()
 * directly; the needs library notifications go through NeedsLibrary instead.
 */
#include "world/room.h"

#include <algorithm>

#include "debug/debug_utils.h"
#include "profiler/profiler.h"
#include "sound/sound_system.h"
#include "world/people/entity_needs_library.h"
#include "world/security/escape_map.h"
#include "world/security/escape_tunnel_manager.h"
#include "world/people/prisoner.h"
#include "world/security/sector_system.h"
#include "world/stack.h"
#include "world/work/work_queue.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{

// Bounds of a room without cells.
constexpr int kNoBoundsMin = 99999;
constexpr int kNoBoundsMax = 0;
// A cell with this many deliveries on their way takes no more.
constexpr int kMaxPendingDeliveries = 4;
// A discovered tunnel dug further than this breaks a cell's walls.
constexpr float kTunnelBreach = 0.5f;


// The needs library of the current world; null while the world is being
// built or torn down.
EntityNeedsLibrary* NeedsLibrary()
{
    // Both the world and its library are checked, so a room can be destroyed or have its bounds
    // recomputed while no world is present.
    World* world = TheWorld();
    return world ? world->m_entityNeedsLibrary.get() : nullptr;
}

// Cells, holding cells and solitary rooms all count as prisoner accommodation for the tunnel test
// in Evaluate_Enclosed.
bool IsPrisonCell(int roomType)
{
    return roomType == MaterialLibrary::ZoneCell || roomType == MaterialLibrary::ZoneHoldingCell ||
           roomType == MaterialLibrary::ZoneSolitary;
}

}  // namespace

Room::Room()
{
    // Id and Entity register their own sub-fields under these names.
    m_id.RegisterData(m_registry, "Id");
    m_entity.RegisterData(m_registry, "Entity");
    m_registry.RegisterData("RoomType", &m_roomType);
    m_registry.RegisterData("Name", &m_name);
    // RoomType is given the zone names as its enumeration, indexed by zone number.
    m_registry.ProvideEnum("RoomType", MaterialLibrary::NumZones, MaterialLibrary::s_zoneNames);
}

Room::~Room()
{
    // The needs library is told this room is gone as a provider; this is skipped when there is no
    // world or no library.
    if (EntityNeedsLibrary* needs = NeedsLibrary())
        needs->NotifyProviderDestroyed(this);
}

void Room::AddCell(int x, int y)
{
    // Each added cell rebuilds the bounds and notifies the world, so adding N cells costs N full
    // bound scans.
    m_cells.PutData(WorldPosition(x, y));
    UpdateBounds();
    TheWorld()->NotifyRoomScratched();
}

void Room::RemoveCell(int x, int y)
{
    WorldPosition cell(x, y);
    // The walk runs backwards so that removing an entry skips none of the later ones, and every
    // duplicate entry of the cell goes.
    for (int i = m_cells.Size() - 1; i >= 0; --i)
    {
        if (m_cells[i] == cell)
            m_cells.RemoveData(i);
    }
    UpdateBounds();
    TheWorld()->NotifyRoomScratched();
}

void Room::UpdateBounds()
{
    // Starting from inverted bounds lets the first cell set all four. A single cell at (5, 7)
    // gives min and max both (5, 7); with no cells they stay at 99999 and 0.
    m_minX = kNoBoundsMin;
    m_minY = kNoBoundsMin;
    m_maxX = kNoBoundsMax;
    m_maxY = kNoBoundsMax;
    for (int i = 0; i < m_cells.Size(); ++i)
    {
        m_minX = std::min(m_minX, m_cells[i].x);
        m_minY = std::min(m_minY, m_cells[i].y);
        m_maxX = std::max(m_maxX, m_cells[i].x);
        m_maxY = std::max(m_maxY, m_cells[i].y);
    }
    // A move is reported to the needs library every time, even when the bounds come out unchanged.
    if (EntityNeedsLibrary* needs = NeedsLibrary())
        needs->NotifyProviderMoved(this);
}

void Room::Initialise()
{
    World* world = TheWorld();
    // The room's sound event is named after its zone, and an out-of-range type falls back to the
    // ZoneNone name. The sound object id is the room's index paired with its unique id negated.
    if (g_soundSystem)
    {
        const char* event = m_roomType >= 0 && m_roomType < MaterialLibrary::NumZones
                                ? MaterialLibrary::s_zoneNames[m_roomType]
                                : MaterialLibrary::s_zoneNames[MaterialLibrary::ZoneNone];
        g_soundSystem->TriggerEvent(SoundObjectId(m_id.m_index, -m_id.m_uniqueId), event);
    }

    // A Cell's stored prisoner must still exist and be a prisoner; otherwise the link is cleared
    // rather than left pointing at some other object.
    if (m_roomType == MaterialLibrary::ZoneCell && m_entity.IsValid())
    {
        WorldObject* prisoner = world->GetObject(m_entity);
        if (!prisoner || prisoner->m_type != WorldObject::TypeEntityPrisoner)
        {
            AppDebugOut("Warning: Cell %d has invalid prisoner id [%d %d]. Resetting to empty.\n", m_id.m_uniqueId,
                        m_entity.m_index, m_entity.m_uniqueId);
            m_entity.SetInvalid();
        }
    }

    // The room is announced as a provider last, after the prisoner link has been checked.
    if (EntityNeedsLibrary* needs = NeedsLibrary())
        needs->NotifyProviderCreated(this);
}

void Room::Read(Directory* directory)
{
    m_registry.Read(directory);
    // A loaded room with no type is treated as a Cell, so it still gets a real zone template.
    if (m_roomType == MaterialLibrary::ZoneNone)
    {
        AppDebugOut("ERROR with load: Room [id.i %d id.u %d] has no type. Assuming it's a Cell\n", m_id.m_index,
                    m_id.m_uniqueId);
        m_roomType = MaterialLibrary::ZoneCell;
    }
}

void Room::Write(Directory* directory)
{
    // Only the registered fields are written; the cell list is not among them.
    m_registry.Write(directory, true);
}

// Rooms do no per-frame work here.
void Room::Update(float)
{
}

void Room::EvaluateRequirements()
{
    // Every slot is checked even after a failure, so m_requirementResults holds a result for each
    // one. An unused slot (TypeNone) passes, and an unrecognised type fails.
    ProfileObject profile("EvaluateRoom");
    const ZoneTemplate& zone = MaterialLibrary::GetZone(m_roomType);
    bool failed = false;
    for (int i = 0; i < ZoneTemplate::MaxRequirements; ++i)
    {
        const ZoneRequirement& requirement = zone.m_requirements[i];
        bool holds = false;
        switch (requirement.m_type)
        {
            case ZoneRequirement::TypeNone:
                holds = true;
                break;
            case ZoneRequirement::TypeMinimumSize:
                holds = Evaluate_MinimumSize(requirement.m_x, requirement.m_y);
                break;
            case ZoneRequirement::TypeObject:
                holds = Evaluate_ObjectType(requirement.m_objectType);
                break;
            case ZoneRequirement::TypeIndoor:
                holds = Evaluate_Indoor();
                break;
            case ZoneRequirement::TypeSolidGround:
                holds = Evaluate_SolidGround();
                break;
            case ZoneRequirement::TypeSecure:
                holds = Evaluate_Secure();
                break;
            case ZoneRequirement::TypeEnclosed:
                holds = Evaluate_Enclosed();
                break;
            default:
                break;
        }
        m_requirementResults[i] = holds;
        // Any failing slot marks the whole room as failed.
        failed = failed || !holds;
    }
    m_requirementsFailed = failed;
}

// Measures the cells' extent afresh rather than reading m_minX and the other bounds. Cells
// spanning x 3..6 and y 10..11 give 4 by 2, which meets a 2 by 4 requirement through the swapped
// test. With no cells, width and height come out at 1 minus the world's size, so any positive
// requirement fails.
bool Room::Evaluate_MinimumSize(int w, int h)
{
    World* world = TheWorld();
    int minX = world->m_numCellsX;
    int minY = world->m_numCellsY;
    int maxX = 0;
    int maxY = 0;
    for (int i = 0; i < m_cells.Size(); ++i)
    {
        minX = std::min(minX, m_cells[i].x);
        minY = std::min(minY, m_cells[i].y);
        maxX = std::max(maxX, m_cells[i].x);
        maxY = std::max(maxY, m_cells[i].y);
    }
    int width = maxX - minX + 1;
    int height = maxY - minY + 1;
    // Either way round.
    return (height >= h && width >= w) || (width >= h && height >= w);
}

bool Room::Evaluate_ObjectType(int type)
{
    // A type the data file misspelt names no object; -1 would mean any type.
    if (type < 0)
        return false;
    // One object of that type anywhere in the room is enough.
    LList<ObjectId> objects;
    TheWorld()->GetObjectsInRoom(m_id, objects, type);
    return objects.Size() > 0;
}

bool Room::Evaluate_Indoor()
{
    World* world = TheWorld();
    for (int i = 0; i < m_cells.Size(); ++i)
    {
        // A single outdoor cell fails the room; a room with no cells passes.
        if (!world->GetCell(m_cells[i].x, m_cells[i].y)->m_indoor)
            return false;
    }
    return true;
}

bool Room::Evaluate_SolidGround()
{
    World* world = TheWorld();
    for (int i = 0; i < m_cells.Size(); ++i)
    {
        int material = world->GetCell(m_cells[i].x, m_cells[i].y)->m_material;
        // Dirt or grass anywhere fails the room; every other floor material passes.
        if (material == MaterialLibrary::MaterialDirt || material == MaterialLibrary::MaterialGrass)
            return false;
    }
    return true;
}

bool Room::Evaluate_Secure()
{
    World* world = TheWorld();
    for (int i = 0; i < m_cells.Size(); ++i)
    {
        // The escape map judges each cell, and one insecure cell fails the room.
        if (!world->m_escapeMap->IsSecure(m_cells[i].x, m_cells[i].y))
            return false;
    }
    return true;
}

bool Room::Evaluate_Enclosed()
{
    // Every cell just outside the room must be a wall or hold a door; any other neighbour is an
    // opening.
    World* world = TheWorld();
    LList<WorldPosition> neighbours;
    GetNeighbourCells(neighbours);
    for (int i = 0; i < neighbours.Size(); ++i)
    {
        const WorldPosition& p = neighbours[i];
        // Materials that block movement close that edge on their own.
        if (world->GetCell(p.x, p.y)->GetMaterial()->m_blockMovement)
            continue;
        LList<ObjectId> doors;
        // Any object with the door property on the cell counts; whether the door is open or locked
        // is not checked.
        if (world->GetObjectsWithProperty(p.x, p.y, MaterialLibrary::PropertyDoor, doors) == 0)
            return false;
    }

    // A discovered tunnel out of a cell is a hole in its walls.
    if (IsPrisonCell(m_roomType))
    {
        for (int i = 0; i < m_cells.Size(); ++i)
        {
            const EscapeTunnelCell* tunnel = world->m_escapeTunnelManager->GetCell(m_cells[i].x, m_cells[i].y);
            // Both conditions are needed: an undiscovered tunnel, or one dug no further than half,
            // leaves the cell enclosed.
            if (tunnel->m_dug > kTunnelBreach && tunnel->m_discovered)
                return false;
        }
    }
    return true;
}

// A cell is on the boundary when any of its eight neighbours belongs to another room or to none;
// the inner loops stop at the first such neighbour.
void Room::GetBoundaryCells(LList<WorldPosition>& list)
{
    World* world = TheWorld();
    for (int i = 0; i < m_cells.Size(); ++i)
    {
        const WorldPosition& cell = m_cells[i];
        bool boundary = false;
        for (int dx = -1; dx <= 1 && !boundary; ++dx)
        {
            for (int dy = -1; dy <= 1 && !boundary; ++dy)
                boundary = world->GetCell(cell.x + dx, cell.y + dy)->m_room != m_id;
        }
        if (boundary)
            list.PutDataAtEnd(cell);
    }
}

// Collects the outside cells touching the boundary, diagonals included. FindData keeps each cell
// once, even when it touches several boundary cells or was already in the caller's list.
void Room::GetNeighbourCells(LList<WorldPosition>& list)
{
    World* world = TheWorld();
    LList<WorldPosition> boundary;
    GetBoundaryCells(boundary);
    for (int i = 0; i < boundary.Size(); ++i)
    {
        const WorldPosition cell = boundary[i];
        for (int dx = -1; dx <= 1; ++dx)
        {
            for (int dy = -1; dy <= 1; ++dy)
            {
                WorldPosition p(cell.x + dx, cell.y + dy);
                if (world->GetCell(p.x, p.y)->m_room != m_id && list.FindData(p) == -1)
                    list.PutDataAtEnd(p);
            }
        }
    }
}

void Room::GetEmptyCells(LList<WorldPosition>& list)
{
    World* world = TheWorld();
    for (int i = 0; i < m_cells.Size(); ++i)
    {
        // A cell counts as empty only when it lists no object at all.
        if (!world->GetCell(m_cells[i].x, m_cells[i].y)->ListsAnyObject())
            list.PutDataAtEnd(m_cells[i]);
    }
}

// The first fitting cell in list order wins. A cell with four or more deliveries on their way is
// skipped, an empty cell is taken, and a cell is taken when its first object is a stack of the
// same item with room left once pending deliveries are counted.
WorldPosition Room::GetStackPosition(int objectType)
{
    World* world = TheWorld();
    int maxStack = MaterialLibrary::GetObject(objectType).m_maxStackSize;
    for (int i = 0; i < m_cells.Size(); ++i)
    {
        const WorldPosition& cell = m_cells[i];
        int pending = world->m_workQueue->CountJobsMovingObjectTo(cell.x, cell.y);
        if (pending >= kMaxPendingDeliveries)
            continue;
        // Only the first object listed on the cell is looked at; any other object there, or a
        // stack of a different item, rules the cell out.
        WorldObject* first = world->GetObject(world->LookupObject(cell.x, cell.y, -1));
        if (!first)
            return cell;
        if (first->m_type == WorldObject::TypeStack)
        {
            Stack* stack = static_cast<Stack*>(first);
            // Pending deliveries count as if already stacked. With a maximum of 10 and 6 items
            // held, 3 pending gives 9 and the cell is taken; with 7 held, 3 pending gives 10 and
            // it is not.
            if (stack->m_contents == objectType && pending + stack->m_quantity < maxStack)
                return cell;
        }
    }
    return WorldPosition(-1, -1);
}

bool Room::PrisonerInCell()
{
    // Holding cells never count here, unlike in IsPrisonCell.
    if (m_roomType != MaterialLibrary::ZoneCell && m_roomType != MaterialLibrary::ZoneSolitary)
        return false;
    World* world = TheWorld();
    WorldObject* prisoner = world->GetObject(m_entity);
    if (!prisoner || prisoner->m_type != WorldObject::TypeEntityPrisoner)
        return false;
    // Truncating the prisoner's position gives the cell he stands on, which must belong to this
    // room.
    WorldCell* cell =
        world->GetCell(static_cast<int>(prisoner->m_pos.x), static_cast<int>(prisoner->m_pos.y));
    return cell->m_room == m_id;
}

int Room::GetPrisonerCategory()
{
    // The first listed cell's sector decides for the whole room.
    if (m_cells.Size() == 0)
        return -1;
    const Sector* sector = TheWorld()->m_sectorSystem->GetSector(m_cells[0].x, m_cells[0].y);
    if (!sector)
        return -1;
    switch (sector->m_zone)
    {
        case Sector::ZoneMinSec:
            return Prisoner::CategoryMinSec;
        case Sector::ZoneMaxSec:
            return Prisoner::CategoryMaxSec;
        // Unsectored or unlocked areas give the normal category; any other sector zone gives
        // CategoryNone.
        case Sector::ZoneNone:
        case Sector::ZoneUnlocked:
            return Prisoner::CategoryNormal;
        default:
            return Prisoner::CategoryNone;
    }
}
