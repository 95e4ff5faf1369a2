/*
 * Keeps two fixed tables, one of needs and one of provider rows, and a live set of NeedProvider
 * records built from them when a matching object or a yard room appears. Records sit in the
 * slotted array m_providers. m_boundSlots maps each bound object or room id to the sorted slot
 * indices of its records, so listing, removing and capturing by owner do not scan the whole array.
 * Capture and release mark a record's user, and whole-object rows spread that mark to every record
 * of the same object. IsValidProvider checks regime, hour, nearby violence, meal supply and
 * breakage before a record is offered.
 */
#include "world/people/entity_needs_library.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "debug/debug_utils.h"
#include "world/security/influence_system.h"
#include "world/material_library.h"
#include "world/people/needs_system.h"
#include "world/work/regime.h"
#include "world/room.h"
#include "world/facilities/serving_table.h"
#include "world/world.h"
#include "world/world_object.h"
#include "world/world_access.h"

namespace
{
// The action kinds a prisoner performs to use a provider.
using Actions = NeedsSystem;

// A row with this regime matches whatever activity the regime currently runs.
constexpr int kAnyRegime = -1;
// Passed as the kind to ListExistingProviders so that records of every kind are listed.
constexpr int kAnyKind = -1;
// A row with no slot places its record at the owner's own position, not at a slot position.
constexpr int kNoSlot = -1;
constexpr float kMinutesPerHour = 60.0f;
constexpr float kHoursPerDay = 24.0f;
// Beds only count for the night: from 08:00 to 21:59 they are out of bounds.
constexpr int kDayStartHour = 8;
constexpr int kDayEndHour = 21;
// Violence in a cell keeps prisoners away from its beds.
constexpr int kViolenceInfluenceTypes[] = {InfluenceCell::TypeOther, InfluenceCell::TypeFighting};


// Packs the index into the high 32 bits and the unique id into the low 32, so two ids share a key
// only when both parts match: index 3 and unique id 7 give 0x0000000300000007.
uint64_t BoundKey(const ObjectId& id)
{
    // Each part is narrowed to uint32_t before widening, so a negative value wraps within its own
    // half and cannot sign-extend over the other half.
    return static_cast<uint64_t>(static_cast<uint32_t>(id.m_index)) << 32 | static_cast<uint32_t>(id.m_uniqueId);
}

constexpr int kObject = NeedProviderTemplate::KindObject;
constexpr int kRoom = NeedProviderTemplate::KindRoom;
constexpr int kShared = NeedProviderTemplate::FlagShared;
constexpr int kNoViolence = NeedProviderTemplate::FlagNoViolence;
constexpr int kWholeObject = NeedProviderTemplate::FlagWholeObject;
constexpr int kNightOnly = NeedProviderTemplate::FlagNightOnly;
}  // namespace

// Indexed by the need constants, so the row order must follow them; row 0 is the fallback that
// GetNeed returns for an out-of-range type.
const NeedTemplate EntityNeedsLibrary::s_needs[NumNeeds] = {
    {"Nothing", 0, true, false, Actions::ActionNothing, false, false},
    {"Bladder", 9, false, true, Actions::ActionUrinate, true, true},
    {"Bowels", 9, false, true, Actions::ActionSoilSuit, true, true},
    {"Sleep", 8, false, true, Actions::ActionNothing, false, true},
    {"Food", 8, false, true, Actions::ActionNothing, false, true},
    {"Safety", 7, false, true, Actions::ActionNothing, false, false},
    {"Hygiene", 7, false, true, Actions::ActionNothing, false, true},
    {"Exercise", 7, false, true, Actions::ActionNothing, false, true},
    {"Family", 6, false, true, Actions::ActionNothing, false, true},
    {"Recreation", 6, false, true, Actions::ActionNothing, false, true},
    {"Comfort", 5, false, true, Actions::ActionNothing, false, false},
    {"Environment", 5, false, false, Actions::ActionNothing, false, false},
    {"Privacy", 5, false, true, Actions::ActionNothing, false, false},
    {"Freedom", 5, false, false, Actions::ActionNothing, false, true},
    {"Clothing", 4, false, true, Actions::ActionNothing, false, false},
};

