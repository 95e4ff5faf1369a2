/*
 * Holds the sound clock in an atomic function pointer, so a test can swap it while other threads
 * read; the generator starts on first use.
 */
#include "sound/sound_clock.h"

#include <atomic>

#include "debug/hi_res_time.h"
#include "math/random.h"

namespace
{
std::atomic<SoundClock::TimeSource> s_timeSource{&GetHighResTime};
}

double SoundClock::Now()
{
    return s_timeSource.load()();
}

void SoundClock::SetTimeSource(TimeSource source)
{
    s_timeSource.store(source ? source : &GetHighResTime);
}

FastRandom& SoundClock::Random()
{
    static FastRandom s_random;
    return s_random;
}
