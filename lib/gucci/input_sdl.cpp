/*
 * Feeds SDL 1.2 events into the shared InputManager state. Create picks this class, and the
 * constructor turns on SDL's Unicode translation so key events carry the typed character.
 * EventHandler sends key events through SdlKeyToKeyCode and PressKey or ReleaseKey, and sends
 * pointer events to HandleMouseMotion and HandleButton. When the pointer is grabbed,
 * HandleMouseMotion builds the position from relative motion. HandleButton maps Control with the
 * left button onto the right button. The wheel only changes m_mouseZ, and Advance turns that
 * change into an event.
 */
#include "gucci/input_sdl.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "gucci/key_codes.h"
#include "gucci/window_manager.h"

InputManager* InputManager::Create()
{
    return new InputManagerSDL();
}

// Symbols in these ranges are returned unchanged, so for them the SDL symbol and the key code are
// the same number. The runs of letters, keypad digits and function keys are shifted onto their own
// runs; for example, SDLK_a + 2 gives KEY_A + 2.
int SdlKeyToKeyCode(int sdlKey)
{
    if ((sdlKey >= 8 && sdlKey <= 38) || (sdlKey >= 40 && sdlKey <= 43) || (sdlKey >= SDLK_0 && sdlKey <= SDLK_9))
        return sdlKey;
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z)
        return KEY_A + (sdlKey - SDLK_a);
    if (sdlKey >= SDLK_KP0 && sdlKey <= SDLK_KP9)
        return KEY_0_PAD + (sdlKey - SDLK_KP0);
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12)
        return KEY_F1 + (sdlKey - SDLK_F1);
    switch (sdlKey)
    {
    case SDLK_QUOTE: return KEY_QUOTE;
    case SDLK_COMMA: return KEY_COMMA;
    case SDLK_MINUS: return KEY_MINUS;
    case SDLK_PERIOD: return KEY_STOP;
    case SDLK_SLASH: return KEY_SLASH;
    case SDLK_SEMICOLON: return KEY_COLON;
    case SDLK_EQUALS:
    // Both the main equals key and the keypad equals key map to KEY_EQUALS, and the two Enter keys
    // both map to KEY_ENTER, so the game cannot tell them apart.
    case SDLK_KP_EQUALS: return KEY_EQUALS;
    case SDLK_LEFTBRACKET: return KEY_OPENBRACE;
    case SDLK_BACKSLASH: return KEY_BACKSLASH;
    case SDLK_RIGHTBRACKET: return KEY_CLOSEBRACE;
    case SDLK_BACKQUOTE: return KEY_TILDE;
    case SDLK_DELETE: return KEY_DEL;
    case SDLK_KP_PERIOD: return KEY_DEL_PAD;
    case SDLK_KP_DIVIDE: return KEY_SLASH_PAD;
    case SDLK_KP_MULTIPLY: return KEY_ASTERISK;
    case SDLK_KP_MINUS: return KEY_MINUS_PAD;
    case SDLK_KP_PLUS: return KEY_PLUS_PAD;
    case SDLK_KP_ENTER: return KEY_ENTER;
    case SDLK_UP: return KEY_UP;
    case SDLK_DOWN: return KEY_DOWN;
    case SDLK_RIGHT: return KEY_RIGHT;
    case SDLK_LEFT: return KEY_LEFT;
    case SDLK_CAPSLOCK: return KEY_CAPSLOCK;
    case SDLK_RSHIFT:
    case SDLK_LSHIFT: return KEY_SHIFT;
    case SDLK_RCTRL:
    case SDLK_LCTRL: return KEY_CONTROL;
    case SDLK_RALT:
    case SDLK_LALT: return KEY_ALT;
    case SDLK_RMETA:
    case SDLK_LMETA: return KEY_META;
    default: return KEY_UNMAPPED;
    }
}

namespace
{
// SDL reports control characters for Enter, Tab, Backspace and Escape; they
// type nothing into a text field.
int TypedCharacter(const SDL_keysym& keysym)
{
    int c = keysym.unicode;
    return (c < 32 || c == 127) ? 0 : c;
}
} // namespace

