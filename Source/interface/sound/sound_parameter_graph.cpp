/*
 * Maps a sound parameter onto a plot, with value across and input up, through GetPosition and its
 * inverse GetValues, which share the plot margins and the current value and input ranges. Each
 * Render draws the name, sets the input range from the parameter's type and clamps the parameter's
 * points into both ranges. It then draws the grid and axes, the parameter's shape and its live
 * output, and last reads the mouse to edit. Mouse buttons are polled on every render while the
 * graph's window is under the mouse, so holding a button drags a point. The live output is updated
 * under the sound system's lock.
 */
#include "interface/sound/sound_parameter_graph.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dialog/dialog_manager.h"
#include "gucci/input.h"
#include "math/colour.h"
#include "math/vector3.h"
#include "render/renderer.h"
#include "sound/sound_instance.h"
#include "sound/sound_object_id.h"
#include "sound/sound_parameter.h"
#include "sound/sound_system.h"
#include "text/string_utils.h"

namespace
{

constexpr Colour FromFractions(float r, float g, float b, float a)
{
    // Each fraction is scaled to 0..255 and truncated; for example 0.7 gives 178.
    return Colour(static_cast<int>(r * 255.0f), static_cast<int>(g * 255.0f), static_cast<int>(b * 255.0f),
                  static_cast<int>(a * 255.0f));
}

// Minus a quarter turn in radians, used for the text drawn along the plot's left side.
constexpr float kReadUpwards = -std::numbers::pi_v<float> / 2.0f;
constexpr float kNameSize = 16.0f;
constexpr float kNameBelow = 5.0f;
constexpr float kLinkNameLeft = 13.0f;

constexpr int kGridLines = 10;
constexpr Colour kGridColour(60, 60, 120, 100);
constexpr float kAxisLabelSize = 14.0f;
constexpr float kAxisLabelBelow = 1.0f;
constexpr float kInputLabelLeft = 14.0f;
constexpr float kInputLabelAbove = 7.0f;

constexpr float kValueLineWidth = 2.0f;
constexpr Colour kValueLabelColour(255, 128, 128, 255);
constexpr float kValueLabelSize = 13.0f;
constexpr float kValueLabelAbove = 13.0f;
constexpr float kInputLabelRight = 6.5f;
constexpr Colour kFixedLine = FromFractions(0.7f, 0.8f, 1.0f, 0.7f);
constexpr Colour kRangeBand = FromFractions(0.5f, 0.5f, 1.0f, 0.3f);
constexpr Colour kRangeEdge = FromFractions(0.5f, 0.5f, 1.0f, 0.7f);
constexpr Colour kLinkLine = FromFractions(0.5f, 0.5f, 1.0f, 0.9f);
constexpr Colour kLinkGuide = FromFractions(1.0f, 0.5f, 0.5f, 0.2f);
constexpr Colour kLinkBand = FromFractions(0.5f, 0.5f, 1.0f, 0.1f);
constexpr Colour kOutputLine = FromFractions(0.5f, 1.0f, 0.5f, 0.75f);
constexpr Colour kTargetLine = FromFractions(0.5f, 1.0f, 0.5f, 0.35f);

constexpr Colour kAuditionLine(100, 255, 100, 255);
constexpr float kAuditionLineLength = 30.0f;

// Where part lies along a span, as a fraction; 0 for an empty span or
// anything that would not be a number.
float Fraction(float part, float span)
{
    const float fraction = span != 0.0f ? part / span : 0.0f;
    // Also turns a part that is not a number, or an infinite quotient, into 0.
    return std::isfinite(fraction) ? fraction : 0.0f;
}

float Clamp(float value, float minimum, float maximum)
{
    // When minimum exceeds maximum the result is always maximum.
    return std::min(std::max(value, minimum), maximum);
}

// The sound system's preview, when it lives.
SoundInstance* EditorInstance()
{
    return g_soundSystem ? g_soundSystem->GetSoundInstance(g_soundSystem->m_editorInstanceId) : nullptr;
}

LString Number(const char* format, float value)
{
    return MakeLString(ToString(format, value));
}

}  // namespace

