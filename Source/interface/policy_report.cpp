/*
 * Draws the misconduct policy table as rows of a selection list and edits the world's
 * MisconductSystem policies from within that drawing. RenderEvent handles each list item: row 0
 * becomes the header, and later rows a misconduct type with two search check boxes, a punishment
 * cell and a duration with step buttons. Each control reads the mouse as it is drawn and writes
 * straight into the policy. The punishment drop-down is shared: RenderPunishment fills and opens
 * it and records the row and world, InputEvent writes the choice back, and Update drops the menu
 * when the world changes.
 */
#include "interface/policy_report.h"

#include <algorithm>
#include <cmath>

#include "app.h"
#include "dialog/components/drop_down_menu.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "gucci/input.h"
#include "render/renderer.h"
#include "text/language_table.h"
#include "text/string_utils.h"
#include "world/security/misconduct_system.h"
#include "world/world.h"

namespace
{

// Shares of the row's width.
constexpr float kNameShare = 0.35f;
constexpr float kSearchShare = 0.1f;
constexpr float kPunishmentShare = 0.2f;
constexpr float kDurationShare = 0.25f;

constexpr float kTextShare = 0.7f;
constexpr float kCheckBoxShare = 0.9f;
constexpr float kCrossShare = 0.8f;
// The value buttons cover this share of each end of the duration cell.
constexpr float kValueButtonShare = 0.2f;
constexpr float kValueButtonLeftShare = 0.8f;

constexpr Colour kRowOutline(0, 0, 0, 10);
constexpr Colour kSeparator(0, 0, 0, 70);
constexpr Colour kHoverFill(100, 100, 255, 100);
constexpr Colour kHoverOutline(0, 0, 0, 200);

constexpr double kMinutesPerHour = 60.0;

// Null when no app exists; the world reads below depend on this.
World* TheWorld()
{
    return g_app ? g_app->m_world : nullptr;
}

// Inclusive integer bounds; reads g_inputManager without a check, which RenderEvent makes before
// any drawing.
bool MouseWithin(int x, int y, int w, int h)
{
    int mouseX = g_inputManager->m_mouseX;
    int mouseY = g_inputManager->m_mouseY;
    return x <= mouseX && mouseX <= x + w && y <= mouseY && mouseY <= y + h;
}

void Text(int x, int y, int w, int h, float size, bool centred, const LString& text)
{
    g_renderer->TextInBox(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h),
                          Black, size, centred, text);
}

void VerticalLine(int x, int y, int h, const Colour& colour)
{
    g_renderer->Line(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x), static_cast<float>(y + h),
                     colour, 1.0f);
}

// Policies the report leaves alone: complaining, and murder, which always
// earns the most.
bool IsEditable(int type)
{
    return type != MisconductComplaint && type != MisconductMurder;
}

}  // namespace

// One timer shared by every value button of every policy window: the last time a value change
// fired.
double PolicyWindow::s_repeatTimer = 0.0;

void PolicyWindow::CreateComponents()
{
    // The table has no use for the title-bar buttons.
    CreateFromBlueprint(LayoutName);
    // Without the list component the table is not built.
    if (auto* list = dynamic_cast<SelectionList*>(GetComponent(ListName)))
    {
        list->m_numItems = NumRows;
        list->m_itemHeight = RowHeight;
        list->m_itemGap = RowGap;
        list->CreateSelectionList();
    }
}

bool PolicyWindow::Update()
{
    // When the world has changed since the chooser opened, its menu is closed and the row
    // forgotten, so a late choice cannot land in another world's policies.
    if (m_chooserType != -1 && TheWorld() != m_chooserWorld)
    {
        if (auto* chooser = dynamic_cast<DropDownMenu*>(GetComponent(ChooserName)); chooser && chooser->IsMenuVisible())
            chooser->RemoveMenu();
        m_chooserType = -1;
        m_chooserWorld = nullptr;
    }
    return ReportsWindow::Update();
}

void PolicyWindow::InputEvent(DialogInputEvent* event)
{
    ReportsWindow::InputEvent(event);
    DialogComponent* component = GetComponent(event->m_componentId);
    World* world = TheWorld();
    // Only value changes from the chooser count, and only while a row is recorded, for the same
    // world, with a non-negative key; the key is the option's position, which equals the
    // punishment index because options are added in punishment order.
    if (event->m_type != DialogInputEvent::TypeValueChanged || !component || component->m_name != ChooserName ||
        m_chooserType == -1 || !world || world != m_chooserWorld || event->m_key < 0)
        return;
    world->m_misconductSystem->m_policies[m_chooserType].m_punishment = event->m_key;
}

