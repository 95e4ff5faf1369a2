#pragma once

#include <string>

#include "sound/sound_system_interface.h"

// The game's side of the sound system. Until the game's sounds are wired in
// it answers as the engine's base does (no camera, no objects, no
// properties) and plays no ambience.
class AppSoundInterface : public SoundSystemInterface
{
public:
    // The sound system's interface when it is the game's; null before sound
    // starts.
    static AppSoundInterface* Get();

    // Once per frame: the world and crowd ambience.
    void Update();
    // The map was closed: sounds of its objects lose their owners.
    void NotifyMapChange();
    // The interface's own debug overlay.
    void RenderDebug();

    static constexpr int ExerciseVariants = 4;

    // How many recorded variants an action's sounds have: four for
    // "Exercise", one for every other action.
    static int GetNumActionVariants(const std::string& name) { return name == "Exercise" ? ExerciseVariants : 1; }
};
