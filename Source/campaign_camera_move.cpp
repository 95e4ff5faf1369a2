#include "campaign_camera_move.h"

#include <algorithm>

#include "math/math_utils.h"

float CampaignCameraMove::Progress(double now) const
{
    return std::max(0.0f, static_cast<float>((now - m_startTime) / (m_endTime - m_startTime)));
}

// The curve runs from its last control point at 0 to its first at 1, hence
// the reversed parameter.
Vector3 CampaignCameraMove::PointAt(float progress) const
{
    const Vector3 swell(m_start.x, m_start.y, m_start.z * m_zoomOut);
    return BezierCurve(1.0f - progress, m_start, swell, m_end, m_end);
}
