/*
 * One window class serves both as the modes bar along the bottom of the screen (ModeTopLevel) and
 * as the sub-toolbar a mode opens above it. RebuildToolbar fills m_items with ids chosen by mode
 * and adds one icon per item in the same order, so an icon's index is its item's index.
 * ResizeToFit sizes the window in two passes around a render of the icon box. Clicks go through
 * SelectIcon: on the modes bar they open the sub-toolbar, and elsewhere they select a material or
 * call a vehicle. The modes bar also draws its band and the reports and crowd-control buttons,
 * which detect their own clicks while they are drawn.
 */
#include "interface/build_toolbar.h"

#include <algorithm>
#include <cmath>

#include "app.h"
#include "campaign.h"
#include "debug/hi_res_time.h"
#include "dialog/components/icon_box.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "dialog/rich_text_popup.h"
#include "gucci/input.h"
#include "gucci/window_manager.h"
#include "interface/interface.h"
#include "interface/reports_window.h"
#include "interface/research_window.h"
#include "math/math_utils.h"
#include "render/app_dialog_renderer.h"
#include "render/renderer.h"
#include "resource/image.h"
#include "resource/resource.h"
#include "text/language_table.h"
#include "world/material_library.h"
#include "world/security/contraband_system.h"
#include "world/work/regime.h"
#include "world/work/research_system.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{

using namespace BuildModes;

// The modes bar's modes, in icon order.
constexpr int kTopLevelModes[] = {
    ModeFoundations, ModeConstruction, ModeDesignation, ModeObjects,     ModeStaff, ModeUtilities,
    ModeResearch,    ModeDeployment,   ModeContraband,  ModeEmergencies, ModeClone, ModePlanning,
};
// Picking another mode closes the sub-toolbar and the windows a mode opens.
constexpr const char* kWindowsClosedByModes[] = {BuildToolbar::SubToolbarName, "Research", "Staff", "Needs",
                                                 "Threats", "Regime"};
// Icons captioned with a template's display name share this name.
constexpr const char* kPlainIconName = "Icon";

// Sprites of the interface bank.
constexpr int kSpriteBangup = 0;
constexpr int kSpriteLockdown = 21;
constexpr int kSpriteShakedown = 50;

constexpr float kModesBarLeft = 10.0f;
// A sub-toolbar sits this far right of and above the modes bar.
constexpr float kSubToolbarOffsetX = 20.0f;
constexpr float kSubToolbarGap = 10.0f;
constexpr float kMaxHeightShare = 0.8f;
// Room beside the icons for the vertical scroll bar.
constexpr float kScrollBarRoom = 20.0f;

constexpr float kMinCaptionHeight = 13.0f;
constexpr float kCaptionHeightShare = 1.0f / 60.0f;
constexpr float kSubCaptionScale = 1.75f;
constexpr float kSpawnIconScale = 0.85f;
constexpr float kGapShare = 0.35f;
// The modes bar packs its icons closer.
constexpr float kModesBarGapShare = kGapShare * 0.6f;
constexpr float kSpawnWidthShare = 0.35f;
constexpr int kIconsPerRow = 4;
constexpr int kObjectIconsPerRow = 6;
constexpr int kEmergencyIconsPerRow = 5;

// The band behind the modes bar starts this far down it.
constexpr float kBandTopShare = 0.6f;
constexpr float kReportsButtonHeight = 55.0f;
constexpr float kReportsButtonMargin = 10.0f;
constexpr float kReportsButtonBottom = 15.0f;
constexpr float kCrowdButtonSize = 40.0f;
constexpr float kCrowdButtonRise = 55.0f;
constexpr float kCrowdButtonsRightMargin = 100.0f;
constexpr float kCrowdButtonSpacing = 60.0f;
constexpr Colour kCrowdFlash(255, 0, 0, 130);
constexpr float kButtonBorderShare = 0.1f;
constexpr float kButtonCaptionSize = 13.0f;
constexpr double kFlashPeriod = 0.5;
constexpr float kTooltipGap = 10.0f;

