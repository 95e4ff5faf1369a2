/*
 * Binds one caller variable through Bind and keeps m_text as the text on screen. Keys edit m_text;
 * Enter parses it into the variable with Commit, clamps it and calls Refresh, which reloads the
 * text and reports a value change straight to the window. Scroller steps arrive as callback events
 * and go through Step. Numbers of every type pass through ReadNumber and WriteNumber as doubles,
 * so bounds and clamping are applied once, in one place. While the field lacks focus, Render
 * reloads m_text from the variable, so outside changes show and an edit left without Enter is
 * dropped.
 */
#include "dialog/components/input_field.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "debug/debug_utils.h"
#include "dialog/components/clip_scope.h"
#include "dialog/components/component_lookup.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "dialog/dialog_window.h"
#include "gucci/input.h"
#include "gucci/key_codes.h"
#include "math/colour.h"
#include "math/math_utils.h"
#include "render/renderer.h"
#include "text/string_utils.h"

namespace
{

constexpr int kCharMax = 255;
// Printable ASCII: the fonts draw nothing else.
constexpr int kFirstTyped = 32;
constexpr int kLastTyped = 126;
constexpr float kTextMargin = 5.0f;
constexpr float kTextShare = 0.6f;
constexpr float kCaretInset = 2.0f;
// Blinks with the clock's fraction of a second: lit for the first half of each second, and
// steadily lit for a second after a key.
constexpr double kCaretSteadyTime = 1.0;
constexpr double kCaretBlinkOn = 0.5;

double Now()
{
    // Without a dialog manager the time stays 0.
    return g_dialogManager ? g_dialogManager->Now() : 0.0;
}

}  // namespace

InputField::InputField()
{
    m_type = TypeInputField;
    // Stays disabled until a variable is bound.
    m_enabled = false;
}

void InputField::RegisterChar(unsigned char* value)
{
    m_charValue = value;
    if (!Bind(DataChar, value))
        return;
    // The default bounds of -999999 to 999999 become 0 to 255, so numbers typed or stepped past a
    // byte stop at its ends.
    m_lowBound = std::max(m_lowBound, 0.0f);
    m_highBound = std::min(m_highBound, static_cast<float>(kCharMax));
}

void InputField::RegisterInt(int* value)
{
    m_intValue = value;
    Bind(DataInt, value);
}

void InputField::RegisterFloat(float* value)
{
    m_floatValue = value;
    Bind(DataFloat, value);
}

void InputField::RegisterString(std::string* value, int maxLength)
{
    m_stringValue = value;
    // The length is kept only when the binding succeeds.
    if (Bind(DataString, value))
        m_highBound = static_cast<float>(maxLength);
}

bool InputField::Bind(int dataType, const void* value)
{
    if (!value)
    {
        Disable();
        return false;
    }
    m_dataType = dataType;
    m_enabled = true;
    // Shown at once, so the first key typed goes on the end of the value.
    m_text = FormatValue();
    return true;
}

void InputField::Disable()
{
    m_text.clear();
    m_dataType = DataNone;
    m_enabled = false;
}

void InputField::ClampToBounds()
{
    if (m_dataType == DataString)
    {
        if (m_stringValue->size() > MaxTextLength())
            m_stringValue->resize(MaxTextLength());
        return;
    }
    // Rewriting the current value applies the bounds; it reads the variable, not the text being
    // typed.
    WriteNumber(ReadNumber());
}

void InputField::Refresh()
{
    DialogWindow* parent = FindDialogWindow(m_windowId);
    AppAssert(parent);
    m_text = FormatValue();
    DialogInputEvent changed;
    changed.m_type = DialogInputEvent::TypeValueChanged;
    changed.m_componentId = m_id;
    // Sent straight to the window rather than through the manager.
    parent->InputEvent(&changed);
}

void InputField::InputEvent(DialogInputEvent* event)
{
    DialogWindow* parent = FindDialogWindow(m_windowId);
    AppAssert(parent);
    // A press on any component of the window clears the focus first, so
    // it stays with the field clicked last.
    if (event->LeftClick())
        parent->m_focusComponentId = m_id;
    else if (event->m_type == DialogInputEvent::TypeCallback)
        Step(event->m_amount);
    else if (event->m_type == DialogInputEvent::TypeKeyDown)
        TypeKey(event->m_key, *parent);
}

void InputField::Step(float amount)
{
    // Summed wide, so a step past the type's range meets the bounds
    // instead of wrapping.
    switch (m_dataType)
    {
        case DataChar:
        case DataInt:
            // Whole types drop the fraction before adding: a step of 0.5 does nothing to an int,
            // and 2.5 adds 2.
            WriteNumber(ReadNumber() + std::trunc(amount));
            break;
        case DataFloat:
            WriteNumber(ReadNumber() + amount);
            break;
        default:
            return;
    }
    Refresh();
}

void InputField::TypeKey(int keyCode, DialogWindow& parent)
{
    // Resets the caret's steady second for every key, Enter and refused keys included.
    m_lastKeyTime = Now();
    if (keyCode == KEY_ENTER)
    {
        // Enter ends the edit; Render reloads the text from the variable from then on.
        parent.m_focusComponentId = -1;
        Commit();
        ClampToBounds();
        Refresh();
        return;
    }
    if (keyCode == KEY_BACKSPACE)
    {
        if (m_text.empty())
            return;
        m_text.pop_back();
    }
    else
    {
        int character = g_inputManager ? g_inputManager->GetKeyAscii(keyCode) : 0;
        // Keys held with Control are taken as shortcuts and not typed.
        if (character < kFirstTyped || character > kLastTyped || g_keys[KEY_CONTROL])
            return;
        // Refused rather than cut later, so what the player sees is what
        // Enter keeps.
        if (m_text.size() >= MaxTextLength())
            return;
        m_text.push_back(static_cast<char>(character));
        ClampToBounds();
    }
    // A bound string takes every change at once, Backspace included; numbers wait for Enter.
    if (m_dataType == DataString)
        *m_stringValue = m_text;
}

