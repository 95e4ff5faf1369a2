#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "math/vector3.h"
#include "sound/sound_blueprint_manager.h"
#include "sound/sound_instance.h"
#include "sound/sound_object_id.h"
#include "sound/sound_system_interface.h"
#include "threads/mutex.h"
#include "tosser/fast_darray.h"
#include "tosser/llist.h"

// What the player chose for sound. The game copies its preferences in before
// the library starts and again before a restart.
struct SoundSettings
{
    static constexpr int kDefaultMixFrequency = 22050;

    // 11025, 22050 or 44100.
    int m_mixFrequency = kDefaultMixFrequency;
    // 0 to 255.
    int m_volume = 255;
    bool m_swapStereo = false;
    bool m_enableDsp = true;
};

// A trigger that started no sound, kept a moment for the debug view.
struct SoundEventLog
{
    std::string m_objectType;
    std::string m_eventName;
    // SoundClock seconds when it was logged.
    double m_time = 0.0;
    Vector3 m_pos;
};

// The engine's one sound service. Game code triggers named events of object
// types (or of objects, which the game's interface names); every matching
// blueprint entry becomes a live instance, and one trigger's instances share
// a group id (above 0; -1 when nothing was triggered) for stopping them.
//
// Threads: the main thread triggers, stops and advances; the mixing thread
// pulls samples. Both hold the sound mutex while they touch the instance or
// channel tables. Nothing the mixing thread runs reads the world: chained
// next events and the copies of loops that waited out a delay are queued and
// started by the next Advance.
class SoundSystem
{
public:
    static constexpr int kNumChannels = 64;
    static constexpr int kNumMusicChannels = 8;
    // Creates g_soundLibrary2d and then g_soundLibrary3d for the mix rate.
    using LibraryFactory = void (*)(int mixFrequency);

    // Holds the sound mutex for its scope unless this thread holds it already.
    class Lock
    {
    public:
        explicit Lock(SoundSystem* system);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        SoundSystem* m_taken = nullptr;
    };

    SoundSystem();
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Loads the effect definitions and the blueprints, then starts the library.
    void Initialise(SoundSystemInterface* game);
    // Out-of-range values are logged and clamped.
    void SetSettings(const SoundSettings& settings);
    const SoundSettings& GetSettings() const { return m_settings; }
    // Stops and replaces the output and the mixer. Playing sounds lose their
    // channels and wait for new ones.
    void RestartSoundLibrary();
    // Null restores the game's output and mixer.
    static void SetLibraryFactory(LibraryFactory factory);

    int TriggerEvent(const SoundObjectId& objectId, const char* eventName);
    int TriggerEvent(const char* objectType, const char* eventName, const Vector3& pos);
    int TriggerEvent(const char* objectType, const char* eventName);

    // False when the instance was merged into a live monophonic one; the
    // caller then shuts it down.
    bool InitialiseSound(SoundInstance* instance);
    void TriggerDuplicateSound(SoundInstance* instance);
    // Removes, stops and deletes the instance.
    void ShutdownSound(SoundInstance* instance);
    // Gives the channel to a waiting instance, taking it from its holder (a
    // one-shot holder is shut down, a looping one waits again). False when
    // the instance could not start; it is then shut down.
    bool StartInstanceOnChannel(SoundInstance* instance, int channel);

    SoundInstance* GetSoundInstance(const SoundInstanceId& id);
    void GetSoundInstances(int groupId, LList<SoundInstance*>& instances);
    SoundInstance* GetSoundInstance(int groupId);
    // Playing or waiting for a channel.
    bool IsSoundPlaying(int groupId);
    // The channel the instance holds, or -1.
    int IsSoundPlaying(const SoundInstanceId& id);
    bool IsSoundPlaying(const SoundObjectId& objectId, const char* fullEventName);
    // A null or empty name matches every event; an invalid id matches the
    // sounds that follow no object. Playing sounds release, waiting ones go.
    void StopAllSounds(const SoundObjectId& objectId, const char* fullEventName);
    void StopAllSounds(int groupId, bool immediate);
    int NumInstancesPlaying(const char* sampleName);
    int NumInstancesPlaying(const SoundObjectId& objectId, const char* fullEventName);
    int NumInstances(const SoundObjectId& objectId, const char* fullEventName);
    int NumSoundInstances() const { return m_instances.NumUsed(); }
    // The instance table's slots, used or not, and the instance in one (null
    // when free); callers walking it hold the sound mutex.
    int NumInstanceSlots() const { return m_instances.Size(); }
    SoundInstance* GetInstanceInSlot(int slot) const { return m_instances.ValidIndex(slot) ? m_instances[slot] : nullptr; }
    bool IsMusicChannel(int channel) const { return channel >= m_numChannels - m_numMusicChannels; }
    // The last channels are the music's.
    int GetNumMusicChannels() const { return m_numMusicChannels; }
    // Live instances other than `except` that hold the sample open.
    int NumInstancesHoldingSample(const char* sampleName, const SoundInstance* except);

