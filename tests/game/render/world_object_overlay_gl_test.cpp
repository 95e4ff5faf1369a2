#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "overlay_views_gl_fixture.h"
#include "render/world_renderer.h"
#include "world/garbage.h"
#include "world/people/entity.h"

// What objects draw over their sprites: each developer view adds its marks
// only while it is on and only where its object is; the serving table's lid
// shows in ordinary play.
namespace
{

using W = WorldObject;

class WorldObjectOverlayGlTest : public OverlayViewsGlFixture
{
protected:
    WorldRenderer& Views() { return m_app.m_worldRenderer; }
};

TEST_F(WorldObjectOverlayGlTest, EachViewDrawsOnlyWhileOnAndOnlyAroundItsObject)
{
    struct Probe
    {
        Vector2 at;
        std::function<bool(const Colour&)> looks;
    };
    struct Case
    {
        const char* view;
        bool WorldRenderer::*option;
        // Places the object; the drawing of its effects.
        std::function<std::function<void()>()> place;
        CellArea area;
        // Points the view must light, each with how its colour is judged.
        std::vector<Probe> probes;
        // How every pixel the view lights is judged; null: not judged.
        std::function<bool(const Colour&)> allLit;
    };
    const Case cases[] = {
        {"Obstruction Grid", &WorldRenderer::m_obstructionGrid,
         [this]() -> std::function<void()> {
             W* box = Put(W::TypeBox, 1.5f, 2.5f);
             box->m_or.Set(1.0f, 0.0f);
             return [box] { box->RenderEffects(); };
         },
         // The covered cell, the ring at its centre and the facing line a cell long.
         {1.0f, 2.0f, 2.6f, 3.0f},
         // The cell's shade; the line halfway, past the cell, in full red;
         // the ring's side away from the line, red under the shade and
         // brighter than the shade alone.
         {{Vector2(1.2f, 2.8f), [](const Colour& c) { return c.m_r > 40 && c.m_g == 0 && c.m_b == 0; }},
          {Vector2(2.0f, 2.5f), [](const Colour& c) { return c.m_r == 255 && c.m_g == 0 && c.m_b == 0; }},
          {Vector2(1.4f, 2.5f), [](const Colour& c) { return c.m_r > 120 && c.m_g == 0 && c.m_b == 0; }}},
         nullptr},
        {"Debug", &WorldRenderer::m_debug,
         [this]() -> std::function<void()> {
             auto* bag = static_cast<Garbage*>(Put(W::TypeGarbage, 5.5f, 2.5f));
             bag->m_weight = 7.9f;
             return [bag] { bag->RenderEffects(); };
         },
         // "7Kg", a fifth of a cell high, centred on the bag, in green.
         {4.8f, 2.2f, 6.2f, 2.8f}, {}, [](const Colour& c) { return c.m_g > c.m_r && c.m_g > c.m_b; }},
        {"Navigation", &WorldRenderer::m_navigation,
         [this]() -> std::function<void()> {
             // A quarter into his cell, so that the waypoints lie at cell centres.
             auto* person = static_cast<Entity*>(Put(W::TypeEntityPrisoner, 1.75f, 0.75f));
             person->m_routeId = SearchedRoute(person->m_pos, Vector2(6.5f, 0.5f), person->m_id);
             // Only the entity's own marks: a prisoner adds his needs and more.
             return [person] { person->Entity::RenderEffects(); };
         },
         // The route to its end rings, the person's ring and view arrow.
         {1.4f, 0.1f, 6.9f, 1.1f},
         {{Vector2(4.0f, 0.5f), [](const Colour& c) { return c.m_r > 150 && c.m_r == c.m_g && c.m_g == c.m_b; }}},
         nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.view);
        std::function<void()> draw = c.place();
        Views().*c.option = false;
        EXPECT_EQ(CountLit(Draw(draw)), 0);

        Views().*c.option = true;
        std::vector<Colour> shown = Draw(draw);
        Views().*c.option = false;
        int inside, outside;
        CountLit(shown, c.area, inside, outside);
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outside, 0);
        for (const Probe& p : c.probes)
        {
            EXPECT_TRUE(LooksNear(shown, p.at.x, p.at.y, p.looks)) << p.at.x << "," << p.at.y;
        }
        if (c.allLit)
        {
            int unlike = 0;
            for (const Colour& pixel : shown)
                unlike += !IsBlack(pixel) && !c.allLit(pixel) ? 1 : 0;
            EXPECT_EQ(unlike, 0);
        }
    }
}

