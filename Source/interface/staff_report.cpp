/*
 * Draws the staff and prisoner report sheets on a scrollable canvas and handles the clicks made on
 * them. RenderEvent chooses the sheet by report id. For the canvas it first refreshes
 * m_mouseOnCanvas; then RenderStaff or RenderPrisoners opens a clipped, scrolled Roll and calls
 * RenderStaffType once per group, passing a y that each call moves down. The Roll is closed by
 * sizing the canvas to the final height. RenderStaffType scans every valid world object once per
 * type rank and lays out the matches in wrapping rows through RenderPerson, which adds the fire
 * button and moves the camera on hover. The intake buttons are drawn last, over the prisoner
 * headers.
 */
#include "interface/staff_report.h"

#include <cmath>
#include <string>

#include "app.h"
#include "debug/hi_res_time.h"
#include "dialog/components/canvas.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_renderer.h"
#include "gucci/input.h"
#include "gucci/window_manager.h"
#include "interface/interface.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "sound/sound_system.h"
#include "text/language_table.h"
#include "text/string_utils.h"
#include "world/material_library.h"
#include "world/people/intake_system.h"
#include "world/people/name_in_the_game.h"
#include "world/people/prisoner.h"
#include "world/work/supply_chain.h"
#include "world/world.h"
#include "world/world_object.h"

