/*
 * Backs the Game table. Each function reads and checks all its Lua arguments into plain values,
 * then hands a lambda to QueueRequest, which runs it against the running campaign to queue one
 * request, or drops it with a log line when there is none. Helpers share the argument layouts
 * several functions have in common: a single name, a cell rectangle of four ints, or a duration
 * followed by a wait flag. GetProperty alone reads the world and answers at once. Most strings are
 * built inside the lambdas, after every argument read that could fail.
 */
#include "script/lua_core.h"

#include <algorithm>
#include <string>

#include <lua.hpp>

#include "app.h"
#include "campaign.h"
#include "math/colour.h"
#include "math/vector2.h"
#include "script/lua_arguments.h"
#include "text/language_table.h"
#include "unlock_system.h"
#include "world/object_id.h"
#include "world/world.h"
#include "world/world_object.h"

// The Game table: each function reads all its arguments, then queues one
// request on the running campaign, which carries it out in a later frame.

namespace
{
// Script names match the C++ names except Sound, which calls SoundEvent; the null entry ends the
// list for luaL_register.
constexpr luaL_Reg kGameFunctions[] = {
    {"DebugOut", LuaCore::DebugOut},
    {"SetChapter", LuaCore::SetChapter},
    {"SetMap", LuaCore::SetMap},
    {"SaveMap", LuaCore::SaveMap},
    {"AdviserIncoming", LuaCore::AdviserIncoming},
    {"AdviserSay", LuaCore::AdviserSay},
    {"AdviserSayBatch", LuaCore::AdviserSayBatch},
    {"CamMove", LuaCore::CamMove},
    {"CamZoom", LuaCore::CamZoom},
    {"CamMoveAndZoom", LuaCore::CamMoveAndZoom},
    {"CamTrack", LuaCore::CamTrack},
    {"CamMoveToObject", LuaCore::CamMoveToObject},
    {"CamWait", LuaCore::CamWait},
    {"Unlock", LuaCore::Unlock},
    {"Polaroid", LuaCore::Polaroid},
    {"MovePolaroidTo", LuaCore::MovePolaroidTo},
    {"HidePolaroid", LuaCore::HidePolaroid},
    {"HideArea", LuaCore::HideArea},
    {"Show", LuaCore::Show},
    {"Hide", LuaCore::Hide},
    {"SendEntityToRoom", LuaCore::SendEntityToRoom},
    {"SendEntityToPos", LuaCore::SendEntityToPos},
    {"SendEntityToObject", LuaCore::SendEntityToObject},
    {"SetFlag", LuaCore::SetFlag},
    {"SetSprite", LuaCore::SetSprite},
    {"GetProperty", LuaCore::GetProperty},
    {"PowerOn", LuaCore::PowerOn},
    {"PowerOff", LuaCore::PowerOff},
    {"FadeToBlack", LuaCore::FadeToBlack},
    {"FadeUp", LuaCore::FadeUp},
    {"FadeToColour", LuaCore::FadeToColour},
    {"Pause", LuaCore::Pause},
    {"Sound", LuaCore::SoundEvent},
    {"StopSound", LuaCore::StopSound},
    {"Delivery", LuaCore::Delivery},
    {"Misconduct", LuaCore::Misconduct},
    {"Spawn", LuaCore::Spawn},
    {"SpawnPrisoners", LuaCore::SpawnPrisoners},
    {"SpawnDecal", LuaCore::SpawnDecal},
    {"Damage", LuaCore::Damage},
    {"GiveEquipment", LuaCore::GiveEquipment},
    {"DropEquipment", LuaCore::DropEquipment},
    {"LoseEquipment", LuaCore::LoseEquipment},
    {"Pickup", LuaCore::Pickup},
    {"Drop", LuaCore::Drop},
    {"GameOver", LuaCore::GameOver},
    {nullptr, nullptr},
};

// Polaroid sizes, entity facings and rectangles reuse the command's
// integer fields; these mark the fields a request leaves unused.
constexpr float kMoveOnly = -1.0f;
// Sent as the image name to hide a polaroid rather than show one.
constexpr char kHide[] = "HIDE";
// Sent in place of a name: as the equipment by DropEquipment and as the object by Drop.
constexpr char kDrop[] = "DROP";
// The equipment name LoseEquipment sends.
constexpr char kLose[] = "LOSE";
// The two property names GetProperty answers, compared with case kept.
constexpr char kPositionX[] = "pos.x";
constexpr char kPositionY[] = "pos.y";
// CamMove always passes this zoom factor; CamMoveAndZoom takes its factor from the script instead.
constexpr float kCamMoveZoomOut = 1.0f;
constexpr float kColourScale = 255.0f;

// Runs the request on the running campaign; called once every argument has
// been read, so the request may make strings.
template <class Request>
int QueueRequest(const char* function, Request request)
{
    // The lambda captures the caller's locals by reference and runs before this returns, so they
    // are still alive. Without a campaign the lambda never runs and none of its strings are built.
    if (Campaign* campaign = RunningCampaign(function))
        request(*campaign);
    // Queued functions return no values to Lua.
    return 0;
}

// The byte of a colour component given from 0 to 1.
int ColourByte(float component)
{
    // Clamped first, then truncated. For example, 0.5 gives 127, 1.5 gives 255 and -0.2 gives 0;
    // FloatArgument has already refused non-finite input.
    return static_cast<int>(std::clamp(component, 0.0f, 1.0f) * kColourScale);
}

int QueueFade(lua_State* state, int firstArgument, const Colour& colour, const char* function)
{
    // The duration sits at firstArgument and the wait flag right after it, so FadeToColour passes
    // 5 to step past its four components.
    float duration = FloatArgument(state, firstArgument);
    bool wait = BoolArgument(state, firstArgument + 1);
    return QueueRequest(function, [&](Campaign& campaign) { campaign.Queue_Fade(colour, duration, wait); });
}

int QueueGiveEquipment(lua_State* state, const char* equipment, const char* function)
{
    // Only the entity comes from the script; the equipment is a fixed word. So
    // LoseEquipment("guard") queues a give of "LOSE" to guard.
    LuaText entity = TextArgument(state, 1);
    return QueueRequest(function,
                        [&](Campaign& campaign) { campaign.Queue_GiveEquipment(entity.Str(), equipment); });
}

int QueuePower(lua_State* state, bool on, const char* function)
{
    // Shared by PowerOn and PowerOff, which differ only in the flag.
    LuaText object = TextArgument(state, 1);
    return QueueRequest(function, [&](Campaign& campaign) { campaign.Queue_Power(object.Str(), on); });
}

int QueueToggleRender(lua_State* state, bool on, const char* function)
{
    // Shared by Show and Hide, which differ only in the flag.
    LuaText what = TextArgument(state, 1);
    return QueueRequest(function, [&](Campaign& campaign) { campaign.Queue_ToggleRender(what.Str(), on); });
}

// A cell rectangle of four integers from the first argument on.
struct CellRectangle
{
    // Kept in argument order x1, y1, x2, y2; nothing here orders the corners.
    int x1, y1, x2, y2;
};

CellRectangle RectangleArguments(lua_State* state, int first)
{
    // A braced list is evaluated left to right, so the arguments are checked in script order and
    // an error names the first bad one.
    return {IntArgument(state, first), IntArgument(state, first + 1), IntArgument(state, first + 2),
            IntArgument(state, first + 3)};
}

int QueueCamMove(lua_State* state, float zoomOut, int durationArgument, const CellRectangle& cells,
                 const char* function)
{
    // The duration and wait flag follow the rectangle. They are arguments 5 and 6 for CamMove, and
    // 6 and 7 for CamMoveAndZoom, whose argument 5 is the zoom.
    float duration = FloatArgument(state, durationArgument);
    bool wait = BoolArgument(state, durationArgument + 1);
    return QueueRequest(function, [&](Campaign& campaign) {
        campaign.Queue_CamMove(cells.x1, cells.y1, cells.x2, cells.y2, zoomOut, duration, wait);
    });
}
}  // namespace

