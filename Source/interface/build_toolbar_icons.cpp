// The pictures, labels and tooltips of the build toolbar's icons, and the
// objects the rooms in view suggest.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "app.h"
#include "campaign.h"
#include "debug/hi_res_time.h"
#include "dialog/components/clip_scope.h"
#include "dialog/components/icon_box.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "dialog/rich_text_popup.h"
#include "gucci/window_manager.h"
#include "interface/build_toolbar.h"
#include "interface/interface.h"
#include "math/math_utils.h"
#include "render/app_dialog_renderer.h"
#include "render/renderer.h"
#include "render/sprite_bank.h"
#include "render/world_renderer.h"
#include "text/language_table.h"
#include "world/material_library.h"
#include "world/objective_system.h"
#include "world/room.h"
#include "world/security/sector_system.h"
#include "world/security/squad_system.h"
#include "world/work/finance_system.h"
#include "world/work/research_system.h"
#include "world/work/supply_chain.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_cell.h"
#include "world/world_object.h"

namespace
{

using namespace BuildModes;

// Room-cell counts of the last likely-object pass, one per room type;
// shared by every toolbar.
std::array<int, MaterialLibrary::NumZones> s_likelyRoomCounts{};

// Sprite indices in the interface bank. The first is the face drawn under every sub-toolbar icon;
// the second is used instead for the items IsRemovalItem picks.
constexpr int kSpriteBlank = 1;
constexpr int kSpriteBlankRed = 2;
// Stands in for any picture the bank lacks.
constexpr int kFallbackCells = 3;

// The objective flash and the likely-object glow spread 4 pixels past each side of the icon. The
// choice frame spreads only 3, so it sits inside them and stays visible when both are drawn.
constexpr float kFrameOutset = 4.0f;
constexpr float kChoiceOutset = 3.0f;
// The flash runs 1.5 cycles a second and is lit while the cycle's fraction is above 0.4, so it
// shows for 60% of each cycle. At 2.0 s the phase is 3.0, fraction 0, and it is off; at 2.5 s the
// phase is 3.75, fraction 0.75, and it is on.
constexpr double kFlashRate = 1.5;
constexpr double kFlashOffShare = 0.4;
// The likely-object glow is drawn only while the interface zoom is below this.
constexpr float kGlowZoom = 0.04f;
// A likely alpha of 160 or more draws the glow at 220, one from 80 to 159 draws it at 120, and
// anything lower draws it at 0.
constexpr int kStrongLikelyAlpha = 160;
constexpr int kWeakLikelyAlpha = 80;
// The likely alpha is 160 plus the room's share of the counted cells times 95, truncated. A room
// type covering 30 of 60 counted cells gives 160 + 47 = 207.
constexpr int kLikelyAlphaBase = 160;
constexpr float kLikelyAlphaRange = 95.0f;
// A room type suggests its objects once it fills more cells than this.
constexpr int kLikelyMinCells = 4;

// The margins are shares of the icon width, cut from every side before the picture is fitted
// inside.
constexpr float kMaterialMargin = 0.2f;
constexpr float kStaffMargin = 0.12f;
constexpr float kObjectMargin = 0.18f;
// The edge lines reach this many icon gaps before and past the corners.
constexpr float kEdgeLeadGaps = 0.17f;
// The edges reach 0.17 gaps before a corner and 1.5 gaps past the far one, so they run into the
// gap toward the next icon.
constexpr float kEdgeTailGaps = 1.5f;
// The top and left edges are brighter than the bottom and right ones, which gives the icon a
// raised look.
constexpr Colour kLitEdge(255, 255, 255, 73);
constexpr Colour kShadedEdge(255, 255, 255, 51);
constexpr Colour kHoverCover(255, 255, 255, 100);
constexpr Colour kLockedCover(0, 0, 0, 200);
constexpr Colour kLabelBox(0, 0, 0, 150);
// The count label takes the bottom quarter of the icon, inset 4 pixels. The deployment zone mark
// is a centred square covering 0.6 of each side.
constexpr float kLabelInset = 4.0f;
constexpr float kLabelShare = 0.25f;
constexpr float kZoneMarkShare = 0.6f;

// Each research bar is a quarter of the icon tall and 1.2 icons wide. The bars are stacked upward
// 1.2 bar heights apart, which leaves a gap of 0.2 bar heights between them.
constexpr float kResearchBarShare = 0.25f;
constexpr float kResearchBarWidthShare = 1.2f;
constexpr float kResearchBarStep = 1.2f;
constexpr Colour kResearchBarBox(0, 0, 0, 190);
constexpr Colour kResearchBarFrom(0, 50, 115, 250);
constexpr Colour kResearchBarTo(65, 110, 165, 255);
constexpr float kResearchTextSize = 15.0f;
constexpr float kResearchTextInset = 3.0f;
constexpr const char* kResearchFont = "handwriting";

// The tooltip sits 10 pixels above the hovered icon. Blank lines of 10 separate its sections, and
// a blank line of 2 comes before the locked notice.
constexpr float kTooltipGap = 10.0f;
constexpr float kTooltipSectionGap = 10.0f;
constexpr float kTooltipLockedGap = 2.0f;
constexpr Colour kLockedText(255, 0, 0, 255);
constexpr float kLockedTextSize = 20.0f;

// Removing is drawn on a red face.
bool IsRemovalItem(int mode, int id)
{
    // Demolish-walls counts as removal in both the foundations and the construction modes.
    return (mode == ModeFoundations && (id == MaterialLibrary::MaterialDemolish ||
                                        id == MaterialLibrary::MaterialDemolishWalls)) ||
           (mode == ModeConstruction && id == MaterialLibrary::MaterialDemolishWalls) ||
           (mode == ModeObjects && id == WorldObject::TypeDismantleObject) ||
           (mode == ModeUtilities && id == WorldObject::TypeDismantleUtility);
}

// Modes whose ids are object types; they share the object picture, the count label and the object
// tooltip.
bool IsObjectMode(int mode)
{
    return mode == ModeObjects || mode == ModeUtilities || mode == ModeStaff || mode == ModeSpawn;
}

// Null until the interface bank is loaded; callers then skip every interface-bank picture.
const SpriteBank* InterfaceBank()
{
    return g_app && g_app->m_interface.m_spriteBank.Loaded() ? &g_app->m_interface.m_spriteBank : nullptr;
}

// A texture rectangle of a bank's atlas with the size of its picture in
// cells, ready to draw.
struct Picture
{
    // A null bank makes BlitUpright draw nothing.
    const SpriteBank* bank = nullptr;
    float u = 0.0f, v = 0.0f, uw = 0.0f, vh = 0.0f;
    // The default of one cell by one gives a square aspect.
    float cellsW = 1.0f, cellsH = 1.0f;
};

// The w by h cells at x, y. The cell counts keep the aspect that BlitFitted uses.
Picture CellsPicture(const SpriteBank& bank, int x, int y, int w, int h)
{
    Picture picture;
    picture.bank = &bank;
    bank.GetTexCoords(x, y, w, h, picture.u, picture.v, picture.uw, picture.vh);
    picture.cellsW = static_cast<float>(w);
    picture.cellsH = static_cast<float>(h);
    return picture;
}

Picture SpritePicture(const SpriteBank& bank, const Sprite& sprite)
{
    Picture picture;
    picture.bank = &bank;
    bank.GetTexCoords(sprite, picture.u, picture.v, picture.uw, picture.vh);
    // Sizes are clamped to at least one cell so BlitFitted never divides by a zero height.
    picture.cellsW = static_cast<float>(std::max(sprite.m_w, 1));
    picture.cellsH = static_cast<float>(std::max(sprite.m_h, 1));
    return picture;
}

// The interface sprite of that name; the 3 x 3 cells at the bank's origin
// when it has none.
Picture InterfacePicture(const SpriteBank& bank, const std::string& name)
{
    const Sprite* sprite = bank.LookupSprite(name);
    return sprite ? SpritePicture(bank, *sprite) : CellsPicture(bank, 0, 0, kFallbackCells, kFallbackCells);
}

// The named sprite, else the blank face.
Picture InterfacePictureOrBlank(const SpriteBank& bank, const std::string& name)
{
    // Falls back to the sprite named Blank. If that is missing too, InterfacePicture gives the 3 x
    // 3 origin cells.
    return InterfacePicture(bank, bank.LookupSprite(name) ? name : std::string("Blank"));
}

// Upright: the bank's rectangles run down from the picture's top, while a
// blit puts v at the box's bottom.
void BlitUpright(const Picture& picture, float x, float y, float w, float h)
{
    // Without a bank or an image nothing is drawn. Passing v plus vh with a negative height flips
    // the rectangle vertically.
    Image* image = picture.bank ? picture.bank->GetImage() : nullptr;
    if (image)
        g_renderer->Blit(image, x, y, w, h, White, 0.0f, picture.u, picture.v + picture.vh, picture.uw, -picture.vh,
                         true, false);
}

// Inside the box at the picture's own proportions, from the top left.
void BlitFitted(const Picture& picture, float x, float y, float w, float h)
{
    // Shrinks whichever side is too long and keeps the top-left corner. A 2 x 1 cell picture in a
    // 40 x 40 box has an aspect of 2, which is more than 1, so it is drawn 40 x 20 at the top of
    // the box, not centred.
    const float aspect = picture.cellsW / picture.cellsH;
    if (aspect > w / h)
        h = w / aspect;
    else
        w = h * aspect;
    BlitUpright(picture, x, y, w, h);
}

std::string Amount(int amount)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%d", amount);
    return text;
}

