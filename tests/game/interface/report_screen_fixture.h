#pragma once

#include <string>
#include <vector>

#include "debug/slice_clock.h"
#include "dialog/dialog_component.h"
#include "english_texts.h"
#include "interface/reports_window.h"
#include "interface_fixture.h"
#include "render/recording_renderer.h"
#include "still_clock.h"
#include "world/work/research_system.h"
#include "world/work/supply_chain.h"
#include "world/world.h"

// The report screens' own sounds, each on the interface fixture's silent sample.
constexpr const char* kReportScreenSounds =
    "OBJECT _Bureaucracy\n"
    " EVENT EnterScreen\n  SOUNDNAME beep\n END\n"
    " EVENT ExitScreen\n  SOUNDNAME beep\n END\n"
    "END\n"
    "OBJECT _Reports\n"
    " EVENT TabRollover\n  SOUNDNAME beep\n END\n"
    " EVENT TabSelect\n  SOUNDNAME beep\n END\n"
    " EVENT JobQueued\n  SOUNDNAME beep\n END\n"
    " EVENT JobInProgress\n  SOUNDNAME beep\n END\n"
    "END\n";

// The research item done with everything before it, and the head of its
// department, if it has one, on the payroll.
inline void ActivateResearch(World& world, int item)
{
    for (int step = item; step > ResearchSystem::ItemNone && step < ResearchSystem::NumItems;
         step = ResearchSystem::s_researchItems[step].m_prerequisite)
        ResearchSystem::s_researchItems[step].m_progress = 1.0f;
    int head = ResearchSystem::MapResearchOntoEntityType(item);
    if (head >= 0)
        world.m_supplyChain->m_onSite[head] = 1;
}

// A report screen open in the game's interface with its English texts:
// frames run as the application runs them (the dialogs' update, the
// interface, the dialogs drawn on a recording renderer), clicks are SDL
// events routed by the dialog manager on a clock that stands still.
class ReportScreenFixture : public InterfaceFixture
{
protected:
    void SetUp() override
    {
        InterfaceFixture::SetUp();
        ReadDesign(g_soundSystem->GetBlueprints(), kReportScreenSounds);
        m_dialogs->SetClock(&m_clock);
    }
    void TearDown() override
    {
        m_dialogs->CloseAllWindows();
        m_dialogs->Update();
        InterfaceFixture::TearDown();
        ReportsWindow::s_currentReportId = -1;
        ReportsWindow::s_highlightedTab = -1;
        ReportsWindow::s_attached = false;
        ReportsWindow::s_minimised = false;
    }

    // The report's screen, opened as the top bar opens it.
    template <class T>
    T* Open(int reportId)
    {
        ReportsWindow::OpenReportsScreen(reportId);
        auto* screen = dynamic_cast<T*>(m_dialogs->FindOpenWindow(ReportsWindow::WindowName));
        EXPECT_NE(screen, nullptr) << "report " << reportId;
        return screen;
    }

    // One frame with the screens drawn afresh on the recording renderer;
    // the interface draws nothing, as in a game without a screen.
    void Step()
    {
        m_input->Advance();
        SetFrameTime(kFrameSeconds);
        m_dialogs->Update();
        Ui().UpdateAndRender();
        m_renderer.m_shapes.clear();
        m_renderer.m_texts.clear();
        g_renderer = &m_renderer;
        m_dialogs->Render();
        g_renderer = nullptr;
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Step();
    }

    // A left click in the middle of the window's component, long enough
    // after the last that the two never make a double click.
    void ClickOn(const DialogWindow& window, const DialogComponent& component)
    {
        m_clock.m_now += DialogManager::DoubleClickTime;
        MoveMouse(static_cast<int>(window.m_x + component.m_x + 0.5f * component.m_w),
                  static_cast<int>(window.m_y + component.m_y + 0.5f * component.m_h));
        Step();
        Button(SDL_BUTTON_LEFT, true);
        Step();
        Button(SDL_BUTTON_LEFT, false);
        Step();
    }

    // The shapes of the kind that start inside the component's rectangle on the screen.
    std::vector<Shape> ShapesIn(const DialogWindow& window, const DialogComponent& component, Shape::Kind kind) const
    {
        float left = window.m_x + component.m_x;
        float top = window.m_y + component.m_y;
        std::vector<Shape> found;
        for (const Shape& shape : m_renderer.m_shapes)
        {
            if (shape.kind == kind && shape.from.x >= left && shape.from.x <= left + component.m_w &&
                shape.from.y >= top && shape.from.y <= top + component.m_h)
                found.push_back(shape);
        }
        return found;
    }

    EnglishTexts m_language;
    StillClock m_clock;
    RecordingRenderer m_renderer;
};
