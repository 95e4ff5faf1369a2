#pragma once

#include <atomic>

// One output frame.
struct StereoSample
{
    short m_left;
    short m_right;
};

// The sound output: a stream of 16-bit stereo frames at a fixed rate that
// asks its callback for each next buffer.
class SoundLibrary2d
{
public:
    using Callback = void (*)(StereoSample* buffer, unsigned int numFrames);

    SoundLibrary2d() = default;
    // Clears g_soundLibrary2d when it is this output.
    virtual ~SoundLibrary2d();
    SoundLibrary2d(const SoundLibrary2d&) = delete;
    SoundLibrary2d& operator=(const SoundLibrary2d&) = delete;

    virtual void SetCallback(Callback callback) = 0;
    virtual void TopupBuffer() = 0;
    virtual unsigned int GetSamplesPerBuffer() = 0;
    virtual unsigned int GetFreq() = 0;
    // Closes the output and ends whatever thread feeds it: no callback runs
    // once this returns. The sound system calls it before deleting the mixer,
    // never while holding the sound mutex, which a running mix may wait for.
    virtual void Stop() = 0;

    // Seconds the last buffer took to mix: written by the thread that mixes,
    // read by the developers' views.
    std::atomic<double> m_lastTopupDuration{0.0};
};

// The output of the running sound library; null while sound is not started.
extern SoundLibrary2d* g_soundLibrary2d;
