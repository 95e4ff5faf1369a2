#include "app_sound_interface.h"

#include "sound/sound_system.h"

AppSoundInterface* AppSoundInterface::Get()
{
    return g_soundSystem ? dynamic_cast<AppSoundInterface*>(g_soundSystem->GetInterface()) : nullptr;
}

void AppSoundInterface::Update() {}

void AppSoundInterface::NotifyMapChange() {}

void AppSoundInterface::RenderDebug() {}
