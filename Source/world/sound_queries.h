#pragma once

#include <string>

// The few answers the simulation takes from the game's sound interface, kept
// behind plain declarations so that no simulation file needs an application
// header (as render_queries.h does for drawing).

// How many recorded variants an action's sounds have: "Exercise" has several,
// every other action one.
int SoundActionVariants(const std::string& action);
