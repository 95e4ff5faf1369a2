/*
 * Both Initialise and Update are empty, so calling them has no effect.
 */
#include "world/cctv_system.h"

void CctvSystem::Initialise()
{
}

void CctvSystem::Update()
{
}
