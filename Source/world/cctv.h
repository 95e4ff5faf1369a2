#pragma once

#include "world/electrical.h"

// A camera of the CCTV network.
class Cctv : public Electrical
{
};
