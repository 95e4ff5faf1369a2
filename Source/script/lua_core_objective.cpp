/*
 * Backs the Objective table. Create and CreateGrant set LuaCore::s_objective: Create queues on the
 * running campaign or, without one, builds and registers the objective with the world, while
 * CreateGrant always goes to the world's grant system. Every later Objective function changes that
 * object on the spot rather than queuing a request. Exists and Complete instead look up a named
 * objective in the world's objective system and act now, whatever is under construction. Two
 * lookup helpers return the objective under construction and log one of several error lines when
 * there is none.
 */
#include "script/lua_core.h"

#include <strings.h>

#include <string>

#include <lua.hpp>

#include "app.h"
#include "campaign.h"
#include "debug/debug_utils.h"
#include "world/grant_system.h"
#include "script/lua_arguments.h"
#include "world/material_library.h"
#include "world/objective.h"
#include "world/objective_system.h"
#include "world/world.h"
#include "world/world_object.h"

// The Objective table: Create and CreateGrant make the objective under
// construction, which the other functions fill in at once. A function
// without one logs its line and reads no argument.

namespace
{
// Most script names differ from the C++ ones; for example, RequireObjects calls
// ObjectiveRequireObject. The null entry ends the list.
constexpr luaL_Reg kObjectiveFunctions[] = {
    {"Create", LuaCore::ObjectiveCreate},
    {"CreateGrant", LuaCore::ObjectiveCreateGrant},
    {"Exists", LuaCore::ObjectiveAlreadyExists},
    {"Invert", LuaCore::ObjectiveInvert},
    {"SetFlags", LuaCore::ObjectiveSetFlags},
    {"SetParent", LuaCore::ObjectiveSetParent},
    {"SetPayment", LuaCore::ObjectiveSetPayment},
    {"Complete", LuaCore::ObjectiveComplete},
    {"TargetZone", LuaCore::ObjectiveTargetZone},
    {"TargetObject", LuaCore::ObjectiveTargetObject},
    {"TargetRoom", LuaCore::ObjectiveTargetRoom},
    {"RequireBuilding", LuaCore::ObjectiveRequireInsideBuilding},
    {"RequireObjects", LuaCore::ObjectiveRequireObject},
    {"RequireNamedObject", LuaCore::ObjectiveRequireNamedObject},
    {"RequireMaterials", LuaCore::ObjectiveRequireConstructMaterials},
    {"RequireRoom", LuaCore::ObjectiveRequireRoom},
    {"RequireFlag", LuaCore::ObjectiveRequireFlag},
    {"RequireRoomsAvailable", LuaCore::ObjectiveRequireRoomsAvailable},
    {"RequirePrisonerInCell", LuaCore::ObjectiveRequirePrisonerInCell},
    {"RequireObjectPower", LuaCore::ObjectiveRequireObjectPower},
    {"RequireObjectOn", LuaCore::ObjectiveRequireObjectSwitchedOn},
    {"RequireObjectOff", LuaCore::ObjectiveRequireObjectSwitchedOff},
    {"RequirePowerCapacity", LuaCore::ObjectiveRequirePowerCapacity},
    {"RequireMaterialsAvailable", LuaCore::ObjectiveRequireMaterialsAvailable},
    {"RequireObjectsInRoom", LuaCore::ObjectiveRequireObjectsInRoom},
    {"RequireSecurityInRoom", LuaCore::ObjectiveRequireSecurityInRoom},
    {"RequirePrisonersUnderControl", LuaCore::ObjectiveRequirePrisonersUnderControl},
    {"RequireGangControl", LuaCore::ObjectiveRequireGangControl},
    {"RequireResearched", LuaCore::ObjectiveResearched},
    {nullptr, nullptr},
};

// The line for functions that do not name themselves; the two switch functions log the shorter
// line below.
constexpr char kNoObjective[] = "Lua ERROR : Function did not find an objective in progress.\n";
constexpr char kNoObjectiveToSwitch[] = "Lua ERROR : did not find an objective in progress.\n";
// Matched with case ignored by RequireObjects.
constexpr char kAnyObjectType[] = "Any";

// The objective under construction; without one, the line saying so.
Objective* ObjectiveInProgress(const char* missing)
{
    // Logs and returns null, so callers can return before reading any argument.
    if (!LuaCore::s_objective)
        AppDebugOut("%s", missing);
    return LuaCore::s_objective;
}

// The same for the functions whose line names them.
Objective* ObjectiveInProgressNamed(const char* function)
{
    if (!LuaCore::s_objective)
        AppDebugOut("Lua ERROR : Function 'Objective.%s' did not find an objective in progress.\n", function);
    return LuaCore::s_objective;
}

World* CurrentWorld()
{
    return g_app ? g_app->m_world : nullptr;
}

// A zone corner given as a number, truncated toward zero.
float ZoneArgument(lua_State* state, int index)
{
    // The number is truncated to a whole cell before becoming a float, so 3.9 gives 3.0 and -3.9
    // gives -3.0.
    return static_cast<float>(IntArgument(state, index));
}

// Hands the first argument, a text, to the setter of the objective under
// construction.
int SetText(lua_State* state, Objective* objective, void (Objective::*setter)(const std::string&))
{
    // The caller fetches the objective, logging any missing line, while evaluating its arguments,
    // which happens before this check.
    if (!objective)
        return 0;
    LuaText text = TextArgument(state, 1);
    (objective->*setter)(text.Str());
    return 0;
}

int SetObjectSwitched(lua_State* state, bool on)
{
    Objective* objective = ObjectiveInProgress(kNoObjectiveToSwitch);
    if (!objective)
        return 0;
    LuaText name = TextArgument(state, 1);
    objective->Set_ObjectSwitched(name.Str(), on);
    return 0;
}
}  // namespace

