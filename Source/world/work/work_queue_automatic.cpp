/*
 * Makes the jobs nobody ordered, on a timer. WorkQueue::Update counts m_timer down and, when it
 * runs out, creates an AutomaticJobPass and runs it once. The pass walks every valid room,
 * collecting free storage and garbage cells and unheld cell rooms by kind. It then walks every
 * valid object, listing loose goods, garbage and prisoners who need a cell or an escort, and it
 * requests repairs and some dumps on the spot. After both walks it hands out the moves, the
 * remaining dumps, the escorts and the cell assignments. Each request removes the free cell or
 * unshared room it uses, so one pass never gives the same one to two jobs.
 */
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "math/random.h"
#include "world/container.h"
#include "world/equipment.h"
#include "world/garbage.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/room.h"
#include "world/security/danger_map.h"
#include "world/security/misconduct_system.h"
#include "world/security/sector_system.h"
#include "world/stack.h"
#include "world/work/finance_system.h"
#include "world/work/production_system.h"
#include "world/work/work_queue.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
using Zone = MaterialLibrary;

// Reference to GridNavigationSystem::CellCoordinate, used to turn an object's position into the
// cell indices that GetCell, the danger map and the sector system take.
constexpr auto& CellOf = GridNavigationSystem::CellCoordinate;
// Wear below this is not worth a repair.
constexpr float RepairDamage = 0.1f;

// Removes and returns a random element. The list must not be empty, because rand() % 0 is
// undefined, so every caller checks first. For example, with three rooms and rand() giving 7,
// index 7 % 3 = 1 is taken and the list shrinks to two.
template <class T>
T TakeRandom(std::vector<T>& list)
{
    const size_t index = static_cast<size_t>(g_random.rand() % list.size());
    T taken = list[index];
    list.erase(list.begin() + static_cast<long>(index));
    return taken;
}

// Like TakeRandom but leaves the list unchanged, so the same element can be picked again by later
// prisoners.
template <class T>
T PickRandom(const std::vector<T>& list)
{
    return list[static_cast<size_t>(g_random.rand() % list.size())];
}

// The room of the cell under the object's position, or null when the cell belongs to none;
// LiesInRoomType and AssignCells both test for null.
Room* RoomAt(const WorldObject* object)
{
    return TheWorld()->GetCell(CellOf(object->m_pos.x), CellOf(object->m_pos.y))->GetRoom();
}

// False for anything that is not a Stack, whatever its contents.
bool IsPileOf(const WorldObject& object, int contents)
{
    const auto* pile = dynamic_cast<const Stack*>(&object);
    return pile && pile->m_contents == contents;
}

bool LiesInRoomType(const WorldObject* object, int type)
{
    const Room* room = RoomAt(object);
    return room && room->m_roomType == type;
}

// One pass of the jobs nobody asked for: the lists it gathers from the world
// and the requests it makes from them. Nothing outlives the pass.
class AutomaticJobPass
{
public:
    // Holds references only, so the queue and the world must outlive the pass.
    explicit AutomaticJobPass(WorkQueue& queue) : m_queue(queue), m_world(*TheWorld()) {}

    void Run()
    {
        // Rooms come first because GatherPrisoner reads the free cell lists through
        // WantsOtherCell, and those lists must already be complete.
        for (int i = 0; i < m_world.m_rooms.Size(); ++i)
        {
            if (m_world.m_rooms.ValidIndex(i))
                GatherRoom(*m_world.m_rooms[i]);
        }
        for (int i = 0; i < m_world.m_objects.Size(); ++i)
        {
            if (m_world.m_objects.ValidIndex(i))
                GatherObject(*m_world.m_objects[i]);
        }
        // Goods already lying in a storage or deliveries room are not moved.
        MoveToFreeCells(m_storeList, m_freeStorageCells, {Zone::ZoneStorage, Zone::ZoneDeliveries});
        // Only garbage that is not ready for collection is on this list; ConsiderDumping has
        // already requested its own dumps during the walk.
        for (const ObjectId& id : m_dumpList)
            m_queue.Request_DumpObject(id);
        // The type is given twice because the list takes two entries; only garbage rooms exempt an
        // object here.
        MoveToFreeCells(m_garbageList, m_freeGarbageCells, {Zone::ZoneGarbage, Zone::ZoneGarbage});
        for (Prisoner* prisoner : m_shackledList)
            EscortToOwnRoom(*prisoner);
        // Runs last, so shackled prisoners already handled above have their jobs before new cells
        // are handed out.
        AssignCells();
    }

private:
    // Free means no object stands on the cell and LookupJob finds no job queued there.
    bool IsFreeCell(int x, int y) { return !m_world.GetObject(x, y) && !m_queue.LookupJob(x, y, -1, -1); }

