/*
 * Provides the light map's start-up and per-frame calls; neither changes any state.
 */
#include "world/light_map.h"

void LightMap::Initialise()
{
}

void LightMap::Update()
{
}