    // Once per frame on the main thread; works at most every 0.05 s: ranks
    // the sounds, gives channels to the loudest waiting ones, advances the
    // playing ones and places the listener.
    void Advance();
    // A free channel of the range, else the one whose sound matters least; -1
    // for an empty range.
    int FindBestAvailableChannel(bool music);
    // Hands the sound editor's changes to the sounds already live.
    void PropagateBlueprints(bool restart);
    // The template is about to be deleted: the live sounds copied from it
    // stop following it.
    void ForgetBlueprint(const SoundInstance* blueprint);
    // For the mixing thread, which must not trigger: started by the next Advance.
    void QueueChainedEvent(const SoundObjectId& objectId, const std::string& objectType,
                           const std::string& eventName, const Vector3& pos);
    void QueueDuplicateSound(const SoundInstanceId& id);
    // Forgets a queued copy of the instance, whose loop was stopped.
    void CancelDuplicateSound(const SoundInstanceId& id);

    // The mixer's pull of a channel's next samples.
    static bool SoundLibraryMainCallback(unsigned int channel, short* buffer, unsigned int numSamples,
                                         int* silenceCountdown);

    // Whether this thread holds the sound mutex through a Lock.
    bool IsLockedByThisThread() const;
    // Threads held up at this moment waiting for the sound mutex.
    int NumLockWaiters() const { return m_lockWaiters; }

    SoundSystemInterface* GetInterface() { return m_interface; }
    SoundBlueprintManager& GetBlueprints() { return m_blueprints; }
    int GetNumChannels() const { return static_cast<int>(m_channels.size()); }
    SoundInstanceId GetChannelInstance(int channel) const { return m_channels[channel]; }
    // Frees every channel the instance holds.
    void ClearChannelsOf(const SoundInstanceId& id);
    const Vector3& GetEditorListenPosition() const { return m_editorListenPos; }

    // The developers' view of what is heard (sound_system_debug.cpp). Each
    // draw takes the sound mutex, as the channels and instances it reads are
    // Advance's and the mixing thread's.
    //
    // Events are logged only while the world view is drawn, and records go
    // after a second.
    void LogSoundEvent(const std::string& objectType, const std::string& eventName, const Vector3& pos);
    // At the end of every sound step.
    void UpdateLog();
    const std::vector<SoundEventLog>& GetEventLog() const { return m_eventLog; }
    // In world units: the logged events and every positioned sound loud
    // enough to hear. The camera is not used.
    void RenderSoundsDebug(const Vector3& camera, const Vector3& right, const Vector3& up, float size);
    // In screen pixels: the positionless sounds in a strip along the top.
    void Render2DSoundsDebug();
    // One sound's icon, names, progress bar and minimum-distance circle.
    void RenderSoundDebug(SoundInstance* instance, const Vector3& pos, const Vector3& right, const Vector3& up,
                          float size);
    int NumChannelsUsed();
    // Live sounds waiting without a channel.
    int NumSoundsDiscarded();

    // Set by the sound editor when it starts a copy of an "InEditor" sound.
    SoundInstanceId m_editorInstanceId;
    Vector3 m_editorListenPos;
    bool m_propagateBlueprints = false;

private:
    // One piece of the mixing thread's work left for the main thread.
    struct DeferredSound
    {
        SoundInstanceId m_duplicateOf;
        SoundObjectId m_objectId;
        std::string m_objectType;
        std::string m_eventName;
        Vector3 m_pos;
    };

    void StopLibraries();
    // Whether a sound waited or played too long to stay; counts a waiting
    // one-shot down.
    bool Outlived(SoundInstance* instance);
    // Drops what is over and sorts the rest, loudest first, into m_sorted.
    void RankInstances();
    // Every waiting music sound and the most important other waiting sound.
    std::vector<SoundInstance*> ChooseStarts();
    void AdvanceChannels();
    void UpdateListener();
    void StartDeferredSounds();
    // The trigger's group id, or -1 when no entry matched; `lastEntered`
    // says whether the last match became a live instance of its own.
    int StartEvent(SoundEventBlueprint* blueprint, const char* eventName, const SoundObjectId* objectId,
                   const Vector3& pos, const Vector3& vel, bool& lastEntered);
    // Whether unheard triggers are logged: only while the debug view is drawn.
    bool IsLogging() const { return m_logCountdown > 0; }
    // The log's records each as a dot and a label.
    void RenderEventLog();
    bool Matches(const SoundInstance* instance, const SoundObjectId& objectId, const char* fullEventName) const;
    // The live instances, or those holding a channel, that pass the test.
    template <class Test>
    int CountInstances(Test test);
    template <class Test>
    int CountPlaying(Test test);

    SoundBlueprintManager m_blueprints;
    SoundSystemInterface m_noGame;
    SoundSystemInterface* m_interface = &m_noGame;
    SoundSettings m_settings;
    double m_nextAdvanceTime = 0.0;
    FastDArray<SoundInstance*> m_instances;
    // The instance owning each mixer channel; empty until the library starts.
    std::vector<SoundInstanceId> m_channels;
    int m_numChannels = 0;
    int m_numMusicChannels = 0;
    int m_nextGroupId = 1;
    std::vector<DeferredSound> m_deferred;
    // Reused by every step so ranking allocates nothing once grown.
    std::vector<SoundInstance*> m_sorted;
    std::vector<SoundEventLog> m_eventLog;
    // Sound steps left until logging stops.
    int m_logCountdown = 0;
    Mutex m_mutex;
    std::atomic<int> m_lockWaiters{0};
};

// Null until sound is started up; callers test it.
extern SoundSystem* g_soundSystem;
