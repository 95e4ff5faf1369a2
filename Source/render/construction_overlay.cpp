// Build orders and plans drawn over the world as blueprints: the cells an
// order acts on in green and the refused ones in red, objects as tinted
// sprites, the price, a ruler in metres and the reason of a refusal; plans as
// ghost walls. Declared by the construction system, drawn here so that the
// simulation needs no drawing header.

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app.h"
#include "math/colour.h"
#include "math/vector2.h"
#include "math/vector3.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "render/sprite_bank.h"
#include "render/vertex_array.h"
#include "render/world_renderer.h"
#include "text/language_table.h"
#include "world/build_modes.h"
#include "world/material_library.h"
#include "world/work/construction_system.h"
#include "world/world.h"

namespace
{

// This is the blue frame of an order that is not refused; RenderJob switches to the red frame
// below when the status marks a refusal.
const Colour kFrameColour(150, 150, 255, 200);
const Colour kRefusedFrameColour(255, 0, 0, 200);
const Colour kMessageColour(255, 0, 0, 255);
const Colour kBlockedAreaColour(255, 0, 0, 100);
// This is the alpha of the green and red cell fills before any reduction; a hidden object order
// gets 100 * 0.3 = 30.
constexpr unsigned char kCellAlpha = 100;
constexpr float kFrameLineWidth = 2.0f;
constexpr float kCloneZoneLineWidth = 4.0f;
// Foundations in the top level stay faint, and fainter still once framed.
constexpr float kTopLevelFoundationsOpacity = 0.3f;
// Multiplies the cell alpha of an order marked m_hidden.
constexpr float kHiddenOpacity = 0.3f;
// The texts keep this height in window pixels at any zoom.
constexpr float kTextPixels = 30.0f;
// RenderPlanning uses the stronger alpha in the foundations, construction, planning and objects
// modes, and the faint one in every other mode.
constexpr int kPlansAlphaBuilding = 120;
constexpr int kPlansAlphaElsewhere = 30;

// Font names for SetFont; RenderJob and RenderMeasure each switch to their own font and set
// kDefaultFont again before returning.
constexpr char kJobFont[] = "handwriting";
constexpr char kRulerFont[] = "verdana-outlined";
constexpr char kDefaultFont[] = "";
// Half-length of each ruler end tick in world units; each tick runs 0.2 to either side of the
// line.
constexpr float kRulerTick = 0.2f;
constexpr float kRulerLineWidth = 1.0f;
// Ticks on a horizontal measure are twice the line width; ticks on a vertical measure keep the
// line width.
constexpr float kRulerWidthTickWidth = 2.0f;
// Distance of the ruler beyond the order's bottom or right edge.
constexpr float kRulerOffset = 0.5f;
// A quarter turn in radians, the angle at which vertical ruler labels are drawn.
constexpr float kQuarterTurn = 1.5707964f;

Colour CellColour(unsigned char r, unsigned char g, unsigned char b, int alpha)
{
    // Takes alpha as an int so callers can pass computed values; every caller shown passes 0 to
    // 120, which fits the byte.
    return Colour(r, g, b, static_cast<unsigned char>(alpha));
}

int InterfaceMode()
{
    // Without an app, the top-level mode is assumed.
    return g_app ? g_app->m_interface.m_mode : BuildModes::ModeTopLevel;
}

// Green for the cells acted on, red for the refused ones, each one cell.
void FillCells(const LList<WorldPosition>& cells, const Colour& colour)
{
    // Each position fills exactly one cell.
    for (int i = 0; i < cells.Size(); ++i)
        g_renderer->RectFill(static_cast<float>(cells[i].x), static_cast<float>(cells[i].y), 1.0f, 1.0f, colour);
}

// The language key of a refusal the player is told about; null for none.
const char* RefusalKey(int status)
{
    // Any status not listed gives null, and RenderJob then prints no message.
    switch (status)
    {
        case ConstructionJob::StatusBlocked:
            return "failuremessage_blocked";
        case ConstructionJob::StatusCantAffordUpkeep:
            return "failuremessage_cantaffordupkeep";
        case ConstructionJob::StatusCantAfford:
            return "failuremessage_cantafford";
        case ConstructionJob::StatusOneAdministratorMax:
            return "failuremessage_oneadministratormax";
        default:
            return nullptr;
    }
}

bool IsObjectOrder(int type)
{
    // RenderJob draws object and staff orders as sprites through RenderObjectOrder, and every
    // other order as a rectangle of cells.
    return type == BuildModes::ModeObjects || type == BuildModes::ModeStaff;
}

bool ChangesGround(int type)
{
    // Foundation and construction orders are drawn in DebugRender's ground pass, and every other
    // queued order in the object pass.
    return type == BuildModes::ModeFoundations || type == BuildModes::ModeConstruction;
}

// An object or staff order: its frame, its footprints filled green or red
// and its sprite on each, all sprites in one array with one texture bind.
void RenderObjectOrder(const ConstructionJob& job, const Colour& frameColour)
{
    int cellX, cellY, fw, fh;
    // Gets the object's footprint fw by fh at the order's facing; it sizes each filled block and
    // the minimum frame.
    MaterialLibrary::GetObjectSpawnRange(job.m_material, static_cast<float>(job.m_posX),
                                         static_cast<float>(job.m_posY), job.m_orientation, cellX, cellY, fw, fh);
    // The frame spans the larger of the order's size and one footprint, so a single placement
    // still gets a frame the size of its object.
    g_renderer->Rect(static_cast<float>(job.m_posX), static_cast<float>(job.m_posY),
                     static_cast<float>(std::max(job.m_sizeX, fw)), static_cast<float>(std::max(job.m_sizeY, fh)),
                     frameColour, kFrameLineWidth);

    const int alpha = job.m_hidden ? static_cast<int>(kCellAlpha * kHiddenOpacity) : kCellAlpha;
    // Index 0 pairs green with m_cells, and index 1 pairs red with m_blockedCells; both loops
    // below rely on that order.
    const Colour fills[2] = {CellColour(0, 255, 0, alpha), CellColour(255, 0, 0, alpha)};
    const LList<WorldPosition>* lists[2] = {&job.m_cells, &job.m_blockedCells};
    for (int list = 0; list < 2; ++list)
    {
        for (int i = 0; i < lists[list]->Size(); ++i)
        {
            const WorldPosition& cell = (*lists[list])[i];
            // Each listed position is the top-left corner of a whole footprint, not a single cell.
            g_renderer->RectFill(static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(fw),
                                 static_cast<float>(fh), fills[list]);
        }
    }

    const SpriteBank& bank = g_app->m_worldRenderer.GetObjectSprites();
    // Without the sprite sheet's image, the frame and fills still show, but no sprites are drawn.
    if (!bank.GetImage())
        return;
    const ObjectTemplate& object = MaterialLibrary::GetObject(job.m_material);
    // An order without a facing shows its object facing down, as placed.
    Vector2 facing = job.m_orientation;
    // The test is negated so that a NaN magnitude also falls back to facing down.
    if (!(facing.Mag() > 0.0f))
        facing.Set(0.0f, 1.0f);
    Sprite sprite = bank.GetSprite(object.m_sprite);
    int spriteW = object.m_width;
    int spriteH = object.m_height;
    bank.ApplyRotation(sprite, facing, spriteW, spriteH);
    float u, v, uw, vh;
    bank.GetTexCoords(sprite, u, v, uw, vh);

    // One array gathers a sprite for every footprint in both lists, each tinted with the frame
    // colour, so all are drawn in one batch.
    std::unique_ptr<VertexArray> array(VertexArray::New(false));
    array->SetRenderOptions(VertexArray::kTriangles, false, true, true);
    for (const LList<WorldPosition>* cells : lists)
    {
        for (int i = 0; i < cells->Size(); ++i)
        {
            // Sprites are centred on their footprint: a 2 by 1 footprint at (5, 7) is centred at
            // (6, 7.5).
            Vector2 pos((*cells)[i].x + 0.5f * fw, (*cells)[i].y + 0.5f * fh);
            Vector2 right, up;
            bank.GetSpritePosition(sprite, facing, spriteW, spriteH, pos, right, up);
            array->AddSprite(Vector3(pos.x, pos.y, 0.0f), Vector3(right.x, right.y, 0.0f),
                             Vector3(up.x, up.y, 0.0f), 1.0f, u, v, uw, vh, frameColour);
        }
    }
    // Texturing is switched on only around the array draw, so the flat fills drawn afterward are
    // not textured.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bank.GetTextureId()));
    array->Commit();
    array->RenderAll();
    glDisable(GL_TEXTURE_2D);
    array->Destroy();
}

// A rectangle order: for foundations their building's edge and a note while
// they lack an entrance, then the cells. Gives the opacity of its labels.
float RenderRectangleOrder(const ConstructionSystem& system, const ConstructionJob& job)
{
    const bool foundations = job.m_type == BuildModes::ModeFoundations;
    // Foundations drop to 30% opacity while the interface is in the top-level mode; this opacity
    // is also returned for the ruler.
    const float opacity =
        foundations && InterfaceMode() == BuildModes::ModeTopLevel ? kTopLevelFoundationsOpacity : 1.0f;
    // For top-level foundations, alpha is 0.3 * 100 = 30, and it is lowered to 9 if the order is
    // also hidden.
    int alpha = static_cast<int>(opacity * kCellAlpha);
    if (foundations)
    {
        // Right and bottom are inclusive cell indices: an order at x 4 with width 3 covers cells 4
        // to 6.
        const int right = job.m_posX + job.m_sizeX - 1;
        const int bottom = job.m_posY + job.m_sizeY - 1;
        const Colour edge = CellColour(255, 255, 255, alpha);
        for (int x = job.m_posX; x <= right; ++x)
        {
            for (int y = job.m_posY; y <= bottom; ++y)
            {
                const bool onBorder = x == job.m_posX || x == right || y == job.m_posY || y == bottom;
                // Only border cells are tested, and only those that WillBeEdgeOfBuilding accepts
                // are painted white.
                if (onBorder && system.WillBeEdgeOfBuilding(x, y))
                    g_renderer->RectFill(static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f, edge);
            }
        }
        // When m_counter3 is zero, the red requirement_entrance phrase is fitted into the order's
        // rectangle.
        if (job.m_counter3 == 0)
            g_renderer->TextInBox(static_cast<float>(job.m_posX), static_cast<float>(job.m_posY),
                                  static_cast<float>(job.m_sizeX), static_cast<float>(job.m_sizeY), kMessageColour,
                                  1.0f, true, LookupGlobalPhrase("requirement_entrance"));
    }
    // The hidden reduction comes after the edge cells are drawn, so those keep the unreduced
    // alpha.
    if (job.m_hidden)
        alpha = static_cast<int>(alpha * kHiddenOpacity);
    FillCells(job.m_cells, CellColour(0, 255, 0, alpha));
    FillCells(job.m_blockedCells, CellColour(255, 0, 0, alpha));
    return opacity;
}

// Draws one measure of the ruler: the label centred on the measure, and the
// line with its end ticks when the label leaves room for them.
void RenderMeasure(const Vector2& from, const Vector2& to, int metres, float alpha, float size, bool vertical)
{
    // Alpha arrives as 0..1; a planning ruler passes 120 / 255, which comes back to about 120
    // here.
    const Colour colour(255, 255, 255, static_cast<unsigned char>(alpha * 255.0f));
    char label[16];
    // Twelve metres gives the label 12m; 16 bytes hold any int plus the suffix.
    std::snprintf(label, sizeof(label), "%dm", metres);
    const LString text = MakeLString(label);
    g_renderer->SetFont(kRulerFont, false);
    // The width is measured after switching to the ruler font, so it matches the label as drawn.
    const float textWidth = g_renderer->TextWidth(text, size);
    const Vector2 centre = (from + to) * 0.5f;
    const Vector2 along = vertical ? Vector2(0.0f, 1.0f) : Vector2(1.0f, 0.0f);
    const Vector2 across = vertical ? Vector2(1.0f, 0.0f) : Vector2(0.0f, 1.0f);
    const float start = vertical ? from.y : from.x;
    const float end = vertical ? to.y : to.x;
    const float middle = vertical ? centre.y : centre.x;
    // The line and ticks are drawn only if a full label width fits on each side of the middle; for
    // a measure 10 long, the label must be narrower than 5.
    if (middle - textWidth > start && end > middle + textWidth)
    {
        const Vector2 gapStart = centre - along * textWidth;
        const Vector2 gapEnd = centre + along * textWidth;
        g_renderer->Line(from.x, from.y, gapStart.x, gapStart.y, colour, kRulerLineWidth);
        g_renderer->Line(gapEnd.x, gapEnd.y, to.x, to.y, colour, kRulerLineWidth);
        const float tickWidth = vertical ? kRulerLineWidth : kRulerWidthTickWidth;
        for (const Vector2& at : {from, to})
        {
            const Vector2 a = at - across * kRulerTick;
            const Vector2 b = at + across * kRulerTick;
            g_renderer->Line(a.x, a.y, b.x, b.y, colour, tickWidth);
        }
    }
    // Vertical labels turn a quarter turn about the centre; horizontal labels are centred and
    // raised by half the text size.
    if (vertical)
        g_renderer->TextAngled(centre.x, centre.y, colour, size, kQuarterTurn, text);
    else
        g_renderer->TextCentre(centre.x, centre.y - 0.5f * size, colour, size, text);
    g_renderer->SetFont(kDefaultFont, false);
}

}  // namespace