TEST_F(WorldObjectOverlayGlTest, CoveredCellsAreShadedShortOfTheirEdges)
{
    W* box = Put(W::TypeBox, 2.5f, 1.5f);
    // Facing up, its facing line leaves the cell through its top.
    box->m_or.Set(0.0f, -1.0f);
    Views().m_obstructionGrid = true;
    std::vector<Colour> shown = Draw([box] { box->RenderEffects(); });
    // Away from the ring and the facing line at its centre.
    EXPECT_EQ(PixelAt(shown, 2.2f, 1.8f).m_r, PixelAt(shown, 2.1f, 1.1f).m_r);
    EXPECT_GT(PixelAt(shown, 2.2f, 1.8f).m_r, 40);
    // A tenth of the cell on its right and lower sides stays dark, so that
    // neighbouring covered cells show apart.
    EXPECT_TRUE(IsBlack(PixelAt(shown, 2.96f, 1.5f)));
    EXPECT_TRUE(IsBlack(PixelAt(shown, 2.2f, 1.96f)));
    int inside, outside;
    CountLit(shown, CellArea{2.0f, 0.5f, 3.0f, 2.0f}, inside, outside);
    EXPECT_EQ(outside, 0);
}

// The object pass, which ordinary frames draw, puts the lid over the
// table's counter wherever the table faces: at half the lid sprite's size,
// one cell square, shifted from the drawn table's top left corner.
TEST_F(WorldObjectOverlayGlTest, TheServingTablesLidShowsInOrdinaryPlayWhereverItFaces)
{
    struct Facing
    {
        Vector2 facing;
        Vector2 offset;
    };
    const Facing facings[] = {{Vector2(0.0f, 1.0f), Vector2(1.0f, 0.0f)},
                              {Vector2(0.0f, -1.0f), Vector2(1.0f, 0.0f)},
                              {Vector2(-1.0f, 0.0f), Vector2(0.45f, 0.45f)},
                              {Vector2(1.0f, 0.0f), Vector2(0.0f, 0.5f)}};
    WorldRenderer& passes = Views();
    RenderPassSet objectsDebug;
    objectsDebug[PassObjectsDebug] = true;
    for (const Facing& f : facings)
    {
        SCOPED_TRACE(testing::Message() << f.facing.x << "," << f.facing.y);
        W* table = Put(W::TypeServingTable, 3.5f, 2.0f);
        table->m_or = f.facing;
        auto pass = [&] { passes.RenderPasses(passes.ChoosePasses(passes.CurrentFrameState()) & objectsDebug); };
        // Not yet drawn by the object pass: nothing to put a lid on.
        EXPECT_EQ(CountLit(Draw(pass)), 0);

        passes.BeginFrame();
        passes.BuildVisibleObjectList();
        passes.UpdateObjectBatch();
        float x0, x1, y0, y1;
        ASSERT_TRUE(passes.GetDrawnBounds(*table, x0, x1, y0, y1));
        std::vector<Colour> shown = Draw(pass);
        const Vector2 corner = Vector2(x0, y0) + f.offset;
        int inside, outside;
        CountLit(shown, CellArea{corner.x, corner.y, corner.x + 1.0f, corner.y + 1.0f}, inside, outside);
        EXPECT_GT(inside, static_cast<int>(kPixelsPerCell * kPixelsPerCell / 4));
        EXPECT_EQ(outside, 0);

        // Left out of the frame, the table keeps its cache but shows no lid.
        table->m_hidden = true;
        passes.BuildVisibleObjectList();
        EXPECT_EQ(CountLit(Draw(pass)), 0);
        TheMap().RemoveObject(table->m_id);
    }
}

}  // namespace
