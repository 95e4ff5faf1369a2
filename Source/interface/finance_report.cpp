/*
 * Draws the finance report's balance sheet onto the layout's "Canvas" component from the world's
 * m_today figures. Each category with a nonzero amount gets a row: positive amounts go in the
 * income column, negative ones in red in the expense column. Totals for both columns follow the
 * rows. The day's profit sits in a band that is always drawn near the canvas bottom. All sizes are
 * shares of the canvas, so the sheet scales with the layout.
 */
#include "interface/finance_report.h"

#include <string>

#include "app.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_renderer.h"
#include "render/renderer.h"
#include "text/language_table.h"
#include "world/work/finance_system.h"
#include "world/world.h"

namespace
{

// Shares of the canvas: text size and the gap below the headers by its
// height, the income and expense columns by its width.
constexpr float kTextShare = 0.035f;
constexpr float kGapShare = 0.09f;
constexpr float kNameColumnShare = 0.05f;
constexpr float kIncomeColumnShare = 0.55f;
constexpr float kExpenseColumnShare = 0.8f;
// Rows are 1.3 text heights apart; e.g. a canvas 600 high gives 21-point text, a 27.3 pitch and a
// 54 gap.
constexpr float kRowPitch = 1.3f;
constexpr float kProfitScale = 1.5f;
constexpr float kRuleWidth = 2.0f;
constexpr float kProfitRuleWidth = 3.0f;

constexpr Colour kExpenseColour(155, 0, 0, 255);

LString Price(int amount)
{
    return MakeLString(FinanceSystem::PriceToString(amount));
}

}  // namespace

void FinanceWindow::CreateComponents()
{
    CreateFromLayout(LayoutName);
}

void FinanceWindow::RenderEvent(DialogRenderEvent* event)
{
    ReportsWindow::RenderEvent(event);
    // The title component is fully handled by the base class.
    if (RenderScreenTitle(event))
        return;
    DialogComponent* component = event->m_component;
    if (component->m_name == "Canvas")
        RenderBalanceSheet(event->m_x, event->m_y, component->m_w, component->m_h);
}

void FinanceWindow::RenderBalanceSheet(float x, float y, float w, float h)
{
    const World* world = g_app ? g_app->m_world : nullptr;
    if (!g_renderer || !world)
        return;
    const FinanceReport& today = world->m_financeSystem->m_today;
    float textSize = kTextShare * h;
    float gap = kGapShare * h;
    float names = x + kNameColumnShare * w;
    float income = x + kIncomeColumnShare * w;
    float expenses = x + kExpenseColumnShare * w;

    g_renderer->Line(x, y, x + w, y, Black, kRuleWidth);
    g_renderer->Text(income, y, Black, textSize, LookupGlobalPhrase("finances_income"));
    g_renderer->Text(expenses, y, Black, textSize, LookupGlobalPhrase("finances_expenses"));
    g_renderer->Line(x, y + textSize, x + w, y + textSize, Black, kRuleWidth);

    int incomeTotal = 0;
    int expenseTotal = 0;
    float row = y + textSize + 0.5f * gap;
    for (int category = 0; category < FinanceReport::NumCategories; ++category)
    {
        int amount = today.m_amounts[category];
        // Categories with no money today get no row, and the rows below close up.
        if (amount == 0)
            continue;
        g_renderer->Text(names, row, Black, textSize, MakeLString(FinanceReport::GetCategoryName(category)));
        // The sign picks the column; expenses stay negative, so expenseTotal is never above zero
        // and the profit is a plain sum.
        if (amount < 0)
        {
            g_renderer->Text(expenses, row, kExpenseColour, textSize, Price(amount));
            expenseTotal += amount;
        }
        else
        {
            g_renderer->Text(income, row, Black, textSize, Price(amount));
            incomeTotal += amount;
        }
        row += kRowPitch * textSize;
    }

    // The totals row sits two gaps below the last category row.
    row += 2.0f * gap;
    g_renderer->Line(x, row, x + w, row, Black, kRuleWidth);
    g_renderer->Text(names, row, Black, textSize, LookupGlobalPhrase("finances_total"));
    g_renderer->Text(income, row, Black, textSize, Price(incomeTotal));
    g_renderer->Text(expenses, row, kExpenseColour, textSize, Price(expenseTotal));

    // Measured from the canvas bottom rather than from the rows; e.g. with h 600 the band starts
    // at y + 537 and the profit text is 31.5 points.
    float bottom = y + h - 3.0f * textSize;
    float profitSize = kProfitScale * textSize;
    // Income 500 and expenses -700 give -200, which is drawn in the expense red.
    int profit = incomeTotal + expenseTotal;
    g_renderer->Line(x, bottom, x + w, bottom, Black, kProfitRuleWidth);
    g_renderer->Text(names, bottom, Black, profitSize, LookupGlobalPhrase("finances_profit"));
    // Left-aligned at the point halfway between the income and expense columns.
    g_renderer->Text((income + expenses) / 2.0f, bottom, profit < 0 ? kExpenseColour : Black, profitSize,
                     Price(profit) + U" / day");
    g_renderer->Line(x, bottom + profitSize, x + w, bottom + profitSize, Black, kProfitRuleWidth);
}
