#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug/hi_res_time.h"
#include "debug/slice_clock.h"
#include "dialog/components/drop_down_menu.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "english_texts.h"
#include "gucci/fake_input_manager.h"
#include "gucci/fake_window_manager.h"
#include "interface/reports_window.h"
#include "render/recording_renderer.h"
#include "sound/sound_fixture.h"
#include "sound/sound_system.h"
#include "still_clock.h"
#include "world/work/research_system.h"
#include "world/work/supply_chain.h"
#include "world_fixture.h"

// A report screen open, undocked, on a 1280 x 720 screen in a new world
// with the game's English texts. The dialogs draw onto a renderer that
// takes down shapes and texts; the mouse and its buttons are set by hand
// for each drawn frame, and sounds are kept by a recording mixer.
class RulesReportFixture : public WorldFixture
{
protected:
    static constexpr int kScreenW = 1280;
    static constexpr int kScreenH = 720;
    static constexpr double kFrameSeconds = 1.0 / 30.0;

    void SetUp() override
    {
        WorldFixture::SetUp();
        g_windowManager = &m_screen;
        g_inputManager = &m_input;
        g_dialogManager = &m_manager;
        g_renderer = &m_renderer;
        m_manager.SetClock(&m_clock);
        SetFrameTime(kFrameSeconds);
        m_sound.Start(&m_game);
        m_sound.m_samples->AddSample("tick", 1, 22050, 100);
        g_soundSystem->GetBlueprints().ClearAll();
        ReadDesign(g_soundSystem->GetBlueprints(), "OBJECT _Reports\n EVENT FireStaff\n  SOUNDNAME tick\n END\nEND\n");
    }
    void TearDown() override
    {
        m_sound.Stop();
        SetFrameTime(0.0);
        m_manager.CloseAllWindows();
        m_manager.Update();
        g_renderer = nullptr;
        g_dialogManager = nullptr;
        g_inputManager = nullptr;
        g_windowManager = nullptr;
        WorldFixture::TearDown();
        ReportsWindow::s_currentReportId = -1;
        ReportsWindow::s_highlightedTab = -1;
        ReportsWindow::s_minimised = false;
    }

    template <class Screen>
    Screen* Open(int reportId)
    {
        ReportsWindow::OpenReportsScreen(reportId);
        auto* screen = dynamic_cast<Screen*>(
            m_manager.GetWindow(m_manager.LookupWindowId(ReportsWindow::WindowName)));
        EXPECT_NE(screen, nullptr) << "report " << reportId;
        return screen;
    }

    // The screen position of a component's top-left corner.
    static Vector2 Corner(const DialogWindow& window, const DialogComponent& component)
    {
        return Vector2(window.m_x + component.m_x, window.m_y + component.m_y);
    }

    enum Button
    {
        ButtonUp,
        ButtonPressed,  // went down in this frame
        ButtonHeld,
        ButtonReleased,  // came up in this frame
    };
    // One frame drawn with the mouse at (x, y) and the left button so; the
    // recording starts afresh. The dialogs' clock moves on by a frame.
    void Draw(float x, float y, Button button = ButtonUp)
    {
        m_clock.m_now += kFrameSeconds;
        m_input.m_mouseX = static_cast<int>(x);
        m_input.m_mouseY = static_cast<int>(y);
        m_input.m_lmbClicked = button == ButtonPressed;
        m_input.m_lmb = button == ButtonPressed || button == ButtonHeld;
        m_input.m_lmbUnClicked = button == ButtonReleased;
        m_renderer.m_shapes.clear();
        m_renderer.m_texts.clear();
        m_manager.Render();
        m_input.m_lmbClicked = false;
        m_input.m_lmbUnClicked = false;
    }

    // Every recorded text exactly so.
    std::vector<RecordedText> TextsNamed(const std::string& text) const
    {
        std::vector<RecordedText> found;
        for (const RecordedText& recorded : m_renderer.m_texts)
        {
            if (recorded.text == text)
                found.push_back(recorded);
        }
        return found;
    }
    bool HasFill(const Colour& colour) const
    {
        for (const Shape& shape : m_renderer.m_shapes)
        {
            if (shape.kind == Shape::KindRectFill && shape.colour == colour)
                return true;
        }
        return false;
    }

    // Researched with everything before it, and its head hired.
    void Activate(int item)
    {
        for (int step = item; step > ResearchSystem::ItemNone && step < ResearchSystem::NumItems;
             step = ResearchSystem::s_researchItems[step].m_prerequisite)
            ResearchSystem::s_researchItems[step].m_progress = 1.0f;
        int head = ResearchSystem::MapResearchOntoEntityType(item);
        if (head >= 0)
            m_world->m_supplyChain->m_onSite[head] = 1;
    }

    // A new world in place of the old, as a load or a land purchase makes
    // one, at another address than the old while both are alive.
    void ReplaceWorld()
    {
        World* old = m_app.m_world;
        m_app.m_world = new World;
        m_app.m_world->Initialise(kWidth, kHeight);
        m_world = m_app.m_world;
        delete old;
    }
    // The option of the open drop-down list that chooses the value, pressed.
    static void PressOption(int value)
    {
        DropDownWindow* list = DropDownWindow::GetOpenWindow();
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->m_components.Size(); ++i)
        {
            auto* option = dynamic_cast<DropDownMenuOption*>(list->m_components[i]);
            if (option && option->m_value == value)
            {
                DialogInputEvent press;
                press.m_type = DialogInputEvent::TypeMouseDown;
                press.m_key = 0;
                option->InputEvent(&press);
                return;
            }
        }
        ADD_FAILURE() << "no option " << value;
    }

    static int Played(const char* fullEventName) { return g_soundSystem->NumInstances(SoundObjectId(), fullEventName); }

    // A plain window in front of everything, over the rectangle.
    DialogWindow* CoverWith(const char* name, float x, float y, float w, float h)
    {
        auto* cover = new DialogWindow;
        cover->SetName(name);
        cover->SetSize(w, h);
        m_manager.RegisterWindow(cover, nullptr);
        cover->SetPosition(x, y);
        return cover;
    }

    EnglishTexts m_language;
    FakeWindowManager m_screen{kScreenW, kScreenH};
    FakeInputManager m_input;
    DialogManager m_manager;
    StillClock m_clock;
    RecordingRenderer m_renderer;
    TestGame m_game;
    RecordingSoundSystem m_sound;
};
