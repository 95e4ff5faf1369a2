// The contraband view, item histories, the item tooltip and the shakedown
// bar: declared by the contraband system, drawn here so that the simulation
// needs no drawing header.

#include <algorithm>
#include <cmath>
#include <string>

#include "app.h"
#include "dialog/rich_text_popup.h"
#include "gucci/input.h"
#include "gucci/window_manager.h"
#include "math/colour.h"
#include "math/vector2.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "resource/image.h"
#include "resource/resource.h"
#include "text/language_table.h"
#include "text/lstring.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/room.h"
#include "world/security/contraband_system.h"
#include "world/security/contraband_tracker.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
// Segment count for the icon's shadow, disc and rim and for the selection rings around selected
// and found icons. kMarkerSegments is used for the owner ring and the event marks.
constexpr int kIconSegments = 30;
constexpr int kMarkerSegments = 20;
constexpr const char* kGlow = "glow.bmp";
// The icon: a shadow circle, the coloured disc, a glow, a rim and the item
// turned a tenth of a turn.
constexpr float kShadowOffsetX = 0.6f;
// Only the sideways offset scales with size. The drop is a fixed 0.1, so at size 1.2 the shadow's
// centre sits 0.12 right of the disc's centre and 0.1 below it.
constexpr float kShadowDrop = 0.1f;
// Multiplied by the caller's alpha before Shade clamps it. At alpha 0.2 the disc's shadow and the
// item's shadow get alpha 20.
constexpr int kShadowAlpha = 100;
constexpr int kGlowAlpha = 100;
const Colour kRimColour(150, 150, 150, 255);
constexpr float kRimWidth = 2.0f;
// The item sprite's side as a share of the icon size. The sprite is centred on the disc, so at
// size 1.2 it is 1.02 wide.
constexpr float kItemShare = 0.85f;
constexpr float kItemAngle = 0.6283185f;
// The sprite's shadow is moved this share of the size both right and down: 0.048 at size 1.2.
constexpr float kItemShadowShift = 0.04f;

// The owner marker and the trail.
constexpr float kOwnerRing = 0.75f;
// LabelOnBox measures the box at text size 1 but draws the text at this size, so the box runs
// somewhat wider than the text.
constexpr float kLabelSize = 0.9f;
constexpr float kLabelBoxHeight = 1.0f;
const Colour kLabelBox(0, 0, 0, 180);
// Trail segments use this colour when the entry's m_confirmed is set and kGuessed otherwise. This
// colour also draws the event labels and the shakedown title.
const Colour kConfirmed(255, 0, 0, 255);
const Colour kGuessed(50, 0, 0, 255);
// The arrowhead's tip sits on the newer log entry. Its base lies 0.5 back along the segment and
// spans twice the half-width, 0.4 in all.
constexpr float kArrowLength = 0.5f;
constexpr float kArrowHalfWidth = 0.2f;
// Event marks are a translucent red disc and outline of this radius, with the label box hung from
// the disc's lower edge.
constexpr float kEventRadius = 0.5f;
const Colour kEventMark(250, 0, 0, 100);

// The view.
const Colour kDarken(0, 0, 0, 170);
// Used for the selected tracker's icon and for the recent finds.
const Colour kFoundColour(50, 250, 50, 255);
const Colour kSelectedRing(0, 255, 0, 255);
constexpr float kSelectedSize = 1.2f;
constexpr float kSelectedRingRadius = 0.72f;
constexpr float kFoundSize = 0.8f;
constexpr float kFoundRingRadius = 0.48f;
constexpr float kRingWidth = 3.0f;
// While a tracker is selected, the recent finds are drawn at this alpha so that the selection
// stands out.
constexpr float kFadedAlpha = 0.2f;
// Finds stay on the map this many game minutes.
constexpr float kRecentFindMinutes = 720.0f;
// Popups are placed this many screen pixels right of the mouse.
constexpr float kPopupOffsetX = 20.0f;
// A room's likely items, listed down from its middle.
const Colour kLikelyColour(50, 50, 50, 255);
// Layout for each room's column of likely items. The step between rows is 1.5 and the half-step,
// 0.75, is used to centre the column.
constexpr float kLikelySize = 1.35f;
constexpr float kLikelyStep = 1.5f;
constexpr float kLikelyHalfStep = 0.75f;
// The name starts this far right of the icon's left edge, just past the 1.35-wide icon.
constexpr float kLikelyNameGap = 1.485f;
constexpr float kLikelyNameBox = 10.0f;
constexpr float kLikelyNameSize = 0.675f;
constexpr float kPropertiesSize = 0.405f;
const Colour kPropertiesColour(150, 150, 255, 255);
// The market value is printed in a box this wide, ending at the icon's left edge.
constexpr float kValueBox = 3.0f;
// Turns shares into whole percents by truncation: 0.456 shows as 45%.
constexpr float kPercent = 100.0f;
const Colour kDesireColour(255, 0, 0, 255);
// A prisoner's desire for a category must exceed this to be listed. A desire of exactly 0.1 is
// skipped.
constexpr float kLeastDesire = 0.1f;
// Each desire line moves down by the text size, so the lines stack without gaps.
constexpr float kDesireSize = 0.3f;
constexpr float kDesireInset = 0.3f;

