/*
 * Scripted goals are built by setters that pick a kind (m_type), a target (zone, room, named
 * object or none) and parameters in m_value1, m_value2, m_string1 and m_string2. Evaluate runs
 * EvaluateKind, which dispatches to one Evaluate_ method per kind; each reads world systems, may
 * set m_progress as a fraction, and returns whether the goal is met. Evaluate then applies
 * inversion, completes or revokes on a change, and settles NaN and out-of-range progress.
 * Completion pays what the grant still owes, plays a sound unless hidden, and reports top-level
 * objectives to the grant system. Zones are clipped to the map by ClipZone, and some kinds count
 * cells beyond the edge as the one outside cell.
 */
#include "world/objective.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <utility>

#include "world/grant_system.h"
#include "script/lua_core.h"
#include "sound/sound_system.h"
#include "tosser/llist.h"
#include "world/facilities/electrical.h"
#include "world/facilities/power_source.h"
#include "world/facilities/power_system.h"
#include "world/facilities/water_system.h"
#include "world/material_library.h"
#include "world/objective_system.h"
#include "world/people/prisoner.h"
#include "world/room.h"
#include "world/security/gang_system.h"
#include "world/stack.h"
#include "world/work/construction_system.h"
#include "world/work/finance_system.h"
#include "world/work/regime.h"
#include "world/work/research_system.h"
#include "world/work/supply_chain.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_cell.h"
#include "world/world_object.h"

namespace
{
constexpr float kPercent = 100.0f;
// A cell counts as clean only when its condition is strictly above this.
constexpr float kCleanCondition = 50.0f;
// Flag names matched against m_string1 in Evaluate_HasFlag; any other name is counted over an area
// but never matches.
constexpr const char* kFlagFed = "Fed";
constexpr const char* kFlagPowered = "Powered";
constexpr const char* kFlagClean = "Clean";
constexpr const char* kFlagWatered = "Watered";
// Every cell off the map is the one outside cell; systems answer any
// coordinate off the map as they answer this one.
constexpr int kOffMap = -1;

// A zone's cells: the part on the map, walked x outer and y inner, and how
// many lie beyond the map's edge. A script may name a zone far larger than
// any map, so only the part on the map is walked.
struct ZoneCells
{
    // Every cell of the zone, on or off the map, saturating at the largest int64_t.
    int64_t m_total = 0;
    int64_t m_offMap = 0;
    // Inclusive bounds of the on-map part; the defaults put m_x1 below m_x0, so a default zone
    // walks nothing.
    int m_x0 = 0;
    int m_x1 = -1;
    int m_y0 = 0;
    int m_y1 = -1;

