#pragma once

struct SoundSettings;
class WindowManager;

// Start-up and the main loop: every engine service made in a fixed order,
// the window with its fallbacks, safe mode, and what the player sees first.

// The command line, kept by main for AppMain.
extern int g_argc;
extern char** g_argv;

// Whether the first argument asks for the version ("-v", or any argument
// beginning so).
bool WantsVersion(int argc, char** argv);
// Whether any argument after the program's name is "-safemode" in any case.
bool WantsSafeMode(int argc, char** argv);
// Whether OpenGL and its shading language are new enough for the full
// renderer: 2.0 and 1.0, read from the front of the version strings. A
// missing string counts as too old.
bool IsOpenGLVersionSupported(const char* version, const char* shadingVersion);

// Opens the game window on the manager: the saved size, else the suggested
// size full screen, then the fallbacks (Part of InitialiseWindow).
void OpenWindow(WindowManager& manager);
void InitialiseWindow();
// Reads the driver's versions and switches safe mode on when they are too old.
void TestOpenGLVersion();
void SetupFonts();
void SetupLanguage();
// The sound settings the preferences hold.
SoundSettings PreferredSoundSettings();
void InitialiseSound();
void InitialiseSaveFolder();
void InitialiseDialogs();

// The whole start-up, up to the first frame.
void StartUp();
// One frame of the main loop.
void RunFrame();
// Whether the loop should end before the next frame: the menu's exit, the
// window closed, or the process asked to end.
bool QuitRequested();
// Lets SIGTERM end the game after the current frame, as closing the window does.
void InstallTerminationHandler();
// Start-up, the main loop until the game is left, and the final save of
// the preferences.
void AppMain();
