// The cells an obstruction has entered its object into, as the "Obstruction
// Grid" view shows them. Declared with the obstruction, drawn here so that
// the simulation needs no drawing header.

#include "math/colour.h"
#include "render/renderer.h"
#include "tosser/darray.h"
#include "world/obstruction.h"

namespace
{
// Short of a whole cell, so that neighbouring covered cells show apart.
constexpr float kCoveredSide = 0.9f;
const Colour kCoveredColour(100, 0, 0, 150);
}  // namespace

void Obstruction::RenderDebug() const
{
    for (int i = 0; i < m_cells.Size(); ++i)
    {
        if (m_cells.ValidIndex(i))
            g_renderer->RectFill(static_cast<float>(m_cells[i].x), static_cast<float>(m_cells[i].y), kCoveredSide,
                                 kCoveredSide, kCoveredColour);
    }
}
