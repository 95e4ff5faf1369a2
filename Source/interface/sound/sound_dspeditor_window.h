#pragma once

#include "dialog/dialog_window.h"

class DspHandle;

// Edits one DSP effect of a template sound: its type, among the effect
// definitions, and its parameters, each opened in a parameter editor with
// the range its definition gives.
class SoundDspEditorWindow : public DialogWindow
{
public:
    static constexpr const char* LayoutName = "sound-dsp-editor.txt";
    // The mixer's effect slots.
    static constexpr int NumEffectTypes = 15;
    static constexpr float ParamRowGap = 10.0f;
    // The parameters' names are written left of the list.
    static constexpr float ParamNameWidth = 125.0f;

    explicit SoundDspEditorWindow(DspHandle* handle) : m_dspHandle(handle) {}

    void CreateComponents() override;
    void RenderEvent(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    // Makes every parameter the new definition describes a fixed value at
    // its default.
    void SelectDspType(int type);
    // Null once what it edited was deleted.
    DspHandle* GetDspHandle() const { return m_dspHandle; }

    // Closes the editors of the handle and of its parameters, which are
    // about to be deleted.
    static void CloseEditorsOf(const DspHandle* handle);

private:
    DspHandle* m_dspHandle;
    // Binding the type menu reports the handle's own type, which must not
    // reset the parameters.
    bool m_binding = false;
};
