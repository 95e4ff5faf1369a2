#pragma once

#include "math/colour.h"

// The shared tooltip: a popup of rich text whose styles (colour and text
// size by style number) are defined once at start-up.
class RichTextPopup
{
public:
    static constexpr int NumStyles = 8;

    struct Style
    {
        Colour m_colour;
        float m_size = 0.0f;
    };

    // A style number outside 0 to NumStyles - 1 is ignored.
    static void SetStyle(int style, const Colour& colour, float size);
    // Opaque black of size 0 for a style never set or out of range.
    static Style GetStyle(int style);

private:
    static Style s_styles[NumStyles];
};
