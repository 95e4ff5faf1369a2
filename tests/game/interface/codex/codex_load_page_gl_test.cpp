#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialog/dialog_manager.h"
#include "filesys/file_system_utils.h"
#include "gucci/fake_input_manager.h"
#include "gucci/fake_window_manager.h"
#include "interface/codex/codex_load_save_window.h"
#include "render/gl_test_window.h"
#include "renderer_gl_fixture.h"
#include "resource/bitmap.h"
#include "row_click.h"

// The load page drawn on the test window: choosing a saved prison shows the
// picture saved beside it.
namespace
{

namespace fs = std::filesystem;

constexpr int kPictureSide = 64;
// Where the page's "Image" is brought to on the small test window.
constexpr float kImageCorner = 8.0f;
// The book small enough that its picture fits the window.
constexpr float kBookW = 300.0f;
constexpr float kBookH = 225.0f;
constexpr int kTolerance = 20;
constexpr int kEdge = 3;

struct MeanColour
{
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

class LoadPageGlTest : public RendererGlFixture
{
protected:
    void SetUp() override
    {
        RendererGlFixture::SetUp();
        g_windowManager = &m_screen;
        g_inputManager = &m_input;
        g_dialogManager = &m_dialogs;
        m_saves = fs::path(GetAppSaveFolder()) / "saves";
        fs::create_directories(m_saves);
    }
    void TearDown() override
    {
        CodexWindow::CloseCodex();
        m_dialogs.Update();
        fs::remove_all(m_saves);
        g_dialogManager = nullptr;
        g_inputManager = nullptr;
        g_windowManager = nullptr;
        RendererGlFixture::TearDown();
    }

    // A picture of warm and cool bands saved beside a map; its mean colour.
    MeanColour SavePicture(const std::string& stem)
    {
        Bitmap picture(kPictureSide, kPictureSide);
        MeanColour mean;
        for (int y = 0; y < kPictureSide; ++y)
        {
            for (int x = 0; x < kPictureSide; ++x)
            {
                const Colour colour = (y / 16) % 2 ? Colour(220, 140, 40, 255) : Colour(40, 90, 200, 255);
                picture.PutPixel(x, y, colour);
                mean.r += colour.m_r;
                mean.g += colour.m_g;
                mean.b += colour.m_b;
            }
        }
        picture.SavePng((m_saves / (stem + ".png")).string(), false);
        std::ofstream(m_saves / (stem + ".prison")) << "x";
        const double pixels = kPictureSide * kPictureSide;
        return {mean.r / pixels, mean.g / pixels, mean.b / pixels};
    }

    FakeWindowManager m_screen{GlTestWindow::kWidth, GlTestWindow::kHeight};
    FakeInputManager m_input;
    DialogManager m_dialogs;
    fs::path m_saves;
};

TEST_F(LoadPageGlTest, ChoosingASavedPrisonShowsItsPicture)
{
    const MeanColour expected = SavePicture("yard");
    CodexWindow::PushCodexScreen(CodexScreenLoad);
    auto* page = dynamic_cast<CodexLoadSaveWindow*>(m_dialogs.FindOpenWindow(CodexWindow::WindowName));
    ASSERT_NE(page, nullptr);
    page->SetSize(kBookW, kBookH);
    page->HandleResize();
    const DialogComponent* image = page->GetComponent("Image");
    ASSERT_NE(image, nullptr);
    page->SetPosition(kImageCorner - image->m_x, kImageCorner - image->m_y);

    const float imageW = image->m_w;
    // The picture's square, as the page draws it across the component's
    // width, less an edge the filtering blends.
    auto drawnMean = [&]() {
        GlTestWindow::StartPixelFrame();
        m_dialogs.Render();
        const std::vector<Colour> pixels = GlTestWindow::ReadFrame();
        const int first = static_cast<int>(kImageCorner) + kEdge;
        const int last = static_cast<int>(kImageCorner + imageW) - kEdge;
        EXPECT_LE(last, std::min(GlTestWindow::kWidth, GlTestWindow::kHeight));
        MeanColour mean;
        int count = 0;
        for (int y = first; y < last; ++y)
        {
            for (int x = first; x < last; ++x)
            {
                const Colour& c = pixels[static_cast<size_t>(y * GlTestWindow::kWidth + x)];
                mean.r += c.m_r;
                mean.g += c.m_g;
                mean.b += c.m_b;
                ++count;
            }
        }
        return MeanColour{mean.r / count, mean.g / count, mean.b / count};
    };
    auto near = [](const MeanColour& a, const MeanColour& b) {
        return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance &&
               std::abs(a.b - b.b) <= kTolerance;
    };
    // Before a row is chosen the book's own page shows there.
    EXPECT_FALSE(near(drawnMean(), expected));

    // The player's click on the prison's row.
    ASSERT_TRUE(ClickListRow(*page, 0));
    ASSERT_EQ(page->m_filename, "yard.prison");

    const MeanColour drawn = drawnMean();
    EXPECT_TRUE(near(drawn, expected)) << "drawn " << drawn.r << ", " << drawn.g << ", " << drawn.b << " against "
                                       << expected.r << ", " << expected.g << ", " << expected.b;
}

}  // namespace
