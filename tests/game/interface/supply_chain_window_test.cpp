/*
 * Exercises the status toolbar and the supply-chain table it opens, using PanelsFixture's click
 * and recording helpers. SetUp registers a toolbar at a fixed place and runs a frame so its icons
 * get positions. ClickIcon clicks an icon by name, Table returns the open table or null, and
 * ShowRow scrolls the table's list to a type. The tests check the view toggles, the order and
 * payment a row click makes at different balances, and which figures a row draws.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/components/icon_box.h"
#include "dialog/components/scroll_bar.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_renderer.h"
#include "interface/status_toolbar.h"
#include "interface/supply_chain_window.h"
#include "panels_fixture.h"
#include "render/world_renderer.h"
#include "world/work/finance_system.h"
#include "world/work/supply_chain.h"
#include "world/world.h"
#include "world/world_object.h"

// The status toolbar's toggles and the supply-chain table it opens: what a
// row shows and what clicking it orders and pays.
namespace
{

class SupplyChainWindowTest : public PanelsFixture
{
protected:
    void SetUp() override
    {
        PanelsFixture::SetUp();
        m_toolbar = new StatusToolbar;
        m_dialogs->RegisterWindow(m_toolbar, nullptr);
        // Left of where the table opens in the middle of the screen.
        m_toolbar->SetPosition(10.0f, 100.0f);
        // One frame lays out the toolbar before any click, because ClickIcon reads icon places
        // that exist only once drawn.
        ToolbarFrame();
    }

    void ClickIcon(const std::string& name)
    {
        auto* box = dynamic_cast<IconBox*>(m_toolbar->GetComponent(StatusToolbar::IconBoxName));
        // ASSERT_NE in this void helper leaves only the helper, not the calling test.
        ASSERT_NE(box, nullptr);
        for (int i = 0; i < box->m_icons.Size(); ++i)
        {
            const IconBoxItem& icon = *box->m_icons[i];
            if (icon.m_name != name)
                continue;
            // Once drawn, an icon's place is its caption's, under the picture.
            ClickAt(m_toolbar->m_x + box->m_x + icon.m_x + icon.m_w / 2.0f,
                    m_toolbar->m_y + box->m_y + icon.m_y - box->m_iconH / 2.0f);
            return;
        }
        // Reached only when no icon has the name, so a renamed icon fails the test instead of
        // clicking nothing.
        ADD_FAILURE() << "no icon " << name;
    }
    SupplyChainWindow* Table() const
    {
        // Returns null while the table is closed, which the toggle test checks after the second
        // Deliveries click.
        return dynamic_cast<SupplyChainWindow*>(m_dialogs->FindOpenWindow(SupplyChainWindow::WindowName));
    }
    // The table's row scrolled to the top to show the type.
    SelectionListItem* ShowRow(int type)
    {
        auto* list = dynamic_cast<SelectionList*>(Table()->GetComponent(SupplyChainWindow::ListName));
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        // List items are indexed by object type here: the scroll value set to the type brings that
        // row to the top, and GetItem takes the same number.
        if (ScrollBar* bar = list->GetScrollbar())
            bar->m_currentValue = type;
        return list->GetItem(type);
    }

    StatusToolbar* m_toolbar = nullptr;
};

TEST_F(SupplyChainWindowTest, TogglesFlipTheTableAndTheRendererViews)
{
    WorldRenderer& views = m_app.m_worldRenderer;
    const bool stats = views.m_stats;
    const bool gangs = views.m_gangs;
    // The jobs view is an integer level, not a flag, and is expected to start at 1.
    ASSERT_EQ(views.m_jobs, 1);

    ClickIcon(StatusToolbar::StatsIcon);
    ClickIcon(StatusToolbar::JobsIcon);
    ClickIcon(StatusToolbar::GangsIcon);
    EXPECT_EQ(views.m_stats, !stats);
    // One Jobs click drops the level to 0 and a second restores 1, while Stats and Gangs flip from
    // whatever they started as.
    EXPECT_EQ(views.m_jobs, 0);
    EXPECT_EQ(views.m_gangs, !gangs);
    ClickIcon(StatusToolbar::JobsIcon);
    EXPECT_EQ(views.m_jobs, 1);

    ClickIcon(StatusToolbar::DeliveriesIcon);
    SupplyChainWindow* table = Table();
    ASSERT_NE(table, nullptr);
    // The table opens centred horizontally on the screen.
    EXPECT_FLOAT_EQ(table->m_x + table->m_w / 2.0f, kScreenW / 2.0f);
    EXPECT_TRUE(StatusToolbar::IsIconOn(StatusToolbar::DeliveriesIcon));
    EXPECT_EQ(table->GetTypes().Size(), 106);
    ClickIcon(StatusToolbar::DeliveriesIcon);
    EXPECT_EQ(Table(), nullptr);
}

TEST_F(SupplyChainWindowTest, ARowClickBuysAFullStackWhenTheMoneyAllows)
{
    struct Case
    {
        int balance;
        int ordered;
        int paid;
    };
    // Each case gives the balance, the bricks expected in the order and the money expected spent:
    // 100 buys exactly one stack of 10, while 50 buys nothing and keeps the balance.
    const std::vector<Case> cases = {{10000, 10, 100}, {50, 0, 0}, {100, 10, 100}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.balance);
        // The order is cleared so each case starts with no bricks ordered.
        m_world->m_supplyChain->m_order.Clear();
        m_world->m_financeSystem->m_balance = c.balance;
        ClickIcon(StatusToolbar::DeliveriesIcon);
        ASSERT_NE(Table(), nullptr);
        // Frames before and after scrolling lay out the table and then the scrolled row before its
        // middle is clicked.
        ToolbarFrame();
        const SelectionListItem* row = ShowRow(WorldObject::TypeBrick);
        ASSERT_NE(row, nullptr);
        ToolbarFrame();
        ClickAt(Table()->m_x + row->m_x + row->m_w / 2.0f, Table()->m_y + row->m_y + row->m_h / 2.0f);
        EXPECT_EQ(m_world->m_supplyChain->m_order.m_counts[WorldObject::TypeBrick], c.ordered);
        EXPECT_EQ(m_world->m_financeSystem->m_balance, c.balance - c.paid);
        // Closing the table lets the next case open it fresh.
        ClickIcon(StatusToolbar::DeliveriesIcon);
    }
}

TEST_F(SupplyChainWindowTest, ARowShowsItsNameAndOnlyTheFiguresItHas)
{
    Supplychain& stock = *m_world->m_supplyChain;
    const int bricks = WorldObject::TypeBrick;
    const int steel = WorldObject::TypeSteel;
    stock.m_available[bricks] = 3;
    stock.m_onOrder[bricks] = 2;
    stock.m_onSite[bricks] = 5;
    ClickIcon(StatusToolbar::DeliveriesIcon);
    SupplyChainWindow* table = Table();
    ASSERT_NE(table, nullptr);

    for (int type : {bricks, steel})
    {
        SelectionListItem* row = ShowRow(type);
        ASSERT_NE(row, nullptr);
        ClearRecording();
        // A hand-built render event for the row alone, at its screen position, records only the
        // row's drawing.
        DialogRenderEvent event;
        event.m_component = row;
        event.m_x = table->m_x + row->m_x;
        event.m_y = table->m_y + row->m_y;
        table->RenderEvent(&event);
        // The row's own texts are drawn at size 15, over what the skin drew.
        std::vector<std::string> texts;
        for (const RecordedText& text : m_renderer.m_texts)
        {
            if (text.size == 15.0f)
                texts.push_back(text.text);
        }
        // Bricks with 3 available, 2 ordered and 5 on site show all four figures; steel, with none
        // set, shows only its name.
        if (type == bricks)
            EXPECT_EQ(texts, (std::vector<std::string>{"Brick", "3 avail", "(+2 ordered)", "= 5"}));
        else
            EXPECT_EQ(texts, std::vector<std::string>{"Steel"});
    }
}

}  // namespace
