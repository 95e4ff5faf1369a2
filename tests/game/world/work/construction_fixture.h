#pragma once

#include <cmath>

#include "people/people_fixture.h"
#include "world/work/construction_system.h"
#include "world/work/finance_system.h"

// A 40 x 30 map for build orders: the construction system is stepped by hand
// with real seconds, as the application's frame does, the game paused.
class ConstructionFixture : public PeopleFixture
{
protected:
    static constexpr int kMapW = 40;
    static constexpr int kMapH = 30;
    static constexpr float kFrameSeconds = 1.0f / 32.0f;

    void SetUp() override { MakeWorld(kMapW, kMapH); }

    ConstructionSystem& Construction() { return *m_world->m_constructionSystem; }

    // Frames of real time, as many as make up the seconds.
    void Seconds(float seconds)
    {
        const int frames = static_cast<int>(std::lround(seconds / kFrameSeconds));
        for (int frame = 0; frame < frames; ++frame)
            Construction().Update(kFrameSeconds);
    }

    int CountQueued(int jobType) { return Queue().CountJobs(jobType, false, false); }
};