// The all-contraband view.
constexpr float kLeastChance = 0.01f;
constexpr float kChanceGap = 0.3f;
constexpr float kChanceSize = 0.25f;
const Colour kOwnedColour(250, 50, 50, 255);
// Icon size for an owned item held by neither this object as prisoner nor as object. Otherwise the
// icon size is the matching chance, so a 0.5 chance draws a 0.5-wide icon.
constexpr float kUnknownHoldSize = 0.1f;
constexpr float kOwnedInset = 0.1f;

// The shakedown bands, as shares of the screen.
constexpr float kBandTop = 0.1f;
constexpr float kBandHeight = 0.08f;
constexpr float kFoundBandTop = 0.18f;
constexpr float kFoundBandHeight = 0.07f;
// The glow image's texture rows used for the bands: from v 0.5, 0.1 tall, full width.
constexpr float kGlowStripV = 0.5f;
constexpr float kGlowStripHeight = 0.1f;
const Colour kBandGlow(200, 200, 200, 0);
constexpr const char* kBarFont = "verdana-outlined";
// The bar is 30% of the screen wide and centred. Its top is the band top plus 0.9 of the title
// height: 100 + 50.4 at a height of 1000, with the bar 24 tall.
constexpr float kBarWidth = 0.3f;
constexpr float kTitleHeight = 0.056f;
constexpr float kBarRise = 0.9f;
constexpr float kBarHeight = 0.024f;
constexpr float kTitleSize = 0.0504f;
// The count text's size as a share of the bar height: 16.8 for a 24-high bar.
constexpr float kCountShare = 0.7f;
const Colour kBarBack(50, 0, 0, 255);
const Colour kBarDone(0, 255, 0, 250);
const Colour kBarBusy(255, 150, 0, 150);
constexpr float kBarOutline = 2.0f;
const Colour kFoundIconColour(150, 50, 50, 255);
// Found-row spacing and icon side, as shares of the found band's height. At a band height of 70,
// icons are 42 wide at a 49 step, in a row 14 below the band top.
constexpr float kFoundStep = 0.7f;
constexpr float kFoundIcon = 0.6f;
constexpr float kFoundRowDrop = 0.2f;
constexpr float kFoundCaptionSize = 0.024f;
// The count sits at 0.6 of the icon's side both across and down, near its lower right.
constexpr float kFoundCountAt = 0.6f;
constexpr float kFoundCountSize = 0.4f;
constexpr float kFoundNameSize = 0.7f;

// Items whose tracker came from a room of this zone are reported as smuggled through it. Items
// from other rooms are reported as stolen.
constexpr int kVisitationRoom = MaterialLibrary::ZoneVisitation;

// Scales the colour's own alpha by the factor and clamps it: 255 at 0.2 gives 51.
Colour Faded(Colour colour, float alpha)
{
    colour.m_a = static_cast<unsigned char>(std::clamp(colour.m_a * alpha, 0.0f, 255.0f));
    return colour;
}

// The alpha comes already on the 0 to 255 scale and is clamped before the cast, so 300 becomes
// 255.
Colour Shade(int r, int g, int b, float alpha)
{
    return Colour(r, g, b, static_cast<int>(std::clamp(alpha, 0.0f, 255.0f)));
}

// The world's time index. It is compared with tracker times such as m_foundTime.
float Now()
{
    return static_cast<float>(TheWorld()->m_timeIndex);
}

// Null without a resource manager or image. The callers then skip the glow.
Image* Glow()
{
    return g_resource ? g_resource->GetImage(kGlow) : nullptr;
}

