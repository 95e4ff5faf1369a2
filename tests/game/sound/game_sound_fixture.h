#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app_sound_interface.h"
#include "debug/hi_res_time.h"
#include "sound/sound_instance.h"
#include "sound/sound_system.h"
#include "sound_fixture.h"
#include "world/people/prisoner.h"
#include "world_fixture.h"

// The sounds the tests play: loops, so they hold their channels.
inline std::string LoopEvent(const std::string& event, const std::string& volume = "TypeFixedValue 1.00",
                             int positionType = SoundInstance::Type3DAttachedToObject, const std::string& extra = "")
{
    return "  EVENT " + event + "\n   SOUNDNAME tone\n   POSITIONTYPE " + std::to_string(positionType) +
           "\n   LOOPTYPE 1\n   VOLUME PARAMETER " + volume + " UpdateConstantly\n" + extra + "  END\n";
}

// Long enough that a released sound is still heard a few frames on.
constexpr const char* kLongRelease = "   RELEASE PARAMETER TypeFixedValue 2.00 UpdateOncePerLoop\n";
// The crowds grow louder with their size, up to 8 at 100.
constexpr const char* kCrowdVolume = "TypeLinked 0.00 0.00 100.00 8.00 0.00 CrowdSize";

inline std::string GameSoundDesign()
{
    std::string crowds;
    for (int category = 0; category < AppSoundInterface::NumCrowds; ++category)
        crowds += LoopEvent(AppSoundInterface::GetCrowdName(category), kCrowdVolume);
    return "OBJECT _World\n" + LoopEvent("AmbienceDay", "TypeFixedValue 1.00", SoundInstance::Type2D) +
           LoopEvent("AmbienceUtilities", "TypeFixedValue 1.00", SoundInstance::Type2D) +
           LoopEvent("AmbienceBureaucracy", "TypeFixedValue 1.00", SoundInstance::Type2D) + crowds + "END\n" +
           "OBJECT Fire\n" + LoopEvent("BurnSmall", "TypeFixedValue 5.00", SoundInstance::Type3DAttachedToObject, kLongRelease) + "END\n" + "OBJECT _Rooms\n" +
           LoopEvent("Cell") + "END\n" + "OBJECT Prisoner\n" + LoopEvent("Heckle", "TypeFixedValue 3.00") +
           "END\n" + "OBJECT Workman\n" + LoopEvent("PickupItem", "TypeFixedValue 3.00") + "END\n" +
           "OBJECT _Bureaucracy\n" + LoopEvent("EnterScreen", "TypeFixedValue 3.00", SoundInstance::Type2D) +
           "END\n" + "OBJECT _Utilities\n" + LoopEvent("CableOn", "TypeFixedValue 3.00", SoundInstance::Type2D) +
           "END\n";
}

// A world large enough for a crowd, the game's own sound interface over the
// recording mixer with the test's clock, and frames of 1/30 s.
class GameSoundTest : public WorldFixture
{
protected:
    static constexpr int kWorldCells = 120;
    static constexpr double kFrame = 1.0 / 30.0;

    void SetUp() override
    {
        MakeWorld(kWorldCells, kWorldCells);
        m_sound.Start(&m_game);
        m_sound.m_samples->AddSample("tone", 1, 1000, 100000);
        g_soundSystem->GetBlueprints().ClearAll();
        ReadDesign(g_soundSystem->GetBlueprints(), GameSoundDesign());
        SetFrameTime(kFrame);
        View(30.0f, 30.0f, 40.0f);
    }

    void TearDown() override
    {
        WorldFixture::TearDown();
        m_game.m_worldAmbience.EnsureStopped();
        m_sound.Stop();
    }

    // The camera over (x, y), seeing this many cells across.
    void View(float x, float y, float width)
    {
        Interface& view = m_app.m_interface;
        view.m_camera.Set(x, y);
        view.m_zoom = width / static_cast<float>(view.m_screenW);
    }

    // One frame: the interface's update, then the sound step.
    void Frame(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            m_game.Update();
            TestClock::s_now += 0.051;
            g_soundSystem->Advance();
        }
    }

    Prisoner* Inmate(float x, float y) { return dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, x, y)); }

    RecordingMixer& Mixer() { return *static_cast<RecordingMixer*>(g_soundLibrary3d); }
    // The channel the group's first sound plays on, or null.
    const RecordedChannel* ChannelOf(int group) { return ChannelOf(g_soundSystem->GetSoundInstance(group)); }
    const RecordedChannel* ChannelOf(const SoundInstance* instance)
    {
        const int channel = instance ? instance->GetChannelIndex() : -1;
        return channel >= 0 ? &Mixer().m_channels[channel] : nullptr;
    }
    // The first live sound of the event, or null.
    SoundInstance* FindSound(const std::string& fullEvent)
    {
        for (int slot = 0; slot < g_soundSystem->NumInstanceSlots(); ++slot)
        {
            SoundInstance* instance = g_soundSystem->GetInstanceInSlot(slot);
            if (instance && instance->GetEventName() == fullEvent)
                return instance;
        }
        return nullptr;
    }
    // Live sounds of the event that are not fading out.
    int Sounding(const std::string& fullEvent)
    {
        int count = 0;
        for (int slot = 0; slot < g_soundSystem->NumInstanceSlots(); ++slot)
        {
            const SoundInstance* instance = g_soundSystem->GetInstanceInSlot(slot);
            count += instance && instance->GetEventName() == fullEvent && instance->m_envelopeState != SoundInstance::StateRelease;
        }
        return count;
    }
    int Instances(const SoundObjectId& id, const char* fullEvent) { return g_soundSystem->NumInstances(id, fullEvent); }

    AppSoundInterface m_game;
    RecordingSoundSystem m_sound;
};
