#pragma once

class CampaignTrigger;
class Objective;
struct lua_State;
struct luaL_Reg;

// The C functions behind the Lua tables Game, Objective and Trigger that
// chapter scripts call. Game functions queue their request on the running
// campaign, which carries it out in a later frame; only DebugOut and
// GetProperty act at once.
class LuaCore
{
public:
    // Registers the global tables Game, Objective and Trigger.
    static void Register(lua_State* state);
    // The Game table's functions in registration order, ended by an entry
    // without a name.
    static const luaL_Reg* GameFunctions();
    // The Objective table's functions likewise.
    static const luaL_Reg* ObjectiveFunctions();

    // Game: logs the text of the last argument as a DEBUG record of the
    // calling state's script system; print is the same function.
    static int DebugOut(lua_State* state);
    static int SetChapter(lua_State* state);
    static int SetMap(lua_State* state);
    static int SaveMap(lua_State* state);
    static int AdviserIncoming(lua_State* state);
    static int AdviserSay(lua_State* state);
    // Queues the lines "prefix_1", "prefix_2" and on, up to the first that
    // has no phrase, looked up now.
    static int AdviserSayBatch(lua_State* state);
    static int CamMove(lua_State* state);
    static int CamZoom(lua_State* state);
    static int CamMoveAndZoom(lua_State* state);
    static int CamTrack(lua_State* state);
    static int CamMoveToObject(lua_State* state);
    static int CamWait(lua_State* state);
    static int Unlock(lua_State* state);
    static int Polaroid(lua_State* state);
    static int MovePolaroidTo(lua_State* state);
    static int HidePolaroid(lua_State* state);
    static int HideArea(lua_State* state);
    static int Show(lua_State* state);
    static int Hide(lua_State* state);
    static int SendEntityToRoom(lua_State* state);
    static int SendEntityToPos(lua_State* state);
    static int SendEntityToObject(lua_State* state);
    static int SetFlag(lua_State* state);
    static int SetSprite(lua_State* state);
    // Pushes the named object's whole x or y cell now ("pos.x", "pos.y");
    // 0 for another property or no such object.
    static int GetProperty(lua_State* state);
    static int PowerOn(lua_State* state);
    static int PowerOff(lua_State* state);
    static int FadeToBlack(lua_State* state);
    static int FadeUp(lua_State* state);
    // Components from 0 to 1, clamped.
    static int FadeToColour(lua_State* state);
    static int Pause(lua_State* state);
    static int SoundEvent(lua_State* state);
    static int StopSound(lua_State* state);
    static int Delivery(lua_State* state);
    static int Misconduct(lua_State* state);
    static int Spawn(lua_State* state);
    static int SpawnPrisoners(lua_State* state);
    static int SpawnDecal(lua_State* state);
    static int Damage(lua_State* state);
    static int GiveEquipment(lua_State* state);
    static int DropEquipment(lua_State* state);
    static int LoseEquipment(lua_State* state);
    static int Pickup(lua_State* state);
    static int Drop(lua_State* state);
    static int GameOver(lua_State* state);

    // Objective: Create and CreateGrant make the objective under
    // construction, which the functions after them fill in; Exists and
    // Complete act at once on the world's objective of that name.
    static int ObjectiveCreate(lua_State* state);
    static int ObjectiveCreateGrant(lua_State* state);
    static int ObjectiveAlreadyExists(lua_State* state);
    static int ObjectiveInvert(lua_State* state);
    static int ObjectiveSetFlags(lua_State* state);
    static int ObjectiveSetParent(lua_State* state);
    static int ObjectiveSetPayment(lua_State* state);
    static int ObjectiveComplete(lua_State* state);
    static int ObjectiveTargetZone(lua_State* state);
    static int ObjectiveTargetObject(lua_State* state);
    static int ObjectiveTargetRoom(lua_State* state);
    static int ObjectiveRequireInsideBuilding(lua_State* state);
    // "Any" in any case is every type; an unknown name is too, with a warning.
    static int ObjectiveRequireObject(lua_State* state);
    static int ObjectiveRequireNamedObject(lua_State* state);
    static int ObjectiveRequireConstructMaterials(lua_State* state);
    static int ObjectiveRequireRoom(lua_State* state);
    static int ObjectiveRequireFlag(lua_State* state);
    static int ObjectiveRequireRoomsAvailable(lua_State* state);
    static int ObjectiveRequirePrisonerInCell(lua_State* state);
    static int ObjectiveRequireObjectPower(lua_State* state);
    static int ObjectiveRequireObjectSwitchedOn(lua_State* state);
    static int ObjectiveRequireObjectSwitchedOff(lua_State* state);
    static int ObjectiveRequirePowerCapacity(lua_State* state);
    static int ObjectiveRequireMaterialsAvailable(lua_State* state);
    static int ObjectiveRequireObjectsInRoom(lua_State* state);
    static int ObjectiveRequireSecurityInRoom(lua_State* state);
    static int ObjectiveRequirePrisonersUnderControl(lua_State* state);
    static int ObjectiveRequireGangControl(lua_State* state);
    static int ObjectiveResearched(lua_State* state);

    // Trigger: Create makes the trigger under construction, which the other
    // two fill in.
    static int TriggerCreate(lua_State* state);
    static int TriggerRequireObjective(lua_State* state);
    static int TriggerPreserveObjectives(lua_State* state);

    // The trigger under construction; null before the first Create and once
    // that trigger is gone.
    static CampaignTrigger* s_trigger;
    // The objective under construction; null before the first Create and
    // once that objective is gone.
    static Objective* s_objective;
};
