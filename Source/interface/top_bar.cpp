/*
 * Draws the top bar's elements and their tooltips, and routes clicks on them to other windows.
 * Each element is a layout component known by its name. RenderEvent shades containers and hands
 * each component to RenderElement, which decides by name whether it shows and then draws it; while
 * the element is highlighted, UpdatePopup refills the shared rich-text tooltip for the same name.
 * Figures are read from world systems every frame, and several elements and tooltip sections
 * appear only once their research item is activated. OpenHeadlineWindows places the objectives
 * sheet, the bar and the clock together.
 */
#include "interface/top_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "dialog/rich_text_popup.h"
#include "gucci/window_manager.h"
#include "interface/clock_window.h"
#include "interface/hud_sprite.h"
#include "interface/hud_windows.h"
#include "interface/objectives_window.h"
#include "interface/reports_window.h"
#include "interface/twelve_hour_clock.h"
#include "math/math_utils.h"
#include "render/app_dialog_renderer.h"
#include "render/renderer.h"
#include "text/language_table.h"
#include "text/string_utils.h"
#include "world/facilities/cctv_system.h"
#include "world/objective_system.h"
#include "world/people/guard.h"
#include "world/people/prisoner.h"
#include "world/people/thermometer.h"
#include "world/work/finance_system.h"
#include "world/work/regime.h"
#include "world/work/research_system.h"
#include "world/work/supply_chain.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{

constexpr Colour kRed(255, 0, 0, 255);
constexpr Colour kGreen(0, 255, 0, 255);
constexpr Colour kYellow(255, 255, 0, 255);
constexpr Colour kBalanceColour(255, 180, 57, 255);
// Translucent black laid behind each container component.
constexpr Colour kContainerShade(0, 0, 0, 100);

// Text height as a share of the element's height.
constexpr float kTextShare = 0.75f;
constexpr float kCountTextShare = 0.7f;
// Scales both gradient alphas: 255*0.8 gives 204 and 125*0.8 gives 100.
constexpr float kBackgroundAlpha = 0.8f;
constexpr int kTopAlpha = 255;
constexpr int kBottomAlpha = 125;

// The thermometer: ten ticks at full heat, spaced by a share of the height.
constexpr float kFullHeat = 80.0f;
constexpr int kMaxTicks = 10;
constexpr float kTickStepShare = 0.21f;
constexpr float kArrowSizeShare = 0.7f;
constexpr float kArrowStepShare = 0.28f;
// Turns the rate into an arrow count. A rate of 0.2 gives 1.4, so one arrow; 0.3 gives 2.1, capped
// at two.
constexpr float kArrowRateScale = 7.0f;
// Rates no larger than this in size draw no arrows.
constexpr float kArrowMinRate = 0.01f;
// At or below this heat, and at or above kFullHeat, neither the arrows nor the tooltip's trend
// line appear.
constexpr float kCoolest = 0.1f;
constexpr const char* kTickFont = "verdana";
// The tooltip's trend lines and tension levels.
constexpr float kTrendRate = 0.02f;
// Tension below 20 reads Low, below 40 Medium, and otherwise High.
constexpr float kLowTension = 20.0f;
constexpr float kMediumTension = 40.0f;

// "Counters": three counts across the element.
constexpr float kCounterWidthShare = 0.3f;
// Left edges as shares of the element's width. Each counter is 0.3 wide, so the three sit side by
// side from 0.05 to 0.95.
constexpr float kGuardsCounterAt = 0.05f;
constexpr float kPrisonersCounterAt = 0.35f;
constexpr float kCctvCounterAt = 0.65f;

// Gap the clock keeps from the screen's top and right edges.
constexpr float kClockMargin = 5.0f;

constexpr float kBlankLine = 10.0f;
// The tooltip wraps no narrower than this share of the screen width.
constexpr float kTooltipWidthShare = 0.2f;
constexpr float kCategoryLineSize = 18.0f;
constexpr float kCapacityLineSize = 20.0f;
constexpr float kIncapacitatedLineSize = 15.0f;
constexpr float kTrendLineSize = 18.0f;
constexpr float kDescriptionLineSize = 20.0f;
constexpr float kFactorLineSize = 15.0f;

