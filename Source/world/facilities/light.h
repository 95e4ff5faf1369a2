#pragma once

#include "world/facilities/electrical.h"

// A lamp; feeds the light map while it is on.
class Light : public Electrical
{
public:
    void Update(float dt) override;
    // Draws nothing: its light is the light map's.
    void RenderEffects() override;
};
