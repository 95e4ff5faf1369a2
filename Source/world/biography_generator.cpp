/*
 * Initialise is empty, so calling it has no effect.
 */
#include "world/biography_generator.h"

void BiographyGenerator::Initialise()
{
}