const luaL_Reg* LuaCore::GameFunctions()
{
    // Register lists this array under the global Game.
    return kGameFunctions;
}

int LuaCore::SetChapter(lua_State* state)
{
    LuaText chapter = TextArgument(state, 1);
    return QueueRequest("Game.SetChapter", [&](Campaign& campaign) { campaign.Queue_SetChapter(chapter.Str()); });
}

int LuaCore::SetMap(lua_State* state)
{
    LuaText map = TextArgument(state, 1);
    return QueueRequest("Game.SetMap", [&](Campaign& campaign) { campaign.Queue_SetMap(map.Str()); });
}

int LuaCore::SaveMap(lua_State* state)
{
    LuaText map = TextArgument(state, 1);
    return QueueRequest("Game.SaveMap", [&](Campaign& campaign) { campaign.Queue_SaveMap(map.Str()); });
}

int LuaCore::AdviserIncoming(lua_State* state)
{
    LuaText adviser = TextArgument(state, 1);
    return QueueRequest("Game.AdviserIncoming", [&](Campaign& campaign) {
        // The adviser name is turned into an id only when the request is queued. The id is passed
        // on unchecked.
        campaign.Queue_AdviserIncoming(Campaign::GetAdviserId(adviser.Str()));
    });
}

int LuaCore::AdviserSay(lua_State* state)
{
    LuaText adviser = TextArgument(state, 1);
    LuaText key = TextArgument(state, 2);
    return QueueRequest("Game.AdviserSay", [&](Campaign& campaign) {
        campaign.Queue_AdviserSay(Campaign::GetAdviserId(adviser.Str()), key.Str());
    });
}

