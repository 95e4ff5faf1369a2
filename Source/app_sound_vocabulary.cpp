// The vocabulary of the sounds file: the object types the game plays sounds
// on and the events each type plays, for the sound editor and the check of
// the shipped sounds.
#include <cstdio>
#include <initializer_list>

#include "app_sound_interface.h"
#include "campaign.h"
#include "world/material_library.h"
#include "world/people/entity_needs_library.h"
#include "world/people/needs_system.h"
#include "world/security/sector_system.h"
#include "world/world_object.h"

namespace
{
using Names = std::initializer_list<const char*>;

// A sound object type whose events are written out here, matched by exact string in
// ListObjectEvents, so the case of m_name must match the caller's.
struct PseudoType
{
    const char* m_name;
    // Appended in this order, with no check for names already in the list.
    Names m_events;
};

// Types whose events are written out here; the tables built from the
// world's own names ("_Rooms", "_Materials", ...) follow in ListObjectEvents.
const PseudoType s_pseudoTypes[] = {
    {"_Construction",
     {"OrderMaterial", "OrderObject", "OrderRoom", "OrderCancel", "OrderFailed", "RotateObject", "ConstructObject",
      "FinishFoundation", "FinishMaterial", "FinishObject", "SelectionBegin", "SelectionTick", "SelectionEnd",
      "PlaceObject"}},
    {"_Finance", {"ReceivePayment", "MakePaymentSmall", "MakePaymentMedium", "MakePaymentLarge"}},
    {"_World",
     {"AmbienceDay", "AmbienceNight", "AmbienceUtilities", "AmbienceDeployment", "AmbienceBureaucracy",
      "Crowd_Outdoors", "Crowd_SmallRooms", "Crowd_Corridors", "Crowd_LargeRoom", "Crowd_Angry", "Crowd_Violent",
      "FireAlarmStart", "FireAlarmStop", "LockdownStart", "LockdownStop", "BangupStart", "BangupStop", "Death",
      "TunnelFound", "TunnelPrisonerEscape"}},
    {"_Utilities",
     {"WaterProvided", "WaterLeak", "WaterPipeEmpty", "WaterPipeFull", "WaterPipeFillsUp", "WaterPipeEmpties",
      "WaterValveOpen", "WaterValveClose", "CableOn", "CableFillsUp"}},
    {"_Maintainence", {"MopFloor", "RakeOutdoor"}},
    {"_Campaign",
     {"IncomingCall", "UnlockScreen", "UnlockGranted", "CodexOpen", "CodexTurnPage", "CodexClose",
      "ObjectiveCompleted", "PhotoFlash"}},
    {"_Music",
     {"CompanyLogo", "DeathRowIntro", "Execution", "Ballastine", "TerritoryBand", "RiotPhase1", "RiotPhase2",
      "RiotPhase3", "RiotTransition1To2", "RiotTransition2To3", "RiotTransition3To0"}},
    {"_StaffControl", {"HighlightUnit", "SelectUnit", "DeselectUnit", "ClearSelection", "MoveOrder"}},
    {"__DeathRowMurder",
     {"HouseAmbience", "OrvelWalksIn", "OrvelRunsOut", "Tension1", "Lovers", "Tension2", "DrawGun", "EnterBedroom",
      "Tension3", "ShowGun", "Gunshot1", "Gunshot2", "DropGun", "Aftermath"}},
    {"__DeathRowConfession",
     {"ChurchAmbience", "Start", "CanIHelpYou", "AreYouLooking", "IDontKnow", "YouHaveTo", "YouWillNever",
      "IWantToGoBack", "GodWillForgive", "ButYouMust", "FadeToPrison", "OrvelsDeath"}},
    {"__FoodFamily", {"Start"}},
    {"_Bureaucracy",
     {"CountdownComplete", "EnterScreen", "ExitScreen", "BeginResearch", "ResearchFailed", "ResearchRollover",
      "BureaucracyStopwatch1", "BureaucracyStopwatch2", "BureaucracyStopwatch3", "BereaucracyAircon"}},
    {"_Reports", {"TabRollover", "TabSelect", "FireStaff", "SelectPrisoner", "JobInProgress", "JobQueued"}},
    {"_Contraband",
     {"ShakedownStart", "ShakedownAbort", "ShakedownComplete", "ShakedownSearchIncrement", "OrderPrisonerSearch",
      "OrderCellSearch", "SearchPrisoner", "SearchObject", "ContrabandFound", "PrisonerSearchComplaint"}},
};

// Every pseudo type ListObjectTypes offers, including the table-built ones that have no row in
// s_pseudoTypes. The "__" cutscene types are not here: ListObjectTypes adds them from the
// campaign's cutscene table.
const char* const s_pseudoTypeNames[] = {"_Construction", "_Finance",  "_World",         "_Campaign",
                                         "_Music",        "_Rooms",    "_Materials",     "_Maintainence",
                                         "_Tools",        "_Utilities", "_Deployment",   "_StaffControl",
                                         "_Damage",       "_Bureaucracy", "_Reports",    "_Contraband"};

// The materials an object can be made of, heard when it is damaged.
constexpr int kFirstDamageMaterial = MaterialLibrary::MadeOfNone + 1;
// The feud cutscene's lines run from "Feud_1a" to "Feud_1u".
constexpr char kLastFeudLine = 'u';

// Each name is appended in order; duplicates are kept.
void Append(LList<std::string>& list, Names names)
{
    for (const char* name : names)
        list.PutDataAtEnd(name);
}

// Appends prefix + names[i] for the first count entries, so count must not exceed the array's
// length. With prefix "Construct_" and a name N this gives "Construct_N"; an empty prefix copies
// the names unchanged.
void AppendPrefixed(LList<std::string>& list, const char* prefix, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        list.PutDataAtEnd(std::string(prefix) + names[i]);
}

// A linear scan that stops at the first equal entry; an empty list gives false.
bool Contains(const LList<std::string>& list, const std::string& name)
{
    for (int i = 0; i < list.Size(); ++i)
        if (list.GetData(i) == name)
            return true;
    return false;
}

// Start and finish of an action, each unless listed already.
void AppendAction(LList<std::string>& list, const std::string& action)
{
    // The action's variant count decides the suffix: with 1 variant, action "Foo" gives "StartFoo"
    // and "FinishFoo"; with 3 variants it gives "StartFoo1", "FinishFoo1" up to "FinishFoo3". A
    // count of zero or less appends nothing.
    const int variants = AppSoundInterface::GetNumActionVariants(action);
    for (int variant = 1; variant <= variants; ++variant)
    {
        const std::string suffix = variants > 1 ? action + std::to_string(variant) : action;
        // ListPrisonerActionEvents reaches the same action from several passes, so each name is
        // checked first and appears once, at its first position.
        for (const char* phase : {"Start", "Finish"})
            if (!Contains(list, phase + suffix))
                list.PutDataAtEnd(phase + suffix);
    }
}

// Builds the events of types whose names come from the world's tables. It returns false for any
// other type, which lets ListObjectEvents try the world objects next. "__FoodFeud" is handled here
// because its cutscene lines are generated, not written out.
bool ListTableEvents(LList<std::string>& list, const std::string& type)
{
    if (type == "_Rooms")
        AppendPrefixed(list, "", MaterialLibrary::s_zoneNames, MaterialLibrary::NumZones);
    else if (type == "_Materials")
        AppendPrefixed(list, "Construct_", MaterialLibrary::s_materialNames, MaterialLibrary::NumMaterials);
    else if (type == "_Deployment")
    {
        // One event per sector zone, named "Set" followed by the zone's name.
        AppendPrefixed(list, "Set", Sector::s_sectorZoneNames, Sector::NumZones);
        Append(list, {"GuardAssign", "GuardUnassign", "PatrolSet", "PatrolClear", "JobOpen", "JobClose",
                      "SelectionBegin", "SelectionTick", "SelectionEnd"});
    }
    else if (type == "_Tools")
    {
        // Each piece of equipment gives three events, in the order Attack_, HitBy_, Drop_.
        for (int equipment = 0; equipment < MaterialLibrary::NumEquipment; ++equipment)
        {
            // A fight is heard by what is in hand, a weapon or not.
            const std::string name = MaterialLibrary::s_equipmentNames[equipment];
            list.PutDataAtEnd("Attack_" + name);
            list.PutDataAtEnd("HitBy_" + name);
            list.PutDataAtEnd("Drop_" + name);
        }
    }
    else if (type == "_Damage")
    {
        // Starting after MadeOfNone skips the "nothing" material. Each material M then gives
        // "MLight" and "MHeavy", so there are two events for every remaining material.
        for (int madeOf = kFirstDamageMaterial; madeOf < MaterialLibrary::NumMadeOf; ++madeOf)
            for (const char* weight : {"Light", "Heavy"})
                list.PutDataAtEnd(std::string(MaterialLibrary::s_madeOfNames[madeOf]) + weight);
    }
    else if (type == "__FoodFeud")
    {
        // Counts the letters 'a' to 'u', which are contiguous in ASCII: 21 lines, "Feud_1a" to
        // "Feud_1u".
        for (char line = 'a'; line <= kLastFeudLine; ++line)
        {
            // "Feud_1" plus one letter and the terminator needs 8 bytes, well within 16.
            char name[16];
            std::snprintf(name, sizeof(name), "Feud_1%c", line);
            list.PutDataAtEnd(name);
        }
        Append(list, {"FeudSFX_1b", "FeudSFX_1g"});
    }
    else
        return false;
    return true;
}
}  // namespace