// Text centred on (x, y) over a black box as wide as the text at size 1.
void LabelOnBox(float x, float y, const LString& text, const Colour& colour)
{
    // The width is clamped at zero so that a failed measure cannot give a negative box. The box's
    // top is at y, with the text centred across x.
    const float width = std::max(0.0f, g_renderer->TextWidth(text, 1.0f));
    g_renderer->RectFill(x - width / 2.0f, y, width, kLabelBoxHeight, kLabelBox);
    g_renderer->TextCentre(x, y, colour, kLabelSize, text);
}

// Upper-cases each char32_t of the converted string separately.
LString UpperCase(const std::string& text)
{
    LString upper = MakeLString(text);
    for (char32_t& c : upper)
        c = ToUpperWChar32(c);
    return upper;
}

// "(Weapons, Metal)" for the item's property bits, empty for none.
std::string PropertyList(int properties)
{
    std::string list;
    for (int bit = 0; bit < MaterialLibrary::NumEquipmentProperties; ++bit)
    {
        if (!(properties & (1 << bit)))
            continue;
        list += list.empty() ? "(" : ", ";
        list += MaterialLibrary::s_equipmentProperties[bit];
    }
    return list.empty() ? list : list + ")";
}

// Screen-pixel position from the input manager, used to place popups and for the 2D hover test. It
// is -1 when no input manager exists.
float MouseScreenX()
{
    return g_inputManager ? static_cast<float>(g_inputManager->m_mouseX) : -1.0f;
}

float MouseScreenY()
{
    return g_inputManager ? static_cast<float>(g_inputManager->m_mouseY) : -1.0f;
}

// The input manager's left-button release flag; false when there is no input manager.
bool LeftReleased()
{
    return g_inputManager && g_inputManager->m_lmbUnClicked;
}

// Found and within 720 of the time index: found at 1000, it still shows at 1720 and is gone at
// 1721.
bool IsRecentFind(const ContrabandTracker& tracker)
{
    return tracker.IsFound() && Now() - tracker.m_foundTime <= kRecentFindMinutes;
}

// The glow's middle strip stretched over a band across the screen.
void RenderGlowBand(float y, float h, float screenW)
{
    if (Image* glow = Glow())
    {
        g_renderer->SetBlendMode(BlendModeSubtractive);
        g_renderer->Blit(glow, 0.0f, y, screenW, h, kBandGlow, 0.0f, 0.0f, kGlowStripV, 1.0f, kGlowStripHeight, true,
                         false);
        g_renderer->SetBlendMode(BlendModeNormal);
    }
}
}  // namespace

// (x, y) is the top-left of a size-by-size square. The order is shadow, disc, additive glow, rim,
// then the sprite's shadow and the sprite, each faded by alpha. The result tells whether the
// interface mouse lies within size of (x, y).
bool ContrabandSystem::RenderContrabandIcon(float x, float y, float size, const Colour& colour, float alpha,
                                            int equipmentType)
{
    const float radius = 0.5f * size;
    const float cx = x + radius;
    const float cy = y + radius;
    g_renderer->CircleFill(x + kShadowOffsetX * size, cy + kShadowDrop, radius, kIconSegments,
                           Shade(0, 0, 0, alpha * kShadowAlpha));
    g_renderer->CircleFill(cx, cy, radius, kIconSegments, Faded(colour, alpha));
    if (Image* glow = Glow())
    {
        g_renderer->SetBlendMode(BlendModeAdditive);
        g_renderer->Blit(glow, x, y, size, size, Shade(255, 255, 255, alpha * kGlowAlpha));
        g_renderer->SetBlendMode(BlendModeNormal);
    }
    g_renderer->Circle(cx, cy, radius, kIconSegments, Faded(kRimColour, alpha), kRimWidth);
    // Sprites go through the app's world renderer, so without g_app only the disc is drawn.
    if (g_app)
    {
        const int sprite = MaterialLibrary::GetEquipment(equipmentType).m_sprite;
        const float side = kItemShare * size;
        const float left = cx - side / 2.0f;
        const float top = cy - side / 2.0f;
        const float shift = kItemShadowShift * size;
        const WorldRenderer& renderer = g_app->m_worldRenderer;
        renderer.BlitObjectSprite(sprite, left + shift, top + shift, side, side, Shade(0, 0, 0, alpha * kShadowAlpha),
                                  kItemAngle, true, false);
        renderer.BlitObjectSprite(sprite, left, top, side, side, Shade(255, 255, 255, alpha * 255.0f), kItemAngle,
                                  true, false);
    }
    const Vector2 mouse = g_app ? g_app->m_interface.m_mousePos : Vector2(-1.0e9f, -1.0e9f);
    return (mouse - Vector2(x, y)).Mag() <= size;
}

