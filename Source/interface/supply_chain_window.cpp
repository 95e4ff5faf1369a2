/*
 * Shows and drives the supply-chain table. The constructor lists every object type index, and
 * CreateComponents sizes the selection list to that many rows. Each row's render and click events
 * map the row index back through m_types to its type. Rows are drawn from the world's Supplychain
 * counters in a name column and a figures column. A click buys a full stack through the supply
 * chain and charges it to the finance system. IsMaterialWanted and FlashPhase are static so the
 * status toolbar can share the same flash on its deliveries toggle.
 */
#include "interface/supply_chain_window.h"

#include <cmath>

#include "app.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "text/lstring.h"
#include "world/material_library.h"
#include "world/objective.h"
#include "world/objective_system.h"
#include "world/work/finance_system.h"
#include "world/work/supply_chain.h"
#include "world/world.h"

namespace
{
// The shares add up to 1, so the second column ends at the row's right edge. A quarter of the
// width goes to the name.
constexpr float kColumnShares[SupplyChainWindow::NumColumns] = {0.25f, 0.75f};
constexpr const char* kColumnHeadings[SupplyChainWindow::NumColumns] = {"ITEM", "ON-SITE"};
constexpr float kRowHeight = 24.0f;
constexpr float kRowGap = 6.0f;
constexpr float kTextInset = 10.0f;
constexpr float kHeadingSize = 20.0f;
constexpr float kHeadingRise = 10.0f;
constexpr float kFigureSize = 15.0f;
// Half the figure size: the baseline sits that far above the row's middle.
constexpr float kFigureRise = 7.5f;
const Colour kSeparator(255, 255, 255, 100);
const Colour kRowFill(255, 255, 255, 50);
const Colour kNameFill(160, 160, 250, 190);
const Colour kAvailableColour(0, 0, 255, 255);
const Colour kOrderedColour(0, 255, 0, 255);
const Colour kInUseColour(255, 255, 0, 255);
const Colour kRequiredColour(255, 0, 0, 255);
constexpr const char* kNameFont = "verdana";
// Where each figure stands, as shares of the second column.
constexpr float kAvailableAt = 0.01f;
constexpr float kOrderedAt = 0.25f;
constexpr float kInUseAt = 0.5f;
constexpr float kRequiredAt = 0.7f;
constexpr float kTotalAt = 0.9f;
// Peak alpha of a flashing row's white cover, reached at the start of each beat.
constexpr int kFlashAlpha = 155;

// Null when there is no app or no world, so every caller checks it before touching world systems.
World* AppWorld()
{
    return g_app ? g_app->m_world : nullptr;
}
}  // namespace

SupplyChainWindow::SupplyChainWindow()
{
    // Row i holds type i. Only the constructor writes m_types, so a row index and its type
    // coincide.
    for (int type = 0; type < MaterialLibrary::NumObjectTypes; ++type)
        m_types.PutDataAtEnd(type);
}

void SupplyChainWindow::ToggleSupplyChain()
{
    if (!g_dialogManager)
        return;
    // A second toggle closes the open window instead of stacking another.
    if (DialogWindow* open = g_dialogManager->FindOpenWindow(WindowName))
    {
        open->Close();
        return;
    }
    // No pointer is kept here; later toggles find the window through the dialog manager by
    // WindowName.
    auto* window = new SupplyChainWindow;
    g_dialogManager->RegisterWindow(window, nullptr);
    window->Centralise();
}

bool SupplyChainWindow::IsMaterialWanted(int type)
{
    World* world = AppWorld();
    if (!world)
        return false;
    const LList<Objective*>& objectives = world->m_objectiveSystem->Objectives();
    for (int i = 0; i < objectives.Size(); ++i)
    {
        const Objective* objective = objectives[i];
        // Only pending objectives of the materials kind count, so the flash stops once they are no
        // longer pending.
        if (objective->m_type != Objective::KindMaterialsAvailable || !objective->IsPending())
            continue;
        // Objectives name the material by its template name, so matching is by string. Type -1
        // short-circuits before GetObject is called.
        if (type < 0 || objective->m_string1 == MaterialLibrary::GetObject(type).m_name)
            return true;
    }
    return false;
}

float SupplyChainWindow::FlashPhase()
{
    const double now = g_dialogManager ? g_dialogManager->Now() : 0.0;
    // Wraps the clock into [0, 2): at 5.5 seconds the phase is 1.5.
    return static_cast<float>(std::fmod(now, kFlashPeriod));
}

void SupplyChainWindow::CreateComponents()
{
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
    if (auto* list = dynamic_cast<SelectionList*>(GetComponent(ListName)))
    {
        // These are set before CreateSelectionList so the list is created with one row per type
        // and these sizes.
        list->m_numItems = m_types.Size();
        list->m_itemHeight = kRowHeight;
        list->m_itemGap = kRowGap;
        list->CreateSelectionList();
    }
}

void SupplyChainWindow::InputEvent(DialogInputEvent* event)
{
    DialogWindow::InputEvent(event);
    const auto* row = dynamic_cast<const SelectionListItem*>(event->m_component);
    // Disabled rows ignore clicks, just as RenderEvent draws figures only for enabled rows.
    if (row && row->m_enabled && event->LeftClick())
        OrderRow(row->GetIndex());
}