void InputField::Commit()
{
    switch (m_dataType)
    {
        case DataChar:
        case DataInt:
            // strtoll saturates, so a run of digits meets the bounds.
            WriteNumber(static_cast<double>(std::strtoll(m_text.c_str(), nullptr, 10)));
            break;
        case DataFloat:
            WriteNumber(std::strtod(m_text.c_str(), nullptr));
            break;
        case DataString:
            *m_stringValue = m_text;
            break;
        default:
            break;
    }
}

double InputField::ReadNumber() const
{
    switch (m_dataType)
    {
        case DataChar:
            return *m_charValue;
        case DataInt:
            return *m_intValue;
        case DataFloat:
            return *m_floatValue;
        default:
            return 0.0;
    }
}

void InputField::WriteNumber(double value)
{
    // Bounds are applied high first, then low, so if the low bound exceeds the high one the low
    // bound wins. With bounds 0 to 100, 150 becomes 100.
    if (!std::isfinite(value))
        value = 0.0;
    if (value > m_highBound)
        value = m_highBound;
    if (value < m_lowBound)
        value = m_lowBound;
    switch (m_dataType)
    {
        case DataChar:
            *m_charValue = static_cast<unsigned char>(std::clamp(TruncateToInt(value), 0, kCharMax));
            break;
        case DataInt:
            *m_intValue = TruncateToInt(value);
            break;
        case DataFloat:
            *m_floatValue = static_cast<float>(std::clamp(value, -static_cast<double>(FLT_MAX),
                                                          static_cast<double>(FLT_MAX)));
            break;
        default:
            break;
    }
}

std::string InputField::FormatValue() const
{
    switch (m_dataType)
    {
        case DataChar:
            return ToString("%d", *m_charValue);
        case DataInt:
            return ToString("%d", *m_intValue);
        case DataFloat:
            // Floats show two decimals: 3.14159 shows as "3.14".
            return ToString("%.2f", static_cast<double>(*m_floatValue));
        case DataString:
            return *m_stringValue;
        default:
            return m_text;
    }
}

bool InputField::IsBeingEdited() const
{
    const DialogWindow* parent = FindDialogWindow(m_windowId);
    // Needs both the manager's focus on this window and the window's focus on this field.
    return parent && g_dialogManager->GetWindowFocus() == m_windowId && parent->m_focusComponentId == m_id;
}

size_t InputField::MaxTextLength() const
{
    if (m_dataType != DataString)
        return MaxNumberLength;
    // A negative length bound allows no characters.
    return static_cast<size_t>(std::max(TruncateToInt(m_highBound), 0));
}

void InputField::Render(DialogRenderEvent* event)
{
    bool editing = IsBeingEdited();
    if (g_renderer)
    {
        float x = event->m_x;
        float y = event->m_y;
        // Enabled fields draw at alpha 200, disabled ones at 50.
        int alpha = m_enabled ? 200 : 50;
        // A sunken box: dark above and left, light below and right.
        Colour dark(100, 100, 100, alpha);
        Colour light(200, 200, 200, alpha);
        g_renderer->RectFill(x, y, m_w, m_h, Colour(0, 0, 0, alpha));
        g_renderer->Line(x, y, x + m_w, y, dark, 1.0f);
        g_renderer->Line(x, y, x, y + m_h, dark, 1.0f);
        g_renderer->Line(x + m_w, y, x + m_w, y + m_h, light, 1.0f);
        g_renderer->Line(x, y + m_h, x + m_w, y + m_h, light, 1.0f);

        // Text height is 60% of the field's: a 20 high field draws 12 high text.
        float size = kTextShare * m_h;
        LString text = MakeLString(m_text);
        float textWidth = g_renderer->TextWidth(text, size);
        // A long string keeps its end, where typing happens, in view.
        int align = m_dataType == DataString && textWidth > m_w ? AlignRight : m_align;
        float textX = x + m_w * 0.5f - textWidth * 0.5f;
        if (align == AlignLeft)
            textX = x + kTextMargin;
        else if (align == AlignRight)
            textX = x + m_w - textWidth - kTextMargin;
        float textY = y + m_h * 0.5f - size * 0.5f;

        // The clip rectangle is in screen space, so the field's position within its window is
        // mapped through the skin, which may move the window.
        float windowX = x - m_x;
        float windowY = y - m_y;
        DialogWindow* parent = FindDialogWindow(m_windowId);
        if (DialogRenderer* skin = g_dialogManager ? g_dialogManager->GetRenderer() : nullptr; skin && parent)
            skin->CalculateScreenPosition(parent, windowX, windowY);
        ClipScope clip(windowX + m_x, windowY + m_y, m_w, m_h);
        g_renderer->Text(textX, textY, White, size, text);
        double now = Now();
        double fraction = now - std::floor(now);
        if (editing && (fraction < kCaretBlinkOn || now - m_lastKeyTime < kCaretSteadyTime))
        {
            // The caret sits just past the end of the text, where the next character goes.
            float caretX = textX + textWidth + 1.0f;
            g_renderer->Line(caretX, y + kCaretInset, caretX, y + m_h - kCaretInset, White, 1.0f);
        }
    }
    // Done after drawing, so this frame shows the text as it was.
    if (!editing)
        m_text = FormatValue();
}
