#pragma once

#include <string>

#include "tosser/llist.h"

// One screen size the display offers.
class WindowResolution
{
public:
    WindowResolution(int width, int height) : m_width(width), m_height(height) {}

    int m_width;
    int m_height;
};

// Screen sizes of the desktop's display modes: the size asked for wins
// outright; otherwise the closest by squared distance, the first of equals
// in the given order. -1 for an empty list.
int ChooseClosestMode(const LList<WindowResolution*>& modes, int width, int height);

// The desktop size the default window is chosen from, unless both
// TALLOWBY_SUGGESTED_WIDTH and TALLOWBY_SUGGESTED_HEIGHT give a non-zero
// size. Unset or unreadable variables count as 0.
void ChooseSuggestedSize(int desktopWidth, int desktopHeight, int* width, int* height);

// Owns the one window of the game and its OpenGL context, swaps buffers,
// pumps the window system's events into the input manager, grabs the mouse
// and starts outside programs. The single instance is g_windowManager.
class WindowManager
{
public:
    using MessageHandler = long (*)(unsigned int eventType, unsigned int, long, void* event);

    static WindowManager* Create();

    WindowManager() = default;
    virtual ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    virtual bool CreateWin(int width, int height, bool windowed, int colourDepth, int refreshRate, int zDepth,
                           const std::string& caption) = 0;
    virtual bool IsOpen() = 0;
    virtual void HideWin() = 0;
    virtual void DestroyWin() = 0;
    // Gathers the frame's input, then swaps the buffers.
    virtual void Flip() = 0;
    virtual void PollForMessages() = 0;
    virtual void SetMousePos(int x, int y) = 0;
    virtual void CaptureMouse() = 0;
    virtual void UncaptureMouse() = 0;
    virtual void HideMousePointer() = 0;
    virtual void UnhideMousePointer() = 0;
    virtual void OpenWebsite(const std::string& url);
    virtual void OpenFolder(const std::string& path);

    // The start-up sequence: the preferred size (the suggested one, full
    // screen, when a preferred dimension is 0), then windowed 1280 x 720 and
    // 1024 x 768. Failing all is fatal.
    void OpenGameWindow(int preferredWidth, int preferredHeight, bool preferredWindowed, bool safeMode,
                        const std::string& caption);

    void SuggestDefaultRes(int* width, int* height, int* refreshRate, int* colourDepth) const;
    void SuggestSafeRes(int* width, int* height, int* refreshRate, int* colourDepth) const;

    int GetResolutionId(int width, int height) const;
    WindowResolution* GetResolution(int index) const;

    bool Windowed() const { return m_windowed; }
    bool Captured() const { return m_mouseCaptured; }

    // Only the first handler registered is kept.
    void RegisterMessageHandler(MessageHandler handler);
    MessageHandler GetSecondaryMessageHandler() const { return m_secondaryMessageHandler; }

    // Distinct sizes in the order the display reported them, plus windowed
    // sizes opened that it did not list.
    LList<WindowResolution*> m_resolutions;
    int m_screenW = 0;
    int m_screenH = 0;
    bool m_windowed = false;
    bool m_mouseCaptured = false;
    bool m_mousePointerVisible = true;
    int m_suggestedWidth = 0;
    int m_suggestedHeight = 0;
    int m_desktopColourDepth = 0;
    int m_desktopRefreshRate = 0;

protected:
    // Appends the size unless the list has it already.
    void AddResolution(int width, int height);

    MessageHandler m_secondaryMessageHandler = nullptr;
};

extern WindowManager* g_windowManager;

// The window's size in pixels; 0 while no window manager exists.
float ScreenWidth();
float ScreenHeight();
// The folder the process started in, before ChangeToProgramDir; null when
// it could not be read.
extern char* g_origWorkingDir;

// Moves to the folder of the executable, so that data, "screenshots" and
// "xdg-open.sh" are found beside it. Failing to is fatal.
void ChangeToProgramDir(const char* programPath);