// Draws the owner's ring and label, then the log as a trail of lines whose arrowheads point at
// each newer entry, then a labelled mark on each event entry.
void ContrabandSystem::RenderContrabandKnownHistory(const ContrabandTracker* tracker)
{
    if (!tracker)
        return;
    World* world = TheWorld();
    if (const WorldObject* owner = world->GetObject(tracker->m_prisonerId))
    {
        g_renderer->Circle(owner->m_pos.x, owner->m_pos.y, kOwnerRing, kMarkerSegments, White, kRimWidth);
        LabelOnBox(owner->m_pos.x, owner->m_pos.y + kOwnerRing, MakeLString("OWNER"), White);
    }

    // Starts as the zero vector, so no segment is drawn into the first entry. Any entry at the
    // origin likewise draws no segment out of itself.
    Vector2 previous;
    for (int i = 0; i < tracker->m_log.Size(); ++i)
    {
        const ContrabandLog& entry = tracker->m_log[i];
        // The first entry only starts the trail, as does one at the origin.
        if (i > 0 && previous != Vector2())
        {
            const Colour colour = entry.m_confirmed ? kConfirmed : kGuessed;
            g_renderer->Line(previous.x, previous.y, entry.m_pos.x, entry.m_pos.y, colour, 1.0f);
            // Unit vector from the entry back toward the previous one. From (10, 5) to (13, 5),
            // back is (-1, 0), the base is (12.5, 5) and the other corners are (12.5, 4.8) and
            // (12.5, 5.2).
            Vector2 back = previous - entry.m_pos;
            back.Normalise();
            const Vector2 base = entry.m_pos + back * kArrowLength;
            const Vector2 side(-back.y * kArrowHalfWidth, back.x * kArrowHalfWidth);
            g_renderer->Triangle(entry.m_pos.x, entry.m_pos.y, base.x + side.x, base.y + side.y, base.x - side.x,
                                 base.y - side.y, colour);
        }
        previous = entry.m_pos;
    }

    for (int i = 0; i < tracker->m_log.Size(); ++i)
    {
        const ContrabandLog& entry = tracker->m_log[i];
        // Plain position entries get no mark. Types outside 0 to NumTypes are skipped before they
        // index s_logTypes.
        if (entry.m_type == ContrabandLog::TypePosition || entry.m_type < 0 || entry.m_type >= ContrabandLog::NumTypes)
            continue;
        g_renderer->CircleFill(entry.m_pos.x, entry.m_pos.y, kEventRadius, kMarkerSegments, kEventMark);
        g_renderer->Circle(entry.m_pos.x, entry.m_pos.y, kEventRadius, kMarkerSegments, kEventMark, 1.0f);
        LabelOnBox(entry.m_pos.x, entry.m_pos.y + kEventRadius, UpperCase(ContrabandTracker::s_logTypes[entry.m_type]),
                   kConfirmed);
    }
}

// Rebuilds the shared rich-text popup for the tracker, with the item name first, then the owner,
// then where a found item came from and after how long. When the popup is not ready, it keeps its
// old contents and position.
void ContrabandSystem::UpdatePopup(const ContrabandTracker* tracker, float screenX, float screenY)
{
    if (!tracker)
        return;
    RichTextPopup* popup = RichTextPopup::GetOrCreatePopup();
    if (!popup || !popup->ReadyForUpdate())
        return;
    popup->Clear();
    World* world = TheWorld();
    popup->AddLine(MaterialLibrary::GetEquipment(tracker->m_itemType).m_displayName, 0);
    // Anything that is not a Prisoner, including a missing object, counts as an unknown owner.
    const auto* owner = dynamic_cast<const Prisoner*>(world->GetObject(tracker->m_prisonerId));
    if (!owner)
    {
        popup->AddLine(LookupGlobalPhrase("contraband_ownerunknown"), 1);
    }
    else
    {
        const LString name = MakeLString(owner->m_bio.m_forename + " " + owner->m_bio.m_surname);
        popup->AddLine(ReplaceFlags(LookupGlobalPhrase("contraband_owner"), 'X', name), 1);
        if (tracker->IsFound())
        {
            // The lifetime is divided by 60 and printed with one decimal: 150 gives "2.5".
            const LString hours = ToLString("%2.1f", (tracker->m_foundTime - tracker->m_birthTime) / 60.0f);
            // A known room yields the smuggled-through or stolen-from phrase with the zone name.
            // Without a room, the smuggled-in phrase is used.
            if (const Room* room = world->GetRoom(tracker->m_fromRoom))
            {
                const char* key =
                    room->m_roomType == kVisitationRoom ? "contraband_smuggledthrough" : "contraband_stolenfrom";
                popup->AddLine(ReplaceFlags(LookupGlobalPhrase(key), 'X',
                                            MaterialLibrary::GetZone(room->m_roomType).m_displayName, 'Y', hours),
                               2);
            }
            else
            {
                popup->AddLine(ReplaceFlags(LookupGlobalPhrase("contraband_smuggledin"), 'Y', hours), 2);
            }
        }
    }
    popup->Finished();
    popup->SetPosition(screenX, screenY);
}

