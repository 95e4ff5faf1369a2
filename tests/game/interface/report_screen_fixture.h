#pragma once

#include <string>
#include <vector>

#include "debug/slice_clock.h"
#include "dialog/dialog_component.h"
#include "interface/reports_window.h"
#include "interface_fixture.h"
#include "render/recording_renderer.h"
#include "text/language_table.h"

// Rebuilt in place of a fixture lost to a clash of file names: the report
// screens in the interface's application, with the game's English texts,
// the dialogs on a clock the test moves and drawn on a recording renderer.
class ReportScreenFixture : public InterfaceFixture
{
protected:
    class ManualClock : public SliceClock
    {
    public:
        double Now() override { return m_now; }
        double m_now = 100.0;
    };

    void SetUp() override
    {
        m_language.Load("data/language/english.txt", false);
        g_languageTable = &m_language;
        InterfaceFixture::SetUp();
        ReadDesign(g_soundSystem->GetBlueprints(), "OBJECT _Reports\n"
                                                   " EVENT JobQueued\n  SOUNDNAME beep\n END\n"
                                                   " EVENT JobInProgress\n  SOUNDNAME beep\n END\n"
                                                   "END\n");
        m_dialogs->SetClock(&m_clock);
    }
    void TearDown() override
    {
        InterfaceFixture::TearDown();
        g_renderer = nullptr;
        g_languageTable = nullptr;
        ReportsWindow::s_currentReportId = -1;
        ReportsWindow::s_highlightedTab = -1;
        ReportsWindow::s_minimised = false;
    }

    template <class Screen>
    Screen* Open(int reportId)
    {
        ReportsWindow::OpenReportsScreen(reportId);
        return dynamic_cast<Screen*>(m_dialogs->FindOpenWindow(ReportsWindow::WindowName));
    }

    // One frame in the application's order: the dialogs take the input,
    // the interface steps, and the windows are drawn afresh on the recorder.
    void Step()
    {
        m_clock.m_now += kFrameSeconds;
        m_dialogs->Update();
        Frame();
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

    // The recorded shapes of the kind that start within the component.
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

    // A left click in the middle of the component, long after the last one.
    void ClickOn(const DialogWindow& window, const DialogComponent& component)
    {
        m_clock.m_now += DialogManager::DoubleClickTime;
        MoveMouse(static_cast<int>(window.m_x + component.m_x + component.m_w / 2.0f),
                  static_cast<int>(window.m_y + component.m_y + component.m_h / 2.0f));
        Steps(2);
        Button(SDL_BUTTON_LEFT, true);
        Steps(2);
        Button(SDL_BUTTON_LEFT, false);
        Steps(2);
    }

    LanguageTable m_language;
    ManualClock m_clock;
    RecordingRenderer m_renderer;
};
