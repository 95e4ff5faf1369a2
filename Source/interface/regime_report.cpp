/*
 * Paints a daily schedule report: one list row per hour coloured by its activity, a column of
 * activity tools, two meal menus and cost captions. The world is looked up through the app on
 * every call, so a window that outlives a world never keeps a pointer to it. Each update copies
 * the world's meal settings into ints the window owns and binds the menus to them. A menu change
 * is written straight back into the world through a pointer-to-member. Clicking a tool row selects
 * it, and clicking an hour row stores that tool's activity in the world's regime.
 */
#include "interface/regime_report.h"

#include <cmath>

#include "app.h"
#include "dialog/components/drop_down_menu.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_renderer.h"
#include "interface/twelve_hour_clock.h"
#include "render/renderer.h"
#include "text/language_table.h"
#include "text/string_utils.h"
#include "world/work/finance_system.h"
#include "world/work/regime.h"
#include "world/work/supply_chain.h"
#include "world/world.h"
#include "world/world_object.h"

namespace
{

// The hours share the list's height with one row to spare.
constexpr float kHourRowsShare = 25.0f;
constexpr float kToolGap = 3.0f;
// Each tool row is the list's height shared among the tools, less this trim to leave room for the
// gaps; with seven tools and a 300-high list a row is 300/7 − 4.5 ≈ 38.4 high.
constexpr float kToolRowTrim = 4.5f;
constexpr unsigned char kFillAlpha = 100;
constexpr Colour kSelectedToolOverlay(255, 255, 255, 100);
constexpr float kToolTextShare = 0.5f;
constexpr float kHourTextShare = 0.8f;
constexpr float kActivityIndentShare = 0.3f;
constexpr Colour kHourOutline(0, 0, 0, 20);

// The red line reaches a little beyond the row on both sides; its time
// stands right of the row.
constexpr Colour kNowLineColour(255, 0, 0, 200);
constexpr Colour kNowTimeColour(255, 0, 0, 255);
constexpr float kNowLineLeftShare = 0.1f;
constexpr float kNowLineRightShare = 1.2f;
constexpr float kNowTextWidthShare = 0.2f;

constexpr float kCaptionTextShare = 0.7f;
constexpr double kMinutesPerHour = 60.0;

// A meal setting's option of each value.
constexpr const char* kMealOptionKeys[] = {"dialog_none", "dialog_low", "dialog_medium", "dialog_high"};
// Must match the number of keys above, since an option's value indexes that array directly.
constexpr int kNumMealOptions = 4;

// Null when there is no app or no world loaded; callers check it before use.
World* TheWorld()
{
    return g_app ? g_app->m_world : nullptr;
}

Colour WithAlpha(Colour colour, unsigned char alpha)
{
    colour.m_a = alpha;
    return colour;
}

// A substring test, so a row whose name contains a list's name counts as belonging to that list.
bool NameHas(const DialogComponent& component, const char* part)
{
    return component.m_name.find(part) != std::string::npos;
}

}  // namespace

// The order of m_tools is the order of the tool rows, and row index equals tool index. Tool 0 is
// Nothing, which hour rows draw unfilled, so the default selection paints hours blank. Quantity
// starts its options at 1 (Low), variety at 0 (None).
RegimeWindow::RegimeWindow()
    : m_tools{Regime::ActivityNothing, Regime::ActivitySleep,    Regime::ActivityEat, Regime::ActivityShower,
              Regime::ActivityYard,    Regime::ActivityFreeTime, Regime::ActivityWork},
      m_mealMenus{{QuantityName, &World::m_foodQuantity, 1, 0}, {VarietyName, &World::m_foodVariation, 0, 0}}
{
}

