#pragma once

#include "world/facilities/electrical.h"

// A monitor that shows what the cameras see.
class CctvMonitor : public Electrical
{
};