void ConstructionSystem::DebugRender(bool groundPass, bool objectPass) const
{
    ProfileObject profile("ConstructionDebug");
    if (!g_renderer || !g_app)
        return;
    // The proposal is drawn on every call, whichever pass is asked for, before the queued jobs.
    if (m_proposal.m_type != TypeNone)
        RenderJob(m_proposal);
    for (int i = 0; i < m_jobs.Size(); ++i)
    {
        const bool groundOrder = ChangesGround(m_jobs[i]->m_type);
        // Each queued job belongs to exactly one pass; passing both flags draws every job.
        if ((groundPass && groundOrder) || (objectPass && !groundOrder))
            RenderJob(*m_jobs[i]);
    }
    const int mode = InterfaceMode();
    // The clone zone is outlined only in clone mode, and only once both its width and height are
    // non-zero.
    if (mode == BuildModes::ModeClone && m_cloneWidth != 0 && m_cloneHeight != 0)
        g_renderer->Rect(static_cast<float>(m_cloneX), static_cast<float>(m_cloneY), static_cast<float>(m_cloneWidth),
                         static_cast<float>(m_cloneHeight), White, kCloneZoneLineWidth);

    const bool building = mode == BuildModes::ModeFoundations || mode == BuildModes::ModeConstruction ||
                          mode == BuildModes::ModePlanning || mode == BuildModes::ModeObjects;
    // Plans are drawn on every call, after the orders.
    RenderPlanning(building ? kPlansAlphaBuilding : kPlansAlphaElsewhere);

    // Blocked areas appear only in the world renderer's debug view.
    if (!g_app->m_worldRenderer.m_debug)
        return;
    for (int i = 0; i < m_blockedAreas.Size(); ++i)
    {
        const BlockedArea& area = m_blockedAreas[i];
        // Area bounds are inclusive, hence the + 1: left 3 to right 5 fills 3 cells.
        g_renderer->RectFill(static_cast<float>(area.m_left), static_cast<float>(area.m_top),
                             static_cast<float>(area.m_right - area.m_left + 1),
                             static_cast<float>(area.m_bottom - area.m_top + 1), kBlockedAreaColour);
    }
}

