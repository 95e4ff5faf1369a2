/*
 * Defines the objective system's setup and update; both bodies are empty.
 */
#include "objective_system.h"

void ObjectiveSystem::Initialise()
{
}

void ObjectiveSystem::Update(float /*elapsed*/)
{
}
