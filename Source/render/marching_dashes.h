#pragma once

// Lines drawn between these two calls are dashed, and the dashes march
// along them: the pattern moves on one step every 1 / stepsPerSecond of the
// clock's seconds, so a frame drawn at the same time looks the same.
void BeginMarchingDashes(double seconds, float stepsPerSecond);
void EndMarchingDashes();
