#pragma once

#include <vector>

#include "build_toolbar_fixture.h"
#include "english_texts.h"
#include "math/colour.h"
#include "render/recording_renderer.h"

// The in-game panels over a world with the game's English texts, drawn on a
// recording renderer, with clicks routed through the dialogs as the
// application routes them.
class PanelsFixture : public BuildToolbarFixture
{
protected:
    void SetUp() override
    {
        g_renderer = &m_renderer;
        BuildToolbarFixture::SetUp();
    }
    void TearDown() override
    {
        BuildToolbarFixture::TearDown();
        g_renderer = nullptr;
    }

    // The recorded shapes of the kind in the colour.
    std::vector<Shape> ShapesIn(Shape::Kind kind, const Colour& colour) const
    {
        std::vector<Shape> found;
        for (const Shape& shape : m_renderer.m_shapes)
        {
            if (shape.kind == kind && shape.colour == colour)
                found.push_back(shape);
        }
        return found;
    }
    void ClearRecording()
    {
        m_renderer.m_shapes.clear();
        m_renderer.m_texts.clear();
    }

    EnglishTexts m_language;
    RecordingRenderer m_renderer;
};
