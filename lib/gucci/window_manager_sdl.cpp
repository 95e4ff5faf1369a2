/*
 * Runs the game's window on SDL 1.2 with OpenGL. The constructor starts SDL video and records the
 * full-screen modes, the desktop depth and a suggested size. CreateWin then sets a windowed or
 * full-screen mode, sets GLEW up again and takes back any mouse grab. Flip passes SDL events to
 * the input manager, or else to the secondary handler, before swapping buffers. Mouse capture
 * lives in m_mouseCaptured and m_capturePending: a grab asked for without focus waits, and every
 * poll retries it until focus returns.
 */
#include "gucci/window_manager_sdl.h"

#include <GL/glew.h>
#include <SDL/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "debug/debug_utils.h"
#include "gucci/input.h"
#include "gucci/spawn.h"

namespace
{
// SDL 1.2's video info carries no refresh rate, so the desktop rate is recorded as this fixed
// value.
constexpr int kDesktopRefreshRate = 60;
constexpr int kVideoStartAttempts = 10;
constexpr Uint32 kVideoStartRetryMs = 100;
constexpr int kFallbackDepthBits = 16;
// SDL_WarpMouse takes Uint16 coordinates, so SetMousePos clamps positions to 0..this.
constexpr Uint16 kLargestPointerCoordinate = 0xffff;

// glGetString can give null, for example without a current context, so the log prints "(none)"
// instead of a null pointer.
const char* GlString(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "(none)";
}

// SDL's answer for a list of modes: null for none, -1 for any size.
bool IsModeList(SDL_Rect** modes)
{
    return modes != nullptr && modes != reinterpret_cast<SDL_Rect**>(-1);
}
} // namespace

WindowManager* WindowManager::Create()
{
    return new WindowManagerSDL();
}

WindowManagerSDL::WindowManagerSDL()
{
    // A busy X server now and then refuses a new connection: give it a few
    // moments before giving up. Only X11 gives an OpenGL window, so SDL is
    // held to it; otherwise a refusal makes it fall back to a text-terminal
    // driver, which starts and leaves the game without a picture. A driver
    // named from outside still wins.
    setenv("SDL_VIDEODRIVER", "x11", 0);
    // Ten tries at most, with pauses of 100, 200 ... 900 ms (4.5 s in all); the tenth failure
    // trips the assert.
    int attempt = 1;
    while (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        AppReleaseAssert(attempt < kVideoStartAttempts, "Couldn't initialise SDL : %s", SDL_GetError());
        AppDebugOut("WindowManager: video failed to start (%s), trying again\n", SDL_GetError());
        SDL_Delay(kVideoStartRetryMs * attempt);
        ++attempt;
    }
    ListDisplayModes();

    const SDL_VideoInfo* desktop = SDL_GetVideoInfo();
    m_desktopRefreshRate = kDesktopRefreshRate;
    m_desktopColourDepth = desktop->vfmt->BitsPerPixel;
    ChooseSuggestedSize(desktop->current_w, desktop->current_h, &m_suggestedWidth, &m_suggestedHeight);
}

WindowManagerSDL::~WindowManagerSDL()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowManagerSDL::ListDisplayModes()
{
    SDL_Rect** modes = SDL_ListModes(SDL_GetVideoInfo()->vfmt, SDL_OPENGL | SDL_FULLSCREEN);
    // A null list (no modes) or -1 (any size) adds no resolutions.
    if (!IsModeList(modes))
        return;
    for (int i = 0; modes[i]; ++i)
        AddResolution(modes[i]->w, modes[i]->h);
}

bool WindowManagerSDL::ChooseFullScreenMode(int width, int height, void* pixelFormat)
{
    SDL_Rect** modes = SDL_ListModes(static_cast<SDL_PixelFormat*>(pixelFormat), SDL_OPENGL | SDL_FULLSCREEN);
    if (!modes)
        return false;
    if (modes == reinterpret_cast<SDL_Rect**>(-1))
    {
        // Any size will do.
        m_screenW = width;
        m_screenH = height;
        return true;
    }
    AppReleaseAssert(modes[0] != nullptr, "Failed to find any valid video modes");
    LList<WindowResolution*> candidates;
    for (int i = 0; modes[i]; ++i)
        candidates.PutDataAtEnd(new WindowResolution(modes[i]->w, modes[i]->h));
    // ChooseClosestMode returns an index into candidates; chosen points into that list, so its
    // size is copied out before EmptyAndDelete frees every entry.
    const WindowResolution* chosen = candidates[ChooseClosestMode(candidates, width, height)];
    m_screenW = chosen->m_width;
    m_screenH = chosen->m_height;
    candidates.EmptyAndDelete();
    return true;
}