// Lists the types in this order: the base class's types, every world object under its own name,
// the pseudo types, then each cutscene as "__" + its name. The "__" names are the ones
// s_pseudoTypes and ListTableEvents match, such as "__DeathRowMurder" and "__FoodFeud".
void AppSoundInterface::ListObjectTypes(LList<std::string>& list)
{
    SoundSystemInterface::ListObjectTypes(list);
    AppendPrefixed(list, "", WorldObject::s_objectNames, WorldObject::NumObjects);
    for (const char* name : s_pseudoTypeNames)
        list.PutDataAtEnd(name);
    // Starts at 1 to skip row 0, the "None" cutscene.
    for (int cutscene = 1; cutscene < Campaign::NumCutscenes; ++cutscene)
        list.PutDataAtEnd("__" + Campaign::GetCutscene(cutscene).m_name);
}

// Always lists the base class's events first, then the events of the first source that knows the
// type: an s_pseudoTypes row, a table-built type, or a world object. A type none of them knows
// gets only the base events.
void AppSoundInterface::ListObjectEvents(LList<std::string>& list, const std::string& objectType)
{
    SoundSystemInterface::ListObjectEvents(list, objectType);
    for (const PseudoType& pseudo : s_pseudoTypes)
        if (objectType == pseudo.m_name)
        {
            Append(list, pseudo.m_events);
            // Returning here keeps a pseudo type from also being tried against the tables and the
            // world objects.
            return;
        }
    if (ListTableEvents(list, objectType))
        return;
    const int type = WorldObject::GetTypeId(objectType);
    // Only a type whose own name equals objectType exactly gets world-object events. A negative or
    // out-of-range id, or an id whose name differs, gets none.
    if (type >= 0 && type < WorldObject::NumObjects && objectType == WorldObject::s_objectNames[type])
        ListWorldObjectEvents(list, type);
}

