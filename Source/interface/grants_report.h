#pragma once

#include <string>
#include <vector>

#include "interface/reports_window.h"
#include "text/lstring.h"

class Objective;
class SelectionList;

// The "Grants" report: the government grants on offer, one tall row each
// with its money and the start of its description. A click on a row
// accepts the grant: its advance is paid and its objectives become the
// player's.
class GrantsWindow : public ReportsWindow
{
public:
    static constexpr const char* LayoutName = "report-grants.txt";
    static constexpr const char* ListName = "List";
    // A grant's row shows at most this many lines of its description.
    static constexpr int MaxDescriptionLines = 4;

    GrantsWindow();

    void CreateComponents() override;
    void RenderEvent(DialogRenderEvent* event) override;
    void InputEvent(DialogInputEvent* event) override;

    // The offered top-level grants again, in offer order.
    void RefreshGrantList();
    void RenderGrant(const Objective* grant, float x, float y, float w, float h);
    // What the grant and its parts pay, as the row shows it; empty when
    // they pay nothing.
    static LString GetMoneyText(const std::string& grant);

    const std::vector<std::string>& GetGrantNames() const { return m_grantNames; }

private:
    SelectionList* GetList() const;
    // The grant the row component shows, or empty.
    std::string GrantShownBy(int componentId) const;

    std::vector<std::string> m_grantNames;
};
