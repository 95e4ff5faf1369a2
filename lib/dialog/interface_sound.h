#pragma once

#include <functional>

// Plays one of the interface's own sound events ("_Interface"), when sound
// is running.
void PlayInterfaceSound(const char* eventName);

// Hears every interface sound as it is asked for, with or without a sound
// system, so tests can tell which sounds the interface asks for; an empty
// function stops listening.
void SetInterfaceSoundListener(std::function<void(const char* eventName)> listener);