void SoundParameterGraph::SetParameter(SoundParameter* parameter, const std::string& name, float minimum,
                                       float maximum)
{
    m_parameter = parameter;
    m_parameterName = name;
    m_valueMinimum = minimum;
    m_valueMaximum = maximum;
}

void SoundParameterGraph::GetPosition(float value, float input, float* x, float* y) const
{
    // Screen y grows downward, so the input minimum sits on the bottom row and the maximum at
    // PlotTop. With m_w 250, m_h 200, values 0..10 and inputs 0..1, value 5 maps to x = 30 + 0.5 *
    // 200 = 130, and input 0.5 maps to y = 170 + 0.5 * (20 - 170) = 95.
    const float bottom = m_h - PlotBottomMargin;
    if (x)
        *x = PlotLeft + Fraction(value - m_valueMinimum, m_valueMaximum - m_valueMinimum) *
                            (m_w - PlotLeft - PlotRightMargin);
    if (y)
        *y = bottom + Fraction(input - m_inputMinimum, m_inputMaximum - m_inputMinimum) * (PlotTop - bottom);
}

void SoundParameterGraph::GetValues(float x, float y, float* value, float* input) const
{
    const float bottom = m_h - PlotBottomMargin;
    // Inverse of GetPosition: with the same sizes, x 130 gives value 0 + (100 / 200) * 10 = 5.
    // Points outside the plot give values outside the ranges; HandleMouseEvents clamps them.
    if (value)
        *value = m_valueMinimum +
                 Fraction(x - PlotLeft, m_w - PlotLeft - PlotRightMargin) * (m_valueMaximum - m_valueMinimum);
    if (input)
        *input = m_inputMinimum + Fraction(y - bottom, PlotTop - bottom) * (m_inputMaximum - m_inputMinimum);
}

void SoundParameterGraph::Render(int x, int y, bool, bool)
{
    if (!m_parameter || !g_renderer)
        return;
    float leftX = 0.0f;
    float leftY = 0.0f;
    float rightX = 0.0f;
    float rightY = 0.0f;
    // The plot's bottom-left and top-right corners.
    GetPosition(m_valueMinimum, m_inputMinimum, &leftX, &leftY);
    GetPosition(m_valueMaximum, m_inputMaximum, &rightX, &rightY);
    g_renderer->TextCentre(x + leftX + (rightX - leftX) / 2, y + leftY + kNameBelow, White, kNameSize,
                           MakeLString(m_parameterName));
    if (m_parameter->m_type == SoundParameter::TypeLinked)
        g_renderer->TextAngled(x + leftX - kLinkNameLeft, y + leftY + (rightY - leftY) / 2, White, kNameSize,
                               kReadUpwards, MakeLString(SoundParameter::GetLinkName(m_parameter->m_link)));
    // Rescaled before anything is drawn or edited, so the points drawn and the edits made lie
    // inside the current ranges.
    RescaleAxis();
    RenderAxis(x, y);
    RenderValues(x, y);
    RenderOutput(x, y);
    HandleMouseEvents(x, y);
}

void SoundParameterGraph::RescaleAxis()
{
    if (!m_parameter)
        return;
    switch (m_parameter->m_type)
    {
        case SoundParameter::TypeFixedValue:
        case SoundParameter::TypeRangedRandom:
            // Fixed and random parameters have no input, so a unit range keeps the plot's height
            // mapping defined.
            m_inputMinimum = 0.0f;
            m_inputMaximum = 1.0f;
            break;
        case SoundParameter::TypeLinked:
            // Without a sound system the last input range stays; the initial 0..0 is an empty
            // span, which Fraction maps to the bottom row.
            if (SoundSystemInterface* game = g_soundSystem ? g_soundSystem->GetInterface() : nullptr)
                game->GetPropertyRange(SoundParameter::GetLinkName(m_parameter->m_link), m_inputMinimum,
                                       m_inputMaximum);
            break;
        default:
            break;
    }
    // The clamp writes back into the parameter, so a narrower range given to the editor moves
    // stored points inward.
    m_parameter->m_inputLow = Clamp(m_parameter->m_inputLow, m_inputMinimum, m_inputMaximum);
    m_parameter->m_inputHigh = Clamp(m_parameter->m_inputHigh, m_inputMinimum, m_inputMaximum);
    m_parameter->m_outputLow = Clamp(m_parameter->m_outputLow, m_valueMinimum, m_valueMaximum);
    m_parameter->m_outputHigh = Clamp(m_parameter->m_outputHigh, m_valueMinimum, m_valueMaximum);
}

