/*
 * Keeps an invisible, zero-size window open while the world's performance test runs; Update closes
 * it once the app, world or test flag is gone, and its drawing and input handlers do nothing.
 */
#include "interface/performance_test_window.h"

#include "app.h"
#include "world/world.h"

PerformanceTestWindow::PerformanceTestWindow()
{
    m_name = WindowName;
    m_w = m_h = m_minW = m_minH = 0.0f;
    m_panel = true;
    // Nor does it take the keys from the window behind it.
    m_ignoreInput = true;
}

bool PerformanceTestWindow::Update()
{
    if (!g_app || !g_app->m_world || !g_app->m_world->m_performanceTest)
    {
        Close();
        return true;
    }
    return DialogWindow::Update();
}

void PerformanceTestWindow::Render()
{
}

void PerformanceTestWindow::RenderEvent(DialogRenderEvent*)
{
}

void PerformanceTestWindow::InputEvent(DialogInputEvent*)
{
}