// A campaign grants the reports and crowd control by its "Reports" unlock.
bool ReportsUnlocked()
{
    // True when there is no app or no campaign, so outside a campaign these buttons are always
    // available.
    return !g_app || !g_app->m_campaign ||
           g_app->m_campaign->m_unlocks.IsUnlocked(UnlockSystem::TypeSystem, UnlockSystem::SpecialReports);
}

bool InCutscene()
{
    return g_app && g_app->m_campaign && g_app->m_campaign->InCutscene();
}

// Made, registered in front and fitted to its icons at the toolbar height;
// the caller places it.
BuildToolbar* OpenToolbar(int mode)
{
    auto* toolbar = new BuildToolbar(mode);
    g_dialogManager->RegisterWindow(toolbar, nullptr);
    // ResizeToFit reads m_h as the row height the icon size is derived from, so the height is set
    // first.
    toolbar->m_h = BuildToolbar::HeightShare * ScreenHeight();
    toolbar->ResizeToFit();
    return toolbar;
}

// The caption above the button's own tooltip text, fitted to the caption.
void ShowButtonTooltip(const std::string& name, const LString& caption, float x, float y)
{
    RichTextPopup* popup = RichTextPopup::GetOrCreatePopup();
    // A popup that is not ready keeps its current contents.
    if (!popup->ReadyForUpdate())
        return;
    popup->Clear();
    popup->AddLine(caption, AppDialogRenderer::TooltipTitle);
    popup->AddLines(LookupGlobalPhrase("buildtoolbar_tooltip_" + name), AppDialogRenderer::TooltipBody,
                    BuildToolbar::TooltipWidth(*popup, caption, 2.0f));
    popup->Finished();
    // The popup is placed above the button by its own height plus a 10-pixel gap.
    popup->SetPosition(x, y - popup->m_h - kTooltipGap);
}

}  // namespace

bool BuildToolbar::IsItemPossible(int mode, int id)
{
    const World* world = TheWorld();
    // With no world, every item counts as possible.
    return !world || world->m_researchSystem->IsMaterialPossible(mode, id);
}

BuildToolbar::BuildToolbar(int mode) : m_mode(mode)
{
    // The name decides which window this is looked up as; CreateComponents keeps it across the
    // layout load.
    m_name = mode == ModeTopLevel ? ModesBarName : SubToolbarName;
}

BuildToolbar* BuildToolbar::OpenModesBar()
{
    if (!g_dialogManager)
        return nullptr;
    BuildToolbar* bar = OpenToolbar(ModeTopLevel);
    // The bar sits at the left with its bottom on the screen's bottom edge.
    bar->SetPosition(kModesBarLeft, ScreenHeight() - bar->m_h);
    return bar;
}

void BuildToolbar::CreateComponents()
{
    // Every toolbar shares the layout, but keeps the name it is looked up by.
    const std::string name = m_name;
    CreateFromBlueprint(LayoutName);
    m_name = name;
    DialogWindow::CreateComponents();
    RebuildToolbar();
}

IconBox* BuildToolbar::FindIconBox() const
{
    return dynamic_cast<IconBox*>(GetComponent(IconBoxName));
}

void BuildToolbar::RebuildToolbar()
{
    // Items and icons are both cleared first, so a rebuild never duplicates entries.
    m_items.Empty();
    IconBox* box = FindIconBox();
    if (box)
    {
        box->m_layout = IconBox::LayoutGrid;
        box->Empty();
    }
    switch (m_mode)
    {
    case ModeTopLevel:
        Build_TopLevel();
        break;
    case ModeFoundations:
        Build_Foundations();
        break;
    case ModeConstruction:
        Build_Construction();
        break;
    case ModeDesignation:
        Build_Designation();
        break;
    case ModeObjects:
        Build_Objects();
        break;
    case ModeOverlays:
        Build_Overlays();
        break;
    case ModeUtilities:
        Build_Utilities();
        break;
    case ModeStaff:
        Build_Staff();
        break;
    case ModeDeployment:
        Build_Deployment();
        break;
    case ModeEmergencies:
        Build_Emergencies();
        break;
    case ModeSpawn:
        Build_Spawn();
        break;
    case ModeProperties:
        Build_Properties();
        break;
    default:
        // Planning, Contraband, Research and Clone list nothing.
        break;
    }
    if (!box)
        return;
    // Icons follow m_items' order, and both SelectIcon and RenderEvent rely on icon index
    // equalling item index.
    for (int i = 0; i < m_items.Size(); ++i)
        AddIcon(*box, m_items[i]);
}