void SoundParameterGraph::RenderAxis(int x, int y)
{
    float top = 0.0f;
    float bottom = 0.0f;
    GetPosition(m_valueMinimum, m_inputMaximum, nullptr, &top);
    GetPosition(m_valueMinimum, m_inputMinimum, nullptr, &bottom);
    for (int k = 0; k <= kGridLines; ++k)
    {
        float lineX = 0.0f;
        // kGridLines + 1 lines, both edges included; a value range of 0..10 gives one line per
        // unit.
        GetPosition(m_valueMinimum + k * (m_valueMaximum - m_valueMinimum) / kGridLines, 0.0f, &lineX, nullptr);
        g_renderer->Line(x + lineX, y + top, x + lineX, y + bottom, kGridColour, 1.0f);
    }

    float startX = 0.0f;
    float endX = 0.0f;
    float axisY = 0.0f;
    // The value axis is drawn at input 0. For fixed and random parameters that is the bottom row;
    // for a linked property whose range excludes 0 it falls outside the plot, since GetPosition
    // does not clamp.
    GetPosition(m_valueMinimum, 0.0f, &startX, &axisY);
    GetPosition(m_valueMaximum, 0.0f, &endX, nullptr);
    startX = std::floor(startX);
    endX = std::floor(endX);
    axisY = std::floor(axisY);
    g_renderer->Line(x + startX, y + axisY, x + endX, y + axisY, White, 1.0f);
    g_renderer->TextCentre(x + startX, y + axisY + kAxisLabelBelow, White, kAxisLabelSize,
                           Number("%2.0f", m_valueMinimum));
    g_renderer->TextCentre(x + endX, y + axisY + kAxisLabelBelow, White, kAxisLabelSize,
                           Number("%2.0f", m_valueMaximum));

    // Only a linked parameter has an input axis with labels.
    if (m_parameter->m_type != SoundParameter::TypeLinked)
        return;
    float inputAxisX = 0.0f;
    // The input axis stands at value 0, so a value range that excludes 0 puts it outside the plot.
    GetPosition(0.0f, 0.0f, &inputAxisX, nullptr);
    inputAxisX = std::floor(inputAxisX);
    top = std::floor(top);
    bottom = std::floor(bottom);
    g_renderer->Line(x + inputAxisX, y + top, x + inputAxisX, y + bottom, White, 1.0f);
    g_renderer->Text(x + inputAxisX - kInputLabelLeft, y + top - kInputLabelAbove, White, kAxisLabelSize,
                     Number("%2.0f", m_inputMaximum));
    g_renderer->Text(x + inputAxisX - kInputLabelLeft, y + bottom - kInputLabelAbove, White, kAxisLabelSize,
                     Number("%2.0f", m_inputMinimum));
}

