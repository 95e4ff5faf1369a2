#include "sound/sound_library_2d_sdl.h"

SoundLibrary2dSDL::SoundLibrary2dSDL(int frequency) : m_frequency(static_cast<unsigned int>(frequency))
{
}
