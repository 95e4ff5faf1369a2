/*
 * Keeps one unlock flag per item across four kinds (objects, materials, rooms and specials), which
 * FlagIndex lays out as consecutive blocks. GrantUnlock sets a flag only once, queues a
 * RecentUnlock stamped with m_clock, and for two specials switches the matching feature on in the
 * current world. Render draws these recent unlocks as a full-screen notice: a backdrop, a title
 * bar, a row of cards and a Dismiss button. RenderCard slides each card in, plays its sound once
 * and caches the wrapped caption. Clicking Dismiss empties the recent list.
 */
#include "unlock_system.h"

#include <algorithm>

#include "app.h"
#include "debug/hi_res_time.h"
#include "gucci/input.h"
#include "gucci/window_manager.h"
#include "interface/hud_sprite.h"
#include "interface/interface.h"
#include "math/colour.h"
#include "render/app_dialog_renderer.h"
#include "render/multi_line_text.h"
#include "render/renderer.h"
#include "render/sprite_bank.h"
#include "render/world_renderer.h"
#include "sound/sound_system.h"
#include "text/language_table.h"
#include "world/material_library.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

// The notice is laid out in fractions of the screen height, so it looks the
// same at any resolution; cards shrink to fit when too many share the row.

namespace
{

// Position equals type or special number: kTypeNames[type] gives a name, and GetUnlockType returns
// the position of that name.
constexpr const char* kTypeNames[UnlockSystem::NumTypes] = {"Object", "Material", "Room", "System"};
constexpr const char* kSpecialNames[UnlockSystem::NumSpecials] = {"Electricity", "Food", "OfficerSafety",
                                                                   "Accounting", "Reports"};
// Phrase keys are built from these parts, for example "unlock_special_Food" or "unlock_" + name +
// "_caption".
constexpr char kTitleKey[] = "unlock_title";
constexpr char kSpecialPrefix[] = "unlock_special_";
constexpr char kCaptionPrefix[] = "unlock_";
constexpr char kCaptionSuffix[] = "_caption";
constexpr char kDismiss[] = "Dismiss";
constexpr char kSoundObject[] = "_Campaign";
constexpr char kSoundEvent[] = "UnlockGranted";

constexpr Colour kBackdrop(10, 10, 15, 220);
constexpr Colour kTitleTop(100, 100, 150, 200);
constexpr Colour kTitleBottom(50, 50, 150, 200);
constexpr Colour kTitleRule(255, 255, 255, 200);
constexpr Colour kCardTop(50, 50, 100, 200);
constexpr Colour kCardBottom(50, 50, 150, 200);
constexpr Colour kCardOutline(255, 255, 255, 200);
constexpr Colour kCardInner(255, 255, 255, 100);
constexpr Colour kNameColour(255, 200, 0, 255);
constexpr Colour kTypeColour(255, 255, 250, 255);
constexpr Colour kCaptionColour(200, 200, 255, 255);
constexpr Colour kButtonFill(30, 30, 60, 255);
constexpr Colour kButtonLit(255, 255, 255, 55);

constexpr float kTitleTopShare = 0.1f;
constexpr float kCardTopShare = 0.3f;
constexpr float kCardWidthShare = 0.25f;
constexpr float kGapShare = 0.2f;
constexpr float kCardAspect = 0.7f;
constexpr float kMarginShare = 0.05f;
constexpr float kNameSize = 0.11f;
constexpr float kTypeSize = 0.066f;
constexpr float kCaptionSize = 0.05f;
constexpr float kInnerInset = 4.0f;
constexpr float kSquareShare = 0.7f;
constexpr float kSquareGap = 1.5f;
constexpr float kPictureInset = 0.1f;
constexpr char kRoomIconPrefix[] = "Room";
constexpr float kShadowAlpha = 0.5f;
constexpr double kSlideSeconds = 1.0;
constexpr float kButtonTextShare = 0.5f;
constexpr float kButtonWidthShare = 1.3f;
constexpr float kButtonHeightShare = 1.1f;
constexpr float kButtonTop = 0.8f;
// Too many cards must not shrink one, its fonts and its wrap width to
// nothing or below.
constexpr float kMinCardWidth = 1.0f;

// Whether the bank has a picture of some size in that slot.
bool HasPicture(const SpriteBank& bank, int sprite)
{
    // An unloaded bank, a negative slot or a sprite with zero width or height all count as no
    // picture.
    if (!bank.Loaded() || sprite < 0)
        return false;
    const Sprite picture = bank.GetSprite(sprite);
    return picture.m_w > 0 && picture.m_h > 0;
}

bool MouseIn(float x, float y, float w, float h)
{
    // Without an input manager the mouse is never inside, so the button can neither light up nor
    // be clicked.
    if (!g_inputManager)
        return false;
    const auto mx = static_cast<float>(g_inputManager->m_mouseX);
    const auto my = static_cast<float>(g_inputManager->m_mouseY);
    // The rectangle includes its edges.
    return mx >= x && mx <= x + w && my >= y && my <= y + h;
}
}  // namespace

