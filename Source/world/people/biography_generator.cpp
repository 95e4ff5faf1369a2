#include "world/people/biography_generator.h"

void BiographyGenerator::Initialise()
{
}
