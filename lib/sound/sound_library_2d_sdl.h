#pragma once

#include "sound/sound_library_2d.h"

// The game's output on the SDL audio device. For now it opens no device and
// runs no thread: its callback is never asked for a buffer, so nothing is heard.
class SoundLibrary2dSDL : public SoundLibrary2d
{
public:
    static constexpr unsigned int kSamplesPerBuffer = 512;

    explicit SoundLibrary2dSDL(int frequency);

    void SetCallback(Callback callback) override { m_callback = callback; }
    void TopupBuffer() override {}
    unsigned int GetSamplesPerBuffer() override { return kSamplesPerBuffer; }
    unsigned int GetFreq() override { return m_frequency; }
    void Stop() override {}

private:
    Callback m_callback = nullptr;
    unsigned int m_frequency;
};
