// Writing the world into a save tree and building a world back from one.

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "debug/debug_utils.h"
#include "tosser/directory.h"
#include "tosser/directory_data.h"
#include "tosser/directory_list.h"
#include "world/work/construction_system.h"
#include "world/security/contraband_system.h"
#include "world/facilities/supply_truck.h"
#include "world/people/entity.h"
#include "world/security/escape_tunnel_manager.h"
#include "world/work/finance_system.h"
#include "world/security/gang_system.h"
#include "world/grant_system.h"
#include "world/material_library.h"
#include "world/security/misconduct_system.h"
#include "world/security/patrol_system.h"
#include "world/work/penalty_system.h"
#include "world/facilities/power_system.h"
#include "world/people/prisoner.h"
#include "world/work/regime.h"
#include "world/work/research_system.h"
#include "world/room.h"
#include "world/security/sector_system.h"
#include "world/security/squad_system.h"
#include "world/work/supply_chain.h"
#include "world/people/thermometer.h"
#include "world/security/visibility_system.h"
#include "world/people/visitation_system.h"
#include "world/facilities/water_system.h"
#include "world/work/work_queue.h"
#include "world/world.h"
#include "world/world_object.h"

namespace
{
// Far more object or room slots than any prison holds: a larger count comes
// from a damaged file, and would only make us allocate for nothing.
constexpr int kMaxSavedSlots = 1 << 20;
// A whole coordinate, within this of an integer, marks a door of an old map.
constexpr float kWholeCoordinate = 0.000001f;

std::string CellName(int x, int y)
{
    // Asked for every cell of the map at every save: no printf.
    std::string name = std::to_string(x);
    name += ' ';
    name += std::to_string(y);
    return name;
}

// "x y" and nothing else.
bool ParseCellName(const std::string& name, int& x, int& y)
{
    int consumed = 0;
    return sscanf(name.c_str(), "%d %d%n", &x, &y, &consumed) == 2 &&
           static_cast<size_t>(consumed) == name.size();
}

// An integer item of the directory within [min, max]; false, logged, when it
// is missing, of another type or out of range.
bool ReadCount(const Directory* directory, const char* name, int min, int max, int& value)
{
    DirectoryData* item = directory->GetData(name);
    if (!item)
    {
        AppDebugOut("World ERROR : the saved world has no \"%s\"\n", name);
        return false;
    }
    if (item->GetType() != DirectoryData::TypeInt || item->GetInt() < min || item->GetInt() > max)
    {
        AppDebugOut("World ERROR : the saved world's \"%s\" is '%s', not a number from %d to %d\n", name,
                    item->ToString().c_str(), min, max);
        return false;
    }
    value = item->GetInt();
    return true;
}

// The slot count of an "Objects" or "Rooms" section; an absent section
// counts as empty.
bool ReadSlotCount(const Directory* root, const char* section, int& count)
{
    count = 0;
    const Directory* directory = root->GetDirectory(section);
    if (!directory)
        return true;
    if (ReadCount(directory, "Size", 0, kMaxSavedSlots, count))
        return true;
    AppDebugOut("World ERROR : section \"%s\" cannot be read\n", section);
    return false;
}

// Every serial the tree holds (the ".u" half of any saved id): ids handed out
// after the load must not repeat one of them.
void ReserveSavedSerials(const Directory* directory)
{
    static constexpr char kSerialSuffix[] = ".u";
    static constexpr size_t kSuffixLength = sizeof(kSerialSuffix) - 1;
    for (int i = 0; i < directory->NumDataSlots(); ++i)
    {
        const DirectoryData* item = directory->GetDataAt(i);
        if (!item || item->GetType() != DirectoryData::TypeInt)
            continue;
        const std::string& name = item->GetName();
        if (name.size() >= kSuffixLength &&
            name.compare(name.size() - kSuffixLength, kSuffixLength, kSerialSuffix) == 0)
            ObjectId::ReserveUniqueId(item->GetInt());
    }
    for (int i = 0; i < directory->NumDirectorySlots(); ++i)
    {
        if (const Directory* child = directory->GetDirectoryAt(i))
            ReserveSavedSerials(child);
    }
}

// An id read into slot `index` must name that slot, and needs a serial of
// its own to be found at all.
void SettleSlotId(ObjectId& id, int index, const char* what)
{
    if (id.m_index != index)
    {
        AppDebugOut("World WARNING : %s saved as index %d was read into slot %d\n", what, id.m_index, index);
        id.m_index = index;
    }
    if (id.m_uniqueId < 0)
    {
        AppDebugOut("World WARNING : %s in slot %d has no serial; giving it a new one\n", what, index);
        id.CreateId(index);
    }
}

// People hold what they carry in their own "Carrying" field, supply trucks
// in their cargo list, containers in their load slots.
bool HoldsObject(WorldObject* carrier, const ObjectId& id)
{
    if (carrier->IsCarrying(id))
        return true;
    if (auto* truck = carrier->m_type == WorldObject::TypeSupplyTruck ? dynamic_cast<SupplyTruck*>(carrier) : nullptr)
        return truck->m_cargo.FindData(id) != -1;
    auto* entity = WorldObject::IsEntity(carrier->m_type) ? dynamic_cast<Entity*>(carrier) : nullptr;
    return entity && entity->m_carrying == id;
}

// The steps of WorldObject::PrefetchForWrite.
constexpr int kSaveLookAhead = 4;

// The "Objects" or "Rooms" section: the slot count, then each used slot
// under its index, so that ids read back name the same slots. Each slot is
// told ahead(slot, step) before it is written, as WriteUsedSlots tells.
template <class T, class Ahead>
void WriteSlots(Directory* root, const char* section, const DArray<T*>& slots, int lookAhead, Ahead ahead)
{
    WriteUsedSlots(
        *root->AddDirectory(section), slots, [](T* slot, Directory* directory) { slot->Write(directory); },
        lookAhead, ahead);
}

template <class System>
void WriteSection(Directory* root, const char* name, System& system)
{
    system.Write(root->AddDirectory(name));
}

template <class System>
void ReadSection(Directory* root, const char* name, System& system)
{
    system.Read(root->GetDirectory(name));
}

// Names of the keys ResizedSavedWorld moves with the grid.
// A patrolling guard's cells move too, or a larger map would lose his patrol.
const char* const kShiftedIntsX[] = {"CellX", "x", "PosX", "TopLeft.x", "BottomRight.x",
                                     "Patrol.LastPos.x", "Patrol.ThisPos.x", "Patrol.StationPos.x"};
const char* const kShiftedIntsY[] = {"CellY", "y", "PosY", "TopLeft.y", "BottomRight.y",
                                     "Patrol.LastPos.y", "Patrol.ThisPos.y", "Patrol.StationPos.y"};
const char* const kShiftedFloatsX[] = {"Pos.x", "Dest.x", "Centre.x"};
const char* const kShiftedFloatsY[] = {"Pos.y", "Dest.y", "Centre.y"};
// Sections whose entries are named after the cell they describe.
const char* const kCellNamedSections[] = {"Cells", "Electricity", "Water", "Patrols"};

template <size_t N>
bool IsOneOf(const std::string& name, const char* const (&names)[N])
{
    for (const char* candidate : names)
    {
        if (name == candidate)
            return true;
    }
    return false;
}

// value + delta, or false when the result leaves the range of int.
bool Shifted(int value, int delta, int& result)
{
    long long shifted = static_cast<long long>(value) + delta;
    if (shifted < INT_MIN || shifted > INT_MAX)
        return false;
    result = static_cast<int>(shifted);
    return true;
}

void ResizeItem(DirectoryData* item, int newWidth, int newHeight, int dx, int dy)
{
    const std::string& name = item->GetName();
    if (item->GetType() == DirectoryData::TypeInt)
    {
        int shifted = 0;
        if (name == "NumCellsX")
            item->SetData(newWidth);
        else if (name == "NumCellsY")
            item->SetData(newHeight);
        else if (IsOneOf(name, kShiftedIntsX) && Shifted(item->GetInt(), dx, shifted))
            item->SetData(shifted);
        else if (IsOneOf(name, kShiftedIntsY) && Shifted(item->GetInt(), dy, shifted))
            item->SetData(shifted);
    }
    else if (item->GetType() == DirectoryData::TypeFloat)
    {
        if (IsOneOf(name, kShiftedFloatsX))
            item->SetData(item->GetFloat() + static_cast<float>(dx));
        else if (IsOneOf(name, kShiftedFloatsY))
            item->SetData(item->GetFloat() + static_cast<float>(dy));
    }
}
}  // namespace

