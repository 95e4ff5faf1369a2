#include "world/facilities/light_map.h"

#include <algorithm>

#include "math/noise.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_cell.h"

namespace
{
// Lamps outdoors spill their light and reach less far.
constexpr float kOutdoorLampStrength = 0.8f;

const LightMapCell& OutsideCell()
{
    static const LightMapCell s_outside{0, 0, true, 0.0f, 0.0f};
    return s_outside;
}
}

void LightMap::Initialise()
{
    World* world = TheWorld();
    m_width = world ? world->m_numCellsX : 0;
    m_height = world ? world->m_numCellsY : 0;
    m_front.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), LightMapCell());
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
            m_front[IndexOf(x, y)].m_noise =
                InterpolatedNoise2D(NoiseScale * static_cast<float>(x), NoiseScale * static_cast<float>(y));
    }
    m_back = m_front;
}

void LightMap::Update()
{
}

void LightMap::ProvideLight(int x, int y, float amount)
{
    if (!Contains(x, y))
        return;
    LightMapCell& cell = m_back[IndexOf(x, y)];
    if (cell.m_blocked)
        return;
    if (!TheWorld()->GetCell(x, y)->m_indoor)
        amount *= kOutdoorLampStrength;
    cell.m_input = std::max(cell.m_input, amount);
}

float LightMap::GetCellBrightness(int /*x*/, int /*y*/) const
{
    return 1.0f;
}

const LightMapCell& LightMap::GetValue(int x, int y) const
{
    return Contains(x, y) ? m_front[IndexOf(x, y)] : OutsideCell();
}

const LightMapCell& LightMap::GetValueBackBuffer(int x, int y) const
{
    return Contains(x, y) ? m_back[IndexOf(x, y)] : OutsideCell();
}

bool LightMap::Contains(int x, int y) const
{
    return x >= 0 && y >= 0 && x < m_width && y < m_height;
}

std::size_t LightMap::IndexOf(int x, int y) const
{
    return static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
}
