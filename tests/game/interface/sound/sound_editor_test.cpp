/*
 * Works the sound editor and the windows it opens through the fixture's simulated frames and
 * clicks. Most tests open the editor top left, then add an entry by choosing an object type and
 * one of its events in the menus. From there they press buttons: preview playback through the
 * sound system's editor instance, and sample or sample-group choice through a FileDialog and the
 * sample bank editor. Others cover effects and parameter editors, deletion while copies of the
 * entry are live, and saving into a temporary game folder then reading the result back. Items
 * gives -1 when the component is missing or isn't a list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "dialog/components/selection_list.h"
#include "dialog/dialog_input_event.h"
#include "dialog/file_dialog.h"
#include "filesys/text_reader.h"
#include "game_folder.h"
#include "gucci/key_codes.h"
#include "interface/sound/sound_dspeditor_window.h"
#include "interface/sound/sound_parameter_editor_window.h"
#include "interface/sound/sound_samplebank_editor_window.h"
#include "read_whole_file.h"
#include "sound/dsp_blueprint.h"
#include "sound_editor_fixture.h"

namespace
{

using SoundEditorTest = SoundEditorFixture;

int Items(const DialogWindow* window, const std::string& list)
{
    const auto* found = dynamic_cast<const SelectionList*>(window->GetComponent(list));
    return found ? found->m_numItems : -1;
}

TEST_F(SoundEditorTest, ATypeWithoutEntriesOffersAllItsEventsAndEachAddedEntryIsSelectedWithTheDefaultSound)
{
    SoundEditorWindow* editor = OpenEditor();
    // No type is chosen yet, so there is no event blueprint.
    EXPECT_EQ(editor->GetSoundEventBlueprint(), nullptr);
    Choose(editor, "ObjectType", TypeIndex("Workman"));
    // The design holds no Workman entries, so the list is empty while the menu offers all of the
    // type's events.
    EXPECT_EQ(Items(editor, "EventList"), 0);
    LList<std::string> events;
    m_soundGame.ListObjectEvents(events, "Workman");
    const auto* menu = dynamic_cast<DropDownMenu*>(editor->GetComponent("NewEvent"));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetNumOptions(), events.Size());
    // Sorted by name, each valued by its place in the game's list.
    for (int i = 1; i < menu->GetNumOptions(); ++i)
        EXPECT_LE(LStringToString(menu->m_options[i - 1].m_text), LStringToString(menu->m_options[i].m_text));
    // Each option's value indexes the game's unsorted list, so sorting the texts leaves value and
    // name matched.
    for (const DropDownOptionData& option : menu->m_options)
        EXPECT_EQ(events[option.m_value], LStringToString(option.m_text));

    AddEntry(editor, "Workman", "PickupItem");
    ASSERT_NE(editor->GetSoundInstanceBlueprint(), nullptr);
    // The first entry takes index 0 and becomes the selection.
    EXPECT_EQ(editor->m_eventIndex, 0);
    EXPECT_EQ(editor->GetSoundInstanceBlueprint()->m_eventName, "PickupItem");
    const SoundInstance* sound = editor->GetSoundInstanceBlueprint()->m_instance;
    EXPECT_STREQ(sound->GetSoundName(), "[???]");
    EXPECT_TRUE(sound->m_volume.IsFixedValue(7.0f));
    EXPECT_EQ(sound->GetEventName(), "Workman PickupItem");
    EXPECT_EQ(Items(editor, "EventList"), 1);

    // The same event may be added twice: the second copy is a new entry at index 1 and becomes the
    // selection.
    AddEntry(editor, "Workman", "PickupItem");
    EXPECT_EQ(editor->m_eventIndex, 1);
    ASSERT_EQ(Items(editor, "EventList"), 2);
    EXPECT_EQ(editor->GetSoundEventBlueprint()->m_events[1]->m_eventName, "PickupItem");
    // A row click selects an entry and binds the fields to its sound.
    ClickRow(editor, "EventList", 0);
    EXPECT_EQ(editor->m_eventIndex, 0);
    Choose(editor, "LoopType", SoundInstance::LoopADSR);
    // Only entry 0 changes and entry 1 keeps PlayOnce, which shows that the fields follow the
    // clicked entry's own sound.
    EXPECT_EQ(editor->GetSoundEventBlueprint()->m_events[0]->m_instance->m_loopType, SoundInstance::LoopADSR);
    EXPECT_EQ(editor->GetSoundEventBlueprint()->m_events[1]->m_instance->m_loopType, SoundInstance::PlayOnce);
}

TEST_F(SoundEditorTest, WithoutAnEntryTheEntryButtonsAndLabelsAreNotDrawn)
{
    SoundEditorWindow* editor = OpenEditor();
    // The drawn text of a key's English phrase, or null if it wasn't drawn this frame.
    auto drawnCaption = [&](const char* key) { return m_drawn.FindText(LStringToString(LookupGlobalPhrase(key))); };
    EXPECT_EQ(drawnCaption("soundeditor_play"), nullptr);
    EXPECT_EQ(drawnCaption("soundeditor_delete"), nullptr);
    EXPECT_EQ(drawnCaption("soundeditor_volumetitle"), nullptr);
    // Save is drawn even with no entry.
    EXPECT_NE(drawnCaption("soundeditor_save"), nullptr);
    AddEntry(editor, "Guard", "Footstep");
    EXPECT_NE(drawnCaption("soundeditor_play"), nullptr);
    EXPECT_NE(drawnCaption("soundeditor_delete"), nullptr);
    EXPECT_NE(drawnCaption("soundeditor_volumetitle"), nullptr);
    // The default volume of 7 is drawn with one decimal.
    EXPECT_NE(m_drawn.FindText("7.0"), nullptr);
}

TEST_F(SoundEditorTest, PlayPreviewsTheEntryInTheEditorAndPlayAgainStopsIt)
{
    SoundEditorWindow* editor = OpenEditor();
    // Without an entry nothing starts.
    Click(editor, "Play");
    EXPECT_EQ(Preview(), nullptr);

    SoundInstance* sound = AddToneEntry(editor, "Guard", "AlertBegin");
    // Looped so the preview keeps playing through the frames below.
    sound->m_loopType = SoundInstance::Loop;
    // The design gives AlertBegin no position type, so it reads as 3D stationary. The preview copy
    // still plays as TypeInEditor.
    ASSERT_EQ(sound->m_positionType, SoundInstance::Type3DStationary);
    Click(editor, "Play");
    ASSERT_NE(Preview(), nullptr);
    EXPECT_EQ(Preview()->m_positionType, SoundInstance::TypeInEditor);
    EXPECT_TRUE(editor->IsPlaying());
    Frame();
    // While the preview plays, the Play button's caption reads "Stop".
    EXPECT_NE(m_drawn.FindText("Stop"), nullptr);
    Click(editor, "Play");
    EXPECT_FALSE(editor->IsPlaying());
    Frame();
    EXPECT_NE(m_drawn.FindText("Play"), nullptr);

    // Music keeps its own position type in the preview instead of becoming TypeInEditor.
    sound->m_positionType = SoundInstance::TypeMusic;
    Click(editor, "Play");
    ASSERT_NE(Preview(), nullptr);
    EXPECT_EQ(Preview()->m_positionType, SoundInstance::TypeMusic);
}

TEST_F(SoundEditorTest, APreviewStillWaitingForAChannelIsEndedBeforeTheNextStarts)
{
    SoundEditorWindow* editor = OpenEditor();
    SoundInstance* sound = AddToneEntry(editor, "Guard", "Footstep");
    sound->m_loopType = SoundInstance::Loop;
    for (int i = 0; i < 3; ++i)
    {
        // Between two presses the preview never reaches a channel.
        editor->StartPlayback(false);
        EXPECT_FALSE(editor->IsPlaying());
    }
    // After three starts only one instance of the event remains, so each start ended the one
    // before it.
    EXPECT_EQ(g_soundSystem->NumInstances(SoundObjectId(), "Guard Footstep"), 1);
    editor->StopPlayback();
    // Stopping removes the waiting instance too.
    EXPECT_EQ(g_soundSystem->NumInstances(SoundObjectId(), "Guard Footstep"), 0);
}

TEST_F(SoundEditorTest, SelectSoundChoosesASampleByItsBareNameOrMakesAndOpensASampleGroup)
{
    SoundEditorWindow* editor = OpenEditor();
    AddEntry(editor, "Guard", "Footstep");
    SoundInstance* sound = editor->GetSoundInstanceBlueprint()->m_instance;

    Click(editor, "SelectSound");
    FileDialog* chooser = Newest<FileDialog>();
    ASSERT_NE(chooser, nullptr);
    // Only one sample can be chosen.
    EXPECT_FALSE(chooser->m_multiSelect);
    ASSERT_GT(chooser->m_files.Size(), 0);
    const std::string first = chooser->m_files[0];
    // Files are listed without an extension, so the chosen name is stored exactly as shown.
    EXPECT_EQ(first.find('.'), std::string::npos) << first;
    ClickRow(chooser, "FileList", 0);
    Click(chooser, "Ok");
    EXPECT_EQ(sound->GetSoundName(), first);

    // With a random sample-group source, SelectSound makes "newsamplegroup1", gives it to the
    // sound and opens that group's editor instead of a file chooser.
    Choose(editor, "SourceType", SoundInstance::SampleGroupRandom);
    Click(editor, "SelectSound");
    EXPECT_STREQ(sound->GetSoundName(), "newsamplegroup1");
    ASSERT_NE(g_soundSystem->GetBlueprints().GetSampleGroup("newsamplegroup1"), nullptr);
    ASSERT_EQ(Open<SoundSampleBankEditorWindow>(), 1);
    EXPECT_EQ(Newest<SoundSampleBankEditorWindow>()->GetGroup(),
              g_soundSystem->GetBlueprints().GetSampleGroup("newsamplegroup1"));
    EXPECT_NE(m_drawn.FindText("Sample Group"), nullptr);
}

TEST_F(SoundEditorTest, TheGroupEditorAppendsChosenNamesBareAndARowClickRemovesOne)
{
    SampleGroup* group = g_soundSystem->GetBlueprints().NewSampleGroup("steps");
    auto* editor = new SoundSampleBankEditorWindow(group);
    m_dialogs->RegisterWindow(editor, nullptr);
    editor->SetPosition(100.0f, 100.0f);
    Click(editor, "AddSample");
    FileDialog* chooser = Newest<FileDialog>();
    ASSERT_NE(chooser, nullptr);
    ASSERT_GE(chooser->m_files.Size(), 3);
    const std::string chosen[] = {chooser->m_files[0], chooser->m_files[1], chooser->m_files[2]};
    // Shift is held so that all three row clicks stay selected together.
    g_keys[KEY_SHIFT] = 1;
    for (int row = 0; row < 3; ++row)
        ClickRow(chooser, "FileList", row);
    g_keys[KEY_SHIFT] = 0;
    Click(chooser, "Ok");
    ASSERT_EQ(group->m_samples.Size(), 3);
    for (int i = 0; i < 3; ++i)
    {
        // Samples are appended in the order chosen and stored without extensions.
        EXPECT_EQ(group->m_samples[i], chosen[i]);
        EXPECT_EQ(chosen[i].find('.'), std::string::npos) << chosen[i];
    }
    EXPECT_EQ(Items(editor, "List"), 3);
    EXPECT_NE(m_drawn.FindText(chosen[1]), nullptr);

    // A name that comes with its extension is appended without it.
    DialogInputEvent named;
    // A callback event on AddSample, as the chooser sends, carrying a name that includes its
    // extension.
    named.m_type = DialogInputEvent::TypeCallback;
    named.m_componentId = editor->GetComponent("AddSample")->m_id;
    named.m_string = "step.ogg";
    editor->InputEvent(&named);
    ASSERT_EQ(group->m_samples.Size(), 4);
    // "step.ogg" is stored as "step".
    EXPECT_STREQ(group->m_samples[3], "step");

    // A frame lets the window bring its list up to date after the direct input.
    Frame();
    ClickRow(editor, "List", 1);
    ASSERT_EQ(group->m_samples.Size(), 3);
    EXPECT_EQ(group->m_samples[0], chosen[0]);
    // Clicking row 1 removes the second sample, and the third moves up into its place.
    EXPECT_EQ(group->m_samples[1], chosen[2]);
}

TEST_F(SoundEditorTest, NewDspAddsAResonantLowPassAtItsMinimums)
{
    SoundEditorWindow* editor = OpenEditor();
    AddEntry(editor, "Guard", "Footstep");
    Click(editor, "NewDsp");
    const SoundInstance* sound = editor->GetSoundInstanceBlueprint()->m_instance;
    ASSERT_EQ(sound->m_dspFX.Size(), 1);
    const DspHandle* handle = sound->m_dspFX[0];
    // Type 9 is the shipped effect named ResLowPass.
    EXPECT_EQ(handle->m_type, 9);
    const DspBlueprint* definition = g_soundSystem->GetBlueprints().GetDspBlueprint(9);
    ASSERT_NE(definition, nullptr);
    EXPECT_STREQ(definition->m_name, "ResLowPass");
    for (int i = 0; i < DspHandle::kNumParams; ++i)
    {
        SCOPED_TRACE(i);
        float minimum = 0.0f;
        const bool described = definition->GetParameter(i, &minimum, nullptr, nullptr, nullptr) != nullptr;
        // Parameters the blueprint describes start at their minimum, and the rest start at 0. Each
        // one updates constantly and has no chain.
        EXPECT_TRUE(handle->m_params[i].IsFixedValue(described ? minimum : 0.0f));
        EXPECT_EQ(handle->m_params[i].m_updateType, SoundParameter::UpdateConstantly);
        EXPECT_EQ(handle->m_params[i].m_chain, nullptr);
    }
    EXPECT_EQ(Items(editor, "DspList"), 1);
    EXPECT_NE(m_drawn.FindText("ResLowPass"), nullptr);
}

TEST_F(SoundEditorTest, TheParameterButtonsSummariseEachKindOfParameter)
{
    SoundParameter ranged;
    ranged.m_type = SoundParameter::TypeRangedRandom;
    ranged.m_outputLow = 2.0f;
    ranged.m_outputHigh = 5.0f;
    ranged.m_updateType = SoundParameter::UpdateOncePerLoop;
    SoundParameter fixed(1.0f);
    SoundParameter linked;
    linked.m_type = SoundParameter::TypeLinked;
    linked.m_link = 1;
    linked.m_updateType = SoundParameter::UpdateConstantly;
    LList<std::string> properties;
    m_soundGame.ListProperties(properties);
    // A ranged parameter shows low and high to one decimal plus its update type. A fixed one shows
    // its value only. A linked one names the property at index m_link in the game's list, here
    // properties[1]. Null gives "(none)".
    EXPECT_EQ(SoundEditorWindow::ParameterSummary(&ranged), "2.0 - 5.0 (UpdateOncePerLoop)");
    EXPECT_EQ(SoundEditorWindow::ParameterSummary(&fixed), "1.0");
    EXPECT_EQ(SoundEditorWindow::ParameterSummary(&linked), "Linked to " + properties[1] + " (UpdateConstantly)");
    EXPECT_EQ(SoundEditorWindow::ParameterSummary(nullptr), "(none)");
}

// Deleting the entry that the preview, a game sound and open editors use.
TEST_F(SoundEditorTest, DeleteLetsEveryLiveCopyAndEditorGoBeforeTheEntryGoes)
{
    SoundEditorWindow* editor = OpenEditor();
    SoundInstance* sound = AddToneEntry(editor, "Guard", "Footstep");
    sound->m_loopType = SoundInstance::Loop;
    Click(editor, "NewDsp");
    Click(editor, "Volume");
    ASSERT_EQ(Open<SoundParameterEditorWindow>(), 1);
    auto* volume = Newest<SoundParameterEditorWindow>();
    // Each window is moved clear of the others so the next clicks reach the intended one. In total
    // there are three parameter editors and one effect editor.
    volume->SetPosition(700.0f, 0.0f);
    Click(volume, "Chain");
    ASSERT_EQ(Open<SoundParameterEditorWindow>(), 2);
    Newest<SoundParameterEditorWindow>()->SetPosition(1000.0f, 400.0f);
    Frame();
    ClickRow(editor, "DspList", 0);
    ASSERT_EQ(Open<SoundDspEditorWindow>(), 1);
    auto* effect = Newest<SoundDspEditorWindow>();
    effect->SetPosition(700.0f, 300.0f);
    Frame();
    ClickRow(effect, "ParamList", 0);
    ASSERT_EQ(Open<SoundParameterEditorWindow>(), 3);

    // A game copy of the same event at a position, alongside the editor's preview: two live uses
    // of the entry.
    const int game = g_soundSystem->TriggerEvent("Guard", "Footstep", Vector3(1.0f, 1.0f, 0.0f));
    Click(editor, "Play");
    ASSERT_TRUE(editor->IsPlaying());
    ASSERT_TRUE(g_soundSystem->IsSoundPlaying(game));

    Click(editor, "Delete");
    Frame(10);
    EXPECT_EQ(editor->m_eventIndex, -1);
    // Of Guard's entries only the design's AlertBegin remains.
    ASSERT_EQ(editor->GetSoundEventBlueprint()->m_events.Size(), 1);
    EXPECT_EQ(editor->GetSoundEventBlueprint()->m_events[0]->m_eventName, "AlertBegin");
    EXPECT_EQ(Open<SoundParameterEditorWindow>(), 0);
    EXPECT_EQ(Open<SoundDspEditorWindow>(), 0);
    EXPECT_FALSE(editor->IsPlaying());
    // The game's loop plays on as it was.
    SoundInstance* live = g_soundSystem->GetSoundInstance(game);
    ASSERT_NE(live, nullptr);
    // The game copy loses its blueprint pointer but keeps its sample and keeps playing.
    EXPECT_EQ(live->m_blueprint, nullptr);
    EXPECT_STREQ(live->GetSoundName(), "tone");
}

// What the editor writes is what it reads back, and what the game then plays.
TEST_F(SoundEditorTest, SaveWritesTheEditedDesignWhichReadsBackToTheSameTextAndPlays)
{
    SoundEditorWindow* editor = OpenEditor();
    SoundInstance* sound = AddToneEntry(editor, "Guard", "Footstep");
    // Only the low output is set, yet the saved and reread volume reads as fixed at 3.
    sound->m_volume.m_outputLow = 3.0f;
    Click(editor, "NewDsp");
    Choose(editor, "SourceType", SoundInstance::SampleGroupRandom);
    Click(editor, "SelectSound");
    // The group gets a sample that exists so the triggered event below has something to play.
    g_soundSystem->GetBlueprints().GetSampleGroup("newsamplegroup1")->AddSample("tone");

    // The process id keeps the folder apart from other test runs.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("halvorn_sound_editor_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "data");
    // The shipped effects are read before the game folder changes; they are needed to read the
    // saved design back.
    const std::string effects = ReadWholeFile("data/dsp-effects.txt");
    {
        // While inFolder lives, Save writes into the temporary folder, which is read as
        // data/sounds.txt below.
        GameFolder inFolder(folder);
        Click(editor, "Save");
    }
    const std::string written = ReadWholeFile((folder / "data/sounds.txt").string());
    std::filesystem::remove_all(folder);
    EXPECT_NE(written.find("newsamplegroup1"), std::string::npos);

    SoundBlueprintManager reread;
    ReadDesign(reread, written, effects);
    // Writing the reread design must give back the same text.
    EXPECT_EQ(reread.WriteBlueprints(), written);

    // The sound system now plays the edited design, so the event carries the saved volume, the
    // group source and one effect.
    const int group = g_soundSystem->TriggerEvent("Guard", "Footstep", Vector3(1.0f, 1.0f, 0.0f));
    const SoundInstance* played = g_soundSystem->GetSoundInstance(group);
    ASSERT_NE(played, nullptr);
    EXPECT_TRUE(played->m_volume.IsFixedValue(3.0f));
    EXPECT_EQ(played->m_sourceType, SoundInstance::SampleGroupRandom);
    EXPECT_EQ(played->m_dspFX.Size(), 1);
}

}  // namespace
