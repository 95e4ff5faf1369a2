#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug/slice_clock.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_window.h"
#include "gucci/fake_input_manager.h"
#include "gucci/fake_window_manager.h"
#include "still_clock.h"

// One event as a window received it.
struct ReceivedEvent
{
    int m_windowId;
    int m_type;
    int m_componentId;
    int m_key;

    bool operator==(const ReceivedEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ReceivedEvent& event)
{
    return out << "{window " << event.m_windowId << ", type " << event.m_type << ", component "
               << event.m_componentId << ", key " << event.m_key << "}";
}

// A window that takes down every event it is handed, before the base
// dispatch, into a log the test shares between its windows.
class RecordingWindow : public DialogWindow
{
public:
    explicit RecordingWindow(std::vector<ReceivedEvent>* log) : m_log(log) {}

    void InputEvent(DialogInputEvent* event) override
    {
        if (m_log)
            m_log->push_back({m_id, event->m_type, event->m_componentId, event->m_key});
        DialogWindow::InputEvent(event);
    }

private:
    std::vector<ReceivedEvent>* m_log;
};

// A dialog manager on an 800 x 600 screen without a window, with input and
// time under the test's hand.
class DialogFixture : public ::testing::Test
{
protected:
    static constexpr int kScreenW = 800;
    static constexpr int kScreenH = 600;

    void SetUp() override
    {
        g_windowManager = &m_screen;
        g_inputManager = &m_input;
        g_dialogManager = &m_manager;
        m_manager.SetClock(&m_clock);
    }
    void TearDown() override
    {
        g_dialogManager = nullptr;
        g_inputManager = nullptr;
        g_windowManager = nullptr;
    }

    // A recording window at (x, y) of w x h with the title-bar buttons.
    RecordingWindow* OpenWindow(float x, float y, float w, float h, const std::string& name = "Test")
    {
        auto* window = new RecordingWindow(&m_log);
        window->SetName(name);
        window->SetPosition(x, y);
        window->SetSize(w, h);
        m_manager.RegisterWindow(window, nullptr);
        return window;
    }
    // A button of the window at (x, y) relative to it, 40 x 20.
    static int AddButton(DialogWindow* window, const std::string& name, float x, float y)
    {
        auto* button = DialogComponent::CreateDialogComponent(DialogComponent::TypeButton);
        button->SetProperties(name, x, y, 40.0f, 20.0f);
        return window->AddComponent(button);
    }

    // One frame: the listed events, then the manager's update.
    void Frame()
    {
        m_manager.Update();
        m_input.Clear();
    }
    void MoveTo(int x, int y)
    {
        m_input.MoveTo(x, y);
        Frame();
    }
    void Press(int button = 0)
    {
        m_input.Add(InputMouseDown, button);
        Frame();
    }
    void Release(int button = 0)
    {
        m_input.Add(InputMouseUp, button);
        Frame();
    }
    void Wait(double seconds) { m_clock.m_now += seconds; }
    // A left click quick enough to count and too late to pair with the one
    // before into a double click.
    void ClickAt(int x, int y)
    {
        Wait(DialogManager::DoubleClickTime);
        MoveTo(x, y);
        Press();
        Release();
    }
    // A click 5 pixels inside the component's top-left corner.
    void ClickOn(const DialogWindow& window, const DialogComponent& component)
    {
        ClickAt(static_cast<int>(window.m_x + component.m_x + 5), static_cast<int>(window.m_y + component.m_y + 5));
    }

    FakeWindowManager m_screen{kScreenW, kScreenH};
    FakeInputManager m_input;
    StillClock m_clock;
    DialogManager m_manager;
    std::vector<ReceivedEvent> m_log;
};
