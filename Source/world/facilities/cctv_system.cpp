#include "world/facilities/cctv_system.h"

void CctvSystem::Initialise()
{
}

void CctvSystem::Update()
{
}