namespace
{

// Font used for the lists; it is set before them and reset afterwards.
constexpr const char* kHandwriting = "handwriting";
// Translucent green band behind each group header.
constexpr Colour kHeaderColour(0, 150, 0, 30);
constexpr float kHeaderLineWidth = 3.0f;
// The first row of people starts this far below the header's top.
constexpr float kFirstRowOffset = 37.5f;
// Shares of the group's width and of the icon size.
constexpr float kIconShare = 0.09f;
// Icon sizes come from the canvas width. With width 500 the icon is int(500 × 0.09) = 45, the step
// base is int(45 × 0.8) = 36, and icons step 43 (36 × 1.2 truncated), so neighbours overlap by 2.
constexpr float kPlateShare = 0.8f;
constexpr float kIconStep = 1.2f;
// With a 45-unit icon, rows step 58 apart (58.5 truncated once added to y), and 72 is left below a
// group's last row.
constexpr float kRowStep = 1.3f;
constexpr float kGroupGap = 1.6f;
// Shares of the icon side: the nameplate under the icon is 0.3 tall, and the shackles are drawn
// 0.3 lower than the icon.
constexpr float kPlateHeightShare = 0.3f;
constexpr float kShacklesDrop = 0.3f;
// A row wraps before an icon would reach this close to the right edge.
constexpr int kRightMargin = 10;
// Inset of the group label from the left edge and of the count from the right edge.
constexpr int kLabelIndent = 25;

constexpr Colour kFireColour(255, 0, 0, 255);
// The fire button pulses between 100 and 250 alpha.
constexpr float kPulseSpeed = 5.0f;
constexpr float kPulseDepth = 150.0f;
constexpr float kPulseFloor = 100.0f;
// The label is 0.8 of the button height and is raised by 0.2 of its own size.
constexpr float kFireTextShare = 0.8f;
constexpr float kFireTextRaise = 0.2f;

constexpr Colour kIntakeOpenColour(0, 255, 0, 255);
constexpr Colour kIntakeClosedColour(155, 0, 0, 255);
// Added at full weight to each of red, green and blue.
constexpr int kIntakeHoverBrightening = 200;
// Hover brightening clamps each channel. Closed (155,0,0) becomes (255,200,200); open (0,255,0)
// becomes (200,255,200).
constexpr float kIntakeOutlineWidth = 2.0f;
constexpr float kIntakeTextShare = 0.7f;
// Each prisoner header gets an intake button that starts at half the canvas width and is a fifth
// of that width.
constexpr float kIntakeLeftShare = 0.5f;
constexpr float kIntakeWidthShare = 0.2f;

// Label keys indexed by group number, used for groups below GroupPrisoners. Prisoner headers take
// their key from the category instead.
const char* const kGroupLabels[] = {
    "report_staff_group_builders",
    "report_staff_group_staff",
    "report_staff_group_guards",
    "report_staff_group_administrators",
};

// The trades of the first three groups, in the order they are listed.
const std::vector<int>& GroupTypes(int group)
{
    // Indexed by group. An entry's position within its inner list is its type rank, which sets the
    // listing order.
    static const std::vector<int> s_types[] = {
        {WorldObject::TypeEntityWorkman},
        {WorldObject::TypeEntityCook, WorldObject::TypeEntityJanitor, WorldObject::TypeEntityGardener,
         WorldObject::TypeEntityDoctor},
        {WorldObject::TypeEntityGuard, WorldObject::TypeEntityDogHandler},
    };
    // Empty list returned for any group outside builders to guards.
    static const std::vector<int> s_none;
    return group >= StaffWindow::GroupBuilders && group <= StaffWindow::GroupGuards ? s_types[group] : s_none;
}

// Returns an empty key for an unknown group or category, and RenderStaffType then draws no label.
std::string GroupLabelKey(int group, int category)
{
    if (group >= StaffWindow::GroupBuilders && group < StaffWindow::GroupPrisoners)
        return kGroupLabels[group];
    if (group != StaffWindow::GroupPrisoners)
        return std::string();
    switch (category)
    {
    case Prisoner::CategoryMaxSec:
        return "report_staff_group_prisoners_high";
    case Prisoner::CategoryNormal:
        return "report_staff_group_prisoners_normal";
    case Prisoner::CategoryMinSec:
        return "report_staff_group_prisoners_low";
    default:
        return std::string();
    }
}

// Null when there is no app.
World* TheWorld()
{
    return g_app ? g_app->m_world : nullptr;
}

// Where a roll of people is drawn on the canvas: its left edge and width,
// and the top of the area as scrolled.
struct Roll
{
    Canvas* canvas = nullptr;
    int x = 0;
    // top is the canvas's screen top minus the scroll. Rows placed from it move up as the canvas
    // scrolls down.
    int top = 0;
    int width = 0;
};

// False for another component. People scrolled off the canvas must not show
// over the rest of the sheet, so the canvas clips until EndRoll.
bool BeginRoll(DialogRenderEvent* event, Roll& roll)
{
    roll.canvas = dynamic_cast<Canvas*>(event->m_component);
    if (!roll.canvas)
        return false;
    float scrollX, scrollY;
    roll.canvas->GetRenderRange(scrollX, scrollY);
    // For example, a canvas at 100 scrolled by 40 gives a top of 60.
    roll.top = static_cast<int>(event->m_y - scrollY);
    roll.x = static_cast<int>(event->m_x);
    roll.width = static_cast<int>(roll.canvas->m_w);
    // The clip is the visible, unscrolled box of the canvas.
    g_renderer->PushClip(roll.x, static_cast<int>(event->m_y), roll.width, static_cast<int>(roll.canvas->m_h));
    return true;
}

// The area reaches down to y.
void EndRoll(const Roll& roll, int y)
{
    // The canvas height becomes the full content height, whatever the scroll: a top of 60 with y
    // ending at 760 gives 700. PopClip pairs with the PushClip in BeginRoll.
    roll.canvas->SetCanvasSize(roll.canvas->m_w, static_cast<float>(y - roll.top));
    g_renderer->PopClip();
}

// The bounds are inclusive. There is no input-manager check here; callers reach it only after
// g_inputManager is known to exist, either through MouseActsOn or through m_mouseOnCanvas, which
// requires it.
bool MouseWithin(float x, float y, float w, float h)
{
    float mouseX = static_cast<float>(g_inputManager->m_mouseX);
    float mouseY = static_cast<float>(g_inputManager->m_mouseY);
    return x <= mouseX && mouseX <= x + w && y <= mouseY && mouseY <= y + h;
}

}  // namespace

void StaffWindow::CreateComponents()
{
    CreateFromLayout(LayoutName);
}