void SoundParameterGraph::RenderValues(int x, int y)
{
    float top = 0.0f;
    float bottom = 0.0f;
    float minimumX = 0.0f;
    GetPosition(m_valueMinimum, m_inputMaximum, &minimumX, &top);
    GetPosition(m_valueMinimum, m_inputMinimum, nullptr, &bottom);
    // All value labels share one row just above the plot's bottom.
    const float labelY = y + bottom - kValueLabelAbove;
    auto label = [&](float atX, float value) {
        g_renderer->TextCentre(x + atX, labelY, kValueLabelColour, kValueLabelSize, Number("%2.2f", value));
    };
    auto vertical = [&](float atX, float fromY, float toY, const Colour& colour) {
        g_renderer->Line(x + atX, y + fromY, x + atX, y + toY, colour, kValueLineWidth);
    };

    const SoundParameter& p = *m_parameter;
    float lowX = 0.0f;
    float highX = 0.0f;
    switch (p.m_type)
    {
        case SoundParameter::TypeFixedValue:
            // Only x is asked for, so the input given is unused.
            GetPosition(p.m_outputLow, 0.0f, &lowX, nullptr);
            vertical(lowX, bottom, top, kFixedLine);
            label(lowX, p.m_outputLow);
            break;
        case SoundParameter::TypeRangedRandom:
            GetPosition(p.m_outputLow, 0.0f, &lowX, nullptr);
            GetPosition(p.m_outputHigh, 0.0f, &highX, nullptr);
            g_renderer->RectFill(x + lowX, y + top, highX - lowX, bottom - top, kRangeBand);
            vertical(lowX, bottom, top, kRangeEdge);
            vertical(highX, bottom, top, kRangeEdge);
            label(lowX, p.m_outputLow);
            label(highX, p.m_outputHigh);
            break;
        case SoundParameter::TypeLinked:
        {
            float lowY = 0.0f;
            float highY = 0.0f;
            // The two points are (outputLow, inputLow) and (outputHigh, inputHigh), joined by the
            // line.
            GetPosition(p.m_outputLow, p.m_inputLow, &lowX, &lowY);
            GetPosition(p.m_outputHigh, p.m_inputHigh, &highX, &highY);
            g_renderer->Line(x + lowX, y + lowY, x + highX, y + highY, kLinkLine, kValueLineWidth);
            // The lower point drops to the input minimum, the other rises to the maximum.
            const bool firstBelow = p.m_inputHigh >= p.m_inputLow;
            vertical(lowX, lowY, firstBelow ? bottom : top, kLinkLine);
            vertical(highX, highY, firstBelow ? top : bottom, kLinkLine);
            // Faint guides run from the plot's left edge to each point, marking its input level
            // beside the angled input labels.
            g_renderer->Line(x + minimumX, y + lowY, x + lowX, y + lowY, kLinkGuide, kValueLineWidth);
            g_renderer->Line(x + minimumX, y + highY, x + highX, y + highY, kLinkGuide, kValueLineWidth);
            g_renderer->RectFill(x + lowX, y + top, highX - lowX, bottom - top, kLinkBand);
            label(lowX, p.m_outputLow);
            label(highX, p.m_outputHigh);
            g_renderer->TextAngled(x + minimumX + kInputLabelRight, y + lowY, kValueLabelColour, kValueLabelSize,
                                   kReadUpwards, Number("%2.2f", p.m_inputLow));
            g_renderer->TextAngled(x + minimumX + kInputLabelRight, y + highY, kValueLabelColour, kValueLabelSize,
                                   kReadUpwards, Number("%2.2f", p.m_inputHigh));
            break;
        }
        default:
            break;
    }
}

void SoundParameterGraph::RenderOutput(int x, int y)
{
    SoundParameter& p = *m_parameter;
    // A fixed value has no live output to show.
    if (p.m_type != SoundParameter::TypeRangedRandom && p.m_type != SoundParameter::TypeLinked)
        return;
    {
        // The preview is the mixing thread's too.
        SoundSystem::Lock lock(g_soundSystem);
        if (SoundInstance* preview = EditorInstance())
            preview->UpdateParameter(p);
        else if (p.m_type == SoundParameter::TypeLinked && g_soundSystem)
            p.Recalculate(g_soundSystem->GetInterface()->GetPropertyValue(SoundParameter::GetLinkName(p.m_link),
                                                                          SoundObjectId(), Vector3()));
    }

    float top = 0.0f;
    float bottom = 0.0f;
    float minimumX = 0.0f;
    GetPosition(m_valueMinimum, m_inputMaximum, &minimumX, &top);
    GetPosition(m_valueMinimum, m_inputMinimum, nullptr, &bottom);
    float outputX = 0.0f;
    if (p.m_type == SoundParameter::TypeRangedRandom)
    {
        float targetX = 0.0f;
        GetPosition(p.GetOutput(), 0.0f, &outputX, nullptr);
        GetPosition(p.m_target, 0.0f, &targetX, nullptr);
        g_renderer->Line(x + outputX, y + top, x + outputX, y + bottom, kOutputLine, 1.0f);
        g_renderer->Line(x + targetX, y + top, x + targetX, y + bottom, kTargetLine, 1.0f);
        return;
    }
    float inputY = 0.0f;
    // A linked parameter gets an L shape: from its input level on the left edge across to its
    // output, then down to the bottom.
    GetPosition(p.GetOutput(), p.m_input, &outputX, &inputY);
    g_renderer->Line(x + minimumX, y + inputY, x + outputX, y + inputY, kTargetLine, 1.0f);
    g_renderer->Line(x + outputX, y + inputY, x + outputX, y + bottom, kTargetLine, 1.0f);
}

