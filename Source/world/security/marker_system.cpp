#include "world/security/marker_system.h"

void MarkerSystem::Update()
{
}
