#pragma once

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog/dialog_component.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_window.h"
#include "english_texts.h"
#include "gucci/fake_window_manager.h"
#include "gucci/input.h"
#include "gucci/input_sdl.h"
#include "render/recording_renderer.h"
#include "resource/resource.h"
#include "still_clock.h"

// Developer windows in a real dialog manager on a 1280 x 720 screen without
// a display, with the game's English texts: input arrives as SDL events
// through the game's own input manager, clicks are timed on a clock that
// moves only when the test says, and every frame is drawn on a recording
// renderer.
class DeveloperToolsFixture : public ::testing::Test
{
protected:
    static constexpr int kScreenW = 1280;
    static constexpr int kScreenH = 720;

    void SetUp() override
    {
        std::memset(g_keys, 0, sizeof(g_keys));
        g_windowManager = &m_screen;
        g_inputManager = &m_input;
        g_dialogManager = &m_dialogs;
        g_resource = &m_resource;
        g_renderer = &m_renderer;
        m_dialogs.SetClock(&m_clock);
    }
    void TearDown() override
    {
        m_dialogs.CloseAllWindows();
        m_dialogs.Update();
        g_renderer = nullptr;
        g_resource = nullptr;
        g_dialogManager = nullptr;
        g_inputManager = nullptr;
        g_windowManager = nullptr;
        std::memset(g_keys, 0, sizeof(g_keys));
    }

    // The frame's input reaches the dialogs, which update and are drawn.
    void Frame()
    {
        m_input.Advance();
        m_dialogs.Update();
        m_renderer.m_texts.clear();
        m_renderer.m_shapes.clear();
        m_dialogs.Render();
    }

    void Send(SDL_Event event) { m_input.EventHandler(event.type, 0, 0, &event); }
    void MoveMouse(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = static_cast<Uint16>(x);
        event.motion.y = static_cast<Uint16>(y);
        event.motion.xrel = static_cast<Sint16>(x - m_input.m_mouseX);
        event.motion.yrel = static_cast<Sint16>(y - m_input.m_mouseY);
        Send(event);
        Frame();
    }
    void Button(Uint8 button, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = button;
        event.button.x = static_cast<Uint16>(m_input.m_mouseX);
        event.button.y = static_cast<Uint16>(m_input.m_mouseY);
        Send(event);
        Frame();
    }
    // A single left click in the middle of a component of the window: the
    // clock moves on first, so it never pairs into a double click.
    void ClickOn(const DialogWindow& window, const DialogComponent& component)
    {
        MoveMouse(static_cast<int>(window.m_x + component.m_x + 0.5f * component.m_w),
                  static_cast<int>(window.m_y + component.m_y + 0.5f * component.m_h));
        m_clock.m_now += 1.0;
        Button(SDL_BUTTON_LEFT, true);
        Button(SDL_BUTTON_LEFT, false);
    }
    void Wheel(bool down)
    {
        Button(down ? SDL_BUTTON_WHEELDOWN : SDL_BUTTON_WHEELUP, true);
        Button(down ? SDL_BUTTON_WHEELDOWN : SDL_BUTTON_WHEELUP, false);
    }
    void Key(SDLKey key, Uint16 character, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = key;
        event.key.keysym.unicode = character;
        Send(event);
        Frame();
    }
    // Types the text key by key into the focused field (no capitals).
    void Type(const std::string& text)
    {
        for (char c : text)
        {
            Key(static_cast<SDLKey>(c), static_cast<Uint16>(c), true);
            Key(static_cast<SDLKey>(c), static_cast<Uint16>(c), false);
        }
    }
    void Enter()
    {
        Key(SDLK_RETURN, '\r', true);
        Key(SDLK_RETURN, '\r', false);
    }

    // The recorded texts drawn in the colour, in drawing order.
    std::vector<RecordedText> TextsIn(const Colour& colour) const
    {
        std::vector<RecordedText> found;
        for (const RecordedText& text : m_renderer.m_texts)
        {
            if (text.colour == colour)
                found.push_back(text);
        }
        return found;
    }

    FakeWindowManager m_screen{kScreenW, kScreenH};
    InputManagerSDL m_input;
    StillClock m_clock;
    DialogManager m_dialogs;
    EnglishTexts m_language;
    Resource m_resource;
    RecordingRenderer m_renderer;
};
