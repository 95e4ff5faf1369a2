#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "gl_interface_setup.h"
#include "interface_fixture.h"
#include "render/app_dialog_renderer.h"
#include "render/gl_test_window.h"
#include "render/renderer.h"

// The interface's windows drawn for real through the game's skin; the test
// window shows the part of the 1280 x 720 screen around the point read.
class DialogsGlFixture : public InterfaceFixture
{
protected:
    void SetUp() override
    {
        m_gl.Start();
        glEnable(GL_BLEND);
        g_renderer->SetBlendMode(BlendModeNormal);
        InterfaceFixture::SetUp();
        AppDialogRenderer::Install(*m_dialogs);
    }
    void TearDown() override
    {
        m_dialogs->CloseAllWindows();
        m_dialogs->Update();
        InterfaceFixture::TearDown();
        m_gl.Stop();
    }

    // The dialogs drawn with the screen point at the middle of the test window.
    Colour DrawAndRead(float x, float y)
    {
        GlTestWindow::StartPixelFrame();
        const float halfW = GlTestWindow::kWidth / 2.0f;
        const float halfH = GlTestWindow::kHeight / 2.0f;
        g_renderer->Set2DProjection(x - halfW, x + halfW, y + halfH, y - halfH);
        m_dialogs->Render();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return GlTestWindow::ReadPixel(GlTestWindow::kWidth / 2, GlTestWindow::kHeight / 2);
    }

    GlInterfaceSetup m_gl;
};
