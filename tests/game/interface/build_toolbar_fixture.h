#pragma once

#include <string>

#include "app.h"
#include "debug/slice_clock.h"
#include "dialog/components/icon_box.h"
#include "interface/build_toolbar.h"
#include "interface_fixture.h"
#include "still_clock.h"
#include "world/work/research_system.h"
#include "world/work/supply_chain.h"

// The interface with its modes bar open, stepped in the application's frame
// order: the dialogs take the last frame's input, the input closes the
// frame, the interface steps and the windows are drawn, so buttons the
// toolbar draws see the frame's click.
class BuildToolbarFixture : public InterfaceFixture
{
protected:
    void SetUp() override
    {
        InterfaceFixture::SetUp();
        g_soundSystem->GetBlueprints().ClearAll();
        ReadDesign(g_soundSystem->GetBlueprints(), std::string(kInterfaceSounds) +
                                                       "OBJECT _Contraband\n"
                                                       " EVENT ShakedownStart\n  SOUNDNAME beep\n END\n"
                                                       "END\n");
        m_dialogs->SetClock(&m_clock);
        m_bar = BuildToolbar::OpenModesBar();
        ToolbarFrame();
    }
    void TearDown() override
    {
        m_app.CloseCampaign();
        InterfaceFixture::TearDown();
    }

    void ToolbarFrame()
    {
        m_clock.m_now += kFrameSeconds;
        m_dialogs->Update();
        Frame();
        m_dialogs->Render();
    }
    void ClickAt(float x, float y)
    {
        // Long enough after the last that the two never make a double click.
        m_clock.m_now += DialogManager::DoubleClickTime;
        MoveMouse(static_cast<int>(x), static_cast<int>(y));
        ToolbarFrame();
        ToolbarFrame();
        Button(SDL_BUTTON_LEFT, true);
        ToolbarFrame();
        ToolbarFrame();
        Button(SDL_BUTTON_LEFT, false);
        ToolbarFrame();
        ToolbarFrame();
    }

    // Researched with everything before it, and its head on site.
    void Activate(int item)
    {
        for (int step = item; step > ResearchSystem::ItemNone && step < ResearchSystem::NumItems;
             step = ResearchSystem::s_researchItems[step].m_prerequisite)
            ResearchSystem::s_researchItems[step].m_progress = 1.0f;
        const int head = ResearchSystem::MapResearchOntoEntityType(item);
        if (head >= 0)
            m_world->m_supplyChain->m_onSite[head] = 1;
    }

    static IconBox* Box(const BuildToolbar* toolbar)
    {
        return dynamic_cast<IconBox*>(toolbar->GetComponent(BuildToolbar::IconBoxName));
    }
    BuildToolbar* SubToolbar() const
    {
        int id = m_dialogs->LookupWindowId(BuildToolbar::SubToolbarName);
        auto* toolbar = dynamic_cast<BuildToolbar*>(m_dialogs->GetWindow(id));
        return toolbar && !toolbar->HasShutdown() ? toolbar : nullptr;
    }

    StillClock m_clock;
    BuildToolbar* m_bar = nullptr;
};