RecentUnlock::RecentUnlock(int type, int index, double time) : m_type(type), m_index(index), m_time(time) {}

RecentUnlock::~RecentUnlock() = default;

// Every unlock time is stamped and compared on this clock.
UnlockSystem::UnlockSystem() : m_clock(GetHighResTime) {}

UnlockSystem::~UnlockSystem()
{
    ClearRecentUnlocks();
}

int UnlockSystem::GetNumItems(int type)
{
    // An unknown type has 0 items, so FlagIndex and GetUnlockName reject every index for it.
    switch (type)
    {
    case TypeObject: return MaterialLibrary::NumObjectTypes;
    case TypeMaterial: return MaterialLibrary::NumMaterials;
    case TypeRoom: return MaterialLibrary::NumZones;
    case TypeSystem: return NumSpecials;
    default: return 0;
    }
}

std::string UnlockSystem::GetUnlockTypeName(int type)
{
    return type >= 0 && type < NumTypes ? kTypeNames[type] : "";
}

int UnlockSystem::GetUnlockType(const std::string& name)
{
    for (int type = 0; type < NumTypes; ++type)
        if (name == kTypeNames[type])
            return type;
    // The comparison is exact; an unknown name gives -1.
    return -1;
}

std::string UnlockSystem::GetUnlockName(int type, int index)
{
    // The range is checked first, so the name tables are only read within their counts; an unknown
    // type returns here.
    if (index < 0 || index >= GetNumItems(type))
        return "";
    switch (type)
    {
    // The program's own name tables: a chapter's script names its unlocks
    // before any map has read the materials file.
    case TypeObject: return WorldObject::s_objectNames[index];
    case TypeMaterial: return MaterialLibrary::s_materialNames[index];
    case TypeRoom: return MaterialLibrary::s_zoneNames[index];
    default: return GetSpecialUnlockName(index);
    }
}

int UnlockSystem::GetUnlockObjectType(int type, const std::string& name)
{
    // A linear search that returns the first matching index, or -1.
    for (int index = 0; index < GetNumItems(type); ++index)
        if (GetUnlockName(type, index) == name)
            return index;
    return -1;
}

std::string UnlockSystem::GetSpecialUnlockName(int index)
{
    return index >= 0 && index < NumSpecials ? kSpecialNames[index] : "";
}

LString UnlockSystem::GetSpecialUnlockNameTranslated(int index)
{
    // An index out of range looks up the bare prefix "unlock_special_".
    return LookupGlobalPhrase(kSpecialPrefix + GetSpecialUnlockName(index));
}

// Objects come first, then materials, rooms and specials. For example, room 2 maps to 2 +
// NumObjectTypes + NumMaterials.
int UnlockSystem::FlagIndex(int type, int index)
{
    if (index < 0 || index >= GetNumItems(type))
        return -1;
    for (int earlier = 0; earlier < type; ++earlier)
        index += GetNumItems(earlier);
    return index;
}

bool UnlockSystem::IsUnlocked(int type, int index) const
{
    const int flag = FlagIndex(type, index);
    // An invalid item reads as locked.
    return flag >= 0 && m_flags[flag];
}

void UnlockSystem::GrantUnlock(int type, int index)
{
    const int flag = FlagIndex(type, index);
    // A repeated grant is ignored, so it never adds a second card.
    if (flag < 0 || m_flags[flag])
        return;
    m_flags[flag] = true;
    // The list holds these new entries until ClearRecentUnlocks empties it; the time stamp drives
    // the card's slide.
    m_recentUnlocks.PutDataAtEnd(new RecentUnlock(type, index, m_clock()));

    World* world = TheWorld();
    // Without a world the flag is still set; only Electricity and Food change the world.
    if (type != TypeSystem || !world)
        return;
    if (index == SpecialElectricity)
        world->m_enabledElectricity = true;
    else if (index == SpecialFood)
        world->m_enabledFood = true;
}

