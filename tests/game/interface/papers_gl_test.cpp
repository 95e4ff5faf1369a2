/*
 * Draws pieces of the prisoner papers into a real GL test window and reads the pixels back: the
 * rap sheet's time bar, a named character's own mugshot on his file, and the first frame of a
 * photo preview. The fixture moves into the source root so relative image paths resolve, puts a
 * fake window manager of the test window's size in the global, and gives an App an 8 x 8 world to
 * hold the one prisoner a test adds. Each test draws once, checks GL raised no error, then
 * compares sampled colours within tolerances.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "app.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_manager.h"
#include "gucci/fake_window_manager.h"
#include "interface/polaroid_window.h"
#include "interface/rapsheet_window.h"
#include "render/gl_test_window.h"
#include "renderer_gl_fixture.h"
#include "source_paths.h"
#include "world/people/biography_generator.h"
#include "world/people/name_in_the_game.h"
#include "world/people/prisoner.h"
#include "world/world.h"

// The papers drawn in a window and read back.
namespace
{

class PapersGlTest : public RendererGlFixture
{
protected:
    void SetUp() override
    {
        // Paths such as "tests/data/mugshots/7.png" and "polaroids/ill_warden.png" are relative,
        // so the working directory must be the source root before anything loads them; a failed
        // chdir stops the test here.
        ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
        RendererGlFixture::SetUp();
        // Anything that asks the window manager for the screen size sees the GL test window's
        // kWidth x kHeight.
        g_windowManager = &m_screen;
        m_app = std::make_unique<App>();
        m_app->m_world = new World();
        m_app->m_world->Initialise(8, 8);
    }
    void TearDown() override
    {
        // Torn down in the reverse of SetUp: the app goes while the window manager global and the
        // GL fixture are still in place.
        m_app.reset();
        g_windowManager = nullptr;
        RendererGlFixture::TearDown();
    }

    FakeWindowManager m_screen{GlTestWindow::kWidth, GlTestWindow::kHeight};
    std::unique_ptr<App> m_app;
};

// Compares red, green and blue each within the tolerance and ignores alpha; for example (224, 30,
// 33) is near (222, 32, 32) with tolerance 3, but (226, 32, 32) is not.
bool Near(const Colour& pixel, const Colour& expected, int tolerance)
{
    return std::abs(pixel.m_r - expected.m_r) <= tolerance && std::abs(pixel.m_g - expected.m_g) <= tolerance &&
           std::abs(pixel.m_b - expected.m_b) <= tolerance;
}

// Blue less red over the columns [x0, x1) of a row band.
double MeanBlueLessRed(int x0, int x1, int y0, int y1)
{
    // A positive mean says the band is bluer than it is red. The ranges must be non-empty, since
    // the sum is divided by their pixel count.
    double sum = 0.0;
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            const Colour pixel = GlTestWindow::ReadPixel(x, y);
            sum += pixel.m_b - pixel.m_r;
        }
    }
    return sum / ((x1 - x0) * (y1 - y0));
}

TEST_F(PapersGlTest, TheTimeBarShowsServedInRedAndParoleInItsLowerHalf)
{
    auto* prisoner = static_cast<Prisoner*>(WorldObject::Create(WorldObject::TypeEntityPrisoner));
    m_app->m_world->AddObject(prisoner);
    prisoner->m_bio.m_sentence = 10;
    prisoner->m_bio.m_parole = 5;
    prisoner->m_bio.m_served = 2.5f;
    // The bar lies 5 pixels inside the box: x 13 to 243, y 25 to 75.
    RapSheetWindow::RenderTimeServed(*prisoner, 8.0f, 20.0f, 240.0f, 60.0f);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // From the box at (8, 20) of 240 x 60 with the bar 5 pixels in: x 13 + 230 = 243 and y 25 + 50
    // = 75.
    const int barX = 13, barW = 230, barY = 25, barH = 50;
    int red = 0, total = 0;
    // Two rows are left out at the top and bottom, and the columns run over the first quarter, 230
    // / 4 = 57 of them, x 13 to 69.
    for (int y = barY + 2; y < barY + barH - 2; ++y)
    {
        for (int x = barX; x < barX + barW / 4; ++x)
        {
            red += Near(GlTestWindow::ReadPixel(x, y), Colour(222, 32, 32, 255), 3);
            ++total;
        }
    }
    EXPECT_GE(red * 2, total) << "the first quarter, 2.5 of 10 years, is served";

    // The lower half of the bar, again two rows in from its edges: y 52 to 72.
    const int lowerTop = barY + barH / 2 + 2, lowerBottom = barY + barH - 2;
    // Parole at 5 of 10 years falls halfway along the bar, at x 13 + 115 = 128.
    const int parole = barX + barW / 2;
    // Before parole spans x 74 to 125, past the served red and 4 pixels clear of it; after parole
    // spans x 130 to 240. The later stretch must be at least 30 bluer on average.
    const double beforeParole = MeanBlueLessRed(barX + barW / 4 + 4, parole - 2, lowerTop, lowerBottom);
    const double afterParole = MeanBlueLessRed(parole + 2, barX + barW - 2, lowerTop, lowerBottom);
    EXPECT_GE(afterParole - beforeParole, 30.0);
}

TEST_F(PapersGlTest, ANamedCharactersFileShowsHisOwnPictureTurned)
{
    NameInTheGame character;
    character.m_id = 900;
    character.m_combinedName = "Harlan Moss";
    character.m_mugshotPath = "tests/data/mugshots/7.png";
    // The character is known to the biography generator under id 900, and the prisoner's biography
    // points at that id.
    m_app->m_world->m_biographyGenerator->m_namesInTheGame.PutData(character);
    auto* prisoner = static_cast<Prisoner*>(WorldObject::Create(WorldObject::TypeEntityPrisoner));
    m_app->m_world->AddObject(prisoner);
    prisoner->m_bio.m_nitg = character.m_id;

    DialogManager dialogs;
    // The dialog manager global is set only while the file draws and is cleared right after.
    g_dialogManager = &dialogs;
    auto* file = new RapSheetWindow(prisoner->m_id);
    dialogs.RegisterWindow(file, nullptr);
    file->SetPosition(0.0f, 0.0f);
    dialogs.Render();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    g_dialogManager = nullptr;

    // His picture stands half as large again as its place, 10 pixels up
    // and left: its middle is green, where a generated mugshot has its board.
    const DialogComponent* mugshot = file->GetComponent("Mugshot");
    ASSERT_NE(mugshot, nullptr);
    // Half as large again puts the picture's middle at 0.75 of its place's size from its shifted
    // corner; the window sits at (0, 0).
    const float centreX = -10.0f + 0.75f * mugshot->m_w;
    const float centreY = mugshot->m_y - 10.0f + 0.75f * mugshot->m_h;
    const Colour middle = GlTestWindow::ReadPixel(static_cast<int>(centreX), static_cast<int>(centreY));
    EXPECT_TRUE(middle.m_g >= 150 && middle.m_r <= 60 && middle.m_b <= 60)
        << int(middle.m_r) << " " << int(middle.m_g) << " " << int(middle.m_b);
}

TEST_F(PapersGlTest, APhotosFirstFrameFlashesTheScreenWhite)
{
    DialogManager dialogs;
    g_dialogManager = &dialogs;
    // A preview 60 x 73 at (20, 20) covers a small part of the frame, so a frame 95 % white can
    // only come from the flash.
    auto* preview = new PolaroidPreviewWindow("polaroids/ill_warden.png");
    dialogs.RegisterWindow(preview, nullptr);
    preview->SetSize(60.0f, 73.0f);
    preview->SetPosition(20.0f, 20.0f);
    dialogs.Render();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    g_dialogManager = nullptr;

    int white = 0;
    const std::vector<Colour> frame = GlTestWindow::ReadFrame();
    for (const Colour& pixel : frame)
        white += pixel.m_r >= 250 && pixel.m_g >= 250 && pixel.m_b >= 250;
    // Compared in integers: at least 95 of every 100 pixels must be white.
    EXPECT_GE(white * 100, static_cast<int>(frame.size()) * 95);
}

}  // namespace
