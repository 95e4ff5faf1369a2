/*
 * Provides the marker system's per-frame Update, which changes no state.
 */
#include "world/marker_system.h"

void MarkerSystem::Update()
{
}