// Rows with the same name and type differ only by slot, so one object gets one record per slot: a
// serving table gets five and a bench four. The final row's type of -1 ends the count in
// NumProviderRows.
const NeedProviderTemplate EntityNeedsLibrary::s_needProviders[] = {
    {"Poo", kObject, WorldObject::TypeToilet, 0, kAnyRegime, NeedBowels, -5.0f, NeedBladder, -10.0f, Actions::ActionUse,
     kWholeObject},
    {"Wee", kObject, WorldObject::TypeToilet, kNoSlot, kAnyRegime, NeedBladder, -10.0f, NeedBowels, -5.0f, Actions::ActionUse,
     kWholeObject},
    {"Wash", kObject, WorldObject::TypeShowerHead, kNoSlot, kAnyRegime, NeedHygiene, -5.0f, NeedNothing, 0.0f,
     Actions::ActionUse, 0},
    {"Relax", kObject, WorldObject::TypeBed, 1, kAnyRegime, NeedComfort, -0.5f, NeedNothing, 0.0f, Actions::ActionUse,
     kNoViolence | kWholeObject},
    {"Sleep", kObject, WorldObject::TypeBed, 0, kAnyRegime, NeedSleep, -0.2f, NeedComfort, -0.2f, Actions::ActionSleep,
     kNoViolence | kWholeObject | kNightOnly},
    {"GetMeal", kObject, WorldObject::TypeServingTable, 0, Regime::ActivityEat, NeedFood, 0.0f, NeedNothing, 0.0f,
     Actions::ActionEat, 0},
    {"GetMeal", kObject, WorldObject::TypeServingTable, 1, Regime::ActivityEat, NeedFood, 0.0f, NeedNothing, 0.0f,
     Actions::ActionEat, 0},
    {"GetMeal", kObject, WorldObject::TypeServingTable, 2, Regime::ActivityEat, NeedFood, 0.0f, NeedNothing, 0.0f,
     Actions::ActionEat, 0},
    {"GetMeal", kObject, WorldObject::TypeServingTable, 3, Regime::ActivityEat, NeedFood, 0.0f, NeedNothing, 0.0f,
     Actions::ActionEat, 0},
    {"GetMeal", kObject, WorldObject::TypeServingTable, 4, Regime::ActivityEat, NeedFood, 0.0f, NeedNothing, 0.0f,
     Actions::ActionEat, 0},
    {"Sit", kObject, WorldObject::TypeBench, 0, kAnyRegime, NeedComfort, -0.3f, NeedNothing, 0.0f, Actions::ActionUse, 0},
    {"Sit", kObject, WorldObject::TypeBench, 1, kAnyRegime, NeedComfort, -0.3f, NeedNothing, 0.0f, Actions::ActionUse, 0},
    {"Sit", kObject, WorldObject::TypeBench, 2, kAnyRegime, NeedComfort, -0.3f, NeedNothing, 0.0f, Actions::ActionUse, 0},
    {"Sit", kObject, WorldObject::TypeBench, 3, kAnyRegime, NeedComfort, -0.3f, NeedNothing, 0.0f, Actions::ActionUse, 0},
    {"Sit", kObject, WorldObject::TypeChair, 0, kAnyRegime, NeedComfort, -0.3f, NeedNothing, 0.0f, Actions::ActionUse, 0},
    {"Exercise", kRoom, MaterialLibrary::ZoneYard, kNoSlot, kAnyRegime, NeedExercise, -1.0f, NeedNothing, 0.0f,
     Actions::ActionExercise, kShared},
    {"LiftWeights", kObject, WorldObject::TypeWeightsBench, 0, kAnyRegime, NeedExercise, -3.0f, NeedNothing, 0.0f,
     Actions::ActionUse, 0},
    {"PhoneHome", kObject, WorldObject::TypePhoneBooth, kNoSlot, kAnyRegime, NeedFamily, -4.0f, NeedNothing, 0.0f,
     Actions::ActionUse, 0},
    {"WatchTv", kObject, WorldObject::TypeTv, kNoSlot, kAnyRegime, NeedRecreation, -2.0f, NeedComfort, -0.2f,
     Actions::ActionUse, 0},
    {"WatchTv", kObject, WorldObject::TypeLargeTv, kNoSlot, kAnyRegime, NeedRecreation, -2.0f, NeedComfort, -0.2f,
     Actions::ActionUse, 0},
    {"PlayPool", kObject, WorldObject::TypePoolTable, 0, kAnyRegime, NeedRecreation, -4.0f, NeedNothing, 0.0f,
     Actions::ActionUse, 0},
    {"PlayPool", kObject, WorldObject::TypePoolTable, 1, kAnyRegime, NeedRecreation, -4.0f, NeedNothing, 0.0f,
     Actions::ActionUse, 0},
    {"ChangeClothes", kObject, WorldObject::TypePrisonerUniform, kNoSlot, kAnyRegime, NeedClothing, -100.0f,
     NeedNothing, 0.0f, Actions::ActionConsume, 0},
    {"None", -1, -1, -1, -1, -1, -1.0f, NeedNothing, 0.0f, -1, 0},
};

