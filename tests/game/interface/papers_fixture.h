#pragma once

#include <string>

#include "debug/slice_clock.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_input_event.h"
#include "dialog/dialog_window.h"
#include "english_texts.h"
#include "interface_fixture.h"
#include "render/recording_renderer.h"
#include "still_clock.h"
#include "world/people/biography.h"
#include "world/people/prisoner.h"

// The papers a selection opens (biography, rap sheet, letter, photo) with the
// game's English texts, a recording renderer for the dialogs' drawing, and a
// dialog clock that moves only with the frames.
class PapersFixture : public InterfaceFixture
{
protected:
    void SetUp() override
    {
        InterfaceFixture::SetUp();
        m_dialogs->SetClock(&m_clock);
        ReadDesign(g_soundSystem->GetBlueprints(), "OBJECT _Campaign\n EVENT PhotoFlash\n  SOUNDNAME beep\n END\nEND\n");
    }
    void TearDown() override
    {
        g_renderer = nullptr;
        InterfaceFixture::TearDown();
    }

    // The dialogs' step of a frame: this frame's input, then every window.
    void DialogFrame()
    {
        m_input->Advance();
        SetFrameTime(kFrameSeconds);
        m_clock.m_now += kFrameSeconds;
        m_dialogs->Update();
    }
    // The dialogs drawn afresh into the recording renderer.
    void Draw()
    {
        m_renderer.m_shapes.clear();
        m_renderer.m_texts.clear();
        g_renderer = &m_renderer;
        m_dialogs->Render();
        g_renderer = nullptr;
    }

    template <class T>
    T* Open(const std::string& name) const
    {
        return dynamic_cast<T*>(m_dialogs->FindOpenWindow(name));
    }

    void MoveOver(const DialogWindow& window, const DialogComponent& component)
    {
        MoveMouse(static_cast<int>(window.m_x + component.m_x + component.m_w / 2.0f),
                  static_cast<int>(window.m_y + component.m_y + component.m_h / 2.0f));
    }
    // A left click on the component through the dialog manager; a second
    // later, so the next click is no double click.
    void ClickOn(const DialogWindow& window, const std::string& name)
    {
        const DialogComponent* component = window.GetComponent(name);
        ASSERT_NE(component, nullptr) << name;
        MoveOver(window, *component);
        Button(SDL_BUTTON_LEFT, true);
        DialogFrame();
        Button(SDL_BUTTON_LEFT, false);
        DialogFrame();
        m_clock.m_now += 1.0;
    }

    // A prisoner of the category with the convictions, in list order, given
    // as (crime, sentence, served).
    struct Crime
    {
        const char* name;
        int sentence;
        bool served;
        bool guilty = true;
    };
    Prisoner* AddPrisoner(std::initializer_list<Crime> crimes, int category = Prisoner::CategoryNormal)
    {
        auto* prisoner = static_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 100.5f, 80.5f));
        prisoner->m_category = category;
        // His record is the test's, not the one made for him on arrival.
        Biography& bio = prisoner->m_bio;
        bio.m_convictions.EmptyAndDelete();
        bio.m_family.EmptyAndDelete();
        bio.m_nitg = Biography::NoNamedCharacter;
        bio.m_forename = "Eddie";
        bio.m_surname = "Crane";
        for (const Crime& crime : crimes)
        {
            auto* conviction = new Conviction;
            conviction->m_crime = crime.name;
            conviction->m_sentence = crime.sentence;
            conviction->m_served = crime.served;
            conviction->m_guilty = crime.guilty;
            conviction->m_plea = crime.guilty;
            bio.m_convictions.PutData(conviction);
        }
        return prisoner;
    }

    EnglishTexts m_language;
    StillClock m_clock;
    RecordingRenderer m_renderer;
};
