#pragma once

#include "world/electrical.h"

// Washes dirty uniforms.
class LaundryMachine : public Electrical
{
};