// Ties the array length to a fixed count, so adding or removing a row stops the build until this
// count changes too.
static_assert(std::size(EntityNeedsLibrary::s_needProviders) == 24, "23 provider rows and the terminator");

// -1 means not yet counted; the constructor stores the real count here.
int EntityNeedsLibrary::s_numNeedProviders = -1;

// Empty until a library is constructed, which copies each need's name in from s_needs.
const char* EntityNeedsLibrary::s_needNames[NumNeeds] = {"", "", "", "", "", "", "", "",
                                                         "", "", "", "", "", "", ""};

// The array doubles as it grows: growing one slot at a time would copy it
// whole for every record a loading prison registers.
EntityNeedsLibrary::EntityNeedsLibrary() : m_providers(-1)
{
    // Caches the row count in a static that every later look-up shares.
    s_numNeedProviders = NumProviderRows();
    for (int i = 0; i < NumNeeds; ++i)
        s_needNames[i] = s_needs[i].m_name;
}

EntityNeedsLibrary::~EntityNeedsLibrary()
{
    // Records are created with new in AddProvider and are held only through this array.
    m_providers.EmptyAndDelete();
}

// Counts the rows before the terminator: 23 for the table above.
int EntityNeedsLibrary::NumProviderRows()
{
    // Also counted before the first library stores the count, so that an
    // early look-up cannot index before the table.
    if (s_numNeedProviders >= 0)
        return s_numNeedProviders;
    int rows = 0;
    while (s_needProviders[rows].m_type != -1)
        ++rows;
    return rows;
}

NeedTemplate EntityNeedsLibrary::GetNeed(int type)
{
    // Any out-of-range type reads the Nothing row instead of indexing outside the table.
    if (type < 0 || type >= NumNeeds)
        type = NeedNothing;
    return s_needs[type];
}

NeedProviderTemplate EntityNeedsLibrary::GetProvider(int row)
{
    int numRows = NumProviderRows();
    // An out-of-range row is clamped to the last real row, never the terminator: with 23 rows, row
    // 30 reads row 22.
    if (row < 0 || row >= numRows)
        row = numRows - 1;
    return s_needProviders[row];
}

// Appends matching row indices in table order and leaves anything already in rows in place.
void EntityNeedsLibrary::GetAllProviders(int kind, int type, FastList<int>& rows)
{
    int numRows = NumProviderRows();
    for (int row = 0; row < numRows; ++row)
    {
        if (s_needProviders[row].m_kind == kind && s_needProviders[row].m_type == type)
            rows.PutData(row);
    }
}

NeedProvider* EntityNeedsLibrary::GetProvider(const ObjectId& id)
{
    return FindBySlotId(m_providers, id);
}

// Removed records leave gaps in the array, so only live slots are counted; Size alone would
// overcount.
int EntityNeedsLibrary::NumProviders() const
{
    int count = 0;
    for (int i = 0; i < m_providers.Size(); ++i)
    {
        if (m_providers.ValidIndex(i))
            ++count;
    }
    return count;
}

// The record's id is made from its slot index, so GetProvider can find it by that id.
void EntityNeedsLibrary::AddProvider(int row, const ObjectId& object, const Vector2& pos)
{
    auto* provider = new NeedProvider;
    int index = m_providers.PutData(provider);
    provider->m_id.CreateId(index);
    provider->m_template = row;
    provider->m_object = object;
    provider->m_pos = pos;
    // A record with an invalid owner id gets no slot list, so RemoveProviders and
    // ListExistingProviders can never reach it.
    if (object.IsValid())
    {
        std::vector<int>& slots = m_boundSlots[BoundKey(object)];
        // operator[] creates the list for a new owner; inserting at upper_bound keeps it sorted,
        // so listings come out in slot order.
        slots.insert(std::upper_bound(slots.begin(), slots.end(), index), index);
    }
}

void EntityNeedsLibrary::NotifyProviderCreated(WorldObject* object)
{
    if (!object)
        return;
    FastList<int> rows;
    // A bench matches four Sit rows, so it gets four records, each at its own slot position.
    GetAllProviders(kObject, object->m_type, rows);
    for (int i = 0; i < rows.Size(); ++i)
    {
        Vector2 pos = object->m_pos;
        int slot = s_needProviders[rows[i]].m_slot;
        if (slot != kNoSlot)
        {
            Vector2 facing;
            // Overwrites pos with the slot's position; the slot's facing is discarded.
            object->GetSlotPosition(slot, pos, facing);
        }
        AddProvider(rows[i], object->m_id, pos);
    }
}

