#pragma once

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_editor.h"
#include "dialog/dialog_editor_components.h"
#include "dialog/dialog_manager.h"
#include "filesys/file_system.h"
#include "filesys/temp_folder.h"
#include "gucci/fake_window_manager.h"
#include "gucci/input.h"
#include "gucci/input_sdl.h"
#include "gucci/sdl_events.h"
#include "source_paths.h"
#include "still_clock.h"
#include "text/language_table.h"

// The layout editor on a 1280 x 720 screen with the game's English texts,
// fed hand-made SDL events through the real input manager. It works in a
// folder of its own, where saved layouts land under "data/dialogs/"; the
// shipped data is read from the source tree.
class DialogEditorFixture : public TempFolderTest
{
protected:
    static constexpr int kScreenW = 1280;
    static constexpr int kScreenH = 720;

    void SetUp() override
    {
        TempFolderTest::SetUp();
        std::filesystem::create_directories(m_folder + "data/dialogs");
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_folder);
        m_files.AddSearchPath(HALVORN_SOURCE_ROOT "/");
        g_fileSystem = &m_files;
        m_english.Load("data/language/english.txt", false);
        g_languageTable = &m_english;
        std::memset(g_keys, 0, sizeof(g_keys));
        g_windowManager = &m_screen;
        m_input = std::make_unique<InputManagerSDL>();
        g_inputManager = m_input.get();
        g_dialogManager = &m_manager;
        m_manager.SetClock(&m_clock);
    }
    void TearDown() override
    {
        m_manager.CloseAllWindows();
        m_manager.Update();
        g_dialogManager = nullptr;
        g_inputManager = nullptr;
        m_input.reset();
        g_windowManager = nullptr;
        g_languageTable = nullptr;
        g_fileSystem = nullptr;
        std::memset(g_keys, 0, sizeof(g_keys));
        std::filesystem::current_path(m_previousFolder);
        TempFolderTest::TearDown();
    }

    // Registered as a developer would open it, at the screen's corner.
    DialogEditor* OpenEditor()
    {
        auto* editor = new DialogEditor;
        m_manager.RegisterWindow(editor, nullptr);
        return editor;
    }

    // One frame as the game runs it: the input's frame ends, then the
    // dialogs take its events and update.
    void Frame()
    {
        m_input->Advance();
        m_manager.Update();
    }
    void Send(SDL_Event event) { m_input->EventHandler(event.type, 0, 0, &event); }
    void MoveMouse(int x, int y)
    {
        Send(MouseMotionEvent(x, y, m_input->m_mouseX, m_input->m_mouseY));
        Frame();
    }
    void Button(bool down)
    {
        Send(MouseButtonEvent(SDL_BUTTON_LEFT, down, m_input->m_mouseX, m_input->m_mouseY));
        Frame();
    }
    void PressAt(int x, int y)
    {
        MoveMouse(x, y);
        Button(true);
    }
    void ReleaseAt(int x, int y)
    {
        MoveMouse(x, y);
        Button(false);
    }
    // A press and release on the preview, at points relative to it.
    void StrokeOnPreview(const DialogEditor& editor, int x0, int y0, int x1, int y1)
    {
        const int left = static_cast<int>(editor.m_x + DialogEditor::PreviewX);
        const int top = static_cast<int>(editor.m_y + DialogEditor::PreviewY);
        PressAt(left + x0, top + y0);
        ReleaseAt(left + x1, top + y1);
    }
    // A quick click in the middle of the component, too late to pair with
    // the click before.
    void ClickOn(const DialogWindow& window, const DialogComponent& component)
    {
        m_clock.m_now += DialogManager::DoubleClickTime;
        PressAt(static_cast<int>(window.m_x + component.m_x + component.m_w * 0.5f),
                static_cast<int>(window.m_y + component.m_y + component.m_h * 0.5f));
        Button(false);
    }
    // Clicks the editor's control of that name, without its suffix.
    void ClickControl(const DialogEditor& editor, const std::string& name)
    {
        const DialogComponent* control = editor.GetComponent(DialogEditor::EditorNameModifier(name));
        ASSERT_NE(control, nullptr) << name;
        ClickOn(editor, *control);
    }
    // One key pressed and let go, in a frame each.
    void Key(SDLKey key, char character = 0)
    {
        Send(KeyEvent(key, true, character));
        Frame();
        Send(KeyEvent(key, false, character));
        Frame();
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            Key(KeyOfCharacter(c), c);
    }

    FileSystem m_files;
    LanguageTable m_english;
    FakeWindowManager m_screen{kScreenW, kScreenH};
    std::unique_ptr<InputManagerSDL> m_input;
    StillClock m_clock;
    DialogManager m_manager;
    std::filesystem::path m_previousFolder;
};
