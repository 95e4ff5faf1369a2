/*
 * Loads sound designs and effect definitions through the fixture's Design and checks what
 * SoundBlueprintManager makes of them. Each object type becomes a blueprint whose events each hold
 * a template SoundInstance, and sample groups and effect types sit beside them. The tests read
 * fields back, write the design out and load it again, and feed in odd, oversized or cut-short
 * text. They also check naming and renaming of groups, effect limits, and the report written by
 * load-time verification. BlueprintTest reaches a template by type name and event index.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sound_fixture.h"
#include "sound/dsp_blueprint.h"
#include "sound/sound_blueprint_manager.h"
#include "sound/sound_instance.h"

namespace
{

// Every feature of the sounds file once.
constexpr const char* kEffects = "EFFECT Echo\n Mix 0 100 50 0\n Delay 1 3000 200 0\n Feedback 0 100 50 0\nEND\n"
                                 "EFFECT Reverb\nEND\n";
// Door gets three events: a fully specified Open, a second Open kept as its own event, and an
// empty Closed whose defaults are checked. One sample group follows.
constexpr const char* kDesign =
    "# the design\n"
    "OBJECT Door\n"
    " EVENT Open\n"
    "  SOUNDNAME Door_Open.WAV\n  SOURCETYPE 0\n  POSITIONTYPE 2\n  INSTANCETYPE 1\n  LOOPTYPE 2\n"
    "  MINDISTANCE 12.5\n"
    "  VOLUME PARAMETER TypeLinked 0 1 100 9 0.5 Loudness UpdateConstantly CHAIN\n"
    "     PARAMETER TypeRangedRandom 0.5 1.0 0.0 UpdateOncePerLoop\n"
    "  FREQUENCY PARAMETER TypeFixedValue 1.25 UpdateOncePerLoop\n"
    "  ATTACK PARAMETER TypeFixedValue 0.5 UpdateOncePerLoop\n"
    "  SUSTAIN PARAMETER TypeFixedValue -1 UpdateOncePerLoop\n"
    "  RELEASE PARAMETER TypeFixedValue 2 UpdateOncePerLoop\n"
    "  LOOPDELAY PARAMETER TypeRangedRandom 1 2 0 UpdateOncePerLoop\n"
    "  NEXTEVENT Closed\n"
    "  EFFECT echo\n   Mix PARAMETER TypeFixedValue 40 UpdateOncePerLoop\n"
    "   Delay PARAMETER TypeFixedValue 250 UpdateOncePerLoop\n  END\n"
    "  EFFECT Reverb\n  END\n"
    " END\n"
    " EVENT Open\n  SOUNDNAME creak\n  SOURCETYPE 1\n END\n"
    " EVENT Closed\n END\n"
    "END\n"
    "SAMPLEGROUP Creak\n SAMPLE creak1.ogg\n SAMPLE Creak2\nEND\n";

class BlueprintTest : public SoundSystemTest
{
protected:
    SoundBlueprintManager& Blueprints() { return g_soundSystem->GetBlueprints(); }
    // The index is the event's position within the type in file order. Duplicate event names each
    // take their own index.
    SoundInstance* Template(const char* type, int index)
    {
        return Blueprints().GetBlueprint(type)->m_events.GetData(index)->m_instance;
    }
};

TEST_F(BlueprintTest, ReadsEveryField)
{
    Design(kDesign, kEffects);
    const SoundEventBlueprint* door = Blueprints().GetBlueprint("DOOR");
    ASSERT_EQ(door->m_events.Size(), 3);
    const SoundInstance* open = Template("Door", 0);
    // Sound names are stored in lower case with the extension dropped. The event name joins the
    // type and event as spelled in the file, with a space.
    EXPECT_STREQ(open->GetSoundName(), "door_open");
    EXPECT_EQ(open->GetEventName(), "Door Open");
    EXPECT_EQ(open->m_positionType, SoundInstance::Type3DAttachedToObject);
    EXPECT_EQ(open->m_instanceType, SoundInstance::MonophonicRandom);
    EXPECT_EQ(open->m_loopType, SoundInstance::LoopADSR);
    EXPECT_FLOAT_EQ(open->m_minDistance, 12.5f);
    EXPECT_EQ(open->m_volume.m_type, SoundParameter::TypeLinked);
    EXPECT_EQ(open->m_volume.m_link, 1);
    // CHAIN hangs the ranged random parameter off the volume as a second link.
    ASSERT_NE(open->m_volume.m_chain, nullptr);
    EXPECT_FLOAT_EQ(open->m_freq.GetOutput(), 1.25f);
    EXPECT_FLOAT_EQ(open->m_sustain.GetOutput(), -1.0f);
    EXPECT_EQ(open->m_nextEvent, "Closed");
    ASSERT_EQ(open->m_dspFX.Size(), 2);
    // The lower-case "echo" still finds the Echo definition. Effect types are numbered in the
    // order the effects file defines them, so Echo is 0 and Reverb is 1.
    EXPECT_EQ(open->m_dspFX.GetData(0)->m_type, 0);
    // Delay is the second parameter in Echo's definition, so its value of 250 sits at index 1.
    EXPECT_FLOAT_EQ(open->m_dspFX.GetData(0)->m_params[1].GetOutput(), 250.0f);
    EXPECT_EQ(open->m_dspFX.GetData(1)->m_type, 1);

    const SoundInstance* closed = Template("Door", 2);
    EXPECT_STREQ(closed->GetSoundName(), "[???]");
    EXPECT_FLOAT_EQ(closed->m_volume.GetOutput(), 7.0f);
    EXPECT_EQ(closed->m_positionType, SoundInstance::Type3DStationary);
    EXPECT_EQ(closed->m_loopType, SoundInstance::PlayOnce);
    EXPECT_TRUE(closed->m_nextEvent.empty());
    EXPECT_EQ(closed->m_dspFX.Size(), 0);

    const SampleGroup* creak = Blueprints().GetSampleGroup("CREAK");
    ASSERT_NE(creak, nullptr);
    EXPECT_STREQ(creak->m_name, "Creak");
    // The group keeps the capitals of its own name, while its samples are stored like sound names:
    // lower case, no extension.
    EXPECT_STREQ(creak->m_samples.GetData(0), "creak1");
    EXPECT_STREQ(creak->m_samples.GetData(1), "creak2");
    // The lookup ignores case, as "CREAK2" shows. "creak" is not a used sample, because the second
    // Open names it as a group (SOURCETYPE 1) and no sample of that name exists.
    EXPECT_TRUE(Blueprints().IsSampleUsed("CREAK2"));
    EXPECT_TRUE(Blueprints().IsSampleUsed("door_open"));
    EXPECT_FALSE(Blueprints().IsSampleUsed("creak"));
}

TEST_F(BlueprintTest, SaveLoadSaveGivesTheSameText)
{
    Design(kDesign, kEffects);
    // Writing, clearing and loading the written text again must reproduce the same text, so every
    // field read is also written.
    const std::string first = Blueprints().WriteBlueprints();
    Blueprints().ClearAll();
    Design(first, kEffects);
    EXPECT_EQ(Blueprints().WriteBlueprints(), first);
    // Defaults are left out.
    EXPECT_EQ(first.find("FREQUENCY          PARAMETER TypeFixedValue        1.00"), std::string::npos);
    // Parameters are written in padded fixed-width columns, three tabs deep inside an effect
    // block.
    EXPECT_NE(first.find("\t\t\tDelay              PARAMETER TypeFixedValue      250.00  UpdateOncePerLoop\n"),
              std::string::npos);
}

TEST_F(BlueprintTest, OddFieldsAreMendedWithAWarning)
{
    struct Case
    {
        std::string fields;
        bool (*check)(const SoundInstance*);
    };
    // Each case feeds one bad field and checks how it was mended. Lower-case "empty" clears
    // NEXTEVENT, but "Empty" is kept. Out-of-range position, loop and source types fall back to
    // Type3DRandom, 0 and 1. An unknown keyword, a blank line and an unknown parameter type leave
    // the default volume of 7. An unknown update mode leaves the default frequency of 1. A
    // 300-character name is cut to 255 characters, in lower case. An effect not in the effects
    // file is dropped.
    const Case cases[] = {
        {" NEXTEVENT empty\n", [](const SoundInstance* s) { return s->m_nextEvent.empty(); }},
        {" NEXTEVENT Empty\n", [](const SoundInstance* s) { return s->m_nextEvent == "Empty"; }},
        {" POSITIONTYPE 9\n", [](const SoundInstance* s) { return s->m_positionType == SoundInstance::Type3DRandom; }},
        {" LOOPTYPE -2\n SOURCETYPE 4\n",
         [](const SoundInstance* s) { return s->m_loopType == 0 && s->m_sourceType == 1; }},
        {" LOUDNESS 3\n\n VOLUME PARAMETER TypeFixed 3 UpdateOncePerLoop\n",
         [](const SoundInstance* s) { return s->m_volume.IsFixedValue(7.0f); }},
        {" FREQUENCY PARAMETER TypeFixedValue 2 Sometimes\n",
         [](const SoundInstance* s) { return s->m_freq.IsFixedValue(1.0f); }},
        {" SOUNDNAME " + std::string(300, 'A') + "\n",
         [](const SoundInstance* s) { return std::string(s->GetSoundName()) == std::string(255, 'a'); }},
        {" EFFECT Chorus\n  Mix PARAMETER TypeFixedValue 3 UpdateOncePerLoop\n END\n",
         [](const SoundInstance* s) { return s->m_dspFX.Size() == 0; }},
    };
    for (const Case& c : cases)
    {
        // Each case starts from an empty manager, so an earlier case cannot leave events behind to
        // shift index 0.
        Blueprints().ClearAll();
        Design(OneEvent("_T", "E", c.fields), kEffects);
        EXPECT_TRUE(c.check(Template("_T", 0))) << c.fields;
    }
}

TEST_F(BlueprintTest, EffectsAreHeldToTheMixersLimits)
{
    std::string effect = " EFFECT Echo\n";
    for (int i = 0; i < 15; ++i)
        effect += "  P PARAMETER TypeFixedValue " + std::to_string(i) + " UpdateOncePerLoop\n";
    effect += " END\n";
    std::string fields;
    for (int i = 0; i < 17; ++i)
        fields += effect;
    Design(OneEvent("_T", "Wet", fields), kEffects);
    const SoundInstance* wet = Template("_T", 0);
    // Of 17 effect blocks with 15 parameters each, only kMaxDspHandles are kept. In the first
    // block, parameter index 12 still holds its value of 12.
    ASSERT_EQ(wet->m_dspFX.Size(), SoundInstance::kMaxDspHandles);
    EXPECT_FLOAT_EQ(wet->m_dspFX.GetData(0)->m_params[12].GetOutput(), 12.0f);
}

TEST_F(BlueprintTest, TypesNamedTwiceAreMerged)
{
    Design(OneEvent("Door", "Open", " SOUNDNAME a\n") + OneEvent("DOOR", "Shut", " SOUNDNAME b\n"));
    const SoundEventBlueprint* door = Blueprints().GetBlueprint("door");
    ASSERT_EQ(door->m_events.Size(), 2);
    // Type lookup ignores case, so "Door" and "DOOR" share one blueprint. Each event name keeps
    // the type's spelling from its own line.
    EXPECT_EQ(door->m_events.GetData(1)->m_instance->GetEventName(), "DOOR Shut");
}

TEST_F(BlueprintTest, EveryCutShortFileLoadsQuicklyWithoutAFatalReport)
{
    const std::string design = kDesign;
    const std::string effects = kEffects;
    const auto start = std::chrono::steady_clock::now();
    // The design is cut every third character from empty to whole. All of those loads together
    // must finish within 20 seconds.
    for (size_t length = 0; length <= design.size(); length += 3)
    {
        Blueprints().ClearAll();
        // length % (effects.size() + 1) stays between 0 and effects.size(), so the effects file is
        // cut at a varying place and is sometimes whole.
        Design(design.substr(0, length), effects.substr(0, length % (effects.size() + 1)));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // A file cut inside an event keeps what it had read.
    Blueprints().ClearAll();
    Design(design.substr(0, design.find("  NEXTEVENT")), kEffects);
    // The cut falls after RELEASE, so its value of 2 survives even though the event never reaches
    // END.
    EXPECT_FLOAT_EQ(Template("Door", 0)->m_release.GetOutput(), 2.0f);
}

TEST_F(BlueprintTest, UnknownTypesGetAnEmptyEntryThatIsNotWritten)
{
    EXPECT_EQ(Blueprints().GetBlueprint("Nowhere")->m_events.Size(), 0);
    // The lookup adds the type to the table under its lower-case key. WriteBlueprints still skips
    // it because it has no events, so the output is empty.
    EXPECT_NE(Blueprints().m_blueprints.GetIndex("nowhere"), -1);
    EXPECT_EQ(Blueprints().WriteBlueprints(), "");
}

TEST_F(BlueprintTest, SampleGroupsAreNamedAndRenamed)
{
    Design(OneEvent("_T", "Big", " SOUNDNAME Thud\n SOURCETYPE 1\n") + OneEvent("_T", "Small", " SOUNDNAME thud\n") +
           "SAMPLEGROUP newsamplegroup1\nEND\nSAMPLEGROUP NewSampleGroup3\nEND\nSAMPLEGROUP Thud\nEND\n");
    // New names take the lowest unused number. With groups 1 and 3 present, the first call gives 2
    // and the next gives 4.
    EXPECT_STREQ(Blueprints().NewSampleGroup(nullptr)->m_name, "newsamplegroup2");
    EXPECT_STREQ(Blueprints().NewSampleGroup(nullptr)->m_name, "newsamplegroup4");

    // Renaming onto an existing name fails even when the case differs.
    EXPECT_FALSE(Blueprints().RenameSampleGroup("newsamplegroup1", "NEWSAMPLEGROUP3"));
    // Renaming a group that does not exist reports true, and no group under the new name appears.
    EXPECT_TRUE(Blueprints().RenameSampleGroup("missing", "anything"));
    EXPECT_EQ(Blueprints().GetSampleGroup("anything"), nullptr);

    // Sound names are stored in lower case, so a group named with capitals is
    // renamed in the templates only where the spelling matches exactly.
    Template("_T", 0)->SetSoundName("Thud");
    EXPECT_TRUE(Blueprints().RenameSampleGroup("thud", "Bump"));
    // The group takes the new name with its capitals, and lookup by the lower-case name finds it.
    EXPECT_STREQ(Blueprints().GetSampleGroup("bump")->m_name, "Bump");
    EXPECT_STREQ(Template("_T", 0)->GetSoundName(), "Thud");
    // Template 0 keeps "Thud" because its capitals differ from "thud". Template 1 keeps "thud"
    // although the spelling matches, because it was loaded without SOURCETYPE 1.
    EXPECT_STREQ(Template("_T", 1)->GetSoundName(), "thud");
    EXPECT_TRUE(Blueprints().RenameSampleGroup("Bump", "Knock"));
    EXPECT_STREQ(Template("_T", 0)->GetSoundName(), "Thud");
}

TEST_F(BlueprintTest, EffectDefinitionsTakeTheirPlaceAsType)
{
    std::string effects;
    for (int i = 0; i < 10; ++i)
        effects += "EFFECT Fx" + std::to_string(i) + "\n A 0 1 0.5 0\nEND\n";
    effects += "EFFECT Empty\nEND\nEFFECT Wide\n";
    for (int i = 0; i < 14; ++i)
        effects += " P" + std::to_string(i) + " 0 10 1 " + (i == 2 ? "7" : "1") + "\n";
    effects += "END\nEFFECT Cut\n A 0 1 0 0\n";
    Design("", effects);

    SoundBlueprintManager& b = Blueprints();
    EXPECT_STREQ(b.GetDspBlueprint(5)->m_name, "Fx5");
    // Empty defines no parameters, so asking for parameter 0 gives null.
    EXPECT_EQ(b.GetDspBlueprint(10)->GetParameter(0, nullptr, nullptr, nullptr, nullptr), nullptr);
    const DspBlueprint* wide = b.GetDspBlueprint(11);
    ASSERT_NE(wide, nullptr);
    // Wide defines 14 parameters, but only indices 0 to 12 can be read back.
    EXPECT_NE(wide->GetParameter(12, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(wide->GetParameter(13, nullptr, nullptr, nullptr, nullptr), nullptr);
    int dataType = -1;
    float maximum = 0;
    wide->GetParameter(2, nullptr, &maximum, nullptr, &dataType);
    EXPECT_EQ(dataType, DspParameterBlueprint::TypeFloat);
    // P2's last column differs from every other line, yet its data type reads back as TypeFloat
    // with a maximum of 10.
    EXPECT_FLOAT_EQ(maximum, 10.0f);
    // Cut has no END and is still kept as type 12. Indices past it, and -1, give null.
    EXPECT_STREQ(b.GetDspBlueprint(12)->m_name, "Cut");
    EXPECT_EQ(b.GetDspBlueprint(13), nullptr);
    EXPECT_EQ(b.GetDspBlueprint(15), nullptr);
    EXPECT_EQ(b.GetDspBlueprint(-1), nullptr);
    // Finding an effect by name ignores case and returns its type index.
    EXPECT_EQ(b.FindDspBlueprint("fx3"), 3);
}

TEST_F(BlueprintTest, VerificationReportsWhatTheGameDoesNotKnow)
{
    m_samples->AddSample("beep", 1, 1000, 10);
    Design(OneEvent("_Interface", "Select", " SOUNDNAME beep\n") + OneEvent("_Interface", "Whistle", " SOUNDNAME gone\n") +
           OneEvent("_Interface", "Cancel", " SOUNDNAME noise\n SOURCETYPE 1\n") + OneEvent("Door", "Open", ""));
    // mkdtemp fills in the XXXXXX in place. The working directory moves there because
    // sounderrors.txt is written relative to it, and it is restored before the folder is removed.
    char folder[] = "/tmp/halvorn_sound_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    Blueprints().LoadtimeVerify();
    std::stringstream report;
    report << std::ifstream("sounderrors.txt").rdbuf();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);

    // Types come in the table's order, each type's events in file order.
    for (const char* line : {"beep (_Interface:Select) : OK\n"
                             "Found unused event '_Interface:Whistle'\n"
                             "gone (_Interface:Whistle) : FAILED\n"
                             "Sound Group noise does not exist. Referenced by object _Interface, event Cancel\n",
                             "Found unused blueprint 'Door'\n"})
        EXPECT_NE(report.str().find(line), std::string::npos) << report.str();
    // A sample a check opened is let go again.
    EXPECT_FALSE(m_samples->Holds("beep"));
}

}  // namespace