namespace
{
// The middle of the room's extent; a room without cells has none.
bool GetRoomCentre(const Room* room, Vector2& centre)
{
    // Leaves centre untouched and reports failure when the room has no cells.
    if (room->m_cells.Size() == 0)
        return false;
    // The midpoint of the bounds: minX 2 and maxX 9 give x 5.5.
    centre.Set((room->m_minX + room->m_maxX) * 0.5f, (room->m_minY + room->m_maxY) * 0.5f);
    return true;
}
}  // namespace

void EntityNeedsLibrary::NotifyProviderCreated(Room* room)
{
    // Only yards get records, matching the single room row in the table.
    if (!room || room->m_roomType != MaterialLibrary::ZoneYard)
        return;
    Vector2 centre;
    // The result is not checked, so a yard with no cells still gets its records, placed at the
    // unset centre.
    GetRoomCentre(room, centre);
    FastList<int> rows;
    GetAllProviders(kRoom, room->m_roomType, rows);
    for (int i = 0; i < rows.Size(); ++i)
        AddProvider(rows[i], room->m_id, centre);
}

// Moves the yard's existing records to its new centre; a yard with no cells keeps their old
// positions.
void EntityNeedsLibrary::NotifyProviderMoved(Room* room)
{
    Vector2 centre;
    if (!room || room->m_roomType != MaterialLibrary::ZoneYard || !GetRoomCentre(room, centre))
        return;
    FastList<NeedProvider*> providers;
    ListExistingProviders(kRoom, room->m_id, providers);
    for (int i = 0; i < providers.Size(); ++i)
        providers[i]->m_pos = centre;
}

std::vector<int>* EntityNeedsLibrary::BoundSlots(const ObjectId& object)
{
    // An invalid id names nothing, so nothing is bound to it.
    if (!object.IsValid())
        return nullptr;
    auto bound = m_boundSlots.find(BoundKey(object));
    return bound == m_boundSlots.end() ? nullptr : &bound->second;
}

// Compacts the owner's slot list in place, keeping records of other kinds in their order and
// deleting those of the given kind. The map entry is erased once nothing is left.
void EntityNeedsLibrary::RemoveProviders(int kind, const ObjectId& object)
{
    std::vector<int>* slots = BoundSlots(object);
    if (!slots)
        return;
    size_t kept = 0;
    for (int slot : *slots)
    {
        // Each slot in the list is live, because every removal also drops its slot from the list.
        NeedProvider* provider = m_providers[slot];
        if (s_needProviders[provider->m_template].m_kind != kind)
        {
            (*slots)[kept++] = slot;
            continue;
        }
        // The slot is freed before the record is deleted, so the array never holds a deleted
        // pointer.
        m_providers.RemoveData(slot);
        delete provider;
    }
    slots->resize(kept);
    if (kept == 0)
        m_boundSlots.erase(BoundKey(object));
}

void EntityNeedsLibrary::NotifyProviderDestroyed(WorldObject* object)
{
    if (object)
        RemoveProviders(kObject, object->m_id);
}

void EntityNeedsLibrary::NotifyProviderDestroyed(Room* room)
{
    if (room)
        RemoveProviders(kRoom, room->m_id);
}

void EntityNeedsLibrary::SetCapturer(NeedProvider* provider, const ObjectId& user)
{
    // A row without the whole-object flag marks only this record.
    if (!(s_needProviders[provider->m_template].m_flags & kWholeObject))
    {
        provider->m_capturedBy = user;
        return;
    }
    // A toilet or a bed is taken by one person as a whole.
    FastList<NeedProvider*> sameObject;
    // A toilet's Poo and Wee records, or a bed's Relax and Sleep, are marked together, so taking
    // one slot takes the object.
    ListExistingProviders(provider->m_object, sameObject);
    for (int i = 0; i < sameObject.Size(); ++i)
        sameObject[i]->m_capturedBy = user;
}

void EntityNeedsLibrary::NotifyCapture(const ObjectId& providerId, const ObjectId& user)
{
    NeedProvider* provider = GetProvider(providerId);
    // Shared rows, such as the yard's, are never captured, so any number of prisoners may use them
    // at once.
    if (!provider || (s_needProviders[provider->m_template].m_flags & kShared))
        return;
    // A record already marked through a sibling on the same object is refused here too, because
    // SetCapturer marks siblings directly.
    if (provider->m_capturedBy.IsValid())
    {
        AppDebugOut("EntityNeedsLibrary WARNING: Somebody tried to grab a provider that was already being consumed\n");
        return;
    }
    SetCapturer(provider, user);
}

