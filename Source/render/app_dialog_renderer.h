#pragma once

#include "dialog/dialog_renderer.h"

class DialogManager;

// The game's look of every dialog window, in play and in the main menu:
// frames, buttons, captions, sliders, scroll bars and icons in translucent
// blue and black with soft shadows. Holds no state of its own.
class AppDialogRenderer : public DialogRenderer
{
public:
    // The tooltip styles Install defines.
    enum TooltipStyle
    {
        TooltipTitle,
        TooltipEmphasis,
        TooltipBody,
        NumTooltipStyles
    };

    // Hands the manager a new skin (it deletes the old one) and defines the
    // tooltip styles.
    static void Install(DialogManager& manager);

    // A drop shadow below and right of the rectangle, fading out over
    // `size` pixels from black at the given opacity (0 to 1).
    static void RenderOuterShadow(float x, float y, float w, float h, float size, float alpha);
    // A shadow inside the rectangle's top and left edges.
    static void RenderInnerShadow(float x, float y, float w, float h, float size, float alpha);

    void BeginRenderWindow(DialogWindow* window) override;
    void RenderWindow(DialogWindow* window) override;
    void RenderPanel(DialogWindow* window) override;
    void EndRenderWindow(DialogWindow* window) override;
    void RenderButton(DialogRenderEvent* event) override;
    void RenderContainer(DialogRenderEvent* event) override;
    void RenderCaption(DialogRenderEvent* event) override;
    void RenderCheckBox(DialogRenderEvent* event) override;
    void RenderInputSlider(DialogRenderEvent* event) override;
    void RenderSelectionListItem(DialogRenderEvent* event) override;
    void RenderScrollBar(DialogRenderEvent* event) override;
    void RenderIconBoxItem(DialogRenderEvent* event) override;
    void RenderIconBoxCaption(DialogRenderEvent* event) override;
};
