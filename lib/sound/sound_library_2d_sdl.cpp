/*
 * Opens an SDL audio device for 16-bit little-endian stereo at the given rate and keeps one ready
 * buffer of frames between SDL and the mix. SDL's thread, in AudioCallback, copies that buffer out
 * (or silence while no callback is set), marks it consumed and wakes the topup thread. The topup
 * thread then runs the mixing callback under SDL's audio lock to refill the buffer, and records
 * how long that took. Stop ends the topup thread first and only then closes the device.
 */
#include "sound/sound_library_2d_sdl.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <cstring>

#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"

namespace
{
constexpr int kNumDeviceChannels = 2;
}

SoundLibrary2dSDL::SoundLibrary2dSDL(int frequency) : m_frequency(static_cast<unsigned int>(frequency))
{
    // The constructor itself never sets g_soundLibrary2d; it only checks that no other output is
    // registered there.
    AppReleaseAssert(g_soundLibrary2d == nullptr || g_soundLibrary2d == this, "SoundLibrary2dSDL already exists");

    SDL_AudioSpec desired = {};
    desired.freq = frequency;
    desired.format = AUDIO_S16LSB;
    desired.channels = kNumDeviceChannels;
    desired.samples = kSamplesPerBuffer;
    desired.callback = &AudioCallbackWrapper;
    desired.userdata = this;

    // Ready before the device opens: SDL's thread may ask for it at once.
    m_ready.assign(m_samplesPerBuffer, StereoSample{0, 0});
    AppDebugOut("Initialising SDL Audio:\n");
    // Without an obtained spec SDL converts whatever the device wants to
    // this format, so the mix never has to.
    if (SDL_OpenAudio(&desired, nullptr) < 0)
    {
        AppDebugOut("SoundLibrary2dSDL ERROR : Failed to open audio output device: \"%s\"\n", SDL_GetError());
        // On failure no topup thread starts and m_deviceOpen stays false, so Stop has nothing to
        // join or close.
        return;
    }
    AppDebugOut("\tFrequency: %d\n\tFormat: %d\n\tChannels: %d\n\tSamples: %d\n", desired.freq, desired.format,
                desired.channels, desired.samples);
    AppDebugOut("\tSize of Stereo Sample: %d\n", static_cast<int>(sizeof(StereoSample)));
    m_deviceOpen = true;
    // Started before SDL_PauseAudio(0) unpauses the device and SDL's callbacks begin.
    m_thread = std::thread(&SoundLibrary2dSDL::TopupThread, this);
    SDL_PauseAudio(0);
}

SoundLibrary2dSDL::~SoundLibrary2dSDL()
{
    AppDebugOut("Destructing SoundLibrary2dSDL class... ");
    Stop();
    AppDebugOut("done.\n");
}

void SoundLibrary2dSDL::Stop()
{
    // Set before the signal, so the woken thread sees it and leaves its loop.
    m_stopping = true;
    m_topupEvent.Signal();
    if (m_thread.joinable())
        m_thread.join();
    // After the thread, and outside every lock: closing waits for SDL's
    // thread, which may be waiting for the audio lock.
    if (m_deviceOpen)
    {
        SDL_CloseAudio();
        m_deviceOpen = false;
    }
}

void SoundLibrary2dSDL::AudioCallbackWrapper(void* self, unsigned char* stream, int length)
{
    // SDL gives a length in bytes; with four-byte frames, 4096 bytes become 1024 frames.
    static_cast<SoundLibrary2dSDL*>(self)->AudioCallback(reinterpret_cast<StereoSample*>(stream),
                                                         static_cast<unsigned int>(length) / sizeof(StereoSample));
}

void SoundLibrary2dSDL::AudioCallback(StereoSample* stream, unsigned int numFrames)
{
    // SDL holds its audio lock around this call.
    const unsigned int copied = std::min(numFrames, static_cast<unsigned int>(m_ready.size()));
    if (m_callback.load() && copied > 0)
        std::memcpy(stream, m_ready.data(), copied * sizeof(StereoSample));
    else
        std::memset(stream, 0, numFrames * sizeof(StereoSample));
    // With 1024 frames asked and 512 ready, 512 are copied and the last 512 are zeroed here.
    if (copied < numFrames && m_callback.load())
        std::memset(stream + copied, 0, (numFrames - copied) * sizeof(StereoSample));
    // If no refill runs before SDL's next call, the same frames are played again.
    m_consumed = true;
    m_topupEvent.Signal();
}

void SoundLibrary2dSDL::TopupThread()
{
    AppDebugOut("SoundLibrary2D Starting buffer topup thread....\n");
    while (!m_stopping)
    {
        m_topupEvent.Wait();
        // Skips wakeups that come while stopping or before SDL has taken the current buffer.
        if (m_stopping || !m_consumed)
            continue;
        const Callback callback = m_callback.load();
        if (!callback)
            continue;
        const double start = GetHighResTime();
        // The callback runs under the same lock, so it never reads m_ready mid-mix and m_consumed
        // is cleared in order with its set.
        SDL_LockAudio();
        callback(m_ready.data(), m_samplesPerBuffer);
        m_consumed = false;
        SDL_UnlockAudio();
        // Includes any wait for the audio lock as well as the mix.
        m_lastTopupDuration = GetHighResTime() - start;
    }
}