// False without a language table, so optional descriptions are then left out.
bool PhraseExists(const std::string& key)
{
    return g_languageTable && g_languageTable->DoesPhraseExist(key);
}

bool FlashesForObjective(int mode, int id)
{
    // Flashing happens only during the campaign chapter named DeathRow, and only while there is a
    // world.
    const Campaign* campaign = g_app ? g_app->m_campaign : nullptr;
    const World* world = TheWorld();
    if (!campaign || campaign->m_chapter != "DeathRow" || !world)
        return false;
    // A mode's icon on the modes bar stops flashing once the interface is in that mode.
    if (mode == ModeTopLevel && g_app->m_interface.m_mode == id)
        return false;
    return world->m_objectiveSystem->IsUsedForObjective(mode, id);
}

}  // namespace

// Only sub-toolbars recompute their likely objects, and they do it every frame before the base
// update.
bool BuildToolbar::Update()
{
    if (m_mode != ModeTopLevel)
        RegenerateLikelyObjectList();
    return DialogWindow::Update();
}

void BuildToolbar::RenderIconSprite(DialogRenderEvent* event)
{
    // Returns without drawing for a component that is not an icon item, for an index outside the
    // items, or when the icon box, renderer or app is missing.
    const auto* icon = dynamic_cast<const IconBoxItem*>(event->m_component);
    const IconBox* box = FindIconBox();
    if (!icon || !box || !g_renderer || !m_items.ValidIndex(icon->m_index) || !g_app)
        return;
    const int id = m_items[icon->m_index];
    const bool possible = IsItemPossible(m_mode, id);
    const Interface& ui = g_app->m_interface;
    const float x = event->m_x;
    const float y = event->m_y;
    // The box keeps each icon's caption as its place once drawn.
    const float w = box->m_iconW;
    const float h = box->m_iconH;
    // Real time, as the dialogs measure it.
    const double time = g_dialogManager ? g_dialogManager->Now() : GetHighResTime();

    // Draw order matters: the flash and glow go first so the choice frame, face and picture cover
    // their middle, which leaves only a border visible.
    if (FlashesForObjective(m_mode, id) && std::fmod(time * kFlashRate, 1.0) > kFlashOffShare)
        g_renderer->RectFill(x - kFrameOutset, y - kFrameOutset, w + 2.0f * kFrameOutset, h + 2.0f * kFrameOutset,
                             White);
    if (m_mode == ModeObjects && ui.m_zoom < kGlowZoom)
    {
        const auto likely = std::find(m_likelyObjects.begin(), m_likelyObjects.end(), id);
        if (likely != m_likelyObjects.end())
        {
            // m_likelyAlphas runs parallel to m_likelyObjects, so the object's position gives its
            // strength.
            const int strength = m_likelyAlphas[static_cast<size_t>(likely - m_likelyObjects.begin())];
            const int alpha = strength >= kStrongLikelyAlpha ? 220 : strength >= kWeakLikelyAlpha ? 120 : 0;
            g_renderer->RectFill(x - kFrameOutset, y - kFrameOutset, w + 2.0f * kFrameOutset,
                                 h + 2.0f * kFrameOutset, Colour(255, 255, 255, static_cast<unsigned char>(alpha)));
        }
    }
    // On the modes bar the icon is chosen when it is the interface's mode. On a sub-toolbar the
    // interface must be in this toolbar's mode and its tool must be this id.
    const bool chosen = m_mode == ModeTopLevel ? id == ui.m_mode : ui.m_mode == m_mode && ui.m_tool == id;
    // Locked items never get the choice frame, even when they are the current choice.
    if (possible && chosen)
        g_renderer->RectFill(x - kChoiceOutset, y - kChoiceOutset, w + 2.0f * kChoiceOutset,
                             h + 2.0f * kChoiceOutset, White);
    const SpriteBank* bank = InterfaceBank();
    // Only sub-toolbar icons get the blank face; modes-bar pictures are drawn straight onto the
    // background.
    if (m_mode != ModeTopLevel && bank)
        BlitUpright(SpritePicture(*bank, bank->GetSprite(IsRemovalItem(m_mode, id) ? kSpriteBlankRed : kSpriteBlank)),
                    x, y, w, h);

    std::string label;
    RenderIconPicture(id, x, y, w, h, label);

    if (possible)
    {
        // The edge lengths scale with the box's gap between icons.
        const float lead = kEdgeLeadGaps * box->m_gap;
        const float tail = kEdgeTailGaps * box->m_gap;
        g_renderer->Line(x - lead, y, x + w + tail, y, kLitEdge, 1.0f);
        g_renderer->Line(x, y - lead, x, y + h + tail, kLitEdge, 1.0f);
        g_renderer->Line(x - lead, y + h, x + w + tail, y + h, kShadedEdge, 1.0f);
        g_renderer->Line(x + w, y - lead, x + w, y + h + tail, kShadedEdge, 1.0f);
        if (event->m_highlighted)
            g_renderer->RectFill(x, y, w, h, kHoverCover);
    }
    else
    {
        // Locked icons get a dark cover instead of edges and never show the hover cover.
        g_renderer->RectFill(x, y, w, h, kLockedCover);
    }

    if (!label.empty())
    {
        // The text size equals the label height. For a 64-pixel icon the label is 16 tall,
        // starting 4 pixels above the icon's bottom edge.
        const float labelH = kLabelShare * h;
        const float labelY = y + h - labelH - kLabelInset;
        g_renderer->RectFill(x + kLabelInset, labelY, w - 2.0f * kLabelInset, labelH, kLabelBox);
        g_renderer->TextInBox(x + kLabelInset, labelY, w - 2.0f * kLabelInset, labelH, White, labelH, true,
                              MakeLString(label));
    }
    // Ids from DeploymentNoZone to DeploymentUnlockedZone get the colour of zone number id minus
    // DeploymentNoZone. On a 60-pixel icon that is a 36-pixel square, 12 pixels in from each side.
    if (m_mode == ModeDeployment && id >= DeploymentNoZone && id <= DeploymentUnlockedZone)
    {
        const float side = kZoneMarkShare;
        g_renderer->RectFill(x + w * (1.0f - side) / 2.0f, y + h * (1.0f - side) / 2.0f, w * side, h * side,
                             SectorSystem::GetZoneColour(id - DeploymentNoZone));
    }
    // Only the research icon of the modes bar carries the progress bars.
    if (m_mode == ModeTopLevel && id == ModeResearch)
        RenderResearchProgress(x, y, w, h);
}

