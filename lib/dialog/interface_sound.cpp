#include "dialog/interface_sound.h"

#include "sound/sound_system.h"

void PlayInterfaceSound(const char* eventName)
{
    if (g_soundSystem)
        g_soundSystem->TriggerEvent("_Interface", eventName);
}
