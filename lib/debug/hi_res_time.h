#pragma once

// The clock: seconds since InitialiseHighResTime, and the length of the last
// frame as ticked by the main loop once per frame.
void InitialiseHighResTime();
double GetHighResTime();
void TickFrameTime();
// The last frame's duration in seconds, 0 to 1.
double GetFrameTime();
