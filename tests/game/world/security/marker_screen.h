#pragma once

#include <string>

#include "app.h"
#include "debug/slice_clock.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_window.h"
#include "gucci/fake_input_manager.h"
#include "gucci/fake_window_manager.h"
#include "math/vector2.h"
#include "still_clock.h"

// What the player sees, for the alert markers: a 1280 x 720 window showing
// the world at 50 pixels a cell around a point, with dialog windows and the
// mouse under the test's hand. Installed while it lives.
class MarkerScreen
{
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    static constexpr float kPixelsPerCell = 50.0f;

    MarkerScreen(App& app, const Vector2& camera) : m_app(app)
    {
        g_windowManager = &m_window;
        g_inputManager = &m_input;
        g_dialogManager = &m_dialogs;
        Interface& view = app.m_interface;
        view.m_screenW = kWidth;
        view.m_screenH = kHeight;
        view.m_zoom = view.m_targetZoom = 1.0f / kPixelsPerCell;
        view.m_camera = camera;
    }
    ~MarkerScreen()
    {
        g_dialogManager = nullptr;
        g_inputManager = nullptr;
        g_windowManager = nullptr;
    }
    MarkerScreen(const MarkerScreen&) = delete;
    MarkerScreen& operator=(const MarkerScreen&) = delete;

    // A window of the name over the pixel rectangle.
    void OpenWindow(const std::string& name, float x, float y, float w, float h)
    {
        auto* window = new DialogWindow;
        window->SetName(name);
        m_dialogs.RegisterWindow(window, nullptr);
        window->m_x = x;
        window->m_y = y;
        window->m_w = w;
        window->m_h = h;
    }
    // The mouse at the pixel, with the left button down or up: the input
    // reads the edge at the end of the next frame.
    void MouseAt(const Vector2& pixel, bool leftDown)
    {
        m_input.m_mouseX = static_cast<int>(pixel.x);
        m_input.m_mouseY = static_cast<int>(pixel.y);
        m_input.m_lmb = leftDown;
    }

    // The window pixel of a world point.
    Vector2 ToPixel(const Vector2& world) const
    {
        const Interface& view = m_app.m_interface;
        return Vector2((world.x - view.m_camera.x) * kPixelsPerCell + kWidth / 2.0f,
                       (world.y - view.m_camera.y) * kPixelsPerCell + kHeight / 2.0f);
    }

    App& m_app;
    FakeWindowManager m_window{kWidth, kHeight};
    FakeInputManager m_input;
    DialogManager m_dialogs;
};
