#pragma once

#include "dialog/dialog_component.h"

// Sets a caller's number from where the mouse presses along it. The number
// must outlive the slider or be detached first.
class InputSlider : public DialogComponent
{
public:
    enum DataType
    {
        DataNone = 0,
        DataChar = 1,
        DataInt = 2,
        DataFloat = 3,
    };

    void InputEvent(DialogInputEvent* event) override;

    // A char's range is held to 0 to 255; a float's bounds are truncated to
    // whole numbers.
    void RegisterData(unsigned char* data, int min, int max);
    void RegisterData(int* data, int min, int max);
    void RegisterData(float* data, float min, float max);
    void DetachData();
    bool IsAttached() const { return m_dataType != DataNone && m_data; }
    // 0 while nothing is bound.
    float GetValue() const;

    // The range while nothing is bound.
    static constexpr int UnboundMin = 0;
    static constexpr int UnboundMax = 999;

    int m_dataType = DataNone;
    void* m_data = nullptr;
    int m_min = UnboundMin;
    int m_max = UnboundMax;

private:
    void Bind(int dataType, void* data, int min, int max);
    // True when the bound value changed.
    bool Write(double value);
};
