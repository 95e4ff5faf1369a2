#pragma once

#include <string>

#include "math/vector3.h"

// One looping sound event per owner, in one of a few named states: the event
// restarts only when the state changes, and follows the owner smoothly.
class AmbienceTracker
{
public:
    AmbienceTracker() = default;
    // Stops its sound.
    ~AmbienceTracker();
    AmbienceTracker(const AmbienceTracker&) = delete;
    AmbienceTracker& operator=(const AmbienceTracker&) = delete;

    // The names table holds one event per state and must outlive the tracker.
    void Initialise(const std::string& objectType, int numStates, const std::string* stateNames);
    // A zero position leaves the sound where it is.
    void EnsurePlaying(int state, const Vector3& position);
    void EnsureStopped();
    // A circle and the event's name where the sound is.
    void DebugRender() const;

    int GetState() const { return m_state; }
    const Vector3& GetPosition() const { return m_position; }

private:
    void ReleaseSound();

    std::string m_objectType;
    int m_soundGroup = -1;
    int m_state = -1;
    int m_numStates = 0;
    const std::string* m_stateNames = nullptr;
    Vector3 m_position;
};
