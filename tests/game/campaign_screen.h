#pragma once

#include "gucci/fake_input_manager.h"
#include "gucci/fake_window_manager.h"
#include "render/recording_renderer.h"
#include "resource/resource.h"
#include "text/language_table.h"

// The screen the campaign draws its overlays on in a test: a 1280 x 720
// window without a display, a recording renderer, a resource cache without
// fonts, input set by hand and the language given. While it lives these are
// the game's; the globals are put back after.
class CampaignScreen
{
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    explicit CampaignScreen(LanguageTable& language) : m_previousLanguage(g_languageTable)
    {
        g_languageTable = &language;
        g_resource = &m_resource;
        g_renderer = &m_renderer;
        g_windowManager = &m_window;
        g_inputManager = &m_input;
    }
    ~CampaignScreen()
    {
        g_inputManager = nullptr;
        g_windowManager = nullptr;
        g_renderer = nullptr;
        g_resource = nullptr;
        g_languageTable = m_previousLanguage;
    }
    CampaignScreen(const CampaignScreen&) = delete;
    CampaignScreen& operator=(const CampaignScreen&) = delete;

    Resource m_resource;
    RecordingRenderer m_renderer;
    FakeWindowManager m_window{kWidth, kHeight};
    FakeInputManager m_input;

private:
    LanguageTable* m_previousLanguage;
};
