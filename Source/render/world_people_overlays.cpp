// Markers over the prisoners themselves: complaint bubbles in ordinary play
// and the threat labels of the Security overlay.
#include <algorithm>
#include <cmath>
#include <string>

#include "app.h"
#include "profiler/profiler.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "world/people/biography.h"
#include "world/people/entity_needs_library.h"
#include "world/people/prisoner.h"
#include "world/security/visibility_system.h"
#include "world/world.h"

namespace
{

// The base alpha for both the bubble and its icon. A blink halves it by integer division, to 112.
constexpr int kBubbleAlpha = 225;
// Near the mouse every bubble shows, and names its need.
constexpr float kMouseReach = 2.0f;
// Far away a bubble shows for 3 of every 10 minutes, staggered by prisoner.
constexpr double kBubblePeriod = 10.0;
// A prisoner whose index and unique id sum to 25 has its window shifted by 2.5.
constexpr double kBubbleShown = 3.0;
constexpr double kBubbleStagger = 0.1;
// A loud bubble dims for the last part of every blink.
constexpr double kBlinkPeriod = 0.8;
// Dim whenever the blink phase, taken modulo 0.8, is above 0.5. That makes it dim for 0.3 of every
// 0.8.
constexpr double kBlinkBright = 0.5;
constexpr float kLoudSize = 1.17f;
constexpr float kQuietSize = 0.9f;
// A facing x of 0.33 or more counts as facing right, and -0.33 or less counts as facing left.
constexpr float kFacingSide = 0.33f;
// A prisoner facing neither side has the bubble shifted right by 0.35 times its size.
constexpr float kFrontShift = 0.35f;
constexpr int kLoudCell = 0;
constexpr int kQuietCell = 1;

const Colour kThreatMaxSec(255, 0, 0, 255);
const Colour kThreatMinSec(0, 255, 0, 255);
const Colour kThreatOther(255, 150, 0, 255);
const Colour kThreatPointer(30, 30, 30, 230);
const Colour kThreatBoxTop(60, 60, 60, 230);
// Offset from the prisoner's position to the centre of the threat disc and the tip of the trait
// pointer.
const Vector2 kThreatAnchor(0.2f, 0.3f);
constexpr float kTraitRow = 0.3f;
constexpr float kTraitBoxWidth = 2.0f;
constexpr float kTraitBoxGap = 0.5f;
// The box rides a third of its height above the anchor.
constexpr float kTraitBoxRise = 0.33f;
constexpr float kThreatDisc = 0.5f;
constexpr int kThreatDiscSegments = 20;
constexpr float kOutlineWidth = 2.0f;

// Unlike fmod, this keeps the result in [0, period) for negative values too. For example, -1
// modulo 10 gives 9.
double Modulo(double value, double period)
{
    return value - period * std::floor(value / period);
}

// Max security is red, min security is green and every other category is orange.
const Colour& ThreatColour(int category)
{
    if (category == Prisoner::CategoryMaxSec)
        return kThreatMaxSec;
    return category == Prisoner::CategoryMinSec ? kThreatMinSec : kThreatOther;
}

}  // namespace

// Mirroring starts the texture at the cell's right edge with a negative width, which flips the
// picture left to right.
void WorldRenderer::BlitComplaintCell(int cell, float centreX, float centreY, float size, const Colour& colour,
                                      bool mirrored) const
{
    Image* image = m_complaints.GetImage();
    if (!image)
        return;
    float u, v, uw, vh;
    m_complaints.GetTexCoords(cell, 0, 1, 1, u, v, uw, vh);
    if (mirrored)
    {
        u += uw;
        uw = -uw;
    }
    // Given from the bottom edge up, so the bubble stands upright.
    float half = size * 0.5f;
    g_renderer->Blit(image, centreX - half, centreY + half, size, -size, colour, 0.0f, u, v, uw, vh, true, false);
}

