/*
 * Runs the game's sound. It owns the live SoundInstances, gives them mixer channels and feeds the
 * mixer from their samples. A trigger copies each matching blueprint entry into m_instances
 * through StartEvent and InitialiseSound, or merges it into a live non-polyphonic instance of the
 * same event; chained events and loop copies go into m_deferred and start on the next Advance.
 * Advance runs at most every 0.05 s: it drops outlived sounds, ranks the rest by perceived volume,
 * starts all waiting music and at most one new effect on the best channel, then advances channels
 * and the listener. The mixer thread reads samples through SoundLibraryMainCallback, and every
 * path that touches instances or channels takes the per-thread re-entrant Lock.
 */
#include "sound/sound_system.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <utility>

#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "math/random.h"
#include "profiler/profiler.h"
#include "sound/sound_clock.h"
#include "sound/sound_library_2d.h"
#include "sound/sound_library_2d_sdl.h"
#include "sound/sound_library_3d.h"
#include "sound/sound_library_3d_software.h"
#include "sound/sound_sample_bank.h"
#include "text/string_utils.h"

SoundSystem* g_soundSystem = nullptr;

namespace
{
// The sound system whose mutex this thread holds, so that a trigger made
// while the mutex is held (a chained event, a loop copy) does not take it twice.
thread_local SoundSystem* t_lockHolder = nullptr;

// Single precision on purpose: the step has always been the float 0.05.
constexpr float kAdvancePeriod = 0.05f;
// Each further instance of the same event in one ranking has its priority multiplied by this once
// more: 1, 0.75, 0.5625 and so on.
constexpr float kRepeatedEventFactor = 0.75f;
// Above any priority a sound can have.
constexpr float kNoPriority = 999999.9f;
// The only mix rates SetSettings keeps; any other rate is replaced by the default.
constexpr int kMixFrequencies[] = {11025, 22050, 44100};

void CreateGameLibraries(int mixFrequency)
{
    // RestartSoundLibrary checks only the 3D library afterwards and treats a null one as no sound.
    g_soundLibrary2d = new SoundLibrary2dSDL(mixFrequency);
    g_soundLibrary3d = new SoundLibrary3dSoftware();
}

// RestartSoundLibrary calls this; SetLibraryFactory replaces it, and a null factory restores this
// default.
SoundSystem::LibraryFactory s_libraryFactory = &CreateGameLibraries;
}

SoundSystem::Lock::Lock(SoundSystem* system)
{
    // Taking the mutex again on the thread that holds it would deadlock, so a nested Lock does
    // nothing and leaves m_taken null, and only the outermost Lock unlocks.
    if (!system || t_lockHolder == system)
        return;
    // The try comes first so that an uncontended lock never touches m_lockWaiters, which counts
    // the threads blocked on the mutex.
    if (!system->m_mutex.TryLock())
    {
        ++system->m_lockWaiters;
        system->m_mutex.Lock();
        --system->m_lockWaiters;
    }
    t_lockHolder = system;
    m_taken = system;
}

SoundSystem::Lock::~Lock()
{
    if (!m_taken)
        return;
    // Only the Lock that took the mutex gets here, so nested Locks never clear the holder too
    // early.
    t_lockHolder = nullptr;
    m_taken->m_mutex.Unlock();
}

SoundSystem::SoundSystem()
{
    // Seeded from the time, so random values differ from one run to the next.
    SoundClock::Random().Seed(static_cast<uint64_t>(GetHighResTime()));
}

SoundSystem::~SoundSystem()
{
    StopLibraries();
    // The libraries stop first so the mixer callback cannot reach instances being deleted; each
    // instance leaves the table before it is deleted.
    for (int i = 0; i < m_instances.Size(); ++i)
    {
        if (!m_instances.ValidIndex(i))
            continue;
        SoundInstance* instance = m_instances[i];
        m_instances.RemoveData(i);
        delete instance;
    }
    delete g_soundSampleBank;
    g_soundSampleBank = nullptr;
    // The global is cleared only when it points at this system.
    if (g_soundSystem == this)
        g_soundSystem = nullptr;
}

void SoundSystem::SetLibraryFactory(LibraryFactory factory)
{
    s_libraryFactory = factory ? factory : &CreateGameLibraries;
}