constexpr int kMinutesPerHour = 60;
constexpr int kHoursPerDay = 24;
// The time index counts minutes, and day 1 starts at zero.
constexpr double kMinutesPerDay = 1440.0;

// Index i is category CategoryMinSec+i, the same mapping CountPrisonerTypes uses.
constexpr const char* kCategoryNames[3] = {"MinSec", "Normal", "MaxSec"};

// False when there is no world, so gated elements and sections stay hidden.
bool IsResearched(int item)
{
    const World* world = TheWorld();
    return world && world->m_researchSystem->IsResearchedAndActivated(item);
}

// Counts come from the supply chain's on-site table, not from a walk of the objects.
int OnSite(const World& world, int type)
{
    return world.m_supplyChain->m_onSite[type];
}

LString Phrase(const std::string& key)
{
    return LookupGlobalPhrase(key);
}

LString Count(int value)
{
    return ToLString("%d", value);
}

// The text box right of an element's icon.
void CountBox(float x, float w, float h, float& boxX, float& boxW)
{
    // The icon is inset from the left by the same pad it has above and below. The text box begins
    // past the icon and keeps that pad from the right edge too.
    const float pad = (h - TopBarWindow::IconSize) * 0.5f;
    boxX = x + pad + TopBarWindow::IconSize;
    boxW = w - TopBarWindow::IconSize - 2.0f * pad;
}

void IconText(float x, float y, float w, float h, int icon, const Colour& colour, float size, const LString& text)
{
    TopBarWindow::RenderSprite(x, y, w, h, icon);
    float boxX = 0.0f;
    float boxW = 0.0f;
    CountBox(x, w, h, boxX, boxW);
    g_renderer->TextInBox(boxX, y, boxW, h, colour, size, true, text);
}

void PlainText(float x, float y, float w, float h, const Colour& colour, const LString& text)
{
    g_renderer->TextInBox(x, y, w, h, colour, kTextShare * h, true, text);
}

// Guards of the tooltip: the first state that holds counts each.
struct GuardBreakdown
{
    int total = 0;
    int incapacitated = 0;
    int patrolling = 0;
    int stationed = 0;
};

// Skips invalid slots, other types and guards whose damage has reached the dead level. Each living
// guard adds to total and to at most one state: incapacitated wins over patrolling, and patrolling
// over stationed. A guard in none of the three counts only toward total.
GuardBreakdown CountGuards(const World& world)
{
    GuardBreakdown counts;
    for (int i = 0; i < world.m_objects.Size(); ++i)
    {
        if (!world.m_objects.ValidIndex(i) || world.m_objects[i]->m_type != WorldObject::TypeEntityGuard)
            continue;
        const auto* guard = dynamic_cast<const Guard*>(world.m_objects[i]);
        if (!guard || guard->m_damage >= Entity::DeadDamage)
            continue;
        ++counts.total;
        if (guard->IsIncapacitated())
            ++counts.incapacitated;
        else if (guard->m_patrol.IsActive())
            ++counts.patrolling;
        else if (guard->m_station.IsValid())
            ++counts.stationed;
    }
    return counts;
}

void AddPhraseLine(RichTextPopup& popup, const std::string& key, char flag, const LString& value, int style)
{
    popup.AddLine(ReplaceFlags(Phrase(key), flag, value), style);
}

// Gated on finance research. It shows today's income and spending as plain integers, not in the
// price format the bar uses.
void AddBudgetLines(RichTextPopup& popup, const World& world)
{
    if (!IsResearched(ResearchSystem::ItemFinance))
        return;
    popup.AddBlankLine(kBlankLine);
    const FinanceReport& today = world.m_financeSystem->m_today;
    AddPhraseLine(popup, "interfacetopbar_budget_moneyin", 'M', Count(today.m_income), AppDialogRenderer::TooltipBody);
    AddPhraseLine(popup, "interfacetopbar_budget_moneyout", 'M', Count(today.m_expenditure),
                  AppDialogRenderer::TooltipBody);
}

