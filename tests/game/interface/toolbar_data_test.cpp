/*
 * Checks the shipped data the build toolbar depends on. The interface sprite bank must hold a
 * picture for each modes-bar mode, listed room and priced emergency, plus a few fixed names. The
 * English language table must hold each tooltip and popup key, with the fill-in markers some
 * tooltips need. Two helpers derive the staff and room lists from MaterialLibrary the same way for
 * both tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/interface.h"
#include "render/sprite_bank.h"
#include "text/language_table.h"
#include "world/material_library.h"
#include "world/world_object.h"

// The shipped pictures and texts the build toolbar's icons, its tooltips and
// the popup over the world name.
namespace
{

using namespace BuildModes;

// The twelve modes on the modes bar, used for both sprite names and popup keys.
constexpr int kModesBarModes[] = {ModeFoundations, ModeConstruction, ModeDesignation, ModeObjects,
                                  ModeStaff,       ModeUtilities,    ModeResearch,    ModeDeployment,
                                  ModeContraband,  ModeEmergencies,  ModeClone,       ModePlanning};

// Staff the toolbar hires: priced people but the dog teams.
std::vector<std::string> HiredStaff()
{
    std::vector<std::string> names;
    // Starts at type 1, so type 0 is never listed; keeps priced entities except the dog handler
    // and the dog.
    for (int type = 1; type < MaterialLibrary::NumObjectTypes; ++type)
    {
        const ObjectTemplate& object = MaterialLibrary::GetObject(type);
        if ((object.m_properties & MaterialLibrary::PropertyEntity) && object.m_price != 0 &&
            type != WorldObject::TypeEntityDogHandler && type != WorldObject::TypeEntityDog)
            names.push_back(object.m_name);
    }
    return names;
}

// Rooms the toolbar lists.
std::vector<std::string> ListedRooms()
{
    std::vector<std::string> names;
    // Only zones from ZoneCell onward are considered, and of those only the ones whose research
    // entry is not -1.
    for (int zone = MaterialLibrary::ZoneCell; zone < MaterialLibrary::NumZones; ++zone)
    {
        if (MaterialLibrary::GetZone(zone).m_research != -1)
            names.push_back(MaterialLibrary::s_zoneNames[zone]);
    }
    return names;
}

TEST(ToolbarData, EveryInterfaceSpriteThePictureRuleNamesExists)
{
    // A MaterialLibrary instance lives for the whole test, before any of the static lookups run.
    MaterialLibrary library;
    SpriteBank bank;
    bank.Load("interface");
    std::vector<std::string> names = {"Blank", "BlankRed", "DeployGuards", "DeployPatrols", "DeployJobs"};
    for (int mode : kModesBarModes)
        names.push_back(Interface::GetModeName(mode));
    for (const std::string& room : ListedRooms())
        names.push_back("Room" + room);
    // Only callouts with a non-zero cost need an Emergency picture, counting from
    // CalloutFireEngine.
    for (int callout = MaterialLibrary::CalloutFireEngine; callout < MaterialLibrary::NumCallouts; ++callout)
    {
        if (MaterialLibrary::GetCallout(callout).m_cost != 0)
            names.push_back("Emergency" + std::string(MaterialLibrary::GetCallout(callout).m_name));
    }
    for (const std::string& name : names)
        EXPECT_NE(bank.LookupSprite(name), nullptr) << name;
}

TEST(ToolbarData, EveryTooltipAndPopupKeyHasItsPhrase)
{
    MaterialLibrary library;
    LanguageTable language;
    language.Load("data/language/english.txt", false);
    std::vector<std::string> keys = {
        "buildtoolbar_cost_sqrft", "buildtoolbar_walk_speed", "buildtoolbar_walk_speed_slow",
        "buildtoolbar_walk_speed_fast", "buildtoolbar_walk_speed_norm", "buildtoolbar_outdoor", "buildtoolbar_indoor",
        "buildtoolbar_room", "buildtoolbar_cost", "buildtoolbar_wages", "buildtoolbar_locked", "box_contents",
        "stack_contents", "object_todo", "object_inactive", "object_cctv_moremonitors",
        "object_cctvmonitor_needsguards", "administrator_requiresoffice", "status_effect_title", "job_inprogress",
        "job_blocked", "job_queued", "job_awaitingmaterials", "job_rightclicktocancel",
        "interface_foundationsinprogress", "interfacemode_research"};
    // Popup keys are a prefix plus a mode, room or staff name, the same names the sprite test
    // builds from.
    for (int mode : kModesBarModes)
        keys.push_back("buildtoolbar_popup_" + Interface::GetModeName(mode));
    for (const std::string& room : ListedRooms())
        keys.push_back("buildtoolbar_popup_room_" + room);
    for (const std::string& staff : HiredStaff())
        keys.push_back("buildtoolbar_popup_staff_" + staff);
    for (const std::string& key : keys)
        EXPECT_TRUE(language.DoesPhraseExist(key)) << key;

    // The markers the tooltips fill in are there to fill.
    const std::pair<const char*, const char*> markers[] = {
        {"buildtoolbar_cost_sqrft", "*C"}, {"buildtoolbar_cost", "*C"},   {"buildtoolbar_walk_speed", "*S"},
        {"buildtoolbar_wages", "*W"},      {"buildtoolbar_locked", "*B"}, {"box_contents", "*X"},
        {"stack_contents", "*X"},          {"stack_contents", "*Y"},      {"object_todo", "*X"}};
    // Each phrase must contain its marker; stack_contents needs both *X and *Y.
    for (const auto& [key, marker] : markers)
        EXPECT_NE(LStringToString(language.LookupPhrase(key)).find(marker), std::string::npos) << key;
}

}  // namespace
