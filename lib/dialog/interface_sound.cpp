/*
 * Forwards each interface sound request to an optional test listener first, then to the sound
 * system's "_Interface" events when one exists.
 */
#include "dialog/interface_sound.h"

#include <utility>

#include "sound/sound_system.h"

namespace
{

std::function<void(const char*)>& Listener()
{
    // Built on first call.
    static std::function<void(const char*)> listener;
    return listener;
}

}  // namespace

void PlayInterfaceSound(const char* eventName)
{
    if (Listener())
        Listener()(eventName);
    if (g_soundSystem)
        g_soundSystem->TriggerEvent("_Interface", eventName);
}

void SetInterfaceSoundListener(std::function<void(const char* eventName)> listener)
{
    Listener() = std::move(listener);
}