void ConstructionSystem::RenderJob(const ConstructionJob& job) const
{
    // A negative status marks a refusal, except StatusNothingToDo, which keeps the normal frame.
    const bool refused = job.m_status < 0 && job.m_status != ConstructionJob::StatusNothingToDo;
    const Colour frameColour = refused ? kRefusedFrameColour : kFrameColour;
    g_renderer->SetFont(kJobFont, false);

    // The label starts at the order's centre: an order at (10, 4) measuring 6 by 2 gives (13, 5).
    // As a rectangle order only 2 high, it then moves down by 1.5 to y 6.5.
    Vector2 label(job.m_posX + 0.5f * job.m_sizeX, job.m_posY + 0.5f * job.m_sizeY);
    float opacity = 1.0f;
    if (IsObjectOrder(job.m_type))
    {
        RenderObjectOrder(job, frameColour);
    }
    else
    {
        opacity = RenderRectangleOrder(*this, job);
        // A thin order is labelled below itself, where the label hides nothing.
        if (job.m_sizeY <= 2)
            label.y += job.m_sizeY - 0.5f;
    }

    // The text size is converted through the interface zoom, so a zoom of 0.05 gives a size of
    // 1.5.
    const float textSize = kTextPixels * g_app->m_interface.m_zoom;
    if (job.m_cost != 0)
    {
        char price[24];
        // The price shows the negated cost, so a cost of -250 prints $250.
        std::snprintf(price, sizeof(price), "$%d", -job.m_cost);
        g_renderer->TextCentre(label.x, label.y, White, textSize, MakeLString(price));
    }
    // Cancel orders and designation orders with material -1 get no ruler.
    const bool removesRooms = job.m_type == BuildModes::ModeDesignation && job.m_material == -1;
    if (job.m_type != TypeCancel && !removesRooms)
        RenderRuler(job.m_posX, job.m_posY, job.m_sizeX, job.m_sizeY, opacity, 1.0f);
    if (const char* key = RefusalKey(job.m_status))
    {
        const LString message = LookupGlobalPhrase(key);
        // An empty phrase draws no message line.
        if (!message.empty())
            g_renderer->TextCentre(label.x, label.y + textSize, kMessageColour, textSize, message);
    }
    g_renderer->SetFont(kDefaultFont, false);
}

