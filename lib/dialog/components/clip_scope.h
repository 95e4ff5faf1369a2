#pragma once

#include "math/math_utils.h"
#include "render/renderer.h"

// Clips drawing to a rectangle for as long as it lives. Without a renderer
// nothing is drawn, so there is nothing to clip.
class ClipScope
{
public:
    ClipScope(float x, float y, float w, float h)
    {
        if (g_renderer)
            g_renderer->PushClip(TruncateToInt(x), TruncateToInt(y), TruncateToInt(w), TruncateToInt(h));
    }
    ~ClipScope()
    {
        if (g_renderer)
            g_renderer->PopClip();
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

    // Whether a rectangle shows inside a clip: edges that touch count.
    static bool Overlaps(float ax, float ay, float aw, float ah, float bx, float by, float bw, float bh)
    {
        return ax <= bx + bw && bx <= ax + aw && ay <= by + bh && by <= ay + ah;
    }
};
