#include "world/security/danger_map.h"

void DangerMap::Initialise()
{
}

void DangerMap::Update()
{
}
