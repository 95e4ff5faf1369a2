#include "world/facilities/light_map.h"

void LightMap::Initialise()
{
}

void LightMap::Update()
{
}

float LightMap::GetCellBrightness(int /*x*/, int /*y*/) const
{
    return 1.0f;
}