void BuildToolbar::AddIcon(IconBox& box, int id) const
{
    // Named icons use the mode, overlay, deployment or property name as the icon name, with a
    // prefixed key for the caption.
    auto named = [&box](const std::string& name, const char* keyPrefix) {
        box.AddIcon(name, keyPrefix + name, std::string());
    };
    auto plain = [&box](const LString& displayName) { box.AddIcon(kPlainIconName, displayName, std::string()); };
    switch (m_mode)
    {
    case ModeTopLevel:
        named(Interface::GetModeName(id), "interfacemode_");
        break;
    case ModeFoundations:
    case ModeConstruction:
        plain(MaterialLibrary::GetMaterial(id).m_displayName);
        break;
    case ModeDesignation:
        plain(MaterialLibrary::GetZone(id).m_displayName);
        break;
    case ModeOverlays:
        named(Interface::GetOverlayName(id), "interfaceoverlay_");
        break;
    case ModeDeployment:
        named(Interface::GetDeploymentName(id), "interfacedeployment_");
        break;
    case ModeEmergencies:
        // The call-out's own name is its caption's key.
        box.AddIcon(kPlainIconName, std::string(MaterialLibrary::GetCallout(id).m_name), std::string());
        break;
    case ModeProperties:
        named(Interface::GetPropertyName(id), "interfaceproperty_");
        break;
    // Objects, utilities, staff and spawn all list object types captioned with the template's
    // display name.
    default:
        plain(MaterialLibrary::GetObject(id).m_displayName);
        break;
    }
}

void BuildToolbar::Build_TopLevel()
{
    for (int mode : kTopLevelModes)
        m_items.PutDataAtEnd(mode);
}

void BuildToolbar::Build_Foundations()
{
    m_items.PutDataAtEnd(MaterialLibrary::MaterialBuilding);
    m_items.PutDataAtEnd(MaterialLibrary::MaterialDemolish);
}

void BuildToolbar::Build_Construction()
{
    // Materials before MaterialDirt are left out, and so are materials with a negative
    // construction time.
    for (int material = MaterialLibrary::MaterialDirt; material < MaterialLibrary::NumMaterials; ++material)
    {
        // The frame is what foundations leave behind, never built directly.
        if (material == MaterialLibrary::MaterialBuildingFrame ||
            MaterialLibrary::GetMaterial(material).m_constructionTime < 0.0f)
            continue;
        m_items.PutDataAtEnd(material);
    }
    m_items.PutDataAtEnd(MaterialLibrary::MaterialDemolishWalls);
    m_items.PutDataAtEnd(MaterialLibrary::MaterialRemoveTunnels);
}

void BuildToolbar::Build_Designation()
{
    for (int zone = MaterialLibrary::ZoneCell; zone < MaterialLibrary::NumZones; ++zone)
    {
        // Zones whose m_research is -1 are left out.
        if (MaterialLibrary::GetZone(zone).m_research != -1)
            m_items.PutDataAtEnd(zone);
    }
}

void BuildToolbar::AppendBuildableObjects(bool utilities)
{
    // Type 0 is skipped; a construction time above -1 marks a type as buildable, and the utility
    // flag decides which of the two toolbars lists it.
    for (int type = 1; type < MaterialLibrary::NumObjectTypes; ++type)
    {
        const ObjectTemplate& object = MaterialLibrary::GetObject(type);
        const bool utility = (object.m_properties & MaterialLibrary::PropertyUtility) != 0;
        if (object.m_constructionTime > -1.0f && utility == utilities)
            m_items.PutDataAtEnd(type);
    }
}