void SoundSystem::SetSettings(const SoundSettings& settings)
{
    m_settings = settings;
    // The stored copy is corrected and the caller's settings stay as given. Example: a volume of
    // -5 is stored as 0.
    if (settings.m_volume < 0 || settings.m_volume > SoundLibrary3d::kMaxMasterVolume)
    {
        AppDebugOut("SoundSystem WARNING : SoundVolume %d clamped to 0..%d\n", settings.m_volume,
                    SoundLibrary3d::kMaxMasterVolume);
        m_settings.m_volume = std::clamp(settings.m_volume, 0, SoundLibrary3d::kMaxMasterVolume);
    }
    if (std::find(std::begin(kMixFrequencies), std::end(kMixFrequencies), settings.m_mixFrequency) ==
        std::end(kMixFrequencies))
    {
        AppDebugOut("SoundSystem WARNING : SoundMixFrequency %d replaced by %d\n", settings.m_mixFrequency,
                    SoundSettings::kDefaultMixFrequency);
        m_settings.m_mixFrequency = SoundSettings::kDefaultMixFrequency;
    }
}

void SoundSystem::Initialise(SoundSystemInterface* game)
{
    // A null game gets m_noGame, so m_interface is never null after this.
    m_interface = game ? game : &m_noGame;
    // Any earlier bank goes first, and with it the bank's references on its decoders.
    delete g_soundSampleBank;
    g_soundSampleBank = new SoundSampleBank();
    m_blueprints.LoadEffects();
    m_blueprints.LoadBlueprints();
    RestartSoundLibrary();
}

bool SoundSystem::IsLockedByThisThread() const
{
    return t_lockHolder == this;
}

void SoundSystem::StopLibraries()
{
    AppReleaseAssert(!IsLockedByThisThread(), "The sound library is stopped while holding the sound mutex");
    // The output stops first, so that no mix runs into a mixer being deleted.
    // The sound mutex must not be held: a running mix may be waiting for it
    // while the output waits for that mix to end.
    if (g_soundLibrary2d)
        g_soundLibrary2d->Stop();
    delete g_soundLibrary3d;
    g_soundLibrary3d = nullptr;
    delete g_soundLibrary2d;
    g_soundLibrary2d = nullptr;
}

void SoundSystem::RestartSoundLibrary()
{
    StopLibraries();
    // The Lock is taken only after StopLibraries, which asserts that the mutex is not held. With
    // m_channels cleared, every trigger and Advance returns early until the library starts, and on
    // failure it stays empty, which leaves sound off.
    Lock lock(this);
    m_channels.clear();
    m_numChannels = kNumChannels;
    m_numMusicChannels = kNumMusicChannels;

    const int mixFrequency = m_settings.m_mixFrequency;
    s_libraryFactory(mixFrequency);
    if (!g_soundLibrary3d)
    {
        AppDebugOut("SoundSystem ERROR : No sound library could be started\n");
        return;
    }
    g_soundLibrary3d->SetMasterVolume(m_settings.m_volume);
    // The library may grant a different number of channels than asked for, so the counts are read
    // back below.
    g_soundLibrary3d->Initialise(mixFrequency, kNumChannels, kNumMusicChannels, false);
    g_soundLibrary3d->SetDopplerFactor(0.0f);

    m_numChannels = g_soundLibrary3d->GetNumChannels();
    m_numMusicChannels = g_soundLibrary3d->GetNumMusicChannels();
    // One id per granted channel, each starting out invalid.
    m_channels.assign(static_cast<size_t>(std::max(m_numChannels, 0)), SoundInstanceId());
    g_soundLibrary3d->SetMainCallback(&SoundLibraryMainCallback);
    AppDebugOut("SoundSystem started : %dHz x %d sound channels (including %d music channels)\n", mixFrequency,
                m_numChannels, m_numMusicChannels);
}

// ---------------------------------------------------------------- triggering

int SoundSystem::TriggerEvent(const char* objectType, const char* eventName)
{
    // At the origin, for sounds with no place in the world.
    return TriggerEvent(objectType, eventName, g_zeroVector);
}

