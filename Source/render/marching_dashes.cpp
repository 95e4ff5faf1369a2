#include "render/marching_dashes.h"

#include <GL/glew.h>

namespace
{
// Two lit and two dark quarters of the pattern, shifted a quarter at a step.
constexpr int kDashFactor = 4;
constexpr GLushort kDashPatterns[] = {0xCCCC, 0x9999, 0x3333, 0x6666};
constexpr int kDashSteps = sizeof(kDashPatterns) / sizeof(kDashPatterns[0]);
}  // namespace

void BeginMarchingDashes(double seconds, float stepsPerSecond)
{
    int step = static_cast<int>(seconds * stepsPerSecond) % kDashSteps;
    // Before the clock's start a negative remainder would index outside.
    if (step < 0)
        step += kDashSteps;
    glLineStipple(kDashFactor, kDashPatterns[step]);
    glEnable(GL_LINE_STIPPLE);
}

void EndMarchingDashes()
{
    glDisable(GL_LINE_STIPPLE);
}
