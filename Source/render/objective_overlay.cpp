// The objectives' targets drawn over the map. Declared by the objective
// system, drawn here so that the simulation needs no drawing header.

#include "render/objective_overlay.h"

#include <GL/glew.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "debug/hi_res_time.h"
#include "math/colour.h"
#include "profiler/profiler.h"
#include "render/marching_dashes.h"
#include "render/multi_line_text.h"
#include "render/renderer.h"
#include "text/language_table.h"
#include "world/material_library.h"
#include "world/objective.h"
#include "world/objective_system.h"
#include "world/people/prisoner.h"
#include "world/room.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
constexpr int kRingSegments = 30;
constexpr float kRingRadius = 1.0f;
constexpr float kRingWidth = 2.0f;
constexpr float kPulseWidth = 5.0f;
// The pulsing ring grows by this many cells and starts again.
constexpr float kPulseSeconds = 2.0f;
// The steady ring is nearly opaque at alpha 200, while the growing ring is faint at alpha 50 and
// wider.
constexpr Colour kRingColour(150, 150, 255, 200);
constexpr Colour kPulseColour(150, 150, 255, 50);

constexpr float kDashStepsPerSecond = 2.0f;
// The frame is pulled 0.05 cell inside the target on every side, so its edge lies within the
// marked cells.
constexpr float kFrameInset = 0.05f;
constexpr float kFrameWidth = 3.0f;
constexpr Colour kFrameColour(20, 20, 25, 255);

// The glow band is 0.1 cell wide per cell of the target's longer side, clamped to 0.1–1.5. For
// example, a 4 x 20 zone gives 2.0, which clamps to 1.5.
constexpr float kGlowPerCell = 0.1f;
constexpr float kMinGlow = 0.1f;
constexpr float kMaxGlow = 1.5f;
// The inner alpha is |sin(2t)| * 150 + 100, so it stays within 100–250 and fits an unsigned char.
// It repeats every pi/2 seconds.
constexpr float kGlowPulseRate = 2.0f;
constexpr float kGlowPulseRange = 150.0f;
constexpr float kGlowPulseBase = 100.0f;
// The outer alpha is 0, so the band fades to nothing at its outer edge.
constexpr Colour kGlowColour(200, 200, 255, 0);

// A big label needs a width over 4 cells and an area over 9. Its text wraps to 70% of the width,
// and its background starts 15% in from the left, leaving 15% on each side.
constexpr float kBigLabelMinWidth = 4.0f;
constexpr float kBigLabelMinArea = 9.0f;
constexpr float kBigLabelShare = 0.7f;
constexpr float kBigLabelMargin = 0.15f;
constexpr float kBigTextSize = 0.9f;
constexpr Colour kBigLabelBackground(255, 255, 255, 70);
constexpr float kSmallTextSize = 0.3f;
// This is minus a quarter turn in radians, used for text on frames taller than wide.
constexpr float kVerticalAngle = -1.5707964f;
constexpr char kLabelFont[] = "handwriting";

// Real seconds as a float, shared by the ring pulse, the dash march and the glow pulse.
float Now()
{
    return static_cast<float>(GetHighResTime());
}

// A whole cell count of a bound, kept within an int.
float WholeCells(float value)
{
    // The value is clamped into int range before truncating toward zero. For example, 3.7 becomes
    // 3 and -2.5 becomes -2.
    return std::trunc(std::clamp(value, static_cast<float>(INT_MIN), static_cast<float>(INT_MAX)));
}

// The bounds of a room's cells; false for a room without any.
bool RoomBounds(const Room& room, ObjectiveMarking& marking)
{
    // An empty room returns early, so the INT_MAX/INT_MIN starting values never reach the marking.
    if (room.m_cells.Size() == 0)
        return false;
    int x0 = INT_MAX;
    int y0 = INT_MAX;
    int x1 = INT_MIN;
    int y1 = INT_MIN;
    for (int c = 0; c < room.m_cells.Size(); ++c)
    {
        x0 = std::min(x0, room.m_cells[c].x);
        y0 = std::min(y0, room.m_cells[c].y);
        x1 = std::max(x1, room.m_cells[c].x);
        y1 = std::max(y1, room.m_cells[c].y);
    }
    marking.m_x = static_cast<float>(x0);
    marking.m_y = static_cast<float>(y0);
    // The +1 is needed because the cell range is inclusive: cells with x from 2 to 5 give a width
    // of 4.
    marking.m_width = static_cast<float>(x1 - x0 + 1);
    marking.m_height = static_cast<float>(y1 - y0 + 1);
    return true;
}

