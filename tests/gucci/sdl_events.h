#pragma once

#include <SDL/SDL.h>

// SDL events as the window system hands them over, for tests that feed
// the real input manager.

inline SDL_Event MouseMotionEvent(int x, int y, int fromX, int fromY)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<Uint16>(x);
    event.motion.y = static_cast<Uint16>(y);
    event.motion.xrel = static_cast<Sint16>(x - fromX);
    event.motion.yrel = static_cast<Sint16>(y - fromY);
    return event;
}

inline SDL_Event MouseButtonEvent(Uint8 button, bool down, int x, int y)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.x = static_cast<Uint16>(x);
    event.button.y = static_cast<Uint16>(y);
    return event;
}

inline SDL_Event KeyEvent(SDLKey key, bool down, char character = 0)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = key;
    event.key.keysym.unicode = static_cast<Uint16>(character);
    return event;
}

// The key that types the character: a capital comes from its letter's key.
inline SDLKey KeyOfCharacter(char character)
{
    return static_cast<SDLKey>(character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character);
}
