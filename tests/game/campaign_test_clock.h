#pragma once

// The campaign times its scenes on real time; a test points the campaign's
// m_clock at Now and moves the time itself.
struct CampaignTestClock
{
    static constexpr double kStart = 100.0;
    static inline double s_now = kStart;
    static double Now() { return s_now; }
};