const luaL_Reg* LuaCore::ObjectiveFunctions()
{
    return kObjectiveFunctions;
}

int LuaCore::ObjectiveCreate(lua_State* state)
{
    // Cleared first, so a failed name read leaves nothing in progress rather than the previous
    // objective.
    s_objective = nullptr;
    LuaText name = TextArgument(state, 1);
    // With a campaign, the objective is queued there and the pointer the campaign returns is kept;
    // the world is not consulted.
    if (Campaign* campaign = g_app ? g_app->m_campaign : nullptr)
    {
        s_objective = campaign->Queue_CreateObjective(name.Str());
        return 0;
    }
    World* world = CurrentWorld();
    if (!world)
    {
        AppDebugOut("Lua WARNING : Function 'Objective.Create' needs a world; ignored\n");
        return 0;
    }
    // Without a campaign, the objective is built at once under the given name and registered with
    // the world's objective system.
    auto* objective = new Objective;
    objective->m_name = name.Str();
    world->m_objectiveSystem->RegisterObjective(objective, true);
    s_objective = objective;
    return 0;
}

int LuaCore::ObjectiveCreateGrant(lua_State* state)
{
    s_objective = nullptr;
    LuaText name = TextArgument(state, 1);
    // The advance and payment are read before the world check, so bad numbers raise an error even
    // with no world.
    int advance = IntArgument(state, 2);
    int payment = IntArgument(state, 3);
    World* world = CurrentWorld();
    if (!world)
    {
        AppDebugOut("Lua WARNING : Function 'Objective.CreateGrant' needs a world; ignored\n");
        return 0;
    }
    // A grant never goes through the campaign, even when one is running.
    auto* objective = new Objective;
    objective->m_name = name.Str();
    objective->m_grantAdvance = advance;
    objective->m_payment = payment;
    s_objective = objective;
    world->m_grantSystem->RegisterGrant(objective);
    return 0;
}

int LuaCore::ObjectiveAlreadyExists(lua_State* state)
{
    LuaText name = TextArgument(state, 1);
    World* world = CurrentWorld();
    // Pushes false both when there is no world and when no objective has that name.
    lua_pushboolean(state, world && world->m_objectiveSystem->GetObjective(name.Str()) != nullptr);
    return 1;
}

int LuaCore::ObjectiveInvert(lua_State*)
{
    // Takes no argument, and nothing here clears the flag again.
    if (Objective* objective = ObjectiveInProgress(kNoObjective))
        objective->m_inverted = true;
    return 0;
}

int LuaCore::ObjectiveSetFlags(lua_State* state)
{
    if (Objective* objective = ObjectiveInProgress(kNoObjective))
    {
        // Argument 1 sets m_noWorldOverlay and argument 2 sets m_hidden; missing ones give false.
        objective->m_noWorldOverlay = BoolArgument(state, 1);
        objective->m_hidden = BoolArgument(state, 2);
    }
    return 0;
}

int LuaCore::ObjectiveSetParent(lua_State* state)
{
    Objective* objective = ObjectiveInProgress(kNoObjective);
    if (!objective)
        return 0;
    LuaText parent = TextArgument(state, 1);
    // The parent is stored by name only; whether such an objective exists is not checked here.
    objective->m_parent = parent.Str();
    return 0;
}