void ConstructionSystem::RenderPlanning(int alpha) const
{
    // The pending rectangle is drawn only while a planning proposal exists and the interface is in
    // planning mode.
    if (m_planningProposal.m_type != TypeNone && InterfaceMode() == BuildModes::ModePlanning)
    {
        // m_planningArea is read as x, y, width and height, in that order.
        const int x = m_planningArea[0];
        const int y = m_planningArea[1];
        const int w = m_planningArea[2];
        const int h = m_planningArea[3];
        const bool remove = m_planningProposal.m_type == TypeCancel;
        // A cancelling proposal gets no ruler.
        if (!remove)
            RenderRuler(x, y, w, h, alpha / 255.0f, 1.0f);
        for (int cx = x; cx < x + w; ++cx)
        {
            for (int cy = y; cy < y + h; ++cy)
            {
                const bool outline = cx == x || cx == x + w - 1 || cy == y || cy == y + h - 1;
                // A removal marks every cell of the area, while any other proposal marks only the
                // border ring.
                if (remove || outline)
                    RenderingPendingPlanningJob(cx, cy, alpha);
            }
        }
    }
    // Every cell of the planning grid is then checked on each call, and each cell holding a plan
    // is drawn.
    for (int x = 0; x < m_planningWidth; ++x)
    {
        for (int y = 0; y < m_planningHeight; ++y)
        {
            if (HasPlan(x, y))
                RenderPlanningJob(x, y, alpha);
        }
    }
}

