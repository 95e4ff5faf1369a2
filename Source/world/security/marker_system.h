#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "math/colour.h"
#include "math/vector2.h"
#include "world/object_id.h"

class SliceClock;
class World;
struct InterfaceScreen;

// Where an alert marker's icon goes, in world units.
struct MarkerIconPlacement
{
    // The icon's top-left corner and side.
    Vector2 m_corner;
    float m_size = 0.0f;
    // The target's centre, or where the line to it leaves the view.
    Vector2 m_anchor;
};

// An alert that follows a world object or a grid cell: it knows whether its
// target is on screen, shows for a while and fades, and for a target off
// screen sits on the view's edge (or on a window that covers the way), where
// releasing the left button sends the camera after the target. Its clock is
// the real one: alerts fade at the player's pace, whatever the game speed.
class MarkerIcon
{
public:
    enum State
    {
        StateNew = 0,
        StateOffScreen = 1,
        StateCameOnScreen = 2,
        StateShowing = 3,
        StateFaded = 4,
        StateFinished = 5,
    };

    static constexpr float ObjectFlashPhase = 0.5f;
    static constexpr float CellFlashPhase = 0.1f;

    // Follows the object.
    MarkerIcon(World& world, SliceClock& clock, const ObjectId& target);
    // Follows a plain object made at the cell's centre.
    MarkerIcon(World& world, SliceClock& clock, const WorldPosition& cell);
    MarkerIcon(const MarkerIcon&) = delete;
    MarkerIcon& operator=(const MarkerIcon&) = delete;

    virtual ~MarkerIcon();
    virtual void Init() {}
    // True once the marker is done with.
    virtual bool Update();
    // Defined with the renderer.
    virtual void RenderDebug();
    virtual void NotifyActive() {}

    // The target's drawn bounds; false when it is gone.
    bool FindTargetBounds(float& x, float& y, float& w, float& h) const;
    // Inside the icon bounds and behind no window.
    static bool IsOnScreen(const InterfaceScreen& screen, float x, float y, float w, float h);
    // True, with the icon above the target, while the target is on screen;
    // otherwise the icon faces it from the view's or a window's edge. False
    // with nothing set when the target is gone.
    bool CalculateIconPosition(const InterfaceScreen& screen, MarkerIconPlacement& placement) const;
    float GetIconAlpha(bool force) const;
    // The crossing closest to from of the ray from -> to with the
    // rectangle's edges; unless anyDirection, only edges facing from.
    static bool FindClosestIntersect(const Vector2& rectMin, const Vector2& rectMax, const Vector2& from,
                                     const Vector2& to, Vector2& out, bool anyDirection);

    const ObjectId& GetTarget() const { return m_target; }
    const WorldPosition& GetCell() const { return m_worldPosition; }
    int GetState() const { return m_state; }

protected:
    World& m_world;
    SliceClock& m_clock;
    ObjectId m_target;
    // (-1, -1) for an object marker.
    WorldPosition m_worldPosition;
    int m_state = StateNew;
    // Real seconds when last shown in full; -1 when not.
    double m_timeShown = -1.0;
    float m_showTime = 3.0f;
    float m_fadeTime = 1.0f;
    bool m_removeWhenFaded = true;
    // Index into the "Objects" sprite names.
    int m_sprite = 232;  // "NoEntry"
    float m_angle = 0.0f;
    Colour m_colour1 = White;
    Colour m_colour2 = White;
    Colour m_colour3 = White;
    bool m_flash = true;
    float m_creationTime;
    float m_flashDuration = 5.0f;
    float m_flashPeriod = 0.1f;
    float m_flashPhase = ObjectFlashPhase;
    // The showing restarts whenever the target comes back on screen.
    bool m_reArm = true;

private:
    // Where the icon of an off-screen target goes.
    void PlaceOffScreen(const InterfaceScreen& screen, float x, float y, float w, float h,
                        MarkerIconPlacement& placement) const;
    // Releasing the left button on the icon of an off-screen target.
    void HandleClick(const InterfaceScreen& screen);
    void RenderOffScreenSelection(const MarkerIconPlacement& placement);
};

// A guard who needs the player: kept once faded, raised again by the guard.
class GuardMarkerIcon : public MarkerIcon
{
public:
    using MarkerIcon::MarkerIcon;
    void Init() override;
    // Also done once the guard is calm again or dead.
    bool Update() override;
    void NotifyActive() override;
};

// Contraband a search found, showing the item's own picture.
class ContrabandMarkerIcon : public MarkerIcon
{
public:
    using MarkerIcon::MarkerIcon;
    void Init() override;
};

// An escape tunnel found or dug out.
class EscapeTunnelMarkerIcon : public MarkerIcon
{
public:
    using MarkerIcon::MarkerIcon;
    void Init() override;
};

// The world's alert markers, one per object or cell.
class MarkerSystem
{
public:
    enum Kind
    {
        KindGuard = 0,
        KindContraband = 1,
        KindEscapeTunnel = 2,
    };

    MarkerSystem();
    ~MarkerSystem();
    MarkerSystem(const MarkerSystem&) = delete;
    MarkerSystem& operator=(const MarkerSystem&) = delete;

    // Where the markers read the real time; tests step their own.
    void SetClock(SliceClock& clock) { m_clock = &clock; }

    void Update();
    // Defined with the renderer.
    void RenderDebug();
    // Wakes the object's marker, whatever its kind, or raises a new one of
    // the kind; other kinds raise nothing.
    void NotifyActive(const ObjectId& object, int kind);
    // The same for the cell.
    void NotifyActive(int kind, int x, int y);

    // The view in world units without the window's bottom strip.
    static void GetMarkerSystemBounds(const InterfaceScreen& screen, float& x0, float& x1, float& y0, float& y1);
    // Those bounds less a margin all round, which icons keep inside.
    static void GetMarkerIconBounds(const InterfaceScreen& screen, float& x0, float& x1, float& y0, float& y1);

    int NumMarkers() const { return static_cast<int>(m_markers.size()); }
    const MarkerIcon& GetMarker(int index) const { return *m_markers[index]; }

private:
    // Wakes the first marker that follows the target; false when none does.
    bool WakeMarker(const std::function<bool(const MarkerIcon&)>& follows);
    void Raise(std::unique_ptr<MarkerIcon> marker);
    template <class Target>
    std::unique_ptr<MarkerIcon> Create(int kind, const Target& target);

    std::vector<std::unique_ptr<MarkerIcon>> m_markers;
    SliceClock* m_clock;
};
