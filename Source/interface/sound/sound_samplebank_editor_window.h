#pragma once

#include <string>

#include "dialog/dialog_window.h"

class SampleGroup;

// Edits one sample group: the names a "SampleGroupRandom" sound picks from.
// A click on a row removes that name; "AddSample" chooses files to append.
class SoundSampleBankEditorWindow : public DialogWindow
{
public:
    static constexpr const char* LayoutName = "sound-samplebank-editor.txt";

    explicit SoundSampleBankEditorWindow(SampleGroup* group) : m_group(group) {}

    void CreateComponents() override;
    bool Update() override;
    void RenderEvent(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    // An empty name opens the file chooser.
    void AddSound(const std::string& name);
    SampleGroup* GetGroup() const { return m_group; }

private:
    // The group's sample the component's row shows, or -1.
    int SampleIndex(const DialogComponent* component) const;

    SampleGroup* m_group;
};