    // Stops when visit(x, y) returns false; false then.
    template <class Visit>
    bool VisitOnMap(Visit&& visit) const
    {
        for (int x = m_x0; x <= m_x1; ++x)
            for (int y = m_y0; y <= m_y1; ++y)
                if (!visit(x, y))
                    return false;
        return true;
    }
};

// Example: a zone from (-2, 0) to (3, 1) on a 2 by 2 map has width 6 and height 2, so 12 cells in
// all; clipped to x 0..1 and y 0..1 it has 4 on the map and 8 off it.
ZoneCells ClipZone(const World& world, int x1, int y1, int x2, int y2)
{
    ZoneCells zone;
    // Inverted corners give the default zone: no cells, nothing walked.
    if (x2 < x1 || y2 < y1)
        return zone;
    // Both sides reach 2^32 at most, so only the whole int range squared
    // passes 64 bits; it counts as the largest count there is.
    int64_t width = static_cast<int64_t>(x2) - x1 + 1;
    int64_t height = static_cast<int64_t>(y2) - y1 + 1;
    zone.m_total = width > std::numeric_limits<int64_t>::max() / height ? std::numeric_limits<int64_t>::max()
                                                                          : width * height;
    zone.m_x0 = std::max(x1, 0);
    zone.m_y0 = std::max(y1, 0);
    zone.m_x1 = std::min(x2, world.m_numCellsX - 1);
    zone.m_y1 = std::min(y2, world.m_numCellsY - 1);
    int64_t onMap = 0;
    // A zone wholly off the map has no on-map part; m_x1 is pulled below m_x0 so the outer loop of
    // VisitOnMap never runs, whatever the y bounds say.
    if (zone.m_x0 <= zone.m_x1 && zone.m_y0 <= zone.m_y1)
        onMap = (static_cast<int64_t>(zone.m_x1) - zone.m_x0 + 1) * (zone.m_y1 - zone.m_y0 + 1);
    else
        zone.m_x1 = zone.m_x0 - 1;
    zone.m_offMap = zone.m_total - onMap;
    return zone;
}

// The area of a zone or room target: its cells on the map, and how many
// outside cells a zone reaches besides.
template <class Visit>
void VisitArea(World& world, const Objective& objective, int64_t& offMap, Visit&& visit)
{
    // Rooms have no cells beyond the map, so only a zone sets offMap above 0; object and no-target
    // objectives visit nothing.
    offMap = 0;
    if (objective.m_targetType == Objective::TargetZone)
    {
        ZoneCells zone = ClipZone(world, objective.m_x1, objective.m_y1, objective.m_x2, objective.m_y2);
        offMap = zone.m_offMap;
        // The lambda always returns true, so every on-map cell of the zone is visited.
        zone.VisitOnMap(
            [&](int x, int y)
            {
                visit(x, y);
                return true;
            });
    }
    else if (objective.m_targetType == Objective::TargetRoom)
    {
        Room* room = world.GetRoom(world.LookupRoom(objective.m_target));
        // An unknown room name visits nothing and leaves offMap at 0.
        if (!room)
            return;
        for (int c = 0; c < room->m_cells.Size(); ++c)
            visit(room->m_cells[c].x, room->m_cells[c].y);
    }
}

bool HasArea(const Objective& objective)
{
    return objective.m_targetType == Objective::TargetZone || objective.m_targetType == Objective::TargetRoom;
}

bool IsObjectType(int type)
{
    // Guards indexing into the supply chain's per-type arrays.
    return type >= 0 && type < Supplychain::NumObjectTypes;
}

WorldObject* NamedObject(World& world, const std::string& name)
{
    return world.GetObject(world.LookupObject(name));
}

Room* NamedRoom(World& world, const std::string& name)
{
    return world.GetRoom(world.LookupRoom(name));
}

// An electrical object's switch state; null for any other object.
Electrical* AsElectrical(WorldObject* object)
{
    if (!object || !WorldObject::IsElectrical(object->m_type))
        return nullptr;
    // The cast still yields null if the object is not in fact an Electrical.
    return dynamic_cast<Electrical*>(object);
}

std::string ObjectTypeName(int type)
{
    return MaterialLibrary::GetObject(type).m_name;
}

void NameAfter(WorldObject& object, const std::string& stem)
{
    // Only unnamed objects are named: an objective "Kitchen" names an unnamed object whose type
    // name is "Oven" as "Kitchen_Oven".
    if (object.m_name.empty())
        object.m_name = stem + "_" + ObjectTypeName(object.m_type);
}

// The whole part of a float quotient that may not fit 64 bits.
int64_t WholePart(double value)
{
    // Just below the int64_t maximum of about 9.22e18, so the clamped value converts in range.
    constexpr double kLimit = 9.0e18;
    return static_cast<int64_t>(std::clamp(value, -kLimit, kLimit));
}

// Truncated toward zero; beyond an int held at its ends.
int TruncateToCell(float value)
{
    // This is 2^31 - 128, the largest float below 2^31, so the cast stays in int range: 1e10f
    // becomes 2147483520 and -3.7f becomes -3.
    constexpr float kLargestBelowIntLimit = 2147483520.0f;
    // NaN has no order for std::clamp to act on, so it is mapped to cell 0 first.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, -kLargestBelowIntLimit, kLargestBelowIntLimit));
}

// A payment as FinanceSystem takes it; owed sums beyond an int are paid up
// to the limit.
int ClampToInt(int64_t amount)
{
    // Example: 3000000000 owed becomes INT_MAX.
    return static_cast<int>(std::clamp<int64_t>(amount, std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max()));
}
}  // namespace

Objective::~Objective()
{
    // The Lua side's static pointer is cleared when it names this objective, so it never points at
    // a destroyed one.
    if (LuaCore::s_objective == this)
        LuaCore::s_objective = nullptr;
}

// ---- setters -------------------------------------------------------------------------

