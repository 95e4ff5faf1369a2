#include "world/people/intake_system.h"

#include <cmath>
#include <cstdlib>

#include "data_registry.h"
#include "world/people/prisoner.h"
#include "world/world.h"
#include "world/world_access.h"

void IntakeSystem::RegisterData(DataRegistry& registry)
{
    registry.RegisterData("Intake.next", &m_nextIntake);
    registry.RegisterData("Intake.numPrisoners", &m_numPrisoners);
    registry.RegisterData("Intake.reqMin", &m_requestMinSec);
    registry.RegisterData("Intake.reqNormal", &m_requestNormal);
    registry.RegisterData("Intake.reqMax", &m_requestMaxSec);
}

namespace
{
constexpr float kMinutesPerDay = 1440.0f;
// Automatic intake shifts from light to heavy prisoners over these days.
constexpr float kBlendDays = 5.0f;
constexpr float kStartWeights[Prisoner::NumCategories] = {0.0f, 60.0f, 40.0f, 0.0f};
constexpr float kEndWeights[Prisoner::NumCategories] = {0.0f, 20.0f, 40.0f, 40.0f};
constexpr int kRequestedWeight = 100;
constexpr float kMaxWeight = 1.0e8f;
}  // namespace

void IntakeSystem::GeneratePrisonerCategory(Prisoner* prisoner)
{
    if (!prisoner)
        return;
    const World* world = TheWorld();
    int weights[Prisoner::NumCategories] = {};
    if (world->m_enabledIntake)
    {
        // Not clamped: past the last day the blend overshoots on purpose.
        float day = std::trunc(static_cast<float>(world->m_timeIndex / kMinutesPerDay));
        float f = day / kBlendDays;
        for (int i = 0; i < Prisoner::NumCategories; ++i)
        {
            // A clock read from a damaged file may be years ahead.
            float weight = kStartWeights[i] * (1.0f - f) + kEndWeights[i] * f;
            if (!(weight > -kMaxWeight))
                weight = -kMaxWeight;
            else if (weight > kMaxWeight)
                weight = kMaxWeight;
            weights[i] = static_cast<int>(weight);
        }
    }
    else
    {
        weights[Prisoner::CategoryMinSec] = m_requestMinSec ? kRequestedWeight : 0;
        weights[Prisoner::CategoryNormal] = m_requestNormal ? kRequestedWeight : 0;
        weights[Prisoner::CategoryMaxSec] = m_requestMaxSec ? kRequestedWeight : 0;
    }

    unsigned int sum = 0;
    for (int weight : weights)
        sum += static_cast<unsigned int>(weight);
    int category = Prisoner::CategoryNormal;
    if (sum != 0)
    {
        long long x = static_cast<unsigned int>(rand()) % sum;
        long long running = 0;
        for (int i = 0; i < Prisoner::NumCategories; ++i)
        {
            running += weights[i];
            if (running > x)
            {
                category = i;
                break;
            }
        }
    }
    prisoner->m_category = category;
}

bool IntakeSystem::PrisonersRequested() const
{
    return m_requestMinSec || m_requestNormal || m_requestMaxSec || TheWorld()->m_enabledIntake;
}

void IntakeSystem::Initialise()
{
}

void IntakeSystem::Update(float /*elapsed*/)
{
}
