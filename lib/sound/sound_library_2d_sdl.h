#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "sound/sound_library_2d.h"
#include "threads/wait_event.h"

// The game's output on the SDL audio device. SDL's audio thread only copies
// the buffer mixed last and wakes this output's top-up thread, which mixes
// the next one while SDL plays the current one; so what is heard lags the
// mix by one buffer. The top-up thread takes SDL's audio lock, then (inside
// the mixer) the sound mutex; nothing else takes SDL's audio lock.
class SoundLibrary2dSDL : public SoundLibrary2d
{
public:
    static constexpr unsigned int kSamplesPerBuffer = 512;

    // Opens the device at the mix rate and starts playing. A device that
    // cannot be opened leaves the game silent, with a log line.
    explicit SoundLibrary2dSDL(int frequency);
    ~SoundLibrary2dSDL() override;

    void SetCallback(Callback callback) override { m_callback.store(callback); }
    void TopupBuffer() override {}
    unsigned int GetSamplesPerBuffer() override { return m_samplesPerBuffer; }
    unsigned int GetFreq() override { return m_frequency; }
    // Ends and joins the top-up thread, then closes the device.
    void Stop() override;

    bool IsOpen() const { return m_deviceOpen; }

private:
    static void AudioCallbackWrapper(void* self, unsigned char* stream, int length);
    void AudioCallback(StereoSample* stream, unsigned int numFrames);
    void TopupThread();

    std::atomic<Callback> m_callback{nullptr};
    unsigned int m_frequency;
    unsigned int m_samplesPerBuffer = kSamplesPerBuffer;
    // The next buffer to hand to SDL; guarded by SDL's audio lock.
    std::vector<StereoSample> m_ready;
    // SDL took the ready buffer, which must be mixed again. Cleared before
    // the audio lock is let go, so a hand-over is never lost.
    std::atomic<bool> m_consumed{false};
    std::atomic<bool> m_stopping{false};
    bool m_deviceOpen = false;
    WaitEvent m_topupEvent{false, false};
    std::thread m_thread;
};