// Picks the picture by the toolbar's mode. The label stays empty except for emergencies, and for
// object modes when there is a count to show.
void BuildToolbar::RenderIconPicture(int id, float x, float y, float w, float h, std::string& label) const
{
    const SpriteBank* bank = InterfaceBank();
    const World* world = TheWorld();
    // Uses g_app without a check, relying on RenderIconSprite having checked it.
    const WorldRenderer& worldRenderer = g_app->m_worldRenderer;
    auto fitted = [&](const Picture& picture, float margin) {
        BlitFitted(picture, x + margin, y + margin, w - 2.0f * margin, h - 2.0f * margin);
    };
    switch (m_mode)
    {
    case ModeTopLevel:
        if (bank)
            fitted(InterfacePicture(*bank, Interface::GetModeName(id)), 0.0f);
        break;
    case ModeFoundations:
    case ModeConstruction:
    {
        // Linked materials with more than one sprite show their second sprite, and all others show
        // their first. A material without sprites leaves the cell as SpriteCoord constructs it.
        const MaterialTemplate& material = MaterialLibrary::GetMaterial(id);
        SpriteCoord cell;
        if (material.m_numSprites >= 1)
            cell = material.m_sprites[material.m_spriteType == SpriteTemplate::Linked && material.m_numSprites > 1
                                          ? 1
                                          : 0];
        // Materials come from the world tileset, one cell, with a margin of 0.2 of the icon width.
        fitted(CellsPicture(worldRenderer.GetTileset(), cell.x, cell.y, 1, 1), kMaterialMargin * w);
        break;
    }
    case ModeDesignation:
        if (bank)
            fitted(InterfacePictureOrBlank(*bank, "Room" + std::string(MaterialLibrary::s_zoneNames[id])), 0.0f);
        break;
    case ModeDeployment:
        if (bank)
            fitted(InterfacePicture(*bank, "Deploy" + Interface::GetDeploymentName(id)), 0.0f);
        break;
    case ModeEmergencies:
    {
        // The label reads current squads over the maximum, such as 2/4. It is only written when a
        // world exists.
        const CalloutTemplate& callout = MaterialLibrary::GetCallout(id);
        if (bank)
            fitted(InterfacePictureOrBlank(*bank, "Emergency" + std::string(callout.m_name)), 0.0f);
        if (world)
            label = Amount(world->m_squadSystem->CountSquads(id)) + "/" + Amount(callout.m_maxSquads);
        break;
    }
    default:
        if (IsObjectMode(m_mode))
        {
            const ObjectTemplate& object = MaterialLibrary::GetObject(id);
            const SpriteBank& objects = worldRenderer.GetObjectSprites();
            // A toolbar sprite of -1 means the object's ordinary world sprite is used.
            const int sprite = object.m_toolbarSprite == -1 ? object.m_sprite : object.m_toolbarSprite;
            fitted(SpritePicture(objects, objects.GetSprite(sprite)),
                   (m_mode == ModeStaff ? kStaffMargin : kObjectMargin) * w);
            if (!world)
                break;
            // Staff count the ones already in the world; other object modes count what the supply
            // chain has available.
            const int count = m_mode == ModeStaff ? world->CountObjectsOfType(id)
                                                  : world->m_supplyChain->CountAvailableObjects(id);
            // Administrator-unique items always show a count out of 1, even at 0. Other items show
            // a bare count only when it is above zero.
            if (ResearchSystem::IsAdministratorUnique(id))
                label = Amount(count) + "/1";
            else if (count > 0)
                label = Amount(count);
        }
        else if (bank)
        {
            // Any other mode gets the fallback picture.
            fitted(CellsPicture(*bank, 0, 0, kFallbackCells, kFallbackCells), 0.0f);
        }
        break;
    }
}

