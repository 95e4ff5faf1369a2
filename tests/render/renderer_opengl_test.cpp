/*
 * Drives the OpenGL renderer in a real window: each test draws through g_renderer, reads the frame
 * back with ReadWindow and checks chosen pixels with At, which counts rows from the top, and Near,
 * which allows a small difference per colour channel. Other tests set raw GL state directly and
 * query it with glGet calls, to check what blend modes, clips, the depth buffer, render scale and
 * viewports leave behind. ScreenshotTest runs each test inside a fresh temporary working folder,
 * so the screenshots it writes can be found and removed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "filesys/binary_reader.h"
#include "math/vector2.h"
#include "render/render_window.h"
#include "render/renderer_opengl.h"
#include "resource/image.h"

namespace
{

const Colour kRed(255, 0, 0, 255);
const Colour kGreen(0, 255, 0, 255);
const Colour kBlue(0, 0, 255, 255);
const Colour kWhite(255, 255, 255, 255);
const Colour kBlack(0, 0, 0, 255);

using RendererTest = RenderWindowTest;

// A picture whose top half is red and bottom half blue, and whose left
// quarter is green, so a flip either way shows.
std::unique_ptr<Image> MakeOrientedImage(int size, bool mipmaps)
{
    // Rows are stored bottom first, as At assumes, so y >= size / 2 is the top half; the test on x
    // comes first, so the left quarter is green over both halves.
    auto bitmap = new Bitmap(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            bitmap->PutPixel(x, y, x < size / 4 ? kGreen : y >= size / 2 ? kRed : kBlue);
    auto image = std::make_unique<Image>(bitmap);
    // The Bitmap made with new is handed to the image and marked as owned by it; nothing in this
    // file deletes it separately.
    image->m_ownsBitmap = true;
    // The texture is built here, with mipmaps only when asked, so every blit below draws from an
    // uploaded texture.
    image->MakeTexture(mipmaps, false);
    return image;
}

TEST_F(RendererTest, FillsAndOutlinesLandOnTheirPixels)
{
    // Covers x 10 to 49 and y 10 to 39, so (30, 25) is inside it and (8, 25) is two pixels to its
    // left.
    g_renderer->RectFill(10, 10, 40, 30, kRed);
    g_renderer->RectFill(60, 10, 40, 40, kRed, kBlue, true);
    // A 1-pixel outline of the 40 x 40 square at (120, 10): its top edge is read at x 140 and its
    // untouched centre at (140, 30).
    g_renderer->Rect(120, 10, 40, 40, kGreen, 1.0f);
    g_renderer->CircleFill(200, 40, 20, 32, kBlue);
    // Radius 20 with a ring 6 wide: (290, 40) lies on that radius, 20 right of the centre, so a
    // wider tolerance allows for softened ring edges.
    g_renderer->Donut(270, 40, 20, 32, kWhite, 6);
    // Right-angled at (10, 100) with legs of 40: (15, 105) is inside, while (45, 135) is 35 + 35 =
    // 70 along the legs, past the hypotenuse at 40.
    g_renderer->Triangle(10, 100, 50, 100, 10, 140, kGreen);
    g_renderer->Line(60, 120.5f, 160, 120.5f, kWhite, 1.0f);
    // No points, no outline.
    g_renderer->Circle(200, 120, 15, 0, kRed, 1.0f);
    // At t = 0.5 the cubic is at 0.125·200 + 0.375·160 + 0.375·160 + 0.125·200 = 170 in y and,
    // with the same weights, 240 in x; the check below sums rows 169 to 171 because a 1-pixel
    // curve may fall across two rows.
    g_renderer->Curve(180, 200, 180, 160, 300, 160, 300, 200, kGreen, 1.0f, -1);
    Bitmap frame = ReadWindow();

    EXPECT_TRUE(Near(At(frame, 30, 25), kRed));
    EXPECT_TRUE(Near(At(frame, 8, 25), kBlack));
    // A vertical gradient: red at the top, blue at the bottom.
    EXPECT_GT(At(frame, 80, 11).m_r, 240);
    EXPECT_GT(At(frame, 80, 48).m_b, 240);
    // The outline has a hollow middle.
    // A line on a pixel boundary lands on one of the two rows.
    EXPECT_GT(std::max(At(frame, 140, 9).m_g, At(frame, 140, 10).m_g), 200);
    EXPECT_TRUE(Near(At(frame, 140, 30), kBlack));
    EXPECT_TRUE(Near(At(frame, 200, 40), kBlue));
    // The ring is 6 wide around radius 20: empty in the middle.
    EXPECT_TRUE(Near(At(frame, 270, 40), kBlack));
    EXPECT_TRUE(Near(At(frame, 290, 40), kWhite, 40)) << At(frame, 290, 40);
    EXPECT_TRUE(Near(At(frame, 15, 105), kGreen));
    EXPECT_TRUE(Near(At(frame, 45, 135), kBlack));
    EXPECT_GT(At(frame, 100, 120).m_r, 100);
    // Row 105 is where the circle's top would be, 120 - 15; with zero points nothing crosses it.
    for (int x = 180; x < 220; ++x)
        EXPECT_TRUE(Near(At(frame, x, 105), kBlack)) << x;
    // The curve's top, three quarters of the way to its control points.
    EXPECT_GT(At(frame, 240, 170).m_g + At(frame, 240, 169).m_g + At(frame, 240, 171).m_g, 100);
}

TEST_F(RendererTest, FourCornerFillPutsEachColourAtItsCorner)
{
    // Corners go top left red, top right green, bottom right blue, bottom left white; pixels 1 and
    // 98 sit just inside the 0 to 99 square, where the other corners' colours mix in least.
    g_renderer->RectFill(0, 0, 100, 100, kRed, kGreen, kBlue, kWhite);
    Bitmap frame = ReadWindow();
    EXPECT_GT(At(frame, 1, 1).m_r, 240);
    EXPECT_GT(At(frame, 98, 1).m_g, 240);
    EXPECT_GT(At(frame, 98, 98).m_b, 240);
    EXPECT_TRUE(Near(At(frame, 1, 98), kWhite, 12));
}

TEST_F(RendererTest, BlitsShowThePictureTheRightWayUp)
{
    // The 16-pixel picture is stretched to 64: its top 32 rows are red, its bottom 32 blue and its
    // left 16 columns green.
    auto image = MakeOrientedImage(16, false);
    g_renderer->Blit(image.get(), 0, 0, 64, 64, kWhite);
    // An explicit angle of 0 must match the unrotated call, so the same loop checks both copies.
    g_renderer->Blit(image.get(), 80, 0, 64, 64, kWhite, 0.0f);
    // Half a turn puts the picture upside down and mirrored.
    g_renderer->Blit(image.get(), 160, 0, 64, 64, kWhite, static_cast<float>(M_PI));
    // Drawn at its own size, x 240 to 255 and y 0 to 15: green covers x 240 to 243, and row 17
    // lies below the picture.
    g_renderer->BlitWithoutFilter(image.get(), 240, 0, kWhite);
    Bitmap frame = ReadWindow();

    for (int left : {0, 80})
    {
        EXPECT_TRUE(Near(At(frame, left + 32, 8), kRed)) << left;
        EXPECT_TRUE(Near(At(frame, left + 32, 56), kBlue)) << left;
        EXPECT_TRUE(Near(At(frame, left + 8, 32), kGreen, 10)) << left << At(frame, left + 8, 32);
        EXPECT_TRUE(Near(At(frame, left + 56, 8), kRed, 10)) << left;
    }
    // After the half turn the blue half is on top and the green strip moves to the right, at 160 +
    // 56 = 216.
    EXPECT_TRUE(Near(At(frame, 192, 8), kBlue));
    EXPECT_TRUE(Near(At(frame, 192, 56), kRed));
    EXPECT_TRUE(Near(At(frame, 216, 32), kGreen, 10));
    // Drawn at its own 16 x 16 pixels, unfiltered.
    EXPECT_TRUE(Near(At(frame, 241, 8), kGreen, 0));
    EXPECT_TRUE(Near(At(frame, 252, 3), kRed, 0));
    EXPECT_TRUE(Near(At(frame, 252, 12), kBlue, 0));
    EXPECT_TRUE(Near(At(frame, 248, 17), kBlack, 0));
}

TEST_F(RendererTest, FilteredBlitsOfPicturesWithoutMipmapsStillShowThePicture)
{
    // Minified, so the minification filter decides. Filtering between
    // mipmap levels that do not exist would leave the texture incomplete,
    // and GL then draws the plain tint.
    auto image = MakeOrientedImage(64, false);
    // Corner (0, 16), the bottom left on screen, takes texture coordinate (0, 0), so v = 1 is the
    // top and the red rows show at y = 3, as in the plain blits.
    Vector2 corners[4] = {Vector2(0, 16), Vector2(16, 16), Vector2(16, 0), Vector2(0, 0)};
    Vector2 texCoords[4] = {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)};
    g_renderer->Blit(image.get(), corners, texCoords, kWhite, true, false);
    // The other forms of Blit, without and with an angle, get the same check, and the last copy
    // has mipmaps, so both texture kinds must still show the picture.
    g_renderer->Blit(image.get(), 32, 0, 16, 16, kWhite);
    g_renderer->Blit(image.get(), 64, 0, 16, 16, kWhite, 0.0f);

    auto mipmapped = MakeOrientedImage(64, true);
    g_renderer->Blit(mipmapped.get(), 96, 0, 16, 16, kWhite);
    Bitmap frame = ReadWindow();
    for (int left : {0, 32, 64, 96})
    {
        // x = left + 8 is clear of the green columns 0 to 3 of each 16-pixel copy; blue below 60
        // on a red row shows that the plain white tint was not drawn.
        EXPECT_GT(At(frame, left + 8, 3).m_r, 200) << left;
        EXPECT_LT(At(frame, left + 8, 3).m_b, 60) << left;
        EXPECT_GT(At(frame, left + 8, 13).m_b, 200) << left;
    }
}

TEST_F(RendererTest, EachBlendModeCombinesAsDocumented)
{
    struct Case
    {
        int mode;
        Colour expected;
    };
    // Background (100, 100, 100) under (200, 40, 0) at alpha 128.
    const Case cases[] = {
        {BlendModeOff, Colour(200, 40, 0, 255)},
        {BlendModeNormal, Colour(150, 70, 50, 255)},
        {BlendModeAdditive, Colour(200, 120, 100, 255)},
        // The destination keeps one minus the source colour.
        {BlendModeSubtractive, Colour(122, 104, 100, 255)},
    };
    const Colour background(100, 100, 100, 255);
    // Alpha 128 is about 0.502: Normal gives 200·0.502 + 100·0.498 = 150, 20 + 49.8 = 70 and 0 +
    // 49.8 = 50; Additive adds the weighted source to the full background, 100.4 + 100 = 200;
    // Subtractive gives 100.4 + 100·(1 - 200/255) = 122 for red.
    const Colour source(200, 40, 0, 128);
    int x = 0;
    for (const Case& c : cases)
    {
        // GL_BLEND is enabled again before each SetBlendMode, so every mode starts with blending
        // on, whatever the previous mode left.
        glEnable(GL_BLEND);
        g_renderer->SetBlendMode(BlendModeOff);
        // With blending off the grey background is written unchanged, whatever the previous
        // square's mode was.
        g_renderer->RectFill(static_cast<float>(x), 0, 20, 20, background);
        glEnable(GL_BLEND);
        g_renderer->SetBlendMode(c.mode);
        g_renderer->RectFill(static_cast<float>(x), 0, 20, 20, source);
        // Squares are 30 apart, so each check reads the centre, i * 30 + 10, of one 20-pixel
        // square.
        x += 30;
    }
    Bitmap frame = ReadWindow();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Near(At(frame, i * 30 + 10, 10), cases[i].expected)) << cases[i].mode << At(frame, i * 30 + 10, 10);

    // An unknown mode is remembered and leaves the blending as it was.
    glEnable(GL_BLEND);
    g_renderer->SetBlendMode(BlendModeAdditive);
    g_renderer->SetBlendMode(7);
    EXPECT_EQ(g_renderer->GetBlendMode(), 7);
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_DST, &destination);
    // GL_ONE is the destination factor additive blending set, so mode 7 has left it as it was.
    EXPECT_EQ(destination, GL_ONE);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // Text needs alpha blending, whichever font is chosen.
    g_renderer->SetFont("verdana", false);
    EXPECT_EQ(g_renderer->GetBlendMode(), BlendModeNormal);
}

TEST_F(RendererTest, NestedClipsReplaceRatherThanIntersect)
{
    // Filling the whole window leaves only the clip to decide which pixels change.
    auto fillAll = [](const Colour& colour) { g_renderer->RectFill(0, 0, 320, 240, colour); };
    g_renderer->PushClip(0, 0, 100, 100);
    fillAll(kRed);
    // The inner rectangle lies outside the outer one and is still in force.
    g_renderer->PushClip(200, 150, 50, 40);
    fillAll(kGreen);
    g_renderer->PopClip();
    // Popping returns to the outer 100 x 100 clip, so this square from 50 to 149 shows blue at
    // (75, 75) but not at (120, 75).
    g_renderer->RectFill(50, 50, 100, 100, kBlue);
    g_renderer->PopClip();
    // Popping the last clip switches the scissor test off, so the white square at x 300 lands
    // unclipped.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    g_renderer->RectFill(300, 0, 20, 20, kWhite);

    testing::internal::CaptureStderr();
    // A third pop on the empty stack only logs; the frame checks that follow still pass.
    g_renderer->PopClip();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Renderer ERROR : PopClip called, but clip stack is empty\n");

    Bitmap frame = ReadWindow();
    EXPECT_TRUE(Near(At(frame, 10, 10), kRed));
    EXPECT_TRUE(Near(At(frame, 225, 170), kGreen));
    EXPECT_TRUE(Near(At(frame, 199, 170), kBlack));
    EXPECT_TRUE(Near(At(frame, 75, 75), kBlue));
    EXPECT_TRUE(Near(At(frame, 120, 75), kBlack));
    EXPECT_TRUE(Near(At(frame, 310, 10), kWhite));
}

TEST_F(RendererTest, SwitchingTheDepthBufferOffStillClearsItWhenAsked)
{
    auto depthAt = [](int x, int y) {
        GLfloat depth = -1.0f;
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return depth;
    };
    // Depth clears obey the depth write mask, so writes are switched on before clearing to the
    // marker value 0.25.
    glDepthMask(GL_TRUE);
    glClearDepth(0.25);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The clear value goes back to 1.0, so a later renderer clear shows as 0.25 turning into 1.0.
    glClearDepth(1.0);
    ASSERT_NEAR(depthAt(10, 10), 0.25f, 0.01f);

    // glClear respects the write mask, so reading 1.0 while writes end up off shows that the depth
    // clear ran while writes were still on.
    g_renderer->SetDepthBuffer(false, true);
    EXPECT_NEAR(depthAt(10, 10), 1.0f, 0.01f);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean writes = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    EXPECT_EQ(writes, GL_FALSE);

    g_renderer->SetDepthBuffer(true, false);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    EXPECT_EQ(writes, GL_TRUE);
    // Depth testing is left off again, as SetUp left it.
    g_renderer->SetDepthBuffer(false, false);
}

TEST_F(RendererTest, ClipsScaleWithTheRenderScale)
{
    // With a 2560 x 1440 viewport and scale 2, the clip (10, 20, 100, 50) becomes x 20, width 200,
    // height 100 and y 1440 - (20 + 50) · 2 = 1300, because the scissor box counts from the
    // bottom.
    glViewport(0, 0, 2560, 1440);
    g_renderer->SetRenderScale(2.0f);
    g_renderer->SetClip(10, 20, 100, 50);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 20);
    EXPECT_EQ(box[1], 1300);
    EXPECT_EQ(box[2], 200);
    EXPECT_EQ(box[3], 100);
    g_renderer->ResetClip();
}

TEST_F(RendererTest, PushViewportAppliesAnyChangeAndPopRestores)
{
    auto viewport = [] {
        std::array<GLint, 4> v{};
        glGetIntegerv(GL_VIEWPORT, v.data());
        return v;
    };
    // Only y differs from the window's viewport: it still moves.
    g_renderer->PushViewport(0, 40, 320, 240);
    // GL counts y from the bottom: 240 - 40 - 240 = -40, and for the next viewport 240 - 20 - 50 =
    // 170.
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, -40, 320, 240}));
    g_renderer->PushViewport(10, 20, 100, 50);
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{10, 240 - 20 - 50, 100, 50}));
    // Each pop restores the viewport in force before its push, so two pops return to the full
    // window.
    g_renderer->PopViewport();
    g_renderer->PopViewport();
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 320, 240}));
}

TEST_F(RendererTest, OpenGLErrorsAreLoggedWithTheirLocation)
{
    // An invalid capability makes glEnable raise GL_INVALID_ENUM, 0x500, which the check below
    // reports.
    glEnable(GL_TEXTURE_2D + 12345);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RendererOpenGL::CheckOpenGLErrors("Startup"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "==OPENGL==> [location 'Startup'] error code 0x500 (invalid enumerant)\n");
    // The first check has already read the error, so nothing is left to report.
    EXPECT_EQ(RendererOpenGL::CheckOpenGLErrors("MainLoop"), 0);
}

// The screenshot folder is made in the working folder: each test runs in a
// private one.
class ScreenshotTest : public RenderWindowTest
{
protected:
    // Rows of 333 RGB pixels are not a multiple of four bytes.
    ScreenshotTest() : RenderWindowTest(333, 101) {}

    void SetUp() override
    {
        // The window comes first; the working folder then moves into a fresh folder from mkdtemp,
        // which fills in the XXXXXX of the pattern in place.
        RenderWindowTest::SetUp();
        char pattern[] = "/tmp/halvorn_screenshot_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_folder);
    }
    void TearDown() override
    {
        // The old working folder is restored before the temporary one is removed, and the window
        // is closed last, the reverse of SetUp.
        std::filesystem::current_path(m_oldFolder);
        std::filesystem::remove_all(m_folder);
        RenderWindowTest::TearDown();
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_oldFolder;
};

TEST_F(ScreenshotTest, ScreenshotsAreReadablePngsNumberedWithoutOverwriting)
{
    // Red rows 0 to 49, blue rows 50 to 100, and one green pixel at the end of the top row, so the
    // last pixel of a 999-byte row is checked.
    g_renderer->RectFill(0, 0, 333, 50, kRed);
    g_renderer->RectFill(0, 50, 333, 51, kBlue);
    g_renderer->RectFill(332, 0, 1, 1, kGreen);

    // The name is taken before any file exists, so it is the 01 name that the two saves below must
    // skip.
    std::string first = Renderer::NextScreenshotName();
    ASSERT_EQ(first.substr(0, 23), "screenshots/screenshot ");
    ASSERT_EQ(first.substr(first.size() - 7), " 01.png");
    // A file numbered 01 from an earlier run that day is kept.
    std::filesystem::create_directory("screenshots");
    // Seven bytes, so the size check below shows the file was left alone.
    std::ofstream(first) << "earlier";

    testing::internal::CaptureStderr();
    EXPECT_TRUE(g_renderer->SaveScreenshot(nullptr));
    EXPECT_TRUE(g_renderer->SaveScreenshot(nullptr));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Screenshot saved in "), std::string::npos) << log;

    // The two saves take the next free numbers, 02 and 03.
    std::string second = first.substr(0, first.size() - 7) + " 02.png";
    std::string third = first.substr(0, first.size() - 7) + " 03.png";
    EXPECT_EQ(std::filesystem::file_size(first), 7u);
    for (const std::string& name : {second, third})
    {
        BinaryFileReader reader(name);
        Bitmap picture;
        ASSERT_TRUE(picture.LoadPng(&reader)) << name;
        EXPECT_EQ(picture.m_width, 333);
        EXPECT_EQ(picture.m_height, 101);
        EXPECT_TRUE(Near(At(picture, 10, 10), kRed)) << At(picture, 10, 10);
        EXPECT_TRUE(Near(At(picture, 10, 90), kBlue));
        EXPECT_TRUE(Near(At(picture, 332, 0), kGreen));
        EXPECT_EQ(At(picture, 5, 5).m_a, 255);
    }
}

TEST_F(ScreenshotTest, AScreenshotThatCannotBeWrittenIsReportedAsAFailure)
{
    // A file where the folder should be: nothing can be written inside it.
    std::ofstream("screenshots") << "in the way";
    testing::internal::CaptureStderr();
    // The save returns false and logs the write failure, without also logging success.
    EXPECT_FALSE(g_renderer->SaveScreenshot(nullptr));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Renderer ERROR : Failed to write screenshot"), std::string::npos) << log;
    EXPECT_EQ(log.find("Screenshot saved"), std::string::npos) << log;
}

}  // namespace
