#pragma once

#include <string>

#include "math/colour.h"

// A fixed person of the named-characters file whom a prisoner can be; some
// have a face, body and skin of their own.
struct NameInTheGame
{
    std::string m_firstName;
    std::string m_nickName;
    std::string m_lastName;
    // Below 0: no body of his own.
    int m_bodyType = -1;
    float m_bodyScale = 1.0f;
    // Saved in a prisoner's biography as his named character.
    int m_id = -1;
    // The sprite of his own face, or -1.
    int m_headSprite = -1;
    Colour m_skinColour = NoColour;
};