void Objective::SetTarget_Zone(int x1, int y1, int x2, int y2)
{
    // The corners are stored as given, not ordered; inverted corners make an empty zone in
    // ClipZone.
    m_targetType = TargetZone;
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
}

void Objective::SetTarget_Object(const std::string& name)
{
    m_targetType = TargetObject;
    // Only the name is kept; the object is looked up by name on each evaluation.
    m_target = name;
}

void Objective::SetTarget_Room(const std::string& name)
{
    m_targetType = TargetRoom;
    m_target = name;
}

void Objective::Require_InsideBuilding(bool foundations)
{
    m_type = KindInsideBuilding;
    m_value1 = foundations ? 1 : 0;
}

void Objective::Require_Materials(int material, int percent)
{
    m_type = KindMaterials;
    m_value1 = material;
    m_value2 = percent;
}

void Objective::Require_Objects(int type, int count)
{
    m_type = KindObjects;
    m_value1 = type;
    m_value2 = count;
}

void Objective::Require_NamedObject(const std::string& name)
{
    m_type = KindNamedObject;
    m_string1 = name;
}

void Objective::Require_Room(int roomType, bool requirementsMet)
{
    m_type = KindRoom;
    m_value1 = roomType;
    // Only the true case writes the marker that Evaluate_Room compares m_string1 against.
    if (requirementsMet)
        m_string1 = RequirementsMet;
}

void Objective::Require_Flag(const std::string& flag, bool value, int percent)
{
    m_type = KindHasFlag;
    m_string1 = flag;
    m_value1 = value ? 1 : 0;
    // Percent of the counted cells: Evaluate_HasFlag compares m_progress against m_value2 / 100.
    m_value2 = percent;
}

void Objective::Set_RoomsAvailable(int roomType, int count)
{
    m_type = KindRoomsAvailable;
    m_value1 = roomType;
    m_value2 = count;
}

void Objective::Set_PrisonerInCell(const std::string& prisoner, const std::string& room)
{
    m_type = KindPrisonerInCell;
    m_string1 = prisoner;
    m_string2 = room;
}

void Objective::Set_ObjectHasPower(const std::string& name)
{
    m_type = KindObjectHasPower;
    m_string1 = name;
}

void Objective::Set_ObjectSwitched(const std::string& name, bool on)
{
    m_type = KindObjectSwitched;
    m_string1 = name;
    m_value1 = on ? 1 : 0;
}

void Objective::Set_PowerSourceCapacity(const std::string& name, int capacity)
{
    m_type = KindPowerSourceCapacity;
    m_string1 = name;
    m_value1 = capacity;
}

void Objective::Set_MaterialsAvailable(const std::string& typeName, int count, bool acceptOnOrder)
{
    m_type = KindMaterialsAvailable;
    m_string1 = typeName;
    m_value1 = count;
    // With this marker, Evaluate_MaterialsAvailable adds the amounts on order to those on site.
    if (acceptOnOrder)
        m_string2 = AcceptOnOrder;
}

void Objective::Set_SecurityInRoom(const std::string& room, int level)
{
    m_type = KindSecurityInRoom;
    m_string1 = room;
    m_value1 = level;
}

void Objective::Set_PrisonersUnderControl(float x1, float y1, float x2, float y2)
{
    m_type = KindPrisonersUnderControl;
    // Float coordinates are truncated toward zero, so (2.9, -0.5) becomes cell (2, 0).
    SetTarget_Zone(TruncateToCell(x1), TruncateToCell(y1), TruncateToCell(x2), TruncateToCell(y2));
}

void Objective::Set_ObjectsInRoom(const std::string& room, const std::string& typeName, int count)
{
    m_type = KindObjectsInRoom;
    m_string1 = room;
    m_string2 = typeName;
    m_value1 = count;
}

void Objective::Set_GangInZone(int gang, int percent, float x1, float y1, float x2, float y2)
{
    m_type = KindGangInZone;
    m_value1 = gang;
    m_value2 = percent;
    SetTarget_Zone(TruncateToCell(x1), TruncateToCell(y1), TruncateToCell(x2), TruncateToCell(y2));
}

void Objective::Set_Researched(const std::string& name)
{
    m_type = KindResearched;
    m_string1 = name;
}

// ---- completion ----------------------------------------------------------------------