void BuildToolbar::Build_Objects()
{
    AppendBuildableObjects(false);
}

void BuildToolbar::Build_Overlays()
{
    // Overlays before OverlaySecurity are not offered.
    for (int overlay = OverlaySecurity; overlay < NumOverlays; ++overlay)
        m_items.PutDataAtEnd(overlay);
}

void BuildToolbar::Build_Utilities()
{
    AppendBuildableObjects(true);
}

void BuildToolbar::Build_Staff()
{
    // Only entity types with a non-zero price are listed.
    for (int type = 1; type < MaterialLibrary::NumObjectTypes; ++type)
    {
        const ObjectTemplate& object = MaterialLibrary::GetObject(type);
        // Dog handlers come with their dogs through research, not hiring.
        if ((object.m_properties & MaterialLibrary::PropertyEntity) == 0 ||
            type == WorldObject::TypeEntityDogHandler || type == WorldObject::TypeEntityDog || object.m_price == 0)
            continue;
        m_items.PutDataAtEnd(type);
    }
}

void BuildToolbar::Build_Deployment()
{
    for (int tool = DeploymentGuards; tool <= DeploymentUnlockedZone; ++tool)
    {
        // Dog patrols are the one deployment tool left out of the inclusive range.
        if (tool != DeploymentDogPatrols)
            m_items.PutDataAtEnd(tool);
    }
}

void BuildToolbar::Build_Emergencies()
{
    for (int callout = MaterialLibrary::CalloutFireEngine; callout < MaterialLibrary::NumCallouts; ++callout)
    {
        // Call-outs that cost nothing are not offered.
        if (MaterialLibrary::GetCallout(callout).m_cost != 0)
            m_items.PutDataAtEnd(callout);
    }
}

void BuildToolbar::Build_Spawn()
{
    // Spawn lists every object type from 1 upward, unfiltered.
    for (int type = 1; type < MaterialLibrary::NumObjectTypes; ++type)
        m_items.PutDataAtEnd(type);
}

void BuildToolbar::Build_Properties()
{
    const World* world = TheWorld();
    const bool visibility = world && world->m_enabledVisibility;
    const bool gangs = world && world->m_enabledGangs;
    // Property 0 is never offered.
    for (int property = 1; property < Interface::NumProperties; ++property)
    {
        // Visibility and gang territory are painted only while their
        // systems run.
        const std::string name = Interface::GetPropertyName(property);
        if ((name == "Visible" && !visibility) || (name.starts_with("Territory") && !gangs))
            continue;
        m_items.PutDataAtEnd(property);
    }
}

