/*
 * Loads the sound editor's shipped layout files through DialogBlueprint and checks them against
 * what the windows rely on. Each layout is checked for pairs of component name and component type.
 * Single components are fetched with FindInLayout, and their size or position is resolved against
 * the layout's own width and height. EnglishTexts answers whether each phrase key the windows use
 * exists. The short aliases at the top keep the expected lists readable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_component.h"
#include "dialog/layout_expectations.h"
#include "english_texts.h"

// The layouts and texts the game ships for the sound editor's windows, read
// the way the game reads them.
namespace
{

// Aliases for the component types that occur many times in the lists below.
constexpr int kCustom = DialogComponent::TypeCustom;
constexpr int kButton = DialogComponent::TypeButton;
constexpr int kMenu = DialogComponent::TypeDropDownMenu;
constexpr int kList = DialogComponent::TypeSelectionList;

TEST(SoundEditorData, LayoutsHoldEveryComponentTheWindowsUseOfItsKind)
{
    // Each file is read under its window name, with the components that window looks up by name.
    ExpectLayout("sound-editor.txt", "SoundEditor",
                 {{"ObjectType", kMenu},
                  {"NewEvent", kMenu},
                  {"EventList", kList},
                  {"DspList", kList},
                  {"SourceType", kMenu},
                  {"PositionType", kMenu},
                  {"InstanceType", kMenu},
                  {"LoopType", kMenu},
                  {"MinDistance", DialogComponent::TypeInputSlider},
                  {"NextEvent", DialogComponent::TypeInputField},
                  {"SoundName", kCustom},
                  {"SelectSound", kButton},
                  {"Play", kButton},
                  {"Save", kButton},
                  {"SoundChannels", kButton},
                  {"Delete", kButton},
                  {"NewDsp", kButton},
                  {"Volume", kCustom},
                  {"Frequency", kCustom},
                  {"Attack", kCustom},
                  {"Sustain", kCustom},
                  {"Release", kCustom},
                  {"LoopDelay", kCustom}});
    ExpectLayout("sound-parameter-editor.txt", "SoundParameterEditor",
                 {{"Type", kMenu},
                  {"UpdateType", kMenu},
                  {"Smooth", DialogComponent::TypeInputSlider},
                  {"LinkType", kMenu},
                  {"Graph", kCustom},
                  {"Chain", kButton},
                  {"DeleteChain", kButton}});
    ExpectLayout("sound-dsp-editor.txt", "SoundDspEditor", {{"TypeMenu", kMenu}, {"ParamList", kList}});
    ExpectLayout("sound-samplebank-editor.txt", "SoundSampleBankEditor",
                 {{"List", kList}, {"AddSample", kButton}});
    // Only the list is required of the channel viewer's layout.
    ExpectLayout("sound-channelviewer.txt", "SoundChannelViewer", {{"List", kList}});
}

TEST(SoundEditorData, TheGraphHasRoomToEditAndTheEffectNamesFitLeftOfTheirList)
{
    DialogBlueprint parameter;
    ASSERT_TRUE(parameter.LoadBlueprint("sound-parameter-editor.txt"));
    const DialogComponentBlueprint* graph = FindInLayout(parameter, "Graph");
    ASSERT_NE(graph, nullptr);
    // Both sizes resolve against the layout's own dimensions, so the graph needs at least 250 by
    // 200 pixels in that space.
    EXPECT_GE(graph->m_width.GetPosition(parameter.m_width), 250.0f);
    EXPECT_GE(graph->m_height.GetPosition(parameter.m_height), 200.0f);

    DialogBlueprint effect;
    ASSERT_TRUE(effect.LoadBlueprint("sound-dsp-editor.txt"));
    const DialogComponentBlueprint* list = FindInLayout(effect, "ParamList");
    ASSERT_NE(list, nullptr);
    // The list's left edge must be at least 125 pixels in, which leaves room for the effect names
    // drawn to its left.
    EXPECT_GE(list->m_x.GetPosition(effect.m_width), 125.0f);

    DialogBlueprint editor;
    ASSERT_TRUE(editor.LoadBlueprint("sound-editor.txt"));
    int titles = 0;
    for (int i = 0; i < editor.m_components.Size(); ++i)
    {
        const std::string& name = editor.m_components[i]->m_name;
        // A title is a name longer than five letters that ends in "Title". "VolumeTitle" counts,
        // and a bare "Title" does not.
        titles += name.size() > 5 && name.compare(name.size() - 5, 5, "Title") == 0;
    }
    EXPECT_GT(titles, 0);
}

TEST(SoundEditorData, EveryTextTheWindowsShowIsInTheLanguageFile)
{
    EnglishTexts texts;
    // Keys the windows look up in code. Each is checked on its own so a failure names the missing
    // key.
    for (const char* key : {"soundeditor_play", "soundeditor_stop", "samplebank", "dialog_delete", "soundeditor_title",
                            "soundparametereditor_title", "sounddspeditor_title", "soundsamplebankeditor_title",
                            "soundchannelviewer_title", "soundeditor_save", "soundeditor_delete",
                            "soundeditor_selectsound", "soundeditor_soundchannels", "soundeditor_newdsp",
                            "soundparametereditor_deletechain", "soundsamplebankeditor_addsample"})
        EXPECT_TRUE(texts.DoesPhraseExist(key)) << key;
    for (const char* file : {"sound-editor.txt", "sound-parameter-editor.txt"})
    {
        DialogBlueprint layout;
        ASSERT_TRUE(layout.LoadBlueprint(file));
        for (int i = 0; i < layout.m_components.Size(); ++i)
        {
            const std::string& key = layout.m_components[i]->m_caption;
            // Captions are phrase keys, and an empty caption needs none. Only these two layouts
            // have their captions checked.
            EXPECT_TRUE(key.empty() || texts.DoesPhraseExist(key)) << key;
        }
    }
}

}  // namespace
