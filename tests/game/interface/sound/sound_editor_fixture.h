#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app_sound_interface.h"
#include "dialog/components/component_lookup.h"
#include "dialog/components/drop_down_menu.h"
#include "dialog/components/selection_list.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_window.h"
#include "english_texts.h"
#include "interface_fixture.h"
#include "interface/sound/soundeditor_window.h"
#include "render/recording_renderer.h"
#include "sound/sound_blueprint_manager.h"
#include "sound/sound_instance.h"
#include "sound/sound_system.h"
#include "sound_fixture.h"
#include "still_clock.h"

// The sound design the editor starts from: a looping tone for the guards'
// alarm, and two music tracks.
constexpr const char* kEditorDesign =
    "OBJECT Guard\n"
    " EVENT AlertBegin\n  SOUNDNAME tone\n  LOOPTYPE 1\n END\n"
    "END\n"
    "OBJECT _Music\n"
    " EVENT TrackA\n  SOUNDNAME track\n  POSITIONTYPE 4\n  LOOPTYPE 1\n END\n"
    " EVENT TrackB\n  SOUNDNAME track\n  POSITIONTYPE 4\n  LOOPTYPE 1\n END\n"
    " EVENT Empty\n  SOUNDNAME nothing\n  POSITIONTYPE 4\n  LOOPTYPE 1\n END\n"
    "END\n";

// The developer windows of sound in the interface's 1280 x 720 screen
// without a display: windows live in its dialog manager, here on a clock that
// stands still, drawing is taken down by a recording renderer, and the
// game's own sound interface answers a sound system on the recording mixer,
// with the effects the game ships.
class SoundEditorFixture : public InterfaceFixture
{
protected:
    void SetUp() override
    {
        InterfaceFixture::SetUp();
        m_dialogs->SetClock(&m_clock);
        g_renderer = &m_drawn;
        m_sound.Stop();
        m_sound.Start(&m_soundGame);
        m_sound.m_samples->AddSample("tone", 1, 1000, 1000);
        m_sound.m_samples->AddSample("track", 1, 1000, 10000);
        m_sound.m_samples->AddSample("nothing", 1, 1000, 0);
        SoundBlueprintManager& blueprints = g_soundSystem->GetBlueprints();
        blueprints.ClearAll();
        blueprints.LoadEffects();
        ReadDesign(blueprints, kEditorDesign);
        g_soundSystem->m_editorInstanceId.SetInvalid();
        MoveMouse(1, 1);
        Frame();
    }

    void TearDown() override
    {
        m_dialogs->CloseAllWindows();
        m_dialogs->Update();
        g_renderer = nullptr;
        InterfaceFixture::TearDown();
    }

    // One frame as the application runs the dialogs: input, their update,
    // their drawing, then the sound step.
    void Frame(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            m_input->Advance();
            m_dialogs->Update();
            m_drawn.m_shapes.clear();
            m_drawn.m_texts.clear();
            m_dialogs->Render();
            m_clock.m_now += kFrameSeconds;
            TestClock::s_now = TestClock::s_now + 0.051;
            g_soundSystem->Advance();
        }
    }

    // The mouse to (x, y), then the button pressed and released, a frame each.
    void ClickAt(int x, int y, Uint8 button = SDL_BUTTON_LEFT)
    {
        MoveMouse(x, y);
        Frame();
        Button(button, true);
        Frame();
        Button(button, false);
        Frame();
        // The next click is never taken for the second of a double click.
        m_clock.m_now += DialogManager::DoubleClickTime;
    }
    // A click on the middle of the window's component of that name.
    void Click(const DialogWindow* window, const std::string& name)
    {
        const DialogComponent* component = window->GetComponent(name);
        ASSERT_NE(component, nullptr) << name;
        ClickAt(static_cast<int>(window->m_x + component->m_x + component->m_w / 2),
                static_cast<int>(window->m_y + component->m_y + component->m_h / 2));
    }
    // A click on the row of a list that shows the item.
    void ClickRow(const DialogWindow* window, const std::string& list, int row)
    {
        Click(window, list + "Item " + std::to_string(row));
    }

    // The sound editor, registered as a developer would and put top left.
    SoundEditorWindow* OpenEditor()
    {
        auto* editor = new SoundEditorWindow();
        m_dialogs->RegisterWindow(editor, nullptr);
        editor->SetPosition(0.0f, 0.0f);
        Frame();
        return editor;
    }
    // The index of the type in the game's list.
    int TypeIndex(const std::string& name)
    {
        LList<std::string> types;
        m_soundGame.ListObjectTypes(types);
        for (int i = 0; i < types.Size(); ++i)
            if (types[i] == name)
                return i;
        ADD_FAILURE() << name;
        return -1;
    }
    // Chooses in a menu as a click on its option does.
    void Choose(DialogWindow* window, const std::string& menu, int value)
    {
        auto* found = dynamic_cast<DropDownMenu*>(window->GetComponent(menu));
        ASSERT_NE(found, nullptr) << menu;
        found->SelectOption(value);
        Frame();
    }
    // Chooses the type and adds an entry for its event through the menus.
    void AddEntry(SoundEditorWindow* editor, const std::string& type, const std::string& event)
    {
        Choose(editor, "ObjectType", TypeIndex(type));
        auto* events = dynamic_cast<DropDownMenu*>(editor->GetComponent("NewEvent"));
        ASSERT_NE(events, nullptr);
        LList<std::string> names;
        m_soundGame.ListObjectEvents(names, type);
        const int value = names.FindData(event);
        ASSERT_NE(value, -1) << event;
        Choose(editor, "NewEvent", value);
    }
    // Adds the entry and gives it the fixture's "tone" sample, so a preview has
    // something to play.
    SoundInstance* AddToneEntry(SoundEditorWindow* editor, const std::string& type, const std::string& event)
    {
        AddEntry(editor, type, event);
        SoundInstance* sound = editor->GetSoundInstanceBlueprint()->m_instance;
        sound->SetSoundName("tone");
        return sound;
    }
    // The open windows of a kind.
    template <class T>
    int Open()
    {
        int count = 0;
        for (int i = 0; i < m_dialogs->m_windows.Size(); ++i)
            count += dynamic_cast<T*>(m_dialogs->m_windows[i]) != nullptr && !m_dialogs->m_windows[i]->HasShutdown();
        return count;
    }
    template <class T>
    T* Newest()
    {
        for (int i = 0; i < m_dialogs->m_windows.Size(); ++i)
            if (auto* window = dynamic_cast<T*>(m_dialogs->m_windows[i]))
                return window;
        return nullptr;
    }
    SoundInstance* Preview() { return g_soundSystem->GetSoundInstance(g_soundSystem->m_editorInstanceId); }
    // Every coordinate drawn is a number.
    bool AllDrawnFinite() const
    {
        for (const Shape& shape : m_drawn.m_shapes)
            if (!std::isfinite(shape.from.x) || !std::isfinite(shape.from.y) || !std::isfinite(shape.to.x) ||
                !std::isfinite(shape.to.y))
                return false;
        return true;
    }

    StillClock m_clock;
    RecordingRenderer m_drawn;
    EnglishTexts m_texts;
    AppSoundInterface m_soundGame;
};