int LuaCore::AdviserSayBatch(lua_State* state)
{
    LuaText adviser = TextArgument(state, 1);
    LuaText prefix = TextArgument(state, 2);
    return QueueRequest("Game.AdviserSayBatch", [&](Campaign& campaign) {
        // Looked up once for the whole batch.
        int id = Campaign::GetAdviserId(adviser.Str());
        // The condition checks g_languageTable on every pass; without one, no line is queued and
        // nothing is logged.
        for (int line = 1; g_languageTable; ++line)
        {
            // Keys count from 1. Prefix "intro" tries intro_1, intro_2 and on, stopping at the
            // first missing key, so a gap ends the batch even if later keys exist.
            std::string key = prefix.Str() + "_" + std::to_string(line);
            if (!g_languageTable->DoesPhraseExist(key))
                break;
            campaign.Queue_AdviserSay(id, key);
        }
    });
}

int LuaCore::CamMove(lua_State* state)
{
    CellRectangle cells = RectangleArguments(state, 1);
    // Arguments 1 to 4 are the cells, 5 the duration and 6 the wait flag.
    return QueueCamMove(state, kCamMoveZoomOut, 5, cells, "Game.CamMove");
}

int LuaCore::CamZoom(lua_State* state)
{
    // Arguments are the factor, the duration, then the wait flag.
    float factor = FloatArgument(state, 1);
    float duration = FloatArgument(state, 2);
    bool wait = BoolArgument(state, 3);
    return QueueRequest("Game.CamZoom", [&](Campaign& campaign) { campaign.Queue_CamZoom(factor, duration, wait); });
}

int LuaCore::CamMoveAndZoom(lua_State* state)
{
    CellRectangle cells = RectangleArguments(state, 1);
    // The zoom is read between the rectangle and the duration, keeping the argument checks in
    // script order.
    float zoomOut = FloatArgument(state, 5);
    return QueueCamMove(state, zoomOut, 6, cells, "Game.CamMoveAndZoom");
}

int LuaCore::CamTrack(lua_State* state)
{
    LuaText object = TextArgument(state, 1);
    float zoom = FloatArgument(state, 2);
    // The last flag passed is always false; scripts cannot set it.
    return QueueRequest("Game.CamTrack", [&](Campaign& campaign) { campaign.Queue_CamTrack(object.Str(), zoom, false); });
}

int LuaCore::CamMoveToObject(lua_State* state)
{
    LuaText object = TextArgument(state, 1);
    float duration = FloatArgument(state, 2);
    float factor = FloatArgument(state, 3);
    bool wait = BoolArgument(state, 4);
    return QueueRequest("Game.CamMoveToObject", [&](Campaign& campaign) {
        campaign.Queue_CamMoveToObject(object.Str(), duration, factor, wait);
    });
}

int LuaCore::CamWait(lua_State*)
{
    // Takes no arguments, and the lambda captures nothing.
    return QueueRequest("Game.CamWait", [](Campaign& campaign) { campaign.Queue_CamWait(); });
}

