/*
 * Keeps alert icons on world objects or cells and works out where each one is drawn.
 * MarkerSystem::NotifyActive either wakes the marker that already follows a target or creates one
 * of the asked kind, runs its Init and stores it; Update steps every marker's state machine once
 * and erases those that report they are done. Each MarkerIcon reads the view, decides from its
 * target's bounds whether that target is visible, times its showing and fading on the marker
 * clock, and for an off-screen target sets the icon between the view's centre and the target,
 * where a left-button release sends the camera after it. Placement is done in world units, with
 * pixels converted through ViewMapping.
 */
#include "world/security/marker_system.h"

#include "debug/slice_clock.h"
#include "math/intersect.h"
#include "profiler/profiler.h"
#include "world/equipment.h"
#include "world/material_library.h"
#include "world/people/guard.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
// The window's bottom strip holds the toolbar: no icon goes there.
constexpr float kToolbarPixels = 50.0f;
// Icons keep this many pixels inside the view.
constexpr float kIconMarginPixels = 15.0f;
// An icon is this share of the view's width.
constexpr float kIconViewShare = 1.0f / 30.0f;
// An on-screen icon stands this many icon sizes above its target.
constexpr float kIconLift = 1.2f;
// Rays reach this far past a rectangle's diagonal.
constexpr float kRayReach = 1.2f;
// Below this alpha a showing icon counts as faded.
constexpr float kFadedAlpha = 0.01f;

constexpr int kGuardSprite = 142;  // "Guard"
constexpr int kTunnelSprite = 133;  // "Fork"
constexpr float kContrabandAngle = 0.628f;

// The view in world units: the rectangle as the window shows it.
struct ViewMapping
{
    // Maps by proportion: with m_left 10, a view 40 units wide and a window 800 pixels wide, pixel
    // 200 is world 10 + 200 / 800 × 40 = 20.
    explicit ViewMapping(const InterfaceScreen& screen) : m_screen(screen) {}
    float ToWorldX(float px) const { return m_screen.m_left + px / m_screen.m_width * Width(); }
    float ToWorldY(float py) const { return m_screen.m_top + py / m_screen.m_height * Height(); }
    float ToPixelX(float x) const { return (x - m_screen.m_left) / Width() * m_screen.m_width; }
    float ToPixelY(float y) const { return (y - m_screen.m_top) / Height() * m_screen.m_height; }
    float Width() const { return m_screen.m_right - m_screen.m_left; }
    float Height() const { return m_screen.m_bottom - m_screen.m_top; }
    Vector2 Centre() const
    {
        return Vector2((m_screen.m_left + m_screen.m_right) / 2.0f, (m_screen.m_top + m_screen.m_bottom) / 2.0f);
    }

    const InterfaceScreen& m_screen;
};

// The intervals are open, so rectangles that only share an edge do not overlap.
bool Overlaps(float ax0, float ax1, float ay0, float ay1, float x, float y, float w, float h)
{
    return ax0 < x + w && x < ax1 && ay0 < y + h && y < ay1;
}

// The crossing nearest from of the segment from -> end with the rectangle's
// edges; unless anyDirection, an edge counts only when it faces from.
bool ClosestEdgeCrossing(const Vector2& rectMin, const Vector2& rectMax, const Vector2& from, const Vector2& end,
                         Vector2& out, bool anyDirection)
{
    // The corners run round the rectangle, so corners i and i + 1 make one edge, and that edge's
    // midpoint minus the centre points outward.
    const Vector2 corners[4] = {rectMin, Vector2(rectMax.x, rectMin.y), rectMax, Vector2(rectMin.x, rectMax.y)};
    const Vector2 centre = (rectMin + rectMax) * 0.5f;
    bool found = false;
    int nearest = 0;
    for (int i = 0; i < 4; ++i)
    {
        const Vector2& a = corners[i];
        const Vector2& b = corners[(i + 1) % 4];
        Vector2 crossing;
        if (!DoesLineIntersect(from, end, a, b, &crossing))
            continue;
        const Vector2 outward = (a + b) * 0.5f - centre;
        // An edge is kept only when the crossing lies against its outward direction from from,
        // that is when the segment enters through it; from a point inside the rectangle no edge
        // passes.
        if (!anyDirection && outward * (crossing - from) >= 0.0f)
            continue;
        // The squared distance is truncated to an int, so crossings less than one squared unit
        // apart tie and the earlier edge keeps its place.
        const int distance = static_cast<int>((crossing - from).MagSquared());
        if (!found || distance < nearest)
        {
            found = true;
            nearest = distance;
            out = crossing;
        }
    }
    return found;
}
}  // namespace

