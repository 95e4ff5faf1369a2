#pragma once

#include "debug/slice_clock.h"

// A clock that stands still until the test moves it, so clicks, blinking
// and double clicks are timed the same on every machine.
class StillClock : public SliceClock
{
public:
    explicit StillClock(double now = 100.0) : m_now(now) {}

    double Now() override { return m_now; }

    double m_now;
};
