/*
 * Provides sound-test scaffolding: a clock tests move by hand, an output and a mixer that only
 * record what they are told, an in-memory sample bank and a game of placed objects.
 * RecordingSoundSystem wires these together. It installs the clock and a factory that creates the
 * recording libraries, builds and initialises the global sound system, then replaces its sample
 * bank; Stop undoes all of it. SoundSystemTest runs that for each test and adds helpers to read a
 * design, reach the mixer and advance the sound step. OneEvent and PlayOnChannel build and start
 * single events.
 */
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "filesys/text_reader.h"
#include "math/vector3.h"
#include "sound/sound_clock.h"
#include "sound/sound_library_2d.h"
#include "sound/sound_library_3d.h"
#include "sound/sound_sample_bank.h"
#include "sound/sound_system.h"
#include "sound/sound_system_interface.h"

// A clock the test moves by hand; mixing threads of a test read it too.
class TestClock
{
public:
    static double Now() { return s_now; }
    // Atomic because mixing threads read it while the test thread moves it;
    // RecordingSoundSystem::Start resets it to 100.
    static inline std::atomic<double> s_now{100.0};
};

// What the mixer was told, channel by channel.
struct RecordedChannel
{
    // Volume and mode start at -1, so a channel that was never sent one can be told apart from one
    // that was sent zero.
    float m_volume = -1.0f;
    int m_frequency = 0;
    int m_mode = -1;
    float m_minDistance = 0.0f;
    Vector3 m_pos;
    std::vector<int> m_effects;
    int m_dspUpdates = 0;
    int m_resets = 0;
};

class RecordingOutput : public SoundLibrary2d
{
public:
    void SetCallback(Callback callback) override { m_callback = callback; }
    void TopupBuffer() override {}
    // Gives fixed answers of 512 samples per buffer at 22050 Hz, and TopupBuffer does nothing; the
    // stored callback is left for the test to use.
    unsigned int GetSamplesPerBuffer() override { return 512; }
    unsigned int GetFreq() override { return 22050; }
    void Stop() override { m_stopped = true; }

    Callback m_callback = nullptr;
    bool m_stopped = false;
};

// A mixer that mixes nothing and remembers every setting it is sent.
class RecordingMixer : public SoundLibrary3d
{
public:
    int Initialise(int sampleRate, int numChannels, int numMusicChannels, bool) override
    {
        m_sampleRate = sampleRate;
        m_numChannels = numChannels;
        m_numMusicChannels = numMusicChannels;
        // Keeps one fresh record for each channel asked for, and reports the full count as
        // granted; every later call indexes m_channels by channel directly.
        m_channels.assign(numChannels, RecordedChannel());
        return numChannels;
    }
    bool Hardware3DSupport() override { return false; }
    int GetMaxChannels() override { return 64; }
    int GetCPUOverhead() override { return 1; }
    float GetChannelHealth(int) override { return 1.0f; }
    int GetChannelBufSize(int) const override { return 0; }
    float GetChannelVolume(int channel) const override { return m_channels[channel].m_volume; }
    float GetChannelRelFreq(int) override { return 1.0f; }
    void ResetChannel(int channel) override { ++m_channels[channel].m_resets; }
    void SetChannel3DMode(int channel, int mode) override { m_channels[channel].m_mode = mode; }
    void SetChannelPosition(int channel, const Vector3& pos, const Vector3&) override { m_channels[channel].m_pos = pos; }
    void SetChannelFrequency(int channel, int frequency) override { m_channels[channel].m_frequency = frequency; }
    void SetChannelMinDistance(int channel, float d) override { m_channels[channel].m_minDistance = d; }
    void SetChannelVolume(int channel, float volume) override { m_channels[channel].m_volume = volume; }
    void EnableDspFX(int channel, int count, const int* types) override
    {
        m_channels[channel].m_effects.assign(types, types + count);
    }
    void UpdateDspFX(int channel, int type, int count, const float* params) override
    {
        ++m_channels[channel].m_dspUpdates;
        // Parameters are kept by effect type across all channels, so a second channel using the
        // same effect overwrites the first's; the update count stays per channel.
        m_dspParams[type].assign(params, params + count);
    }
    void DisableDspFX(int channel) override { m_channels[channel].m_effects.clear(); }
    void SetListenerPosition(const Vector3& pos, const Vector3& front, const Vector3&, const Vector3&) override
    {
        m_listenerPos = pos;
        m_listenerFront = front;
    }
    void Advance() override {}

