/*
 * Holds the window-independent half of window management. It chooses a size from the display modes
 * and the suggestion environment variables, and tries window sizes from the preferred one down to
 * fixed fallbacks. It keeps the list of distinct resolutions and deletes the single global manager
 * at process exit. A platform subclass supplies CreateWin and the other window operations, and
 * fills m_suggestedWidth, m_suggestedHeight and the desktop depth and refresh rate, which
 * SuggestDefaultRes reports back.
 */
#include "gucci/window_manager.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "debug/debug_utils.h"

WindowManager* g_windowManager = nullptr;

float ScreenWidth()
{
    return g_windowManager ? static_cast<float>(g_windowManager->m_screenW) : 0.0f;
}

float ScreenHeight()
{
    return g_windowManager ? static_cast<float>(g_windowManager->m_screenH) : 0.0f;
}
char* g_origWorkingDir = nullptr;

namespace
{
constexpr int kWorkingDirSize = 4096;

constexpr int kGameColourDepth = 32;
constexpr int kGameRefreshRate = 60;
constexpr int kGameDepthBits = 24;
constexpr int kFallbackWidth = 1280;
constexpr int kFallbackHeight = 720;
constexpr int kSafeWidth = 1024;
constexpr int kSafeHeight = 768;

// Closes the window and frees the manager when the process exits, whichever
// way main ends.
class DeleteWindowManagerOnExit
{
public:
    // A static object's destructor runs at normal process exit, after main returns or exit is
    // called, so the window is destroyed before the manager is deleted.
    ~DeleteWindowManagerOnExit()
    {
        if (g_windowManager)
        {
            g_windowManager->DestroyWin();
            delete g_windowManager;
        }
        g_windowManager = nullptr;
    }
};
DeleteWindowManagerOnExit s_deleteWindowManagerOnExit;

int ReadSizeVariable(const char* name)
{
    const char* text = getenv(name);
    if (!text)
        return 0;
    char* end = nullptr;
    long value = strtol(text, &end, 10);
    // The value is rejected if nothing was parsed, text follows the digits, or it is not in 1 to
    // INT_MAX. For example, "1920" gives 1920, while "1920px", "0" and "-5" give 0.
    if (end == text || *end != '\0' || value <= 0 || value > INT_MAX)
    {
        AppDebugOut("WindowManager: ignoring %s='%s', not a positive whole number\n", name, text);
        return 0;
    }
    return static_cast<int>(value);
}
} // namespace

