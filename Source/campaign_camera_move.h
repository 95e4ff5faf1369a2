#pragma once

#include "math/vector3.h"
#include "world/object_id.h"

// A scripted flight of the camera, or a track of one object: x and y are the
// camera centre in cells, z its zoom. A move ends at its end time; a track
// lasts until the campaign lets it go.
class CampaignCameraMove
{
public:
    bool IsTrack() const { return m_track.IsValid(); }
    // How far through its flight the move is at the time, from 0; above 1
    // once it has arrived.
    float Progress(double now) const;
    // The camera at that progress: it leaves the start, swells its zoom by
    // m_zoomOut on the way and settles on the end.
    Vector3 PointAt(float progress) const;

    Vector3 m_start;
    Vector3 m_end;
    double m_startTime = 0.0;
    // 0 for a track.
    double m_endTime = 0.0;
    // Holds the queue, and a click skips to the end.
    bool m_wait = false;
    float m_zoomOut = 1.0f;
    ObjectId m_track;
};
