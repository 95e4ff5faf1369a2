// The water overlay of the Utilities mode (pipes and the water flowing in
// them), the floor water over the world and the water-demand icons.
// Declared by the water network, drawn here so that the simulation needs no
// drawing header.

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "app.h"
#include "debug/slice_clock.h"
#include "math/colour.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "world/facilities/water_system.h"
#include "world/work/work_queue.h"
#include "world/work/work_queue_item.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi / 2.0f;
// A sprite turned by less than this is drawn as unturned.
constexpr float kSameAngle = 0.000001f;

// Pipes holding less than this show no water.
constexpr float kShownPressure = 0.1f;
constexpr float kLargeHalfWidth = 0.25f;
constexpr float kSmallHalfWidth = 0.07f;
const Colour kWaterColour(50, 75, 255, 255);
constexpr float kBodyAlphaPerPressure = 50.0f;
constexpr float kBodyAlphaBase = 50.0f;
constexpr float kMarkAlphaPerPressure = 155.0f;
constexpr float kLargeMarkSize = 0.7f;
constexpr float kSmallMarkSize = 0.4f;
constexpr const char* kMarkFont = "handwriting";

const Colour kPlannedShape(255, 255, 255, 50);
const Colour kLinkColour(255, 255, 255, 150);
constexpr float kLargeLinkWidth = 6.0f;
constexpr float kSmallLinkWidth = 1.0f;
constexpr float kSmallHubRadius = 0.05f;
constexpr int kSmallHubSegments = 20;

// Floor water shows from a trace, fading in from this alpha.
constexpr float kWetFloor = 0.001f;
constexpr float kFloorAlphaPerWater = 150.0f;
constexpr float kFloorAlphaBase = 100.0f;
const Colour kLeakAreaColour(100, 100, 255, 255);
constexpr float kLeakAreaLine = 2.0f;

constexpr float kDemandIconSize = 1.5f;

// Truncated, and held within a byte should a pipe ever hold more than a
// full load.
Colour WithAlpha(Colour colour, float alpha)
{
    colour.m_a = static_cast<unsigned char>(std::clamp(static_cast<int>(alpha), 0, 255));
    return colour;
}

enum PipeShape
{
    ShapeStraight,
    ShapeCorner,
    ShapeCross,
    ShapeTJunction,
    ShapeTerminator,
    NumPipeShapes
};

struct PipeLook
{
    PipeShape m_shape;
    float m_angle;
};

// By the links present, up as 8, right 4, down 2 and left 1. Unturned, the
// terminator ends on the left, the corner joins down and left, the straight
// pipe runs left to right and the T-junction lacks its upper arm.
const PipeLook kPipeLooks[16] = {
    {ShapeTerminator, 0.0f},       // none
    {ShapeTerminator, 0.0f},       // left
    {ShapeTerminator, -kHalfPi},   // down
    {ShapeCorner, 0.0f},           // down, left
    {ShapeTerminator, kPi},        // right
    {ShapeStraight, 0.0f},         // right, left
    {ShapeCorner, -kHalfPi},       // right, down
    {ShapeTJunction, 0.0f},        // right, down, left
    {ShapeTerminator, kHalfPi},    // up
    {ShapeCorner, kHalfPi},        // up, left
    {ShapeStraight, kHalfPi},      // up, down
    {ShapeTJunction, kHalfPi},     // up, down, left
    {ShapeCorner, kPi},            // up, right
    {ShapeTJunction, kPi},         // up, right, left
    {ShapeTJunction, -kHalfPi},    // up, right, down
    {ShapeCross, 0.0f},            // all four
};

int PipeSpriteId(PipeShape shape, bool small)
{
    static const int s_large[NumPipeShapes] = {
        WorldRenderer::ObjectSpriteId("PipeLarge"), WorldRenderer::ObjectSpriteId("PipeLargeCorner"),
        WorldRenderer::ObjectSpriteId("PipeLargeCross"), WorldRenderer::ObjectSpriteId("PipeLargeTJunction"),
        WorldRenderer::ObjectSpriteId("PipeLargeTerminator")};
    static const int s_small[NumPipeShapes] = {
        WorldRenderer::ObjectSpriteId("PipeSmall"), WorldRenderer::ObjectSpriteId("PipeSmallCorner"),
        WorldRenderer::ObjectSpriteId("PipeSmallCross"), WorldRenderer::ObjectSpriteId("PipeSmallTJunction"),
        WorldRenderer::ObjectSpriteId("PipeSmallTerminator")};
    return small ? s_small[shape] : s_large[shape];
}

// A missing link counts when the neighbour holds a pipe, or when a pipe of
// the family is planned there.
bool PlannedLink(const WaterSystem& water, int x, int y, int pipeObjectType)
{
    if (water.GetCell(x, y)->HasPipe())
        return true;
    World* world = TheWorld();
    return world && world->m_workQueue &&
           world->m_workQueue->LookupJob(x, y, WorkQueueItem::TypeInstallObject, pipeObjectType);
}

