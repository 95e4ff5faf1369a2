#include "sound/sound_system.h"

SoundSystem* g_soundSystem = nullptr;

int SoundSystem::TriggerEvent(const char* /*objectType*/, const char* /*eventName*/)
{
    return -1;
}

int SoundSystem::TriggerEvent(const char* /*objectType*/, const char* /*eventName*/, const Vector3& /*pos*/)
{
    return -1;
}

int SoundSystem::TriggerEvent(const SoundObjectId& /*objectId*/, const char* /*eventName*/)
{
    return -1;
}

void SoundSystem::StopAllSounds(const SoundObjectId& /*objectId*/, const char* /*eventName*/)
{
}

void SoundSystem::StopAllSounds(int /*handle*/, bool /*now*/)
{
}
