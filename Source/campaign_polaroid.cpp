#include "campaign_polaroid.h"

#include "math/math_utils.h"
#include "math/noise.h"

namespace
{
constexpr float kGrowRate = 3.0f;
constexpr float kTiltScale = 2.0f;
// How far a photo is pushed towards the nearer edge of the view, in cells,
// so it covers less of the scene in the middle.
constexpr float kEdgePush = 0.8f;

float PushTowardsEdge(float at, float low, float high)
{
    if (high <= low)
        return at;
    return at + ((at - low) / (high - low) - 0.5f) * kEdgePush;
}

// Runs from 1 when shown down to 0 once grown; the curves clamp it.
float Growth(double created, double timeIndex)
{
    return 1.0f - kGrowRate * static_cast<float>(timeIndex - created);
}
}  // namespace

float CampaignPolaroid::WidthAt(double timeIndex) const
{
    return BezierCurve(Growth(m_created, timeIndex), m_sizeFrom, m_sizeFrom, m_sizeTo, m_sizeTo);
}

float CampaignPolaroid::AlphaAt(double timeIndex) const
{
    return BezierCurve(Growth(m_created, timeIndex), 0.0f, 0.0f, 1.0f, 1.0f);
}

void CampaignPolaroid::GetCorners(int listPosition, double timeIndex, float aspect, float left, float right, float top,
                                  float bottom, Vector2 corners[4]) const
{
    const float width = WidthAt(timeIndex);
    const float angle = kTiltScale * InterpolatedNoise2D(static_cast<float>(listPosition), 0.0f);
    const Vector2 centre(PushTowardsEdge(m_position.x, left, right), PushTowardsEdge(m_position.y, top, bottom));
    Vector2 across(0.5f * width, 0.0f);
    Vector2 down(0.0f, 0.5f * width * aspect);
    across.Rotate(angle);
    down.Rotate(angle);
    corners[0] = centre - across - down;
    corners[1] = centre + across - down;
    corners[2] = centre + across + down;
    corners[3] = centre - across + down;
}