bool Objective::Evaluate()
{
    // Reset first, so a kind that sets no progress reads 0.
    m_progress = 0.0f;
    World* world = TheWorld();
    // Without a world the goal counts as unmet.
    bool met = world && EvaluateKind(*world);
    // Inversion comes before the completion check, so an inverted objective completes while its
    // condition is false.
    if (m_inverted)
        met = !met;
    // Completion fires only on the change from unmet to met, and revocation only on the change
    // back.
    if (met && !m_completed)
        NotifyCompleted();
    if (!met && m_completed)
    {
        NotifyRevoked();
        // Returns before the clamp; NotifyRevoked has already set progress to 0.
        return false;
    }
    // A ratio over nothing shows as done when met and as not begun when not.
    if (std::isnan(m_progress))
        m_progress = met ? 1.0f : 0.0f;
    // Ratios past the target are held at 1: 7 of 5 gives 1.4, shown as 1, and a count over nothing
    // (infinity) also shows as 1.
    m_progress = std::clamp(m_progress, 0.0f, 1.0f);
    return met;
}

void Objective::NotifyCompleted()
{
    m_completed = true;
    m_active = false;
    m_progress = 1.0f;
    World* world = TheWorld();
    // Owed is advance plus payment less what was paid, so completing again after a revocation pays
    // only the rest: advance 100 and payment 400 owe 500 the first time and 0 after.
    int owed = ClampToInt(static_cast<int64_t>(m_grantAdvance) + m_payment - m_paid);
    // Nothing is passed to IncurCost when nothing is owed or there is no world, so m_paid grows
    // only by sums actually passed.
    if (owed != 0 && world)
    {
        world->m_financeSystem->IncurCost(owed, "Grant Completion Payment");
        m_paid += owed;
    }
    if (!m_hidden && g_soundSystem)
        g_soundSystem->TriggerEvent("_Campaign", "ObjectiveCompleted");
    // Only top-level objectives report to the grant system; children are instead watched by their
    // parent's Evaluate_ParentObjective.
    if (m_parent.empty() && world)
        world->m_grantSystem->NotifyCompleted(m_name);
}

void Objective::NotifyRevoked()
{
    // m_paid is kept, so completing again does not pay twice.
    m_completed = false;
    m_active = true;
    m_progress = 0.0f;
}

void Objective::SetProgress(int64_t count, int64_t asked)
{
    // Divided in double: 3 of 4 gives 0.75; asked 0 gives NaN for 0/0 or infinity for n/0, which
    // Evaluate settles.
    m_progress = static_cast<float>(static_cast<double>(count) / static_cast<double>(asked));
}

// ---- evaluations ---------------------------------------------------------------------

bool Objective::EvaluateKind(World& world)
{
    // Any kind not listed is never met unless inverted.
    switch (m_type)
    {
    case KindParentObjective:
        return Evaluate_ParentObjective(world);
    case KindInsideBuilding:
        return Evaluate_InsideBuilding(world);
    case KindMaterials:
        return Evaluate_Materials(world);
    case KindObjects:
        return Evaluate_Objects(world);
    case KindNamedObject:
        return Evaluate_NamedObject(world);
    case KindRoom:
        return Evaluate_Room(world);
    case KindHasFlag:
        return Evaluate_HasFlag(world);
    case KindRoomsAvailable:
        return Evaluate_RoomsAvailable(world);
    case KindPrisonerInCell:
        return Evaluate_PrisonerInCell(world);
    case KindObjectHasPower:
        return Evaluate_ObjectHasPower(world);
    case KindObjectSwitched:
        return Evaluate_ObjectSwitched(world);
    case KindPowerSourceCapacity:
        return Evaluate_PowerSourceCapacity(world);
    case KindMaterialsAvailable:
        return Evaluate_MaterialsAvailable(world);
    case KindSecurityInRoom:
        return Evaluate_SecurityInRoom(world);
    case KindPrisonersUnderControl:
        return Evaluate_PrisonersUnderControl(world);
    case KindObjectsInRoom:
        return Evaluate_ObjectsInRoom(world);
    case KindGangInZone:
        return Evaluate_GangInZone(world);
    case KindResearched:
        return Evaluate_Researched(world);
    case KindFeedAllPrisoners:
        // This kind only reports progress and returns false, so it is met only when inverted.
        m_progress = FedRatio(world);
        return false;
    default:
        return false;
    }
}

