/*
 * Tests that the laundry machine draws its effects only after the renderer's object pass has run,
 * that loading uniforms changes the drawn picture, and that only a dirty load changes it between
 * two time indices. SetUp places the machine on the map. DrawObjects runs the frame steps that
 * must come before RenderEffects shows anything. DrawMachine starts a cell frame, draws the
 * machine and reads back the window. Count limits each comparison to the machine's drawn bounds,
 * which are in cells and are scaled to pixels by kCell.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <vector>

#include "render/gl_test_window.h"
#include "world/facilities/laundry_machine.h"
#include "world/stack.h"
#include "world/world.h"
#include "world_sprites_gl_fixture.h"

// The laundry machine's door and drum drawn by the machine over a black
// window, read back.
namespace
{

using W = WorldObject;

class LaundryMachineGlTest : public WorldSpritesGlFixture
{
protected:
    void SetUp() override
    {
        WorldSpritesGlFixture::SetUp();
        m_machine = static_cast<LaundryMachine*>(W::Create(W::TypeLaundryMachine));
        m_machine->m_pos.Set(6.0f, 6.0f);
        TheMap().AddObject(m_machine);
    }

    // The object pass makes the machine's drawing, as each frame does.
    void DrawObjects()
    {
        WorldRenderer& renderer = m_app.m_worldRenderer;
        // These are the renderer's per-frame steps, called in the order the object pass uses, so
        // the machine's drawing is prepared before RenderEffects.
        renderer.BeginFrame();
        renderer.BuildVisibleObjectList();
        renderer.UpdateObjectBatch();
    }
    std::vector<Colour> DrawMachine()
    {
        StartCellFrame();
        m_machine->RenderEffects();
        // Checked before the read-back, so a GL error is reported against the machine's own
        // drawing.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return GlTestWindow::ReadFrame();
    }
    Stack* LoadUniforms(int contents)
    {
        auto* load = static_cast<Stack*>(W::Create(W::TypeStack));
        load->m_pos = m_machine->m_pos;
        load->m_contents = contents;
        load->m_quantity = 4;
        TheMap().AddObject(load);
        // The stack is placed on the machine's cell before it is loaded by id. The caller keeps
        // the returned stack so it can change its contents in place.
        m_machine->LoadObjectInto(load->m_id, 0);
        return load;
    }

    // Pixels of the machine's drawn rectangle that differ between two frames,
    // and that are lit in the first.
    int Differing(const std::vector<Colour>& a, const std::vector<Colour>& b)
    {
        // Only red, green and blue are compared, so a change in alpha alone counts as no
        // difference.
        return Count(a, [&](size_t i) {
            return a[i].m_r != b[i].m_r || a[i].m_g != b[i].m_g || a[i].m_b != b[i].m_b;
        });
    }
    int Lit(const std::vector<Colour>& frame)
    {
        return Count(frame, [&](size_t i) { return frame[i].m_r != 0 || frame[i].m_g != 0 || frame[i].m_b != 0; });
    }
    template <class Test>
    int Count(const std::vector<Colour>& frame, Test test)
    {
        float x0, x1, y0, y1;
        // The bounds are in cells. With bounds 6 to 7 and a kCell of 16, px runs from 96 to 111.
        EXPECT_TRUE(m_app.m_worldRenderer.GetDrawnBounds(*m_machine, x0, x1, y0, y1));
        int count = 0;
        for (int py = static_cast<int>(y0 * kCell); py < static_cast<int>(y1 * kCell); ++py)
        {
            for (int px = static_cast<int>(x0 * kCell); px < static_cast<int>(x1 * kCell); ++px)
            {
                // The frame is stored row by row, kWidth pixels to a row.
                const size_t i = static_cast<size_t>(py) * GlTestWindow::kWidth + px;
                // A pixel index past the end of the frame is not counted, so bounds that reach
                // beyond the window do not read out of range.
                count += i < frame.size() && test(i) ? 1 : 0;
            }
        }
        return count;
    }

    LaundryMachine* m_machine = nullptr;
};

TEST_F(LaundryMachineGlTest, AnEmptyMachineShowsItsOpenDoorAndALoadedOneItsClosedDoor)
{
    // Never drawn by the object pass: nothing to draw over.
    for (const Colour& pixel : DrawMachine())
        ASSERT_TRUE(pixel.m_r == 0 && pixel.m_g == 0 && pixel.m_b == 0);

    DrawObjects();
    std::vector<Colour> empty = DrawMachine();
    // More than one cell's area of pixels must be lit.
    EXPECT_GT(Lit(empty), kCell * kCell);

    LoadUniforms(W::TypeCrumpledPrisonerUniform);
    std::vector<Colour> loaded = DrawMachine();
    EXPECT_GT(Lit(loaded), kCell * kCell);
    // The door change must touch more than kCell pixels of the drawn rectangle.
    EXPECT_GT(Differing(empty, loaded), kCell);
}

TEST_F(LaundryMachineGlTest, OnlyADirtyLoadTurnsTheDrum)
{
    DrawObjects();
    Stack* load = LoadUniforms(W::TypeDirtyPrisonerUniform);
    // The two frames are drawn half a unit of time index apart; any animation driven by time must
    // show a difference between them.
    TheMap().m_timeIndex = 600.0;
    std::vector<Colour> before = DrawMachine();
    TheMap().m_timeIndex = 600.5;
    std::vector<Colour> after = DrawMachine();
    EXPECT_GT(Differing(before, after), 0) << "the drum turns";

    // The same stack's contents are changed without reloading, so only the contents differ from
    // the first half of the test.
    load->m_contents = W::TypeCrumpledPrisonerUniform;
    TheMap().m_timeIndex = 600.0;
    before = DrawMachine();
    TheMap().m_timeIndex = 600.5;
    after = DrawMachine();
    EXPECT_EQ(Differing(before, after), 0) << "a crumpled load lies still";
}

}  // namespace