void BuildToolbar::ResizeToFit()
{
    IconBox* box = FindIconBox();
    if (!box)
        return;
    const float screenW = ScreenWidth();
    const float screenH = ScreenHeight();
    const float height = m_h;
    const float count = static_cast<float>(box->m_icons.Size());
    // The caption is at least 13 pixels, or one sixtieth of the screen height; at 1080 that is 18.
    float caption = std::max(kMinCaptionHeight, screenH * kCaptionHeightShare);
    float icon = height - caption;
    float gap = 0.0f;
    int limit = 0;
    if (m_mode == ModeTopLevel)
    {
        gap = kModesBarGapShare * icon;
        limit = TruncateToInt(screenW);
    }
    else
    {
        // The icon size is taken before the caption grows. With m_h = 80 at 1080 the icon is 62,
        // the caption 31.5 and the gap 21.7, so four per row limits the width to 4 * 83.7 + 43.4 =
        // 378.
        caption *= kSubCaptionScale;
        if (m_mode == ModeSpawn)
            icon *= kSpawnIconScale;
        gap = kGapShare * icon;
        const int perRow = m_mode == ModeObjects       ? kObjectIconsPerRow
                           : m_mode == ModeEmergencies ? kEmergencyIconsPerRow
                                                       : kIconsPerRow;
        limit = m_mode == ModeSpawn ? TruncateToInt(kSpawnWidthShare * screenW)
                                    : TruncateToInt(perRow * (icon + gap) + 2.0f * gap);
    }
    // Ten icons in that case would naturally need 880, which is over the limit, so the width
    // becomes 378; a narrower natural width is raised to at least m_minW.
    const int natural = TruncateToInt(count * (icon + gap) + 2.0f * gap);
    box->m_iconW = icon;
    box->m_iconH = icon;
    box->m_gap = gap;
    box->m_captionH = caption;
    m_w = natural > limit ? static_cast<float>(limit) : std::max(static_cast<float>(natural), m_minW);
    box->m_w = m_w;
    box->m_h = m_h;

    // The box lays its icons out as it draws them.
    RenderComponents();
    box = FindIconBox();
    if (!box)
        return;
    float canvasW = 0.0f;
    float canvasH = 0.0f;
    box->GetCanvasSize(canvasW, canvasH);
    // The height never drops below the starting height and only grows up to 80% of the screen, 864
    // at 1080; beyond that the scroll bar takes over.
    const float tallest = static_cast<float>(TruncateToInt(kMaxHeightShare * screenH));
    // The width is the laid-out canvas plus room for the scroll bar.
    m_w = canvasW + kScrollBarRoom;
    m_h = std::clamp(canvasH, height, std::max(height, tallest));
    box->m_w = m_w;
    box->m_h = m_h;
    box->UpdateScrollbars();
}

void BuildToolbar::SelectIcon(int index)
{
    if (!m_items.ValidIndex(index) || !g_app)
        return;
    const int id = m_items[index];
    // Items ruled out by research ignore clicks.
    if (!IsItemPossible(m_mode, id))
        return;
    Interface& ui = g_app->m_interface;
    if (m_mode == ModeEmergencies)
    {
        // Emergency icons call the vehicle directly instead of selecting a tool.
        MaterialLibrary::ApplyVehicleCallout(id);
        return;
    }
    if (m_mode != ModeTopLevel)
    {
        ui.SelectMaterial(id);
        return;
    }

    // Any click on the modes bar first closes the sub-toolbar and the windows that modes open.
    for (const char* name : kWindowsClosedByModes)
        Interface::CloseWindowNamed(name);
    // Clicking the current mode again returns to the top level, so the icon toggles.
    if (id == ui.m_mode)
    {
        ui.SelectMode(ModeTopLevel);
        return;
    }
    // Ids at or below ModeTopLevel open nothing.
    if (id <= ModeTopLevel)
        return;
    BuildToolbar* sub = OpenToolbar(id);
    // The sub-toolbar goes 20 pixels right of the modes bar and sits above it by its own height
    // plus 10.
    sub->SetPosition(m_x + kSubToolbarOffsetX, m_y - sub->m_h - kSubToolbarGap);
    ui.SelectMode(id);
    if (ui.m_mode == ModeResearch)
        ResearchWindow::Open();
}

void BuildToolbar::InputEvent(DialogInputEvent* event)
{
    // During a cutscene the toolbar takes no input at all, not even the base handling.
    if (InCutscene())
        return;
    DialogWindow::InputEvent(event);
    const auto* icon = dynamic_cast<const IconBoxItem*>(event->m_component);
    if (icon && event->LeftClick())
        SelectIcon(icon->m_index);
}