void RegimeWindow::CreateComponents()
{
    // The layout must be built first; every component below is looked up by name in it.
    CreateFromLayout(LayoutName);
    if (auto* hours = dynamic_cast<SelectionList*>(GetComponent(HoursName)))
    {
        // The list's size settings are filled in before CreateSelectionList is called.
        hours->m_numItems = Regime::HoursPerDay;
        hours->m_itemGap = 0.0f;
        hours->m_itemHeight = hours->m_h / kHourRowsShare;
        hours->CreateSelectionList();
    }
    if (auto* tools = dynamic_cast<SelectionList*>(GetComponent(ToolsName)))
    {
        tools->m_numItems = static_cast<int>(m_tools.size());
        tools->m_itemGap = kToolGap;
        tools->m_itemHeight = tools->m_h / static_cast<float>(m_tools.size()) - kToolRowTrim;
        tools->CreateSelectionList();
    }
    for (const MealMenu& meal : m_mealMenus)
    {
        auto* menu = dynamic_cast<DropDownMenu*>(GetComponent(meal.name));
        if (!menu)
            continue;
        // Emptied first so that building the components again does not add the options twice.
        menu->Empty();
        // Quantity (lowest 1) gets Low, Medium and High with values 1 to 3; variety (lowest 0)
        // also gets None with value 0.
        for (int value = meal.lowestValue; value < kNumMealOptions; ++value)
            menu->AddOption(LookupGlobalPhrase(kMealOptionKeys[value]), value);
    }
    // Binding here lets the menus show the world's values from the first frame.
    BindMealMenus();
}

void RegimeWindow::BindMealMenus()
{
    World* world = TheWorld();
    for (MealMenu& meal : m_mealMenus)
    {
        auto* menu = dynamic_cast<DropDownMenu*>(GetComponent(meal.name));
        if (!menu)
            continue;
        if (!world)
        {
            // Unbinding disables the menu while there is no world; the enabled check below rebinds
            // it once a world appears.
            menu->RegisterInt(nullptr);
            continue;
        }
        // The menu is bound to the window's own copy, never to the world's field.
        meal.value = world->*meal.setting;
        // Rebinding reports the value again; only a change is worth it.
        if (menu->m_value != &meal.value || !menu->m_enabled || menu->GetSelectionValue() != meal.value)
            menu->RegisterInt(&meal.value);
    }
}

bool RegimeWindow::Update()
{
    // Runs every frame, so a replaced world or a setting changed elsewhere reaches the menus at
    // the next update.
    BindMealMenus();
    return ReportsWindow::Update();
}

void RegimeWindow::InputEvent(DialogInputEvent* event)
{
    // The base class handles the event first; the regime-specific handling follows.
    ReportsWindow::InputEvent(event);
    DialogComponent* component = GetComponent(event->m_componentId);
    if (!component)
        return;
    // A menu change carries the chosen option's value in m_key; -1 is ignored. The world is
    // written directly, and the next Update copies the value back into the menu's int.
    if (event->m_type == DialogInputEvent::TypeValueChanged)
    {
        World* world = TheWorld();
        for (const MealMenu& meal : m_mealMenus)
        {
            if (world && component->m_name == meal.name && event->m_key != -1)
                world->*meal.setting = event->m_key;
        }
        return;
    }
    auto* row = dynamic_cast<SelectionListItem*>(component);
    if (!row || !event->LeftClick())
        return;
    int index = row->GetIndex();
    // m_selectedTool is range-checked again before it indexes m_tools.
    bool validTool = m_selectedTool >= 0 && m_selectedTool < static_cast<int>(m_tools.size());
    World* world = TheWorld();
    if (NameHas(*row, HoursName))
    {
        if (index >= 0 && index < Regime::HoursPerDay && validTool && world)
            world->m_regime->SetRegime(index, m_tools[m_selectedTool]);
    }
    else if (NameHas(*row, ToolsName) && index >= 0 && index < static_cast<int>(m_tools.size()))
    {
        m_selectedTool = index;
    }
}

void RegimeWindow::RenderEvent(DialogRenderEvent* event)
{
    ReportsWindow::RenderEvent(event);
    World* world = TheWorld();
    // RenderScreenTitle draws the Title component itself and returns true, so nothing more is
    // drawn for it.
    if (!g_renderer || !world || RenderScreenTitle(event))
        return;
    DialogComponent* component = event->m_component;
    float x = event->m_x;
    float y = event->m_y;
    float w = component->m_w;
    float h = component->m_h;
    if (auto* row = dynamic_cast<SelectionListItem*>(component))
    {
        int index = row->GetIndex();
        if (NameHas(*row, HoursName) && index >= 0 && index < Regime::HoursPerDay)
            RenderRegimeHour(x, y, w, h, index);
        else if (NameHas(*row, ToolsName) && index >= 0 && index < static_cast<int>(m_tools.size()))
            RenderTool(x, y, w, h, index);
        return;
    }
    // Computed once per event from the world's current quantity and variety, then used by both
    // cost captions.
    int mealCost = world->m_financeSystem->DetermineMealCost(world->m_foodQuantity, world->m_foodVariation);
    if (component->m_name == "Caption")
    {
        g_renderer->TextInBox(x, y, w, h, Black, kCaptionTextShare * h, true, component->m_caption);
    }
    else if (component->m_name == "MealCost")
    {
        g_renderer->TextInBox(x, y, w, h, Black, h, true, MakeLString(ToString("$%d / day", mealCost)));
    }
    else if (component->m_name == "TotalMealCost")
    {
        // The total is the daily cost times the prisoners on site; $5 a day with 40 prisoners
        // shows "(TOTAL $200 / day)".
        int prisoners = world->m_supplyChain->m_onSite[WorldObject::TypeEntityPrisoner];
        g_renderer->TextInBox(x, y, w, h, Black, kCaptionTextShare * h, true,
                              MakeLString(ToString("(TOTAL $%d / day)", mealCost * prisoners)));
    }
}