void BuildToolbar::RenderResearchProgress(float x, float y, float w, float h) const
{
    // For a 64 x 64 icon each bar is 16 tall and 76.8 wide, starting 6.4 pixels left of the icon.
    // The first bar's top is 19.2 above the icon and the next is 38.4 above it.
    const float barH = kResearchBarShare * h;
    const float barW = kResearchBarWidthShare * w;
    const float left = x + w / 2.0f - barW / 2.0f;
    float top = y - kResearchBarStep * barH;
    // The bars stand above the toolbar, outside its clip.
    ClipScope unclipped(0.0f, 0.0f, ScreenWidth(), ScreenHeight());
    g_renderer->SetFont(kResearchFont, false);
    // A bar is drawn for each desired research whose progress is strictly between 0 and 1, stacked
    // upward in item order.
    for (int item = 0; item < ResearchSystem::NumItems; ++item)
    {
        const ResearchItem& research = ResearchSystem::GetResearch(item);
        if (!research.m_desired || research.m_progress <= 0.0f || research.m_progress >= 1.0f)
            continue;
        g_renderer->RectFill(left, top, barW, barH, kResearchBarBox);
        // The gradient fill covers progress times the bar width, inside the dark box and under the
        // white outline.
        g_renderer->RectFill(left, top, research.m_progress * barW, barH, kResearchBarFrom, kResearchBarTo, false);
        g_renderer->Rect(left, top, barW, barH, White, 1.0f);
        g_renderer->Text(left + kResearchTextInset, top, White, kResearchTextSize, research.m_localisedName);
        top -= kResearchBarStep * barH;
    }
    g_renderer->SetFont("", false);
}

