#include "world/security/marker_system.h"

void MarkerSystem::Update()
{
}

void MarkerSystem::NotifyActive(const ObjectId& /*object*/, int /*kind*/)
{
    // Markers are not shown yet.
}

void MarkerSystem::NotifyActive(int /*kind*/, int /*x*/, int /*y*/)
{
}
