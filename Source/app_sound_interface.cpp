/*
 * Connects the sound system to the game: the camera is the listener, and world objects, rooms and
 * crowds become sound objects resolved through the world. Each frame, Update picks the world
 * ambience from the interface mode. It then tallies nearby awake prisoners into crowd categories,
 * eases each crowd's position toward them and keeps the crowd loops playing. In the quiet modes it
 * finally forces the volume of every sound that IsUtilitiesInstance doesn't keep. Crowd counts and
 * positions stay in fields, read later by the property lookup and the debug drawing. Walks over
 * live sounds hold the sound system's lock.
 */
#include "app_sound_interface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app.h"
#include "debug/hi_res_time.h"
#include "math/colour.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "sound/sound_instance.h"
#include "sound/sound_system.h"
#include "text/lstring.h"
#include "world/material_library.h"
#include "world/people/needs_system.h"
#include "world/people/prisoner.h"
#include "world/room.h"
#include "world/security/influence_system.h"
#include "world/sound_queries.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
// World ambience states: the events of "_World" the tracker plays.
enum
{
    AmbienceDay,
    AmbienceNight,
    AmbienceUtilities,
    AmbienceDeployment,
    AmbienceBureaucracy,
    NumAmbienceStates
};
// Indexed by the enum above; each entry is both the state handed to the "_World" tracker and the
// event name matched in IsUtilitiesInstance.
const std::string s_ambienceNames[NumAmbienceStates] = {"AmbienceDay", "AmbienceNight", "AmbienceUtilities",
                                                        "AmbienceDeployment", "AmbienceBureaucracy"};

// One crowd loop: its pseudo-object unique id, its event, a printf format for the debug count, and
// the colours of the debug circle and label.
struct CrowdCategory
{
    int m_uniqueId;
    const char* m_event;
    const char* m_debugText;
    Colour m_circle;
    Colour m_text;
};
// By category, in AppSoundInterface's order.
const CrowdCategory s_crowds[AppSoundInterface::NumCrowds] = {
    {-10, "Crowd_Outdoors", "%d Outdoor", Colour(0, 255, 0, 255), Colour(0, 255, 0, 255)},
    {-13, "Crowd_Corridors", "%d in Corridors", Colour(255, 200, 50, 255), Colour(255, 200, 50, 255)},
    {-11, "Crowd_SmallRooms", "%d in Small Rooms", Colour(255, 0, 0, 255), Colour(255, 0, 0, 255)},
    {-12, "Crowd_LargeRoom", "%d in Large Rooms", Colour(0, 0, 255, 255), Colour(0, 0, 255, 255)},
    {-14, "Crowd_Angry", "%d angry", Colour(0, 255, 255, 255), Colour(0, 0, 255, 255)},
    {-15, "Crowd_Violent", "%d violent", Colour(255, 255, 0, 255), Colour(0, 0, 255, 255)},
};
// The crowd loops that play whether or not anyone is near.
constexpr int kPlaceCrowds[] = {AppSoundInterface::CrowdOutdoors, AppSoundInterface::CrowdSmallRooms,
                                AppSoundInterface::CrowdLargeRoom, AppSoundInterface::CrowdCorridors};
// Played only while their count is above zero, and stopped when it falls back to zero.
constexpr int kTroubleCrowds[] = {AppSoundInterface::CrowdAngry, AppSoundInterface::CrowdViolent};

// Prisoners nearer than this share of the listener's height pull the crowd.
constexpr float kCrowdNearShare = 0.9f;
// The crowd eases toward its prisoners at this rate per second.
constexpr float kCrowdFollowRate = 5.0f;
// A room of more cells than this sounds large.
constexpr int kLargeRoomCells = 20;

// Sizes for the circle and label that RenderDebug draws at each heard crowd.
constexpr float kCrowdDebugRadius = 2.0f;
constexpr int kCrowdDebugPoints = 50;
constexpr float kCrowdDebugLineWidth = 2.0f;
constexpr float kCrowdDebugTextOffsetY = 1.7f;
constexpr float kCrowdDebugTextSize = 0.5f;

World* SoundWorld()
{
    return TheWorld();
}

// The modes in which world sounds are silenced; they are the same three modes that pick a non-day
// ambience state.
bool IsQuietMode(int mode)
{
    return mode == BuildModes::ModeUtilities || mode == BuildModes::ModeDeployment || mode == BuildModes::ModeResearch;
}

