#pragma once

#include <string>
#include <vector>

#include "math/vector2.h"
#include "render/sprite_bank.h"
#include "world/build_modes.h"
#include "world/object_id.h"

class World;

// The in-game interface: the camera, hovering and selection, the current
// tool mode with its tool and drag gesture, and the object actions that the
// information windows offer. The application draws it once a frame in the
// world's projection, so everything it draws is in cells.
class Interface
{
public:
    using enum BuildModes::Mode;
    using enum BuildModes::Overlay;

    // Drag gestures.
    enum DrawState
    {
        DrawIdle = 0,
        DrawRectangle = 1,
        DrawPaint = 2,
        DrawCancel = 3,
    };

    static constexpr int NumActions = 17;
    static constexpr int NumProperties = 6;
    static constexpr int NumDeploymentTools = 9;

    // The simulation keeps the mode names, as saved orders are written by them.
    static constexpr const char* const (&s_modeNames)[NumModes] = BuildModes::ModeNames;
    static const char* const s_overlayNames[NumOverlays];
    static const char* const s_propertyNames[NumProperties];
    static const char* const s_deploymentNames[NumDeploymentTools];
    static const char* const s_interfaceActionNames[NumActions];

    // Loads the "interface" sprite bank when a resource cache exists.
    Interface();
    // Loads the bank's sheet "ui.png" again, as a new display needs.
    void LoadSpriteSheet();

    // --- The root: camera, mouse, hovering, keys and the in-game windows.

    // Once per frame with a world, in the world's projection.
    void UpdateAndRender();
    void HandleCameraControls();
    void HandleCameraTrack();
    // Keeps the zoom between 5 cells across the screen and the whole map
    // with its margin, and the view over the map give or take that margin.
    void ClampCameraToWorld();
    void CalculateMousePos();
    // The world rectangle in view.
    void GetViewBounds(float& left, float& right, float& top, float& bottom) const;
    // A zoom set directly is not eased back.
    void ForceCameraJump() { m_targetZoom = m_zoom; }
    void SetCameraTrack(const ObjectId& id) { m_tracked = id; }
    void HandleKeyboardInput();
    void PeekUnderMouse();
    // Closes every window and opens the in-game ones.
    void ReopenHud();
    // Closes the window of that name, when one is open.
    static void CloseWindowNamed(const std::string& name);

    // --- The tooltip over the world (interface_popup.cpp).

    // What lies under the cursor: the hovered object, the room's unmet
    // requirements and the jobs of the cell, each when asked for.
    void UpdateAndRender_Popup(bool showCellJobs, bool showObject, bool showRoom);
    // A readout of the kitchen's counts at the bottom left, for debugging.
    void RenderFoodStatus();

    // --- Modes, tools and drag gestures.

    static std::string GetModeName(int mode);
    static std::string GetOverlayName(int overlay);
    static std::string GetPropertyName(int property);
    static std::string GetDeploymentName(int tool);
    void SelectMode(int mode);
    void SelectMaterial(int tool);
    // Advances the drag gesture; true in the frame it completes.
    bool UpdateDrawMode();
    void UpdateAndRender_ModeConstruction();
    void UpdateAndRender_ModePlanning();
    void UpdateAndRender_ModeRooms();
    void UpdateAndRender_ModeObjects();
    void UpdateAndRender_ModeOverlays() {}
    void UpdateAndRender_ModeUtilities();
    void UpdateAndRender_ModeStaff();
    void UpdateAndRender_ModeDeployment();
    void UpdateAndRender_ModeSpawn();
    void UpdateAndRender_ModeClone();
    void UpdateAndRender_ModeProperties();
    // Runs the handler of the current mode and tool.
    void RunModeHandler();
    // The cancel box, the popup of what is under the cursor and the land
    // purchase buttons.
    void RenderPointerAids(World& world);
    // Lines run along the longer side of the rectangle, through the anchor.
    static void EnforceDrawingStraightLinesOnly(int& x0, int& y0, int& x1, int& y1, int anchorX, int anchorY);

    // The overlay the Overlays mode shows, else OverlayNone.
    int GetOverlay() const { return m_mode == ModeOverlays ? m_tool : static_cast<int>(OverlayNone); }

    // --- Selection and object actions.

    // Guards, riot guards, paramedics and firemen: the staff a box selects
    // and the player sends about.
    static bool IsCommandableStaff(int objectType);
    // The object alone becomes the selection, with its information window
    // when asked (a prisoner's rap sheet always); one gone leaves it empty.
    void SelectObject(const ObjectId& id, bool openInfo);
    void ClearSelection();
    void AddToSelection(const ObjectId& id);
    bool IsSelected(const ObjectId& id) const;
    int NumSelected() const { return static_cast<int>(m_selection.size()); }
    // The only selected object, else an invalid id.
    ObjectId GetSingleSelection() const;
    // How many selected objects exist with the type.
    int CountNumSelected(int objectType) const;
    void UpdateUnitSelection();
    void RenderSelection();
    void UpdateAndRender_ModeTopLevel();
    static std::string GetActionName(int action);
    bool IsValidAction(int action, const ObjectId& id) const;
    // 1 when the action's job exists, 2 for the door's current mode, else 0.
    int GetActionStatus(int action, const ObjectId& id, std::string& text) const;
    bool PerformAction(int action, const ObjectId& id);
    void ToggleCeosLetter();

    Vector2 m_camera;
    // World units per screen pixel.
    float m_zoom = 0.1f;
    Vector2 m_mousePos;
    // Where the current drag started; follows the mouse while idle.
    Vector2 m_anchor;
    int m_mode = ModeTopLevel;
    int m_tool = -1;
    Vector2 m_orientation;
    int m_drawState = DrawIdle;
    ObjectId m_hover;
    // In the order they were picked.
    std::vector<ObjectId> m_selection;
    ObjectId m_tracked;
    SpriteBank m_spriteBank;
    float m_targetZoom = 0.1f;
    // A click in the Utilities mode selected an object: no box drag until
    // the left button is up.
    bool m_clickSelected = false;
    // The running "SelectionBegin" sound, -1 when none.
    int m_selectionSound = -1;
    // The screen the view is measured on, in pixels: the window's, unless a
    // picture of the whole map is being drawn.
    int m_screenW = 1280;
    int m_screenH = 720;
};
