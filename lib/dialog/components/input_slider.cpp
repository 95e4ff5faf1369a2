/*
 * Maps the mouse's x across the slider's width onto a range and writes the result into a bound
 * unsigned char, int or float. A press or a drag computes the value; Write stores it only when it
 * differs from what is stored and reports a value change to the window only then. RegisterData
 * binds a variable and enables the slider; DetachData unbinds it and resets the range but leaves
 * it enabled.
 */
#include "dialog/components/input_slider.h"

#include <algorithm>
#include <cmath>

#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "math/math_utils.h"

namespace
{
constexpr float kFloatTolerance = 0.000001f;
constexpr int kCharMax = 255;
}  // namespace

void InputSlider::InputEvent(DialogInputEvent* event)
{
    if (event->m_type != DialogInputEvent::TypeMouseDown && event->m_type != DialogInputEvent::TypeMouseDrag)
        return;
    // A slider of zero width gives 0; the fraction is held between 0 and 1, so a drag past either
    // end stops at min or max.
    float fraction = m_w > 0.0f ? event->m_localMouseX / m_w : 0.0f;
    fraction = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
    // Wide, so that a range spanning the whole int neither overflows nor
    // loses its ends.
    double value = static_cast<double>(m_min) + (static_cast<double>(m_max) - m_min) * fraction;
    // An unchanged value sends no report, so dragging within one step stays quiet.
    if (!Write(value))
        return;
    DialogInputEvent changed;
    changed.m_type = DialogInputEvent::TypeValueChanged;
    changed.m_componentId = m_id;
    if (g_dialogManager)
        g_dialogManager->SendEvent(m_windowId, &changed);
}

bool InputSlider::Write(double value)
{
    if (!IsAttached())
        return false;
    switch (m_dataType)
    {
        case DataInt:
        {
            int* data = static_cast<int*>(m_data);
            // Whole values truncate, so 49.9 stores 49.
            int whole = TruncateToInt(value);
            if (whole == *data)
                return false;
            *data = whole;
            return true;
        }
        case DataFloat:
        {
            float* data = static_cast<float*>(m_data);
            // Compared as stored, so the same spot never counts as a change.
            auto stored = static_cast<float>(value);
            // Differences under a millionth are taken as no change.
            if (std::fabs(stored - *data) < kFloatTolerance)
                return false;
            *data = stored;
            return true;
        }
        case DataChar:
        {
            auto* data = static_cast<unsigned char*>(m_data);
            auto whole = static_cast<unsigned char>(std::clamp(TruncateToInt(value), 0, kCharMax));
            if (whole == *data)
                return false;
            *data = whole;
            return true;
        }
        default:
            return false;
    }
}

void InputSlider::RegisterData(unsigned char* data, int min, int max)
{
    // Held to what a byte holds: wrapped bounds would run the slider backward.
    Bind(DataChar, data, std::clamp(min, 0, kCharMax), std::clamp(max, 0, kCharMax));
}

void InputSlider::RegisterData(int* data, int min, int max)
{
    Bind(DataInt, data, min, max);
}

void InputSlider::RegisterData(float* data, float min, float max)
{
    // Float ranges are held as whole numbers: 0.5 to 2.5 becomes 0 to 2.
    Bind(DataFloat, data, TruncateToInt(min), TruncateToInt(max));
}

void InputSlider::Bind(int dataType, void* data, int min, int max)
{
    m_dataType = dataType;
    m_data = data;
    m_min = min;
    m_max = max;
    m_enabled = true;
}

void InputSlider::DetachData()
{
    m_dataType = DataNone;
    m_data = nullptr;
    m_min = UnboundMin;
    m_max = UnboundMax;
}

float InputSlider::GetValue() const
{
    // An unbound slider reads as 0.
    if (!IsAttached())
        return 0.0f;
    switch (m_dataType)
    {
        case DataChar:
            return *static_cast<const unsigned char*>(m_data);
        case DataInt:
            return static_cast<float>(*static_cast<const int*>(m_data));
        default:
            return *static_cast<const float*>(m_data);
    }
}
