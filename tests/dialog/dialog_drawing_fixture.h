#pragma once

#include "dialog_fixture.h"
#include "render/recording_renderer.h"
#include "resource/resource.h"

// The dialog fixture drawing into a renderer that takes down its shapes.
// Texts look for fonts in an empty resource store, so they draw nothing.
class DialogDrawingFixture : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        g_resource = &m_resource;
        g_renderer = &m_screenRecorder;
    }
    void TearDown() override
    {
        g_renderer = nullptr;
        g_resource = nullptr;
        DialogFixture::TearDown();
    }

    Resource m_resource;
    RecordingRenderer m_screenRecorder;
};
