#include "world/security/influence_system.h"

namespace
{
// A guard outweighs a fighting prisoner and a half.
constexpr int kGuardWeight = 3;
constexpr int kFighterWeight = 2;
}  // namespace

void InfluenceSystem::Initialise()
{
}

void InfluenceSystem::Update(float /*elapsed*/)
{
}

const InfluenceCell& InfluenceSystem::GetCell(int /*x*/, int /*y*/) const
{
    static const InfluenceCell s_nobody;
    return s_nobody;
}

int InfluenceSystem::GetInfluence(int x, int y, int type) const
{
    if (type < 0 || type >= InfluenceCell::NumTypes)
        return 0;
    return GetCell(x, y).m_influence[type];
}

int InfluenceSystem::CalculateResult(int x, int y) const
{
    const InfluenceCell& cell = GetCell(x, y);
    return kGuardWeight * cell.m_influence[InfluenceCell::TypeGuards] -
           kFighterWeight * cell.m_influence[InfluenceCell::TypeFighting] - cell.m_influence[InfluenceCell::TypeOther];
}
