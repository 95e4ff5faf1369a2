#pragma once

#include "world/electrical.h"

// A workshop machine (saw, press, ironing board) that turns one item into another.
class Processor : public Electrical
{
};
