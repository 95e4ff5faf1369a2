#pragma once

#include "dialog/dialog_window.h"

// Stays open, unseen, while the world holds a performance test, and shuts
// down once the test is over. It has no area and takes no input, so it
// never stands between the player and the game.
class PerformanceTestWindow : public DialogWindow
{
public:
    static constexpr const char* WindowName = "PerformanceTest";

    PerformanceTestWindow();

    bool Update() override;
    void Render() override;
    void RenderEvent(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;
};