int LuaCore::ObjectiveSetPayment(lua_State* state)
{
    if (Objective* objective = ObjectiveInProgress(kNoObjective))
        objective->m_payment = IntArgument(state, 1);
    return 0;
}

int LuaCore::ObjectiveComplete(lua_State* state)
{
    LuaText name = TextArgument(state, 1);
    World* world = CurrentWorld();
    Objective* objective = world ? world->m_objectiveSystem->GetObjective(name.Str()) : nullptr;
    // Only an objective not yet completed is notified, so calling Complete twice notifies once. An
    // unknown name or a missing world does nothing and logs nothing.
    if (objective && !objective->m_completed)
        objective->NotifyCompleted();
    return 0;
}

int LuaCore::ObjectiveTargetZone(lua_State* state)
{
    Objective* objective = ObjectiveInProgress(kNoObjective);
    if (!objective)
        return 0;
    // Zone corners go on as ints here, whereas the prisoner and gang zones pass them as floats
    // through ZoneArgument.
    int x1 = IntArgument(state, 1);
    int y1 = IntArgument(state, 2);
    int x2 = IntArgument(state, 3);
    int y2 = IntArgument(state, 4);
    objective->SetTarget_Zone(x1, y1, x2, y2);
    return 0;
}

int LuaCore::ObjectiveTargetObject(lua_State* state)
{
    return SetText(state, ObjectiveInProgress(kNoObjective), &Objective::SetTarget_Object);
}

int LuaCore::ObjectiveTargetRoom(lua_State* state)
{
    return SetText(state, ObjectiveInProgress(kNoObjective), &Objective::SetTarget_Room);
}

int LuaCore::ObjectiveRequireInsideBuilding(lua_State* state)
{
    if (Objective* objective = ObjectiveInProgressNamed("RequireInsideBuilding"))
        objective->Require_InsideBuilding(BoolArgument(state, 1));
    return 0;
}

int LuaCore::ObjectiveRequireObject(lua_State* state)
{
    Objective* objective = ObjectiveInProgress(kNoObjective);
    if (!objective)
        return 0;
    LuaText typeName = TextArgument(state, 1);
    // The count is read before the type is resolved, so a bad count raises its error without any
    // warning being logged.
    int count = IntArgument(state, 2);
    int type = -1;
    // Case is ignored, so "any" and "ANY" also give -1.
    if (strcasecmp(typeName.m_data, kAnyObjectType) != 0)
    {
        type = WorldObject::GetTypeId(typeName.Str());
        if (type == -1)
            AppDebugOut("Lua WARNING : ObjectiveRequireObject doesn't recognise required object type '%s'\n",
                        typeName.m_data);
    }
    objective->Require_Objects(type, count);
    return 0;
}

int LuaCore::ObjectiveRequireNamedObject(lua_State* state)
{
    return SetText(state, ObjectiveInProgress(kNoObjective), &Objective::Require_NamedObject);
}

int LuaCore::ObjectiveRequireConstructMaterials(lua_State* state)
{
    Objective* objective = ObjectiveInProgress(kNoObjective);
    if (!objective)
        return 0;
    LuaText material = TextArgument(state, 1);
    int percent = IntArgument(state, 2);
    // The material name is turned into an id now; what an unknown name yields is up to
    // MaterialLibrary.
    objective->Require_Materials(MaterialLibrary::LookupMaterialId(material.Str()), percent);
    return 0;
}

int LuaCore::ObjectiveRequireRoom(lua_State* state)
{
    Objective* objective = ObjectiveInProgressNamed("RequireRoom");
    if (!objective)
        return 0;
    LuaText roomType = TextArgument(state, 1);
    bool requirementsMet = BoolArgument(state, 2);
    // Room types are looked up as zone ids in MaterialLibrary.
    objective->Require_Room(MaterialLibrary::LookupZoneId(roomType.Str()), requirementsMet);
    return 0;
}

int LuaCore::ObjectiveRequireFlag(lua_State* state)
{
    Objective* objective = ObjectiveInProgress(kNoObjective);
    if (!objective)
        return 0;
    LuaText flag = TextArgument(state, 1);
    bool value = BoolArgument(state, 2);
    // Arguments are the flag name, the required value, then the percent as an int.
    int percent = IntArgument(state, 3);
    objective->Require_Flag(flag.Str(), value, percent);
    return 0;
}

int LuaCore::ObjectiveRequireRoomsAvailable(lua_State* state)
{
    Objective* objective = ObjectiveInProgressNamed("RequireRoomsAvailable");
    if (!objective)
        return 0;
    LuaText roomType = TextArgument(state, 1);
    int count = IntArgument(state, 2);
    // Uses the same zone lookup as RequireRoom, with a count of rooms.
    objective->Set_RoomsAvailable(MaterialLibrary::LookupZoneId(roomType.Str()), count);
    return 0;
}