InputManagerSDL::InputManagerSDL()
{
    SDL_EnableUNICODE(1);
}

void InputManagerSDL::WaitEvent()
{
    SDL_Event event;
    // SDL_WaitEvent removes the event it returns. Pushing it back puts it on the queue again, so
    // the next poll still handles it.
    if (SDL_WaitEvent(&event))
        SDL_PushEvent(&event);
}

void InputManagerSDL::HandleMouseMotion(int x, int y, int relX, int relY)
{
    if (g_windowManager && g_windowManager->Captured())
    {
        // A grabbed pointer reports only movement, which could carry the
        // position off the window.
        m_mouseX = std::clamp(m_mouseX + relX, 0, std::max(0, g_windowManager->m_screenW - 1));
        // std::clamp needs its lower bound to be no greater than its upper bound. The std::max
        // keeps the range at [0, 0] while the screen size is still zero.
        m_mouseY = std::clamp(m_mouseY + relY, 0, std::max(0, g_windowManager->m_screenH - 1));
    }
    else
    {
        m_mouseX = x;
        m_mouseY = y;
    }
}

void InputManagerSDL::HandleButton(int button, bool down)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        // A release clears both flags, whether the press counted as left or as emulated right.
        if (!down)
        {
            m_lmb = false;
            m_ctrlLeftHeld = false;
        }
        else if (g_keys[KEY_CONTROL])
            m_ctrlLeftHeld = true;
        else
            m_lmb = true;
        // The left-button event is queued even for a Control press counted as the right button, so
        // dialogs receive a left-button down in that case.
        QueueEvent(down ? InputMouseDown : InputMouseUp, MouseLeft);
        break;
    case SDL_BUTTON_MIDDLE:
        // The middle button updates only the polled state and queues no event.
        m_mmb = down;
        break;
    case SDL_BUTTON_RIGHT:
        m_rmbPhysical = down;
        QueueEvent(down ? InputMouseDown : InputMouseUp, MouseRight);
        break;
    case SDL_BUTTON_WHEELUP:
        if (down)
            ++m_mouseZ;
        break;
    case SDL_BUTTON_WHEELDOWN:
        if (down)
            --m_mouseZ;
        break;
    default:
        break;
    }
    // This is recomputed after every button change. For example, Control held plus a left press
    // gives m_ctrlLeftHeld true, so m_rmb is true while m_lmb stays false, unless m_emulateRmb is
    // off.
    m_rmb = m_rmbPhysical || (m_emulateRmb && m_ctrlLeftHeld);
}

int InputManagerSDL::EventHandler(unsigned int eventType, unsigned int, int, void* data)
{
    const SDL_Event& event = *static_cast<const SDL_Event*>(data);
    switch (eventType)
    {
    case SDL_ACTIVEEVENT:
        // Only changes to input focus are used. Other activity changes, such as mouse focus or
        // minimising, are still reported as handled.
        if (event.active.state & SDL_APPINPUTFOCUS)
            m_windowHasFocus = event.active.gain != 0;
        return 0;
    case SDL_KEYDOWN:
    {
        int code = SdlKeyToKeyCode(event.key.keysym.sym);
        PressKey(code, TypedCharacter(event.key.keysym));
        QueueEvent(InputKeyDown, code);
        return 0;
    }
    case SDL_KEYUP:
    {
        int code = SdlKeyToKeyCode(event.key.keysym.sym);
        // The release is queued even when ReleaseKey ignored it because the key was not held.
        ReleaseKey(code);
        QueueEvent(InputKeyUp, code);
        return 0;
    }
    case SDL_MOUSEMOTION:
        HandleMouseMotion(event.motion.x, event.motion.y, event.motion.xrel, event.motion.yrel);
        return 0;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        HandleButton(event.button.button, eventType == SDL_MOUSEBUTTONDOWN);
        return 0;
    case SDL_QUIT:
        // Closing the window ends the game as leaving through the menu does:
        // the frame finishes and nothing is left half-written.
        m_quitRequested = true;
        return 0;
    default:
        return -1;
    }
}
