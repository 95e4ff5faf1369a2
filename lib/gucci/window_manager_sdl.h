#pragma once

#include "gucci/window_manager.h"

// The window manager on SDL 1.2 with an OpenGL context. Every successful
// CreateWin makes a new context, so GLEW is set up again each time.
class WindowManagerSDL : public WindowManager
{
public:
    WindowManagerSDL();
    ~WindowManagerSDL() override;

    bool CreateWin(int width, int height, bool windowed, int colourDepth, int refreshRate, int zDepth,
                   const std::string& caption) override;
    bool IsOpen() override { return false; }
    // SDL has one window whose mode the next CreateWin replaces.
    void HideWin() override {}
    void DestroyWin() override {}
    void Flip() override;
    void PollForMessages() override;
    void SetMousePos(int x, int y) override;
    void CaptureMouse() override;
    void UncaptureMouse() override;
    void HideMousePointer() override;
    void UnhideMousePointer() override;
    void OpenWebsite(const std::string& url) override;
    void OpenFolder(const std::string& path) override;

    // A grab asked for while the window had no focus, retried on polling.
    bool m_capturePending = false;

private:
    void ListDisplayModes();
    // Picks the full-screen mode closest to the size; false when SDL gives
    // no list.
    bool ChooseFullScreenMode(int width, int height, void* pixelFormat);
};
