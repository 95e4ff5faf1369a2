#pragma once

#include <array>

#include "interface/reports_window.h"
#include "world/security/contraband_system.h"

// The "Contraband" report: for each kind of contraband, how much the prison
// holds (a red bar growing left) against how much the prisoners want (a
// blue bar growing right). The bars glide towards the contraband system's
// figures rather than jump.
class ContrabandWindow : public ReportsWindow
{
public:
    static constexpr const char* LayoutName = "report-contraband.txt";
    // The header row; the category rows are drawn by their property bit.
    static constexpr int HeaderRow = -1;
    using Figures = std::array<float, ContrabandSystem::NumCategories>;

    // Starts at the system's current figures.
    ContrabandWindow();

    void CreateComponents() override;
    // Eases the shown figures towards the current ones.
    bool Update() override;
    void RenderEvent(DialogRenderEvent* event) override;

    void RenderSupplyAndDemand(int bit, float x, float y, float w, float h);
    // tick: where the undelayed value lies, drawn in the "Debug" view.
    void RenderSupplyBox(float x, float y, float w, float h, float tick);
    void RenderDemandBox(float x, float y, float w, float h, float tick);
    void RenderKey(float x, float y, float w, float h);

    const Figures& GetShownSupply() const { return m_supply; }
    const Figures& GetShownDemand() const { return m_demand; }

private:
    void RenderCategoryRow(int category, float x, float y, float w, float h);

    Figures m_supply{};
    Figures m_demand{};
};