// --- writing -------------------------------------------------------------------

void World::Write(Directory* root)
{
    WriteKeys(root);
    WriteCells(root->AddDirectory("Cells"));

    // Objects are many and scattered: each is asked for a few objects
    // before it is written.
    WriteSlots(root, "Objects", m_objects, kSaveLookAhead,
               [](const WorldObject* object, int step) { object->PrefetchForWrite(step); });
    WriteSlots(root, "Rooms", m_rooms, 0, [](const Room*, int) {});

    WriteSection(root, "WorkQ", *m_workQueue);
    WriteSection(root, "Regime", *m_regime);
    WriteSection(root, "SupplyChain", *m_supplyChain);
    WriteSection(root, "Finance", *m_financeSystem);
    WriteSection(root, "Patrols", *m_patrolSystem);
    WriteSection(root, "Electricity", *m_powerSystem);
    WriteSection(root, "Water", *m_waterSystem);
    WriteSection(root, "Research", *m_researchSystem);
    WriteSection(root, "Construction", *m_constructionSystem);
    WriteSection(root, "Penalties", *m_penaltySystem);
    WriteSection(root, "Sectors", *m_sectorSystem);
    WriteSection(root, "Grants", *m_grantSystem);
    WriteSection(root, "Misconduct", *m_misconductSystem);
    WriteSection(root, "Visitation", *m_visitationSystem);
    WriteSection(root, "Thermometer", *m_thermometer);
    WriteSection(root, "Squads", *m_squadSystem);
    WriteSection(root, "Contraband", *m_contrabandSystem);
    WriteSection(root, "Tunnels", *m_escapeTunnelManager);
    if (m_enabledVisibility)
        WriteSection(root, "Visibility", *m_visibilitySystem);
}