int ChooseClosestMode(const LList<WindowResolution*>& modes, int width, int height)
{
    int best = -1;
    long long bestDistance = 0;
    for (int i = 0; i < modes.Size(); ++i)
    {
        // long long keeps the squared differences from overflowing int. For example, 1366 x 768
        // against 1280 x 720 gives 86^2 + 48^2 = 9700, and against 1920 x 1080 gives 404260, so
        // 1280 x 720 wins.
        long long dx = width - modes[i]->m_width;
        long long dy = height - modes[i]->m_height;
        long long distance = dx * dx + dy * dy;
        // The strict < keeps the earlier of two equally close modes.
        if (best == -1 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void ChooseSuggestedSize(int desktopWidth, int desktopHeight, int* width, int* height)
{
    int suggestedWidth = ReadSizeVariable("TALLOWBY_SUGGESTED_WIDTH");
    int suggestedHeight = ReadSizeVariable("TALLOWBY_SUGGESTED_HEIGHT");
    // Both variables are required. With only the width set, the desktop size is used for both
    // dimensions.
    bool overridden = suggestedWidth != 0 && suggestedHeight != 0;
    *width = overridden ? suggestedWidth : desktopWidth;
    *height = overridden ? suggestedHeight : desktopHeight;
}

WindowManager::~WindowManager()
{
    m_resolutions.EmptyAndDelete();
}

void WindowManager::OpenWebsite(const std::string&) {}

void WindowManager::OpenFolder(const std::string&) {}

void WindowManager::OpenGameWindow(int preferredWidth, int preferredHeight, bool preferredWindowed, bool safeMode,
                                   const std::string& caption)
{
    // Safe mode skips the preferred size and goes straight to the windowed fallbacks.
    if (!safeMode)
    {
        int width = preferredWidth;
        int height = preferredHeight;
        bool windowed = preferredWindowed;
        if (width == 0 || height == 0)
        {
            SuggestDefaultRes(&width, &height, nullptr, nullptr);
            AppDebugOut("Suggested resolution : %d x %d\n", width, height);
            // A size taken from the suggestion always opens full screen, whatever windowed setting
            // the caller preferred.
            windowed = false;
        }
        if (CreateWin(width, height, windowed, kGameColourDepth, kGameRefreshRate, kGameDepthBits, caption))
            return;
    }
    if (CreateWin(kFallbackWidth, kFallbackHeight, true, kGameColourDepth, kGameRefreshRate, kGameDepthBits, caption))
        return;
    if (CreateWin(kSafeWidth, kSafeHeight, true, kGameColourDepth, kGameRefreshRate, kGameDepthBits, caption))
        return;
    AppReleaseAssert(false, "Failed to set a reasonable screen resolution\n");
}

void WindowManager::SuggestDefaultRes(int* width, int* height, int* refreshRate, int* colourDepth) const
{
    if (width)
        *width = m_suggestedWidth;
    if (height)
        *height = m_suggestedHeight;
    if (refreshRate)
        *refreshRate = m_desktopRefreshRate;
    if (colourDepth)
        *colourDepth = m_desktopColourDepth;
}

void WindowManager::SuggestSafeRes(int* width, int* height, int* refreshRate, int* colourDepth) const
{
    SuggestDefaultRes(width, height, refreshRate, colourDepth);
    // The desktop refresh rate and colour depth are kept; only the size is replaced with 1024 x
    // 768.
    if (width)
        *width = kSafeWidth;
    if (height)
        *height = kSafeHeight;
}

int WindowManager::GetResolutionId(int width, int height) const
{
    for (int i = 0; i < m_resolutions.Size(); ++i)
    {
        if (m_resolutions[i]->m_width == width && m_resolutions[i]->m_height == height)
            return i;
    }
    return -1;
}

WindowResolution* WindowManager::GetResolution(int index) const
{
    return m_resolutions.ValidIndex(index) ? m_resolutions[index] : nullptr;
}

void WindowManager::RegisterMessageHandler(MessageHandler handler)
{
    // Any later registration is ignored while a handler is already set.
    if (!m_secondaryMessageHandler)
        m_secondaryMessageHandler = handler;
}

void WindowManager::AddResolution(int width, int height)
{
    // The check makes this a no-op for a size already in the list, so the list never holds
    // duplicate sizes.
    if (GetResolutionId(width, height) == -1)
        m_resolutions.PutDataAtEnd(new WindowResolution(width, height));
}

void ChangeToProgramDir(const char* programPath)
{
    free(g_origWorkingDir);
    g_origWorkingDir = static_cast<char*>(malloc(kWorkingDirSize));
    // The folder is recorded before the chdir below, which would otherwise lose it. If getcwd
    // fails, the value is left null instead of holding unset bytes.
    if (g_origWorkingDir && !getcwd(g_origWorkingDir, kWorkingDirSize))
    {
        free(g_origWorkingDir);
        g_origWorkingDir = nullptr;
    }

    // A bare name is a program in the working folder, where we already are.
    std::string folder = programPath;
    size_t slash = folder.rfind('/');
    if (slash == std::string::npos)
        return;
    // A program at the root ("/game") lives in "/", not in "".
    folder.erase(slash == 0 ? 1 : slash);
    // For example, "/opt/x/game" changes to "/opt/x", and "/game" changes to "/".
    AppReleaseAssert(chdir(folder.c_str()) == 0, "Failed to change directory to %s", folder.c_str());
}