void AddCctvLines(RichTextPopup& popup, const World& world)
{
    popup.AddBlankLine(kBlankLine);
    AddPhraseLine(popup, "interfacetopbar_cctv_current", 'C', Count(world.m_cctvSystem->m_cameras),
                  AppDialogRenderer::TooltipBody);
    AddPhraseLine(popup, "interfacetopbar_cctv_cap", 'C', Count(world.m_cctvSystem->m_capacity),
                  AppDialogRenderer::TooltipBody);
}

void AddPrisonerLines(RichTextPopup& popup, const World& world)
{
    popup.AddBlankLine(kBlankLine);
    AddPhraseLine(popup, "interfacetopbar_prisoners_types", 'X', Count(OnSite(world, WorldObject::TypeEntityPrisoner)),
                  AppDialogRenderer::TooltipBody);
    // The category lines come from a walk of the objects, while the total line above comes from
    // the supply chain's on-site count.
    int counts[3] = {};
    TopBarWindow::CountPrisonerTypes(counts);
    for (int i = 0; i < 3; ++i)
    {
        const LString line = MakeLString("- ") + Phrase(std::string("rapsheet_category_") + kCategoryNames[i]) +
                             ToLString(" : %d", counts[i]);
        // Each category's line is drawn in that category's uniform colour.
        popup.AddLine(line, Prisoner::GetUniformColour(Prisoner::CategoryMinSec + i), kCategoryLineSize);
    }
    popup.AddBlankLine(kBlankLine);
    // Capacity is the number of complete cells.
    popup.AddLine(ReplaceFlags(Phrase("interfacetopbar_prisoners_capacity"), 'X', Count(world.m_numCompleteCells)),
                  White, kCapacityLineSize);
}

void AddGuardLines(RichTextPopup& popup, const World& world)
{
    if (!IsResearched(ResearchSystem::ItemSecurity))
        return;
    const GuardBreakdown guards = CountGuards(world);
    popup.AddBlankLine(kBlankLine);
    AddPhraseLine(popup, "interfacetopbar_tooltip_totalguards", 'X', Count(guards.total),
                  AppDialogRenderer::TooltipBody);
    const LString dash = MakeLString("- ");
    // States with a zero count are left out, and incapacitated guards are listed in red.
    if (guards.incapacitated > 0)
        popup.AddLine(dash + ReplaceFlags(Phrase("interfacetopbar_tooltip_guardincapacitated"), 'X',
                                          Count(guards.incapacitated)),
                      kRed, kIncapacitatedLineSize);
    if (guards.stationed > 0)
        popup.AddLine(dash + ReplaceFlags(Phrase("interfacetopbar_tooltip_guardstationed"), 'X',
                                          Count(guards.stationed)),
                      AppDialogRenderer::TooltipBody);
    if (guards.patrolling > 0)
        popup.AddLine(dash + ReplaceFlags(Phrase("interfacetopbar_tooltip_guardpatrolling"), 'X',
                                          Count(guards.patrolling)),
                      AppDialogRenderer::TooltipBody);
    popup.AddBlankLine(kBlankLine);
    // The available count is a world figure kept apart from the breakdown above.
    AddPhraseLine(popup, "interfacetopbar_tooltip_guardavailable", 'X', Count(world.m_numAvailableGuards),
                  AppDialogRenderer::TooltipEmphasis);
}