void World::WriteCells(Directory* cells)
{
    // Most cells of a map are untouched ground and write nothing. The others
    // are found first, in the file's order, so that their directories are
    // made as one run.
    std::vector<WorldPosition> saved;
    for (int x = 0; x < m_numCellsX; ++x)
    {
        for (int y = 0; y < m_numCellsY; ++y)
        {
            if (GetCell(x, y)->IsSaved())
                saved.emplace_back(x, y);
        }
    }
    if (saved.empty())
        return;
    Directory* entry = cells->AddDirectoryRun(static_cast<int>(saved.size()));
    for (const WorldPosition& at : saved)
    {
        entry->SetName(CellName(at.x, at.y));
        GetCell(at.x, at.y)->Write(entry++);
    }
}

// --- reading -------------------------------------------------------------------

bool World::Read(Directory* root)
{
    if (m_cells)
    {
        AppDebugOut("World ERROR : a world already initialised cannot be read again\n");
        return false;
    }
    // Everything that could make the tree unusable is checked before the
    // first value is taken from it: a refused file changes nothing, not even
    // the id counter.
    int width = 0;
    int height = 0;
    int numObjects = 0;
    int numRooms = 0;
    if (!ReadCount(root, "NumCellsX", 1, MaxCellsPerSide, width) ||
        !ReadCount(root, "NumCellsY", 1, MaxCellsPerSide, height) || !ReadSlotCount(root, "Objects", numObjects) ||
        !ReadSlotCount(root, "Rooms", numRooms))
    {
        AppDebugOut("World ERROR : no world can be built from this save\n");
        return false;
    }

    ReadKeys(root);
    ReserveSavedSerials(root);
    // A second "NumCellsX" further down the file must not override the
    // size that was checked.
    Initialise(width, height);

    if (Directory* cells = root->GetDirectory("Cells"))
        ReadCells(cells);

    // The objects read from the file, in slot order: those that their
    // initialisation adds are initialised by AddObject and need no repairs.
    std::vector<ObjectId> loaded;
    if (Directory* objects = root->GetDirectory("Objects"))
    {
        m_objects.SetSize(numObjects);
        for (int i = 0; i < numObjects; ++i)
        {
            Directory* entry = objects->GetDirectory(Directory::ElementName(i));
            if (!entry)
                continue;
            DirectoryData* typeItem = entry->GetData("Type");
            int type = typeItem ? WorldObject::GetTypeId(typeItem->GetString()) : -1;
            WorldObject* object = type > 0 ? WorldObject::Create(type) : nullptr;
            if (!object)
            {
                AppDebugOut("World WARNING : object %d has no known type ('%s'); skipped\n", i,
                            typeItem ? typeItem->GetString().c_str() : "");
                continue;
            }
            object->Read(entry);
            SettleSlotId(object->m_id, i, "an object");
            m_objects.PutDataAtSlot(object, i);
            loaded.push_back(object->m_id);
        }
    }

    if (Directory* rooms = root->GetDirectory("Rooms"))
    {
        m_rooms.SetSize(numRooms);
        for (int i = 0; i < numRooms; ++i)
        {
            Directory* entry = rooms->GetDirectory(Directory::ElementName(i));
            if (!entry)
                continue;
            auto* room = new Room;
            room->Read(entry);
            SettleSlotId(room->m_id, i, "a room");
            m_rooms.PutDataAtSlot(room, i);
        }
    }

    ReadSection(root, "WorkQ", *m_workQueue);
    ReadSection(root, "Regime", *m_regime);
    ReadSection(root, "SupplyChain", *m_supplyChain);
    ReadSection(root, "Finance", *m_financeSystem);
    ReadSection(root, "Gangs", *m_gangSystem);
    ReadSection(root, "Patrols", *m_patrolSystem);
    ReadSection(root, "Electricity", *m_powerSystem);
    ReadSection(root, "Water", *m_waterSystem);
    ReadSection(root, "Research", *m_researchSystem);
    ReadSection(root, "Construction", *m_constructionSystem);
    ReadSection(root, "Penalties", *m_penaltySystem);
    ReadSection(root, "Sectors", *m_sectorSystem);
    ReadSection(root, "Grants", *m_grantSystem);
    ReadSection(root, "Misconduct", *m_misconductSystem);
    ReadSection(root, "Visitation", *m_visitationSystem);
    ReadSection(root, "Thermometer", *m_thermometer);
    ReadSection(root, "Squads", *m_squadSystem);
    ReadSection(root, "Contraband", *m_contrabandSystem);
    ReadSection(root, "Tunnels", *m_escapeTunnelManager);

    // Maps from before the origin rectangle existed.
    if (m_originW == 0 && m_originH == 0)
    {
        m_originW = m_numCellsX;
        m_originH = m_numCellsY;
        // The road was blocked by the origin the map did not have.
        m_constructionSystem->BlockBorderAndRoad();
    }

    int doorsReplaced = 0;
    for (const ObjectId& id : loaded)
    {
        WorldObject* object = GetObject(id);
        if (!object)
            continue;
        // Older maps stored an object's top-left corner, not its centre.
        if (!m_objectsCentreAligned)
        {
            const ObjectTemplate& objectTemplate = MaterialLibrary::GetObject(object->m_type);
            object->m_pos.x += objectTemplate.m_width * 0.5f;
            object->m_pos.y += objectTemplate.m_height * 0.5f;
        }
        // A jail door centred on a cell boundary is an old two-cell door.
        if (object->m_type == WorldObject::TypeJailDoor &&
            std::fabs(std::fmod(object->m_pos.x, 1.0f)) < kWholeCoordinate)
        {
            object->m_type = WorldObject::TypeJailDoorLarge;
            ++doorsReplaced;
        }
        // Prisoners only hold equipment while they misbehave.
        if (object->m_type == WorldObject::TypeEntityPrisoner)
        {
            auto* prisoner = dynamic_cast<Prisoner*>(object);
            if (prisoner && prisoner->m_equipment > 0 && !prisoner->IsMisbehaving())
                prisoner->m_equipment = 0;
        }
        if (object->m_carrierId.IsValid())
        {
            WorldObject* carrier = GetObject(object->m_carrierId);
            if (!carrier || !HoldsObject(carrier, object->m_id))
                object->NotifyDropped();
        }
        object->Initialise();
    }
    if (doorsReplaced > 0)
        AppDebugOut("World::Read WARNING : replaced %d old doors with new Large Doors\n", doorsReplaced);

    for (int x = 0; x < m_numCellsX; ++x)
    {
        for (int y = 0; y < m_numCellsY; ++y)
        {
            if (Room* room = GetRoom(GetCell(x, y)->m_room))
                room->AddCell(x, y);
        }
    }
    for (int i = 0; i < m_rooms.Size(); ++i)
    {
        if (m_rooms.ValidIndex(i))
            m_rooms[i]->Initialise();
    }

    m_objectsCentreAligned = true;
    return true;
}

