#pragma once

#include "world/facilities/electrical.h"

// A walk-through detector that finds metal on prisoners.
class MetalDetector : public Electrical
{
};
