#pragma once

// Plays one of the interface's own sound events ("_Interface"), when sound
// is running.
void PlayInterfaceSound(const char* eventName);
