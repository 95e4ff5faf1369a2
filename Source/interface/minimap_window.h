#pragma once

#include "dialog/dialog_window.h"

// A developer's window with a picture of the whole map and a white outline
// around the part of it on screen. Spawning the avatar opens it.
class MiniMapWindow : public DialogWindow
{
public:
    static constexpr const char* LayoutName = "minimap.txt";
    static constexpr const char* MapName = "Map";

    // Registers the window at the top left of the screen.
    static MiniMapWindow* OpenMiniMap();

    void CreateComponents() override;
    // The map picture and the view outline over the "Map" component.
    void RenderEvent(DialogRenderEvent* event) override;
};