// The frame of the objective's target; false when its object or room is gone.
bool TargetBounds(World& world, const Objective& objective, ObjectiveMarking& marking)
{
    switch (objective.m_targetType)
    {
    case Objective::TargetZone:
        marking.m_x = static_cast<float>(objective.m_x1);
        marking.m_y = static_cast<float>(objective.m_y1);
        // The subtraction is done in double, so a difference of two extreme ints cannot overflow.
        // The corners are inclusive, hence the +1.
        marking.m_width = static_cast<float>(static_cast<double>(objective.m_x2) - objective.m_x1 + 1);
        marking.m_height = static_cast<float>(static_cast<double>(objective.m_y2) - objective.m_y1 + 1);
        return true;
    case Objective::TargetObject:
    {
        // The object is found through its id. A null result means it is gone, and then nothing is
        // marked.
        WorldObject* object = world.GetObject(world.LookupObject(objective.m_target));
        if (!object)
            return false;
        float x, y, w, h;
        object->GetBounds(x, y, w, h);
        marking.m_x = WholeCells(x);
        marking.m_y = WholeCells(y);
        marking.m_width = WholeCells(w);
        marking.m_height = WholeCells(h);
        return true;
    }
    case Objective::TargetRoom:
    {
        Room* room = world.GetRoom(world.LookupRoom(objective.m_target));
        // A missing room and a room with no cells both give false.
        return room && RoomBounds(*room, marking);
    }
    default:
        return false;
    }
}

// What the small label says the objective asks for.
LString RequirementText(const Objective& objective)
{
    // m_value1 indexes the object or material library depending on the kind. Kinds not listed get
    // an empty label.
    switch (objective.m_type)
    {
    case Objective::KindObjects:
        return MakeLString(MaterialLibrary::GetObject(objective.m_value1).m_name);
    case Objective::KindNamedObject:
        return MakeLString(objective.m_string1);
    case Objective::KindMaterials:
        return MakeLString(MaterialLibrary::GetMaterial(objective.m_value1).m_name);
    default:
        return LString();
    }
}

// A steady ring and one that grows from it, around something the objective
// is about.
void RenderRings(float x, float y)
{
    float pulse = kRingRadius + std::fmod(Now(), kPulseSeconds);
    g_renderer->Circle(x, y, kRingRadius, kRingSegments, kRingColour, kRingWidth);
    g_renderer->Circle(x, y, pulse, kRingSegments, kPulseColour, kPulseWidth);
}

// Objectives without a target are drawn as rings only, around the object named by m_string1. This
// happens for just two kinds: a powered object is ringed at its cell centre, and a prisoner at his
// own position.
void RenderUntargeted(World& world, const Objective& objective)
{
    WorldObject* object = world.GetObject(world.LookupObject(objective.m_string1));
    if (!object)
        return;
    if (objective.m_type == Objective::KindObjectHasPower)
        RenderRings(object->m_pos.x + 0.5f, object->m_pos.y + 0.5f);
    else if (objective.m_type == Objective::KindPrisonerInCell && object->m_type == WorldObject::TypeEntityPrisoner)
        RenderRings(object->m_pos.x, object->m_pos.y);
}

// The dashes march along the frame, four steps a second.
void RenderFrame(const ObjectiveMarking& marking)
{
    // The rectangle drawn between Begin and End is the one that gets the marching dash pattern.
    BeginMarchingDashes(Now(), kDashStepsPerSecond);
    g_renderer->Rect(marking.m_x + kFrameInset, marking.m_y + kFrameInset, marking.m_width - 2.0f * kFrameInset,
                     marking.m_height - 2.0f * kFrameInset, kFrameColour, kFrameWidth);
    EndMarchingDashes();
}

// A band fading outward from the frame's edge, its inside pulsing.
void RenderGlow(const ObjectiveMarking& marking)
{
    float x0 = marking.m_x;
    float y0 = marking.m_y;
    float x1 = marking.m_x + marking.m_width;
    float y1 = marking.m_y + marking.m_height;
    float g = marking.m_glow;
    Colour inner = kGlowColour;
    inner.m_a = static_cast<unsigned char>(std::fabs(std::sin(Now() * kGlowPulseRate)) * kGlowPulseRange +
                                           kGlowPulseBase);
    // There are five vertex pairs, each an inner frame corner and the same corner pushed g out
    // diagonally. The fifth pair repeats the first, so the quad strip closes into four quads, one
    // per side.
    const float corners[5][4] = {
        {x0, y0, x0 - g, y0 - g}, {x1, y0, x1 + g, y0 - g}, {x1, y1, x1 + g, y1 + g},
        {x0, y1, x0 - g, y1 + g}, {x0, y0, x0 - g, y0 - g},
    };
    glBegin(GL_QUAD_STRIP);
    for (const float* corner : corners)
    {
        // Colours are set per vertex, so each quad shades from the pulsing inner alpha to the
        // transparent outer edge.
        glColor4ub(inner.m_r, inner.m_g, inner.m_b, inner.m_a);
        glVertex2f(corner[0], corner[1]);
        glColor4ub(kGlowColour.m_r, kGlowColour.m_g, kGlowColour.m_b, kGlowColour.m_a);
        glVertex2f(corner[2], corner[3]);
    }
    glEnd();
}