// --- MarkerIcon ----------------------------------------------------------------

MarkerIcon::MarkerIcon(World& world, SliceClock& clock, const ObjectId& target)
    : m_world(world), m_clock(clock), m_target(target), m_worldPosition(-1, -1),
      m_creationTime(static_cast<float>(clock.Now()))
{
}

MarkerIcon::MarkerIcon(World& world, SliceClock& clock, const WorldPosition& cell)
    : m_world(world), m_clock(clock), m_worldPosition(cell), m_creationTime(static_cast<float>(clock.Now())),
      m_flashPhase(CellFlashPhase)
{
    // A cell off the grid gets no object, which would never be removed:
    // such a marker finishes at its first update.
    if (!world.ValidCell(cell.x, cell.y))
        return;
    // The plain object at the cell's centre gives a cell marker the same bounds, on-screen test
    // and camera target as an object marker; the destructor removes it again.
    auto* object = new WorldObject;
    object->m_pos.Set(cell.x + 0.5f, cell.y + 0.5f);
    world.AddObject(object);
    m_target = object->m_id;
}

MarkerIcon::~MarkerIcon()
{
    // Object markers keep (-1, -1), which fails ValidCell, so only a cell marker removes its
    // target, and only while that object still exists.
    if (m_world.ValidCell(m_worldPosition.x, m_worldPosition.y) && m_world.GetObject(m_target))
        m_world.RemoveObject(m_target);
}

bool MarkerIcon::FindTargetBounds(float& x, float& y, float& w, float& h) const
{
    // A valid target id wins, so a cell marker is measured through its object; the cell itself is
    // used only when the id is not valid.
    if (m_target.IsValid())
    {
        WorldObject* object = m_world.GetObject(m_target);
        if (!object)
            return false;
        object->GetBounds(x, y, w, h);
        return true;
    }
    if (!m_world.ValidCell(m_worldPosition.x, m_worldPosition.y))
        return false;
    x = static_cast<float>(m_worldPosition.x);
    y = static_cast<float>(m_worldPosition.y);
    w = 1.0f;
    h = 1.0f;
    return true;
}

bool MarkerIcon::Update()
{
    float x, y, w, h;
    // A target gone from the world, or an off-grid cell, finishes the marker and reports it done
    // in the same call.
    if (!FindTargetBounds(x, y, w, h))
    {
        m_state = StateFinished;
        return true;
    }
    InterfaceScreen screen;
    const bool hasScreen = GetInterfaceScreen(screen);
    // Without a view nothing counts as on screen and no click is read.
    const bool onScreen = hasScreen && IsOnScreen(screen, x, y, w, h);
    const double now = m_clock.Now();

    switch (m_state)
    {
    case StateNew:
        m_timeShown = -1.0;
        m_state = onScreen ? StateCameOnScreen : StateOffScreen;
        break;
    case StateOffScreen:
        // With m_reArm each spell off screen forgets the last showing, so the next one gets the
        // full show time; without it the marker fades off screen once show plus fade time, 4
        // seconds by default, has passed since it was shown.
        if (m_reArm)
            m_timeShown = -1.0;
        else if (m_timeShown > 0.0 && now - m_timeShown > m_showTime + m_fadeTime)
            m_state = StateFaded;
        // Coming back on screen overrides a fade decided just above.
        if (onScreen)
            m_state = StateCameOnScreen;
        break;
    case StateCameOnScreen:
        // Without m_reArm the first showing's start is kept, so the fade resumes where it stood.
        if (m_timeShown < 0.0 || m_reArm)
            m_timeShown = now;
        m_state = StateShowing;
        break;
    case StateShowing:
        if (!onScreen)
            m_state = StateOffScreen;
        else if (GetIconAlpha(false) <= kFadedAlpha)
            m_state = StateFaded;
        break;
    case StateFaded:
        // Markers kept when faded wait here for NotifyActive; the rest finish here and are
        // reported done by the next call.
        if (m_removeWhenFaded)
            m_state = StateFinished;
        break;
    default:
        return true;
    }

    // Clicks are read in every live state; HandleClick acts only on the icon of an off-screen
    // target.
    if (hasScreen && m_target.IsValid())
        HandleClick(screen);
    return false;
}

