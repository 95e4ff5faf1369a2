#pragma once

#include <string>

#include "math/colour.h"
#include "text/lstring.h"

// What one labelled stat bar of the needs overlay looks like: its text and
// colours for a value from 0 (nothing) to 1 (urgent).
struct StatBarLook
{
    // Labels at or above these read loud; below the quiet one they read in
    // parentheses.
    static constexpr float LoudValue = 0.9f;
    static constexpr float UrgentValue = 0.95f;
    static constexpr float QuietValue = 0.5f;
    // The bar of this label keeps full strength at small values.
    static constexpr const char* InjuredLabel = "injured";

    LString m_text;
    Colour m_fill;
    Colour m_outline;
    Colour m_background;
    Colour m_textColour;
};

// The look of a bar; blinkPhase in [0, 1) decides the dim half of a blink,
// which only a full, unsteady bar shows. Alphas stay within 0..255 for any
// value, also 0 and values above 1.
StatBarLook ComputeStatBarLook(const std::string& label, float value, bool steady, float blinkPhase);
