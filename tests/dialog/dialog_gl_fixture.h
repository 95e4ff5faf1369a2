#pragma once

#include <GL/glew.h>

#include <vector>

#include "dialog_fixture.h"
#include "filesys/file_system.h"
#include "math/colour.h"
#include "render/gl_test_window.h"
#include "render/renderer.h"
#include "resource/font_set.h"
#include "resource/resource.h"
#include "source_paths.h"

// The dialog manager drawing through the real renderer onto the test
// window, on a screen of the window's size, with the game's caption font.
class DialogGlFixture : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        m_screen.SetSize(GlTestWindow::kWidth, GlTestWindow::kHeight);
        m_files.AddSearchPath(HALVORN_SOURCE_ROOT "/");
        g_fileSystem = &m_files;
        g_resource = new Resource();
        g_resource->GetFontSet("verdana")->LoadBitmapFont("fonts/verdana-bold.bmp", 0, 0.0f);
        g_renderer = Renderer::Create();
        g_renderer->SetDefaultFont("verdana");
    }
    void TearDown() override
    {
        delete g_renderer;
        g_renderer = nullptr;
        delete g_resource;
        g_resource = nullptr;
        g_fileSystem = nullptr;
        DialogFixture::TearDown();
    }

    // The open dialogs drawn over a frame cleared to the colour, as the game
    // draws them each frame: normal blending on, in screen pixels, row 0 at
    // the top.
    std::vector<Colour> DrawFrame(const Colour& clear)
    {
        GlTestWindow::StartPixelFrame();
        glClearColor(clear.m_r / 255.0f, clear.m_g / 255.0f, clear.m_b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        g_renderer->SetBlendMode(BlendModeNormal);
        m_manager.Render();
        return GlTestWindow::ReadFrame();
    }

    FileSystem m_files;
};
