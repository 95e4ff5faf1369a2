#pragma once

#include "debug/slice_clock.h"

// A clock that moves on by a fixed step at every reading: work sliced by it
// does the same amount in a slice on every machine and in every build.
class SteppedClock : public SliceClock
{
public:
    explicit SteppedClock(double secondsPerReading) : m_step(secondsPerReading) {}

    double Now() override
    {
        m_now += m_step;
        return m_now;
    }

private:
    double m_step;
    double m_now = 0.0;
};
