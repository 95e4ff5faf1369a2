#include "render/gl_test_window.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{

// The test X server refuses connections now and then, for several seconds
// on end, while the machine is busy, so the window is asked for a few times
// over about half a minute. A window that never opens ends the process with
// an error: a failed environment would otherwise show every test as skipped,
// which ctest counts as passed.
constexpr int kWindowAttempts = 8;

bool TryOpenWindow()
{
    // Otherwise a refused connection makes SDL fall back to a driver
    // without OpenGL.
    setenv("SDL_VIDEODRIVER", "x11", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (SDL_SetVideoMode(GlTestWindow::kWidth, GlTestWindow::kHeight, 0, SDL_OPENGL) == nullptr)
    {
        SDL_Quit();
        return false;
    }
    return true;
}

class WindowEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        for (int attempt = 1; !TryOpenWindow(); ++attempt)
        {
            std::fprintf(stderr, "Test window refused (attempt %d): %s\n", attempt, SDL_GetError());
            if (attempt == kWindowAttempts)
                std::exit(EXIT_FAILURE);
            std::this_thread::sleep_for(std::chrono::seconds(attempt));
        }
        if (glewInit() != GLEW_OK)
        {
            std::fprintf(stderr, "The extension loader found no OpenGL context\n");
            std::exit(EXIT_FAILURE);
        }
    }
    // No SDL_Quit: it unloads the GL driver, whose allocations kept until
    // exit would then be reported from a module that no longer has a name,
    // which no suppression can match. The process ends right after.
};

const ::testing::Environment* const kWindow = ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

}  // namespace

namespace GlTestWindow
{

void StartPixelFrame()
{
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, kHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4ub(255, 255, 255, 255);
}

std::vector<Colour> ReadFrame()
{
    std::vector<Colour> bottomUp(kWidth * kHeight);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<Colour> frame(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        std::copy(bottomUp.begin() + (kHeight - 1 - y) * kWidth, bottomUp.begin() + (kHeight - y) * kWidth,
                  frame.begin() + y * kWidth);
    return frame;
}

Colour ReadPixel(int x, int y)
{
    return ReadFrame()[y * kWidth + x];
}

}  // namespace GlTestWindow