// Without an app the top-level mode is used, which the ambience switch turns into the day state.
int InterfaceMode()
{
    return g_app ? g_app->m_interface.m_mode : static_cast<int>(BuildModes::ModeTopLevel);
}

// The category of a crowd pseudo-object's unique id, -1 for none.
int CrowdCategoryOf(int uniqueId)
{
    for (int category = 0; category < AppSoundInterface::NumCrowds; ++category)
        if (s_crowds[category].m_uniqueId == uniqueId)
            return category;
    return -1;
}

// Crowd ids have index -10 and unique ids from -10 to -15, so the second test accepts every
// category; the violent crowd, for example, is (-10, -15).
bool IsCrowdObject(const SoundObjectId& id)
{
    return id.m_index == AppSoundInterface::CrowdObjectIndex && id.m_uniqueId <= AppSoundInterface::CrowdObjectIndex;
}

// The same test for the utilities pseudo-object: index -11 and a unique id of -11 or below.
bool IsUtilitiesObject(const SoundObjectId& id)
{
    return id.m_index == AppSoundInterface::UtilitiesObjectIndex &&
           id.m_uniqueId <= AppSoundInterface::UtilitiesObjectIndex;
}

// Rooms are sound objects of a negated unique id.
Room* RoomOf(World& world, const SoundObjectId& id)
{
    // A unique id of -7 looks up the room ObjectId(index, 7); non-negative ids never reach rooms,
    // so RoomOf and ObjectOf never both match one id.
    return id.m_uniqueId < 0 ? world.GetRoom(ObjectId(id.m_index, -id.m_uniqueId)) : nullptr;
}

WorldObject* ObjectOf(World& world, const SoundObjectId& id)
{
    return id.m_uniqueId >= 0 ? world.GetObject(ObjectId(id.m_index, id.m_uniqueId)) : nullptr;
}

// Whether the sound belongs to a world object or room, which a new map
// would hand to whatever takes the id.
bool IsAttachedToMap(SoundInstance& instance)
{
    // A sound may be linked to several objects; a single real object or room among them is enough.
    for (int i = 0; i < instance.m_objects.Size(); ++i)
    {
        const SoundObjectId& id = instance.m_objects.GetData(i);
        if (id.IsValid() && !IsCrowdObject(id) && !IsUtilitiesObject(id))
            return true;
    }
    return false;
}
// Every live sound, in slot order, under the sound mutex: the mixing
// thread reads the same instances. The visit may shut its sound down.
template <class Visit>
void ForEachSound(Visit visit)
{
    if (!g_soundSystem)
        return;
    // The lock is held for the whole walk, including any ShutdownSound that a visit makes.
    SoundSystem::Lock lock(g_soundSystem);
    for (int slot = 0; slot < g_soundSystem->NumInstanceSlots(); ++slot)
        if (SoundInstance* instance = g_soundSystem->GetInstanceInSlot(slot))
            visit(*instance);
}
}  // namespace

int SoundActionVariants(const std::string& action)
{
    return AppSoundInterface::GetNumActionVariants(action);
}

AppSoundInterface::AppSoundInterface()
{
    // The tracker plays "_World" events named by s_ambienceNames, one state at a time.
    m_worldAmbience.Initialise("_World", NumAmbienceStates, s_ambienceNames);
}

AppSoundInterface* AppSoundInterface::Get()
{
    // The dynamic_cast gives null when the system's interface is some other SoundSystemInterface.
    return g_soundSystem ? dynamic_cast<AppSoundInterface*>(g_soundSystem->GetInterface()) : nullptr;
}

std::string AppSoundInterface::GetCrowdName(int category)
{
    return category >= 0 && category < NumCrowds ? s_crowds[category].m_event : "";
}

SoundObjectId AppSoundInterface::GetCrowdObjectId(int category)
{
    // No range check here: category must be 0 to NumCrowds - 1, unlike GetCrowdName.
    return SoundObjectId(CrowdObjectIndex, s_crowds[category].m_uniqueId);
}

