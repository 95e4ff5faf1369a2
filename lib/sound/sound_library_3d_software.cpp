#include "sound/sound_library_3d_software.h"

#include <bit>

#include "debug/debug_utils.h"

int SoundLibrary3dSoftware::Initialise(int sampleRate, int numChannels, int numMusicChannels, bool /*hw3d*/)
{
    m_sampleRate = sampleRate;
    m_numChannels = static_cast<int>(std::bit_ceil(static_cast<unsigned int>(numChannels)));
    AppReleaseAssert(m_numChannels == numChannels, "Num channels must be a power of 2");
    m_numMusicChannels = numMusicChannels;
    return m_numChannels;
}