bool Objective::Evaluate_ParentObjective(World& world)
{
    // Met when every objective that names this one as its parent is complete; with no children it
    // is met at once.
    const LList<Objective*>& objectives = world.m_objectiveSystem->Objectives();
    for (int i = 0; i < objectives.Size(); ++i)
    {
        if (objectives[i]->m_parent == m_name && !objectives[i]->m_completed)
            return false;
    }
    return true;
}

bool Objective::Evaluate_InsideBuilding(World& world)
{
    // Only zone targets are measured; 0/0 gives NaN progress, shown as 0 when unmet.
    if (m_targetType != TargetZone)
    {
        SetProgress(0, 0);
        return false;
    }
    ZoneCells zone = ClipZone(world, m_x1, m_y1, m_x2, m_y2);
    int64_t indoor = 0;
    bool foundations = m_value1 != 0;
    // No foundations are laid off the map, and no outside cell is indoor.
    bool walked = zone.VisitOnMap(
        [&](int x, int y)
        {
            // With foundations asked, the first cell whose foundations are in progress stops the
            // walk, and the method then returns true without setting progress.
            if (foundations && world.m_constructionSystem->AreFoundationsInProgress(x, y, nullptr))
                return false;
            if (world.GetCell(x, y)->m_indoor)
                ++indoor;
            return true;
        });
    if (!walked)
        return true;
    // Progress is over all cells, off-map ones included, and those never count as indoor: 4 indoor
    // of 12 cells gives 0.33, and a zone reaching past the edge is never fully indoor.
    SetProgress(indoor, zone.m_total);
    // An empty zone (total 0) is never met.
    return zone.m_total > 0 && indoor == zone.m_total;
}

bool Objective::Evaluate_Materials(World& world)
{
    // The zone corners are read whatever the target type.
    ZoneCells zone = ClipZone(world, m_x1, m_y1, m_x2, m_y2);
    int64_t matching = 0;
    // Every off-map cell counts as the default material, so a zone with 8 cells off the map starts
    // at 8 matches.
    if (m_value1 == WorldCell::DefaultMaterial)
        matching = zone.m_offMap;
    zone.VisitOnMap(
        [&](int x, int y)
        {
            if (world.GetCell(x, y)->m_material == m_value1)
                ++matching;
            return true;
        });
    SetProgress(matching, zone.m_total);
    // An empty zone gives 0/0, NaN, which is never at least m_value2, so it is unmet.
    return static_cast<double>(matching) / static_cast<double>(zone.m_total) * kPercent >= m_value2;
}

bool Objective::Evaluate_Objects(World& world)
{
    // With no target, the site-wide count from the supply chain is used; an out-of-range type is
    // unmet.
    if (m_targetType == TargetNone)
    {
        if (!IsObjectType(m_value1))
            return false;
        int present = world.m_supplyChain->m_onSite[m_value1];
        SetProgress(present, m_value2);
        return present >= m_value2;
    }
    int64_t count = 0;
    // A type of -1 counts every non-entity object; a material type also counts stacks holding it.
    bool countsMaterial = m_value1 != -1 && WorldObject::IsMaterial(m_value1);
    // Unique ids already seen are skipped, so an object listed in several cells counts once.
    std::unordered_set<int> seen;
    int64_t offMap = 0;
    VisitArea(world, *this, offMap,
              [&](int x, int y)
              {
                  const DArray<ObjectId>& ids = world.GetCell(x, y)->m_objects;
                  for (int i = 0; i < ids.Size(); ++i)
                  {
                      if (!ids.ValidIndex(i) || !seen.insert(ids[i].m_uniqueId).second)
                          continue;
                      WorldObject* object = world.GetObject(ids[i]);
                      if (!object)
                          continue;
                      if (m_value1 == -1)
                      {
                          if (!WorldObject::IsEntity(object->m_type))
                              ++count;
                      }
                      else if (object->m_type == m_value1)
                      {
                          ++count;
                          // Each matching object is named after the objective if it has no name
                          // yet.
                          NameAfter(*object, m_name);
                      }
                      else if (countsMaterial && object->m_type == WorldObject::TypeStack &&
                               static_cast<Stack*>(object)->m_contents == m_value1)
                      {
                          // A stack adds its quantity: a stack of 5 of the material counts 5.
                          count += static_cast<Stack*>(object)->m_quantity;
                      }
                  }
              });
    SetProgress(count, m_value2);
    return count >= m_value2;
}