void BuildToolbar::RenderEvent(DialogRenderEvent* event)
{
    const auto* icon = dynamic_cast<const IconBoxItem*>(event->m_component);
    if (!icon)
    {
        DialogWindow::RenderEvent(event);
        return;
    }
    // The tooltip is driven by the real hover state, before the selected icon is forced to look
    // highlighted.
    if (event->m_highlighted)
        UpdatePopup(event);
    if (g_app && m_items.ValidIndex(icon->m_index))
    {
        const int id = m_items[icon->m_index];
        const Interface& ui = g_app->m_interface;
        // The modes bar highlights the active mode, and a sub-toolbar highlights the active tool.
        if (m_mode == ModeTopLevel ? id == ui.m_mode : id == ui.m_tool)
            event->m_highlighted = true;
    }
    DialogWindow::RenderEvent(event);
    RenderIconSprite(event);
}

void BuildToolbar::Render()
{
    // The planning toolbar draws no background; the modes bar draws its band, and other toolbars
    // get a shadowed dark panel with a black border.
    if (!g_renderer || m_mode == ModePlanning)
        return;
    if (m_mode == ModeTopLevel)
    {
        RenderModesBarBackground();
        return;
    }
    AppDialogRenderer::RenderOuterShadow(m_x, m_y, m_w, m_h, 20.0f, 0.7f);
    g_renderer->RectFill(m_x, m_y, m_w, m_h, Colour(0, 0, 0, 240), Colour(50, 50, 50, 240), true);
    g_renderer->Rect(m_x, m_y, m_w, m_h, Black, 1.0f);
}

void BuildToolbar::RenderModesBarBackground()
{
    // The band spans the full screen width, starting 60% of the way down the bar.
    const float bandTop = m_y + kBandTopShare * m_h;
    g_renderer->RectFill(0.0f, bandTop, ScreenWidth(), m_h, Colour(0, 0, 0, 200), Colour(50, 50, 50, 200), true);
    // Through the middle of the band's top row of pixels, so the line lands
    // whole on one row instead of blending across two.
    const float lineY = std::floor(bandTop) + 0.5f;
    g_renderer->Line(0.0f, lineY, ScreenWidth(), lineY, White, 1.0f);
    if (!ReportsUnlocked())
        return;
    // Docked report screens keep their own tab strip at the right edge.
    const float offset = ReportsWindow::IsAttached() ? 0.0f : RenderReportsButton();
    RenderCrowdControlButtons(offset);
}

// Draws one button in immediate mode and reports whether it was left-clicked while hovered and no
// other window lies under the mouse.
bool BuildToolbar::RenderSpecialButton(Image* image, const std::string& name, int alpha, const Colour& flash,
                                       float x, float y, float w, float h, float u, float v, float uw, float vh)
{
    const LString caption = LookupGlobalPhrase("buildtoolbar_" + name);
    const float mouseX = g_inputManager ? static_cast<float>(g_inputManager->m_mouseX) : -1.0f;
    const float mouseY = g_inputManager ? static_cast<float>(g_inputManager->m_mouseY) : -1.0f;
    const bool hovered = x <= mouseX && mouseX <= x + w && y <= mouseY && mouseY <= y + h;
    const bool flashing = flash != NoColour;
    // With a 0.5 second period, the flash is on for the first 0.25 seconds of each cycle.
    const bool flashOn = std::fmod(GetHighResTime(), kFlashPeriod) < kFlashPeriod / 2.0;
    const float border = kButtonBorderShare * w;

    // The border shows white when hovered, and in the flash colour during the on half of a flash.
    if (flashing || hovered)
        g_renderer->RectFill(x - border, y - border, w + 2.0f * border, h + 2.0f * border,
                             flashing && flashOn ? flash : White);
    Colour tint = White;
    // Unhovered buttons use the given alpha, while hovered ones are drawn opaque.
    if (!hovered)
        tint.m_a = static_cast<unsigned char>(alpha);
    if (image)
        g_renderer->Blit(image, x, y, w, h, tint, 0.0f, u, v, uw, vh, true, false);
    g_renderer->TextCentre(x + w / 2.0f, y + h, White, kButtonCaptionSize, caption);
    if (flashing && flashOn)
        g_renderer->RectFill(x, y, w, h, Colour(255, 255, 255, 200));
    if (hovered && g_dialogManager)
        ShowButtonTooltip(name, caption, x, y);

    int windowId = -1;
    int componentId = -1;
    if (g_dialogManager)
        g_dialogManager->LookUnderMouse(windowId, componentId);
    return g_inputManager && g_inputManager->m_lmbClicked && hovered && (windowId == m_id || windowId == -1);
}