    std::vector<RecordedChannel> m_channels;
    Vector3 m_listenerPos;
    Vector3 m_listenerFront;
    // The last parameters sent, by effect type.
    std::map<int, std::vector<float>> m_dspParams;
};

// Installed through SoundSystem::SetLibraryFactory. The mix frequency is ignored, and the output
// always reports 22050 Hz.
inline void CreateRecordingLibraries(int /*mixFrequency*/)
{
    g_soundLibrary2d = new RecordingOutput();
    g_soundLibrary3d = new RecordingMixer();
}

// Samples made in memory: silent, of a given length.
class TestSampleBank : public SoundSampleBank
{
public:
    void AddSample(const char* name, int channels, int frequency, int frames)
    {
        auto* decoder = new SoundSampleDecoder(nullptr);
        decoder->m_numChannels = channels;
        decoder->m_frequency = frequency;
        // The sample count is frames times channels: 2 channels of 100 frames give 200 zeroed
        // shorts, all marked as cached, with no source behind the decoder.
        decoder->m_numSamples = frames * channels;
        decoder->m_cache = new short[decoder->m_numSamples]();
        decoder->m_amountCached = decoder->m_numSamples;
        m_decoders.PutData(name, decoder);
    }
    bool Holds(const char* name) const { return m_decoders.GetIndex(name) != -1; }
};

// A game of named objects at positions, with a camera and one property.
class TestGame : public SoundSystemInterface
{
public:
    struct Object
    {
        std::string m_type;
        Vector3 m_pos;
    };

    bool GetCameraPosition(Vector3& pos, Vector3& front, Vector3& up, Vector3& vel) override
    {
        pos = m_camera;
        // The camera always faces -Z with +Y up and stands still at m_camera.
        front.Set(0, 0, -1);
        up.Set(0, 1, 0);
        vel.Zero();
        return true;
    }
    // Objects are keyed by index and unique id together, so the same index with a new unique id is
    // a different object.
    bool DoesObjectExist(const SoundObjectId& id) override { return m_objects.count(Key(id)) > 0; }
    std::string GetObjectType(const SoundObjectId& id) override
    {
        // An unknown object has an empty type, and GetObjectPosition returns false for it.
        auto found = m_objects.find(Key(id));
        return found == m_objects.end() ? std::string() : found->second.m_type;
    }
    bool GetObjectPosition(const SoundObjectId& id, Vector3& pos, Vector3& vel) override
    {
        auto found = m_objects.find(Key(id));
        if (found == m_objects.end())
            return false;
        pos = found->second.m_pos;
        vel.Zero();
        return true;
    }
    void ListProperties(LList<std::string>& list) override
    {
        list.PutDataAtEnd("CrowdSize");
        list.PutDataAtEnd("Loudness");
    }
    float GetPropertyValue(const std::string& name, const SoundObjectId&, const Vector3&) override
    {
        // Both names are listed, but only Loudness has a value; CrowdSize and any other name read
        // 0.
        return name == "Loudness" ? m_loudness : 0.0f;
    }

    static std::pair<int, int> Key(const SoundObjectId& id) { return {id.m_index, id.m_uniqueId}; }
    void Place(const SoundObjectId& id, const std::string& type, const Vector3& pos) { m_objects[Key(id)] = {type, pos}; }
    void Remove(const SoundObjectId& id) { m_objects.erase(Key(id)); }

