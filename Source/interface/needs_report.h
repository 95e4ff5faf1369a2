#pragma once

#include <array>

#include "interface/reports_window.h"
#include "world/people/entity_needs_library.h"

class Prisoner;

// The "Needs" report: for every need of the prisoners, how many stand
// critical, high, medium or satisfied, as one bar on a common scale of
// prisoners, with a thin bar of those meeting the need right now. The
// numbers are recounted from the world every frame.
class NeedsWindow : public ReportsWindow
{
public:
    enum Band
    {
        BandCritical,
        BandHigh,
        BandMedium,
        BandSatisfied,
        // Those meeting the need now; apart from the other four.
        BandActive,
        NumBands
    };
    // Prisoners per band; fractions where one stands between two bands.
    using BandCounts = std::array<float, NumBands>;

    static constexpr const char* LayoutName = "report-needs.txt";

    void CreateComponents() override;
    bool Update() override;
    void RenderEvent(DialogRenderEvent* event) override;

    void UpdateNeedsLists();
    // Draws the graph from (x, y) across w; returns the y below it.
    float RenderTotalGraph(float x, float y, float w);

    // Adds one need of that value and action point to its bands.
    static void CountNeed(float value, float actionPoint, bool critical, BandCounts& counts);
    // The step between the numbers of the scale.
    static int ScaleStep(int prisoners);

    const BandCounts& GetCounts(int need) const { return m_counts[need]; }

private:
    void CountActive(const Prisoner& prisoner);
    void RenderNeedRow(int need, float x, float y, float labelW, float rowH, float unit, bool withBars);
    void RenderKey(float x, float y, float w, float labelW, float rowH);

    std::array<BandCounts, EntityNeedsLibrary::NumNeeds> m_counts{};
};
