#pragma once

#include "interface/reports_window.h"

// The "Finance" report: today's balance sheet, every category booked so
// far in an income or an expense column, their totals and the day's profit.
class FinanceWindow : public ReportsWindow
{
public:
    static constexpr const char* LayoutName = "report-finance.txt";

    void CreateComponents() override;
    void RenderEvent(DialogRenderEvent* event) override;

    void RenderBalanceSheet(float x, float y, float w, float h);
};