bool WindowManagerSDL::CreateWin(int width, int height, bool windowed, int colourDepth, int, int zDepth,
                                 const std::string& caption)
{
    AppDebugOut("Opening window %d x %d x %d, %s\n", width, height, colourDepth, windowed ? "windowed" : "fullscreen");

    SDL_PixelFormat format = *SDL_GetVideoInfo()->vfmt;
    Uint32 flags = SDL_OPENGL;
    int depthForChannels = format.BitsPerPixel;
    if (windowed)
    {
        m_windowed = true;
        m_screenW = width;
        m_screenH = height;
        AddResolution(width, height);
    }
    else
    {
        m_windowed = false;
        // A colourDepth of -1 keeps the desktop depth.
        if (colourDepth != -1)
            format.BitsPerPixel = static_cast<Uint8>(colourDepth);
        if (!ChooseFullScreenMode(width, height, &format))
            return false;
        flags |= SDL_FULLSCREEN;
        depthForChannels = format.BitsPerPixel;
    }

    // Bits per channel follow the pixel depth: 24 or 32 give 8, anything else (such as 16) gives
    // 5. Windowed mode always uses the desktop depth here.
    int channelBits = (depthForChannels == 24 || depthForChannels == 32) ? 8 : 5;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, zDepth);

    // Returns the depth SDL can supply closest to the request, or 0 when this mode cannot be set
    // at all.
    int bitsPerPixel = SDL_VideoModeOK(m_screenW, m_screenH, colourDepth, flags);
    if (bitsPerPixel == 0)
        return false;
    // If the asked-for depth buffer cannot be had, one retry with a 16-bit depth buffer.
    if (!SDL_SetVideoMode(m_screenW, m_screenH, bitsPerPixel, flags))
    {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kFallbackDepthBits);
        if (!SDL_SetVideoMode(m_screenW, m_screenH, bitsPerPixel, flags))
            return false;
    }

    // The new mode is a new GL context: its entry points must be found again.
    GLenum glewStatus = glewInit();
    // A GLEW failure is only logged; CreateWin still returns true.
    if (glewStatus != GLEW_OK)
        AppDebugOut("WindowManager: GLEW failed to initialise : %s\n",
                    reinterpret_cast<const char*>(glewGetErrorString(glewStatus)));

    AppDebugOut("OpenGL Vendor     : %s\n", GlString(GL_VENDOR));
    AppDebugOut("OpenGL Renderer   : %s\n", GlString(GL_RENDERER));
    AppDebugOut("OpenGL Version    : %s\n", GlString(GL_VERSION));
    AppDebugOut("OpenGL GLSL       : %s\n", GlString(GL_SHADING_LANGUAGE_VERSION));

    // CaptureMouse does nothing while m_mouseCaptured is set, so the flag is cleared first to
    // force a fresh grab.
    if (m_mouseCaptured)
    {
        // A new mode drops the grab; take it again.
        m_mouseCaptured = false;
        CaptureMouse();
    }

    SDL_WM_SetCaption(caption.c_str(), caption.c_str());
    // In full screen m_screenW and m_screenH hold the closest mode found, which may differ from
    // the size asked for.
    glViewport(0, 0, m_screenW, m_screenH);
    return true;
}

void WindowManagerSDL::PollForMessages()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        // The input manager returns -1 for an event it did not handle. Without an input manager
        // every event counts as unhandled and goes to the secondary handler, if one is set.
        int handled = g_inputManager ? g_inputManager->EventHandler(event.type, 0, 0, &event) : -1;
        if (handled == -1 && m_secondaryMessageHandler)
            m_secondaryMessageHandler(event.type, 0, 0, &event);
    }
    // A grab asked for without focus is taken once the focus is back.
    if (m_capturePending && (!g_inputManager || g_inputManager->m_windowHasFocus))
        CaptureMouse();
}

void WindowManagerSDL::Flip()
{
    // Events are handled once per frame here, so a caller that only flips still keeps input
    // flowing and retries any pending grab.
    PollForMessages();
    SDL_GL_SwapBuffers();
}

void WindowManagerSDL::SetMousePos(int x, int y)
{
    if (m_mouseCaptured)
        return;
    // The pointer cannot leave the screen: negative positions stop at 0
    // rather than wrapping to the far side.
    auto clampCoordinate = [](int v) { return static_cast<Uint16>(std::clamp<int>(v, 0, kLargestPointerCoordinate)); };
    // For example (-5, 70000) warps to (0, 65535).
    SDL_WarpMouse(clampCoordinate(x), clampCoordinate(y));
}

void WindowManagerSDL::CaptureMouse()
{
    AppDebugOut("WindowManagerSDL::CAptureMouse\n");
    if (m_mouseCaptured)
        return;
    // Without focus the grab is only marked pending for PollForMessages to retry. With no input
    // manager, focus is not checked.
    if (g_inputManager && !g_inputManager->m_windowHasFocus)
    {
        m_capturePending = true;
        return;
    }
    SDL_WM_GrabInput(SDL_GRAB_ON);
    m_mouseCaptured = true;
    m_capturePending = false;
}

void WindowManagerSDL::UncaptureMouse()
{
    // Clearing the pending flag first stops a waiting grab from being taken later. In full screen
    // the grab stays and m_mouseCaptured remains true.
    m_capturePending = false;
    if (!m_windowed)
        return;
    SDL_WM_GrabInput(SDL_GRAB_OFF);
    m_mouseCaptured = false;
}

void WindowManagerSDL::HideMousePointer()
{
    SDL_ShowCursor(SDL_DISABLE);
    m_mousePointerVisible = false;
}

void WindowManagerSDL::UnhideMousePointer()
{
    SDL_ShowCursor(SDL_ENABLE);
    m_mousePointerVisible = true;
}

void WindowManagerSDL::OpenWebsite(const std::string& url)
{
    AppDebugOut("OpenWebsite '%s'\n", url.c_str());
    OpenWebsiteInBrowser(url);
}

void WindowManagerSDL::OpenFolder(const std::string& path)
{
    std::string program = "xdg-open", folder = path;
    // argv needs non-const char pointers, so the strings are copied into locals whose data() is
    // writable; the list ends with nullptr.
    char* const argv[] = {program.data(), folder.data(), nullptr};
    spawn(program.c_str(), argv);
}
