#pragma once

#include <string>

#include "build_toolbar_fixture.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_renderer.h"
#include "dialog/rich_text_popup.h"
#include "english_texts.h"
#include "interface/reports_window.h"
#include "render/app_dialog_renderer.h"
#include "render/recording_renderer.h"
#include "world/work/research_system.h"
#include "world/work/supply_chain.h"

// The in-game windows over a world with the game's English texts, drawn on
// a recording renderer that measures every character half its size wide.
// No resource cache: pictures would need a display, and texts are measured
// by the recorder.
class HudFixture : public BuildToolbarFixture
{
protected:
    void SetUp() override
    {
        m_renderer.m_glyphWidth = 0.5f;
        g_renderer = &m_renderer;
        BuildToolbarFixture::SetUp();
        // The skin defines the tooltip styles.
        AppDialogRenderer::Install(*m_dialogs);
    }
    void TearDown() override
    {
        BuildToolbarFixture::TearDown();
        g_renderer = nullptr;
        ReportsWindow::s_currentReportId = -1;
        ReportsWindow::s_highlightedTab = -1;
        ReportsWindow::s_minimised = false;
    }

    template <class Window>
    Window* FindWindow(const std::string& name) const
    {
        return dynamic_cast<Window*>(m_dialogs->FindOpenWindow(name));
    }

    // One component drawn as the window draws it, with what it drew kept
    // alone; the tooltip may be rebuilt, as a tenth of a second has passed.
    // Returns whether the window marked the component highlighted.
    bool DrawComponent(DialogWindow& window, const std::string& name, bool highlighted = false)
    {
        DialogComponent* component = window.GetComponent(name);
        EXPECT_NE(component, nullptr) << name;
        if (!component)
            return false;
        m_clock.m_now += 2.0 * RichTextPopup::UpdateInterval;
        m_renderer.m_texts.clear();
        m_renderer.m_shapes.clear();
        m_renderer.m_blits.clear();
        DialogRenderEvent event;
        event.m_component = component;
        event.m_x = window.m_x + component->m_x;
        event.m_y = window.m_y + component->m_y;
        event.m_highlighted = highlighted;
        window.RenderEvent(&event);
        return event.m_highlighted;
    }
    // How many windows of the name are open.
    int CountOpen(const std::string& name) const
    {
        int count = 0;
        for (int i = 0; i < m_dialogs->m_windows.Size(); ++i)
            count += m_dialogs->m_windows[i]->m_name == name && !m_dialogs->m_windows[i]->HasShutdown() ? 1 : 0;
        return count;
    }
    // The middle of a component on the screen.
    static void CentreOf(const DialogWindow& window, const std::string& name, float& x, float& y)
    {
        const DialogComponent* component = window.GetComponent(name);
        ASSERT_NE(component, nullptr) << name;
        x = window.m_x + component->m_x + 0.5f * component->m_w;
        y = window.m_y + component->m_y + 0.5f * component->m_h;
    }
    void ClickOn(const DialogWindow& window, const std::string& name)
    {
        float x = 0.0f;
        float y = 0.0f;
        CentreOf(window, name, x, y);
        ClickAt(x, y);
    }
    RichTextPopup* Popup() const { return FindWindow<RichTextPopup>("RichTextPopup"); }
    // The tooltip's first line holding the fragment, or null.
    const RichTextPopupLine* PopupLine(const std::string& fragment) const
    {
        const RichTextPopup* popup = Popup();
        if (!popup)
            return nullptr;
        for (const RichTextPopupLine& line : popup->m_textLines)
        {
            if (LStringToString(line.m_text).find(fragment) != std::string::npos)
                return &line;
        }
        return nullptr;
    }

    EnglishTexts m_language;
    RecordingRenderer m_renderer;
};
