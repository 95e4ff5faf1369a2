/*
 * A DspBlueprint owns the parameter blueprints in its array and deletes them when it is destroyed.
 * GetParameter reads one parameter by index and copies its fields into whichever output pointers
 * are not null.
 */
#include "sound/dsp_blueprint.h"

DspBlueprint::~DspBlueprint()
{
    m_params.EmptyAndDelete();
}

DspParameterBlueprint* DspBlueprint::GetParameter(int index, float* minimum, float* maximum, float* defaultValue,
                                                  int* dataType) const
{
    // A slot that is out of range or empty gives null and leaves every output untouched.
    if (!m_params.ValidIndex(index))
        return nullptr;
    DspParameterBlueprint* parameter = m_params.GetData(index);
    if (minimum)
        *minimum = parameter->m_min;
    if (maximum)
        *maximum = parameter->m_max;
    if (defaultValue)
        *defaultValue = parameter->m_default;
    if (dataType)
        *dataType = parameter->m_dataType;
    return parameter;
}