void AddTensionLines(RichTextPopup& popup, const World& world)
{
    if (!IsResearched(ResearchSystem::ItemSecurity))
        return;
    const Thermometer& thermometer = *world.m_thermometer;
    const float temperature = thermometer.m_temperature;
    popup.AddBlankLine(kBlankLine);
    const char* level = temperature < kLowTension ? "Low" : temperature < kMediumTension ? "Medium" : "High";
    AddPhraseLine(popup, "interfacetopbar_tension_currentlevel", 'X', MakeLString(level),
                  AppDialogRenderer::TooltipEmphasis);
    // No trend line at either end of the scale, matching the bar's arrows.
    if (temperature > kCoolest && temperature < kFullHeat)
    {
        // A change within ±0.02 counts as steady and adds no line.
        if (thermometer.m_rateOfChange > kTrendRate)
            popup.AddLine(Phrase("interfacetopbar_tension_increasing"), kRed, kTrendLineSize);
        else if (thermometer.m_rateOfChange < -kTrendRate)
            popup.AddLine(Phrase("interfacetopbar_tension_decreasing"), kGreen, kTrendLineSize);
    }
    popup.AddBlankLine(kBlankLine);
    popup.AddLine(Phrase("interfacetopbar_tension_description"), White, kDescriptionLineSize);
    for (int i = 0; i < Thermometer::NumFactors; ++i)
    {
        // Factors that truncate to zero are hidden: 0.9 shows nothing, and -1.5 shows -1.
        const int value = TruncateToInt(thermometer.m_factors[i]);
        if (!Thermometer::FactorRevealed(i) || value == 0)
            continue;
        const LString text =
            ReplaceFlags(Phrase("interfacetopbar_tension_" + Thermometer::GetFactorName(i)), 'X', Count(value));
        // The phrase's first character says which way the factor pushes.
        const char32_t mark = text.empty() ? U' ' : text[0];
        // '+' is red, '=' is white, and anything else, including an empty phrase, is green.
        const Colour colour = mark == U'+' ? kRed : mark == U'=' ? White : kGreen;
        popup.AddLine(text, colour, kFactorLineSize);
    }
}

// Draws only the counters with something to show and sets shown for each one drawn. The caller
// clears shown first, so an all-empty element reports false. Unlike the Guards element, this
// counter shows the raw on-site guard count.
void RenderCounters(float x, float y, float w, float h, bool& shown)
{
    const World& world = *TheWorld();
    const float width = kCounterWidthShare * w;
    const int guards = OnSite(world, WorldObject::TypeEntityGuard);
    const int prisoners = OnSite(world, WorldObject::TypeEntityPrisoner);
    const int cells = world.m_numCompleteCells;
    const CctvSystem& cctv = *world.m_cctvSystem;
    if (guards >= 1)
    {
        TopBarWindow::RenderObjectCount(x + kGuardsCounterAt * w, y, width, h, TopBarWindow::IconGuards, guards, -1,
                                        false);
        shown = true;
    }
    if (prisoners > 0 || cells > 0)
    {
        TopBarWindow::RenderObjectCount(x + kPrisonersCounterAt * w, y, width, h, TopBarWindow::IconPrisoner,
                                        prisoners, cells, false);
        shown = true;
    }
    if (cctv.m_cameras != 0 || cctv.m_capacity != 0)
    {
        TopBarWindow::RenderObjectCount(x + kCctvCounterAt * w, y, width, h, TopBarWindow::IconCctv, cctv.m_cameras,
                                        cctv.m_capacity, false);
        shown = true;
    }
}

}  // namespace

// Draws the lines that LayOutRecentTransactions places from the given point; the width is unused.
void FinanceSystem::RenderRecentTransactions(int x, int y, int /*width*/, int height) const
{
    if (!g_renderer)
        return;
    for (const FinanceTransactionLine& line :
         LayOutRecentTransactions(static_cast<float>(x), static_cast<float>(y), static_cast<float>(height)))
        g_renderer->Text(line.m_x, line.m_y, line.m_colour, line.m_size, MakeLString(line.m_text));
}

void TopBarWindow::CreateComponents()
{
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
}

// The bar draws nothing unless IsFrontWindowUnderMouse accepts it.
void TopBarWindow::Render()
{
    if (IsFrontWindowUnderMouse(*this))
        DialogWindow::Render();
}

