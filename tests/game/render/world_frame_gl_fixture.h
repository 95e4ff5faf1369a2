#pragma once

#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app.h"
#include "filesys/file_system.h"
#include "math/colour.h"
#include "math/vector2.h"
#include "preferences.h"
#include "render/gl_test_window.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "resource/resource.h"
#include "source_paths.h"
#include "world/world.h"
#include "world/world_cell.h"
#include "world/world_object.h"

// A world of the size given drawn whole frames at a time in the test window,
// 32 pixels a cell so that a tile's texels land on pixels one to one, the
// window's view from the map's top left corner. The sprite banks are made in
// safe mode (the halved atlas, quicker to compose, with sprites where they
// are in the full one); safe mode stays on unless the test turns it off.
class WorldFrameGlFixture : public ::testing::Test
{
public:
    static constexpr int kCell = 32;
    static constexpr int kViewW = GlTestWindow::kWidth / kCell;
    static constexpr int kViewH = GlTestWindow::kHeight / kCell;

protected:
    WorldFrameGlFixture(int width, int height, int material) : m_mapW(width), m_mapH(height), m_material(material)
    {
    }

    void SetUp() override
    {
        ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
        GlTestWindow::StartPixelFrame();
        g_fileSystem = &m_fileSystem;
        g_preferences.m_safeMode = true;
        m_resource = std::make_unique<Resource>();
        g_resource = m_resource.get();
        m_renderer.reset(::Renderer::Create());
        g_renderer = m_renderer.get();
        m_app = std::make_unique<App>();
        NewWorld(m_mapW, m_mapH, m_material);
        testing::internal::CaptureStderr();
        Passes().SetupSpriteBanks();
        testing::internal::GetCapturedStderr();
        Interface& view = m_app->m_interface;
        view.m_screenW = GlTestWindow::kWidth;
        view.m_screenH = GlTestWindow::kHeight;
        view.m_zoom = 1.0f / kCell;
        view.m_camera.x = kViewW / 2.0f;
        view.m_camera.y = kViewH / 2.0f;
        Passes().m_terrainSecondLayer = false;
        // Frames are read texel by texel; worn-ground decals have tests of their own.
        Passes().m_terrainDetail = false;
    }

    void TearDown() override
    {
        g_preferences.m_safeMode = false;
        m_app.reset();
        g_renderer = nullptr;
        m_renderer.reset();
        g_resource = nullptr;
        m_resource.reset();
        g_fileSystem = nullptr;
    }

    WorldRenderer& Passes() { return m_app->m_worldRenderer; }

    // The brightness the eye sees in a colour.
    static float Luminance(const Colour& c) { return 0.299f * c.m_r + 0.587f * c.m_g + 0.114f * c.m_b; }
    // The pixel at the centre of a cell in a frame read back.
    static const Colour& CellCentre(const std::vector<Colour>& frame, int x, int y)
    {
        return frame[static_cast<size_t>((y * kCell + kCell / 2) * GlTestWindow::kWidth + x * kCell + kCell / 2)];
    }
    World* TheMap() { return m_app->m_world; }

    // Made by the factory, facing the way given, added to the map, with the
    // depth key its own update would keep.
    template <class T = WorldObject>
    T* Place(int type, float x, float y, const Vector2& facing = Vector2(0.0f, 1.0f))
    {
        WorldObject* object = WorldObject::Create(type);
        object->m_pos.Set(x, y);
        object->m_or = facing;
        TheMap()->AddObject(object);
        object->WorldObject::Update(0.0f);
        return dynamic_cast<T*>(object);
    }

    // The pixel of a frame at the world point.
    static Colour At(const std::vector<Colour>& frame, float x, float y)
    {
        int px = static_cast<int>(x * kCell);
        int py = static_cast<int>(y * kCell);
        return frame[static_cast<size_t>(py) * GlTestWindow::kWidth + px];
    }

    // The widest difference of the two colours in any channel.
    static int ChannelGap(const Colour& a, const Colour& b)
    {
        return std::max({std::abs(a.m_r - b.m_r), std::abs(a.m_g - b.m_g), std::abs(a.m_b - b.m_b)});
    }
    static bool Near(const Colour& a, const Colour& b, int tolerance = 3) { return ChannelGap(a, b) <= tolerance; }

    static std::string Describe(const Colour& c)
    {
        return "(" + std::to_string(c.m_r) + ", " + std::to_string(c.m_g) + ", " + std::to_string(c.m_b) + ")";
    }

    void NewWorld(int width, int height, int material)
    {
        delete m_app->m_world;
        m_app->m_world = new World();
        m_app->m_world->Initialise(width, height);
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
                m_app->m_world->GetCell(x, y)->m_material = material;
        }
        m_app->m_world->ScratchAll(true);
    }

    // One frame as the application draws it: world projection over the
    // view, the world and what the test draws after it, then the change
    // flags lowered.
    std::vector<Colour> Frame(const std::function<void()>& drawAfter = nullptr)
    {
        GlTestWindow::StartPixelFrame();
        float left, right, top, bottom;
        m_app->m_interface.GetViewBounds(left, right, top, bottom);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(left, right, bottom, top, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        Passes().Render();
        if (drawAfter)
            drawAfter();
        TheMap()->ClearScratched();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return GlTestWindow::ReadFrame();
    }

    FileSystem m_fileSystem;
    std::unique_ptr<Resource> m_resource;
    std::unique_ptr<::Renderer> m_renderer;
    std::unique_ptr<App> m_app;

private:
    int m_mapW;
    int m_mapH;
    int m_material;
};
