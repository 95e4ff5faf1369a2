#pragma once

#include <GL/glew.h>

#include "math/colour.h"
#include "math/vector2.h"

// The overlays that point each cell some way draw the same arrow.

inline void ColouredVertex(const Colour& colour, float x, float y)
{
    glColor4ub(colour.m_r, colour.m_g, colour.m_b, colour.m_a);
    glVertex2f(x, y);
}

// A triangle within glBegin(GL_TRIANGLES): its base lies across the way,
// reach behind the centre, its point reach ahead along it.
inline void CellArrow(const Vector2& centre, const Vector2& along, float reach, float halfWidth, const Colour& colour)
{
    const Vector2 across = Vector2(along.y, -along.x).SetLength(halfWidth);
    const Vector2 back = centre - along * reach;
    const Vector2 tip = centre + along * reach;
    ColouredVertex(colour, back.x - across.x, back.y - across.y);
    ColouredVertex(colour, back.x + across.x, back.y + across.y);
    ColouredVertex(colour, tip.x, tip.y);
}
