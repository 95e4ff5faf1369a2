#pragma once

#include <string>

#include "build_toolbar_fixture.h"
#include "dialog/rich_text_popup.h"
#include "render/recording_renderer.h"
#include "text/language_table.h"

// The interface with its modes bar and the game's English texts, drawn on a
// recording renderer that measures every character half its size wide.
class InterfaceTextsFixture : public BuildToolbarFixture
{
protected:
    void SetUp() override
    {
        m_language.Load("data/language/english.txt", false);
        g_languageTable = &m_language;
        m_renderer.m_glyphWidth = 0.5f;
        g_renderer = &m_renderer;
        BuildToolbarFixture::SetUp();
    }
    void TearDown() override
    {
        BuildToolbarFixture::TearDown();
        g_renderer = nullptr;
        g_languageTable = nullptr;
    }

    // Forgets what the last drawing took down.
    void ClearRecording()
    {
        m_renderer.m_shapes.clear();
        m_renderer.m_texts.clear();
    }

    RichTextPopup* Popup() const { return dynamic_cast<RichTextPopup*>(m_dialogs->FindOpenWindow("RichTextPopup")); }
    LString Phrase(const std::string& key) const { return m_language.LookupPhrase(key); }

    LanguageTable m_language;
    RecordingRenderer m_renderer;
};