void ChoosePipeSprite(const WaterSystem& water, int x, int y, bool small, bool withPlanned, int& sprite, float& angle)
{
    const WaterSystemCell* cell = water.GetCell(x, y);
    bool up = cell->m_up;
    bool right = cell->m_right;
    bool down = cell->m_down;
    bool left = cell->m_left;
    if (withPlanned)
    {
        int family = small ? WorldObject::TypePipeSmall : WorldObject::TypePipeLarge;
        up = up || PlannedLink(water, x, y - 1, family);
        right = right || PlannedLink(water, x + 1, y, family);
        down = down || PlannedLink(water, x, y + 1, family);
        left = left || PlannedLink(water, x - 1, y, family);
    }
    const PipeLook& look = kPipeLooks[(up ? 8 : 0) | (right ? 4 : 0) | (down ? 2 : 0) | (left ? 1 : 0)];
    sprite = PipeSpriteId(look.m_shape, small);
    angle = look.m_angle;
}

// Calls visit(x, y) for the map's cells in the interface's view, column by
// column.
template <class Visit>
void ForCellsInView(const WaterSystem& water, Visit visit)
{
    float left, right, top, bottom;
    g_app->m_interface.GetViewBounds(left, right, top, bottom);
    int x0 = std::max(static_cast<int>(left), 0);
    int y0 = std::max(static_cast<int>(top), 0);
    int x1 = static_cast<int>(std::min(std::floor(right), static_cast<float>(water.GetWidth() - 1)));
    int y1 = static_cast<int>(std::min(std::floor(bottom), static_cast<float>(water.GetHeight() - 1)));
    for (int x = x0; x <= x1; ++x)
    {
        for (int y = y0; y <= y1; ++y)
            visit(x, y);
    }
}

bool CanDraw()
{
    return g_renderer && g_app && TheWorld();
}

void BlitPipe(int sprite, int x, int y, float angle, const Colour& colour)
{
    g_app->m_worldRenderer.BlitObjectSprite(sprite, static_cast<float>(x), static_cast<float>(y + 1), 1.0f, -1.0f,
                                            colour, angle, false, false);
}

void Quad(float x0, float y0, float x1, float y1)
{
    const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (const float* corner : corners)
        glVertex2fv(corner);
}

// The water in a pipe: a square at the centre and a strip to the edge of
// every linked side.
void RenderFlowBody(const WaterSystemCell& cell, int x, int y, float pressure)
{
    bool large = cell.m_pipeType == WaterSystemCell::PipeLarge;
    if (!large)
        pressure *= 2.0f;
    float w = large ? kLargeHalfWidth : kSmallHalfWidth;
    Colour colour = WithAlpha(kWaterColour, kBodyAlphaPerPressure * pressure + kBodyAlphaBase);
    float cx = static_cast<float>(x) + 0.5f;
    float cy = static_cast<float>(y) + 0.5f;
    glColor4ub(colour.m_r, colour.m_g, colour.m_b, colour.m_a);
    glBegin(GL_QUADS);
    Quad(cx - w, cy - w, cx + w, cy + w);
    if (cell.m_right)
        Quad(cx + w, cy - w, cx + 0.5f, cy + w);
    if (cell.m_left)
        Quad(cx - 0.5f, cy - w, cx - w, cy + w);
    if (cell.m_down)
        Quad(cx - w, cy + w, cx + w, cy + 0.5f);
    if (cell.m_up)
        Quad(cx - w, cy - 0.5f, cx + w, cy - w);
    glEnd();
}

// A ">" sliding along the flow from a cell before the centre to the centre,
// once every game minute.
void RenderFlowMark(const WaterSystemCell& cell, int x, int y, float pressure, float minuteShare)
{
    Vector2 dir = cell.m_pressure;
    dir.Normalise();
    float angle = std::atan2(dir.y, dir.x);
    float size = cell.m_pipeType == WaterSystemCell::PipeLarge ? kLargeMarkSize : kSmallMarkSize;
    Vector2 at = Vector2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) + dir * (minuteShare - 1.0f);
    static const LString s_mark = MakeLString(">");
    g_renderer->TextAngled(at.x, at.y, WithAlpha(White, kMarkAlphaPerPressure * pressure), size, angle, s_mark);
}

void RenderLinkDiagram(const WaterSystemCell& cell, int x, int y)
{
    float cx = static_cast<float>(x) + 0.5f;
    float cy = static_cast<float>(y) + 0.5f;
    bool large = cell.m_pipeType == WaterSystemCell::PipeLarge;
    if (cell.m_pipeType == WaterSystemCell::PipeSmall)
        g_renderer->CircleFill(cx, cy, kSmallHubRadius, kSmallHubSegments, kLinkColour);
    float width = large ? kLargeLinkWidth : kSmallLinkWidth;
    if (cell.m_up)
        g_renderer->Line(cx, cy, cx, cy - 1.0f, kLinkColour, width);
    if (cell.m_down)
        g_renderer->Line(cx, cy, cx, cy + 1.0f, kLinkColour, width);
    if (cell.m_left)
        g_renderer->Line(cx, cy, cx - 1.0f, cy, kLinkColour, width);
    if (cell.m_right)
        g_renderer->Line(cx, cy, cx + 1.0f, cy, kLinkColour, width);
}

}  // namespace

