#pragma once

#include <SDL/SDL.h>

#include <string>
#include <vector>

#include "dialog/components/selection_list.h"
#include "dialog/dialog_fixture.h"
#include "english_texts.h"
#include "gucci/sdl_events.h"
#include "interface/codex/codex_window.h"
#include "interface_fixture.h"
#include "render/recording_renderer.h"

// The book's page sounds, each on the silent sample.
constexpr const char* kBookSounds =
    "OBJECT _Campaign\n"
    " EVENT CodexOpen\n  SOUNDNAME beep\n END\n"
    " EVENT CodexTurnPage\n  SOUNDNAME beep\n END\n"
    " EVENT CodexClose\n  SOUNDNAME beep\n END\n"
    "END\n";

// The interface's application with the game's English texts, driven frame
// by frame as the game runs: the dialogs take the last frame's input, then
// the input moves on and the interface steps. Clicks are timed on a clock
// that stands still while a button is down and moves on a second before
// each press, so every click is a single one.
class BookFixture : public InterfaceFixture
{
protected:
    void SetUp() override
    {
        InterfaceFixture::SetUp();
        g_soundSystem->GetBlueprints().ClearAll();
        ReadDesign(g_soundSystem->GetBlueprints(), std::string(kInterfaceSounds) + kBookSounds);
        m_dialogs->SetClock(&m_clock);
    }
    void TearDown() override
    {
        CodexWindow::s_stack.Empty();
        InterfaceFixture::TearDown();
    }

    void GameFrame()
    {
        m_dialogs->Update();
        Frame();
    }
    void TapEscape()
    {
        Key(SDLK_ESCAPE, true);
        GameFrame();
        Key(SDLK_ESCAPE, false);
        GameFrame();
    }

    // Types the text key by key into the focused field; capitals come as
    // their letter's key with the capital character.
    void Type(const std::string& text)
    {
        for (char c : text)
        {
            Send(KeyEvent(KeyOfCharacter(c), true, c));
            GameFrame();
            Send(KeyEvent(KeyOfCharacter(c), false, c));
            GameFrame();
        }
    }

    // The open page, or null when the book is shut.
    CodexWindow* Book() const
    {
        return dynamic_cast<CodexWindow*>(m_dialogs->FindOpenWindow(CodexWindow::WindowName));
    }
    // The keys of the open page's rows, in order.
    std::vector<std::string> RowKeys() const
    {
        std::vector<std::string> keys;
        const CodexWindow* book = Book();
        for (int i = 0; book && i < book->m_entries.Size(); ++i)
            keys.push_back(book->m_entries[i]->m_name);
        return keys;
    }
    // A left click in the middle of the component of the open page.
    void ClickOn(const DialogComponent& component) { ClickIn(*Book(), component); }
    // The same on a component of any open window.
    void ClickIn(const DialogWindow& window, const DialogComponent& component)
    {
        MoveMouse(static_cast<int>(window.m_x + component.m_x + 0.5f * component.m_w),
                  static_cast<int>(window.m_y + component.m_y + 0.5f * component.m_h));
        ClickHere();
    }
    // A left click where the mouse is.
    void ClickHere()
    {
        m_clock.m_now += 1.0;
        Button(SDL_BUTTON_LEFT, true);
        GameFrame();
        Button(SDL_BUTTON_LEFT, false);
        GameFrame();
        // Input reaches the dialogs a frame after the input moves it on.
        GameFrame();
    }
    // The open windows drawn afresh on the recorder.
    void DrawOn(RecordingRenderer& recorder)
    {
        recorder.m_texts.clear();
        recorder.m_shapes.clear();
        Renderer* previous = g_renderer;
        g_renderer = &recorder;
        m_dialogs->Render();
        g_renderer = previous;
    }
    // Clicks the list row that shows the entry of that key.
    void ClickRow(const std::string& key)
    {
        CodexWindow* book = Book();
        ASSERT_NE(book, nullptr);
        for (int i = 0; i < book->m_components.Size(); ++i)
        {
            const auto* row = dynamic_cast<const SelectionListItem*>(book->m_components[i]);
            int index = row ? row->GetIndex() : -1;
            if (book->m_entries.ValidIndex(index) && book->m_entries[index]->m_name == key)
            {
                ClickOn(*row);
                return;
            }
        }
        FAIL() << "no row shows " << key;
    }

    EnglishTexts m_language;
    StillClock m_clock;
};