int LuaCore::Unlock(lua_State* state)
{
    LuaText kind = TextArgument(state, 1);
    LuaText item = TextArgument(state, 2);
    // Both lookups run at call time, even when no campaign is running. The item lookup needs the
    // kind's number, so the kind is resolved first.
    int kindNumber = UnlockSystem::GetUnlockType(kind.Str());
    int itemNumber = UnlockSystem::GetUnlockObjectType(kindNumber, item.Str());
    return QueueRequest("Game.Unlock", [&](Campaign& campaign) { campaign.Queue_Unlock(kindNumber, itemNumber); });
}

int LuaCore::Polaroid(lua_State* state)
{
    LuaText name = TextArgument(state, 1);
    LuaText image = TextArgument(state, 2);
    int x = IntArgument(state, 3);
    int y = IntArgument(state, 4);
    // Sizes are read as ints and passed on as floats, so a size of 1.5 arrives as 1.0.
    int sizeFrom = IntArgument(state, 5);
    int sizeTo = IntArgument(state, 6);
    return QueueRequest("Game.Polaroid", [&](Campaign& campaign) {
        campaign.Queue_Polaroid(name.Str(), image.Str(), x, y, static_cast<float>(sizeFrom),
                                static_cast<float>(sizeTo));
    });
}

int LuaCore::MovePolaroidTo(lua_State* state)
{
    LuaText name = TextArgument(state, 1);
    LuaText object = TextArgument(state, 2);
    int x = IntArgument(state, 3);
    int y = IntArgument(state, 4);
    return QueueRequest("Game.MovePolaroidTo", [&](Campaign& campaign) {
        // Reuses the polaroid request with kMoveOnly sizes, passing the object name where Polaroid
        // passes an image.
        campaign.Queue_Polaroid(name.Str(), object.Str(), x, y, kMoveOnly, kMoveOnly);
    });
}

int LuaCore::HidePolaroid(lua_State* state)
{
    LuaText name = TextArgument(state, 1);
    return QueueRequest("Game.HidePolaroid",
                        [&](Campaign& campaign) { campaign.Queue_Polaroid(name.Str(), kHide, 0, 0, 0.0f, 0.0f); });
}

int LuaCore::HideArea(lua_State* state)
{
    LuaText name = TextArgument(state, 1);
    // The rectangle starts at argument 2, after the name.
    CellRectangle cells = RectangleArguments(state, 2);
    return QueueRequest("Game.HideArea", [&](Campaign& campaign) {
        campaign.Queue_HideArea(name.Str(), cells.x1, cells.y1, cells.x2, cells.y2);
    });
}

int LuaCore::Show(lua_State* state)
{
    return QueueToggleRender(state, true, "Game.Show");
}

int LuaCore::Hide(lua_State* state)
{
    return QueueToggleRender(state, false, "Game.Hide");
}

int LuaCore::SendEntityToRoom(lua_State* state)
{
    LuaText entity = TextArgument(state, 1);
    LuaText room = TextArgument(state, 2);
    float speed = FloatArgument(state, 3);
    return QueueRequest("Game.SendEntityToRoom", [&](Campaign& campaign) {
        campaign.Queue_SendEntityToRoom(entity.Str(), room.Str(), speed);
    });
}

// The target is the middle of the cell: half a cell is added before it
// travels in hundredths.
int LuaCore::SendEntityToPos(lua_State* state)
{
    LuaText entity = TextArgument(state, 1);
    // The position is checked with half a cell added and the facing without. So x = 10 is checked
    // as 10.5 × 100 = 1050 hundredths, while the value passed on stays 10.
    float x = HundredthsArgument(state, 2, 0.5f);
    float y = HundredthsArgument(state, 3, 0.5f);
    float facingX = HundredthsArgument(state, 4, 0.0f);
    float facingY = HundredthsArgument(state, 5, 0.0f);
    // The speed is only required to be finite.
    float speed = FloatArgument(state, 6);
    return QueueRequest("Game.SendEntityToPos", [&](Campaign& campaign) {
        campaign.Queue_SendEntityToPos(entity.Str(), x, y, facingX, facingY, speed);
    });
}

