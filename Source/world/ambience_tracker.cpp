/*
 * Drives one sound event per owner through its states. EnsurePlaying restarts the event only when
 * the state changes and eases its position toward the owner's, while ReleaseSound and
 * EnsureStopped free it and forget the state and position. Initialise must come first, since
 * EnsurePlaying reads the state count and names table it stores.
 */
#include "world/ambience_tracker.h"

#include "debug/debug_utils.h"
#include "sound/sound_instance.h"
#include "sound/sound_system.h"
#include "tosser/llist.h"

namespace
{
// Each step moves the sound a tenth of the way to its owner.
constexpr float kPositionSmoothing = 0.1f;
}  // namespace

AmbienceTracker::~AmbienceTracker()
{
    EnsureStopped();
}

void AmbienceTracker::Initialise(const std::string& objectType, int numStates, const std::string* stateNames)
{
    m_objectType = objectType;
    m_numStates = numStates;
    m_stateNames = stateNames;
}

void AmbienceTracker::ReleaseSound()
{
    if (m_soundGroup != -1 && g_soundSystem)
        g_soundSystem->StopAllSounds(m_soundGroup, false);
    m_soundGroup = -1;
}

void AmbienceTracker::EnsureStopped()
{
    ReleaseSound();
    m_state = -1;
    m_position.Zero();
}

void AmbienceTracker::EnsurePlaying(int state, const Vector3& position)
{
    if (state != m_state)
    {
        ReleaseSound();
        // An out-of-range state leaves nothing playing, because the old sound was already released
        // above.
        if (state < 0 || state >= m_numStates)
        {
            AppDebugOut("AmbienceTracker ERROR : Tried to set state to invalid value %d\n", state);
            m_state = -1;
            return;
        }
        if (g_soundSystem)
            m_soundGroup = g_soundSystem->TriggerEvent(m_objectType.c_str(), m_stateNames[state].c_str(), Vector3());
        m_state = state;
    }

    if (position == Vector3())
        return;
    Vector3 previous = m_position;
    // The first position after a stop is taken as it is; later ones move a tenth of the way:
    // previous x 10 with the owner at 20 gives 20*0.1 + 10*0.9 = 11.
    if (m_position == Vector3())
        m_position = position;
    else
        m_position = position * kPositionSmoothing + m_position * (1.0f - kPositionSmoothing);
    // Instances are touched only when the smoothed position moved and a sound group exists.
    if (m_position == previous || m_soundGroup == -1 || !g_soundSystem)
        return;
    // The sound stays where it is put rather than following an object. The
    // mixing thread reads the same instances, so they move under its mutex.
    SoundSystem::Lock lock(g_soundSystem);
    LList<SoundInstance*> instances;
    g_soundSystem->GetSoundInstances(m_soundGroup, instances);
    for (int i = 0; i < instances.Size(); ++i)
    {
        SoundInstance* instance = instances[i];
        if (instance->m_positionType == SoundInstance::Type3DAttachedToObject)
            instance->m_positionType = SoundInstance::Type3DStationary;
        instance->m_pos = m_position;
    }
}
