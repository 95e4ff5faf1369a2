#pragma once

#include <string>

#include "math/vector2.h"
#include "math/vector3.h"
#include "sound/sound_system_interface.h"
#include "world/ambience_tracker.h"

class SoundInstance;

// The game's side of the sound system: the listener is the camera, sound
// objects are the prison's objects, rooms and crowds, and the properties
// that linked sound parameters follow are read from the world. It also keeps
// the world and crowd ambience going once a frame.
class AppSoundInterface : public SoundSystemInterface
{
public:
    // Crowd categories, in the order the interface keeps them.
    enum
    {
        CrowdOutdoors,
        CrowdCorridors,
        CrowdSmallRooms,
        CrowdLargeRoom,
        CrowdAngry,
        CrowdViolent,
        NumCrowds
    };

    // Crowds and the utilities are pseudo-objects of these indexes, the
    // crowd's unique id naming its category.
    static constexpr int CrowdObjectIndex = -10;
    static constexpr int UtilitiesObjectIndex = -11;
    // Prisoners this far from the listener in x and y are heard in a crowd.
    static constexpr float CrowdRadius = 40.0f;
    static constexpr int ExerciseVariants = 4;

    AppSoundInterface();

    // The sound system's interface when it is the game's; null before sound
    // starts.
    static AppSoundInterface* Get();

    bool GetCameraPosition(Vector3& pos, Vector3& front, Vector3& up, Vector3& vel) override;
    void ListObjectTypes(LList<std::string>& list) override;
    void ListObjectEvents(LList<std::string>& list, const std::string& objectType) override;
    bool DoesObjectExist(const SoundObjectId& id) override;
    std::string GetObjectType(const SoundObjectId& id) override;
    bool GetObjectPosition(const SoundObjectId& id, Vector3& pos, Vector3& vel) override;
    void ListProperties(LList<std::string>& list) override;
    bool GetPropertyRange(const std::string& name, float& min, float& max) override;
    float GetPropertyValue(const std::string& name, const SoundObjectId& id, const Vector3& pos) override;

    // Once per frame, after input: the world and crowd ambience, and the
    // quiet of the utilities, deployment and research modes.
    void Update();
    void UpdateWorldAmbience();
    void UpdateCrowdAmbience();
    void SilenceWorldSounds();
    // The crowds' counts where they are heard.
    void RenderDebug();
    // The map was closed: its objects' and rooms' sounds go with it, since
    // the next map's objects reuse their ids. Crowds and ambience carry on.
    void NotifyMapChange();

    // The event of a crowd category in the sound object order; empty
    // outside 0..5.
    static std::string GetCrowdName(int crowdObject);
    static SoundObjectId GetCrowdObjectId(int category);
    // How many recorded variants an action's sounds have: four for
    // "Exercise", one for every other action.
    static int GetNumActionVariants(const std::string& name) { return name == "Exercise" ? ExerciseVariants : 1; }
    // Whether the sound keeps its own volume in the quiet modes.
    static bool IsUtilitiesInstance(SoundInstance* instance);

    Vector2 m_crowdPositions[NumCrowds];
    int m_crowdSoundGroups[NumCrowds] = {};
    float m_crowdCounts[NumCrowds] = {};
    AmbienceTracker m_worldAmbience;
    // For "SelectionChange": the drag rectangle at the previous reading.
    Vector2 m_previousSelectionSize;

private:
    static void ListWorldObjectEvents(LList<std::string>& list, int type);
    static void ListPrisonerActionEvents(LList<std::string>& list);
};
