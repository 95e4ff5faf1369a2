#pragma once

#include <string>
#include <vector>

#include "gucci/window_manager.h"

// A window manager without a window: it remembers what it was asked, so the
// logic around it can be tested without a display.
class FakeWindowManager : public WindowManager
{
public:
    FakeWindowManager(int width, int height) { SetSize(width, height); }

    void SetSize(int width, int height)
    {
        m_screenW = width;
        m_screenH = height;
    }
    // A size the display lists, as a real one reports its modes.
    void ListResolution(int width, int height) { AddResolution(width, height); }
    // Sizes that CreateWin refuses.
    std::vector<std::pair<int, int>> m_refused;
    std::vector<std::string> m_opened;

    bool CreateWin(int width, int height, bool windowed, int, int, int, const std::string&) override
    {
        m_opened.push_back(std::to_string(width) + "x" + std::to_string(height) + (windowed ? " windowed" : " full"));
        for (const auto& size : m_refused)
        {
            if (size.first == width && size.second == height)
                return false;
        }
        m_windowed = windowed;
        SetSize(width, height);
        AddResolution(width, height);
        return true;
    }
    bool IsOpen() override { return false; }
    void HideWin() override {}
    void DestroyWin() override {}
    void Flip() override {}
    void PollForMessages() override {}
    void SetMousePos(int x, int y) override { m_warps.push_back({x, y}); }
    void CaptureMouse() override { m_mouseCaptured = true; }
    void UncaptureMouse() override { m_mouseCaptured = false; }
    void HideMousePointer() override {}
    void UnhideMousePointer() override {}

    std::vector<std::pair<int, int>> m_warps;
};