// Measures the title at the size of the popup's last line, so it must be called right after the
// title is added. On a 1920-wide screen the minimum is 384; a 250-pixel title with titleWidths of
// 2 gives 500, and 500 wins.
int BuildToolbar::TooltipWidth(const RichTextPopup& popup, const LString& title, float titleWidths)
{
    // An empty popup measures the title at size 0.
    const float titleSize = popup.m_textLines.empty() ? 0.0f : popup.m_textLines.back().m_size;
    const float titleWidth = g_renderer ? g_renderer->TextWidth(title, titleSize) : 0.0f;
    return TruncateToInt(std::max(ScreenWidth() * TooltipWidthShare, titleWidths * titleWidth));
}

void BuildToolbar::UpdatePopup(DialogRenderEvent* event)
{
    const auto* icon = dynamic_cast<const IconBoxItem*>(event->m_component);
    if (!icon || !m_items.ValidIndex(icon->m_index))
        return;
    RichTextPopup* popup = RichTextPopup::GetOrCreatePopup();
    // While the popup is not ready, the text already in it is kept.
    if (!popup->ReadyForUpdate())
        return;
    popup->Clear();
    const int id = m_items[icon->m_index];
    // Modes-bar tooltips take their title and body from phrases keyed by the mode's name.
    if (m_mode == ModeTopLevel)
    {
        const std::string name = Interface::GetModeName(id);
        const LString title = LookupGlobalPhrase("interfacemode_" + name);
        popup->AddLine(title, AppDialogRenderer::TooltipTitle);
        popup->AddLines(LookupGlobalPhrase("buildtoolbar_popup_" + name), AppDialogRenderer::TooltipBody,
                        TooltipWidth(*popup, title, 2.0f));
    }
    else if (m_mode == ModeFoundations || m_mode == ModeConstruction)
    {
        AddMaterialTooltip(*popup, id);
    }
    else if (m_mode == ModeDesignation)
    {
        AddRoomTooltip(*popup, id);
    }
    else if (IsObjectMode(m_mode))
    {
        AddObjectTooltip(*popup, id);
    }

    // Without a world, or with a requirement of -1, the locked notice names the research mode in
    // general; otherwise it names the research item, put in place of the B flag.
    if (!IsItemPossible(m_mode, id))
    {
        const World* world = TheWorld();
        const int research = world ? world->m_researchSystem->GetResearchRequirement(m_mode, id) : -1;
        const LString needed = research == -1
                                   ? LookupGlobalPhrase("interfacemode_research")
                                   : LookupGlobalPhrase("research_" + std::string(ResearchSystem::s_researchNames[research]));
        popup->AddBlankLine(kTooltipLockedGap);
        popup->AddLine(ReplaceFlags(LookupGlobalPhrase("buildtoolbar_locked"), 'B', needed), kLockedText,
                       kLockedTextSize);
    }
    // An empty popup is parked at the origin. Any other popup goes just above the icon, its own
    // height plus 10 pixels up.
    popup->Finished();
    if (popup->m_textLines.empty())
        popup->SetPosition(0.0f, 0.0f);
    else
        popup->SetPosition(event->m_x, event->m_y - popup->m_h - kTooltipGap);
}

