#pragma once

#include "sound/sound_library_2d.h"
#include "sound/sound_library_3d.h"
#include "sound/sound_library_3d_software.h"

// Stands for the device: a benchmark calls the mixer itself, or leaves it be.
class SilentOutput : public SoundLibrary2d
{
public:
    static constexpr int kMixRate = 44100;
    static constexpr unsigned int kMixFrames = 512;

    void SetCallback(Callback callback) override { m_callback = callback; }
    void TopupBuffer() override {}
    unsigned int GetSamplesPerBuffer() override { return kMixFrames; }
    unsigned int GetFreq() override { return kMixRate; }
    void Stop() override {}

    Callback m_callback = nullptr;
};

// The output and mixer the sound system starts, with no device or thread.
inline void SilentLibraries(int /*mixFrequency*/)
{
    g_soundLibrary2d = new SilentOutput();
    g_soundLibrary3d = new SoundLibrary3dSoftware();
}