void MarkerIcon::HandleClick(const InterfaceScreen& screen)
{
    float mouseX, mouseY;
    if (!InterfaceLeftReleasedAt(mouseX, mouseY))
        return;
    MarkerIconPlacement placement;
    // A true result means the target is on screen, and a click on the icon above it is ignored.
    if (CalculateIconPosition(screen, placement))
        return;
    const ViewMapping view(screen);
    const float px = view.ToPixelX(placement.m_corner.x);
    const float py = view.ToPixelY(placement.m_corner.y);
    // The icon's side turns from world units to pixels by the view's width: 2 units in a 60-unit
    // view on a 1200-pixel window give 40 pixels, edges included.
    const float size = placement.m_size / view.Width() * screen.m_width;
    if (mouseX >= px && mouseX <= px + size && mouseY >= py && mouseY <= py + size)
        SetInterfaceCameraTrack(m_target);
}

float MarkerIcon::GetIconAlpha(bool force) const
{
    // Unless forced, the alpha depends on the state alone: full for an off-screen or just-arrived
    // target, whose icon sits on the edge, and zero for new, faded or finished markers; only
    // Showing reads the clock.
    if (!force && m_state != StateShowing)
        return m_state == StateOffScreen || m_state == StateCameOnScreen ? 1.0f : 0.0f;
    const double t = m_clock.Now() - m_timeShown;
    if (t <= m_showTime)
        return 1.0f;
    // A linear fade after the show time: 3.5 seconds after showing, with m_showTime 3 and
    // m_fadeTime 1, gives 0.5.
    const float faded = static_cast<float>(t - m_showTime) / m_fadeTime;
    return faded <= 1.0f ? 1.0f - faded : 0.0f;
}

bool MarkerIcon::IsOnScreen(const InterfaceScreen& screen, float x, float y, float w, float h)
{
    float x0, x1, y0, y1;
    // The bounds must overlap the view less the toolbar strip and the margin, and touching any
    // covering window at all counts as hidden.
    MarkerSystem::GetMarkerIconBounds(screen, x0, x1, y0, y1);
    if (!Overlaps(x0, x1, y0, y1, x, y, w, h))
        return false;
    const ViewMapping view(screen);
    for (const ScreenRect& window : screen.m_covering)
    {
        if (Overlaps(view.ToWorldX(window.m_x), view.ToWorldX(window.m_x + window.m_w), view.ToWorldY(window.m_y),
                     view.ToWorldY(window.m_y + window.m_h), x, y, w, h))
            return false;
    }
    return true;
}

bool MarkerIcon::CalculateIconPosition(const InterfaceScreen& screen, MarkerIconPlacement& placement) const
{
    float x, y, w, h;
    if (!FindTargetBounds(x, y, w, h))
        return false;
    placement.m_anchor.Set(x + w / 2.0f, y + h / 2.0f);
    // One thirtieth of the view's width in world units, so the icon keeps the same pixel size at
    // any zoom.
    const float size = ViewMapping(screen).Width() * kIconViewShare;
    placement.m_size = size;
    // The test uses an icon-sized square from the target's centre column, kIconLift sizes above
    // its top, so an icon that would leave the view goes to the edge even while the target is
    // visible.
    if (IsOnScreen(screen, x + w / 2.0f, y - kIconLift * size, size, size))
    {
        // The corner itself starts at the target's left edge, raised by kIconLift times the
        // target's height.
        placement.m_corner.Set(x, y - kIconLift * h);
        return true;
    }
    PlaceOffScreen(screen, x, y, w, h, placement);
    return false;
}

