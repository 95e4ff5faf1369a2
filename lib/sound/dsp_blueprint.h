#pragma once

#include "tosser/darray.h"

// One parameter of a DSP effect: its name, the range the editor offers, its
// default and how it reaches the effect.
class DspParameterBlueprint
{
public:
    static constexpr int kNameLength = 256;
    enum
    {
        TypeFloat,
        TypeInteger,
        NumDataTypes
    };

    char m_name[kNameLength] = {};
    float m_min = 0.0f;
    float m_max = 0.0f;
    float m_default = 0.0f;
    int m_dataType = TypeFloat;
};

// One DSP effect definition; its place in the definitions file is its type.
class DspBlueprint
{
public:
    static constexpr int kNameLength = 256;

    DspBlueprint() = default;
    ~DspBlueprint();
    DspBlueprint(const DspBlueprint&) = delete;
    DspBlueprint& operator=(const DspBlueprint&) = delete;

    // Null past the last parameter; each pointer given also gets its field.
    DspParameterBlueprint* GetParameter(int index, float* minimum, float* maximum, float* defaultValue,
                                        int* dataType) const;

    char m_name[kNameLength] = {};
    DArray<DspParameterBlueprint*> m_params;
};
