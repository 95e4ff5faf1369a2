/*
 * Program entry. It sets up the executable locator, moves into the program's own directory, and
 * then either answers a version request or prints the built and linked SDL versions. Finally it
 * stores the arguments globally and hands control to AppMain.
 */
#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "app.h"
#include "debug/debug_utils.h"
#include "filesys/executable_path.h"
#include "gucci/window_manager.h"
#include "startup.h"

namespace
{
// The SDL this program was built against.
constexpr int kSdlMajor = 1;
constexpr int kSdlMinor = 2;
constexpr int kSdlPatch = 15;
}  // namespace

int main(int argc, char** argv)
{
    AppDebugOut("WindowManagerSDL :: Main\n");
    int error = 0;
    // On failure the error code is printed and nothing else runs.
    if (!LbbA66813830578491_br_init(&error))
    {
        std::printf("*** BinReloc failed to initialize. Error: %d\n", error);
        return EXIT_FAILURE;
    }
    // Data, "screenshots" and "xdg-open.sh" sit beside the program, wherever
    // it was started from.
    char* program = LbbA66813830578491_br_find_exe(nullptr);
    ChangeToProgramDir(program);
    // The located path is freed right after use; only the directory change remains.
    std::free(program);

    if (WantsVersion(argc, argv))
    {
        std::printf("%s\n", App::kVersion);
        return EXIT_SUCCESS;
    }
    // If the loaded library differs from the 1.2.15 headers, these two numbers show it.
    const SDL_version* linked = SDL_Linked_Version();
    std::printf("SDL Version: Compiled against %d.%d.%d, running with %d.%d.%d\n", kSdlMajor, kSdlMinor, kSdlPatch,
                linked->major, linked->minor, linked->patch);

    // AppMain takes no arguments, so they are stored beforehand.
    g_argc = argc;
    g_argv = argv;
    AppMain();
    return EXIT_SUCCESS;
}