void BuildToolbar::AddMaterialTooltip(RichTextPopup& popup, int id) const
{
    const MaterialTemplate& material = MaterialLibrary::GetMaterial(id);
    popup.AddLine(material.m_displayName, AppDialogRenderer::TooltipTitle);
    // The cost adds the price of the required object to the material's price and is shown negated.
    // A material at 50 with a free object shows -50.
    const int price = material.m_price + MaterialLibrary::GetObject(material.m_objectRequired).m_price;
    if (price != 0)
        popup.AddLine(ReplaceFlags(LookupGlobalPhrase("buildtoolbar_cost_sqrft"), 'C', MakeLString(Amount(-price))),
                      AppDialogRenderer::TooltipEmphasis);
    popup.AddBlankLine(kTooltipSectionGap);
    // Walking speed is shown only for walkable materials other than the two demolish ones. A move
    // cost below 1 reads slow, above 1 reads fast, and exactly 1 reads normal.
    if (!material.m_blockMovement && id != MaterialLibrary::MaterialDemolish &&
        id != MaterialLibrary::MaterialDemolishWalls)
    {
        const char* speed = material.m_moveCost < 1.0f   ? "buildtoolbar_walk_speed_slow"
                            : material.m_moveCost > 1.0f ? "buildtoolbar_walk_speed_fast"
                                                         : "buildtoolbar_walk_speed_norm";
        popup.AddLine(ReplaceFlags(LookupGlobalPhrase("buildtoolbar_walk_speed"), 'S', LookupGlobalPhrase(speed)),
                      AppDialogRenderer::TooltipBody);
    }
    // An indoor-outdoor value of 1 adds the outdoor line and 2 adds the indoor line; any other
    // value adds nothing.
    if (material.m_indoorOutdoor == 1)
        popup.AddLine(LookupGlobalPhrase("buildtoolbar_outdoor"), AppDialogRenderer::TooltipBody);
    else if (material.m_indoorOutdoor == 2)
        popup.AddLine(LookupGlobalPhrase("buildtoolbar_indoor"), AppDialogRenderer::TooltipBody);
}

