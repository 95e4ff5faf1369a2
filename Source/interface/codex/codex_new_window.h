#pragma once

#include "interface/codex/codex_window.h"

// The page that starts a new prison: the player picks its size and whether
// it has fog of war and prisoner intake, and "Play" ends any campaign,
// makes and generates the map, and closes the book over it. Every visit
// starts again from a small map with fog of war and no intake.
class CodexNewWindow : public CodexWindow
{
public:
    enum WorldSize
    {
        WorldSizeSmall = 0,
        WorldSizeMedium = 1,
        WorldSizeLarge = 2,
    };

    CodexNewWindow();

    void CreateComponents() override;
    void InputEvent(DialogInputEvent* event) override;
    // The size's caption in ink, like the option pages' captions.
    void RenderEvent(DialogRenderEvent* event) override;

    // Bound to the "WorldSize" menu.
    int m_worldSize = WorldSizeSmall;
    bool m_intake = false;
    bool m_fogOfWar = true;

private:
    void Play();
};
