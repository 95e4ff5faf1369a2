#pragma once

// The clock: seconds since InitialiseHighResTime, and the length of the last
// frame as ticked by the main loop once per frame.
void InitialiseHighResTime();
double GetHighResTime();
void TickFrameTime();
// The last frame's duration in seconds, 0 to 1.
double GetFrameTime();
// Sets that duration, clamped the same way: tests step frames of a length
// they choose instead of the clock's.
void SetFrameTime(double seconds);
