#pragma once

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <functional>
#include <vector>

#include "render/gl_test_window.h"
#include "resource/font_set.h"
#include "resource/resource.h"
#include "stepped_clock.h"
#include "world/grid_navigation_system.h"
#include "world/security/sector_system.h"
#include "world/world.h"
#include "world_sprites_gl_fixture.h"

// The rectangle of cells a drawing may touch.
struct CellArea
{
    float m_x0, m_y0, m_x1, m_y1;
};

// Objects, people and routes of the sprites fixture's world drawn alone
// over a black window at 32 pixels a cell (8 x 4 cells in view), read back
// and judged by where they lit pixels. The route finder runs on a stepped
// clock, so a search goes as far in a frame on every machine.
class OverlayViewsGlFixture : public WorldSpritesGlFixture
{
protected:
    static constexpr float kPixelsPerCell = 32.0f;

    void SetUp() override
    {
        WorldSpritesGlFixture::SetUp();
        // A font for the text marks, as the application loads at its start.
        g_resource->GetFontSet("verdana")->LoadBitmapFont("data/fonts/verdana-bold.bmp", 0, 0.0f);
        g_renderer->SetDefaultFont("verdana");
        Nav().SetClock(m_routeClock);
        // The sector map tells which cells a route may reach.
        TheMap().m_wallsChanged = true;
        TheMap().m_sectorSystem->Update(0.0f);
        TheMap().m_wallsChanged = false;
        while (TheMap().m_sectorSystem->IsBroadcastRunning())
            TheMap().m_sectorSystem->Update(0.0f);
    }

    GridNavigationSystem& Nav() { return *TheMap().m_navigationSystem; }

    WorldObject* Put(int type, float x, float y)
    {
        WorldObject* object = WorldObject::Create(type);
        object->m_pos.Set(x, y);
        TheMap().AddObject(object);
        return object;
    }

    // A route searched to its end.
    ObjectId SearchedRoute(const Vector2& from, const Vector2& to, const ObjectId& owner = ObjectId())
    {
        ObjectId id = Nav().NewRoute(from, to, owner, 0, 0.5f);
        for (int frame = 0; frame < 1000 && Nav().QueueSize() > 0; ++frame)
            Nav().Update();
        EXPECT_EQ(Nav().QueueSize(), 0);
        return id;
    }

    static std::vector<Colour> Draw(const std::function<void()>& draw)
    {
        GlTestWindow::StartPixelFrame();
        glScalef(kPixelsPerCell, kPixelsPerCell, 1.0f);
        draw();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return GlTestWindow::ReadFrame();
    }

    static bool InView(float x, float y)
    {
        return x >= 0.0f && y >= 0.0f && x * kPixelsPerCell < GlTestWindow::kWidth &&
               y * kPixelsPerCell < GlTestWindow::kHeight;
    }
    static Colour PixelAt(const std::vector<Colour>& frame, float x, float y)
    {
        return Pixel(frame, static_cast<int>(x * kPixelsPerCell), static_cast<int>(y * kPixelsPerCell));
    }
    // Whether a pixel within reach of the point (two by default) looks so:
    // a thin line may fall on either side of the row or column it is
    // centred on.
    static bool LooksNear(const std::vector<Colour>& frame, float x, float y,
                          const std::function<bool(const Colour&)>& looks, int reach = 2)
    {
        const int cx = static_cast<int>(x * kPixelsPerCell);
        const int cy = static_cast<int>(y * kPixelsPerCell);
        for (int py = cy - reach; py <= cy + reach; ++py)
        {
            for (int px = cx - reach; px <= cx + reach; ++px)
            {
                if (px >= 0 && py >= 0 && px < GlTestWindow::kWidth && py < GlTestWindow::kHeight &&
                    looks(Pixel(frame, px, py)))
                    return true;
            }
        }
        return false;
    }

    // The lit pixels inside the area and outside it; a pixel of margin is
    // allowed for smoothed edges.
    static void CountLit(const std::vector<Colour>& frame, const CellArea& area, int& inside, int& outside)
    {
        inside = 0;
        outside = 0;
        for (int py = 0; py < GlTestWindow::kHeight; ++py)
        {
            for (int px = 0; px < GlTestWindow::kWidth; ++px)
            {
                if (IsBlack(Pixel(frame, px, py)))
                    continue;
                bool in = px + 1 >= area.m_x0 * kPixelsPerCell && px - 1 < area.m_x1 * kPixelsPerCell &&
                          py + 1 >= area.m_y0 * kPixelsPerCell && py - 1 < area.m_y1 * kPixelsPerCell;
                ++(in ? inside : outside);
            }
        }
    }
    static int CountLit(const std::vector<Colour>& frame)
    {
        int inside, outside;
        CountLit(frame, CellArea{0.0f, 0.0f, 0.0f, 0.0f}, inside, outside);
        return inside + outside;
    }

    SteppedClock m_routeClock{1.0e-9};
};
