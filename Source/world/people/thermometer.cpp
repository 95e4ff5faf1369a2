#include "world/people/thermometer.h"

void Thermometer::Update(float /*elapsed*/)
{
}

void Thermometer::Write(Directory* /*directory*/)
{
}

void Thermometer::Read(Directory* /*directory*/)
{
}