bool Objective::Evaluate_NamedObject(World& world)
{
    bool found = false;
    int64_t offMap = 0;
    VisitArea(world, *this, offMap,
              [&](int x, int y)
              {
                  const DArray<ObjectId>& ids = world.GetCell(x, y)->m_objects;
                  // Once found is true the loop condition skips every later cell's objects, so the
                  // first match holds.
                  for (int i = 0; i < ids.Size() && !found; ++i)
                  {
                      WorldObject* object = ids.ValidIndex(i) ? world.GetObject(ids[i]) : nullptr;
                      found = object && object->m_name == m_string1;
                  }
              });
    return found;
}

bool Objective::Evaluate_Room(World& world)
{
    // A room type of -1 is never met.
    if (m_value1 == -1)
        return false;
    Room* room = nullptr;
    // With all four corners at -1 there is no zone, and the room comes from world.GetRoom given
    // m_value1.
    if (m_x1 == -1 && m_y1 == -1 && m_x2 == -1 && m_y2 == -1)
    {
        room = world.GetRoom(m_value1);
    }
    else
    {
        ZoneCells zone = ClipZone(world, m_x1, m_y1, m_x2, m_y2);
        zone.VisitOnMap(
            [&](int x, int y)
            {
                Room* cellRoom = world.GetCell(x, y)->GetRoom();
                if (cellRoom && cellRoom->m_roomType == m_value1)
                    room = cellRoom;
                // Returning false once a room is found stops the walk at the first matching cell.
                return room == nullptr;
            });
    }
    // With the RequirementsMet marker, a room whose requirements failed does not count.
    if (!room || (m_string1 == RequirementsMet && room->m_requirementsFailed))
        return false;
    // Naming happens only while the objective is not yet complete.
    if (!m_completed)
        NameRoomAfterObjective(world, *room);
    return true;
}

void Objective::NameRoomAfterObjective(World& world, Room& room) const
{
    if (room.m_name.empty())
        room.m_name = m_name;
    LList<ObjectId> objects;
    // Each object listed for the room is named after the objective if it has no name yet.
    world.GetObjectsInRoom(room.m_id, objects);
    for (int i = 0; i < objects.Size(); ++i)
    {
        if (WorldObject* object = world.GetObject(objects[i]))
            NameAfter(*object, m_name);
    }
}

float Objective::FedRatio(World& world) const
{
    // Float division: no prisoners on site gives NaN or infinity, which Evaluate settles.
    return static_cast<float>(world.m_regime->m_mealsEaten) /
           static_cast<float>(world.m_supplyChain->m_onSite[WorldObject::TypeEntityPrisoner]);
}