    // Free means no existing object matches the room's m_entity, the room has at least one cell
    // and its requirements have not failed.
    static bool IsFreeCellRoom(const Room& room)
    {
        return !TheWorld()->GetObject(room.m_entity) && room.m_cells.Size() > 0 && !room.m_requirementsFailed;
    }

    // The free cells of storage and garbage rooms, and the cell rooms
    // nobody holds, by kind.
    void GatherRoom(Room& room)
    {
        // Every cell of a storage or garbage room that passes IsFreeCell becomes a move target for
        // this pass.
        if (room.m_roomType == Zone::ZoneStorage || room.m_roomType == Zone::ZoneGarbage)
        {
            std::vector<WorldPosition>& cells =
                room.m_roomType == Zone::ZoneStorage ? m_freeStorageCells : m_freeGarbageCells;
            for (int i = 0; i < room.m_cells.Size(); ++i)
            {
                if (IsFreeCell(room.m_cells[i].x, room.m_cells[i].y))
                    cells.push_back(room.m_cells[i]);
            }
        }
        // Rooms of every type reach this check; FreeListOf then keeps only cells, holding cells
        // and solitary rooms.
        if (!IsFreeCellRoom(room))
            return;
        if (std::vector<Room*>* list = FreeListOf(room))
            list->push_back(&room);
    }

    std::vector<Room*>* FreeListOf(Room& room)
    {
        switch (room.m_roomType)
        {
        case Zone::ZoneCell:
            return CellsOfCategory(room.GetPrisonerCategory());
        case Zone::ZoneHoldingCell:
            return &m_holding;
        case Zone::ZoneSolitary:
            return &m_solitary;
        default:
            return nullptr;
        }
    }

    std::vector<Room*>* CellsOfCategory(int category)
    {
        switch (category)
        {
        case Prisoner::CategoryNormal:
            return &m_normal;
        case Prisoner::CategoryMinSec:
            return &m_minSec;
        case Prisoner::CategoryMaxSec:
            return &m_maxSec;
        // A cell room whose category is none of the three, such as the -1 that WantsOtherCell
        // allows for, gets no list and is never offered.
        default:
            return nullptr;
        }
    }

    // IsObjectAssignedToJob returns -1 when no job holds the object.
    bool IsAssigned(WorldObject& object) { return m_queue.IsObjectAssignedToJob(&object) != -1; }

    void GatherObject(WorldObject& object)
    {
        const bool entity = WorldObject::IsEntity(object.m_type);
        // Whoever let go of a person without loading him somewhere frees him.
        if (entity && object.m_locked && !object.IsLoaded())
            object.m_locked = false;
        // Runs after the unlocking above, so a person freed there is judged in this same pass.
        // Anything locked, carried, inside a delivery truck or in a prisoner-controlled sector is
        // left alone.
        if (object.m_locked || object.IsBeingCarried() || object.IsInsideDeliveryTruck() ||
            m_world.m_sectorSystem->IsPrisonerControlled(CellOf(object.m_pos.x), CellOf(object.m_pos.y)))
            return;
        if (object.m_garbage)
        {
            if (IsAssigned(object))
                return;
            // Garbage that is ready for collection is moved to garbage rooms. Any other object
            // flagged as garbage is dumped.
            auto* bag = object.m_type == WorldObject::TypeGarbage ? dynamic_cast<Garbage*>(&object) : nullptr;
            (bag && bag->IsReadyForCollection() ? m_garbageList : m_dumpList).push_back(object.m_id);
            return;
        }
        // There is no return after this, so stored goods still go through the repair and dumping
        // checks below.
        if (IsLooseGoods(object))
            m_storeList.push_back(object.m_id);
        if (auto* prisoner = object.m_type == WorldObject::TypeEntityPrisoner ? dynamic_cast<Prisoner*>(&object) : nullptr)
            GatherPrisoner(*prisoner);
        // Only non-entities are repaired, but every object reaches ConsiderDumping.
        if (!entity)
            ConsiderRepair(object);
        ConsiderDumping(object);
    }

    // A box or pile that no production rule will pick up.
    bool IsLooseGoods(WorldObject& object)
    {
        // A box is expected to be a Container and a stack a Stack; the contents of whichever cast
        // succeeds decide the rest.
        if (object.m_type != WorldObject::TypeBox && object.m_type != WorldObject::TypeStack)
            return false;
        const auto* box = dynamic_cast<const Container*>(&object);
        const auto* pile = dynamic_cast<const Stack*>(&object);
        // Anything else of those types is no goods at all.
        if ((!box && !pile) || IsAssigned(object))
            return false;
        // Goods that ProductionSystem uses as a material stay where production can find them. A
        // pile that was accessed recently is also left alone.
        return !ProductionSystem::UsedAsMaterial(box ? box->m_contents : pile->m_contents) &&
               !(pile && pile->AccessedRecently());
    }

