#pragma once

#include "gucci/input.h"

// SDL 1.2 key symbol to key code; 0 for keys without a mapping.
int SdlKeyToKeyCode(int sdlKey);

// The input manager on SDL 1.2. Control with the left button counts as the
// right button, for one-button mice.
class InputManagerSDL : public InputManager
{
public:
    InputManagerSDL();

    void ResetWindowHandle() override {}
    void WaitEvent() override;
    int EventHandler(unsigned int eventType, unsigned int, int, void* event) override;

    bool m_rmbPhysical = false;
    // The left button went down while Control was held and is still down.
    bool m_ctrlLeftHeld = false;
    bool m_emulateRmb = true;

private:
    void HandleMouseMotion(int x, int y, int relX, int relY);
    void HandleButton(int button, bool down);
};
