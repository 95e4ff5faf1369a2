#pragma once

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "debug/hi_res_time.h"
#include "dialog/dialog_manager.h"
#include "gucci/fake_window_manager.h"
#include "gucci/input.h"
#include "gucci/input_sdl.h"
#include "gucci/sdl_events.h"
#include "sound/sound_fixture.h"
#include "sound/sound_system.h"
#include "world_fixture.h"

// Every event the interface's selection and hovering play, each on a silent
// sample, so a test can count what was played.
constexpr const char* kInterfaceSounds =
    "OBJECT _StaffControl\n"
    " EVENT HighlightUnit\n  SOUNDNAME beep\n END\n"
    " EVENT SelectUnit\n  SOUNDNAME beep\n END\n"
    " EVENT DeselectUnit\n  SOUNDNAME beep\n END\n"
    " EVENT ClearSelection\n  SOUNDNAME beep\n END\n"
    " EVENT MoveOrder\n  SOUNDNAME beep\n END\n"
    "END\n"
    "OBJECT _Reports\n"
    " EVENT SelectPrisoner\n  SOUNDNAME beep\n END\n"
    "END\n"
    "OBJECT _Contraband\n"
    " EVENT OrderPrisonerSearch\n  SOUNDNAME beep\n END\n"
    " EVENT OrderCellSearch\n  SOUNDNAME beep\n END\n"
    "END\n";

// The interface of an application on a 200 x 160 map in a 1280 x 720 window
// without a display: input arrives as SDL events through the game's own
// input manager, frames last 1/30 s, windows live in a real dialog manager,
// and sounds play on a recording mixer.
class InterfaceFixture : public WorldFixture
{
protected:
    static constexpr int kScreenW = 1280;
    static constexpr int kScreenH = 720;
    static constexpr int kMapW = 200;
    static constexpr int kMapH = 160;
    static constexpr double kFrameSeconds = 1.0 / 30.0;

    void SetUp() override
    {
        MakeWorld(kMapW, kMapH);
        std::memset(g_keys, 0, sizeof(g_keys));
        g_windowManager = &m_screen;
        m_input = std::make_unique<InputManagerSDL>();
        g_inputManager = m_input.get();
        m_dialogs = std::make_unique<DialogManager>();
        g_dialogManager = m_dialogs.get();
        m_sound.Start(&m_game);
        m_sound.m_samples->AddSample("beep", 1, 1000, 1000);
        g_soundSystem->GetBlueprints().ClearAll();
        ReadDesign(g_soundSystem->GetBlueprints(), kInterfaceSounds);
        Ui().m_camera.Set(kMapW / 2.0f, kMapH / 2.0f);
        Ui().m_zoom = Ui().m_targetZoom = 0.05f;
        MoveMouse(kScreenW / 2, kScreenH / 2);
        Frame();
    }

    void TearDown() override
    {
        WorldFixture::TearDown();
        m_sound.Stop();
        g_dialogManager = nullptr;
        m_dialogs.reset();
        g_inputManager = nullptr;
        m_input.reset();
        g_windowManager = nullptr;
        std::memset(g_keys, 0, sizeof(g_keys));
    }

    Interface& Ui() { return m_app.m_interface; }

    // One frame as the application runs it: the input's frame ends, then the
    // interface steps.
    void Frame()
    {
        m_input->Advance();
        SetFrameTime(kFrameSeconds);
        Ui().UpdateAndRender();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    void Send(SDL_Event event) { m_input->EventHandler(event.type, 0, 0, &event); }
    void Key(SDLKey key, bool down) { Send(KeyEvent(key, down)); }
    // Pressed in one frame, let go before the next.
    void TapKey(SDLKey key)
    {
        Key(key, true);
        Frame();
        Key(key, false);
    }
    void Button(Uint8 button, bool down) { Send(MouseButtonEvent(button, down, m_input->m_mouseX, m_input->m_mouseY)); }
    // Pressed in one frame and released in the next.
    void Click(Uint8 button)
    {
        Button(button, true);
        Frame();
        Button(button, false);
        Frame();
    }
    void MoveMouse(int x, int y) { Send(MouseMotionEvent(x, y, m_input->m_mouseX, m_input->m_mouseY)); }
    // The window pixel over a world point, in the current view.
    void MoveMouseTo(const Vector2& world)
    {
        float left, right, top, bottom;
        Ui().GetViewBounds(left, right, top, bottom);
        MoveMouse(static_cast<int>((world.x - left) / Ui().m_zoom), static_cast<int>((world.y - top) / Ui().m_zoom));
    }
    // The left button pressed over a world point: a frame for the move, one for the press.
    void PressLeftAt(const Vector2& world)
    {
        MoveMouseTo(world);
        Frame();
        Button(SDL_BUTTON_LEFT, true);
        Frame();
    }

    // How often the event of the object type was played so far.
    static int Played(const std::string& objectType, const std::string& event)
    {
        return g_soundSystem->NumInstances(SoundObjectId(), (objectType + " " + event).c_str());
    }

    FakeWindowManager m_screen{kScreenW, kScreenH};
    std::unique_ptr<InputManagerSDL> m_input;
    std::unique_ptr<DialogManager> m_dialogs;
    TestGame m_game;
    RecordingSoundSystem m_sound;
};
