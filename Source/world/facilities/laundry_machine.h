#pragma once

#include "world/facilities/electrical.h"

// Washes dirty uniforms.
class LaundryMachine : public Electrical
{
};
