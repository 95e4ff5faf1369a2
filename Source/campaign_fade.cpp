/*
 * Gives the fade's colour at a moment: the end colour from the end time on, which also keeps a
 * zero-length fade from dividing by zero, the start colour up to the start time, and a linear
 * blend between.
 */
#include "campaign_fade.h"

#include <algorithm>

namespace
{
constexpr int kOpaque = 255;
}

Colour CampaignFade::GetCurrentColour(double now) const
{
    if (now >= m_endTime)
        return m_to;
    if (now <= m_startTime)
        return m_from;
    const float t = std::clamp(static_cast<float>((now - m_startTime) / (m_endTime - m_startTime)), 0.0f, 1.0f);
    Colour colour = m_to * t + m_from * (1.0f - t);
    // Truncating both halves would let an opaque fade flicker through.
    if (m_from.m_a == kOpaque && m_to.m_a == kOpaque)
        colour.m_a = kOpaque;
    return colour;
}
