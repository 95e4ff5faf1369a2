#pragma once

class Vector3;

// How the sound system refers to a world object (its slot index and unique
// id) or a room (its index and negated unique id). (-1, -1) is no object.
class SoundObjectId
{
public:
    SoundObjectId() = default;
    SoundObjectId(int index, int uniqueId) : m_index(index), m_uniqueId(uniqueId) {}

    int m_index = -1;
    int m_uniqueId = -1;
};

// Starts and stops sound events by object type and event name. Which sounds
// an event plays is decided by the blueprints; with none loaded, no event
// starts anything.
class SoundSystem
{
public:
    SoundSystem() = default;
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Each answers the handle of the group of sounds started, or -1.
    int TriggerEvent(const char* objectType, const char* eventName);
    int TriggerEvent(const char* objectType, const char* eventName, const Vector3& pos);
    int TriggerEvent(const SoundObjectId& objectId, const char* eventName);

    // Stops the sounds on the object whose event matches; a null or empty
    // event name matches every event.
    void StopAllSounds(const SoundObjectId& objectId, const char* eventName);
    // Stops the group started under the handle, at once or by its release.
    void StopAllSounds(int handle, bool now);
};

// Null until sound is started up; callers test it.
extern SoundSystem* g_soundSystem;