bool Objective::Evaluate_HasFlag(World& world)
{
    if (m_string1 == kFlagFed)
    {
        // Fed only sets progress; the percent test at the end decides.
        m_progress = FedRatio(world);
    }
    else if (HasArea(*this))
    {
        bool value = m_value1 != 0;
        int64_t counted = 0;
        int64_t matches = 0;
        // How one cell counts and matches; off the map it is the outside cell.
        auto tally = [&](int x, int y)
        {
            // Cells whose material blocks movement are neither counted nor matched.
            if (MaterialLibrary::GetMaterial(world.GetCell(x, y)->m_material).m_blockMovement)
                return;
            if (m_string1 == kFlagWatered)
            {
                // std::as_const calls the const overload of GetCell to read the demand.
                float demand = std::as_const(*world.m_waterSystem).GetCell(x, y)->m_demand;
                // For Watered, only cells with some demand are counted; neither Watered nor Clean
                // consults m_value1.
                if (demand <= 0.0f)
                    return;
                ++counted;
                matches += world.m_waterSystem->RequireWater(x, y, demand) ? 1 : 0;
                return;
            }
            ++counted;
            if (m_string1 == kFlagPowered)
                matches += world.m_powerSystem->IsConnected(x, y) == value ? 1 : 0;
            else if (m_string1 == kFlagClean)
                matches += world.GetCell(x, y)->m_condition > kCleanCondition ? 1 : 0;
        };
        std::unordered_set<int> seen;
        int64_t offMap = 0;
        VisitArea(world, *this, offMap,
                  [&](int x, int y)
                  {
                      tally(x, y);
                      // Only Powered also checks the objects in each cell.
                      if (m_string1 != kFlagPowered)
                          return;
                      const DArray<ObjectId>& ids = world.GetCell(x, y)->m_objects;
                      for (int i = 0; i < ids.Size(); ++i)
                      {
                          if (!ids.ValidIndex(i) || !seen.insert(ids[i].m_uniqueId).second)
                              continue;
                          WorldObject* object = world.GetObject(ids[i]);
                          // Each electrical object whose connection differs from the wanted value
                          // takes one match away, once per object thanks to seen.
                          if (object && WorldObject::IsElectrical(object->m_type) &&
                              world.m_powerSystem->IsConnected(object->m_id) != value)
                              --matches;
                      }
                  });
        // The outside cell is tallied once and its share multiplied by offMap: 10 counted with 6
        // matches on the map, plus an outside cell counted and matching, with offMap 5, gives 15
        // counted and 11 matches.
        if (offMap > 0)
        {
            int64_t countedOnMap = counted;
            int64_t matchesOnMap = matches;
            tally(kOffMap, kOffMap);
            counted = countedOnMap + (counted - countedOnMap) * offMap;
            matches = matchesOnMap + (matches - matchesOnMap) * offMap;
        }
        // Progress is set only when matches are positive; otherwise it stays at 0 from Evaluate.
        if (matches > 0)
            SetProgress(matches, counted);
    }
    else if (m_targetType == TargetObject)
    {
        Electrical* object = AsElectrical(NamedObject(world, m_target));
        // An object target only answers Powered, and only for an electrical object.
        m_progress = m_string1 == kFlagPowered && object && object->m_powered ? 1.0f : 0.0f;
    }
    // A percent of 75 needs progress of at least 0.75; a percent of 0 passes even at 0.
    return m_progress >= static_cast<float>(m_value2) / kPercent;
}

bool Objective::Evaluate_RoomsAvailable(World& world)
{
    int64_t rooms = 0;
    for (int i = 0; i < world.m_rooms.Size(); ++i)
    {
        // Rooms of the type count unless their requirements failed.
        if (world.m_rooms.ValidIndex(i) && world.m_rooms[i]->m_roomType == m_value1 &&
            !world.m_rooms[i]->m_requirementsFailed)
            ++rooms;
    }
    SetProgress(rooms, m_value2);
    return rooms >= m_value2;
}

bool Objective::Evaluate_PrisonerInCell(World& world)
{
    Room* room = NamedRoom(world, m_string2);
    WorldObject* prisoner = NamedObject(world, m_string1);
    // The room must be a cell zone held by this prisoner, and the prisoner must stand inside it.
    if (!room || room->m_roomType != MaterialLibrary::ZoneCell || !prisoner || room->m_entity != prisoner->m_id)
        return false;
    // The float position is truncated to its cell.
    WorldCell* cell = world.GetCell(static_cast<int>(prisoner->m_pos.x), static_cast<int>(prisoner->m_pos.y));
    return cell->m_room == room->m_id;
}

bool Objective::Evaluate_ObjectHasPower(World& world)
{
    Electrical* object = AsElectrical(NamedObject(world, m_string1));
    return object && object->m_powered;
}

bool Objective::Evaluate_ObjectSwitched(World& world)
{
    Electrical* object = AsElectrical(NamedObject(world, m_string1));
    if (!object)
        return false;
    // On needs the switch, power and the on state together; off needs the switch off and the
    // object not on, with power ignored.
    if (m_value1 != 0)
        return object->m_switch && object->m_powered && object->m_on;
    return !object->m_switch && !object->m_on;
}

bool Objective::Evaluate_PowerSourceCapacity(World& world)
{
    WorldObject* object = NamedObject(world, m_string1);
    if (!object || object->m_type != WorldObject::TypePowerStation)
        return false;
    // The static_cast relies on the power station type check above.
    int capacity = static_cast<PowerSource*>(object)->m_capacity;
    // Progress is set only for a positive target; a target of 0 or less is met by any capacity at
    // or above it.
    if (m_value1 > 0)
        SetProgress(capacity, m_value1);
    return capacity >= m_value1;
}