void WaterSystem::DetermineSmallPipeSprite(int x, int y, int& sprite, float& angle, bool withPlanned)
{
    ChoosePipeSprite(*this, x, y, true, withPlanned, sprite, angle);
}

void WaterSystem::DetermineLargePipeSprite(int x, int y, int& sprite, float& angle, bool withPlanned)
{
    ChoosePipeSprite(*this, x, y, false, withPlanned, sprite, angle);
}

void WaterSystem::RenderPipesDebug()
{
    if (!CanDraw())
        return;
    ForCellsInView(*this, [this](int x, int y) {
        int type = std::as_const(*this).GetCell(x, y)->m_pipeType;
        if (type == WaterSystemCell::PipeNone)
            return;
        bool small = type == WaterSystemCell::PipeSmall;
        int sprite, planned;
        float angle, plannedAngle;
        ChoosePipeSprite(*this, x, y, small, false, sprite, angle);
        BlitPipe(sprite, x, y, angle, White);
        // The shape the pipe takes once the planned pipes are laid shows
        // faintly over the present one.
        ChoosePipeSprite(*this, x, y, small, true, planned, plannedAngle);
        if (planned != sprite || std::fabs(plannedAngle - angle) >= kSameAngle)
            BlitPipe(planned, x, y, plannedAngle, kPlannedShape);
    });
}

void WaterSystem::RenderPipePressuresDebug()
{
    if (!CanDraw())
        return;
    ProfileObject profile("WaterSystem");
    ForCellsInView(*this, [this](int x, int y) {
        const WaterSystemCell& cell = *std::as_const(*this).GetCell(x, y);
        float pressure = cell.m_pressure.Mag();
        if (pressure >= kShownPressure)
            RenderFlowBody(cell, x, y, pressure);
    });

    g_renderer->SetFont(kMarkFont, false);
    double minutes = TheWorld()->m_timeIndex;
    float minuteShare = static_cast<float>(minutes - std::floor(minutes));
    ForCellsInView(*this, [this, minuteShare](int x, int y) {
        const WaterSystemCell& cell = *std::as_const(*this).GetCell(x, y);
        float pressure = cell.m_pressure.Mag();
        if (pressure >= kShownPressure)
            RenderFlowMark(cell, x, y, pressure, minuteShare);
    });
    g_renderer->SetFont("", false);

    const WorldRenderer& renderer = g_app->m_worldRenderer;
    if (renderer.m_soundEvents)
    {
        m_fullPipeSound.DebugRender();
        m_emptyPipeSound.DebugRender();
    }
    if (renderer.m_debug)
    {
        ForCellsInView(*this,
                       [this](int x, int y) { RenderLinkDiagram(*std::as_const(*this).GetCell(x, y), x, y); });
    }
}

void WaterSystem::RenderLeaksDebug()
{
    if (!CanDraw())
        return;
    ProfileObject profile("WaterLeaks");
    ForCellsInView(*this, [this](int x, int y) {
        float water = std::as_const(*this).GetCell(x, y)->m_water;
        if (water > kWetFloor)
        {
            g_renderer->RectFill(static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f,
                                 WithAlpha(kWaterColour, kFloorAlphaPerWater * water + kFloorAlphaBase));
        }
    });
    if (g_app->m_worldRenderer.m_debug)
        RenderLeakAreasDebug();
}

void WaterSystem::RenderLeakAreasDebug()
{
    if (!CanDraw())
        return;
    for (int i = 0; i < m_leakAreas.Size(); ++i)
    {
        const WaterLeakArea& area = m_leakAreas[i];
        g_renderer->Rect(static_cast<float>(area.m_x1), static_cast<float>(area.m_y1),
                         static_cast<float>(area.m_x2 - area.m_x1 + 1), static_cast<float>(area.m_y2 - area.m_y1 + 1),
                         kLeakAreaColour, kLeakAreaLine);
    }
}

void WaterSystem::RenderDemandDebug()
{
    ProfileObject profile("WaterDemand");
    if (!CanDraw())
        return;
    static const int s_waterIcon = WorldRenderer::ObjectSpriteId("WaterIcon");
    static const int s_offIcon = WorldRenderer::ObjectSpriteId("WaterOffIcon");
    const WorldRenderer& renderer = g_app->m_worldRenderer;
    // Unmet demands blink once a second.
    double now = renderer.m_blinkClock->Now();
    bool offIconShown = now - std::floor(now) >= 0.5;

    int x0, x1, y0, y1;
    renderer.GetViewBounds(x0, x1, y0, y1);
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            float demand = std::as_const(*this).GetCell(x, y)->m_demand;
            if (demand <= 0.0f)
                continue;
            bool met = RequireWater(x, y, demand);
            if (met ? renderer.m_waterOverlay : offIconShown)
                renderer.BlitCellIcon(met ? s_waterIcon : s_offIcon, x, y, kDemandIconSize);
        }
    }
}
