#pragma once

#include "world/electrical.h"

// Cooks the ingredients loaded into it.
class Cooker : public Electrical
{
};