void SupplyChainWindow::OrderRow(int index)
{
    World* world = AppWorld();
    if (!world || !m_types.ValidIndex(index))
        return;
    const int type = m_types[index];
    const ObjectTemplate& object = MaterialLibrary::GetObject(type);
    // A whole stack is bought: a stack of 10 at price 50 costs 500. Affordability is checked
    // first, so a refused purchase changes neither the order nor the money.
    const int cost = object.m_maxStackSize * object.m_price;
    if (!world->m_financeSystem->CanAfford(cost))
        return;
    // The order and the charge use the same stack size, and the charge is booked under the
    // object's name.
    world->m_supplyChain->OrderObject(type, object.m_maxStackSize);
    world->m_financeSystem->IncurCost(cost, object.m_name);
}

void SupplyChainWindow::RenderEvent(DialogRenderEvent* event)
{
    DialogWindow::RenderEvent(event);
    if (!g_renderer || !event->m_component)
        return;
    // Rows take precedence; the title bar is recognised by its component name.
    const auto* row = dynamic_cast<const SelectionListItem*>(event->m_component);
    if (row && row->m_enabled)
        RenderRow(event);
    else if (event->m_component->m_name == TitleBarName)
        RenderRow_Title(event);
}

void SupplyChainWindow::GetColumnWidths(float (&shares)[NumColumns])
{
    for (int column = 0; column < NumColumns; ++column)
        shares[column] = kColumnShares[column];
}

void SupplyChainWindow::RenderRow_Title(DialogRenderEvent* event)
{
    const DialogComponent& bar = *event->m_component;
    float shares[NumColumns];
    GetColumnWidths(shares);
    float x = event->m_x;
    const float y = event->m_y;
    for (int column = 0; column < NumColumns; ++column)
    {
        g_renderer->Line(x, y, x, y + bar.m_h, kSeparator, 1.0f);
        g_renderer->Text(x + kTextInset, y + bar.m_h / 2.0f - kHeadingRise, White, kHeadingSize,
                         MakeLString(kColumnHeadings[column]));
        // Each heading starts at its column's left edge plus the inset. On a 400-pixel bar the
        // boundaries fall at x and x+100.
        x += shares[column] * bar.m_w;
    }
}

void SupplyChainWindow::RenderRow(DialogRenderEvent* event)
{
    World* world = AppWorld();
    const auto* row = dynamic_cast<const SelectionListItem*>(event->m_component);
    // A non-row gets index -1, which fails ValidIndex below, so nothing is drawn.
    const int index = row ? row->GetIndex() : -1;
    if (!world || !m_types.ValidIndex(index))
        return;
    const int type = m_types[index];
    const Supplychain& stock = *world->m_supplyChain;
    const float w = row->m_w;
    const float h = row->m_h;
    float x = event->m_x;
    const float y = event->m_y;
    g_renderer->RectFill(x, y, w, h, kRowFill);
    // Wanted-ness is checked once per row, while the flash phase is read again for each column.
    const bool flash = IsMaterialWanted(type);
    // Centres the 15-pixel figures on the row: with h=24 the baseline sits at y+12-7.5 = y+4.5.
    const float baseline = y + 0.5f * h - kFigureRise;
    float shares[NumColumns];
    GetColumnWidths(shares);
    for (int column = 0; column < NumColumns; ++column)
    {
        // Column width in pixels. The figures sit at fixed shares of it: with c=300 the ordered
        // figure is centred at x+75 and the total starts at x+270.
        const float c = shares[column] * w;
        g_renderer->Line(x, y, x, y + h, kSeparator, 1.0f);
        if (column == 0)
        {
            g_renderer->RectFill(x, y, c, h, kNameFill);
            g_renderer->SetFont(kNameFont, false);
            g_renderer->Text(x + kTextInset, baseline, Black, kFigureSize,
                             MakeLString(MaterialLibrary::GetObject(type).m_name));
            g_renderer->SetFont("", false);
        }
        else
        {
            // Each figure appears only when positive, so a zero count leaves its slot blank.
            if (stock.m_available[type] > 0)
                g_renderer->Text(x + kAvailableAt * c, baseline, kAvailableColour, kFigureSize,
                                 ToLString("%d avail", stock.m_available[type]));
            if (stock.m_onOrder[type] > 0)
                g_renderer->TextCentre(x + kOrderedAt * c, baseline, kOrderedColour, kFigureSize,
                                       ToLString("(+%d ordered)", stock.m_onOrder[type]));
            if (stock.m_inUse[type] > 0)
                g_renderer->Text(x + kInUseAt * c, baseline, kInUseColour, kFigureSize,
                                 ToLString("(+%d in-use)", stock.m_inUse[type]));
            if (stock.m_required[type] >= 1)
                g_renderer->Text(x + kRequiredAt * c, baseline, kRequiredColour, kFigureSize,
                                 ToLString("(%d req)", stock.m_required[type]));
            if (stock.m_onSite[type] >= 1)
                g_renderer->Text(x + kTotalAt * c, baseline, White, kFigureSize,
                                 ToLString("= %d", stock.m_onSite[type]));
        }
        // The cover is drawn per column after its text, so it lies over both the name and the
        // figures. Its alpha runs from 155 down to 0 across the two-second beat.
        if (flash)
        {
            const float t = FlashPhase();
            g_renderer->RectFill(x, y, c, h,
                                 Colour(255, 255, 255, static_cast<int>((1.0f - 0.5f * t) * kFlashAlpha)));
        }
        // The next column starts where this one ends, and it draws its own separator line there.
        x += c;
    }
}