int LuaCore::SendEntityToObject(lua_State* state)
{
    LuaText entity = TextArgument(state, 1);
    LuaText object = TextArgument(state, 2);
    float speed = FloatArgument(state, 3);
    return QueueRequest("Game.SendEntityToObject", [&](Campaign& campaign) {
        campaign.Queue_SendEntityToObject(entity.Str(), object.Str(), speed);
    });
}

int LuaCore::SetFlag(lua_State* state)
{
    LuaText object = TextArgument(state, 1);
    LuaText flag = TextArgument(state, 2);
    bool value = BoolArgument(state, 3);
    return QueueRequest("Game.SetFlag",
                        [&](Campaign& campaign) { campaign.Queue_SetFlag(object.Str(), flag.Str(), value); });
}

int LuaCore::SetSprite(lua_State* state)
{
    LuaText object = TextArgument(state, 1);
    LuaText sprite = TextArgument(state, 2);
    return QueueRequest("Game.SetSprite",
                        [&](Campaign& campaign) { campaign.Queue_SetSprite(object.Str(), sprite.Str()); });
}

int LuaCore::GetProperty(lua_State* state)
{
    LuaText name = TextArgument(state, 1);
    LuaText property = TextArgument(state, 2);
    int value = 0;
    World* world = g_app ? g_app->m_world : nullptr;
    // The lookup result goes straight to GetObject, and only a null object is handled, which
    // leaves the answer 0.
    const WorldObject* object = world ? world->GetObject(world->LookupObject(name.Str())) : nullptr;
    std::string asked = property.Str();
    // Whole strings are compared with case kept, so "POS.X" gives 0. The position is truncated
    // toward zero to a cell, so 12.7 gives 12.
    if (object && asked == kPositionX)
        value = static_cast<int>(object->m_pos.x);
    else if (object && asked == kPositionY)
        value = static_cast<int>(object->m_pos.y);
    // Pushed in every case, so the script always gets exactly one number.
    lua_pushnumber(state, value);
    return 1;
}

int LuaCore::PowerOn(lua_State* state)
{
    return QueuePower(state, true, "Game.PowerOn");
}

int LuaCore::PowerOff(lua_State* state)
{
    return QueuePower(state, false, "Game.PowerOff");
}

int LuaCore::FadeToBlack(lua_State* state)
{
    // Fades to opaque black; FadeUp fades to the same colour with zero alpha.
    return QueueFade(state, 1, Colour(0, 0, 0, 255), "Game.FadeToBlack");
}

int LuaCore::FadeUp(lua_State* state)
{
    return QueueFade(state, 1, Colour(0, 0, 0, 0), "Game.FadeUp");
}

int LuaCore::FadeToColour(lua_State* state)
{
    float red = FloatArgument(state, 1);
    float green = FloatArgument(state, 2);
    float blue = FloatArgument(state, 3);
    float alpha = FloatArgument(state, 4);
    // Each component is clamped to 0..1 and scaled, so (1, 0.5, 0, 1) gives 255, 127, 0, 255.
    Colour colour(ColourByte(red), ColourByte(green), ColourByte(blue), ColourByte(alpha));
    return QueueFade(state, 5, colour, "Game.FadeToColour");
}

int LuaCore::Pause(lua_State* state)
{
    // The pause length is only required to be finite.
    float seconds = FloatArgument(state, 1);
    return QueueRequest("Game.Pause", [&](Campaign& campaign) { campaign.Queue_Pause(seconds); });
}

int LuaCore::SoundEvent(lua_State* state)
{
    LuaText objectType = TextArgument(state, 1);
    LuaText event = TextArgument(state, 2);
    return QueueRequest("Game.Sound",
                        [&](Campaign& campaign) { campaign.Queue_SoundEvent(objectType.Str(), event.Str()); });
}

int LuaCore::StopSound(lua_State* state)
{
    LuaText objectType = TextArgument(state, 1);
    LuaText event = TextArgument(state, 2);
    return QueueRequest("Game.StopSound",
                        [&](Campaign& campaign) { campaign.Queue_StopSound(objectType.Str(), event.Str()); });
}

int LuaCore::Delivery(lua_State* state)
{
    LuaText objectType = TextArgument(state, 1);
    // Arguments are the type, the count, then the label; the count is truncated to an int.
    int count = IntArgument(state, 2);
    LuaText label = TextArgument(state, 3);
    return QueueRequest("Game.Delivery",
                        [&](Campaign& campaign) { campaign.Queue_Delivery(objectType.Str(), count, label.Str()); });
}

