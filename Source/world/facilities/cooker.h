#pragma once

#include "world/facilities/electrical.h"

// Cooks the ingredients loaded into it.
class Cooker : public Electrical
{
};