// Darkens the whole map. If a tracker is selected, it shows that tracker, and recent finds are
// faded. Otherwise it labels each room's likely contraband and, in debug mode, prisoners' desires.
// Recent finds are drawn last, and a click on one selects it.
void ContrabandSystem::RenderDebug()
{
    World* world = TheWorld();
    if (!world || !g_renderer || !g_app)
        return;
    const WorldRenderer& options = g_app->m_worldRenderer;
    g_renderer->RectFill(0.0f, 0.0f, static_cast<float>(world->m_numCellsX), static_cast<float>(world->m_numCellsY),
                         kDarken);

    float alpha = 1.0f;
    if (ContrabandTracker* selected = GetSelectedTracker())
    {
        if (selected->m_prisonerId.IsValid())
            RenderContrabandKnownHistory(selected);
        const Vector2 at = selected->m_foundPos;
        const float half = kSelectedSize / 2.0f;
        const bool hovered =
            RenderContrabandIcon(at.x - half, at.y - half, kSelectedSize, kFoundColour, 1.0f, selected->m_itemType);
        g_renderer->Circle(at.x, at.y, kSelectedRingRadius, kIconSegments, kSelectedRing, kRingWidth);
        // Hovering the selected icon shows its popup. A left release anywhere else clears the
        // selection, and the finds loop below can then select another find in the same frame.
        if (hovered)
            UpdatePopup(selected, MouseScreenX() + kPopupOffsetX, MouseScreenY());
        else if (LeftReleased())
            m_selectedTracker = -1;
        alpha = kFadedAlpha;
    }
    else
    {
        for (int r = 0; r < world->m_rooms.Size(); ++r)
        {
            if (!world->m_rooms.ValidIndex(r))
                continue;
            const Room& room = *world->m_rooms[r];
            const FastList<int>& likely = MaterialLibrary::GetZone(room.m_roomType).m_contraband;
            const int count = likely.Size();
            if (count == 0)
                continue;
            // The added one centres the column on the rows' full extent: with rows 10 to 13, y is
            // 12.
            const float x = (room.m_minX + room.m_maxX) / 2.0f;
            const float y = (room.m_minY + room.m_maxY + 1) / 2.0f;
            for (int i = 0; i < count; ++i)
            {
                const int type = likely[i];
                // With three items, the rows fall at y - 1.75, y - 0.25 and y + 1.25.
                const float itemY = y - count * kLikelyHalfStep + 0.5f + i * kLikelyStep;
                const EquipmentTemplate& item = MaterialLibrary::GetEquipment(type);
                RenderContrabandIcon(x, itemY, kLikelySize, kLikelyColour, 1.0f, type);
                g_renderer->TextInBox(x + kLikelyNameGap, itemY, kLikelyNameBox, kLikelyNameSize, White,
                                      kLikelyNameSize, false, item.m_displayName);
                if (item.m_properties)
                    g_renderer->TextInBox(x + kLikelyNameGap, itemY + kLikelyNameSize, kLikelyNameBox,
                                          kPropertiesSize, kPropertiesColour, kPropertiesSize, false,
                                          MakeLString(PropertyList(item.m_properties)));
                // Percentages are shown only in debug mode and only for positive values.
                const float value = DetermineValueToMarket(type);
                if (options.m_debug && value > 0.0f)
                    g_renderer->TextInBox(x - kValueBox, itemY, kValueBox, kLikelySize, White, kLikelySize, false,
                                          ToLString("%d%%", static_cast<int>(value * kPercent)));
            }
        }
        // Desires need both the all-contraband option and debug mode.
        if (options.m_allContraband && options.m_debug)
        {
            for (int i = 0; i < world->m_objects.Size(); ++i)
            {
                auto* prisoner = world->m_objects.ValidIndex(i) ? dynamic_cast<Prisoner*>(world->m_objects[i]) : nullptr;
                if (!prisoner)
                    continue;
                float lineY = prisoner->m_pos.y;
                for (int category = 0; category < NumCategories; ++category)
                {
                    const float desire = DetermineDesire(prisoner, category);
                    if (desire <= kLeastDesire)
                        continue;
                    g_renderer->Text(prisoner->m_pos.x + kDesireInset, lineY, kDesireColour, kDesireSize,
                                     ToLString("%s : %d%%", MaterialLibrary::s_equipmentProperties[category],
                                               static_cast<int>(desire * kPercent)));
                    lineY += kDesireSize;
                }
            }
        }
    }

    // Read before the loop, so a selection made by a click inside the loop does not hide the
    // trails of the finds drawn after it.
    const bool anySelected = m_selectedTracker != -1;
    for (int i = 0; i < m_trackers.Size(); ++i)
    {
        ContrabandTracker* tracker = m_trackers[i];
        // Dereferences each tracker without a check. Finds older than the window are not drawn at
        // all.
        if (!IsRecentFind(*tracker))
            continue;
        const Vector2 at = tracker->m_foundPos;
        const float half = kFoundSize / 2.0f;
        // Non-hovered finds stop here, so only a hovered find gets the ring, trail and popup and
        // can be selected.
        if (!RenderContrabandIcon(at.x - half, at.y - half, kFoundSize, kFoundColour, alpha, tracker->m_itemType))
            continue;
        g_renderer->Circle(at.x, at.y, kFoundRingRadius, kIconSegments, kSelectedRing, kRingWidth);
        // The trail is drawn only while nothing is selected, so the selected tracker's trail stays
        // the only one shown.
        if (tracker->m_prisonerId.IsValid() && !anySelected)
            RenderContrabandKnownHistory(tracker);
        UpdatePopup(tracker, MouseScreenX() + kPopupOffsetX, MouseScreenY());
        if (LeftReleased())
            m_selectedTracker = i;
    }
}