float BuildToolbar::RenderReportsButton()
{
    Image* letter = g_resource ? g_resource->GetImage("letter.png") : nullptr;
    const float height = kReportsButtonHeight;
    // The width keeps the image's aspect ratio: a 64x48 letter at height 55 is about 73.3 wide.
    // Without an image, the button is square.
    const float width = letter && letter->Height() > 0
                            ? height * static_cast<float>(letter->Width()) / static_cast<float>(letter->Height())
                            : height;
    const float x = ScreenWidth() - width - kReportsButtonMargin;
    const float y = ScreenHeight() - height - kReportsButtonBottom;
    if (RenderSpecialButton(letter, "reports", 255, NoColour, x, y, width, height, 0.0f, 0.0f, 1.0f, 1.0f))
    {
        if (ReportsWindow::AreReportsOpen())
            ReportsWindow::CloseReports();
        else
            ReportsWindow::OpenReports();
    }
    return width;
}

bool BuildToolbar::RenderSpriteButton(int sprite, const std::string& name, bool flashing, float x, float y,
                                      float size)
{
    const SpriteBank* bank = g_app ? &g_app->m_interface.m_spriteBank : nullptr;
    Image* image = bank && bank->Loaded() ? bank->GetImage() : nullptr;
    float u = 0.0f, v = 0.0f, uw = 0.0f, vh = 0.0f;
    // Without a loaded bank the texture coordinates stay zero and no image is drawn, but the
    // caption and the click still work.
    if (image)
        bank->GetTexCoords(bank->GetSprite(sprite), u, v, uw, vh);
    // The bank's rectangles run down from the sprite's top edge; the blit
    // puts v at the box's bottom, so the sprite is turned upright.
    return RenderSpecialButton(image, name, 255, flashing ? kCrowdFlash : NoColour, x, y, size, size, u, v + vh, uw,
                               -vh);
}

void BuildToolbar::RenderCrowdControlButtons(float offset)
{
    World* world = TheWorld();
    const bool lockdownRegime = world && world->m_regime->m_currentActivity == Regime::ActivityLockdown;
    const bool doorsLocked = world && world->m_doorsLockedDown;
    const bool shakedown = world && world->m_contrabandSystem->ShakedownUnderway();
    const float y = ScreenHeight() - kCrowdButtonRise;
    // The bang-up button is rightmost; at a width of 1920 with a 73.3-wide reports button it sits
    // at x = 1706.7, lockdown 60 to its left and shakedown 120 to its left.
    const float x = ScreenWidth() - kCrowdButtonSize - offset - kCrowdButtonsRightMargin;
    const bool bangupClicked = RenderSpriteButton(kSpriteBangup, "bangup", lockdownRegime, x, y, kCrowdButtonSize);
    const bool lockdownClicked =
        RenderSpriteButton(kSpriteLockdown, "lockdown", doorsLocked, x - kCrowdButtonSpacing, y, kCrowdButtonSize);
    const bool shakedownClicked = RenderSpriteButton(kSpriteShakedown, "shakedown", shakedown,
                                                     x - 2.0f * kCrowdButtonSpacing, y, kCrowdButtonSize);
    // The buttons are drawn even without a world, but clicks act only when one exists, and at most
    // one action is taken per frame, in the order shown.
    if (!world)
        return;
    if (bangupClicked)
    {
        world->ToggleBangup();
    }
    else if (lockdownClicked)
    {
        world->ToggleLockdown();
    }
    else if (shakedownClicked)
    {
        // The contraband system sounds the start and the abort itself.
        if (shakedown)
            world->m_contrabandSystem->CancelShakedown();
        else
            world->m_contrabandSystem->TriggerShakedown();
    }
}
