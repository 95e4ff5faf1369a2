// The game's sound interface's frame in Research mode: the world ambience
// kept to its state, 1,000 prisoners within the crowd's reach counted into
// crowds, and 200 live sounds held quiet.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "app.h"
#include "app_sound_interface.h"
#include "bench_world.h"
#include "filesys/file_system.h"
#include "filesys/text_reader.h"
#include "silent_sound_libraries.h"
#include "sound/sound_instance.h"
#include "sound/sound_system.h"
#include "world/world.h"

namespace
{

constexpr int kMapSize = 130;
constexpr float kCameraX = 65.0f;
constexpr float kCameraY = 65.0f;
constexpr float kViewWidth = 40.0f;
constexpr int kPrisoners = 1000;
constexpr int kLiveSounds = 200;
// Prisoners stand up to this far from the camera, inside the crowd's reach.
constexpr float kSpread = 39.0f;
constexpr float kGoldenAngle = 2.39996323f;

std::string Loop(const std::string& event, int positionType)
{
    return " EVENT " + event + "\n  SOUNDNAME tone\n  POSITIONTYPE " + std::to_string(positionType) +
           "\n  LOOPTYPE 1\n  VOLUME PARAMETER TypeLinked 0 0 100 8 0 CrowdSize UpdateConstantly\n END\n";
}

// The world's ambience and crowd loops, and one loop a prisoner makes.
std::string Design()
{
    std::string text = "OBJECT _World\n";
    for (const char* ambience : {"AmbienceDay", "AmbienceUtilities", "AmbienceDeployment", "AmbienceBureaucracy"})
        text += Loop(ambience, SoundInstance::Type2D);
    for (int category = 0; category < AppSoundInterface::NumCrowds; ++category)
        text += Loop(AppSoundInterface::GetCrowdName(category), SoundInstance::Type2D);
    return text + "END\nOBJECT Prisoner\n" + Loop("Heckle", SoundInstance::Type3DAttachedToObject) + "END\n";
}

void BM_SoundInterfaceUpdateInResearch(benchmark::State& state)
{
    FileSystem fileSystem;
    {
        App app;
        World& world = NewBenchWorld(app, fileSystem, kMapSize);
        Interface& view = app.m_interface;
        view.m_camera.Set(kCameraX, kCameraY);
        view.m_zoom = kViewWidth / static_cast<float>(view.m_screenW);
        view.m_mode = BuildModes::ModeResearch;

        AppSoundInterface game;
        SoundSystem::SetLibraryFactory(&SilentLibraries);
        g_soundSystem = new SoundSystem();
        g_soundSystem->Initialise(&game);
        g_soundSystem->GetBlueprints().ClearAll();
        const std::string design = Design();
        TextDataReader reader(reinterpret_cast<const unsigned char*>(design.data()),
                              static_cast<unsigned int>(design.size()), "bench");
        g_soundSystem->GetBlueprints().ReadBlueprints(reader);

        for (int i = 0; i < kPrisoners; ++i)
        {
            // Spread evenly over the disc, on the sunflower's spiral.
            const float radius = kSpread * std::sqrt((static_cast<float>(i) + 0.5f) / kPrisoners);
            const float angle = static_cast<float>(i) * kGoldenAngle;
            WorldObject* prisoner =
                AddBenchObject(world, WorldObject::TypeEntityPrisoner,
                               Vector2(kCameraX + radius * std::cos(angle), kCameraY + radius * std::sin(angle)));
            // Loops wait for ever, so every one stays live without the sound step.
            if (i < kLiveSounds)
                g_soundSystem->TriggerEvent(prisoner->GetSoundObjectId(), "Heckle");
        }
        // The first frame starts the ambience and the crowds.
        game.Update();

        for (auto _ : state)
        {
            game.Update();
            benchmark::DoNotOptimize(game.m_crowdCounts);
        }
        state.counters["live sounds"] = g_soundSystem->NumSoundInstances();
        state.counters["outdoor crowd"] = game.m_crowdCounts[AppSoundInterface::CrowdOutdoors];

        game.m_worldAmbience.EnsureStopped();
        delete g_soundSystem;
        g_soundSystem = nullptr;
        SoundSystem::SetLibraryFactory(nullptr);
        g_app = nullptr;
    }
    g_fileSystem = nullptr;
}
BENCHMARK(BM_SoundInterfaceUpdateInResearch)->Unit(benchmark::kMicrosecond);

}  // namespace