// Each check stands alone, so one object can collect several groups, for example an electrical
// door. Every type gets "Place", "Begin" and at least "Drop".
void AppSoundInterface::ListWorldObjectEvents(LList<std::string>& list, int type)
{
    const std::string name = WorldObject::s_objectNames[type];
    // An exact, case-sensitive match of this type's name against any of the given names.
    const auto is = [&](Names names) {
        for (const char* candidate : names)
            if (name == candidate)
                return true;
        return false;
    };

    Append(list, {"Place", "Begin"});
    if (WorldObject::IsElectrical(type))
        Append(list, {"SwitchOn", "SwitchOff", "WaterShortOut", "WaterExplode"});
    if (is({"ShowerHead", "Sprinkler"}))
        Append(list, {"WaterSpray"});
    if (is({"MetalDetector"}))
        Append(list, {"Scan", "Alarm"});
    if (is({"WorkshopSaw", "WorkshopPress", "IroningBoard"}))
        Append(list, {"CycleBegin", "CycleLoop"});
    if (is({"LaundryBasket"}))
        Append(list, {"Push"});
    if (is({"LaundryMachine"}))
        Append(list, {"Wash", "DoorOpen", "DoorClose"});
    if (WorldObject::IsEntity(type))
    {
        Append(list, {"Punch", "Damage", "Exertion", "KnockedOut", "Killed", "UnlockDoor", "MoveOrderIssued"});
        if (is({"Workman"}))
            Append(list, {"PickupItem", "DropItem", "StateHauling"});
        // Every staff member who carries keys and a radio.
        if (is({"Guard", "RiotGuard", "DogHandler"}))
            Append(list, {"Footstep", "ChangeDirection", "AlertBegin", "AlertEnd", "RadioBleep",
                          "RadioBleepAlertEnd", "DropKeys", "ChasingEscaper"});
        if (is({"Prisoner"}))
        {
            Append(list, {"Heckle", "ClothesOff", "ClothesOn", "StartComplain", "FrustratedShout"});
            // Only prisoners get the need-driven action events.
            ListPrisonerActionEvents(list);
        }
        if (is({"Doctor", "Paramedic"}))
            Append(list, {"Heal"});
        // A dog raises the alarm when it finds what it was sniffing for.
        if (is({"Dog"}))
            Append(list, {"DrugDetectionBark", "TunnelDetectionBark", "ShakePrisoner", "FightingPrisoner",
                          "DogSniffing", "Alarm"});
    }
    // Stackable materials get the stack events. The stack type itself falls to the plain "Drop"
    // below, so no type is listed twice.
    if (WorldObject::IsMaterial(type) && type != WorldObject::TypeStack)
        Append(list, {"Drop", "DropStack", "Stack"});
    // Anything carried can be put down, people too.
    else
        Append(list, {"Drop"});
    if (WorldObject::IsDoor(type))
        Append(list, {"BeginOpen", "EndOpen", "BeginClose", "EndClose", "ServoOpen"});
    if (is({"Cooker"}))
        Append(list, {"PotSpawned", "PotAddIngredient", "PotCooking", "PotRemoved", "PanSpawned",
                      "PanAddIngredient", "PanCooking", "PanRemoved"});
    if (is({"Sink"}))
        Append(list, {"AddTrayToWater", "Cleaning"});
    // Every vehicle's engine is heard idling and driving.
    if (is({"SupplyTruck", "FireEngine", "RiotVan", "Ambulance", "Hearse"}))
        Append(list, {"Idling", "Moving"});
    if (is({"Fire"}))
        Append(list, {"BurnSmall", "BurnLarge", "Extinguish"});
    if (is({"Fireman"}))
        Append(list, {"HoseOn", "HoseOff"});
    if (is({"PhoneBooth"}))
        Append(list, {"BeginCall", "EndCall"});
}