UnlockSystem::CardPicture UnlockSystem::GetCardPicture(int type, int index)
{
    CardPicture picture;
    // Returned unchanged, and RenderPicture skips a picture whose bank is unset.
    if (!g_app || index < 0 || index >= GetNumItems(type))
        return picture;
    const SpriteBank* bank = nullptr;
    if (type == TypeObject)
    {
        bank = &g_app->m_worldRenderer.GetObjectSprites();
        picture.sprite = MaterialLibrary::GetObject(index).m_sprite;
    }
    else if (type == TypeRoom)
    {
        bank = &g_app->m_interface.m_spriteBank;
        picture.sprite = bank->LookupSpriteId(kRoomIconPrefix + GetUnlockName(type, index));
    }
    // The bank is kept only when the slot holds a sprite with a real size.
    if (bank && HasPicture(*bank, picture.sprite))
        picture.bank = bank;
    return picture;
}

void UnlockSystem::Render()
{
    if (!UnlocksOnScreen() || !g_renderer)
        return;
    const float width = ScreenWidth();
    const float height = ScreenHeight();
    const double now = m_clock();

    g_renderer->RectFill(0.0f, 0.0f, width, height, kBackdrop);
    const float titleTop = kTitleTopShare * height;
    // The bar is as tall as its top offset, in whole pixels: at a height of 1080 it runs from 108
    // to 216.
    const auto titleBar = static_cast<float>(static_cast<int>(titleTop));
    g_renderer->RectFill(0.0f, titleTop, width, titleBar, kTitleTop, kTitleBottom, true);
    g_renderer->Line(0.0f, titleTop, width, titleTop, kTitleRule, 1.0f);
    g_renderer->Line(0.0f, titleTop + titleBar, width, titleTop + titleBar, kTitleRule, 1.0f);
    g_renderer->TextCentre(width / 2.0f, titleTop, White, titleBar, LookupGlobalPhrase(kTitleKey));

    const auto count = static_cast<float>(m_recentUnlocks.Size());
    // At 1920x1080 a card is 270 wide with a gap of 54, so five fit. Six need 1944, so cardW
    // becomes (1920 - 324) / 6 = 266; the gap keeps its first size.
    float cardW = kCardWidthShare * height;
    const float gap = kGapShare * cardW;
    if (width < (cardW + gap) * count)
        cardW = std::max(kMinCardWidth, (width - gap * count) / count);
    // Centres count slots of cardW + gap with half a gap on each side: three cards at 1920 start
    // at 27 + 474 = 501, leaving 501 pixels on the right.
    const float rowLeft = 0.5f * gap + (width / 2.0f - count * (cardW + gap) * 0.5f);
    for (int i = 0; i < m_recentUnlocks.Size(); ++i)
        RenderCard(m_recentUnlocks[i], rowLeft + (cardW + gap) * static_cast<float>(i), kCardTopShare * height, cardW,
                   now);

    RenderDismiss(titleBar);
}