int LuaCore::Misconduct(lua_State* state)
{
    CellRectangle cells = RectangleArguments(state, 1);
    // The misconduct name follows the four cell coordinates.
    LuaText misconduct = TextArgument(state, 5);
    return QueueRequest("Game.Misconduct", [&](Campaign& campaign) {
        campaign.Queue_Misconduct(cells.x1, cells.y1, cells.x2, cells.y2, misconduct.Str());
    });
}

int LuaCore::Spawn(lua_State* state)
{
    LuaText type = TextArgument(state, 1);
    LuaText name = TextArgument(state, 2);
    // The spawn cell is given in whole ints, truncated toward zero.
    int x = IntArgument(state, 3);
    int y = IntArgument(state, 4);
    return QueueRequest("Game.Spawn", [&](Campaign& campaign) { campaign.Queue_Spawn(type.Str(), name.Str(), x, y); });
}

int LuaCore::SpawnPrisoners(lua_State* state)
{
    CellRectangle cells = RectangleArguments(state, 1);
    // The prisoner category follows the four cell coordinates.
    LuaText category = TextArgument(state, 5);
    return QueueRequest("Game.SpawnPrisoners", [&](Campaign& campaign) {
        campaign.Queue_SpawnPrisoners(cells.x1, cells.y1, cells.x2, cells.y2, category.Str());
    });
}

int LuaCore::SpawnDecal(lua_State* state)
{
    // Checked as hundredths with no offset; the decal position then goes on as a Vector2 of these
    // floats.
    float x = HundredthsArgument(state, 1, 0.0f);
    float y = HundredthsArgument(state, 2, 0.0f);
    float size = FloatArgument(state, 3);
    // The source rectangle takes arguments 4 to 7 and becomes two WorldPosition corners.
    CellRectangle source = RectangleArguments(state, 4);
    return QueueRequest("Game.SpawnDecal", [&](Campaign& campaign) {
        campaign.Queue_SpawnDecal(Vector2(x, y), size, WorldPosition(source.x1, source.y1),
                                  WorldPosition(source.x2, source.y2));
    });
}

int LuaCore::Damage(lua_State* state)
{
    LuaText target = TextArgument(state, 1);
    // Arguments are the target, the amount, then the attacker's name.
    float amount = FloatArgument(state, 2);
    LuaText attacker = TextArgument(state, 3);
    return QueueRequest("Game.Damage",
                        [&](Campaign& campaign) { campaign.Queue_Damage(target.Str(), amount, attacker.Str()); });
}

int LuaCore::GiveEquipment(lua_State* state)
{
    // Here both names come from the script, unlike in DropEquipment and LoseEquipment.
    LuaText entity = TextArgument(state, 1);
    LuaText equipment = TextArgument(state, 2);
    return QueueRequest("Game.GiveEquipment",
                        [&](Campaign& campaign) { campaign.Queue_GiveEquipment(entity.Str(), equipment.Str()); });
}

int LuaCore::DropEquipment(lua_State* state)
{
    return QueueGiveEquipment(state, kDrop, "Game.DropEquipment");
}

int LuaCore::LoseEquipment(lua_State* state)
{
    return QueueGiveEquipment(state, kLose, "Game.LoseEquipment");
}

int LuaCore::Pickup(lua_State* state)
{
    LuaText entity = TextArgument(state, 1);
    LuaText object = TextArgument(state, 2);
    return QueueRequest("Game.Pickup",
                        [&](Campaign& campaign) { campaign.Queue_Pickup(entity.Str(), object.Str()); });
}

int LuaCore::Drop(lua_State* state)
{
    LuaText entity = TextArgument(state, 1);
    // Reuses the pickup request with DROP in place of an object name.
    return QueueRequest("Game.Drop", [&](Campaign& campaign) { campaign.Queue_Pickup(entity.Str(), kDrop); });
}

int LuaCore::GameOver(lua_State*)
{
    // Takes no arguments.
    return QueueRequest("Game.GameOver", [](Campaign& campaign) { campaign.Queue_GameOver(); });
}
