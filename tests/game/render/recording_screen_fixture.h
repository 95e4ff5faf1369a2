#pragma once

#include <memory>
#include <vector>

#include "gucci/fake_input_manager.h"
#include "gucci/fake_window_manager.h"
#include "render/recording_renderer.h"
#include "resource/resource.h"
#include "world_fixture.h"

// A world drawn on a recording renderer in a window of 1000 x 800 with a
// mouse the test moves: screen panels are checked shape by shape.
class RecordingScreenFixture : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // Text looks for fonts there; no font is loaded, so none is drawn.
        m_resource = std::make_unique<Resource>();
        g_resource = m_resource.get();
        g_renderer = &m_renderer;
        g_windowManager = &m_window;
        g_inputManager = &m_input;
    }
    void TearDown() override
    {
        g_inputManager = nullptr;
        g_windowManager = nullptr;
        g_renderer = nullptr;
        m_resource.reset();
        g_resource = nullptr;
        WorldFixture::TearDown();
    }

    static std::vector<Shape> Find(const std::vector<Shape>& shapes, Shape::Kind kind, const Colour& colour)
    {
        std::vector<Shape> found;
        for (const Shape& shape : shapes)
        {
            if (shape.kind == kind && shape.colour == colour)
                found.push_back(shape);
        }
        return found;
    }

    std::unique_ptr<Resource> m_resource;
    RecordingRenderer m_renderer;
    FakeWindowManager m_window{1000, 800};
    FakeInputManager m_input;
};
