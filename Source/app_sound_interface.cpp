#include "app_sound_interface.h"

void AppSoundInterface::Update() {}

void AppSoundInterface::NotifyMapChange() {}

void AppSoundInterface::RenderDebug() {}