// For each world object, debug mode lists stolen items with a prisoner chance of 1% or more as
// text to its left. Owned items are stacked as icons to its right, sized by chance. Hovering an
// icon shows the item's trail and popup.
void ContrabandSystem::RenderAllContrabandDebug()
{
    World* world = TheWorld();
    if (!world || !g_renderer || !g_app)
        return;
    const bool debug = g_app->m_worldRenderer.m_debug;
    FastList<ContrabandTracker*> items;
    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        WorldObject* object = world->m_objects.ValidIndex(i) ? world->m_objects[i] : nullptr;
        if (!object)
            continue;
        float y = object->m_pos.y;
        if (debug)
        {
            // The list is reused, so it is emptied before each ListAllContraband call.
            items.Empty();
            ListAllContraband(object->m_id, items, ContrabandTracker::StateStolen);
            for (int k = 0; k < items.Size(); ++k)
            {
                if (items[k]->m_prisonerChance < kLeastChance)
                    continue;
                g_renderer->TextRight(object->m_pos.x - kChanceGap, y, White, kChanceSize,
                                      ToLString("%s[%d%%]", MaterialLibrary::GetEquipment(items[k]->m_itemType).m_name.c_str(),
                                                static_cast<int>(items[k]->m_prisonerChance * kPercent)));
                y += kChanceSize;
            }
        }
        // Owned icons start at the object's row again, beside the text column.
        y = object->m_pos.y;
        items.Empty();
        ListAllContraband(object->m_id, items, ContrabandTracker::StateOwned);
        for (int k = 0; k < items.Size(); ++k)
        {
            const ContrabandTracker* item = items[k];
            float size = kUnknownHoldSize;
            // The prisoner match is checked first, so an item naming this object as both prisoner
            // and object uses m_prisonerChance.
            if (item->m_prisonerId == object->m_id)
                size = item->m_prisonerChance;
            else if (item->m_objectId == object->m_id)
                size = item->m_objectChance;
            if (RenderContrabandIcon(object->m_pos.x + kOwnedInset, y, size, kOwnedColour, 1.0f, item->m_itemType))
            {
                if (item->m_prisonerId.IsValid())
                    RenderContrabandKnownHistory(item);
                UpdatePopup(item, MouseScreenX() + kPopupOffsetX, MouseScreenY());
            }
            // Icons stack by their own size: sizes 0.5 and 0.3 sit at y and y + 0.5.
            y += size;
        }
    }
}

