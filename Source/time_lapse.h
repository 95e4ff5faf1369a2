#pragma once

// The time-lapse recorder. Nothing starts a recording yet, so it never
// records and its capture step does nothing.
class TimeLapse
{
public:
    bool IsRecording() const { return false; }
    void HandleTimeLapseVideo() {}
};
