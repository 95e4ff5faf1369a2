/*
 * Defines the output pointer and clears it when that output is destroyed.
 */
#include "sound/sound_library_2d.h"

SoundLibrary2d* g_soundLibrary2d = nullptr;

SoundLibrary2d::~SoundLibrary2d()
{
    if (g_soundLibrary2d == this)
        g_soundLibrary2d = nullptr;
}
