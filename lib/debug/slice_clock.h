#pragma once

// Where work that is sliced by time reads the time. The game reads the real
// clock; a test hands in a clock of its own, so that a slice holds the same
// work on a fast machine as on a slow one.
class SliceClock
{
public:
    virtual ~SliceClock() = default;
    // Seconds from any fixed start.
    virtual double Now() = 0;

    // The process's clock, GetHighResTime.
    static SliceClock& Real();
};