void EntityNeedsLibrary::NotifyRelease(const ObjectId& providerId)
{
    NeedProvider* provider = GetProvider(providerId);
    if (!provider || (s_needProviders[provider->m_template].m_flags & kShared))
        return;
    if (!provider->m_capturedBy.IsValid())
    {
        AppDebugOut("EntityNeedsLibrary WARNING: Somebody tried to release a provider that was not captured\n");
        return;
    }
    // Release goes through SetCapturer as well, so a whole object is freed all at once.
    SetCapturer(provider, ObjectId());
}

bool EntityNeedsLibrary::IsValidProvider(const NeedProviderTemplate& providerTemplate, const ObjectId& objectId)
{
    World* world = TheWorld();
    if (!world)
        return false;

    // The regime test comes first; a serving table's meal rows count only during ActivityEat.
    if (providerTemplate.m_regime != kAnyRegime && providerTemplate.m_regime != world->m_regime->m_currentActivity)
        return false;

    if (providerTemplate.m_flags & kNightOnly)
    {
        int hour = static_cast<int>(std::fmod(world->m_timeIndex / kMinutesPerHour, kHoursPerDay));
        // Hours 8 to 21 inclusive reject night-only rows, so beds qualify from 22:00 to 07:59.
        if (hour >= kDayStartHour && hour <= kDayEndHour)
            return false;
    }

    WorldObject* object = world->GetObject(objectId);
    // When the id resolves to no object, only the regime and hour tests apply.
    if (!object)
        return true;

    if (providerTemplate.m_flags & kNoViolence)
    {
        // The object's cell is found by truncating its position.
        int x = static_cast<int>(object->m_pos.x);
        int y = static_cast<int>(object->m_pos.y);
        for (int type : kViolenceInfluenceTypes)
        {
            // Any positive influence of either violent type on that cell rejects the row.
            if (world->m_influenceSystem->GetInfluence(x, y, type) > 0)
                return false;
        }
    }

    // Only a serving table's meal rows ask the table whether it can produce a meal.
    if (providerTemplate.m_kind == kObject && providerTemplate.m_type == WorldObject::TypeServingTable &&
        std::strcmp(providerTemplate.m_name, "GetMeal") == 0 && object->m_type == WorldObject::TypeServingTable)
    {
        auto* table = dynamic_cast<ServingTable*>(object);
        if (!table || !table->CanGenerateMeal())
            return false;
    }

    // Broken objects are rejected last, after every other test has passed.
    return !object->IsBroken();
}

// A linear scan over every live record that skips captured ones; through whole-object capture,
// this also skips the free slots of a taken bed or toilet.
void EntityNeedsLibrary::FindProviders(const std::string& name, FastList<NeedProvider*>& result)
{
    for (int i = 0; i < m_providers.Size(); ++i)
    {
        if (!m_providers.ValidIndex(i))
            continue;
        NeedProvider* provider = m_providers[i];
        if (!provider->m_capturedBy.IsValid() && name == s_needProviders[provider->m_template].m_name)
            result.PutData(provider);
    }
}

void EntityNeedsLibrary::ListExistingProviders(const ObjectId& object, FastList<NeedProvider*>& result)
{
    ListExistingProviders(kAnyKind, object, result);
}

// Records come out in slot order because the bound list is kept sorted.
void EntityNeedsLibrary::ListExistingProviders(int kind, const ObjectId& object, FastList<NeedProvider*>& result)
{
    std::vector<int>* slots = BoundSlots(object);
    if (!slots)
        return;
    for (int slot : *slots)
    {
        NeedProvider* provider = m_providers[slot];
        if (kind == kAnyKind || s_needProviders[provider->m_template].m_kind == kind)
            result.PutData(provider);
    }
}

// Returns the first captured record whose position truncates to the cell; free records there are
// ignored.
ObjectId EntityNeedsLibrary::LookupProviderInProgress(int x, int y)
{
    for (int i = 0; i < m_providers.Size(); ++i)
    {
        if (!m_providers.ValidIndex(i))
            continue;
        NeedProvider* provider = m_providers[i];
        if (provider->m_capturedBy.IsValid() && static_cast<int>(provider->m_pos.x) == x &&
            static_cast<int>(provider->m_pos.y) == y)
            return provider->m_id;
    }
    // No captured record lies in the cell, so the result is an invalid id.
    return ObjectId();
}

// The library does no work per tick; records change only through the notify calls.
void EntityNeedsLibrary::Update(float /*dt*/)
{
}
