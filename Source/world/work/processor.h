#pragma once

#include "world/facilities/electrical.h"

// A workshop machine (saw, press, ironing board) that turns one item into another.
class Processor : public Electrical
{
};