void UnlockSystem::RenderCard(RecentUnlock* unlock, float x, float y, float width, double now)
{
    const double elapsed = now - unlock->m_time;
    // At 0.25 s a card sits 0.75 screen widths to the right of its slot and reaches the slot at 1
    // s; its sound plays once, on the first frame after that.
    if (elapsed < kSlideSeconds)
        x += static_cast<float>(kSlideSeconds - elapsed) * ScreenWidth();
    else if (!unlock->m_soundPlayed)
    {
        unlock->m_soundPlayed = true;
        if (g_soundSystem)
            g_soundSystem->TriggerEvent(kSoundObject, kSoundEvent);
    }

    // A 270-wide card is about 386 tall.
    const float height = width / kCardAspect;
    const float margin = kMarginShare * width;
    const float innerWidth = width - 2.0f * margin;
    const float typeSize = kTypeSize * height;
    const float captionSize = kCaptionSize * height;
    float nameSize = kNameSize * height;

    AppDialogRenderer::RenderOuterShadow(x, y, width, height, margin, kShadowAlpha);
    g_renderer->RectFill(x, y, width, height, kCardTop, kCardBottom, true);
    g_renderer->Rect(x, y, width, height, kCardOutline, 1.0f);
    g_renderer->Rect(x + kInnerInset, y + kInnerInset, width - 2.0f * kInnerInset, height - 2.0f * kInnerInset,
                     kCardInner, 1.0f);

    const LString name = MakeLString(GetUnlockName(unlock->m_type, unlock->m_index));
    const float nameWidth = g_renderer->TextWidth(name, nameSize);
    const float nameTop = y + 0.1f * nameSize;
    // A long name shrinks to the inner width, but nameTop and the type line stay where the full
    // size puts them.
    if (nameWidth > innerWidth)
        nameSize *= innerWidth / nameWidth;
    g_renderer->Text(x + margin, nameTop, kNameColour, nameSize, name);
    const float typeTop = y + kNameSize * height;
    g_renderer->Text(x + margin, typeTop, kTypeColour, typeSize, MakeLString(GetUnlockTypeName(unlock->m_type)));

    const float side = kSquareShare * width;
    // The picture square starts one and a half type sizes below the type line.
    const float squareTop = typeTop + typeSize * (1.0f + kSquareGap);
    const float squareLeft = x + (width - side) / 2.0f;
    g_renderer->RectFill(squareLeft, squareTop, side, side, Black);
    g_renderer->Rect(squareLeft, squareTop, side, side, kCardInner, 1.0f);
    RenderPicture(GetCardPicture(unlock->m_type, unlock->m_index), squareLeft, squareTop, side);

    // The caption is wrapped once, at the card's width and size on its first draw, and that result
    // is reused every frame after.
    if (!unlock->m_caption)
        unlock->m_caption = std::make_unique<MultiLineText>(
            LookupGlobalPhrase(kCaptionPrefix + GetUnlockName(unlock->m_type, unlock->m_index) + kCaptionSuffix),
            innerWidth, captionSize);
    const float captionTop = squareTop + side + typeSize;
    for (int i = 0; i < unlock->m_caption->NumLines(); ++i)
        g_renderer->Text(x + margin, captionTop + captionSize * static_cast<float>(i), kCaptionColour, captionSize,
                         unlock->m_caption->GetLine(i));
}

void UnlockSystem::RenderPicture(const CardPicture& picture, float left, float top, float side)
{
    if (!picture.bank)
        return;
    // At the picture's own proportions, centred in the inset square.
    const Sprite sprite = picture.bank->GetSprite(picture.sprite);
    // With side 189 the room is 151.2; a 64x32 sprite scales by 2.3625 to 151.2x75.6 and sits 56.7
    // below the square's top.
    const float room = side * (1.0f - 2.0f * kPictureInset);
    // The larger side is non-zero because GetCardPicture set the bank only after HasPicture found
    // both sides positive.
    const float scale = room / static_cast<float>(std::max(sprite.m_w, sprite.m_h));
    const float w = scale * static_cast<float>(sprite.m_w);
    const float h = scale * static_cast<float>(sprite.m_h);
    BlitUprightSprite(*picture.bank, picture.sprite, left + (side - w) / 2.0f, top + (side - h) / 2.0f, w, h, White,
                      0.0f);
}

void UnlockSystem::RenderDismiss(float titleBar)
{
    const float width = ScreenWidth();
    const float height = ScreenHeight();
    const LString text = MakeLString(kDismiss);
    // A title bar of 108 gives text size 54 and a button 59.4 tall.
    const float size = kButtonTextShare * titleBar;
    const float buttonH = kButtonHeightShare * size;
    // Without a font the text has no width, and a button nobody can click
    // would hold the campaign for good.
    const float buttonW = std::max(g_renderer->TextWidth(text, size) * kButtonWidthShare, buttonH);
    const float x = (width - buttonW) / 2.0f;
    const float y = kButtonTop * height;
    g_renderer->RectFill(x, y, buttonW, buttonH, kButtonFill);
    g_renderer->Rect(x, y, buttonW, buttonH, White, 1.0f);
    g_renderer->TextCentre(width / 2.0f, y + (buttonH - size) / 2.0f, White, size, text);
    // The highlight and the click are handled only while the mouse is over the button.
    if (!MouseIn(x, y, buttonW, buttonH))
        return;
    g_renderer->RectFill(x, y, buttonW, buttonH, kButtonLit);
    // g_inputManager is non-null here, since MouseIn returns true only when it exists.
    if (g_inputManager->ButtonWentDown(InputManager::MouseLeft))
        ClearRecentUnlocks();
}

void UnlockSystem::ClearRecentUnlocks()
{
    // Empties the recent list that GrantUnlock fills; the destructor also calls this.
    m_recentUnlocks.EmptyAndDelete();
}