void RegimeWindow::RenderTool(float x, float y, float w, float h, int index)
{
    int activity = m_tools[index];
    g_renderer->RectFill(x, y, w, h, WithAlpha(Regime::GetRegimeColour(activity), kFillAlpha));
    g_renderer->Rect(x, y, w, h, Black, 1.0f);
    g_renderer->TextInBox(x, y, w, h, Black, kToolTextShare * h, true, Regime::GetRegimeLName(activity));
    if (index == m_selectedTool)
        g_renderer->RectFill(x, y, w, h, kSelectedToolOverlay);
}

void RegimeWindow::RenderRegimeHour(float x, float y, float w, float h, int hour)
{
    World* world = TheWorld();
    // Only called from RenderEvent after the world has been checked. m_timeIndex is counted in
    // minutes: 1530 gives 25.5 hours, which wraps to 1.5, so row 1 gets the line halfway down it.
    double now = world->m_timeIndex;
    double hourOfDay = std::fmod(now / kMinutesPerHour, 24.0);
    if (hour == static_cast<int>(hourOfDay))
    {
        auto lineY = static_cast<float>(y + h * std::fmod(hourOfDay, 1.0));
        g_renderer->Line(x - kNowLineLeftShare * w, lineY, x + kNowLineRightShare * w, lineY, kNowLineColour, 1.0f);
        float size = kHourTextShare * h;
        float textW = kNowTextWidthShare * w;
        // The label sits just above the line and the clock time just below it, both right of the
        // row.
        g_renderer->TextInBox(x + w, lineY - size, textW, size, kNowLineColour, size, true,
                              LookupGlobalPhrase("regime_currenttime"));
        g_renderer->TextInBox(x + w, lineY, textW, size, kNowTimeColour, size, true, MakeLString(FormatTime(now)));
    }

    const Regime& regime = *world->m_regime;
    int activity = regime.GetRegime(hour);
    if (activity != Regime::ActivityNothing)
    {
        g_renderer->RectFill(x, y, w, h, WithAlpha(Regime::GetRegimeColour(activity), kFillAlpha));
        // A run of equal hours is named once, at its first hour.
        if (hour == 0 || regime.GetRegime(hour - 1) != activity)
            g_renderer->TextInBox(x + kActivityIndentShare * w, y, (1.0f - kActivityIndentShare) * w, h, Black,
                                  kHourTextShare * h, false, Regime::GetRegimeLName(activity));
    }
    // The hour label is drawn after the fill so it stays readable, and the faint outline separates
    // the rows.
    g_renderer->TextInBox(x, y, w, h, Black, kHourTextShare * h, false, MakeLString(FormatHour(hour)));
    g_renderer->Rect(x, y, w, h, kHourOutline, 1.0f);
}

// 1530 minutes gives 25 hours and 30 minutes; hours wrap to hour-of-day 1 before TwelveHour and
// Meridiem format them. Fractions of a minute are dropped.
std::string RegimeWindow::FormatTime(double minutes)
{
    int hours = static_cast<int>(minutes / kMinutesPerHour);
    int minute = static_cast<int>(minutes - kMinutesPerHour * hours);
    int hourOfDay = hours % 24;
    return ToString("%d:%02d%s", TwelveHour(hourOfDay), minute, Meridiem(hourOfDay));
}

// Expects an hour from 0 to 23, as the hour rows pass.
std::string RegimeWindow::FormatHour(int hour)
{
    return ToString("%d%s", TwelveHour(hour), Meridiem(hour));
}
