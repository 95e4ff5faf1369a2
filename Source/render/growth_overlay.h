#pragma once

#include "math/colour.h"

// The growth overlay's colour for a cell: red for worn, green for perfect;
// open ground faintly.
Colour GrowthOverlayColour(float condition, bool openGround);
