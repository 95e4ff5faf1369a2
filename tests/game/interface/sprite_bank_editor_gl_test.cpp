#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>

#include "dialog/dialog_component.h"
#include "dialogs_gl_fixture.h"
#include "interface/sprite_bank_editor.h"
#include "render/sprite_bank.h"
#include "resource/bitmap.h"
#include "resource/image.h"

// The editor's canvas drawn for real over an opaque white atlas of 8 x 8
// cells: the depth buffer keeps each shade to the pixels it is meant for.
namespace
{

class SpriteBankEditorGlTest : public DialogsGlFixture
{
protected:
    static constexpr int kAtlasSize = 256;
    static constexpr int kCells = 8;
    static constexpr float kCell = static_cast<float>(kAtlasSize / kCells);

    void SetUp() override
    {
        DialogsGlFixture::SetUp();
        m_bitmap.Clear(White);
        m_image.MakeTexture(false, false);
        m_bank.LoadImage(&m_image, kCells, kCells);
    }
    void TearDown() override
    {
        DialogsGlFixture::TearDown();
        m_image.FreeTexture();
    }

    // The middle of a cell on the screen.
    Colour ReadCell(const SpriteBankEditor& editor, int x, int y)
    {
        const DialogComponent* canvas = editor.GetComponent("Canvas");
        return DrawAndRead(editor.m_x + canvas->m_x + (x + 0.5f) * kCell,
                           editor.m_y + canvas->m_y + (y + 0.5f) * kCell);
    }

    Bitmap m_bitmap{kAtlasSize, kAtlasSize};
    Image m_image{&m_bitmap};
    SpriteBank m_bank;
};

TEST_F(SpriteBankEditorGlTest, SpritesShowTheAtlasTheirOtherFacingsHalfShadedAndTheRestDark)
{
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    ASSERT_GT(depthBits, 0) << "the canvas masks its shading with the depth buffer";

    m_bank.SetSprite("Crate", 0, 0, 2, 2);
    // Four Sprites: down at (2, 4), up at (3, 4), the sides at (4, 4).
    m_bank.SetSprite("Guard", 2, 4, 1, 1);
    m_bank.LookupSprite("Guard")->m_rotateType = 1;
    auto* editor = new SpriteBankEditor(&m_bank, "gltest");
    m_dialogs->RegisterWindow(editor, nullptr);
    // Clips are set in the test window's pixels, which are the screen's
    // near its top-left corner: the canvas is put over that corner.
    editor->SetPosition(-200.0f, 0.0f);
    // The mouse away from the atlas, so the cell cursor lies elsewhere.
    MoveMouse(kScreenW - 5, kScreenH - 5);
    for (int frame = 0; frame < 3; ++frame)
    {
        m_dialogs->Update();
        Frame();
    }

    EXPECT_GE(ReadCell(*editor, 1, 1).m_r, 250);
    EXPECT_NEAR(ReadCell(*editor, 3, 4).m_r, 155, 3);
    EXPECT_NEAR(ReadCell(*editor, 4, 4).m_r, 155, 3);
    EXPECT_NEAR(ReadCell(*editor, 6, 6).m_r, 55, 3);
}

}  // namespace
