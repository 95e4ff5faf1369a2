#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "shipped_sound_fixture.h"
#include "sound/dsp_blueprint.h"
#include "source_paths.h"

namespace
{

TEST_F(ShippedSoundsTest, EveryEventPlaysASampleThatShips)
{
    SoundBlueprintManager& blueprints = Blueprints();
    for (const char* event : {"Highlight", "Select", "Cancel"})
        EXPECT_GT(g_soundSystem->TriggerEvent("_Interface", event), 0) << event;
    for (const char* event : {"AmbienceDay", "AmbienceNight", "AmbienceUtilities", "AmbienceDeployment",
                              "AmbienceBureaucracy", "Crowd_Outdoors", "Crowd_SmallRooms", "Crowd_Corridors",
                              "Crowd_LargeRoom", "Crowd_Angry", "Crowd_Violent", "LockdownStart", "BangupStart"})
        EXPECT_GT(g_soundSystem->TriggerEvent("_World", event), 0) << event;
    EXPECT_GT(g_soundSystem->TriggerEvent("_Utilities", "WaterProvided"), 0);

    int events = 0;
    for (int i = 0; i < blueprints.m_blueprints.Size(); ++i)
    {
        if (!blueprints.m_blueprints.ValidIndex(i))
            continue;
        const LList<SoundInstanceBlueprint*>& entries = blueprints.m_blueprints[i]->m_events;
        for (int e = 0; e < entries.Size(); ++e, ++events)
        {
            const SoundInstance* sound = entries.GetData(e)->m_instance;
            const std::set<std::string> samples = SamplesOf(blueprints, sound);
            EXPECT_FALSE(samples.empty()) << sound->GetEventName();
            for (const std::string& sample : samples)
                EXPECT_TRUE(std::filesystem::exists(HALVORN_SOURCE_ROOT "/data/sounds/" + sample + ".wav"))
                    << sound->GetEventName() << " " << sample;
        }
    }
    EXPECT_GT(events, 40);
    // The effects the mixer runs sit at their types.
    EXPECT_STREQ(blueprints.GetDspBlueprint(9)->m_name, "ResLowPass");
    EXPECT_STREQ(blueprints.GetDspBlueprint(13)->m_name, "Reverb");
    EXPECT_EQ(Blueprints().GetBlueprint("_World")->m_events.Size(), 20);
}

TEST_F(ShippedSoundsTest, EverySampleIsUsedAndSmallPlainPcm)
{
    for (const auto& entry : std::filesystem::directory_iterator(HALVORN_SOURCE_ROOT "/data/sounds"))
    {
        const std::string file = entry.path().filename().string();
        const std::string name = entry.path().stem().string();
        EXPECT_EQ(entry.path().extension(), ".wav") << file;
        EXPECT_TRUE(Blueprints().IsSampleUsed(name.c_str())) << file;
        // Music plays in stereo on the music channels and loops for longer.
        const bool music = name.rfind("music_", 0) == 0 || name.rfind("riot_", 0) == 0;
        EXPECT_LT(entry.file_size(), music ? 200000u : 100000u) << file;

        char header[36] = {};
        std::ifstream(entry.path(), std::ios::binary).read(header, sizeof(header));
        short format = 0;
        short channels = 0;
        int rate = 0;
        short bits = 0;
        std::memcpy(&format, header + 20, 2);
        std::memcpy(&channels, header + 22, 2);
        std::memcpy(&rate, header + 24, 4);
        std::memcpy(&bits, header + 34, 2);
        EXPECT_EQ(std::string(header, 4) + std::string(header + 8, 4), "RIFFWAVE") << file;
        EXPECT_EQ(format, 1) << file;
        EXPECT_EQ(bits, 16) << file;
        EXPECT_EQ(rate, 22050) << file;
        EXPECT_EQ(channels, music ? 2 : 1) << file;
    }
}

TEST_F(ShippedSoundsTest, TheDesignSurvivesASaveLoadSave)
{
    const std::string first = Blueprints().WriteBlueprints();
    Blueprints().ClearAll();
    Blueprints().LoadEffects();
    ReadDesign(Blueprints(), first);
    EXPECT_EQ(Blueprints().WriteBlueprints(), first);
    EXPECT_NE(first.find("EFFECT             ResLowPass"), std::string::npos);
}

}  // namespace