    // Looks up jobs by the prisoner's id, so any job concerning him, whatever its type, keeps him
    // off the lists.
    bool HasJob(const Prisoner& prisoner) const { return m_queue.LookupJob(prisoner.m_id, -1) != nullptr; }

    void GatherPrisoner(Prisoner& prisoner)
    {
        if (prisoner.IsMisbehaving() || prisoner.IsDead())
            return;
        // m_cell holds the id of the prisoner's assigned room; GetRoom yields null when there is
        // none.
        Room* room = m_world.GetRoom(prisoner.m_cell);
        // With no room, or a room of the wrong type, he needs a new one, unless a job already
        // concerns him.
        if (!room || room->m_roomType != prisoner.m_requiredCellType)
        {
            if (!HasJob(prisoner))
                m_assignList.push_back(&prisoner);
        }
        else if (prisoner.m_shackled)
        {
            if (!HasJob(prisoner))
                m_shackledList.push_back(&prisoner);
        }
        else if (room->m_roomType == Zone::ZoneCell)
        {
            if (WantsOtherCell(prisoner, room->GetPrisonerCategory()))
                m_assignList.push_back(&prisoner);
        }
        else if (room->m_roomType == Zone::ZoneSolitary && !m_world.m_misconductSystem->GetReport(&prisoner))
        {
            // His time there is served.
            prisoner.m_requiredCellType = Zone::ZoneCell;
        }
    }

    // Whether a prisoner settled in a cell of the category belongs elsewhere.
    bool WantsOtherCell(const Prisoner& prisoner, int category) const
    {
        // Normal cells can hold prisoners of other categories. A MinSec or MaxSec prisoner in a
        // normal cell is moved only while a cell of his own category is free; with m_minSec empty,
        // a MinSec prisoner stays put.
        if (category == Prisoner::CategoryNormal)
            return (prisoner.m_category == Prisoner::CategoryMinSec && !m_minSec.empty()) ||
                   (prisoner.m_category == Prisoner::CategoryMaxSec && !m_maxSec.empty());
        // For MinSec and MaxSec cells, any mismatch of category means a move, and a cell with
        // category -1 never asks for one.
        return category != -1 && category != prisoner.m_category;
    }

    void ConsiderRepair(WorldObject& object)
    {
        // Damage of 0.1 or less, or any material object, is never repaired, and nothing is
        // repaired while auto repair is off.
        if (!m_world.m_autoRepair || object.m_damage <= RepairDamage || WorldObject::IsMaterial(object.m_type))
            return;
        const int x = CellOf(object.m_pos.x);
        const int y = CellOf(object.m_pos.y);
        // Cells that are very dangerous, or where GetController returns -1, are skipped, as are
        // objects a job already holds.
        if (m_world.m_dangerMap->IsVeryDangerous(x, y) || m_world.m_sectorSystem->GetController(x, y) == -1 ||
            IsAssigned(object))
            return;
        FinanceSystem& finance = *m_world.m_financeSystem;
        const int cost = MaterialLibrary::GetRepairCost(object.m_type, object.m_damage);
        // The cost is charged when the job is requested, not when it is done. An unaffordable
        // repair is tried again on a later pass.
        if (!finance.CanAfford(cost))
            return;
        finance.IncurCost(cost, "Repair");
        m_queue.Request_RepairObject(object.m_id);
    }

    // Spare equipment and ingredients of a variety no longer served.
    void ConsiderDumping(WorldObject& object)
    {
        if (const auto* equipment = dynamic_cast<const Equipment*>(&object))
        {
            // Equipment is dumped only when no job holds it, it has an equipment type, and
            // m_autoRemove is not set.
            if (!IsAssigned(object) && equipment->m_equipmentType != Zone::EquipmentNone && !equipment->m_autoRemove)
                m_queue.Request_DumpObject(object.m_id);
        }
        else if (object.m_type == WorldObject::TypeStack && IsPileOf(object, WorldObject::TypeIngredients) &&
                 object.m_subType > m_world.m_foodVariation)
        {
            m_queue.Request_DumpObject(object.m_id);
        }
    }