void TopBarWindow::RenderEvent(DialogRenderEvent* event)
{
    // Without a world only the base layout is drawn.
    DialogWindow::RenderEvent(event);
    if (!event || !event->m_component || !g_renderer || !TheWorld())
        return;
    const DialogComponent& component = *event->m_component;
    if (component.m_type == DialogComponent::TypeContainer)
        g_renderer->RectFill(event->m_x, event->m_y, component.m_w, component.m_h, kContainerShade);
    // shown decides whether the tooltip gets a title and text; a hidden element still clears the
    // popup.
    const bool shown = RenderElement(*event);
    if (event->m_highlighted)
        UpdatePopup(*event, shown);
}

bool TopBarWindow::RenderElement(const DialogRenderEvent& event)
{
    World& world = *TheWorld();
    DialogComponent& component = *event.m_component;
    const std::string& name = component.m_name;
    const float x = event.m_x;
    const float y = event.m_y;
    const float w = component.m_w;
    const float h = component.m_h;
    const float size = kTextShare * h;
    const FinanceReport& today = world.m_financeSystem->m_today;

    // These three elements draw no background. Objectives only updates its caption, which the base
    // drawing renders.
    if (name == "Objectives")
    {
        component.SetCaption(world.m_objectiveSystem->GetTodoString());
        return true;
    }
    if (name == "Regime")
    {
        PlainText(x, y, w, h, White, Regime::GetRegimeLName(world.m_regime->m_currentActivity));
        return true;
    }
    if (name == "Clock")
    {
        PlainText(x, y, w, h, White, MakeLString(FormatClock(world.m_timeIndex)));
        return true;
    }

    const int guards = OnSite(world, WorldObject::TypeEntityGuard);
    const int prisoners = OnSite(world, WorldObject::TypeEntityPrisoner);
    const int cells = world.m_numCompleteCells;
    const CctvSystem& cctv = *world.m_cctvSystem;
    const bool security = IsResearched(ResearchSystem::ItemSecurity);
    // Each of these has its own shading, drawn only when it shows.
    bool shown = true;
    // Budget, Prisoners, Guards, Cctv and Tension show under their own conditions. Balance,
    // Income, Expenses, Day and Counters always pass, and any other name draws nothing.
    if (name == "Budget")
        shown = IsResearched(ResearchSystem::ItemFinance);
    else if (name == "Prisoners")
        shown = prisoners > 0 || cells > 0;
    else if (name == "Guards")
        shown = guards >= 1;
    else if (name == "Cctv")
        shown = cctv.m_capacity != 0 || cctv.m_cameras != 0;
    else if (name == "Tension")
        shown = security;
    else if (name != "Balance" && name != "Income" && name != "Expenses" && name != "Day" && name != "Counters")
        return false;
    if (!shown)
        return false;

    // The background is drawn before it is known whether Counters draws anything.
    RenderBackground(x, y, w, h, kBackgroundAlpha);
    if (name == "Balance")
    {
        RenderBalance(x, y, w, h, size);
    }
    else if (name == "Budget")
    {
        RenderCashflow(x, y, w, h, size);
    }
    else if (name == "Income")
    {
        PlainText(x, y, w, h, kGreen,
                  ReplaceFlags(Phrase("interfacetopbar_income"), 'I',
                               MakeLString(FinanceSystem::PriceToString(today.m_income))));
    }
    else if (name == "Expenses")
    {
        PlainText(x, y, w, h, kRed,
                  ReplaceFlags(Phrase("interfacetopbar_expenses"), 'C',
                               MakeLString(FinanceSystem::PriceToString(today.m_expenditure))));
    }
    else if (name == "Day")
    {
        // Days start at 1: 2000 minutes gives 2000/1440+1 = 2.39, so day 2.
        const int day = TruncateToInt(world.m_timeIndex / kMinutesPerDay + 1.0);
        PlainText(x, y, w, h, White, ReplaceFlags(Phrase("interfacetopbar_day"), 'D', Count(day)));
    }
    else if (name == "Prisoners")
    {
        RenderObjectCount(x, y, w, h, IconPrisoner, prisoners, cells, false);
    }
    else if (name == "Guards")
    {
        const int available = world.m_numAvailableGuards;
        // With security researched it shows available over on-site guards, in red when none are
        // free. Before that it shows only the on-site number.
        if (security)
            RenderObjectCount(x, y, w, h, IconGuards, available, guards, available == 0);
        else
            RenderObjectCount(x, y, w, h, IconGuards, guards, -1, false);
    }
    else if (name == "Cctv")
    {
        RenderObjectCount(x, y, w, h, IconCctv, cctv.m_cameras, cctv.m_capacity, false);
    }
    else if (name == "Tension")
    {
        RenderThermometer(x, y, w, h);
    }
    else
    {
        // Counters reports shown only if at least one counter was drawn.
        shown = false;
        RenderCounters(x, y, w, h, shown);
    }
    return shown;
}

