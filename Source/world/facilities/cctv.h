#pragma once

#include "world/facilities/electrical.h"

// A camera of the CCTV network.
class Cctv : public Electrical
{
};