bool AppSoundInterface::GetCameraPosition(Vector3& pos, Vector3& front, Vector3& up, Vector3& vel)
{
    // The bounds stay zero without an app, which puts the listener at the origin at zero height.
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    if (g_app)
        g_app->m_interface.GetViewBounds(left, right, top, bottom);
    // Half the view's width up: the whole view is heard, its middle loudest.
    pos.Set((left + right) / 2.0f, (top + bottom) / 2.0f, (right - left) / 2.0f);
    // The listener faces down the z axis onto the map plane with y up, and it has no velocity.
    front.Set(0.0f, 0.0f, -1.0f);
    up.Set(0.0f, 1.0f, 0.0f);
    vel.Zero();
    return true;
}

std::string AppSoundInterface::GetObjectType(const SoundObjectId& id)
{
    World* world = SoundWorld();
    if (!world)
        return "";
    // Checked before the room case because crowd and utilities ids also carry negative unique ids.
    if (IsCrowdObject(id))
        return "_World";
    if (IsUtilitiesObject(id))
        return "_Utilities";
    if (id.m_uniqueId < 0)
        return RoomOf(*world, id) ? "_Rooms" : "";
    WorldObject* object = ObjectOf(*world, id);
    // An object's type is its material library name, the same string that IsUtilitiesInstance
    // looks up again.
    return object ? MaterialLibrary::GetObject(object->m_type).m_name : "";
}

bool AppSoundInterface::DoesObjectExist(const SoundObjectId& id)
{
    World* world = SoundWorld();
    // With no world loaded every id counts as existing, and so do the crowd and utilities
    // pseudo-objects.
    if (!world || ObjectOf(*world, id) || IsCrowdObject(id) || IsUtilitiesObject(id))
        return true;
    return id.m_uniqueId < 0 && RoomOf(*world, id);
}

bool AppSoundInterface::GetObjectPosition(const SoundObjectId& id, Vector3& pos, Vector3& vel)
{
    World* world = SoundWorld();
    // With no world the position is left as passed in and is still reported as found.
    if (!world)
        return true;
    if (WorldObject* object = ObjectOf(*world, id))
    {
        pos.Set(object->m_pos.x, object->m_pos.y, 0.0f);
        vel.Zero();
        return true;
    }
    // Crowds sit on the map plane at the smoothed positions that UpdateCrowdAmbience keeps.
    if (id.m_index == CrowdObjectIndex)
    {
        const int category = CrowdCategoryOf(id.m_uniqueId);
        if (category >= 0)
            pos.Set(m_crowdPositions[category].x, m_crowdPositions[category].y, 0.0f);
        pos.z = 0.0f;
        vel.Zero();
        return true;
    }
    // A room with m_minX 2 and m_maxX 5 covers x from 2 to 6, so its centre is (2 + 5 + 1) / 2 =
    // 4.
    Room* room = RoomOf(*world, id);
    if (!room)
        return false;
    // The bounds are of whole cells: the rectangle ends past the last one.
    pos.Set((room->m_minX + room->m_maxX + 1) / 2.0f, (room->m_minY + room->m_maxY + 1) / 2.0f, 0.0f);
    vel.Zero();
    return true;
}

void AppSoundInterface::Update()
{
    // Without a world none of the ambience runs, and existing sounds keep their volumes.
    if (!SoundWorld())
        return;
    ProfileObject profile("SoundInterface");
    UpdateWorldAmbience();
    UpdateCrowdAmbience();
    // Runs after the crowd update, so crowd loops started this frame are forced too unless
    // IsUtilitiesInstance keeps them.
    if (IsQuietMode(InterfaceMode()))
        SilenceWorldSounds();
}

void AppSoundInterface::UpdateWorldAmbience()
{
    // Every mode other than the three quiet ones, top level included, plays the day state.
    int state = AmbienceDay;
    switch (InterfaceMode())
    {
        case BuildModes::ModeUtilities: state = AmbienceUtilities; break;
        case BuildModes::ModeDeployment: state = AmbienceDeployment; break;
        case BuildModes::ModeResearch: state = AmbienceBureaucracy; break;
        default: break;
    }
    m_worldAmbience.EnsurePlaying(state, Vector3());
}

