#include "world/facilities/light_map.h"

#include "math/noise.h"
#include "world/world.h"
#include "world/world_access.h"

void LightMap::Initialise()
{
    World* world = TheWorld();
    m_width = world ? world->m_numCellsX : 0;
    m_height = world ? world->m_numCellsY : 0;
    m_cells.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), LightMapCell());
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
            m_cells[static_cast<size_t>(y) * m_width + x].m_noise =
                InterpolatedNoise2D(NoiseScale * static_cast<float>(x), NoiseScale * static_cast<float>(y));
    }
}

void LightMap::Update()
{
}

float LightMap::GetCellBrightness(int /*x*/, int /*y*/) const
{
    return 1.0f;
}

const LightMapCell& LightMap::GetValue(int x, int y) const
{
    static const LightMapCell s_outside;
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return s_outside;
    return m_cells[static_cast<size_t>(y) * m_width + x];
}
