#include "app_sound_interface.h"

void AppSoundInterface::Update() {}

void AppSoundInterface::NotifyMapChange()
{
    ++m_mapChanges;
}

void AppSoundInterface::RenderDebug() {}