void PolicyWindow::RenderEvent(DialogRenderEvent* event)
{
    DialogComponent* component = event->m_component;
    // Drop-down menus get none of this drawing, not even the base report's.
    if (component->m_type == DialogComponent::TypeDropDownMenu)
        return;
    ReportsWindow::RenderEvent(event);
    if (!g_renderer || !g_inputManager || RenderScreenTitle(event))
        return;
    auto* row = dynamic_cast<SelectionListItem*>(component);
    if (!row)
        return;
    // Cached per item for IsHovered, so hover and clicks register only while this window is under
    // the mouse.
    m_underMouse = IsUnderMouse();
    int index = row->GetIndex();
    auto x = static_cast<int>(event->m_x);
    auto y = static_cast<int>(event->m_y);
    auto w = static_cast<int>(component->m_w);
    auto h = static_cast<int>(component->m_h);
    // Item 0 is the header; item n shows misconduct type n, so type 0 has no row and items at or
    // past NumMisconductTypes stay blank.
    if (index == 0)
        RenderPolicyTitle(x, y, w, h);
    else if (index > 0 && index < NumMisconductTypes && TheWorld())
        RenderPolicyRow(index, x, y, w, h);
}

PolicyWindow::Columns PolicyWindow::GetColumnSizes(int width)
{
    // Each share is truncated to whole pixels except the duration, kept as a float: width 400
    // gives 140, 40, 40, 80 and 100.0.
    auto share = [width](float part) { return static_cast<int>(part * static_cast<float>(width)); };
    return {share(kNameShare), share(kSearchShare), share(kSearchShare), share(kPunishmentShare),
            kDurationShare * static_cast<float>(width)};
}

void PolicyWindow::RenderPolicyTitle(int x, int y, int w, int h)
{
    Columns columns = GetColumnSizes(w);
    int searchPrisoner = x + columns.name;
    int searchCell = searchPrisoner + columns.searchPrisoner;
    int punishment = searchCell + columns.searchCell;
    g_renderer->Line(static_cast<float>(x), static_cast<float>(y + h), static_cast<float>(x + w),
                     static_cast<float>(y + h), Black, 1.0f);
    for (int column : {searchPrisoner, searchCell, punishment})
        VerticalLine(column, y, h, Black);

    float size = kTextShare * static_cast<float>(h);
    Text(x, y, columns.name, h, size, false, LookupGlobalPhrase("policy_title"));
    // The search heading spans both search columns and sits one text size above the header row.
    g_renderer->TextInBox(static_cast<float>(searchPrisoner), static_cast<float>(y) - size,
                          static_cast<float>(2 * columns.searchPrisoner), size, Black, size, true,
                          LookupGlobalPhrase("policy_search"));
    Text(searchPrisoner, y, columns.searchPrisoner, h, size, true, LookupGlobalPhrase("policy_prisoner"));
    Text(searchCell, y, columns.searchCell, h, size, true, LookupGlobalPhrase("policy_cell"));
    // The punishment heading spans the punishment and duration columns.
    Text(punishment, y, columns.punishment + static_cast<int>(columns.duration), h, size, true,
         LookupGlobalPhrase("policy_punishment"));
}

void PolicyWindow::RenderPolicyRow(int type, int x, int y, int w, int h)
{
    g_renderer->Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h),
                     kRowOutline, 1.0f);
    // Uneditable rows show only the outline, without name or controls.
    if (!IsEditable(type))
        return;
    MisconductPolicy& policy = TheWorld()->m_misconductSystem->m_policies[type];
    Columns columns = GetColumnSizes(w);
    int searchPrisoner = x + columns.name;
    int searchCell = searchPrisoner + columns.searchPrisoner;
    int punishment = searchCell + columns.searchCell;
    int duration = punishment + columns.punishment;
    Text(x, y, columns.name, h, kTextShare * static_cast<float>(h), false,
         MisconductSystem::GetReportNameTranslated(type));
    for (int column : {searchPrisoner, searchCell, punishment})
        VerticalLine(column, y, h, kSeparator);
    RenderCheckBox(searchPrisoner, y, columns.searchPrisoner, h, policy.m_searchPrisoner);
    RenderCheckBox(searchCell, y, columns.searchCell, h, policy.m_searchCell);
    RenderPunishment(punishment, y, columns.punishment, h, type);
    // The duration shows only once a punishment other than none is set.
    if (policy.m_punishment != PunishmentNone)
        RenderNumberValue(duration, y, static_cast<int>(columns.duration), h, policy.m_quantity, DurationStep);
}

bool PolicyWindow::IsHovered(int x, int y, int w, int h) const
{
    return m_underMouse && MouseWithin(x, y, w, h);
}