bool Objective::Evaluate_MaterialsAvailable(World& world)
{
    int type = WorldObject::GetTypeId(m_string1);
    if (!IsObjectType(type))
        return false;
    int64_t count = world.m_supplyChain->m_onSite[type];
    if (m_string2 == AcceptOnOrder)
        count += world.m_supplyChain->m_onOrder[type];
    if (m_value1 > 0)
        SetProgress(count, m_value1);
    return count >= m_value1;
}

bool Objective::Evaluate_SecurityInRoom(World& world)
{
    ObjectId room = world.LookupRoom(m_string1);
    // An unknown room name is unmet.
    return world.GetRoom(room) && world.GetRoomSecurityLevel(room) >= m_value1;
}

bool Objective::Evaluate_PrisonersUnderControl(World& world)
{
    ZoneCells zone = ClipZone(world, m_x1, m_y1, m_x2, m_y2);
    std::unordered_set<int> seen;
    int64_t prisoners = 0;
    int64_t misbehaving = 0;
    zone.VisitOnMap(
        [&](int x, int y)
        {
            const DArray<ObjectId>& ids = world.GetCell(x, y)->m_objects;
            for (int i = 0; i < ids.Size(); ++i)
            {
                if (!ids.ValidIndex(i) || !seen.insert(ids[i].m_uniqueId).second)
                    continue;
                WorldObject* object = world.GetObject(ids[i]);
                if (!object || object->m_type != WorldObject::TypeEntityPrisoner)
                    continue;
                auto* prisoner = static_cast<Prisoner*>(object);
                ++prisoners;
                misbehaving += prisoner->IsMisbehaving() ? 1 : 0;
            }
            return true;
        });
    // Progress is the share behaving: 1 of 4 misbehaving gives 0.75; with no prisoners 0/0 is NaN
    // and, since the goal is then met, Evaluate shows it as 1.
    m_progress = 1.0f - static_cast<float>(misbehaving) / static_cast<float>(prisoners);
    return misbehaving == 0;
}

bool Objective::Evaluate_ObjectsInRoom(World& world)
{
    ObjectId room = world.LookupRoom(m_string1);
    if (!world.GetRoom(room))
        return false;
    int type = WorldObject::GetTypeId(m_string2);
    LList<ObjectId> objects;
    world.GetObjectsInRoom(room, objects, type);
    int64_t count = 0;
    for (int i = 0; i < objects.Size(); ++i)
    {
        // Lights count only when powered; every other type counts each object listed.
        if (type != WorldObject::TypeLight)
        {
            ++count;
            continue;
        }
        Electrical* light = AsElectrical(world.GetObject(objects[i]));
        count += light && light->m_powered ? 1 : 0;
    }
    if (m_value1 > 0)
        SetProgress(count, m_value1);
    return count >= m_value1;
}

bool Objective::Evaluate_GangInZone(World& world)
{
    ZoneCells zone = ClipZone(world, m_x1, m_y1, m_x2, m_y2);
    int64_t controlled = 0;
    // The outside cell's control stands for every off-map cell of the zone.
    if (zone.m_offMap > 0 && world.m_gangSystem->GetGangControl(kOffMap, kOffMap) == m_value1)
        controlled = zone.m_offMap;
    zone.VisitOnMap(
        [&](int x, int y)
        {
            if (world.m_gangSystem->GetGangControl(x, y) == m_value1)
                ++controlled;
            return true;
        });
    // Computed in float and truncated: 12 cells at 50 percent need 6; a percent of 0 needs 0,
    // which is always met.
    int64_t needed =
        WholePart(static_cast<double>(static_cast<float>(zone.m_total) * static_cast<float>(m_value2) / kPercent));
    SetProgress(controlled, needed);
    return controlled >= needed;
}

bool Objective::Evaluate_Researched(World& world)
{
    int item = ResearchSystem::GetResearchId(m_string1);
    // Progress comes from the research table, while the world's research system decides whether it
    // is met.
    m_progress = ResearchSystem::GetResearch(item).m_progress;
    return world.m_researchSystem->IsResearched(item);
}