void TopBarWindow::UpdatePopup(const DialogRenderEvent& event, bool shown)
{
    if (!g_dialogManager)
        return;
    RichTextPopup* popup = RichTextPopup::GetOrCreatePopup();
    // When the popup is not ready to update, it keeps its old contents.
    if (!popup->ReadyForUpdate())
        return;
    popup->Clear();
    const World& world = *TheWorld();
    const std::string& name = event.m_component->m_name;
    if (shown)
    {
        const LString title = Phrase("interfacetopbar_title_" + name);
        popup->AddLine(title, AppDialogRenderer::TooltipTitle);
        const float titleSize = popup->m_textLines.back().m_size;
        // The width is twice the title's width or a fifth of the screen, whichever is larger, and
        // the body text wraps to it.
        const int width =
            TruncateToInt(std::max(2.0f * g_renderer->TextWidth(title, titleSize), ScreenWidth() * kTooltipWidthShare));
        popup->AddLines(Phrase("interfacetopbar_tooltip_" + name), AppDialogRenderer::TooltipBody, width);
        if (name == "Budget")
            AddBudgetLines(*popup, world);
        else if (name == "Cctv")
            AddCctvLines(*popup, world);
        else if (name == "Prisoners")
            AddPrisonerLines(*popup, world);
        else if (name == "Guards")
            AddGuardLines(*popup, world);
        else if (name == "Tension")
            AddTensionLines(*popup, world);
    }
    popup->Finished();
    // A popup with no lines is moved to the origin; otherwise it hangs just below the element.
    if (popup->m_textLines.empty())
        popup->SetPosition(0.0f, 0.0f);
    else
        popup->SetPosition(event.m_x, event.m_y + event.m_component->m_h);
}

void TopBarWindow::InputEvent(DialogInputEvent* event)
{
    DialogWindow::InputEvent(event);
    const DialogComponent* component = event->m_component;
    if (!component || !event->LeftClick())
        return;
    const std::string& name = component->m_name;
    // Only these five elements respond to clicks. Balance opens the grants report, and Guards
    // opens the staff report.
    if (name == "Objectives")
        ToggleObjectives();
    else if (name == "Budget")
        ToggleReportWindow(ReportsWindow::ReportFinance);
    else if (name == "Balance")
        ToggleReportWindow(ReportsWindow::ReportGrants);
    else if (name == "Prisoners")
        ToggleReportWindow(ReportsWindow::ReportPrisoners);
    else if (name == "Guards")
        ToggleReportWindow(ReportsWindow::ReportStaff);
}

void TopBarWindow::ToggleReportWindow(int report)
{
    if (!g_dialogManager)
        return;
    // Opens the reports window first if it is not open, then switches it to the chosen report.
    if (!g_dialogManager->FindOpenWindow(ReportsWindow::WindowName))
        ReportsWindow::OpenReports();
    OpenReportsScreenInPlace(report);
}