int SoundSystem::TriggerEvent(const char* objectType, const char* eventName, const Vector3& pos)
{
    // An empty channel list means no library has started, so nothing is created and -1 is
    // answered.
    if (m_channels.empty())
        return -1;
    ProfileObject profile("TriggerEvent");
    Lock lock(this);
    bool lastEntered = false;
    const int groupId =
        StartEvent(m_blueprints.GetBlueprint(objectType), eventName, nullptr, pos, g_zeroVector, lastEntered);
    // Logged only when no blueprint entry matched, which leaves the group id at -1.
    if (groupId == -1 && IsLogging())
        LogSoundEvent(objectType, eventName, pos);
    return groupId;
}

int SoundSystem::TriggerEvent(const SoundObjectId& objectId, const char* eventName)
{
    if (m_channels.empty())
        return -1;
    ProfileObject profile("TriggerEvent");
    Lock lock(this);
    const std::string objectType = m_interface->GetObjectType(objectId);
    // An object the game cannot type triggers nothing.
    if (objectType.empty())
        return -1;
    bool lastEntered = false;
    const int groupId = StartEvent(m_blueprints.GetBlueprint(objectType.c_str()), eventName, &objectId,
                                   g_zeroVector, g_zeroVector, lastEntered);
    // A sound merged into a playing one is logged too: nothing new was heard.
    if (!lastEntered && IsLogging())
    {
        Vector3 pos;
        Vector3 vel;
        m_interface->GetObjectPosition(objectId, pos, vel);
        LogSoundEvent(objectType, eventName, pos);
    }
    return groupId;
}

int SoundSystem::StartEvent(SoundEventBlueprint* blueprint, const char* eventName, const SoundObjectId* objectId,
                            const Vector3& pos, const Vector3& vel, bool& lastEntered)
{
    // Every entry named eventName starts under one shared group id, which is taken from
    // m_nextGroupId only when at least one entry matches; -1 means none did.
    int groupId = -1;
    lastEntered = false;
    for (int i = 0; i < blueprint->m_events.Size(); ++i)
    {
        const SoundInstanceBlueprint* entry = blueprint->m_events.GetData(i);
        if (stricmp(entry->m_eventName, eventName) != 0)
            continue;
        Vector3 instancePos = pos;
        Vector3 instanceVel = vel;
        auto* instance = new SoundInstance();
        if (objectId)
        {
            instancePos.Zero();
            instanceVel.Zero();
            m_interface->GetObjectPosition(*objectId, instancePos, instanceVel);
        }
        instance->Copy(entry->m_instance);
        if (objectId)
            instance->m_objects.PutDataAtEnd(*objectId);
        instance->m_pos = instancePos;
        instance->m_vel = instanceVel;
        if (groupId == -1)
            groupId = m_nextGroupId++;
        instance->m_groupId = groupId;
        // lastEntered reflects only the last matching entry; an instance refused by
        // InitialiseSound is deleted at once.
        lastEntered = InitialiseSound(instance);
        if (!lastEntered)
            ShutdownSound(instance);
    }
    return groupId;
}

bool SoundSystem::InitialiseSound(SoundInstance* instance)
{
    Lock lock(this);
    // A non-polyphonic event plays one instance at a time: a second trigger only adds its objects
    // to the live instance with the same event name and answers false.
    if (instance->m_instanceType != SoundInstance::Polyphonic)
    {
        for (int i = 0; i < m_instances.Size(); ++i)
        {
            if (!m_instances.ValidIndex(i))
                continue;
            SoundInstance* live = m_instances[i];
            if (live->m_instanceType == SoundInstance::Polyphonic ||
                stricmp(live->GetEventName(), instance->GetEventName()) != 0)
                continue;
            // Each object once: a sound re-triggered every frame must not
            // grow the list without end.
            for (int o = 0; o < instance->m_objects.Size(); ++o)
                if (live->m_objects.FindData(instance->m_objects.GetData(o)) == -1)
                    live->m_objects.PutDataAtEnd(instance->m_objects.GetData(o));
            return false;
        }
    }
    // The id pairs the slot with a unique number, so an old id whose slot has been reused fails
    // the check in GetSoundInstance.
    const int slot = m_instances.PutData(instance);
    AppReleaseAssert(slot != -1, "firstfree != -1");
    instance->m_id = SoundInstanceId(slot, SoundInstanceId::GenerateUniqueId());
    // Outlived counts this down while a one-shot waits for a channel.
    instance->m_startCountdown = SoundInstance::kStartCountdown;
    return true;
}

