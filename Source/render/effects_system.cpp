#include "render/effects_system.h"

void EffectsSystem::Update(float /*elapsed*/)
{
}
