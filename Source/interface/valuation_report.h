#pragma once

#include <array>

#include "interface/reports_window.h"

class World;

// The "Valuation" report: what the prison is worth. The built cells, the
// objects, boxes, stock and staff at their purchase prices, a sum per valid
// cell and a bonus per hour without incident, less fines for injuries,
// deaths and escapes, each on its own line above the total. Recomputed from
// the world on every frame it is drawn.
class ValuationWindow : public ReportsWindow
{
public:
    static constexpr const char* LayoutName = "report-needs.txt";

    // The rows in display order; the two headings carry no value.
    enum Row
    {
        RowCategoryPrison,
        RowConstruction,
        RowObjects,
        RowBoxedObjects,
        RowStock,
        RowStaff,
        RowCapacity,
        RowCash,
        RowCategoryPerformance,
        RowBonusTimeWithoutIncident,
        RowFineViolence,
        RowFineMurder,
        RowFineEscape,
        NumRows
    };
    using Counts = std::array<float, NumRows>;

    struct Category
    {
        // Also the key suffix of the row's label, "valuation_" + name.
        const char* name;
        float multiplier;
        // The row also shows its count and unit.
        bool perUnit;
        const char* unit;
        bool IsHeading() const;
    };
    static const std::array<Category, NumRows> s_categories;

    // Worlds this narrow are a menu backdrop, not a prison: no construction.
    static constexpr int MinValuedWidth = 20;

    void CreateComponents() override;
    void RenderEvent(DialogRenderEvent* event) override;

    // Draws the valuation from (x, y) across w; returns the y below the last rule.
    float RenderValuation(float x, float y, float w);

    // Cells are read through the world's accessor, which is not const.
    static Counts CountValuation(World& world);
    // Truncated to whole dollars after each row.
    static int Total(const Counts& counts);
};