void SoundSystem::TriggerDuplicateSound(SoundInstance* instance)
{
    Lock lock(this);
    auto* copy = new SoundInstance();
    copy->Copy(instance);
    copy->m_blueprint = instance->m_blueprint;
    copy->m_pos = instance->m_pos;
    copy->m_vel = instance->m_vel;
    if (IsLogging())
        LogSoundEvent(instance->GetEventName(), std::string(), copy->m_pos);
    // The newest copy answers for the group, so stopping the group stops it
    // and not the one fading out.
    copy->m_groupId = instance->m_groupId;
    instance->m_groupId = -1;
    // The copy follows the same objects as the original.
    copy->m_objects = instance->m_objects;
    if (!InitialiseSound(copy))
        ShutdownSound(copy);
    else if (copy->m_positionType == SoundInstance::TypeInEditor)
        m_editorInstanceId = copy->m_id;
}

void SoundSystem::ShutdownSound(SoundInstance* instance)
{
    Lock lock(this);
    // The slot check skips an instance that was never registered or whose slot holds another
    // instance; the instance is stopped and deleted either way.
    const int slot = instance->m_id.m_index;
    if (m_instances.ValidIndex(slot) && m_instances[slot] == instance)
        m_instances.RemoveData(slot);
    instance->StopPlaying();
    delete instance;
}

bool SoundSystem::StartInstanceOnChannel(SoundInstance* instance, int channel)
{
    Lock lock(this);
    // A channel out of range fails without touching the instance.
    if (channel < 0 || channel >= GetNumChannels())
        return false;
    if (SoundInstance* holder = GetSoundInstance(m_channels[channel]))
    {
        // A one-shot holder is deleted; a looping holder only stops, so it stays in m_instances
        // and can compete for a channel again.
        if (holder->m_loopType == SoundInstance::PlayOnce)
            ShutdownSound(holder);
        else
            holder->StopPlaying();
    }
    const bool started = instance->StartPlaying(channel);
    // A sound that fails to start is deleted, so the caller must not use the instance after a
    // false answer.
    if (started)
        m_channels[channel] = instance->m_id;
    else
        ShutdownSound(instance);
    if (g_soundLibrary3d)
        g_soundLibrary3d->ResetChannel(channel);
    return started;
}

// ---------------------------------------------------------------- deferred work

void SoundSystem::QueueChainedEvent(const SoundObjectId& objectId, const std::string& objectType,
                                    const std::string& eventName, const Vector3& pos)
{
    Lock lock(this);
    // The invalid instance id marks this entry as a chained event rather than a copy.
    m_deferred.push_back({SoundInstanceId(), objectId, objectType, eventName, pos});
}

void SoundSystem::QueueDuplicateSound(const SoundInstanceId& id)
{
    Lock lock(this);
    m_deferred.push_back({id, SoundObjectId(), std::string(), std::string(), Vector3()});
}

void SoundSystem::CancelDuplicateSound(const SoundInstanceId& id)
{
    // Chained events are queued under the invalid id; they are not copies.
    if (id.m_index == -1)
        return;
    Lock lock(this);
    // Removes every queued copy of that instance.
    std::erase_if(m_deferred, [&id](const DeferredSound& item) { return item.m_duplicateOf == id; });
}

void SoundSystem::StartDeferredSounds()
{
    std::vector<DeferredSound> work;
    // Swapped out first, so triggers made during this loop that queue more work add it to
    // m_deferred for the next step and not to the list being walked.
    work.swap(m_deferred);
    for (const DeferredSound& item : work)
    {
        // The original may have been shut down since it was queued; then no copy is made.
        if (item.m_duplicateOf.m_index != -1)
        {
            if (SoundInstance* original = GetSoundInstance(item.m_duplicateOf))
                TriggerDuplicateSound(original);
        }
        else if (item.m_objectId.IsValid())
            TriggerEvent(item.m_objectId, item.m_eventName.c_str());
        else
            TriggerEvent(item.m_objectType.c_str(), item.m_eventName.c_str(), item.m_pos);
    }
}

