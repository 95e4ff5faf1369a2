#pragma once

#include <string>

// Starts a program found on PATH, detached from the game: its own session,
// /dev/null on standard input, output and error, and no child left to reap.
// argv ends with a null entry; each entry reaches the program as one
// argument, never through a shell. False when the process could not fork.
bool spawn(const char* path, char* const* argv);

// Opens the web address in the desktop's browser through "xdg-open.sh" in
// the working folder (the program's), which hands it to xdg-open on PATH.
bool OpenWebsiteInBrowser(const std::string& address);
