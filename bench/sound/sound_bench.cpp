#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "filesys/text_reader.h"
#include "silent_sound_libraries.h"
#include "sound/sound_instance.h"
#include "sound/sound_system.h"

namespace
{

constexpr int kMixRate = SilentOutput::kMixRate;
constexpr unsigned int kMixFrames = SilentOutput::kMixFrames;

// Forty object types of five events each, two sounds an event, the last
// event of each type looping.
std::string Design()
{
    std::string text;
    for (int type = 0; type < 40; ++type)
    {
        text += "OBJECT Type" + std::to_string(type) + "\n";
        for (int event = 0; event < 5; ++event)
            for (int entry = 0; entry < 2; ++entry)
                text += " EVENT Event" + std::to_string(event) + "\n  SOUNDNAME beep\n  LOOPTYPE " +
                        (event == 4 ? "1" : "0") +
                        "\n  VOLUME PARAMETER TypeRangedRandom 4 6 0.5 UpdateConstantly\n"
                        "  ATTACK PARAMETER TypeFixedValue 0.1 UpdateOncePerLoop\n END\n";
        text += "END\n";
    }
    return text;
}

// A started sound system with the design and no data files.
class SoundBench
{
public:
    SoundBench()
    {
        SoundSystem::SetLibraryFactory(&SilentLibraries);
        g_soundSystem = new SoundSystem();
        g_soundSystem->Initialise(nullptr);
        const std::string design = Design();
        TextDataReader reader(reinterpret_cast<const unsigned char*>(design.data()),
                              static_cast<unsigned int>(design.size()), "bench");
        g_soundSystem->GetBlueprints().ReadBlueprints(reader);
    }
    ~SoundBench() { delete g_soundSystem; }
    SoundBench(const SoundBench&) = delete;
    SoundBench& operator=(const SoundBench&) = delete;
};

// 1,000 triggers by type and event on the main thread; each starts two sounds.
void BM_TriggerByTypeAndEvent(benchmark::State& state)
{
    SoundBench bench;
    const std::string types[] = {"Type0", "Type17", "type39", "Type8"};
    const std::string events[] = {"Event0", "event3", "Event1"};
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i)
        {
            const int group = g_soundSystem->TriggerEvent(types[i % 4].c_str(), events[i % 3].c_str());
            benchmark::DoNotOptimize(group);
        }
        state.PauseTiming();
        g_soundSystem->StopAllSounds(SoundObjectId(), nullptr);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TriggerByTypeAndEvent)->Unit(benchmark::kMicrosecond);

// One step of 256 live instances: each follows its envelope and parameters as
// it would on a channel, then the sound system's own step runs.
void BM_AdvanceLiveInstances(benchmark::State& state)
{
    SoundBench bench;
    LList<SoundInstance*> live;
    for (int i = 0; live.Size() < 256; ++i)
        g_soundSystem->GetSoundInstances(
            g_soundSystem->TriggerEvent(("Type" + std::to_string(i % 40)).c_str(), "Event4"), live);
    for (auto _ : state)
    {
        for (int i = 0; i < live.Size(); ++i)
        {
            SoundInstance* sound = live.GetData(i);
            sound->CalculatePerceivedVolume();
            benchmark::DoNotOptimize(sound->Advance());
        }
        g_soundSystem->Advance();
    }
    state.SetItemsProcessed(state.iterations() * live.Size());
}
BENCHMARK(BM_AdvanceLiveInstances)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace
{

// Every channel plays a sawtooth.
bool SawtoothChannel(unsigned int channel, short* buffer, unsigned int n, int*)
{
    for (unsigned int i = 0; i < n; ++i)
        buffer[i] = static_cast<short>((i * 97 + channel * 13) % 20000 - 10000);
    return true;
}

// One 512-frame mix of 64 busy channels, placed around the listener at
// different rates with changing volumes and a third of them filtered. The
// "play_time_share" counter is the mix's time as a share of the time the
// buffer plays for: well below 1 keeps the device fed.
void BM_MixSixtyFourChannels(benchmark::State& state)
{
    SilentOutput output;
    g_soundLibrary2d = &output;
    auto* mixer = new SoundLibrary3dSoftware();
    mixer->Initialise(kMixRate, SoundSystem::kNumChannels, SoundSystem::kNumMusicChannels, false);
    mixer->SetMainCallback(&SawtoothChannel);
    mixer->SetListenerPosition(Vector3(0, 0, 0), Vector3(0, 0, -1), Vector3(0, -1, 0), Vector3());
    const int lowPass[] = {9};
    for (int c = 0; c < SoundSystem::kNumChannels; ++c)
    {
        mixer->SetChannelFrequency(c, c % 2 ? 22050 : 44100);
        mixer->SetChannelPosition(c, Vector3(static_cast<float>(c - 32), 0.0f, -5.0f), Vector3());
        mixer->SetChannelMinDistance(c, 10.0f);
        if (c % 3 == 0)
            mixer->EnableDspFX(c, 1, lowPass);
    }
    std::vector<StereoSample> out(kMixFrames);
    float volume = 5.0f;
    for (auto _ : state)
    {
        volume = volume > 9.0f ? 5.0f : volume + 0.5f;
        for (int c = 0; c < SoundSystem::kNumChannels; ++c)
            mixer->SetChannelVolume(c, volume);
        output.m_callback(out.data(), kMixFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["play_time_share"] =
        benchmark::Counter(static_cast<double>(kMixFrames) / kMixRate,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    delete mixer;
    g_soundLibrary2d = nullptr;
}
BENCHMARK(BM_MixSixtyFourChannels)->Unit(benchmark::kMicrosecond);

}