void SoundSystem::PropagateBlueprints(bool restart)
{
    Lock lock(this);
    for (int i = 0; i < m_instances.Size(); ++i)
        if (m_instances.ValidIndex(i))
            m_instances[i]->PropagateBlueprints(restart);
}

void SoundSystem::ForgetBlueprint(const SoundInstance* blueprint)
{
    Lock lock(this);
    for (int i = 0; i < m_instances.Size(); ++i)
        if (m_instances.ValidIndex(i) && m_instances[i]->m_blueprint == blueprint)
            m_instances[i]->m_blueprint = nullptr;
}

void SoundSystem::Advance()
{
    if (m_channels.empty())
        return;
    const double now = SoundClock::Now();
    // The next step is timed from now, so a late call runs one step and never several to catch up.
    if (now < m_nextAdvanceTime)
        return;
    m_nextAdvanceTime = now + static_cast<double>(kAdvancePeriod);
    Lock lock(this);
    ProfileObject profile("SoundSystem");
    // Deferred sounds start first so that they are ranked in this same step.
    StartDeferredSounds();
    if (m_propagateBlueprints)
    {
        ProfileObject propagateProfile("Propagate Blueprints");
        PropagateBlueprints(false);
    }
    RankInstances();
    // Every waiting music instance may start in one step, but at most one effect does.
    for (SoundInstance* instance : ChooseStarts())
    {
        // -1 when the channel range is empty.
        const int channel = FindBestAvailableChannel(instance->m_positionType == SoundInstance::TypeMusic);
        if (channel != -1)
            StartInstanceOnChannel(instance, channel);
    }
    AdvanceChannels();
    UpdateListener();
    {
        ProfileObject libraryProfile("SoundLibrary3d Advance");
        if (g_soundLibrary3d)
            g_soundLibrary3d->Advance();
    }
    UpdateLog();
}

// For a playing sound, or a waiting loop, the countdown is only read here. A waiting one-shot
// loses one count per step and is shut down on the step its countdown drops below zero.
bool SoundSystem::Outlived(SoundInstance* instance)
{
    if (instance->IsPlaying())
        return instance->m_startCountdown < 0;
    // A one-shot that found no channel in its first few steps is too late to
    // be worth hearing; a loop waits as long as it takes.
    if (instance->m_loopType == SoundInstance::PlayOnce)
        return --instance->m_startCountdown < 0;
    return instance->m_startCountdown < 0;
}

void SoundSystem::RankInstances()
{
    m_sorted.clear();
    {
        ProfileObject volumeProfile("Perceived Volumes");
        for (int i = 0; i < m_instances.Size(); ++i)
        {
            if (!m_instances.ValidIndex(i))
                continue;
            SoundInstance* instance = m_instances[i];
            // ShutdownSound removes the instance from m_instances during this walk, which is why
            // the loop goes by index and rechecks each slot.
            if (Outlived(instance) || (instance->m_positionType == SoundInstance::Type3DAttachedToObject &&
                                       !instance->GetAttachedObject().IsValid()))
            {
                ShutdownSound(instance);
                continue;
            }
            instance->CalculatePerceivedVolume();
            m_sorted.push_back(instance);
        }
    }
    ProfileObject sortProfile("Sort Samples");
    // A volume that is not a number ranks as silence, so the order stays strict.
    const auto loudness = [](const SoundInstance* instance) {
        const float volume = instance->m_perceivedVolume;
        return std::isnan(volume) ? 0.0f : volume;
    };
    // Loudest first, so ChooseStarts meets the repeats of an event in falling order of volume.
    std::sort(m_sorted.begin(), m_sorted.end(),
              [&](const SoundInstance* a, const SoundInstance* b) { return loudness(a) > loudness(b); });
}