void StaffWindow::RenderEvent(DialogRenderEvent* event)
{
    // The base report is drawn first for every component. The sheet's own drawing stops when there
    // is no world or renderer.
    ReportsWindow::RenderEvent(event);
    World* world = TheWorld();
    DialogComponent* component = event->m_component;
    if (!world || !g_renderer)
        return;
    bool staff = GetReportId() == ReportStaff;
    if (component->m_name == "Canvas")
    {
        // Set before any person is drawn, so the hover tests in RenderPerson and
        // RenderIntakeButton use this frame's value.
        m_mouseOnCanvas = MouseActsOn(event);
        if (staff)
            RenderStaff(event);
        else
            RenderPrisoners(event);
    }
    else if (component->m_name == "Title")
    {
        LString title;
        if (staff)
        {
            // Replaces the 'X' flags in the phrase with the staff count.
            title = ReplaceFlags(LookupGlobalPhrase("report_staff_title"), 'X',
                                 MakeLString(ToString("%d", world->m_numStaff)));
        }
        else
        {
            const Supplychain& supplies = *world->m_supplyChain;
            // Counts prisoners on site plus those on order; the maximum is the number of complete
            // cells.
            int prisoners = supplies.m_onSite[WorldObject::TypeEntityPrisoner] +
                            supplies.m_onOrder[WorldObject::TypeEntityPrisoner];
            title = MakeLString(ToString("Prisoners %d  (Max %d)", prisoners, world->m_numCompleteCells));
        }
        RenderTitleBox(event->m_x, event->m_y, component->m_w, component->m_h, title);
    }
}

bool StaffWindow::MouseActsOn(DialogRenderEvent* event) const
{
    const DialogComponent* component = event->m_component;
    // True only when there is an input manager, the window reports it is under the mouse, and the
    // pointer is inside the component's box.
    return g_inputManager && IsUnderMouse() && MouseWithin(event->m_x, event->m_y, component->m_w, component->m_h);
}

void StaffWindow::RenderStaff(DialogRenderEvent* event)
{
    Roll roll;
    if (!BeginRoll(event, roll))
        return;
    int y = roll.top;
    g_renderer->SetFont(kHandwriting, false);
    // Groups are listed in this order, and y carries each group's bottom down to the next group.
    for (int group : {GroupBuilders, GroupGuards, GroupStaff, GroupAdministrators})
        RenderStaffType(group, roll.x, y, roll.width, -1);
    g_renderer->SetFont("", false);
    EndRoll(roll, y);
}

void StaffWindow::RenderPrisoners(DialogRenderEvent* event)
{
    Roll roll;
    World* world = TheWorld();
    if (!BeginRoll(event, roll))
        return;
    int y = roll.top;
    IntakeSystem& intake = *world->m_intakeSystem;
    // request refers to the intake system's own flag, so RenderIntakeButton toggles that field
    // directly.
    struct Category
    {
        int category;
        bool& request;
        int headerY;
    };
    Category categories[] = {
        {Prisoner::CategoryMaxSec, intake.m_requestMaxSec, 0},
        {Prisoner::CategoryNormal, intake.m_requestNormal, 0},
        {Prisoner::CategoryMinSec, intake.m_requestMinSec, 0},
    };
    for (Category& category : categories)
    {
        // The header's y is saved before RenderStaffType moves y past the group, so the button can
        // later be placed on the header.
        category.headerY = y;
        RenderStaffType(GroupPrisoners, roll.x, y, roll.width, category.category);
    }
    // The buttons appear only while m_enabledIntake is false. They are drawn after all three
    // groups, so they sit on top of the headers.
    if (!world->m_enabledIntake)
    {
        for (Category& category : categories)
            RenderIntakeButton(static_cast<int>(event->m_x + kIntakeLeftShare * roll.canvas->m_w), category.headerY,
                               static_cast<int>(kIntakeWidthShare * roll.canvas->m_w), HeaderHeight,
                               category.request);
    }
    EndRoll(roll, y);
}

// Administrators match by administrator type or warden, and prisoners by category. Every other
// group matches only the single type at typeRank, and a rank outside the group's list matches no
// one.
bool StaffWindow::IsListed(const WorldObject& object, int group, int category, int typeRank)
{
    switch (group)
    {
    case GroupAdministrators:
        return WorldObject::IsAdministrator(object.m_type) || object.m_type == WorldObject::TypeEntityWarden;
    case GroupPrisoners:
    {
        const auto* prisoner = dynamic_cast<const Prisoner*>(&object);
        return prisoner && prisoner->m_category == category;
    }
    default:
    {
        const std::vector<int>& types = GroupTypes(group);
        return typeRank >= 0 && typeRank < static_cast<int>(types.size()) && object.m_type == types[typeRank];
    }
    }
}