void BuildToolbar::AddRoomTooltip(RichTextPopup& popup, int id) const
{
    const ZoneTemplate& room = MaterialLibrary::GetZone(id);
    popup.AddLine(room.m_displayName, AppDialogRenderer::TooltipTitle);
    // Taken straight after the title line; measured later, it would use the emphasis line's size
    // instead.
    const int width = TooltipWidth(popup, room.m_displayName, 2.0f);
    popup.AddLine(LookupGlobalPhrase("buildtoolbar_room"), AppDialogRenderer::TooltipEmphasis);
    const std::string description = "buildtoolbar_popup_room_" + room.m_name;
    if (PhraseExists(description))
        popup.AddLines(LookupGlobalPhrase(description), AppDialogRenderer::TooltipBody, width);
    popup.AddBlankLine(kTooltipSectionGap);
    // Requirements of TypeNone add no line.
    for (const ZoneRequirement& requirement : room.m_requirements)
    {
        if (requirement.m_type != ZoneRequirement::TypeNone)
            popup.AddLine(requirement.ToString(), AppDialogRenderer::TooltipBody);
    }
}

void BuildToolbar::AddObjectTooltip(RichTextPopup& popup, int id) const
{
    const ObjectTemplate& object = MaterialLibrary::GetObject(id);
    popup.AddLine(object.m_displayName, AppDialogRenderer::TooltipTitle);
    // The width is measured before the blank line for the same reason, here with a single title
    // width.
    const int width = TooltipWidth(popup, object.m_displayName, 1.0f);
    popup.AddBlankLine(kTooltipSectionGap);
    if (object.m_price != 0)
        popup.AddLine(ReplaceFlags(LookupGlobalPhrase("buildtoolbar_cost"), 'C', MakeLString(Amount(-object.m_price))),
                      AppDialogRenderer::TooltipEmphasis);
    int category = 0;
    // Wages are looked up only for staff; other modes count no upkeep.
    const int upkeep = m_mode == ModeStaff ? FinanceSystem::GetUpkeep(id, category) : 0;
    if (upkeep != 0)
        popup.AddLine(ReplaceFlags(LookupGlobalPhrase("buildtoolbar_wages"), 'W', MakeLString(Amount(-upkeep))),
                      AppDialogRenderer::TooltipBody);
    const char* prefix = m_mode == ModeObjects     ? "buildtoolbar_popup_obj_"
                         : m_mode == ModeUtilities ? "buildtoolbar_popup_uts_"
                         : m_mode == ModeStaff     ? "buildtoolbar_popup_staff_"
                                                   : nullptr;
    // Modes without a description prefix, such as spawn, end after the costs.
    if (!prefix)
        return;
    const std::string description = prefix + object.m_name;
    if (PhraseExists(description))
        popup.AddLines(LookupGlobalPhrase(description), AppDialogRenderer::TooltipBody, width);
}

