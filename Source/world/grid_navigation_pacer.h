#pragma once

#include <algorithm>

#include "debug/slice_clock.h"

// Keeps a sliced piece of the route finder's work within the frame's
// deadline. Reading the clock costs about as much as one unit of the work,
// so it is read only every so many units: at most MaxUnitsBetweenReads, and
// never more than fit in a quarter of the time left at the pace of the units
// since the last reading. Near the deadline it is read before every unit,
// and a slice ends within one unit of its budget.
class GridNavigationPacer
{
public:
    GridNavigationPacer(SliceClock& clock, double deadline) : GridNavigationPacer(clock, clock.Now(), deadline) {}
    // With the clock's reading at the start, when the caller has just made it.
    GridNavigationPacer(SliceClock& clock, double now, double deadline)
        : m_clock(clock), m_deadline(deadline), m_lastRead(now), m_expired(now >= deadline)
    {
    }

    // The time at the last reading of the clock.
    double LastReading() const { return m_lastRead; }
    // A unit that cost far more than the pace so far was just done: the
    // clock is read before the next.
    void ReadBeforeNext() { m_unitsSinceRead = m_unitsBetweenReads; }

    // Whether another unit of work fits before the deadline.
    bool Continue()
    {
        if (m_expired)
            return false;
        if (m_unitsSinceRead == m_unitsBetweenReads)
        {
            double now = m_clock.Now();
            if (now >= m_deadline)
            {
                m_expired = true;
                return false;
            }
            double perUnit = (now - m_lastRead) / m_unitsSinceRead;
            double unitsThatFit = ShareOfTimeLeft * (m_deadline - now) / std::max(perUnit, 1.0e-9);
            m_unitsBetweenReads =
                static_cast<int>(std::clamp(unitsThatFit, 1.0, static_cast<double>(MaxUnitsBetweenReads)));
            m_lastRead = now;
            m_unitsSinceRead = 0;
        }
        ++m_unitsSinceRead;
        return true;
    }

private:
    static constexpr int MaxUnitsBetweenReads = 64;
    static constexpr double ShareOfTimeLeft = 0.25;

    SliceClock& m_clock;
    double m_deadline;
    double m_lastRead;
    bool m_expired;
    int m_unitsBetweenReads = 1;
    int m_unitsSinceRead = 0;
};