int LuaCore::ObjectiveRequirePrisonerInCell(lua_State* state)
{
    Objective* objective = ObjectiveInProgressNamed("RequirePrisonerInCell");
    if (!objective)
        return 0;
    LuaText prisoner = TextArgument(state, 1);
    LuaText room = TextArgument(state, 2);
    objective->Set_PrisonerInCell(prisoner.Str(), room.Str());
    return 0;
}

int LuaCore::ObjectiveRequireObjectPower(lua_State* state)
{
    // Logs with the function's own name when nothing is in progress; otherwise argument 1 goes to
    // Set_ObjectHasPower.
    return SetText(state, ObjectiveInProgressNamed("RequireObjectPower"), &Objective::Set_ObjectHasPower);
}

int LuaCore::ObjectiveRequireObjectSwitchedOn(lua_State* state)
{
    // On and Off share SetObjectSwitched, which logs the line that names no function.
    return SetObjectSwitched(state, true);
}

int LuaCore::ObjectiveRequireObjectSwitchedOff(lua_State* state)
{
    return SetObjectSwitched(state, false);
}

int LuaCore::ObjectiveRequirePowerCapacity(lua_State* state)
{
    Objective* objective = ObjectiveInProgressNamed("RequirePowerCapacity");
    if (!objective)
        return 0;
    LuaText station = TextArgument(state, 1);
    // The capacity is truncated to an int.
    int capacity = IntArgument(state, 2);
    objective->Set_PowerSourceCapacity(station.Str(), capacity);
    return 0;
}

int LuaCore::ObjectiveRequireMaterialsAvailable(lua_State* state)
{
    Objective* objective = ObjectiveInProgress(kNoObjective);
    if (!objective)
        return 0;
    LuaText typeName = TextArgument(state, 1);
    int count = IntArgument(state, 2);
    // A missing accept-on-order flag gives false.
    bool acceptOnOrder = BoolArgument(state, 3);
    objective->Set_MaterialsAvailable(typeName.Str(), count, acceptOnOrder);
    return 0;
}

int LuaCore::ObjectiveRequireObjectsInRoom(lua_State* state)
{
    Objective* objective = ObjectiveInProgress(kNoObjective);
    if (!objective)
        return 0;
    LuaText room = TextArgument(state, 1);
    LuaText typeName = TextArgument(state, 2);
    // Arguments are the room, the object type name, then the count; both names stay as text for
    // the objective.
    int count = IntArgument(state, 3);
    objective->Set_ObjectsInRoom(room.Str(), typeName.Str(), count);
    return 0;
}

int LuaCore::ObjectiveRequireSecurityInRoom(lua_State* state)
{
    Objective* objective = ObjectiveInProgress(kNoObjective);
    if (!objective)
        return 0;
    LuaText room = TextArgument(state, 1);
    int level = IntArgument(state, 2);
    objective->Set_SecurityInRoom(room.Str(), level);
    return 0;
}

int LuaCore::ObjectiveRequirePrisonersUnderControl(lua_State* state)
{
    Objective* objective = ObjectiveInProgressNamed("RequirePrisonersUnderControl");
    if (!objective)
        return 0;
    // Corners are truncated to whole cells before becoming floats.
    float x1 = ZoneArgument(state, 1);
    float y1 = ZoneArgument(state, 2);
    float x2 = ZoneArgument(state, 3);
    float y2 = ZoneArgument(state, 4);
    objective->Set_PrisonersUnderControl(x1, y1, x2, y2);
    return 0;
}

int LuaCore::ObjectiveRequireGangControl(lua_State* state)
{
    Objective* objective = ObjectiveInProgress(kNoObjective);
    if (!objective)
        return 0;
    // The gang and percent come first, then the zone corners at arguments 3 to 6.
    int gang = IntArgument(state, 1);
    int percent = IntArgument(state, 2);
    float x1 = ZoneArgument(state, 3);
    float y1 = ZoneArgument(state, 4);
    float x2 = ZoneArgument(state, 5);
    float y2 = ZoneArgument(state, 6);
    objective->Set_GangInZone(gang, percent, x1, y1, x2, y2);
    return 0;
}

int LuaCore::ObjectiveResearched(lua_State* state)
{
    // The research name goes to Set_Researched as text.
    return SetText(state, ObjectiveInProgress(kNoObjective), &Objective::Set_Researched);
}