int StaffWindow::NumTypeRanks(int group)
{
    // Administrators and prisoners are listed in one pass; other groups
    // beyond the table list no one.
    if (group == GroupAdministrators || group == GroupPrisoners)
        return 1;
    return static_cast<int>(GroupTypes(group).size());
}

// Draws the header band, label and rules first, then the matching people, then the count on the
// header. On return, y lies below the group plus the gap.
void StaffWindow::RenderStaffType(int group, int x, int& y, int width, int category)
{
    World* world = TheWorld();
    auto left = static_cast<float>(x);
    auto right = static_cast<float>(x + width);
    g_renderer->RectFill(left, static_cast<float>(y), static_cast<float>(width), HeaderHeight, kHeaderColour);
    std::string labelKey = GroupLabelKey(group, category);
    if (!labelKey.empty())
        g_renderer->Text(left + kLabelIndent, static_cast<float>(y), Black, HeaderHeight, LookupGlobalPhrase(labelKey));
    g_renderer->Line(left, static_cast<float>(y), right, static_cast<float>(y), Black, kHeaderLineWidth);
    g_renderer->Line(left, static_cast<float>(y + HeaderHeight), right, static_cast<float>(y + HeaderHeight), Black,
                     kHeaderLineWidth);

    // The header's y is kept so the count, known only after the scan, can be written on it.
    int headerY = y;
    y = static_cast<int>(static_cast<float>(y) + kFirstRowOffset);
    int size = static_cast<int>(static_cast<float>(width) * kIconShare);
    int plateStep = static_cast<int>(static_cast<float>(size) * kPlateShare);
    int cursor = x;
    int rightLimit = x + width - kRightMargin;
    int count = 0;
    // Everyone of rank 0 comes first, then rank 1 and so on, each in world slot order.
    for (int rank = 0; rank < NumTypeRanks(group); ++rank)
    {
        for (int slot = 0; slot < world->m_objects.Size(); ++slot)
        {
            if (!world->m_objects.ValidIndex(slot) || !IsListed(*world->m_objects[slot], group, category, rank))
                continue;
            ++count;
            // The wrap is checked before drawing. With width 500 the limit is x+490: cursors x,
            // x+43, … x+430 fit, and x+473 (reaching 518) wraps, giving 11 icons per row.
            if (cursor + size >= rightLimit)
            {
                cursor = x;
                y = static_cast<int>(static_cast<float>(y) + static_cast<float>(size) * kRowStep);
            }
            RenderPerson(*world->m_objects[slot], cursor, y, size);
            cursor = static_cast<int>(static_cast<float>(cursor) + static_cast<float>(plateStep) * kIconStep);
        }
    }
    g_renderer->TextRight(right - kLabelIndent, static_cast<float>(headerY), Black, HeaderHeight,
                          MakeLString(ToString("%d", count)));
    y = static_cast<int>(static_cast<float>(y) + static_cast<float>(size) * kGroupGap);
}

