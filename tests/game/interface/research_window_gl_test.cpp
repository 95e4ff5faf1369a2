#include <gtest/gtest.h>

#include "dialog/dialog_component.h"
#include "dialogs_gl_fixture.h"
#include "interface/research_window.h"
#include "render/sprite_bank.h"
#include "resource/image.h"
#include "world/work/research_system.h"

// The research board drawn for real over the whole screen.
namespace
{

class ResearchWindowGlTest : public DialogsGlFixture
{
protected:
    void SetUp() override
    {
        DialogsGlFixture::SetUp();
        // The application was made before the test had pictures to give it.
        m_icons = m_gl.m_resource.GetImage("ui.png");
        ASSERT_NE(m_icons, nullptr);
        m_icons->MakeTexture(true, true);
        Ui().m_spriteBank.LoadImage(m_icons, 32, 32);
        Ui().m_spriteBank.Load("interface");
    }
    void TearDown() override
    {
        Ui().m_spriteBank.Reset();
        DialogsGlFixture::TearDown();
    }

    Image* m_icons = nullptr;
};

TEST_F(ResearchWindowGlTest, AResearchedNoteIsTheStickyNoteTintedYellow)
{
    // Away from every note, so none is highlighted.
    MoveMouse(5, kScreenH - 20);
    ResearchWindow* board = ResearchWindow::Open();
    ASSERT_NE(board, nullptr);
    for (int frame = 0; frame < 3; ++frame)
    {
        m_dialogs->Update();
        Frame();
    }
    // The Warden is researched from the start; his note is as tall as wide.
    const ResearchItem& warden = ResearchSystem::s_researchItems[ResearchSystem::ItemWarden];
    ASSERT_GE(warden.m_progress, 1.0f);
    const float zoom = ResearchWindow::CalculateZoom(kScreenW, kScreenH);
    const int size = static_cast<int>(105.0f * zoom);
    const float left = static_cast<float>(static_cast<int>(warden.m_x * zoom - static_cast<float>(size / 2)));
    const float top = static_cast<float>(static_cast<int>(warden.m_y * zoom + board->GetComponent("Canvas")->m_y));
    const Colour drawn = DrawAndRead(left + 0.1f * size, top + 0.5f * size);

    // The same point of the sticky note in the icon sheet, halfway down its cells.
    const Sprite* postit = Ui().m_spriteBank.LookupSprite("Postit");
    ASSERT_NE(postit, nullptr);
    const int cell = m_icons->Width() / 32;
    const int texelX = static_cast<int>((postit->m_x + 0.1f * postit->m_w) * cell);
    const int texelY = m_icons->Height() - 1 - static_cast<int>((postit->m_y + 0.5f * postit->m_h) * cell);
    const Colour texel = m_icons->GetColour(texelX, texelY);
    ASSERT_EQ(texel.m_a, 255);
    EXPECT_NEAR(drawn.m_r, texel.m_r * 255 / 255, 16);
    EXPECT_NEAR(drawn.m_g, texel.m_g * 229 / 255, 16);
    EXPECT_NEAR(drawn.m_b, texel.m_b * 138 / 255, 16);
}

}  // namespace
