#pragma once

#include <string>

#include "dialog/dialog_component.h"

class DialogWindow;

// Edits a caller's unsigned char, int, float or string as one line of text.
// A click gives it its window's keyboard focus; typed characters go on the
// end, Backspace takes the last off, and Enter writes the text to the
// variable within the bounds and reports the change. A bound string follows
// every keystroke. The variable must outlive the field.
class InputField : public DialogComponent
{
public:
    enum DataType
    {
        DataNone = 0,
        DataChar = 1,
        DataInt = 2,
        DataFloat = 3,
        DataString = 4,
    };
    enum Align
    {
        AlignLeft = -1,
        AlignCentre = 0,
        AlignRight = 1,
    };

    // Longer text is no number anyone means to type.
    static constexpr int MaxNumberLength = 32;
    static constexpr float DefaultLowBound = -999999.0f;
    static constexpr float DefaultHighBound = 999999.0f;

    InputField();

    void Render(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    // Each binding takes input from now on and shows the value; a null
    // variable disables the field instead. A char's bounds are held within
    // 0 to 255.
    void RegisterChar(unsigned char* value);
    void RegisterInt(int* value);
    void RegisterFloat(float* value);
    // The field then takes no more than maxLength characters.
    void RegisterString(std::string* value, int maxLength);
    void Disable();
    // Holds a bound number within the bounds (whole numbers truncated, not a
    // number as 0) and a bound string within the maximum length.
    void ClampToBounds();
    // Shows the bound value and reports it to the window.
    void Refresh();

    int m_dataType = DataNone;
    std::string m_text;
    unsigned char* m_charValue = nullptr;
    int* m_intValue = nullptr;
    float* m_floatValue = nullptr;
    std::string* m_stringValue = nullptr;
    // For a string, m_highBound is the maximum length.
    float m_lowBound = DefaultLowBound;
    float m_highBound = DefaultHighBound;
    int m_align = AlignCentre;
    // The caret stays lit for a second after a key.
    double m_lastKeyTime = 0.0;

private:
    // False, with the field disabled, for a null variable.
    bool Bind(int dataType, const void* value);
    // An input scroller's step.
    void Step(float amount);
    void TypeKey(int keyCode, DialogWindow& parent);
    void Commit();
    double ReadNumber() const;
    // Within the bounds; not a number becomes 0 first.
    void WriteNumber(double value);
    // The bound value as shown; the text itself without a binding.
    std::string FormatValue() const;
    bool IsBeingEdited() const;
    size_t MaxTextLength() const;
};