void World::ReadCells(Directory* cells)
{
    for (int i = 0; i < cells->NumDirectorySlots(); ++i)
    {
        Directory* entry = cells->GetDirectoryAt(i);
        if (!entry)
            continue;
        int x = 0;
        int y = 0;
        if (!ParseCellName(entry->GetName(), x, y))
        {
            AppDebugOut("World WARNING : saved cell '%s' has no position; skipped\n", entry->GetName().c_str());
            continue;
        }
        if (ValidCell(x, y))
            GetCell(x, y)->Read(entry);
    }
}

// --- land purchase ---------------------------------------------------------------

void World::ResizedSavedWorld(Directory* root, int newWidth, int newHeight, int dx, int dy)
{
    for (int i = 0; i < root->NumDataSlots(); ++i)
    {
        if (DirectoryData* item = root->GetDataAt(i))
            ResizeItem(item, newWidth, newHeight, dx, dy);
    }
    bool cellNamed = IsOneOf(root->GetName(), kCellNamedSections);
    for (int i = 0; i < root->NumDirectorySlots(); ++i)
    {
        Directory* child = root->GetDirectoryAt(i);
        if (!child)
            continue;
        int x = 0;
        int y = 0;
        if (cellNamed && ParseCellName(child->GetName(), x, y) && Shifted(x, dx, x) && Shifted(y, dy, y))
            child->SetName(CellName(x, y));
        ResizedSavedWorld(child, newWidth, newHeight, dx, dy);
    }
}