void PolicyWindow::RenderHover(int x, int y, int w, int h) const
{
    auto left = static_cast<float>(x);
    auto top = static_cast<float>(y);
    g_renderer->RectFill(left, top, static_cast<float>(w), static_cast<float>(h), kHoverFill);
    g_renderer->Rect(left, top, static_cast<float>(w), static_cast<float>(h), kHoverOutline, 1.0f);
}

void PolicyWindow::RenderCheckBox(int x, int y, int w, int h, bool& value)
{
    // The box is 90% of the row height, centred in its cell: 18 for a row 20 high; the hover test
    // uses the whole cell.
    auto side = static_cast<int>(kCheckBoxShare * static_cast<float>(h));
    int left = x + w / 2 - side / 2;
    int top = y + h / 2 - side / 2;
    bool hovered = IsHovered(x, y, w, h);
    if (hovered)
        RenderHover(left, top, side, side);
    if (value)
        Text(left, top, side, side, kCrossShare * static_cast<float>(side), true, MakeLString("X"));
    // Toggles on release, through the reference, so the policy itself changes.
    if (hovered && g_inputManager->m_lmbUnClicked)
        value = !value;
}

void PolicyWindow::RenderPunishment(int x, int y, int w, int h, int type)
{
    int value = TheWorld()->m_misconductSystem->m_policies[type].m_punishment;
    bool hovered = IsHovered(x, y, w, h);
    if (hovered)
        RenderHover(x, y, w, h);
    if (value != PunishmentNone)
    {
        // Values outside the name table show as "unknown".
        bool known = value >= 0 && value < NumPunishments;
        Text(x, y, w, h, kTextShare * static_cast<float>(h), true,
             MakeLString(known ? MisconductSystem::s_punishmentNames[value] : "unknown"));
    }
    auto* chooser = dynamic_cast<DropDownMenu*>(GetComponent(ChooserName));
    if (!hovered || !g_inputManager->m_lmbUnClicked || !chooser)
        return;
    // The chooser is bound to nothing: each choice comes back as an event,
    // which sets the policy of the world of the moment.
    chooser->Empty();
    // The menu takes the cell's size and opens to the cell's right.
    chooser->m_w = static_cast<float>(w);
    chooser->m_h = static_cast<float>(h);
    for (int punishment = 0; punishment < NumPunishments; ++punishment)
        chooser->AddOption(MakeLString(MisconductSystem::s_punishmentNames[punishment]));
    m_chooserType = type;
    m_chooserWorld = TheWorld();
    chooser->CreateMenu(x + w, y);
}

void PolicyWindow::RenderNumberValue(int x, int y, int w, int h, int& minutes, int step)
{
    Text(x, y, w, h, kTextShare * static_cast<float>(h), true, MakeLString(FormatHours(minutes)));
    if (!IsHovered(x, y, w, h))
        return;
    // Each button is a fifth of the cell: with w 100 the left one covers 0 to 20 and the right one
    // starts at 80.
    int buttonW = static_cast<int>(kValueButtonShare * static_cast<float>(w));
    RenderValueChangeButton(x, y, buttonW, h, minutes, -step);
    RenderValueChangeButton(static_cast<int>(static_cast<float>(x) + kValueButtonLeftShare * static_cast<float>(w)),
                            y, buttonW, h, minutes, step);
}

void PolicyWindow::RenderValueChangeButton(int x, int y, int w, int h, int& value, int delta)
{
    g_renderer->Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h), Black,
                     1.0f);
    // Zero or negative deltas draw "<".
    Text(x, y, w, h, static_cast<float>(h), true, MakeLString(delta < 1 ? "<" : ">"));
    if (!IsHovered(x, y, w, h))
        return;
    RenderHover(x, y, w, h);
    double now = g_dialogManager ? g_dialogManager->Now() : 0.0;
    // The press changes the value at once; holding repeats the change.
    bool due = g_inputManager->m_lmbClicked || (g_inputManager->m_lmb && now - s_repeatTimer >= RepeatPeriod);
    if (!due)
        return;
    // Resetting the shared timer makes a held button repeat once per RepeatPeriod.
    s_repeatTimer = now;
    // Values never go below zero: 30 minutes less a step of 60 gives 0.
    value = std::max(0, value + delta);
}

std::string PolicyWindow::FormatHours(int minutes)
{
    // Whole hours print without decimals: 120 gives "2 hrs", while 90 gives "1.5 hrs".
    if (minutes % static_cast<int>(kMinutesPerHour) == 0)
        return ToString("%d hrs", minutes / static_cast<int>(kMinutesPerHour));
    return ToString("%.1f hrs", minutes / kMinutesPerHour);
}