void StaffWindow::RenderPerson(WorldObject& person, int x, int y, int size)
{
    WorldRenderer& renderer = g_app->m_worldRenderer;
    auto left = static_cast<float>(x);
    auto top = static_cast<float>(y);
    auto side = static_cast<float>(size);
    // The body sprite id is the template's sprite offset by the object's subtype.
    int body = MaterialLibrary::GetObject(person.m_type).m_sprite + person.m_subType;
    auto* prisoner = dynamic_cast<Prisoner*>(&person);
    if (prisoner)
    {
        // Body scale is halved towards 1. For example, a scale of 1.2 gives 1.1, and the body is
        // drawn 1.1 times the side and shifted left by 0.05 side to stay centred.
        float scale = prisoner->m_bio.m_bodyScale * 0.5f + 0.5f;
        renderer.BlitObjectSprite(body, left - (scale - 1.0f) * side / 2.0f, top, side * scale, side * scale,
                                  Prisoner::GetUniformColour(prisoner->m_category), 0.0f, true, true);
        // The head is half the icon, a quarter in from the left. Custom head types are drawn
        // white; other heads are tinted with the skin colour.
        int headSide = size / 2;
        Colour skin = NameInTheGame::IsCustomFITG(prisoner->m_bio.m_headType) ? White : prisoner->m_bio.m_skinColour;
        renderer.BlitObjectSprite(prisoner->m_bio.m_headType, left + 0.25f * side, top, static_cast<float>(headSide),
                                  static_cast<float>(headSide), skin, 0.0f, true, true);
        if (prisoner->m_shackled || prisoner->IsLockedDown())
        {
            // The shackles sprite id is looked up once and kept.
            static const int s_shackles = WorldRenderer::ObjectSpriteId("Shackles");
            renderer.BlitObjectSprite(s_shackles, left, top + kShacklesDrop * side, side, side, White, 0.0f, true,
                                      true);
        }
    }
    else
    {
        renderer.BlitObjectSprite(body, left, top, side, side, White, 0.0f, true, true);
    }
    auto* entity = dynamic_cast<Entity*>(&person);
    if (entity)
        renderer.RenderNameplate(left, top + side, side, kPlateHeightShare * side, entity, true);

    // Hover actions need the mouse on the canvas and inside this person's box.
    if (!m_mouseOnCanvas || !MouseWithin(left, top, side, side))
        return;
    // The fire button is offered only on the staff report and only for people who are not broken.
    if (GetReportId() == ReportStaff && !person.IsBroken())
        RenderFireButton(person.m_id, x, y, size, size);
    // Hover and camera are set only while the mouse is still.
    if (g_inputManager->m_mouseVelX == 0 && g_inputManager->m_mouseVelY == 0)
    {
        Interface& ui = g_app->m_interface;
        ui.m_hover = person.m_id;
        // Keeps him left of the screen's centre, clear of the report.
        ui.m_camera = person.m_pos + Vector2(ScreenWidth() * ui.m_zoom * 0.1f, 0.0f);
    }
}

void StaffWindow::RenderFireButton(const ObjectId& id, int x, int y, int w, int h)
{
    auto left = static_cast<float>(x);
    auto top = static_cast<float>(y);
    auto width = static_cast<float>(w);
    auto height = static_cast<float>(h);
    // Alpha is |sin(t × 5)| × 150 + 100, so it stays between 100 and 250.
    auto alpha = static_cast<int>(std::fabs(std::sin(GetHighResTime() * kPulseSpeed)) * kPulseDepth + kPulseFloor);
    Colour pulse = kFireColour;
    pulse.m_a = static_cast<unsigned char>(alpha);
    g_renderer->RectFill(left, top, width, height, pulse);
    g_renderer->Rect(left, top, width, height, kFireColour, 1.0f);
    float textSize = kFireTextShare * height;
    g_renderer->TextCentre(static_cast<float>(x + w / 2), top - kFireTextRaise * textSize, Black, textSize,
                           MakeLString("FIRE"));
    // The caller shows the button only under the mouse, so any click this frame fires the person.
    // The sound plays even if the person is no longer found.
    if (!g_inputManager->m_lmbClicked)
        return;
    World* world = TheWorld();
    // Firing only flags the object for deletion.
    if (WorldObject* person = world ? world->GetObject(id) : nullptr)
        person->m_delete = true;
    if (g_soundSystem)
        g_soundSystem->TriggerEvent("_Reports", "FireStaff");
}

void StaffWindow::RenderIntakeButton(int x, int y, int w, int h, bool& flag)
{
    auto left = static_cast<float>(x);
    auto top = static_cast<float>(y);
    auto width = static_cast<float>(w);
    auto height = static_cast<float>(h);
    // Hover needs the mouse to be on the canvas as well as inside the button.
    bool hovered = m_mouseOnCanvas && MouseWithin(left, top, width, height);
    Colour colour = flag ? kIntakeOpenColour : kIntakeClosedColour;
    if (hovered)
        colour.AddWithClamp(kIntakeHoverBrightening, kIntakeHoverBrightening, kIntakeHoverBrightening, 255);
    g_renderer->RectFill(left, top, width, height, colour);
    g_renderer->Rect(left, top, width, height, Black, kIntakeOutlineWidth);
    g_renderer->TextInBox(left, top, width, height, Black, kIntakeTextShare * height, true,
                          LookupGlobalPhrase(flag ? "dialog_open" : "dialog_closed"));
    // Toggles the referenced intake flag, so the change takes effect without further calls.
    if (hovered && g_inputManager->m_lmbClicked)
        flag = !flag;
}