void MarkerIcon::PlaceOffScreen(const InterfaceScreen& screen, float x, float y, float w, float h,
                                MarkerIconPlacement& placement) const
{
    const ViewMapping view(screen);
    const Vector2 centre = view.Centre();
    const Vector2 target = placement.m_anchor;
    float bx0, bx1, by0, by1;
    MarkerSystem::GetMarkerIconBounds(screen, bx0, bx1, by0, by1);
    const Vector2 iconMin(bx0, by0);
    const Vector2 iconMax(bx1, by1);

    // A target wholly outside the icon bounds moves the anchor to where the line from the view's
    // centre leaves the view; if it leaves through no edge, the anchor is the centre.
    if (!Overlaps(bx0, bx1, by0, by1, x, y, w, h))
    {
        const Vector2 viewMin(screen.m_left, screen.m_top);
        const Vector2 viewMax(screen.m_right, screen.m_bottom);
        if (!ClosestEdgeCrossing(viewMin, viewMax, centre, target, placement.m_anchor, true))
            placement.m_anchor = centre;
    }

    // The view's edge from inside, and any window the way crosses, on the
    // side it shows the view's centre.
    bool found = false;
    Vector2 nearest;
    // Keeps the crossing nearest the view's centre, so a covering window on the way stops the icon
    // before the view's edge.
    auto consider = [&](const Vector2& rectMin, const Vector2& rectMax, bool anyDirection) {
        Vector2 crossing;
        if (!FindClosestIntersect(rectMin, rectMax, centre, target, crossing, anyDirection))
            return;
        if (!found || (crossing - centre).MagSquared() < (nearest - centre).MagSquared())
            nearest = crossing;
        found = true;
    };
    // The icon bounds are left from inside, so any edge counts there; a window counts only through
    // an edge the ray enters by.
    consider(iconMin, iconMax, true);
    for (const ScreenRect& window : screen.m_covering)
    {
        consider(Vector2(view.ToWorldX(window.m_x), view.ToWorldY(window.m_y)),
                 Vector2(view.ToWorldX(window.m_x + window.m_w), view.ToWorldY(window.m_y + window.m_h)), false);
    }
    // With no crossing at all, the icon's corner is the view's centre.
    if (!found)
    {
        placement.m_corner = centre;
        return;
    }
    Vector2 towards = target - centre;
    towards.Normalise();
    const float size = placement.m_size;
    // The icon steps one size back towards the centre and is centred there: with the crossing at
    // (80, 30), the target straight right and size 2, the corner is (77, 29), spanning 77 to 79.
    placement.m_corner = nearest - towards * size - Vector2(size / 2.0f, size / 2.0f);
}

bool MarkerIcon::FindClosestIntersect(const Vector2& rectMin, const Vector2& rectMax, const Vector2& from,
                                      const Vector2& to, Vector2& out, bool anyDirection)
{
    Vector2 direction = to - from;
    direction.Normalise();
    // The ray is stretched to 1.2 times the rectangle's diagonal, so from a point inside the
    // rectangle it always leaves it; to sets only the direction.
    const Vector2 end = from + direction * (kRayReach * (rectMax - rectMin).Mag());
    return ClosestEdgeCrossing(rectMin, rectMax, from, end, out, anyDirection);
}

// --- the three kinds -------------------------------------------------------------

void GuardMarkerIcon::Init()
{
    // Guard markers stay once faded, so the guard's next alert wakes them through NotifyActive.
    m_removeWhenFaded = false;
    m_sprite = kGuardSprite;
    m_colour1 = Colour(128, 128, 192, 128);
    m_colour2 = Colour(32, 32, 192, 255);
    m_colour3 = Colour(32, 32, 192, 128);
}

bool GuardMarkerIcon::Update()
{
    if (MarkerIcon::Update())
        return true;
    const auto* guard = dynamic_cast<const Guard*>(m_world.GetObject(m_target));
    // Done once the target is a guard of the guard entity type that is inactive or dead; a target
    // that is no Guard keeps its marker until it leaves the world.
    return guard && guard->m_type == WorldObject::TypeEntityGuard && (!guard->m_active || guard->IsDead());
}

void GuardMarkerIcon::NotifyActive()
{
    // Only a faded marker restarts, from StateNew; one still showing or off screen goes on as it
    // was.
    if (m_state == StateFaded)
        m_state = StateNew;
}

void ContrabandMarkerIcon::Init()
{
    m_angle = kContrabandAngle;
    // The sprite follows the item's equipment type; a target that is not Equipment keeps the
    // default sprite.
    if (const auto* item = dynamic_cast<const Equipment*>(m_world.GetObject(m_target)))
        m_sprite = MaterialLibrary::GetEquipment(item->m_equipmentType).m_sprite;
    m_colour1 = Colour(250, 50, 50, 255);
    m_colour2 = Colour(150, 150, 150, 255);
    m_colour3 = Colour(250, 50, 50, 128);
}