void BuildToolbar::RegenerateLikelyObjectList()
{
    // The shared counts are reset on every call, so they hold only the most recent toolbar's pass.
    s_likelyRoomCounts.fill(0);
    m_likelyObjects.clear();
    m_likelyAlphas.clear();
    World* world = TheWorld();
    if (!world || !g_app)
        return;
    int x0, x1, y0, y1;
    g_app->m_worldRenderer.GetViewBounds(x0, x1, y0, y1);
    // Scans the middle half of the view on each axis, edges included. With x0 = 100 and x1 = 180
    // the span is 40 and left is 120, so columns 120 to 160 are scanned, 41 in all.
    const int spanX = TruncateToInt(0.5f * static_cast<float>(x1 - x0));
    const int spanY = TruncateToInt(0.5f * static_cast<float>(y1 - y0));
    const int left = x0 + (x1 - x0) / 2 - spanX / 2;
    const int top = y0 + (y1 - y0) / 2 - spanY / 2;
    // The toolbar hides the cells under it.
    const float cellsPerPixelX = static_cast<float>(x1 - x0) / ScreenWidth();
    const float cellsPerPixelY = static_cast<float>(y1 - y0) / ScreenHeight();
    const float hiddenX0 = m_x * cellsPerPixelX + static_cast<float>(x0);
    const float hiddenX1 = (m_x + m_w) * cellsPerPixelX + static_cast<float>(x0);
    const float hiddenY0 = m_y * cellsPerPixelY + static_cast<float>(y0);
    const float hiddenY1 = (m_y + m_h) * cellsPerPixelY + static_cast<float>(y0);

    int total = 0;
    for (int i = left; i <= left + spanX; ++i)
    {
        for (int j = top; j <= top + spanY; ++j)
        {
            const float fx = static_cast<float>(i);
            const float fy = static_cast<float>(j);
            if (fx >= hiddenX0 && fx <= hiddenX1 && fy >= hiddenY0 && fy <= hiddenY1)
                continue;
            if (!world->ValidCell(i, j))
                continue;
            const Room* room = world->GetCell(i, j)->GetRoom();
            if (!room || room->m_roomType < 0 || room->m_roomType >= MaterialLibrary::NumZones)
                continue;
            // The per-type counts and the total include only cells whose room has a type inside
            // the zone range.
            ++s_likelyRoomCounts[static_cast<size_t>(room->m_roomType)];
            ++total;
        }
    }
    for (int type = 0; type < MaterialLibrary::NumZones; ++type)
    {
        const int count = s_likelyRoomCounts[static_cast<size_t>(type)];
        // A room type needs at least 5 counted cells before it suggests any objects.
        if (count <= kLikelyMinCells)
            continue;
        const FastList<int>& likely = MaterialLibrary::GetZone(type).m_likelyObjects;
        for (int k = 0; k < likely.Size(); ++k)
        {
            // Duplicates are skipped, so the first room type in type order that lists an object
            // sets that object's alpha.
            if (std::find(m_likelyObjects.begin(), m_likelyObjects.end(), likely[k]) != m_likelyObjects.end())
                continue;
            m_likelyObjects.push_back(likely[k]);
            m_likelyAlphas.push_back(
                TruncateToInt(static_cast<float>(count) / static_cast<float>(total) * kLikelyAlphaRange) +
                kLikelyAlphaBase);
        }
    }
    // Lighting up half the toolbar would point at nothing.
    if (static_cast<int>(m_likelyObjects.size()) >= m_items.Size() / 2)
    {
        // With 20 items, 10 or more likely objects clear the list. With fewer than 2 items the
        // threshold is 0, so the list always ends up empty.
        m_likelyObjects.clear();
        m_likelyAlphas.clear();
    }
}
