#include "world/facilities/light_map.h"

void LightMap::Initialise()
{
}

void LightMap::Update()
{
}