void AppSoundInterface::UpdateCrowdAmbience()
{
    Vector3 listener;
    Vector3 front;
    Vector3 up;
    Vector3 vel;
    GetCameraPosition(listener, front, up, vel);
    // Near means within 90% of the listener's height: a view 80 wide puts the listener at 40, so
    // prisoners within 36 steer the crowd positions.
    const float nearDistance = kCrowdNearShare * listener.z;

    Vector2 sums[NumCrowds];
    int nearCounts[NumCrowds] = {};
    // Counts restart at zero each frame, so they hold only the prisoners counted this frame.
    std::fill(std::begin(m_crowdCounts), std::end(m_crowdCounts), 0.0f);
    // Every counted prisoner adds to its category's count, but only near ones steer that
    // category's position.
    const auto count = [&](int category, float amount, float distance, const Vector2& pos) {
        m_crowdCounts[category] += amount;
        if (distance < nearDistance)
        {
            sums[category] += pos;
            ++nearCounts[category];
        }
    };

    World* world = SoundWorld();
    if (world)
    {
        LList<ObjectId> nearby;
        // The query is a rough cut; the exact distance is tested below.
        world->GetNearbyObjects(listener.x, listener.y, CrowdRadius, nearby, WorldObject::TypeEntityPrisoner);
        for (int i = 0; i < nearby.Size(); ++i)
        {
            auto* prisoner = dynamic_cast<Prisoner*>(world->GetObject(nearby.GetData(i)));
            // Dead, incapacitated and sleeping prisoners make no crowd noise.
            if (!prisoner || prisoner->IsDead() || prisoner->IsIncapacitated() || prisoner->IsSleeping())
                continue;
            const Vector2 offset(prisoner->m_pos.x - listener.x, prisoner->m_pos.y - listener.y);
            const float distance = offset.Mag();
            if (distance > CrowdRadius)
                continue;
            const Vector2& pos = prisoner->m_pos;
            // Shouting or misbehaving gives 1 and misbehaving adds another 1, so a misbehaving
            // prisoner counts 2 toward the angry crowd and a prisoner who only shouts counts 1.
            const float anger = (prisoner->m_needs.IsShouting() || prisoner->IsMisbehaving() ? 1.0f : 0.0f) +
                                (prisoner->IsMisbehaving() ? 1.0f : 0.0f);
            if (anger > 0.0f)
                count(CrowdAngry, anger, distance, pos);

            const int cellX = static_cast<int>(pos.x);
            const int cellY = static_cast<int>(pos.y);
            // Shackled prisoners never count as violent; otherwise violence is fighting influence
            // on the cell, or rioting where guards also have influence.
            if (!prisoner->m_shackled && world->m_influenceSystem)
            {
                const InfluenceSystem& influence = *world->m_influenceSystem;
                const bool fighting = influence.GetInfluence(cellX, cellY, InfluenceCell::TypeFighting) > 0;
                const bool riot = influence.GetInfluence(cellX, cellY, InfluenceCell::TypeRioting) > 0 &&
                                  influence.GetInfluence(cellX, cellY, InfluenceCell::TypeGuards) > 0;
                if (fighting || riot)
                    count(CrowdViolent, 1.0f, distance, pos);
            }

            WorldCell* cell = world->GetCell(cellX, cellY);
            Room* room = cell->GetRoom();
            // Outdoor cells count outdoors, indoor cells without a room count as corridors, and
            // rooms of more than 20 cells count as large; prisoners in visitation rooms join no
            // place crowd.
            if (!cell->m_indoor)
                count(CrowdOutdoors, 1.0f, distance, pos);
            else if (!room)
                count(CrowdCorridors, 1.0f, distance, pos);
            else if (room->m_roomType != MaterialLibrary::ZoneVisitation)
                count(room->m_cells.Size() > kLargeRoomCells ? CrowdLargeRoom : CrowdSmallRooms, 1.0f, distance, pos);
        }
    }

    // An exponential ease: at 0.02 s a frame follow is 0.1, so each crowd moves a tenth of the way
    // toward its near prisoners' average; frames of 0.2 s or more jump straight there.
    const float follow = std::clamp(static_cast<float>(GetFrameTime()) * kCrowdFollowRate, 0.0f, 1.0f);
    for (int category = 0; category < NumCrowds; ++category)
    {
        // With nobody near, the crowd stays where it was last heard.
        if (nearCounts[category] == 0)
            continue;
        const Vector2 average = sums[category] / static_cast<float>(nearCounts[category]);
        m_crowdPositions[category] = average * follow + m_crowdPositions[category] * (1.0f - follow);
    }

    if (!g_soundSystem)
        return;
    // Place crowds are retriggered whenever their group has stopped, so they loop even at a count
    // of zero.
    for (int category : kPlaceCrowds)
        if (!g_soundSystem->IsSoundPlaying(m_crowdSoundGroups[category]))
            m_crowdSoundGroups[category] =
                g_soundSystem->TriggerEvent(GetCrowdObjectId(category), s_crowds[category].m_event);
    for (int category : kTroubleCrowds)
    {
        int& group = m_crowdSoundGroups[category];
        if (m_crowdCounts[category] != 0.0f)
        {
            if (!g_soundSystem->IsSoundPlaying(group))
                group = g_soundSystem->TriggerEvent(GetCrowdObjectId(category), s_crowds[category].m_event);
        }
        else if (group != -1)
        {
            // Stops the trouble loop once its count drops to zero; the -1 marks it stopped, so
            // later quiet frames skip this branch.
            g_soundSystem->StopAllSounds(group, false);
            group = -1;
        }
    }
}

