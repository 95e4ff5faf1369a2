#pragma once

class DialogComponent;
class DialogWindow;

// One component to draw, where, and whether the mouse marks it.
class DialogRenderEvent
{
public:
    DialogComponent* m_component = nullptr;
    // The component's top-left corner on the screen.
    float m_x = 0.0f;
    float m_y = 0.0f;
    // Pressed, or under the mouse while nothing is pressed.
    bool m_highlighted = false;
    float m_localMouseX = 0.0f;
    float m_localMouseY = 0.0f;
};

// The skin of the dialog toolkit: one operation per window part and kind of
// component. This base is a complete plain skin of translucent boxes; most
// operations fall back to RenderButton, so a skin restyles every component
// by overriding that one.
class DialogRenderer
{
public:
    DialogRenderer() = default;
    virtual ~DialogRenderer() = default;
    DialogRenderer(const DialogRenderer&) = delete;
    DialogRenderer& operator=(const DialogRenderer&) = delete;

    virtual void BeginRenderWindow(DialogWindow* window);
    virtual void RenderWindow(DialogWindow* window);
    virtual void RenderPanel(DialogWindow* window);
    virtual void EndRenderWindow(DialogWindow* window);
    virtual void RenderButton(DialogRenderEvent* event);
    virtual void RenderContainer(DialogRenderEvent* event);
    virtual void RenderCaption(DialogRenderEvent* event);
    virtual void RenderTitleCaption(DialogRenderEvent* event);
    virtual void RenderCheckBox(DialogRenderEvent* event);
    virtual void RenderInputSlider(DialogRenderEvent* event);
    virtual void RenderSelectionListItem(DialogRenderEvent* event);
    virtual void RenderScrollBar(DialogRenderEvent* event);
    virtual void RenderProgressBar(DialogRenderEvent* event);
    virtual void RenderIconBoxItem(DialogRenderEvent* event);
    virtual void RenderIconBoxCaption(DialogRenderEvent* event);
    virtual void RenderMenuItem(DialogRenderEvent* event);
    // Where the window's contents start on the screen.
    virtual void CalculateScreenPosition(DialogWindow* window, float& x, float& y);
};