void TopBarWindow::OpenHeadlineWindows()
{
    if (!g_dialogManager)
        return;
    auto* objectives = new ObjectivesWindow();
    g_dialogManager->RegisterWindow(objectives, nullptr);
    objectives->SetPosition(ObjectivesWindow::Margin, ObjectivesWindow::Margin);

    auto* bar = new TopBarWindow();
    g_dialogManager->RegisterWindow(bar, nullptr);
    // Centres on whole pixels: a 1919-wide screen gives 959 minus half the bar.
    const float centred = static_cast<float>(TruncateToInt(ScreenWidth()) / 2) - 0.5f * bar->m_w;
    // Never over the objectives sheet.
    bar->SetPosition(std::max(centred, objectives->m_x + objectives->m_w), 0.0f);

    auto* clock = new ClockWindow();
    g_dialogManager->RegisterWindow(clock, nullptr);
    // Pins the clock to the top-right corner.
    clock->SetPosition(ScreenWidth() - clock->m_w - kClockMargin, kClockMargin);
}

void TopBarWindow::ToggleObjectives()
{
    if (!g_dialogManager)
        return;
    // Clicking again closes the open sheet instead of stacking another.
    if (DialogWindow* open = g_dialogManager->FindOpenWindow(ObjectivesWindow::WindowName))
    {
        open->Close();
        return;
    }
    auto* objectives = new ObjectivesWindow();
    g_dialogManager->RegisterWindow(objectives, nullptr);
    objectives->SetPosition(ObjectivesWindow::Margin, ObjectivesWindow::Margin);
}

void TopBarWindow::CountPrisonerTypes(int counts[3])
{
    counts[0] = counts[1] = counts[2] = 0;
    const World* world = TheWorld();
    // A null world leaves all three counts at zero.
    for (int i = 0; world && i < world->m_objects.Size(); ++i)
    {
        if (!world->m_objects.ValidIndex(i))
            continue;
        const auto* prisoner = dynamic_cast<const Prisoner*>(world->m_objects[i]);
        // Dead prisoners and categories outside the three are left out.
        if (!prisoner || prisoner->m_type != WorldObject::TypeEntityPrisoner || prisoner->IsDead())
            continue;
        const int index = prisoner->m_category - Prisoner::CategoryMinSec;
        if (index >= 0 && index < 3)
            ++counts[index];
    }
}

std::string TopBarWindow::FormatClock(double minutes)
{
    // 1530.5 minutes gives 25 whole hours, so hour 1 of the day, minute 30 and day 2. TwelveHour
    // and Meridiem format the hour.
    const int totalHours = TruncateToInt(minutes / kMinutesPerHour);
    const int hour = totalHours % kHoursPerDay;
    const int day = TruncateToInt(minutes / kMinutesPerDay + 1.0);
    const int minute = TruncateToInt(std::fmod(minutes, static_cast<double>(kMinutesPerHour)));
    return ToString("%d:%02d %s - DAY %d", TwelveHour(hour), minute, Meridiem(hour), day);
}

void TopBarWindow::RenderBackground(float x, float y, float w, float h, float alpha)
{
    g_renderer->RectFill(x, y, w, h, Colour(0, 0, 0, TruncateToInt(kTopAlpha * alpha)),
                         Colour(0, 0, 0, TruncateToInt(kBottomAlpha * alpha)), true);
}

float TopBarWindow::RenderSprite(float x, float y, float /*w*/, float h, int icon)
{
    // Half the height is rounded down to whole pixels before the icon is centred vertically.
    // Horizontally it takes the same pad that CountBox uses.
    const float top = y + static_cast<float>(TruncateToInt(h) / 2) - IconSize / 2.0f;
    BlitHudSprite(icon, x + (h - IconSize) * 0.5f, top, IconSize, IconSize, White, 0.0f);
    return IconSize;
}

