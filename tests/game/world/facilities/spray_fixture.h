#pragma once

#include "math/random.h"
#include "power_fixture.h"
#include "render/effects_system.h"
#include "world/facilities/water_system.h"
#include "world/render_queries.h"

// Electricity on, a fixed seed, a sound spy the test starts, and the visual
// effects of single updates counted.
class SprayFixture : public PowerFixture
{
protected:
    static constexpr uint64_t kSeed = 43;

    void SetUp() override
    {
        PowerFixture::SetUp();
        g_random.Seed(kSeed);
        // As a new map is, so that a reload keeps the objects where they stand.
        m_world->m_objectsCentreAligned = true;
    }
    void TearDown() override
    {
        m_sounds.Stop();
        PowerFixture::TearDown();
    }

    WaterSystem& Water() { return *m_world->m_waterSystem; }
    WaterSystemCell& WaterCell(int x, int y) { return *Water().GetCell(x, y); }

    // One update; the effects it made, those of earlier updates dropped.
    int StepEffects()
    {
        m_world->m_effectsSystem.reset(NewEffectsSystem(m_world->m_timeIndex));
        Step();
        return m_world->m_effectsSystem->NumEffects();
    }

    SoundSpy m_sounds;
};
