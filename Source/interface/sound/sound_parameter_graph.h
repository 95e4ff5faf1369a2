#pragma once

#include <string>

#include "dialog/dialog_component.h"

class SoundParameter;

// A sound parameter drawn and edited with the mouse: its value runs across,
// from the value range's minimum at the left to its maximum at the right,
// and its input up. The strip left of the plot auditions a linked parameter
// on the editor's preview. It is drawn by its editor window, never
// registered as a component of it.
class SoundParameterGraph : public DialogComponent
{
public:
    // The plot within the component, in pixels.
    static constexpr float PlotLeft = 30.0f;
    static constexpr float PlotRightMargin = 20.0f;
    static constexpr float PlotTop = 20.0f;
    static constexpr float PlotBottomMargin = 30.0f;
    // The mouse this far right of the left edge is in the plot, else in the
    // audition strip.
    static constexpr float AuditionStripWidth = 19.0f;
    // A smaller graph has no plot to point into.
    static constexpr float MinEditableSize = 51.0f;

    void SetParameter(SoundParameter* parameter, const std::string& name, float minimum, float maximum);
    // Either output may be null. An empty range maps to its start.
    void GetPosition(float value, float input, float* x, float* y) const;
    void GetValues(float x, float y, float* value, float* input) const;

    // Takes the input range from the parameter's type and holds the
    // parameter's points inside both ranges.
    void RescaleAxis();
    void RenderAxis(int x, int y);
    void RenderValues(int x, int y);
    void RenderOutput(int x, int y);
    // Edits from the mouse's own state while it is over the graph's window.
    void HandleMouseEvents(int x, int y);
    using DialogComponent::Render;
    // The two flags change nothing.
    void Render(int x, int y, bool, bool);

    SoundParameter* m_parameter = nullptr;
    std::string m_parameterName;
    float m_valueMinimum = 0.0f;
    float m_valueMaximum = 0.0f;
    float m_inputMinimum = 0.0f;
    float m_inputMaximum = 0.0f;

private:
    void EditPlot(float value, float input, bool left, bool right);
    void Audition(int x, int y, float mouseY, float input, bool left);
};
