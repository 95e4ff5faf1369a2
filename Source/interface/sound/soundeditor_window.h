#pragma once

#include <string>

#include "dialog/dialog_window.h"

class SoundEventBlueprint;
class SoundInstance;
class SoundInstanceBlueprint;
class SoundParameter;

// The designer's window onto the sound blueprints: pick an object type, add
// or delete entries for its events, set the selected entry's template and
// preview it, and save the design. It edits the very templates that triggers
// copy and pushes the edits into the playing sounds every frame, so changes
// are heard at once. Nothing in the game opens it.
class SoundEditorWindow : public DialogWindow
{
public:
    static constexpr const char* LayoutName = "sound-editor.txt";
    static constexpr float EventRowHeight = 30.0f;
    static constexpr int NextEventLength = 32;
    static constexpr int MinDistanceLow = 1;
    static constexpr int MinDistanceHigh = 50;
    // "NewDsp" always adds the resonant low-pass, the tenth definition.
    static constexpr int NewDspType = 9;

    void CreateComponents() override;
    bool Update() override;
    void RenderEvent(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    // Null without a selected, named type.
    SoundEventBlueprint* GetSoundEventBlueprint();
    SoundInstanceBlueprint* GetSoundInstanceBlueprint();
    void SelectObjectType(int type);
    void CreateNewEvent(int event);
    void DeleteEvent();
    void SelectEventIndex(int index);
    // Binds the entry fields to the selected template, or disables them.
    void UpdateInstanceEditor();
    // An empty name opens the file chooser, or the group editor for a group.
    void SelectSound(const std::string& name);

    void StartPlayback(bool loop);
    void StopPlayback();
    bool IsPlaying();

    void CreateNewDsp(int dspType);
    void SpawnDspEditor(int index);

    void RenderObjectEvent(int index, float x, float y, float w, float h);
    void RenderEventDsp(int index, float x, float y, float w, float h);

    static void SpawnSoundParameterEditor(const std::string& name, SoundParameter* parameter, float minimum,
                                          float maximum, DialogWindow* parent);
    static void RenderSoundParameterButton(DialogRenderEvent* event, SoundParameter* parameter);
    // What the parameter's button shows.
    static std::string ParameterSummary(const SoundParameter* parameter);

    int m_objectType = -1;
    int m_eventIndex = -1;
    int m_newEvent = -1;

private:
    // The selected entry's template, or null.
    SoundInstance* SelectedTemplate();
    // The preview the sound system still holds, or null.
    static SoundInstance* Preview();
    // One of the six parameter components: the template's parameter and the
    // range its editor offers; false for any other name.
    static bool FindParameter(SoundInstance* instance, const std::string& name, SoundParameter** parameter,
                              float* minimum, float* maximum);
    // Closes the editors of the template's parameters and effects, which are
    // about to be deleted.
    static void CloseEditorsOf(SoundInstance* instance);
};