    std::map<std::pair<int, int>, Object> m_objects;
    Vector3 m_camera;
    float m_loudness = 0.0f;
};

// Reads a sound design from text into a blueprint manager.
inline void ReadDesign(SoundBlueprintManager& blueprints, const std::string& sounds, const std::string& effects = "")
{
    TextDataReader effectsReader(reinterpret_cast<const unsigned char*>(effects.data()),
                                 static_cast<unsigned int>(effects.size()), "dsp-effects.txt");
    // Effects are read before sounds, even when the effects string is empty; the two names label
    // the in-memory text as the design's two files.
    blueprints.ReadEffects(effectsReader);
    TextDataReader soundsReader(reinterpret_cast<const unsigned char*>(sounds.data()),
                                static_cast<unsigned int>(sounds.size()), "sounds.txt");
    blueprints.ReadBlueprints(soundsReader);
}

// A started sound system on the recording mixer, with the test's clock, the
// game given and samples made in memory, and no data files.
class RecordingSoundSystem
{
public:
    void Start(SoundSystemInterface* game)
    {
        TestClock::s_now = 100.0;
        // The clock is reset before it is installed, and the factory is set before the system is
        // built, so Initialise gets the recording libraries.
        SoundClock::SetTimeSource(&TestClock::Now);
        SoundSystem::SetLibraryFactory(&CreateRecordingLibraries);
        g_soundSystem = new SoundSystem();
        g_soundSystem->Initialise(game);
        // The bank is replaced only after Initialise, so each test adds samples to an empty bank
        // of its own.
        delete g_soundSampleBank;
        m_samples = new TestSampleBank();
        g_soundSampleBank = m_samples;
    }
    // The system takes its sample bank with it.
    void Stop()
    {
        delete g_soundSystem;
        g_soundSystem = nullptr;
        m_samples = nullptr;
        // The factory and time source are cleared so nothing from this test carries into the next.
        SoundSystem::SetLibraryFactory(nullptr);
        SoundClock::SetTimeSource(nullptr);
    }

    TestSampleBank* m_samples = nullptr;
};

class SoundSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_sound.Start(&m_game);
        m_samples = m_sound.m_samples;
    }
    void TearDown() override { m_sound.Stop(); }

    void Design(const std::string& sounds, const std::string& effects = "")
    {
        ReadDesign(g_soundSystem->GetBlueprints(), sounds, effects);
    }
    // This cast is valid only while RecordingSoundSystem's factory has made the mixer a
    // RecordingMixer.
    RecordingMixer& Mixer() { return *static_cast<RecordingMixer*>(g_soundLibrary3d); }
    SoundInstance* Only(int groupId) { return g_soundSystem->GetSoundInstance(groupId); }
    // Runs the main thread's sound step, whatever the time.
    void Step()
    {
        // A little over the step, which is the float 0.05 and so a hair above 0.05.
        TestClock::s_now += 0.051;
        g_soundSystem->Advance();
    }

    TestGame m_game;
    RecordingSoundSystem m_sound;
    TestSampleBank* m_samples = nullptr;
};

// One event of a type, in the sounds file's form.
inline std::string OneEvent(const std::string& type, const std::string& event, const std::string& fields)
{
    // OneEvent("Door", "Open", "SOUNDNAME x\n") gives "OBJECT Door\n EVENT Open\nSOUNDNAME x\n
    // END\nEND\n", so the fields must end in a newline.
    return "OBJECT " + type + "\n EVENT " + event + "\n" + fields + " END\nEND\n";
}

// Triggers a positionless event and gives its first instance the channel.
inline SoundInstance* PlayOnChannel(const char* type, const char* event, int channel)
{
    SoundInstance* instance = g_soundSystem->GetSoundInstance(g_soundSystem->TriggerEvent(type, event));
    // Returns null when the trigger made no instance or the channel could not be given.
    if (!instance || !g_soundSystem->StartInstanceOnChannel(instance, channel))
        return nullptr;
    return instance;
}
