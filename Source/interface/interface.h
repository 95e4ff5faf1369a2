#pragma once

#include <vector>

#include "math/vector2.h"
#include "world/build_modes.h"
#include "world/object_id.h"

// The in-game interface: the camera, the current mode and, in the mode
// "Overlays", the overlay shown. The world renderer reads what is in view
// and which passes the mode calls for.
class Interface
{
public:
    using enum BuildModes::Mode;
    using enum BuildModes::Overlay;

    static const char* const s_modeNames[NumModes];
    static const char* const s_overlayNames[NumOverlays];

    // Every change of mode hides the utility overlays and gang territory;
    // the "Utilities" mode shows the networks the world has.
    void SelectMode(int mode);

    // The world rectangle in view: the camera centre give or take half the
    // screen times the zoom.
    void GetViewBounds(float& left, float& right, float& top, float& bottom) const;

    int NumSelected() const { return static_cast<int>(m_selection.size()); }
    bool IsSelected(const ObjectId& id) const;
    // The object alone becomes the selection; one gone from the world leaves
    // it empty. Opens no window yet (openInfo waits for the report windows).
    void SelectObject(const ObjectId& id, bool openInfo);
    // Once per frame with a world, in the world's projection: takes the
    // window's size, keeps the camera over the map and finds the mouse in
    // the world. No tool or window of the interface exists yet.
    void UpdateAndRender();
    // Keeps the zoom between 5 cells across the screen and the whole map
    // with its margin, and the view over the map give or take that margin.
    void ClampCameraToWorld();
    // Closes the in-game windows and opens them again; there are none yet.
    void ReopenHud();
    // How many selected objects have the type.
    int CountNumSelected(int objectType) const;

    float m_cameraX = 0.0f;
    float m_cameraY = 0.0f;
    // World units per pixel.
    float m_zoom = 0.1f;
    // The world position under the mouse.
    Vector2 m_mousePos;
    // The screen the view is measured on, in pixels.
    int m_screenW = 1280;
    int m_screenH = 720;
    int m_mode = ModeTopLevel;
    int m_overlay = OverlayNone;
    // The selected objects, in the order they were picked.
    std::vector<ObjectId> m_selection;
};
