/*
 * Defines the photograph system's setup, update and unlock by name; each body is empty.
 */
#include "polaroid_system.h"

void PolaroidSystem::Initialise()
{
}

void PolaroidSystem::Update()
{
}

void PolaroidSystem::UnlockPolaroid(const std::string&)
{
}
