#pragma once

#include <string>
#include <vector>

#include "interface/reports_window.h"

class DropDownMenu;
class World;

// The Regime report: the day's 24 hours, each painted with its activity,
// beside a palette of activities. Clicking a tool picks it and clicking an
// hour paints it; a red line marks the time now. Two menus set the meals'
// quantity and variety, and two captions show what food costs.
class RegimeWindow : public ReportsWindow
{
public:
    static constexpr const char* LayoutName = "report-regime.txt";
    static constexpr const char* HoursName = "List";
    static constexpr const char* ToolsName = "Tools";
    static constexpr const char* QuantityName = "MealQuantity";
    static constexpr const char* VarietyName = "MealVariety";

    RegimeWindow();

    void CreateComponents() override;
    // Shows the current world's meal settings in the menus, or disables
    // them while there is no world.
    bool Update() override;
    void InputEvent(DialogInputEvent* event) override;
    void RenderEvent(DialogRenderEvent* event) override;

    void RenderTool(float x, float y, float w, float h, int index);
    void RenderRegimeHour(float x, float y, float w, float h, int hour);

    const std::vector<int>& GetTools() const { return m_tools; }
    int GetSelectedTool() const { return m_selectedTool; }
    // "12:30am" for half past midnight: a 12-hour clock of game minutes.
    static std::string FormatTime(double minutes);
    // "12am", "1pm": an hour's label.
    static std::string FormatHour(int hour);

private:
    // The menus write these, never the world: a menu outlives the world it
    // was shown for, so the window hands each choice to the world of the
    // moment.
    struct MealMenu
    {
        const char* name;
        int World::*setting;
        // Options run from this value to high.
        int lowestValue;
        int value;
    };
    void BindMealMenus();

    std::vector<int> m_tools;
    int m_selectedTool = 0;
    MealMenu m_mealMenus[2];
};
