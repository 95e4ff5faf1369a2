/*
 * Tests renderer code that needs no window: how many segments a curve gets, whole-name extension
 * lookup, text measuring with no font, and a profiler that drains the current renderer only while
 * a frame is drawn.
 */
#include "render/renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "profiler/profiler.h"
#include "render/offscreen_buffer.h"
#include "render/recording_renderer.h"
#include "resource/resource.h"

namespace
{

TEST(RendererTest, CurveSegmentsFollowTheLengthWithinBounds)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        int requested;
        float distance;
        int segments;
    };
    // Counts stay between 5 and 1000: -1 takes the count from the distance, 1000 giving 100; 3 is
    // raised to 5; infinite, huge and NaN distances give the ceiling of 1000.
    const Case cases[] = {
        {-1, 30, 5},        {-1, 1000, 100},  {-1, 0, 5},         {3, 1000, 5},
        {50, 1, 50},        {-1, 1e9f, 1000}, {-1, inf, 1000},    {1000000, 1, 1000},
        {-1, std::nanf(""), 1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Renderer::CurveSegments(c.requested, c.distance), c.segments) << c.requested << " " << c.distance;
}

TEST(RendererTest, ExtensionsMatchOnlyWholeNames)
{
    const char* list = "GL_EXT_framebuffer_object GL_ARB_multisample GL_EXT_framebuffer_blit";
    struct Case
    {
        const char* name;
        bool found;
    };
    // Prefixes, suffixes, an empty name, a name running into the next entry and a null name all
    // miss.
    const Case cases[] = {
        {"GL_EXT_framebuffer_object", true}, {"GL_EXT_framebuffer_blit", true}, {"GL_ARB_multisample", true},
        {"GL_EXT_framebuffer", false},       {"framebuffer_object", false},     {"", false},
        {"GL_ARB_multisample GL", false},    {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindExtension(c.name, list), c.found) << (c.name ? c.name : "null");
    EXPECT_FALSE(FindExtension("GL_ARB_multisample", nullptr));
}

TEST(RendererTest, WithoutAnyFontTextMeasuresMinusOne)
{
    Resource resource;
    g_resource = &resource;
    std::unique_ptr<Renderer> renderer(Renderer::Create());
    // With no font set, the width is -1 rather than a measurement, and the font name is empty.
    EXPECT_FLOAT_EQ(renderer->TextWidth(MakeLString("hello"), 12), -1.0f);
    EXPECT_EQ(renderer->GetCurrentFont(), "");
    g_resource = nullptr;
}

// The profile window's "glFinish" box drains through whichever renderer
// draws, and only around sections timed while a frame is being drawn.
TEST(RendererTest, TheProfilerDrainsTheCurrentRendererInsideDrawingOnly)
{
    delete Renderer::Create();
    RecordingRenderer recording;
    // The recording renderer counts its glFinish drains in m_finishes.
    g_renderer = &recording;
    Profiler::Start();
    g_profiler->m_doGlFinish = true;
    {
        ProfileObject update("Update");
    }
    EXPECT_EQ(recording.m_finishes, 0) << "outside drawing";
    {
        RenderProfileSection frame;
        ProfileObject render("Render");
        {
            // A picture drawn within the frame leaves the frame marked.
            RenderProfileSection picture;
        }
    }
    EXPECT_EQ(recording.m_finishes, 2) << "the frame's section starts and ends after a drain";
    {
        ProfileObject after("Update");
    }
    EXPECT_EQ(recording.m_finishes, 2) << "the frame's end ends the drawing";

    Profiler::Stop();
    {
        RenderProfileSection withoutProfiler;
    }
    // The drain hook and g_renderer are cleared before recording goes out of scope.
    Profiler::SetPipelineDrain(nullptr);
    g_renderer = nullptr;
}

}  // namespace
