#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "dialog/dialog_blueprint.h"
#include "dialog/dialog_editor.h"
#include "dialog/dialog_editor_components.h"
#include "dialog_gl_fixture.h"
#include "render/gl_test_window.h"

namespace
{

using GlTestWindow::kHeight;
using GlTestWindow::kWidth;

// The preview's top-left corner on the small test window.
constexpr int kPreviewX = 20;
constexpr int kPreviewY = 20;

int RedOverGreen(const Colour& c)
{
    return int(c.m_r) - int(c.m_g);
}

}  // namespace

// The layout editor drawn through the real renderer, placed so that the
// top-left of its preview shows on the test window. Black beneath keeps
// every layer but the selection's red as grey as the clear colour.
class DialogEditorGlTest : public DialogGlFixture
{
protected:
    void SetUp() override
    {
        DialogGlFixture::SetUp();
        m_editor = new DialogEditor;
        m_manager.RegisterWindow(m_editor, nullptr);
        m_editor->SetPosition(kPreviewX - DialogEditor::PreviewX, kPreviewY - DialogEditor::PreviewY);
        // The pointer stays over the controls, away from the preview.
        m_input.MoveTo(kWidth - 1, 0);
        Frame();
    }

    std::vector<Colour> Draw() { return DrawFrame(Black); }
    // A pixel at a point relative to the preview.
    static const Colour& OnPreview(const std::vector<Colour>& frame, int x, int y)
    {
        return frame[(kPreviewY + y) * kWidth + kPreviewX + x];
    }

    DialogEditor* m_editor = nullptr;
};

TEST_F(DialogEditorGlTest, TheSelectedComponentIsOutlinedInRed)
{
    const int selected = m_editor->CreateComponent(20, 40, 60, 30);
    m_editor->CreateComponent(120, 40, 60, 30);
    m_editor->SelectComponent(selected);
    const std::vector<Colour> frame = Draw();

    // Each edge's one-pixel outline lands on one of the pixels around it.
    auto edgeRedness = [&](int left, int top, int w, int h, int along, bool horizontal, bool far) {
        int best = -255;
        for (int off = -2; off <= 1; ++off)
        {
            int x = horizontal ? left + along : (far ? left + w : left) + off;
            int y = horizontal ? (far ? top + h : top) + off : top + along;
            best = std::max(best, RedOverGreen(OnPreview(frame, x, y)));
        }
        return best;
    };
    auto edgeGreyness = [&](int left, int top, int w, int h, int along, bool horizontal, bool far) {
        int worst = 0;
        for (int off = -1; off <= 0; ++off)
        {
            int x = horizontal ? left + along : (far ? left + w : left) + off;
            int y = horizontal ? (far ? top + h : top) + off : top + along;
            worst = std::max(worst, std::abs(RedOverGreen(OnPreview(frame, x, y))));
        }
        return worst;
    };
    for (bool horizontal : {true, false})
        for (bool far : {false, true})
            for (int along = 5; along < (horizontal ? 55 : 25); along += 7)
            {
                SCOPED_TRACE(testing::Message() << "horizontal " << horizontal << " far " << far << " at " << along);
                EXPECT_GE(edgeRedness(20, 40, 60, 30, along, horizontal, far), 150);
                EXPECT_LE(edgeGreyness(120, 40, 60, 30, along, horizontal, far), 10);
            }
}

TEST_F(DialogEditorGlTest, APanelHasNoTitleBand)
{
    // Both points lie off the grid's lines and clear of the title text.
    const int x = 32;
    const int titleRow = 12;
    const int bodyRow = 52;
    for (bool panel : {true, false})
    {
        SCOPED_TRACE(panel ? "panel" : "window");
        m_editor->m_blueprint->m_panel = panel;
        const std::vector<Colour> frame = Draw();
        const Colour& top = OnPreview(frame, x, titleRow);
        const Colour& body = OnPreview(frame, x, bodyRow);
        EXPECT_EQ(top == body, panel) << int(top.m_r) << " " << int(top.m_g) << " " << int(top.m_b) << " / "
                                      << int(body.m_r) << " " << int(body.m_g) << " " << int(body.m_b);
    }
}