bool AppSoundInterface::IsUtilitiesInstance(SoundInstance* instance)
{
    if (!instance)
        return false;
    // Event names split at the first space into object type and event: "_World AmbienceUtilities"
    // gives type "_World" and event "AmbienceUtilities"; with no space the event is empty.
    const std::string& name = instance->GetEventName();
    const size_t blank = name.find(' ');
    const std::string type = name.substr(0, blank);
    const std::string event = blank == std::string::npos ? "" : name.substr(blank + 1);
    static const char* const kQuietModeTypes[] = {"_Construction", "_Interface", "_Utilities", "_Finance",
                                                  "_Deployment",   "_Music",     "_Bureaucracy"};
    for (const char* kept : kQuietModeTypes)
        if (type == kept)
            return true;
    // Of the world ambience, only the three quiet-mode states keep their volume; day and night are
    // silenced.
    if (type == "_World")
        return event == s_ambienceNames[AmbienceUtilities] || event == s_ambienceNames[AmbienceDeployment] ||
               event == s_ambienceNames[AmbienceBureaucracy];
    // Other types are looked up as object names: workmen and every utility or electrical object
    // are kept, and a negative lookup result fails the utility and electrical tests.
    const int objectType = MaterialLibrary::LookupObjectId(type);
    return objectType == WorldObject::TypeEntityWorkman ||
           (objectType >= 0 && (WorldObject::IsUtility(objectType) || WorldObject::IsElectrical(objectType)));
}

void AppSoundInterface::SilenceWorldSounds()
{
    // Update calls this every frame while a quiet mode is active.
    ForEachSound([](SoundInstance& instance) {
        if (IsUtilitiesInstance(&instance))
            return;
        // Forced inputs hold for a short while, so repeating this each frame
        // keeps the world quiet until the mode is left.
        instance.m_volume.ForceInput(1.0f);
        instance.m_volume.m_output = 1.0f;
    });
}

void AppSoundInterface::NotifyMapChange()
{
    // Crowd and utilities pseudo-objects don't count as attached, so their sounds survive, but a
    // sound also linked to a real object or room is shut down.
    ForEachSound([](SoundInstance& instance) {
        if (IsAttachedToMap(instance))
            g_soundSystem->ShutdownSound(&instance);
    });
}

void AppSoundInterface::RenderDebug()
{
    if (!g_renderer)
        return;
    for (int category = 0; category < NumCrowds; ++category)
    {
        // Crowds under one prisoner are not drawn, so 1 is the smallest count shown.
        if (m_crowdCounts[category] < 1.0f)
            continue;
        const CrowdCategory& crowd = s_crowds[category];
        const Vector2& pos = m_crowdPositions[category];
        char text[64];
        // The count, truncated to an int, fills the format's only %d, giving for example "3
        // angry"; text longer than the 64-byte buffer is cut short.
        std::snprintf(text, sizeof(text), crowd.m_debugText, static_cast<int>(m_crowdCounts[category]));
        g_renderer->Circle(pos.x, pos.y, kCrowdDebugRadius, kCrowdDebugPoints, crowd.m_circle, kCrowdDebugLineWidth);
        g_renderer->TextCentre(pos.x, pos.y + kCrowdDebugTextOffsetY, crowd.m_text, kCrowdDebugTextSize,
                               MakeLString(text));
    }
}
