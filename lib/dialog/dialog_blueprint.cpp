// Placeholder until the layout reader lands.
#include "dialog/dialog_blueprint.h"

float DialogPosition::GetPosition(float parentSize) const
{
    switch (m_type)
    {
        case ModeAbsolute:
            return m_value;
        case ModeRelative:
            return parentSize + m_value;
        case ModeScaled:
            return m_value / 10000.0f * parentSize;
        default:
            return 0.0f;
    }
}

DialogBlueprint::~DialogBlueprint()
{
    m_components.EmptyAndDelete();
}

bool DialogBlueprint::LoadBlueprint(const std::string&)
{
    return false;
}
