#pragma once

class FastRandom;

// The sound engine's own time and dice. The time is the high-resolution
// clock unless a test sets another, so envelopes and loop delays can be
// stepped by hand. The generator is the sound's alone: the mixing thread
// draws from it too, so it never touches the game's shared one.
class SoundClock
{
public:
    using TimeSource = double (*)();

    static double Now();
    // Null restores the high-resolution clock.
    static void SetTimeSource(TimeSource source);

    static FastRandom& Random();
};