void TopBarWindow::RenderObjectCount(float x, float y, float w, float h, int icon, int count, int max, bool red)
{
    // A max of -1 means no limit, and the text is just the count. Otherwise it reads count/max, in
    // red when the count exceeds max (12/10) or when red is asked for.
    LString text = ToLString("%d", count);
    if (max != -1)
        text += ToLString("/%d", max);
    const bool overfull = max != -1 && max < count;
    IconText(x, y, w, h, icon, overfull || red ? kRed : White, kCountTextShare * h, text);
}

void TopBarWindow::RenderCashflow(float x, float y, float w, float h, float size)
{
    const FinanceReport& today = TheWorld()->m_financeSystem->m_today;
    // Red only when spending exceeds income; equal amounts show green.
    const int flow = today.m_income - today.m_expenditure;
    IconText(x, y, w, h, IconCashflow, today.m_income < today.m_expenditure ? kRed : kGreen, size,
             MakeLString(FinanceSystem::PriceToString(flow)));
}

void TopBarWindow::RenderBalance(float x, float y, float w, float h, float size)
{
    const FinanceSystem& finance = *TheWorld()->m_financeSystem;
    IconText(x, y, w, h, IconBalance, kBalanceColour, size, MakeLString(FinanceSystem::PriceToString(finance.m_balance)));
    // Recent transactions are drawn below the balance, starting at the element's bottom edge.
    finance.RenderRecentTransactions(TruncateToInt(x), TruncateToInt(y + h), TruncateToInt(w), TruncateToInt(h));
}

void TopBarWindow::RenderThermometer(float x, float y, float w, float h)
{
    const World& world = *TheWorld();
    const Thermometer& thermometer = *world.m_thermometer;
    const float temperature = thermometer.m_temperature;
    RenderSprite(x, y, w, h, IconThermometer);

    // Ticks scale with heat: 36 gives 10*36/80 = 4.5, so four ticks, clamped to 0..10.
    const int ticks = TruncateToInt(std::clamp(kMaxTicks * temperature / kFullHeat, 0.0f, static_cast<float>(kMaxTicks)));
    const float step = kTickStepShare * h;
    const float middle = y + static_cast<float>(TruncateToInt(h) / 2);
    // Ticks start one step past the icon, on a whole-pixel x.
    float left = static_cast<float>(TruncateToInt(x + (h - IconSize) * 0.5f + IconSize)) + step;
    // The last tick's colour carries over to the arrows; with no ticks they stay yellow.
    Colour colour = kYellow;
    g_renderer->SetFont(kTickFont, false);
    // From yellow to red as the prison heats up.
    for (int i = 1; i <= ticks; ++i)
    {
        // Tick i has green 255*(1-i/10): the fourth tick has 153, and the tenth has 0, so it is
        // pure red.
        colour = Colour(255, TruncateToInt(255.0f * (1.0f - static_cast<float>(i) / kMaxTicks)), 0, 255);
        g_renderer->Text(left, middle - 0.5f * h, colour, h, MakeLString("!"));
        left += step;
    }
    g_renderer->SetFont("", false);

    const float rate = thermometer.m_rateOfChange;
    // The arrows blink on the game clock: shown in the first half of each game minute.
    const bool blinkOn = std::fmod(world.m_timeIndex, 1.0) < 0.5;
    // Arrows need a rate beyond the minimum, the blink phase and a heat strictly between the two
    // ends.
    if (std::fabs(rate) <= kArrowMinRate || !blinkOn || temperature <= kCoolest || temperature >= kFullHeat)
        return;
    const float scaled = std::fabs(kArrowRateScale * rate);
    const int arrows = scaled > 2.0f ? 2 : scaled < 1.0f ? 1 : TruncateToInt(scaled);
    const float arrowSize = kArrowSizeShare * h;
    // '>' marks rising tension and '<' falling tension.
    const LString arrow = MakeLString(rate > 0.0f ? ">" : "<");
    for (int i = 0; i < arrows; ++i)
        g_renderer->Text(left + i * kArrowStepShare * h, middle - 0.5f * arrowSize, colour, arrowSize, arrow);
}
