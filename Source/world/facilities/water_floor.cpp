// The water standing on the floor: leak areas, spreading and drying.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "world/facilities/light_map.h"
#include "world/facilities/water_system.h"
#include "world/material_library.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_cell.h"
#include "world/world_object.h"

namespace
{

// A new wet cell joins an area closer than this.
constexpr int kJoinDistance = 10;
// Diagonal neighbours spread water weaker by this.
constexpr float kDiagonal = 1.4142135f;
// Floor water reaches this share of its wettest neighbour, less on cells
// whose fixed noise is high.
constexpr float kSpreadShare = 0.7f;
constexpr float kSpreadNoise = 0.25f;
// Targets this low leave the floor to dry.
constexpr float kNoTarget = 0.005f;
// The share of the gap to its target that floor water closes per second
// while rising; drying is this many times as fast.
constexpr float kWettingRate = 0.2f;
constexpr float kDryingFactor = 5.0f;
constexpr float kMaxCondition = 100.0f;

// The integer distance from the cell to the rectangle; -1 inside it.
int DistanceToArea(const WaterLeakArea& area, int x, int y)
{
    const bool withinX = x >= area.m_x1 && x <= area.m_x2;
    const bool withinY = y >= area.m_y1 && y <= area.m_y2;
    if (withinX && withinY)
        return -1;
    if (withinX)
        return std::min(std::abs(y - area.m_y1), std::abs(y - area.m_y2));
    if (withinY)
        return std::min(std::abs(x - area.m_x1), std::abs(x - area.m_x2));
    const int cornerX = std::min(std::abs(x - area.m_x1), std::abs(x - area.m_x2));
    const int cornerY = std::min(std::abs(y - area.m_y1), std::abs(y - area.m_y2));
    return static_cast<int>(std::sqrt(static_cast<float>(cornerX * cornerX + cornerY * cornerY)));
}

int ConditionBand(float condition)
{
    return static_cast<int>(condition / 10.0f);
}

}  // namespace

void WaterSystem::NotifyWaterInCell(int x, int y)
{
    // Areas stay on the map, so nothing off it is ever wetted.
    if (!InWorld(x, y))
        return;
    int nearest = -1;
    int nearestDistance = kJoinDistance;
    for (int i = 0; i < m_leakAreas.Size(); ++i)
    {
        const int distance = DistanceToArea(m_leakAreas[i], x, y);
        if (distance == -1)
            return;
        if (distance < nearestDistance)
        {
            nearest = i;
            nearestDistance = distance;
        }
    }
    if (nearest == -1)
    {
        m_leakAreas.PutData(WaterLeakArea{x, x, y, y});
        return;
    }
    WaterLeakArea& area = m_leakAreas[nearest];
    area.m_x1 = std::min(area.m_x1, x);
    area.m_x2 = std::max(area.m_x2, x);
    area.m_y1 = std::min(area.m_y1, y);
    area.m_y2 = std::max(area.m_y2, y);
}

void WaterSystem::SpreadTargets()
{
    // An area may grow, and the list with it, while it is spread over: its
    // bounds are read afresh at every step.
    for (int a = 0; a < m_leakAreas.Size(); ++a)
    {
        for (int x = std::max(m_leakAreas[a].m_x1 - 1, 0); x <= std::min(m_leakAreas[a].m_x2 + 1, m_width - 1); ++x)
        {
            for (int y = std::max(m_leakAreas[a].m_y1 - 1, 0); y <= std::min(m_leakAreas[a].m_y2 + 1, m_height - 1);
                 ++y)
                SpreadTarget(x, y);
        }
    }
}

void WaterSystem::SpreadTarget(int x, int y)
{
    World* world = TheWorld();
    float spread = 0.0f;
    // A drain takes nothing from its neighbours.
    if (!world->LookupObject(x, y, WorldObject::TypeDrain).IsValid())
        spread = WettestAround(x, y) * (kSpreadShare - kSpreadNoise * world->m_lightMap->GetValue(x, y).m_noise);
    WaterSystemCell& cell = CellAt(x, y);
    const float target = std::max(cell.m_leak, spread);
    cell.m_leak = 0.0f;
    if (target <= kNoTarget)
    {
        cell.m_target = 0.0f;
        return;
    }
    cell.m_target = target;
    if (cell.m_water <= DryWater)
        NotifyWaterInCell(x, y);
}

float WaterSystem::WettestAround(int x, int y)
{
    float wettest = 0.0f;
    for (int i = std::max(x - 1, 0); i <= std::min(x + 1, m_width - 1); ++i)
    {
        for (int j = std::max(y - 1, 0); j <= std::min(y + 1, m_height - 1); ++j)
        {
            const bool diagonal = i != x && j != y;
            const float water = CellAt(i, j).m_water;
            wettest = std::max(wettest, diagonal ? water / kDiagonal : water);
        }
    }
    return wettest;
}

void WaterSystem::SettleFloorWater(float dt)
{
    const bool decay = TheWorld()->m_enabledDecay;
    for (int a = 0; a < m_leakAreas.Size(); ++a)
    {
        const WaterLeakArea area = m_leakAreas[a];
        bool wet = false;
        for (int x = area.m_x1; x <= area.m_x2; ++x)
        {
            for (int y = area.m_y1; y <= area.m_y2; ++y)
            {
                if (SettleCell(x, y, dt, decay))
                    wet = true;
            }
        }
        if (!wet)
        {
            m_leakAreas.RemoveData(a);
            --a;
        }
    }
}

bool WaterSystem::SettleCell(int x, int y, float dt, bool decay)
{
    World* world = TheWorld();
    WaterSystemCell& cell = CellAt(x, y);
    float rate = kWettingRate * dt;
    if (cell.m_water > cell.m_target)
        rate *= kDryingFactor;
    rate = std::clamp(rate, 0.0f, 1.0f);
    float water = rate * cell.m_target + (1.0f - rate) * cell.m_water;
    WorldCell* ground = world->GetCell(x, y);
    // Walls soak the water away.
    if (MaterialLibrary::GetMaterial(ground->m_material).m_blockMovement)
        water -= dt;
    bool wet = false;
    if (water > 1.0f)
    {
        water = 1.0f;
        wet = true;
    }
    else if (water < 0.0f)
    {
        water = 0.0f;
    }
    else
    {
        wet = water > DryWater;
    }
    cell.m_water = water;
    if (wet && decay)
    {
        const int band = ConditionBand(ground->m_condition);
        ground->m_condition = std::clamp(ground->m_condition - dt, 0.0f, kMaxCondition);
        if (ConditionBand(ground->m_condition) != band)
            world->NotifyScratched(x, y, false, false, false);
    }
    return wet;
}