std::vector<SoundInstance*> SoundSystem::ChooseStarts()
{
    ProfileObject profile("Recalculate Priorities");
    // Each further sound of one event counts for less, so one busy event
    // cannot take every channel.
    std::map<std::string, float> factors;
    std::vector<SoundInstance*> starts;
    SoundInstance* best = nullptr;
    for (SoundInstance* instance : m_sorted)
    {
        // Example: three instances of one event with volumes 10, 8 and 6 get priorities 10, 8 *
        // 0.75 = 6 and 6 * 0.5625 = 3.375.
        float priority = std::isnan(instance->m_perceivedVolume) ? 0.0f : instance->m_perceivedVolume;
        auto found = factors.find(instance->GetEventName());
        if (found != factors.end())
        {
            priority *= found->second;
            found->second *= kRepeatedEventFactor;
        }
        else
        {
            factors.emplace(instance->GetEventName(), kRepeatedEventFactor);
        }
        // Playing instances get a priority too, so FindBestAvailableChannel can compare the
        // holders of channels.
        instance->m_priority = priority;
        if (instance->IsPlaying())
            continue;
        // Music starts regardless of priority; an effect needs a priority above zero, and only the
        // highest one is kept.
        if (instance->m_positionType == SoundInstance::TypeMusic)
            starts.push_back(instance);
        else if (priority > 0.0f && (!best || priority > best->m_priority))
            best = instance;
    }
    // One new effect a step bounds the sample opening done on the main thread.
    if (best)
        starts.push_back(best);
    return starts;
}

int SoundSystem::FindBestAvailableChannel(bool music)
{
    // The music channels are the top m_numMusicChannels. Example: with 32 channels and 4 for
    // music, music uses 28 to 31 and effects use 0 to 27.
    const int first = music ? m_numChannels - m_numMusicChannels : 0;
    const int end = music ? m_numChannels : m_numChannels - m_numMusicChannels;
    int best = -1;
    float lowest = kNoPriority;
    for (int c = std::max(first, 0); c < std::min(end, GetNumChannels()); ++c)
    {
        const SoundInstance* holder = GetSoundInstance(m_channels[c]);
        // A free channel is answered at once.
        if (!holder)
            return c;
        // Otherwise this answers the channel whose holder has the lowest priority; the new sound's
        // priority is not compared here. kNoPriority makes any holder's priority count as lower.
        if (holder->m_priority < lowest)
        {
            lowest = holder->m_priority;
            best = c;
        }
    }
    return best;
}

void SoundSystem::AdvanceChannels()
{
    ProfileObject profile("Advance All Channels");
    for (int c = 0; c < GetNumChannels(); ++c)
    {
        SoundInstance* instance = GetSoundInstance(m_channels[c]);
        // An instance whose Advance answers true is shut down and leaves its channel.
        if (instance && instance->Advance())
        {
            ProfileObject shutdownProfile("Shutdown Sound");
            ShutdownSound(instance);
        }
    }
}

void SoundSystem::UpdateListener()
{
    ProfileObject profile("UpdateListener");
    Vector3 pos;
    Vector3 front;
    Vector3 up;
    Vector3 vel;
    // Without a camera, or without a library, the listener stays where it was.
    if (!m_interface->GetCameraPosition(pos, front, up, vel) || !g_soundLibrary3d)
        return;
    // The mixer's right is up x front; the camera's up points the other way
    // unless the player asked for the sides swapped.
    if (!m_settings.m_swapStereo)
        up = -up;
    g_soundLibrary3d->SetListenerPosition(pos, front, up, vel);
}