void RenderLabel(const Objective& objective, const ObjectiveMarking& marking)
{
    float cx = marking.m_x + marking.m_width * 0.5f;
    float cy = marking.m_y + marking.m_height * 0.5f;
    if (marking.m_label == ObjectiveMarking::LabelBig)
    {
        float width = marking.m_width * kBigLabelShare;
        // The big label's text is the global phrase keyed "objective_" plus the objective's name.
        MultiLineText lines(LookupGlobalPhrase("objective_" + objective.m_name), width, kBigTextSize);
        // The background starts at the centre line and extends down one text height per wrapped
        // line. For example, 3 lines give a background 2.7 cells tall.
        g_renderer->RectFill(marking.m_x + marking.m_width * kBigLabelMargin, cy, width,
                             static_cast<float>(lines.NumLines()) * kBigTextSize, kBigLabelBackground);
        for (int i = 0; i < lines.NumLines(); ++i)
            g_renderer->TextCentre(cx, cy + static_cast<float>(i) * kBigTextSize, Black, kBigTextSize, lines[i]);
    }
    else if (marking.m_label == ObjectiveMarking::LabelSmallVertical)
    {
        g_renderer->TextAngled(cx, cy, Black, kSmallTextSize, kVerticalAngle, RequirementText(objective));
    }
    else
    {
        g_renderer->TextCentre(cx, cy, Black, kSmallTextSize, RequirementText(objective));
    }
}
}  // namespace

bool MarkObjective(World& world, const Objective& objective, ObjectiveMarking& marking)
{
    // The marking is reset so that nothing from an earlier use survives. The label therefore
    // starts as LabelSmall.
    marking = ObjectiveMarking();
    if (!TargetBounds(world, objective, marking))
        return false;
    marking.m_glow = std::clamp(std::max(marking.m_width, marking.m_height) * kGlowPerCell, kMinGlow, kMaxGlow);
    // A frame centred exactly on (0,0) never gets the big label. For example, a zone at x -3, y -3
    // of size 6 x 6 is centred there.
    bool centreAtOrigin = marking.m_x + marking.m_width * 0.5f == 0.0f && marking.m_y + marking.m_height * 0.5f == 0.0f;
    // For example, a 5 x 2 frame is wider than 4 with area 10, so it gets the big label. A 4 x 10
    // frame fails the width test and is taller than wide, so it gets the vertical label.
    if (marking.m_width > kBigLabelMinWidth && marking.m_width * marking.m_height > kBigLabelMinArea && !centreAtOrigin)
        marking.m_label = ObjectiveMarking::LabelBig;
    else if (marking.m_height > marking.m_width)
        marking.m_label = ObjectiveMarking::LabelSmallVertical;
    return true;
}

// Inactive, hidden and no-overlay objectives are skipped. The rest take either the framed path or
// the ring-only path, depending on whether they have a target type.
void ObjectiveSystem::RenderDebug()
{
    World* world = TheWorld();
    if (!g_renderer || !world)
        return;
    ProfileObject profile("Objectives");
    for (int i = 0; i < m_objectives.Size(); ++i)
    {
        Objective* objective = m_objectives[i];
        if (!objective->m_active || objective->m_noWorldOverlay || objective->m_hidden)
            continue;
        if (objective->m_targetType != Objective::TargetNone)
            RenderObjective(objective);
        else
            RenderUntargeted(*world, *objective);
    }
}

// The frame is drawn first and the glow second, with the label last so it lies on top. The label
// font is switched on only around RenderLabel and switched back immediately afterwards.
void ObjectiveSystem::RenderObjective(Objective* objective)
{
    World* world = TheWorld();
    ObjectiveMarking marking;
    if (!g_renderer || !world || !MarkObjective(*world, *objective, marking))
        return;
    RenderFrame(marking);
    RenderGlow(marking);
    g_renderer->SetFont(kLabelFont, false);
    RenderLabel(*objective, marking);
    g_renderer->SetFont("", false);
}
