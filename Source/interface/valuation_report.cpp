/*
 * Computes and draws the prison's valuation report. CountValuation walks the world and collects
 * one raw count per row: worth of the built cells, purchase prices of objects by kind, valid
 * cells, the cash balance, hours past the grace period and penalty counts. s_categories gives each
 * row a multiplier. RenderValuation draws each count times its multiplier, and Total sums the same
 * products into the bottom line. Nothing is cached, so every frame the canvas is drawn walks the
 * whole world again.
 */
#include "interface/valuation_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_renderer.h"
#include "render/renderer.h"
#include "text/language_table.h"
#include "world/container.h"
#include "world/material_library.h"
#include "world/room.h"
#include "world/stack.h"
#include "world/work/finance_system.h"
#include "world/work/penalty_system.h"
#include "world/world.h"
#include "world/world_cell.h"
#include "world/world_object.h"

namespace
{

// The border of the map that is never built on, in cells from each edge.
constexpr int kBorderLeft = 4;
constexpr int kBorderTop = 4;
constexpr int kBorderRight = 16;
constexpr int kBorderBottom = 5;
// Maps no taller than this get no construction value, like maps no wider than MinValuedWidth.
constexpr int kMinValuedHeight = 9;
// Added to each indoor built cell before any halving for wear.
constexpr float kIndoorBonus = 20.0f;
// Cells this worn are worth half.
constexpr float kWornCondition = 25.0f;
constexpr float kWornShare = 0.5f;

// The bonus starts only after this many hours of peace.
constexpr int kGraceHours = 8;
constexpr double kMinutesPerHour = 60.0;

// Layout sizes are shares of the canvas width w. At w 800 a row is 40 tall, a heading 46 and the
// total 60; values start at x+640 and unit counts at x+520.
constexpr float kRowShare = 0.05f;
constexpr float kHeadingScale = 1.15f;
constexpr float kTotalScale = 1.5f;
constexpr float kValueColumnShare = 0.8f;
constexpr float kCountColumnShare = 0.65f;
constexpr float kHeadingGapShare = 0.5f;
constexpr float kHeadingRuleWidth = 2.0f;
constexpr float kTotalRuleWidth = 3.0f;
constexpr Colour kLabelColour(0, 0, 50, 255);
constexpr Colour kLossColour(150, 0, 0, 255);
constexpr Colour kCountColour(40, 20, 20, 155);

// What the prison paid for one of the type: templates book prices as costs.
float PurchasePrice(int type)
{
    // A template price stored as -300 gives 300 here.
    return -static_cast<float>(MaterialLibrary::GetObject(type).m_price);
}

float ConstructionValue(World& world)
{
    float value = 0.0f;
    // At width 21 the x loop covers only column 4; at width 20 or less the map is skipped and 0 is
    // returned.
    if (world.m_numCellsX <= ValuationWindow::MinValuedWidth || world.m_numCellsY <= kMinValuedHeight)
        return value;
    for (int y = kBorderTop; y < world.m_numCellsY - kBorderBottom; ++y)
    {
        for (int x = kBorderLeft; x < world.m_numCellsX - kBorderRight; ++x)
        {
            const WorldCell& cell = *world.GetCell(x, y);
            int required = MaterialLibrary::GetMaterial(cell.m_material).m_objectRequired;
            // A material that requires no object is worth nothing.
            if (required == 0)
                continue;
            float cellValue = PurchasePrice(required) + (cell.m_indoor ? kIndoorBonus : 0.0f);
            // Halving truncates toward zero: a 150 cell indoors at condition 10 is worth
            // (150+20)/2 = 85, and a sum of 171 also gives 85.
            if (cell.m_condition < kWornCondition)
                cellValue = static_cast<float>(static_cast<int>(cellValue * kWornShare));
            value += cellValue;
        }
    }
    return value;
}

int CountValidCells(const World& world)
{
    int count = 0;
    for (int i = 0; i < world.m_rooms.Size(); ++i)
    {
        // Empty slots are read as null and skipped; only cell rooms that meet their requirements
        // count.
        const Room* room = world.m_rooms.ValidIndex(i) ? world.m_rooms[i] : nullptr;
        if (room && room->m_roomType == MaterialLibrary::ZoneCell && !room->m_requirementsFailed)
            ++count;
    }
    return count;
}

void CountObjects(const World& world, ValuationWindow::Counts& counts)
{
    for (int i = 0; i < world.m_objects.Size(); ++i)
    {
        if (!world.m_objects.ValidIndex(i))
            continue;
        const WorldObject& object = *world.m_objects[i];
        const int type = object.m_type;
        // A stack counts its contents' price times quantity. A box counts one of what it holds,
        // not the box itself.
        if (type == WorldObject::TypeStack)
        {
            const auto& stack = static_cast<const Stack&>(object);
            counts[ValuationWindow::RowStock] += PurchasePrice(stack.m_contents) * stack.m_quantity;
        }
        else if (type == WorldObject::TypeBox)
            counts[ValuationWindow::RowBoxedObjects] += PurchasePrice(static_cast<const Container&>(object).m_contents);
        else if (WorldObject::IsMaterial(type))
            counts[ValuationWindow::RowStock] += PurchasePrice(type);
        else if (type == WorldObject::TypeEntityPrisoner)
            continue;
        else if (WorldObject::IsEntity(type))
            counts[ValuationWindow::RowStaff] += PurchasePrice(type);
        else
            counts[ValuationWindow::RowObjects] += PurchasePrice(type);
    }
}

int HoursWithoutIncident(const World& world)
{
    double minutes = world.m_timeIndex - world.m_penaltySystem->GetLastIncidentTime();
    // The time since the last incident, in whole hours less the grace hours, floored at 0: 650
    // minutes is 10 hours, which gives 2.
    return std::max(0, static_cast<int>(minutes / kMinutesPerHour) - kGraceHours);
}

}  // namespace

