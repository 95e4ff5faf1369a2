#pragma once

#include "world/facilities/electrical.h"

// A desk screen for the cameras: manned while a guard stands in the square
// in front of it, when it lets the network carry three more cameras.
class CctvMonitor : public Electrical
{
public:
    // Seconds between looks for a guard: rarely while one is there, often
    // while the desk is empty.
    static constexpr float MannedLookInterval = 30.0f;
    static constexpr float EmptyLookInterval = 1.0f;
    // The side, in cells, of the square a guard mans it from.
    static constexpr int ViewerZoneSide = 3;

    void Update(float dt) override;
    // The viewer zone striped green when manned, amber when not
    // (render/cctv_overlay.cpp).
    void RenderPreEffects() override;
    // The alert blink while powered and unmanned.
    void RenderEffects() override;

    // A plain guard (not a riot guard or a handler) in the viewer zone, or
    // the invalid id.
    ObjectId LookupGuardInZone();
    // The 3 x 3 square centred one cell in front of the screen.
    void DetermineViewerZone(float& x, float& y, float& w, float& h) const;

    float m_lookupTimer = 0.0f;
    bool m_guardFound = false;
};
