#pragma once

#include <string>

// The game's side of the sound system. Only what the prisoners' actions ask
// of it exists yet: how many recorded variants an action's sounds have.
class AppSoundInterface
{
public:
    static constexpr int ExerciseVariants = 4;

    // Four for "Exercise", one for every other action.
    static int GetNumActionVariants(const std::string& name) { return name == "Exercise" ? ExerciseVariants : 1; }
};
