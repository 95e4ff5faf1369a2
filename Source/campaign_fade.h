#pragma once

#include "math/colour.h"

// A colour laid over the whole screen, blending from one colour to another
// over real time. It holds its end colour once there.
class CampaignFade
{
public:
    Colour GetCurrentColour(double now) const;

    Colour m_from = NoColour;
    Colour m_to = NoColour;
    double m_startTime = 0.0;
    double m_endTime = 0.0;
    // Holds the queue until the end time has passed.
    bool m_wait = false;
};
