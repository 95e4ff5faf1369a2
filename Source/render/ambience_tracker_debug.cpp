/*
 * Draws an ambience tracker in the renderer's debug views as a circle at its position, labelled
 * above with its object type joined to its current state's name.
 */
#include "world/ambience_tracker.h"

#include "math/colour.h"
#include "render/renderer.h"
#include "text/lstring.h"

// Drawn by the renderer's debug views; the tracker itself lives in the
// simulation, which never draws.
namespace
{
constexpr float kDebugRadius = 2.0f;
constexpr int kDebugCirclePoints = 30;
constexpr float kDebugTextOffsetY = 2.0f;
constexpr float kDebugTextSize = 0.5f;
constexpr Colour kDebugCircleColour(100, 100, 255, 255);
constexpr Colour kDebugTextColour(255, 255, 255, 255);
}  // namespace

void AmbienceTracker::DebugRender() const
{
    // The zero vector counts as unplaced, and the range test keeps m_stateNames indexed only
    // within m_numStates.
    if (!g_renderer || m_position == Vector3() || m_state < 0 || m_state >= m_numStates)
        return;
    g_renderer->Circle(m_position.x, m_position.y, kDebugRadius, kDebugCirclePoints, kDebugCircleColour, 1.0f);
    g_renderer->TextCentre(m_position.x, m_position.y + kDebugTextOffsetY, kDebugTextColour, kDebugTextSize,
                           MakeLString(m_objectType + m_stateNames[m_state]));
}
