/*
 * Holds the name table of the interface icon bank, where an icon's id is the position of its name.
 * A compile-time check ties the table's length to NumInterfaceSprites, which
 * SpriteBank::CheckNames-style callers need as the count.
 */
#include "render/sprite_names.h"

// The names are in byte-wise order, so upper case sorts before lower ("TopbarCCTV" comes before
// "TopbarCashflow"). Inserting a name shifts every later id.
const char* const s_interfaceSpriteNames[] = {
    "Bangup", "Blank", "BlankRed", "ClockFace", "ClockHourHand", "ClockMinuteHand", "Clone", "Construction",
    "Contraband", "DeployGuards", "DeployJobs", "DeployPatrols", "Deployment", "Designation", "Emergencies",
    "EmergencyFireEngine", "EmergencyParamedics", "EmergencyRiotPolice", "Foundations", "GuardStation",
    "JobOpening", "Lockdown", "Materials", "Objects", "Overlays", "Planning", "Postit", "PostitSmall", "Research",
    "RoomCanteen", "RoomCell", "RoomCleaningCupboard", "RoomCommonRoom", "RoomDeliveries", "RoomExecution",
    "RoomGarbage", "RoomHoldingCell", "RoomKitchen", "RoomLaundry", "RoomMedicalWard", "RoomMorgue", "RoomOffice",
    "RoomSecurity", "RoomShower", "RoomSolitary", "RoomStorage", "RoomVisitation", "RoomWorkshop", "RoomYard",
    "Search", "Shakedown", "Staff", "TopbarBalance", "TopbarCCTV", "TopbarCashflow", "TopbarGuards",
    "TopbarPrisoner", "TopbarThermometer", "Utilities",
};
// The build fails if a name is added or removed without updating NumInterfaceSprites to match.
static_assert(sizeof(s_interfaceSpriteNames) / sizeof(s_interfaceSpriteNames[0]) == NumInterfaceSprites);
