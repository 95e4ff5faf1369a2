/*
 * Draws the plain base skin: each window is a translucent black box with a white one-pixel
 * outline, and each component a fainter box with its caption in white 12-point text. Every
 * component kind except containers falls back to RenderButton, and panels are drawn as windows, so
 * overriding those two restyles the whole toolkit. Each drawing call does nothing while there is
 * no global renderer.
 */
#include "dialog/dialog_renderer.h"

#include "dialog/dialog_component.h"
#include "dialog/dialog_window.h"
#include "math/colour.h"
#include "render/renderer.h"

// The plain skin has nothing to set up around a window; EndRenderWindow likewise does nothing.
void DialogRenderer::BeginRenderWindow(DialogWindow*) {}

void DialogRenderer::RenderWindow(DialogWindow* window)
{
    if (!g_renderer)
        return;
    g_renderer->RectFill(window->m_x, window->m_y, window->m_w, window->m_h, Colour(0, 0, 0, 200));
    g_renderer->Rect(window->m_x, window->m_y, window->m_w, window->m_h, White, 1.0f);
}

void DialogRenderer::RenderPanel(DialogWindow* window)
{
    RenderWindow(window);
}

void DialogRenderer::EndRenderWindow(DialogWindow*) {}

void DialogRenderer::RenderButton(DialogRenderEvent* event)
{
    if (!g_renderer)
        return;
    const DialogComponent* component = event->m_component;
    g_renderer->RectFill(event->m_x, event->m_y, component->m_w, component->m_h, Colour(0, 0, 0, 100));
    g_renderer->Rect(event->m_x, event->m_y, component->m_w, component->m_h, Colour(255, 255, 255, 150), 1.0f);
    // The text is raised by 6 pixels, half its size, so it sits about centred: a 30-pixel-high
    // button at y 100 puts the text top at 100 + 15 - 6 = 109.
    g_renderer->TextCentre(event->m_x + component->m_w * 0.5f, event->m_y + component->m_h * 0.5f - 6.0f, White,
                           12.0f, component->m_caption);
}

// Containers draw nothing of their own, so only their children show.
void DialogRenderer::RenderContainer(DialogRenderEvent*) {}

void DialogRenderer::RenderCaption(DialogRenderEvent* event)
{
    RenderButton(event);
}

void DialogRenderer::RenderTitleCaption(DialogRenderEvent* event)
{
    RenderButton(event);
}

void DialogRenderer::RenderCheckBox(DialogRenderEvent* event)
{
    RenderButton(event);
}

void DialogRenderer::RenderInputSlider(DialogRenderEvent* event)
{
    RenderButton(event);
}

void DialogRenderer::RenderSelectionListItem(DialogRenderEvent* event)
{
    RenderButton(event);
}

void DialogRenderer::RenderScrollBar(DialogRenderEvent* event)
{
    RenderButton(event);
}

void DialogRenderer::RenderProgressBar(DialogRenderEvent* event)
{
    RenderButton(event);
}

void DialogRenderer::RenderIconBoxItem(DialogRenderEvent* event)
{
    RenderButton(event);
}

void DialogRenderer::RenderIconBoxCaption(DialogRenderEvent* event)
{
    RenderButton(event);
}

void DialogRenderer::RenderMenuItem(DialogRenderEvent* event)
{
    RenderButton(event);
}

void DialogRenderer::CalculateScreenPosition(DialogWindow* window, float& x, float& y)
{
    // The plain skin has no border or title offset, so contents start at the window's own corner.
    x = window->m_x;
    y = window->m_y;
}
