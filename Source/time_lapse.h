#pragma once

#include "debug/debug_utils.h"

// The time-lapse recorder. Videos cannot be encoded yet, so a recording
// never starts: it never records and its capture step does nothing.
class TimeLapse
{
public:
    bool IsRecording() const { return false; }
    void HandleTimeLapseVideo() {}
    // Would start a recording; says in the log why it does not.
    bool SetupTheora()
    {
        AppDebugOut("TimeLapse : recording is not available yet\n");
        return false;
    }
    void PrepareShutdown() {}
};