void ConstructionSystem::RenderingPendingPlanningJob(int x, int y, int alpha) const
{
    const PlanningJob* plan = LookupPlanningJob(x, y);
    if (!plan)
        return;
    // Cancelling targets NoPlan; otherwise, the target is the proposal's material.
    const int target = m_planningProposal.m_type == TypeCancel ? PlanningJob::NoPlan : m_planningProposal.m_material;
    // A cell whose plan already matches the target and whose m_revealTime is -1 or less is
    // skipped, so only cells the proposal would change are marked green.
    if (plan->m_material == target && plan->m_revealTime <= -1.0f)
        return;
    g_renderer->RectFill(static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f, CellColour(0, 255, 0, alpha));
}

void ConstructionSystem::RenderPlanningJob(int x, int y, int alpha) const
{
    const PlanningJob* plan = LookupPlanningJob(x, y);
    if (!plan)
        return;
    // Plans whose reveal time is still ahead of m_clock show as pending green cells instead of
    // ghosts.
    if (plan->m_revealTime > m_clock)
    {
        RenderingPendingPlanningJob(x, y, alpha);
        return;
    }
    // Only concrete wall plans get a ghost sprite here; other revealed plans draw nothing.
    if (plan->m_material != MaterialLibrary::MaterialConcreteWall)
        return;
    // The wall's link shape comes from which neighbours hold a plan, passed in the order y - 1, x
    // + 1, y + 1, x - 1.
    const int shape = MaterialLibrary::DetermineSpriteLinkType(HasPlan(x, y - 1), HasPlan(x + 1, y),
                                                               HasPlan(x, y + 1), HasPlan(x - 1, y));
    g_app->m_worldRenderer.BlitWallGhost(x, y, shape, CellColour(255, 255, 255, alpha));
}

void ConstructionSystem::RenderRuler(int x, int y, int w, int h, float alpha, float size)
{
    const auto left = static_cast<float>(x);
    const auto top = static_cast<float>(y);
    const float right = left + static_cast<float>(w);
    const float bottom = top + static_cast<float>(h);
    // A side one cell long gets no measure: w > 1 draws the width along the bottom, and h > 1
    // draws the height down the right, each kRulerOffset outside the order.
    if (w > 1)
    {
        const float ly = bottom + kRulerOffset;
        RenderMeasure(Vector2(left, ly), Vector2(right, ly), w, alpha, size, false);
    }
    if (h > 1)
    {
        const float lx = right + kRulerOffset;
        RenderMeasure(Vector2(lx, top), Vector2(lx, bottom), h, alpha, size, true);
    }
}