void SoundParameterGraph::HandleMouseEvents(int x, int y)
{
    // 51 is PlotLeft + PlotRightMargin + 1 and also PlotTop + PlotBottomMargin + 1, so a smaller
    // graph leaves less than one pixel of plot.
    if (!g_inputManager || !g_dialogManager || m_w < MinEditableSize || m_h < MinEditableSize)
        return;
    // The mouse position is taken relative to the graph's top-left corner.
    const float mouseX = static_cast<float>(g_inputManager->m_mouseX - x);
    const float mouseY = static_cast<float>(g_inputManager->m_mouseY - y);
    if (mouseX < 0.0f || mouseY < 0.0f || mouseX > m_w || mouseY > m_h)
        return;
    // A window lying over the graph takes the mouse.
    int windowId = -1;
    int componentId = -1;
    g_dialogManager->LookUnderMouse(windowId, componentId);
    if (windowId != m_windowId)
        return;

    float value = 0.0f;
    float input = 0.0f;
    GetValues(mouseX, mouseY, &value, &input);
    // Clamping keeps edits inside the ranges even from the margins. A value that is not a number
    // passes through the clamp, and the next check rejects it.
    value = Clamp(value, m_valueMinimum, m_valueMaximum);
    input = Clamp(input, m_inputMinimum, m_inputMaximum);
    if (!std::isfinite(value) || !std::isfinite(input))
        return;
    // The button states are polled rather than taken from events, so each render with a button
    // held edits again.
    const bool left = g_inputManager->m_lmb;
    const bool right = g_inputManager->m_rmb;
    // The strip covers columns 0 to 19. Between 19 and PlotLeft (30) the mouse still edits the
    // plot, with the value clamped to the minimum.
    if (mouseX > AuditionStripWidth)
        EditPlot(value, input, left, right);
    else
        Audition(x, y, mouseY, input, left);
}

void SoundParameterGraph::EditPlot(float value, float input, bool left, bool right)
{
    SoundParameter& p = *m_parameter;
    switch (p.m_type)
    {
        case SoundParameter::TypeFixedValue:
            if (left)
            {
                p.m_outputLow = value;
                p.Recalculate(0.0f);
            }
            break;
        case SoundParameter::TypeRangedRandom:
            if (left)
            {
                // Left sets the low end and pushes the high end up to keep low <= high; right does
                // the converse. With low 2 and high 5, a right click at 1 sets both to 1.
                p.m_outputLow = value;
                p.m_outputHigh = std::max(p.m_outputHigh, value);
                p.Recalculate(0.0f);
            }
            if (right)
            {
                p.m_outputHigh = value;
                p.m_outputLow = std::min(p.m_outputLow, value);
                p.Recalculate(0.0f);
            }
            break;
        case SoundParameter::TypeLinked:
            if (left)
            {
                // Left moves the low point and right the high point. No recalculation happens
                // here; RenderOutput on the next render applies the change.
                p.m_inputLow = input;
                p.m_outputLow = value;
                p.m_outputHigh = std::max(p.m_outputHigh, value);
            }
            if (right)
            {
                p.m_inputHigh = input;
                p.m_outputHigh = value;
                p.m_outputLow = std::min(p.m_outputLow, value);
            }
            break;
        default:
            break;
    }
}

void SoundParameterGraph::Audition(int x, int y, float mouseY, float input, bool left)
{
    // Hovering the strip draws a marker at the mouse's height. A left press also forces the input,
    // but only for a linked parameter and only while a preview exists.
    g_renderer->Line(x, y + mouseY, x + kAuditionLineLength, y + mouseY, kAuditionLine, 1.0f);
    if (!left || m_parameter->m_type != SoundParameter::TypeLinked)
        return;
    SoundSystem::Lock lock(g_soundSystem);
    if (SoundInstance* preview = EditorInstance())
    {
        // The preview's parameter of this name and the edited parameter are both forced to the
        // input under the mouse, inside the same lock.
        preview->ForceParameter(m_parameterName, input);
        m_parameter->ForceInput(input);
    }
}