    // Moves objects in turn onto random free cells, leaving those already in
    // one of the two room types where they are.
    void MoveToFreeCells(const std::vector<ObjectId>& objects, std::vector<WorldPosition>& cells,
                         std::initializer_list<int> stayIn)
    {
        // Stops once cells run out; the remaining objects wait for a later pass.
        for (size_t next = 0; next < objects.size() && !cells.empty(); ++next)
        {
            const size_t index = static_cast<size_t>(g_random.rand() % cells.size());
            WorldObject* object = m_world.GetObject(objects[next]);
            // A skipped object uses up no cell, even though an index was already drawn for it.
            if (!object || std::any_of(stayIn.begin(), stayIn.end(), [&](int type) { return LiesInRoomType(object, type); }))
                continue;
            m_queue.Request_MoveObject(cells[index].x, cells[index].y, object->m_id, false, false);
            // The used cell is removed, so no two moves in the pass share a target.
            cells.erase(cells.begin() + static_cast<long>(index));
        }
    }

    void Escort(Prisoner& prisoner, const Room& room)
    {
        // A room without cells has nowhere to be taken to.
        if (room.m_cells.Size() == 0)
            return;
        // The prisoner is taken to a random cell of the room, not to a fixed point.
        const WorldPosition& cell = room.m_cells[static_cast<int>(g_random.rand() % static_cast<uint64_t>(room.m_cells.Size()))];
        m_queue.Request_EscortPrisoner(prisoner.m_id, cell.x, cell.y);
    }

    void EscortToOwnRoom(Prisoner& prisoner)
    {
        if (Room* room = m_world.GetRoom(prisoner.m_cell))
            Escort(prisoner, *room);
    }

    // Holding cells are never removed from their list, so while any exist the assignment loop runs
    // to the end.
    bool AnyFreeRoom() const
    {
        return !m_normal.empty() || !m_minSec.empty() || !m_maxSec.empty() || !m_holding.empty() || !m_solitary.empty();
    }

    void AssignCells()
    {
        for (size_t next = 0; next < m_assignList.size() && AnyFreeRoom(); ++next)
        {
            Prisoner& prisoner = *m_assignList[next];
            if (Room* room = ChooseRoom(prisoner))
            {
                // Set before the escort. If he is still shackled on a later pass with no job,
                // GatherPrisoner has him escorted to this room again.
                prisoner.m_shackled = true;
                m_world.AssignPrisonerToCell(prisoner.m_id, room->m_id);
                Escort(prisoner, *room);
                continue;
            }
            // With no room to give him, a shackled prisoner standing outside his own room is taken
            // back to it.
            Room* own = m_world.GetRoom(prisoner.m_cell);
            if (prisoner.m_shackled && own && RoomAt(&prisoner) != own)
                Escort(prisoner, *own);
        }
    }

    Room* ChooseRoom(const Prisoner& prisoner)
    {
        if (prisoner.m_requiredCellType == Zone::ZoneSolitary)
            return m_solitary.empty() ? nullptr : TakeRandom(m_solitary);
        // Required types other than solitary and cell, such as a holding cell, get no room here.
        if (prisoner.m_requiredCellType != Zone::ZoneCell)
            return nullptr;
        std::vector<Room*>* own = CellsOfCategory(prisoner.m_category);
        // A MinSec or MaxSec prisoner falls back to normal cells when none of his own are free; a
        // normal prisoner has no such fallback.
        if (own && own->empty() && prisoner.m_category != Prisoner::CategoryNormal)
            own = &m_normal;
        if (own && !own->empty())
            return TakeRandom(*own);
        // Holding cells are shared, so the chosen one stays free.
        const Room* current = m_world.GetRoom(prisoner.m_cell);
        // Holding cells are the last resort, except for a prisoner whose current room is already
        // one.
        if (!m_holding.empty() && !(current && current->m_roomType == Zone::ZoneHoldingCell))
            return PickRandom(m_holding);
        return nullptr;
    }

    WorkQueue& m_queue;
    World& m_world;
    std::vector<WorldPosition> m_freeStorageCells;
    std::vector<WorldPosition> m_freeGarbageCells;
    std::vector<Room*> m_normal;
    std::vector<Room*> m_minSec;
    std::vector<Room*> m_maxSec;
    std::vector<Room*> m_holding;
    std::vector<Room*> m_solitary;
    std::vector<ObjectId> m_storeList;
    std::vector<ObjectId> m_garbageList;
    std::vector<ObjectId> m_dumpList;
    std::vector<Prisoner*> m_shackledList;
    std::vector<Prisoner*> m_assignList;
};
}  // namespace

void WorkQueue::Update(float elapsed)
{
    // The timer is reset to the interval, not topped up by it, so any overshoot is dropped. For
    // example, 0.2 left with 0.5 elapsed gives -0.3, and the next pass comes a full interval
    // later.
    m_timer -= elapsed;
    if (m_timer > 0.0f)
        return;
    m_timer = AutomaticJobInterval;
    AutomaticJobPass(*this).Run();
}
