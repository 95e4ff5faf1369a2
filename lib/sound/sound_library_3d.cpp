/*
 * Shared base code for the mixers: the global mixer pointer, doppler and recording hooks that do
 * nothing unless overridden, master volume kept as an attenuation, and a silence fill.
 */
#include "sound/sound_library_3d.h"

#include <cstring>

#include "debug/debug_utils.h"

SoundLibrary3d* g_soundLibrary3d = nullptr;

void SoundLibrary3d::SetDopplerFactor(float /*factor*/)
{
}

void SoundLibrary3d::StartRecordToFile(const char* /*filename*/)
{
}

void SoundLibrary3d::EndRecordToFile()
{
}

void SoundLibrary3d::SetMasterVolume(int volume)
{
    AppReleaseAssert(volume >= 0 && volume <= kMaxMasterVolume,
                     "Invalid value passed to SoundLibrary3d::SetMasterVolume");
    // Volume 255 stores 0 and volume 0 stores -8160; GetMasterVolume divides by 32 and adds 255 to
    // get the volume back.
    m_masterAttenuation = (volume - kMaxMasterVolume) * kAttenuationPerVolumeStep;
}

int SoundLibrary3d::GetMasterVolume() const
{
    return static_cast<int>(m_masterAttenuation * (1.0f / kAttenuationPerVolumeStep)) + kMaxMasterVolume;
}

void SoundLibrary3d::WriteSilence(short* buffer, unsigned int numSamples)
{
    std::memset(buffer, 0, numSamples * sizeof(short));
}
