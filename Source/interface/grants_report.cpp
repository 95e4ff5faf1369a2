/*
 * Lists the grants on offer in a selection list, one tall row for each top-level grant, meaning an
 * objective with an empty m_parent. m_grantNames holds the grants in the grant system's order. A
 * row's index picks its name, so RenderEvent can draw that grant and a left click can accept it.
 * After an acceptance the list is rebuilt at once. The money line adds up the grant and the
 * objectives whose m_parent names it.
 */
#include "interface/grants_report.h"

#include "app.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_renderer.h"
#include "render/multi_line_text.h"
#include "render/renderer.h"
#include "text/language_table.h"
#include "world/grant_system.h"
#include "world/objective.h"
#include "world/work/finance_system.h"
#include "world/world.h"

namespace
{

// Rows are tall enough for a title, the money and four lines of text.
constexpr float kRowHeight = 120.0f;
constexpr float kRowGap = 24.0f;
constexpr float kTextIndent = 10.0f;
constexpr float kTitleSize = 25.0f;
constexpr float kTextSize = 18.0f;

constexpr Colour kRowTop(0, 0, 0, 100);
constexpr Colour kRowBottom(0, 0, 0, 50);
constexpr Colour kMoneyColour(100, 0, 0, 255);
constexpr Colour kDescriptionColour(50, 50, 50, 255);

GrantSystem* GetGrants()
{
    // Null without an app or a world; every caller checks for that before using it.
    World* world = g_app ? g_app->m_world : nullptr;
    return world ? world->m_grantSystem.get() : nullptr;
}

}  // namespace

GrantsWindow::GrantsWindow()
{
    // Fills the names before any components exist; CreateComponents then sizes the list from them.
    RefreshGrantList();
}

SelectionList* GrantsWindow::GetList() const
{
    return dynamic_cast<SelectionList*>(GetComponent(ListName));
}

void GrantsWindow::CreateComponents()
{
    CreateFromLayout(LayoutName);
    if (SelectionList* list = GetList())
    {
        list->m_numItems = static_cast<int>(m_grantNames.size());
        list->m_itemHeight = kRowHeight;
        list->m_itemGap = kRowGap;
        list->CreateSelectionList();
    }
}

void GrantsWindow::RefreshGrantList()
{
    m_grantNames.clear();
    if (const GrantSystem* grants = GetGrants())
    {
        for (int i = 0; i < grants->m_grants.Size(); ++i)
        {
            // Only top-level grants get rows; their parts are counted in GetMoneyText.
            if (grants->m_grants[i]->m_parent.empty())
                m_grantNames.push_back(grants->m_grants[i]->m_name);
        }
    }
    if (SelectionList* list = GetList())
    {
        list->m_numItems = static_cast<int>(m_grantNames.size());
        list->UpdateSelectionList();
    }
}

std::string GrantsWindow::GrantShownBy(int componentId) const
{
    const auto* row = dynamic_cast<const SelectionListItem*>(GetComponent(componentId));
    if (!row)
        return std::string();
    int index = row->GetIndex();
    // Any index outside the names gives an empty name, which callers take as no grant.
    return index >= 0 && index < static_cast<int>(m_grantNames.size()) ? m_grantNames[index] : std::string();
}

void GrantsWindow::RenderEvent(DialogRenderEvent* event)
{
    ReportsWindow::RenderEvent(event);
    if (RenderScreenTitle(event))
        return;
    std::string name = GrantShownBy(event->m_component->m_id);
    const GrantSystem* grants = GetGrants();
    // GetGrant's result goes straight to RenderGrant, which returns on null.
    if (!name.empty() && grants)
        RenderGrant(grants->GetGrant(name), event->m_x, event->m_y, event->m_component->m_w,
                    event->m_component->m_h);
}

void GrantsWindow::InputEvent(DialogInputEvent* event)
{
    ReportsWindow::InputEvent(event);
    if (!event->LeftClick())
        return;
    std::string name = GrantShownBy(event->m_componentId);
    GrantSystem* grants = GetGrants();
    if (name.empty() || !grants)
        return;
    grants->AcceptGrant(name, true);
    // Gone from the offers at once, not at the next opening.
    RefreshGrantList();
}

LString GrantsWindow::GetMoneyText(const std::string& grant)
{
    const GrantSystem* grants = GetGrants();
    if (!grants)
        return LString();
    int advance = 0;
    int payment = 0;
    for (int i = 0; i < grants->m_grants.Size(); ++i)
    {
        const Objective& objective = *grants->m_grants[i];
        // Counts the grant itself and objectives one level below it; deeper descendants are not
        // added.
        if (objective.m_name != grant && objective.m_parent != grant)
            continue;
        advance += objective.m_grantAdvance;
        payment += objective.m_payment;
    }
    // Nothing positive to pay gives an empty text, and RenderGrant then leaves out the money line.
    if (payment <= 0 && advance <= 0)
        return LString();
    std::string text = FinanceSystem::PriceToString(advance);
    if (payment != 0 || advance < 1)
        text += " advance + " + FinanceSystem::PriceToString(payment) + " on completion";
    else
        text += " payment";
    return MakeLString(text);
}

void GrantsWindow::RenderGrant(const Objective* grant, float x, float y, float w, float h)
{
    if (!grant || !g_renderer)
        return;
    float textX = x + kTextIndent;
    g_renderer->RectFill(x, y, w, h, kRowTop, kRowBottom, true);
    // A title band of kTitleSize height goes over the row's gradient.
    g_renderer->RectFill(x, y, w, kTitleSize, kRowTop, kRowBottom, true);
    g_renderer->Text(textX, y, Black, kTitleSize, LookupGlobalPhrase("objective_" + grant->m_name));
    float row = y + kTitleSize;

    LString money = GetMoneyText(grant->m_name);
    if (!money.empty())
    {
        g_renderer->Text(textX, row, kMoneyColour, kTextSize, money);
        row += kTextSize;
    }

    MultiLineText description(LookupGlobalPhrase("objective_" + grant->m_name + "_description"), w - kTextIndent,
                              kTextSize);
    // The cap keeps the text inside the row: a 25 title, an 18 money line and 4 × 18 of
    // description make 115, within the 120 row height.
    for (int line = 0; line < description.NumLines() && line < MaxDescriptionLines; ++line)
    {
        g_renderer->Text(textX, row, kDescriptionColour, kTextSize, description[line]);
        row += kTextSize;
    }
}