// Rows are read by Row value, so this order must match the enum. Capacity is worth 1000 per valid
// cell and the bonus 240 per hour, and each counted penalty subtracts its fine.
const std::array<ValuationWindow::Category, ValuationWindow::NumRows> ValuationWindow::s_categories = {{
    {"CategoryPrison", 1.0f, false, ""},
    {"Construction", 0.7f, false, ""},
    {"Objects", 0.5f, false, ""},
    {"BoxedObjects", 1.0f, false, ""},
    {"Stock", 1.0f, false, ""},
    {"Staff", 0.5f, false, ""},
    {"Capacity", 1000.0f, true, ""},
    // The balance is already cash in hand; counting it again would double it.
    {"Cash", 0.0f, false, ""},
    {"CategoryPerformance", 1.0f, false, ""},
    {"BonusTimeWithoutIncident", 240.0f, true, "h"},
    {"FineViolence", -1000.0f, false, ""},
    {"FineMurder", -30000.0f, true, ""},
    {"FineEscape", -60000.0f, true, ""},
}};

bool ValuationWindow::Category::IsHeading() const
{
    // Headings are found by name, so any row name containing "Category" is drawn as a heading and
    // its value is left undrawn.
    return std::string(name).find("Category") != std::string::npos;
}

ValuationWindow::Counts ValuationWindow::CountValuation(World& world)
{
    // The array starts at zero, so heading rows and any untouched row add nothing to Total.
    Counts counts{};
    counts[RowConstruction] = ConstructionValue(world);
    CountObjects(world, counts);
    counts[RowCapacity] = static_cast<float>(CountValidCells(world));
    counts[RowCash] = static_cast<float>(world.m_financeSystem->m_balance);
    counts[RowBonusTimeWithoutIncident] = static_cast<float>(HoursWithoutIncident(world));
    const PenaltySystem& penalties = *world.m_penaltySystem;
    counts[RowFineViolence] = static_cast<float>(penalties.CountPenalties(Penalty::EventSeriousInjury));
    counts[RowFineMurder] = static_cast<float>(penalties.CountPenalties(Penalty::EventDeath));
    counts[RowFineEscape] = static_cast<float>(penalties.CountPenalties(Penalty::EventEscape));
    return counts;
}

int ValuationWindow::Total(const Counts& counts)
{
    int total = 0;
    for (int row = 0; row < NumRows; ++row)
        total = static_cast<int>(static_cast<float>(total) + counts[row] * s_categories[row].multiplier);
    return total;
}

void ValuationWindow::CreateComponents()
{
    CreateFromLayout(LayoutName);
}

void ValuationWindow::RenderEvent(DialogRenderEvent* event)
{
    // The shared report frame is drawn first. When RenderScreenTitle returns true, this component
    // needs nothing more.
    ReportsWindow::RenderEvent(event);
    if (RenderScreenTitle(event))
        return;
    DialogComponent* component = event->m_component;
    // Only the Canvas component holds the table, and its width sets every size in it.
    if (component->m_name == "Canvas")
        RenderValuation(event->m_x, event->m_y, component->m_w);
}

float ValuationWindow::RenderValuation(float x, float y, float w)
{
    World* world = g_app ? g_app->m_world : nullptr;
    // With no renderer or no world, nothing is drawn and y comes back unchanged.
    if (!g_renderer || !world)
        return y;
    const Counts counts = CountValuation(*world);
    const float size = kRowShare * w;
    const float headingSize = kHeadingScale * size;
    const float totalSize = kTotalScale * size;
    const float values = x + kValueColumnShare * w;
    const float unitCounts = x + kCountColumnShare * w;
    float c = y;
    for (int row = 0; row < NumRows; ++row)
    {
        const Category& category = s_categories[row];
        const LString label = LookupGlobalPhrase(std::string("valuation_") + category.name);
        if (category.IsHeading())
        {
            // A heading takes a row-high gap, its text and a rule, then another half row; no value
            // is shown for it.
            c += size;
            g_renderer->Text(x, c, Black, headingSize, label);
            c += headingSize;
            g_renderer->Line(x, c, x + w, c, Black, kHeadingRuleWidth);
            c += kHeadingGapShare * size;
            continue;
        }
        // The amount is drawn without its sign and the colour carries the loss. A worth of -0.5
        // truncates to 0 but is still drawn red.
        const float worth = counts[row] * category.multiplier;
        const int value = static_cast<int>(worth);
        g_renderer->Text(x, c, kLabelColour, size, label);
        g_renderer->Text(values, c, worth < 0.0f ? kLossColour : Black, size,
                         MakeLString(FinanceSystem::PriceToString(std::abs(value))));
        if (category.perUnit)
        {
            // Per-unit rows also show the raw count and unit: 3 valid cells shows "(3)" and 12
            // hours shows "(12h)".
            char text[48];
            std::snprintf(text, sizeof(text), "(%d%s)", static_cast<int>(counts[row]), category.unit);
            g_renderer->Text(unitCounts, c, kCountColour, size, MakeLString(text));
        }
        c += size;
    }
    // The total sits between two thick rules one total-size line apart, and the lower rule's y is
    // returned.
    c += totalSize;
    g_renderer->Line(x, c, x + w, c, Black, kTotalRuleWidth);
    g_renderer->Text(x, c, Black, totalSize, LookupGlobalPhrase("valuation_total"));
    g_renderer->Text(values, c, Black, totalSize, MakeLString(FinanceSystem::PriceToString(Total(counts))));
    c += totalSize;
    g_renderer->Line(x, c, x + w, c, Black, kTotalRuleWidth);
    return c;
}