// For every visible prisoner with an urgent complaint who is not misbehaving, draws a bubble
// holding the need's icon. Near the mouse it also writes the need's name.
void WorldRenderer::RenderPrisonerComplaintsDebug()
{
    ProfileObject profile("PrisonerComplaints");
    World* world = g_app->m_world;
    if (!g_renderer)
        return;
    // Bubbles keep their pace whatever the game speed.
    double warp = world->m_timeWarpFactor > 0.0f ? world->m_timeWarpFactor : 1.0f;
    double t = world->m_timeIndex / warp;
    const Vector2& mouse = g_app->m_interface.m_mousePos;
    for (int slot = 0; slot < world->m_objects.Size(); ++slot)
    {
        // ValidIndex skips empty slots before the type is read.
        if (!world->m_objects.ValidIndex(slot) || world->m_objects[slot]->m_type != WorldObject::TypeEntityPrisoner)
            continue;
        auto* prisoner = static_cast<Prisoner*>(world->m_objects[slot]);
        if (!world->m_visibilitySystem->IsVisible(prisoner->m_pos, true))
            continue;
        const EntityNeed* need = prisoner->m_needs.GetComplaint();
        if (!need || need->m_charge < need->UrgentPoint() || prisoner->IsMisbehaving())
            continue;

        double stagger = kBubbleStagger * (prisoner->m_id.m_index + prisoner->m_id.m_uniqueId);
        bool nearMouse = (mouse - prisoner->m_pos).Mag() < kMouseReach;
        bool imminent = prisoner->MisconductImminent();
        // A prisoner about to misbehave, or one near the mouse, is always shown. Any other
        // prisoner is shown only while its staggered phase is under 3. For example, with a stagger
        // of 2.5 at t = 8, 10.5 modulo 10 is 0.5, so the bubble shows.
        if (!imminent && !nearMouse && Modulo(stagger + t, kBubblePeriod) >= kBubbleShown)
            continue;

        bool loud = imminent || prisoner->m_needs.IsShouting();
        float size = loud ? kLoudSize : kQuietSize;
        float offset = size * 0.5f;
        Colour colour(255, 255, 255, kBubbleAlpha);
        // The blink uses 2 * t, so it runs at twice the clock's pace.
        if (loud && Modulo(stagger + 2.0 * t, kBlinkPeriod) > kBlinkBright)
            colour.m_a /= 2;

        // Subtracting from y raises the bubble by half its size, since y grows downward.
        Vector2 centre(prisoner->m_pos.x, prisoner->m_pos.y - offset);
        bool mirrored = prisoner->m_or.x <= -kFacingSide;
        if (prisoner->m_or.x >= kFacingSide)
            centre.x += offset;
        else if (mirrored)
            centre.x -= offset;
        else
            centre.x += kFrontShift * size;
        BlitComplaintCell(loud ? kLoudCell : kQuietCell, centre.x, centre.y, size, colour, mirrored);

        // Near the mouse, the need's name is written across the bubble's centre. The icon is then
        // nudged up and shrunk to 0.8 of the bubble's size, leaving room for the name.
        if (nearMouse)
        {
            g_renderer->TextInBox(centre.x - 0.4f * size, centre.y, 0.8f * size, 0.2f * size, Black, 0.2f * size, true,
                                  MakeLString(EntityNeedsLibrary::GetNeed(need->m_type).m_name));
            centre.y -= 0.1f * size;
            size *= 0.8f;
        }
        // Need icons sit one column after their need type in the complaints bank.
        float icon = 0.45f * size;
        BlitComplaintCell(need->m_type + 1, centre.x, centre.y - 0.1f * icon, icon, colour, false);
    }
}

// For every prisoner, draws a category-coloured disc showing the years left to serve. If the
// prisoner has any criminal traits, a pointer leads from the disc to a box listing them.
void WorldRenderer::RenderThreatsDebug()
{
    World* world = g_app->m_world;
    if (!g_renderer)
        return;
    for (int slot = 0; slot < world->m_objects.Size(); ++slot)
    {
        if (!world->m_objects.ValidIndex(slot) || world->m_objects[slot]->m_type != WorldObject::TypeEntityPrisoner)
            continue;
        const auto* prisoner = static_cast<const Prisoner*>(world->m_objects[slot]);
        Vector2 anchor = prisoner->m_pos + kThreatAnchor;
        const Colour& colour = ThreatColour(prisoner->m_category);

        std::vector<const char*> traits;
        // Trait i is tested as bit 1 << i of the biography.
        for (int trait = 0; trait < Biography::NumCriminalTraits; ++trait)
        {
            if (prisoner->m_bio.HasTrait(1 << trait))
                traits.push_back(Biography::s_criminalTraitNames[trait]);
        }
        if (!traits.empty())
        {
            // For example, three traits make a box 0.9 tall whose top sits 0.297 above the anchor.
            float height = static_cast<float>(traits.size()) * kTraitRow;
            float left = anchor.x + kTraitBoxGap;
            float top = anchor.y - height * kTraitBoxRise;
            // The pointer runs from the anchor to the full height of the box's left edge.
            g_renderer->Triangle(anchor.x, anchor.y, left, top, left, top + height, kThreatPointer);
            g_renderer->RectFill(left, top, kTraitBoxWidth, height, kThreatBoxTop, Black, true);
            g_renderer->Rect(left, top, kTraitBoxWidth, height, Black, kOutlineWidth);
            for (size_t row = 0; row < traits.size(); ++row)
                g_renderer->Text(left, top + static_cast<float>(row) * kTraitRow, colour, kTraitRow,
                                 MakeLString(traits[row]));
        }

        g_renderer->CircleFill(anchor.x, anchor.y, kThreatDisc, kThreatDiscSegments, colour);
        g_renderer->Circle(anchor.x, anchor.y, kThreatDisc, kThreatDiscSegments, Black, kOutlineWidth);
        // The remainder is truncated and then raised to at least 1. For example, a sentence of 5
        // with 4.5 served gives 0.5, which truncates to 0 and is shown as 1.
        int yearsLeft = std::max(1, static_cast<int>(static_cast<float>(prisoner->m_bio.m_sentence) -
                                                     prisoner->m_bio.m_served));
        // The number is centred on the anchor's x and placed one disc radius above the anchor.
        g_renderer->TextCentre(anchor.x, anchor.y - kThreatDisc, Black, 1.0f,
                               MakeLString(std::to_string(yearsLeft)));
    }
}