// Draws only during a shakedown. The top band holds the title and a progress bar when search jobs
// exist, and the lower band shows one icon per kind found. The bar font is set for this drawing
// and reset at the end.
void ContrabandSystem::RenderDebug2DOverlay()
{
    if (!m_shakedown || !g_renderer)
        return;
    const float w = ScreenWidth();
    const float h = ScreenHeight();
    RenderGlowBand(kBandTop * h, kBandHeight * h, w);
    if (m_searchJobsMax > 0)
    {
        g_renderer->SetFont(kBarFont, false);
        const float barW = kBarWidth * w;
        const float barX = (w - barW) / 2.0f;
        const float barY = kBandTop * h + kBarRise * kTitleHeight * h;
        const float barH = kBarHeight * h;
        // With max 10, 4 left and 3 in progress, done is 6. The bar is then 60% green, the next
        // 30% orange and the rest dark. The busy share is clamped so that the two never pass the
        // full width.
        const int done = m_searchJobsMax - m_searchJobsLeft;
        const float doneShare = std::clamp(static_cast<float>(done) / m_searchJobsMax, 0.0f, 1.0f);
        const float busyShare =
            std::clamp(static_cast<float>(m_searchJobsInProgress) / m_searchJobsMax, 0.0f, 1.0f - doneShare);
        g_renderer->RectFill(barX, barY, barW, barH, kBarBack);
        g_renderer->RectFill(barX, barY, doneShare * barW, barH, kBarDone);
        g_renderer->RectFill(barX + doneShare * barW, barY, busyShare * barW, barH, kBarBusy);
        g_renderer->Rect(barX, barY, barW, barH, Black, kBarOutline);
        g_renderer->TextInBox(0.0f, kBandTop * h, w, kTitleHeight * h, kConfirmed, kTitleSize * h, true,
                              LookupGlobalPhrase("shakedown_underway"));
        g_renderer->TextInBox(barX, barY, barW, barH, White, kCountShare * barH, true,
                              ToLString("searched %d out of %d places", done, m_searchJobsMax));
    }

    const float bandY = kFoundBandTop * h;
    const float bandH = kFoundBandHeight * h;
    RenderGlowBand(bandY, bandH, w);
    // The number of kinds with a positive count centres the row: three kinds at a 49 step start
    // 73.5 left of the middle.
    int kinds = 0;
    for (int count : m_numFound)
        kinds += count > 0 ? 1 : 0;
    if (kinds > 0)
    {
        const float step = kFoundStep * bandH;
        const float icon = kFoundIcon * bandH;
        float x = w / 2.0f - kinds * step / 2.0f;
        const float y = bandY + kFoundRowDrop * bandH;
        // The caption fills a box two icons wide to the left of the first icon.
        g_renderer->TextInBox(x - 2.0f * icon, y, 2.0f * icon, icon, White, kFoundCaptionSize * h, true,
                              LookupGlobalPhrase("shakedown_found"));
        const float mx = MouseScreenX();
        const float my = MouseScreenY();
        for (int type = 0; type < MaterialLibrary::NumEquipment; ++type)
        {
            if (m_numFound[type] <= 0)
                continue;
            RenderContrabandIcon(x, y, icon, kFoundIconColour, 1.0f, type);
            // A count is printed only when more than one item of a kind was found.
            if (m_numFound[type] > 1)
                g_renderer->Text(x + kFoundCountAt * icon, y + kFoundCountAt * icon, White, kFoundCountSize * icon,
                                 ToLString("%d", m_numFound[type]));
            // Hover test in screen pixels against the icon's square. The name is printed centred
            // under the icon.
            if (x <= mx && mx <= x + icon && y <= my && my <= y + icon)
                g_renderer->TextCentre(x + icon / 2.0f, y + icon, White, kFoundNameSize * icon,
                                       MaterialLibrary::GetEquipment(type).m_displayName);
            x += step;
        }
    }
    g_renderer->SetFont("", false);
}