// Called by the mixer for each channel buffer. It answers false after writing silence when no
// sound holds the channel, and true when a sound filled the buffer.
bool SoundSystem::SoundLibraryMainCallback(unsigned int channel, short* buffer, unsigned int numSamples,
                                           int* silenceCountdown)
{
    SoundSystem* system = g_soundSystem;
    if (!system)
    {
        SoundLibrary3d::WriteSilence(buffer, numSamples);
        return false;
    }
    Lock lock(system);
    // A channel beyond the granted count is treated as free.
    SoundInstance* instance = static_cast<int>(channel) < system->GetNumChannels()
                                  ? system->GetSoundInstance(system->m_channels[channel])
                                  : nullptr;
    if (!instance || !instance->m_soundSampleHandle)
    {
        SoundLibrary3d::WriteSilence(buffer, numSamples);
        return false;
    }
    // Music channels take stereo values, and the others take mono.
    const bool stereo = system->IsMusicChannel(static_cast<int>(channel));
    const float relFreq = g_soundLibrary3d ? g_soundLibrary3d->GetChannelRelFreq(static_cast<int>(channel)) : 1.0f;
    unsigned int read = instance->m_soundSampleHandle->Read(buffer, numSamples, stereo, relFreq);
    // A buffer filled completely needs nothing more.
    if (read == numSamples)
        return true;

    if (instance->m_loopType != SoundInstance::PlayOnce)
    {
        // Each pass moves the instance on to its next loop and reads on from there, until the
        // buffer is full.
        while (read < numSamples)
        {
            // A loop delay, a lost sample or a sample that yields nothing
            // leaves the rest of the buffer silent.
            if (!instance->AdvanceLoop() || !instance->m_soundSampleHandle)
                break;
            const unsigned int more =
                instance->m_soundSampleHandle->Read(buffer + read, numSamples - read, stereo, relFreq);
            if (more == 0)
                break;
            read += more;
        }
        SoundLibrary3d::WriteSilence(buffer + read, numSamples - read);
        return true;
    }

    // When this buffer got some audio, the countdown is set to the channel buffer size minus the
    // silent tail; once only silence comes, each buffer takes its length off, and the release
    // begins at zero. Example: a 4096 buffer with 1000 of 1024 values read sets 4072, and silent
    // 1024-value buffers then bring it to 3048, 2024, 1000 and -24, where the release begins.
    const int silent = static_cast<int>(numSamples - read);
    SoundLibrary3d::WriteSilence(buffer + read, numSamples - read);
    if (read > 0)
    {
        *silenceCountdown = (g_soundLibrary3d ? g_soundLibrary3d->GetChannelBufSize(static_cast<int>(channel)) : 0) -
                            silent;
    }
    else
    {
        *silenceCountdown -= silent;
        if (*silenceCountdown <= 0)
            instance->BeginRelease(false);
    }
    return true;
}

// ---------------------------------------------------------------- queries and stops

SoundInstance* SoundSystem::GetSoundInstance(const SoundInstanceId& id)
{
    Lock lock(this);
    if (!m_instances.ValidIndex(id.m_index))
        return nullptr;
    SoundInstance* instance = m_instances[id.m_index];
    // An old id whose slot was reused does not match, and answers null.
    return instance->m_id == id ? instance : nullptr;
}

void SoundSystem::GetSoundInstances(int groupId, LList<SoundInstance*>& instances)
{
    // Group ids below 1 match nothing; -1 means no group.
    if (groupId < 1)
        return;
    Lock lock(this);
    for (int i = 0; i < m_instances.Size(); ++i)
        if (m_instances.ValidIndex(i) && m_instances[i]->m_groupId == groupId)
            instances.PutDataAtEnd(m_instances[i]);
}

SoundInstance* SoundSystem::GetSoundInstance(int groupId)
{
    if (groupId == -1)
        return nullptr;
    LList<SoundInstance*> instances;
    GetSoundInstances(groupId, instances);
    // The first instance of the group in table order.
    return instances.Size() > 0 ? instances.GetData(0) : nullptr;
}

bool SoundSystem::IsSoundPlaying(int groupId)
{
    return groupId > 0 && GetSoundInstance(groupId) != nullptr;
}

int SoundSystem::IsSoundPlaying(const SoundInstanceId& id)
{
    Lock lock(this);
    // Answers the channel that holds the id, or -1 when it holds none.
    for (int c = 0; c < GetNumChannels(); ++c)
        if (m_channels[c] == id)
            return c;
    return -1;
}

bool SoundSystem::Matches(const SoundInstance* instance, const SoundObjectId& objectId,
                          const char* fullEventName) const
{
    // An invalid objectId matches only sounds with no current object, and a null or empty name
    // matches any event.
    const bool objectMatches =
        objectId.IsValid() ? instance->m_currentObject == objectId : !instance->m_currentObject.IsValid();
    return objectMatches &&
           (!fullEventName || !fullEventName[0] || stricmp(instance->GetEventName(), fullEventName) == 0);
}