void EscapeTunnelMarkerIcon::Init()
{
    m_removeWhenFaded = true;
    m_sprite = kTunnelSprite;
    m_colour1 = Colour(121, 75, 40, 255);
    m_colour2 = Colour(190, 121, 63, 255);
    m_colour3 = Colour(121, 75, 40, 128);
}

// --- MarkerSystem ------------------------------------------------------------------

MarkerSystem::MarkerSystem() : m_clock(&SliceClock::Real())
{
}

// Cell markers take their objects with them while the world still stands.
MarkerSystem::~MarkerSystem() = default;

void MarkerSystem::Update()
{
    ProfileObject profile("Update MarkerSystem");
    // The index advances only when nothing was erased, so the marker that slides into slot i is
    // still updated in this pass; erasing destroys the marker and so runs its destructor.
    for (size_t i = 0; i < m_markers.size();)
    {
        if (m_markers[i]->Update())
            m_markers.erase(m_markers.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void MarkerSystem::NotifyActive(const ObjectId& object, int kind)
{
    // Any marker already on the object is woken, whatever its kind; only when none follows it is a
    // new one made, and an unknown kind makes none.
    if (!WakeMarker([&](const MarkerIcon& marker) { return marker.GetTarget() == object; }))
        Raise(Create(kind, object));
}

void MarkerSystem::NotifyActive(int kind, int x, int y)
{
    // Off the grid there is nothing to point at; object markers' (-1, -1)
    // must not answer for such a cell either.
    const World* world = TheWorld();
    if (!world || !world->ValidCell(x, y))
        return;
    const WorldPosition cell(x, y);
    if (!WakeMarker([&](const MarkerIcon& marker) { return marker.GetCell() == cell; }))
        Raise(Create(kind, cell));
}

bool MarkerSystem::WakeMarker(const std::function<bool(const MarkerIcon&)>& follows)
{
    for (const auto& marker : m_markers)
    {
        // The first match wins; as a new marker is raised only for a target that has none, there
        // is at most one per target.
        if (follows(*marker))
        {
            marker->NotifyActive();
            return true;
        }
    }
    return false;
}

template <class Target>
std::unique_ptr<MarkerIcon> MarkerSystem::Create(int kind, const Target& target)
{
    World* world = TheWorld();
    if (!world)
        return nullptr;
    // The target's type picks the constructor: an ObjectId follows the object, a WorldPosition
    // makes an object at the cell.
    switch (kind)
    {
    case KindGuard:
        return std::make_unique<GuardMarkerIcon>(*world, *m_clock, target);
    case KindContraband:
        return std::make_unique<ContrabandMarkerIcon>(*world, *m_clock, target);
    case KindEscapeTunnel:
        return std::make_unique<EscapeTunnelMarkerIcon>(*world, *m_clock, target);
    default:
        return nullptr;
    }
}

void MarkerSystem::Raise(std::unique_ptr<MarkerIcon> marker)
{
    if (!marker)
        return;
    // Init runs after construction because a virtual call from the base constructor would reach
    // only MarkerIcon::Init; each kind sets its sprite, colours and fading rule there.
    marker->Init();
    m_markers.push_back(std::move(marker));
}

void MarkerSystem::GetMarkerSystemBounds(const InterfaceScreen& screen, float& x0, float& x1, float& y0, float& y1)
{
    x0 = screen.m_left;
    x1 = screen.m_right;
    y0 = screen.m_top;
    // The bottom kToolbarPixels are cut as a share of the pixel height: a 1000-pixel window
    // showing 100 units loses 5 units.
    y1 = y0 + (screen.m_bottom - screen.m_top) * (1.0f - kToolbarPixels / screen.m_height);
}

void MarkerSystem::GetMarkerIconBounds(const InterfaceScreen& screen, float& x0, float& x1, float& y0, float& y1)
{
    GetMarkerSystemBounds(screen, x0, x1, y0, y1);
    // The margin scales each extent by the window's pixels; on y the extent is already cut by the
    // toolbar, so 95 units over 1000 pixels give 1.425 units.
    const float dx = (x1 - x0) * kIconMarginPixels / screen.m_width;
    const float dy = (y1 - y0) * kIconMarginPixels / screen.m_height;
    x0 += dx;
    x1 -= dx;
    y0 += dy;
    y1 -= dy;
}