// Makes three passes: the need-provider rows, each need's failure action, then every action from
// ActionConsume on. Because AppendAction skips names already listed, an action met in several
// passes keeps the position of its first appearance.
void AppSoundInterface::ListPrisonerActionEvents(LList<std::string>& list)
{
    for (int row = 0; row < EntityNeedsLibrary::NumProviderRows(); ++row)
    {
        const NeedProviderTemplate provider = EntityNeedsLibrary::GetProvider(row);
        // Rows whose action is Use or Consume are heard under the provider's own name; every other
        // row is heard under the action's name.
        const bool ownName = provider.m_action == NeedsSystem::ActionUse || provider.m_action == NeedsSystem::ActionConsume;
        AppendAction(list, ownName ? provider.m_name : NeedsSystem::GetActionName(provider.m_action));
    }
    for (int need = 0; need < EntityNeedsLibrary::NumNeeds; ++need)
    {
        const int action = EntityNeedsLibrary::GetNeed(need).m_failureAction;
        // A need with no failure action adds nothing.
        if (action != NeedsSystem::ActionNothing)
            AppendAction(list, NeedsSystem::GetActionName(action));
    }
    // Every other action is heard under its own name (a used object's under
    // the object's, above).
    for (int action = NeedsSystem::ActionConsume; action < NeedsSystem::NumActions; ++action)
        AppendAction(list, NeedsSystem::GetActionName(action));
}