template <class Test>
int SoundSystem::CountInstances(Test test)
{
    Lock lock(this);
    int count = 0;
    for (int i = 0; i < m_instances.Size(); ++i)
        if (m_instances.ValidIndex(i) && test(m_instances[i]))
            ++count;
    return count;
}

template <class Test>
int SoundSystem::CountPlaying(Test test)
{
    Lock lock(this);
    int count = 0;
    for (int c = 0; c < GetNumChannels(); ++c)
        if (const SoundInstance* instance = GetSoundInstance(m_channels[c]); instance && test(instance))
            ++count;
    return count;
}

namespace
{
// The sound of the event, and of the object when one is named.
auto OfEvent(const SoundObjectId& objectId, const char* fullEventName)
{
    // objectId is captured by reference, so the test must run before the caller's id goes away, as
    // it does in the count functions below.
    return [&objectId, fullEventName](const SoundInstance* instance) {
        return stricmp(instance->GetEventName(), fullEventName) == 0 &&
               (!objectId.IsValid() || instance->m_currentObject == objectId);
    };
}
}

bool SoundSystem::IsSoundPlaying(const SoundObjectId& objectId, const char* fullEventName)
{
    // Here the objectId is compared as given, even when invalid, and only a null name matches any
    // event.
    return CountPlaying([&](const SoundInstance* instance) {
               return instance->m_currentObject == objectId &&
                      (!fullEventName || stricmp(instance->GetEventName(), fullEventName) == 0);
           }) > 0;
}

void SoundSystem::StopAllSounds(const SoundObjectId& objectId, const char* fullEventName)
{
    Lock lock(this);
    for (int i = 0; i < m_instances.Size(); ++i)
    {
        if (!m_instances.ValidIndex(i) || !Matches(m_instances[i], objectId, fullEventName))
            continue;
        SoundInstance* instance = m_instances[i];
        // A playing sound fades out through its release; one still waiting is deleted at once.
        if (instance->IsPlaying())
            instance->BeginRelease(true);
        else
            ShutdownSound(instance);
    }
}

void SoundSystem::StopAllSounds(int groupId, bool immediate)
{
    if (groupId < 1)
        return;
    Lock lock(this);
    for (int i = 0; i < m_instances.Size(); ++i)
    {
        if (!m_instances.ValidIndex(i) || m_instances[i]->m_groupId != groupId)
            continue;
        SoundInstance* instance = m_instances[i];
        // immediate deletes even playing sounds; otherwise playing ones go through their release.
        if (immediate || !instance->IsPlaying())
            ShutdownSound(instance);
        else
            instance->BeginRelease(true);
    }
}

int SoundSystem::NumInstancesPlaying(const char* sampleName)
{
    return CountPlaying(
        [sampleName](const SoundInstance* instance) { return stricmp(instance->GetSampleName(), sampleName) == 0; });
}

int SoundSystem::NumInstancesPlaying(const SoundObjectId& objectId, const char* fullEventName)
{
    return CountPlaying(OfEvent(objectId, fullEventName));
}

int SoundSystem::NumInstances(const SoundObjectId& objectId, const char* fullEventName)
{
    return CountInstances(OfEvent(objectId, fullEventName));
}

int SoundSystem::NumChannelsUsed()
{
    return CountPlaying([](const SoundInstance*) { return true; });
}

int SoundSystem::NumSoundsDiscarded()
{
    Lock lock(this);
    // Instances that hold no channel, whether waiting or about to be dropped.
    return NumSoundInstances() - NumChannelsUsed();
}

int SoundSystem::NumInstancesHoldingSample(const char* sampleName, const SoundInstance* except)
{
    return CountInstances([sampleName, except](const SoundInstance* instance) {
        // except leaves one instance out of the count, and only instances that still have a sample
        // handle count.
        return instance != except && instance->m_soundSampleHandle &&
               stricmp(instance->GetSampleName(), sampleName) == 0;
    });
}

void SoundSystem::ClearChannelsOf(const SoundInstanceId& id)
{
    Lock lock(this);
    // Every channel held by the id is freed, not only the first.
    for (SoundInstanceId& owner : m_channels)
        if (owner == id)
            owner.SetInvalid();
}
