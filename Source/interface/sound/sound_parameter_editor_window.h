#pragma once

#include <string>

#include "dialog/dialog_window.h"
#include "interface/sound/sound_parameter_graph.h"

class SoundParameter;

// Edits one sound parameter: its type, update type, followed property and
// smoothing, its chained parameter, and its numbers on a graph. Opened from
// the sound editor, a DSP editor or another parameter editor (for a chain),
// each giving the value range the graph offers.
class SoundParameterEditorWindow : public DialogWindow
{
public:
    static constexpr const char* LayoutName = "sound-parameter-editor.txt";
    // A chain multiplies its parent, so it offers 0 to 1.
    static constexpr float ChainMinimum = 0.0f;
    static constexpr float ChainMaximum = 1.0f;

    SoundParameterEditorWindow(SoundParameter* parameter, const std::string& name, float minimum, float maximum);

    void CreateComponents() override;
    void RenderEvent(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    // Null once what it edited was deleted.
    SoundParameter* GetParameter() const { return m_parameter; }
    const SoundParameterGraph& GetGraph() const { return m_graph; }

    // Closes every open editor of the parameter or of its chain, which are
    // about to be deleted, before anything can touch them again.
    static void CloseEditorsOf(const SoundParameter* parameter);

private:
    SoundParameter* m_parameter;
    std::string m_parameterName;
    SoundParameterGraph m_graph;
    float m_minimum;
    float m_maximum;
};
