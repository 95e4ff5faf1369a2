/*
 * Drives the offscreen render targets in a live window: request sizes rounded up to power-of-two
 * textures, drawing between PushRender and PopRender, showing the result with Blit and reading it
 * back with CopyToBmp, nesting of targets, and the multisampled kind. Buffers come from Make,
 * which stores each one in m_buffers and keeps what its Create wrote to stderr in m_log for
 * assertions and failure messages. The window's own viewport is expected to be 320 x 240, and each
 * PopRender of an outermost target must bring it back.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "render/offscreen_buffer.h"
#include "render/opengl_frame_buffer.h"
#include "render/render_window.h"

namespace
{

const Colour kRed(255, 0, 0, 255);
const Colour kGreen(0, 255, 0, 255);
const Colour kBlue(0, 0, 255, 255);
const Colour kWhite(255, 255, 255, 255);
const Colour kBlack(0, 0, 0, 255);

class OffscreenBufferTest : public RenderWindowTest
{
protected:
    void TearDown() override
    {
        // Each buffer gets Destroy before the base fixture's TearDown runs; clearing the vector
        // then frees the objects.
        for (auto& buffer : m_buffers)
            buffer->Destroy();
        m_buffers.clear();
        RenderWindowTest::TearDown();
    }

    // A created buffer, destroyed with the test.
    OffscreenBuffer* Make(bool multisampled, int width, int height)
    {
        OffscreenBuffer* buffer = OffscreenBuffer::New(multisampled);
        if (!buffer)
            return nullptr;
        // Stored before Create so that TearDown destroys it even when Create fails or a later
        // assertion stops the test.
        m_buffers.emplace_back(buffer);
        // Only Create's output is captured, and each Make overwrites m_log, so it holds the log of
        // the latest buffer.
        testing::internal::CaptureStderr();
        buffer->Create(width, height);
        m_log = testing::internal::GetCapturedStderr();
        return buffer;
    }

    // Gives x, y, width and height as GL reports them.
    static std::array<GLint, 4> Viewport()
    {
        std::array<GLint, 4> v{};
        glGetIntegerv(GL_VIEWPORT, v.data());
        return v;
    }

    static int MaxTextureSize()
    {
        GLint max = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
        return max;
    }

    std::vector<std::unique_ptr<OffscreenBuffer>> m_buffers;
    std::string m_log;
};

TEST_F(OffscreenBufferTest, SafeSizesArePowersOfTwoWithinTheCardsLimit)
{
    int max = MaxTextureSize();
    ASSERT_GE(max, 2048);
    // Each pair is a request and its expected safe size: the next power of two at or above it
    // (1920 and 1080 give 2048, 3 gives 4, 1 stays 1), the card's limit kept as it is, and -1 for
    // anything above the limit, zero or negative.
    const std::pair<int, int> cases[] = {{1920, 2048}, {1080, 2048}, {1024, 1024}, {1, 1}, {3, 4},
                                         {max, max},   {max + 1, -1}, {0, -1},     {-7, -1}};
    for (auto [size, safe] : cases)
        EXPECT_EQ(OffscreenBuffer::MakeSafeSize(size), safe) << size;
    EXPECT_FALSE(OffscreenBuffer::IsHWSupported(3));
}

TEST_F(OffscreenBufferTest, CreatesAPowerOfTwoTextureAndShowsOnlyTheRequestedRegion)
{
    OffscreenBuffer* buffer = Make(false, 1920, 1080);
    ASSERT_NE(buffer, nullptr);
    ASSERT_TRUE(buffer->IsValid()) << m_log;
    EXPECT_EQ(buffer->GetType(), OffscreenBufferFrameBuffer);
    EXPECT_EQ(buffer->GetTypeName(), "OffscreenBuffer (FBO)");
    // 1920 x 1080 rounds up to a 2048 x 2048 texture, and 2048 × 2048 × 4 bytes is the 16 MB
    // given.
    EXPECT_EQ(buffer->GetDetails(), "2048 x 2048, 16Mb");
    EXPECT_NE(m_log.find("Created FrameBuffer of size 2048 x 2048 in "), std::string::npos) << m_log;

    // The top left of the frame red, a pixel at its far corner green.
    buffer->PushRender();
    // While rendering, the viewport covers only the requested 1920 x 1080 corner of the texture,
    // not the whole 2048 square.
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 1920, 1080}));
    g_renderer->ClearScreen(true, true);
    g_renderer->RectFill(0, 0, 960, 540, kRed);
    g_renderer->RectFill(1910, 1070, 10, 10, kGreen);
    buffer->PopRender();
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 320, 240}));

    g_renderer->ClearScreen(true, false);
    // The 1920 x 1080 region is squeezed into 320 x 240, six times smaller across and 4.5 times
    // smaller down, so the red quarter reaches (160, 120) and (200, 40) and (40, 200) stay black;
    // the green 10 x 10 block shrinks below two pixels and is blended by filtering, so the corner
    // pixel only needs a strong green.
    buffer->Blit(0, 0, 320, 240, kWhite);
    Bitmap frame = ReadWindow();
    EXPECT_TRUE(Near(At(frame, 40, 40), kRed));
    EXPECT_TRUE(Near(At(frame, 200, 40), kBlack));
    EXPECT_TRUE(Near(At(frame, 40, 200), kBlack));
    EXPECT_GT(At(frame, 319, 239).m_g, 100);

    Bitmap read;
    // The read-back has the requested size, not the texture's, in the same orientation as drawn.
    ASSERT_TRUE(buffer->CopyToBmp(read));
    EXPECT_EQ(read.m_width, 1920);
    EXPECT_EQ(read.m_height, 1080);
    EXPECT_TRUE(Near(At(read, 10, 10), kRed));
    EXPECT_TRUE(Near(At(read, 1915, 1075), kGreen));
}

TEST_F(OffscreenBufferTest, SizesBeyondTheCardAndMissingTexturesAreRefused)
{
    // New succeeds, but Create refuses a width with no safe size, so the buffer exists and stays
    // invalid.
    OffscreenBuffer* tooWide = Make(false, MaxTextureSize() + 1, 16);
    ASSERT_NE(tooWide, nullptr);
    EXPECT_FALSE(tooWide->IsValid());
    EXPECT_EQ(m_log, "Failed to create Frame Buffer as large as " + std::to_string(MaxTextureSize() + 1) + "x16\n");
    OffscreenBuffer* empty = Make(false, 0, 16);
    EXPECT_FALSE(empty->IsValid());

    // On the invalid buffer Blit logs an error and CopyToBmp reports failure.
    testing::internal::CaptureStderr();
    tooWide->Blit(0, 0, 10, 10, kWhite);
    Bitmap read;
    EXPECT_FALSE(tooWide->CopyToBmp(read));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("OpenGLFrameBuffer ERROR : Tried to blit but textureID is invalid\n"), std::string::npos);
}

TEST_F(OffscreenBufferTest, NestedTargetsResumeTheOuterOneAndRestoreTheWindow)
{
    // The two sizes differ so that the viewport checks can tell which target is bound.
    OffscreenBuffer* outer = Make(false, 100, 80);
    OffscreenBuffer* inner = Make(false, 50, 40);
    ASSERT_TRUE(outer && outer->IsValid() && inner && inner->IsValid());
    g_renderer->PushClip(5, 6, 70, 60);

    // Twenty rounds would leave entries building up in s_bufferStack or the clip depth if any push
    // went unpaired.
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        outer->PushRender();
        g_renderer->ClearScreen(true, false);
        g_renderer->RectFill(0, 0, 100, 80, kRed);
        inner->PushRender();
        EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 50, 40}));
        g_renderer->RectFill(0, 0, 50, 40, kGreen);
        // Popping the inner target must bind the outer one again, not the window.
        inner->PopRender();
        // Drawing goes on into the outer buffer with its own viewport.
        EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 100, 80}));
        g_renderer->RectFill(90, 70, 10, 10, kBlue);
        outer->PopRender();
    }
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 320, 240}));
    EXPECT_EQ(OffscreenBuffer::s_bufferStack.Size(), 0);
    EXPECT_EQ(g_renderer->GetClipDepth(), 1);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 5);
    // GL counts the scissor box from the bottom: a clip at y 6 and 60 high in the 240-high window
    // starts at 240 - 60 - 6 = 174.
    EXPECT_EQ(box[1], 240 - 60 - 6);
    g_renderer->PopClip();

    Bitmap outerPixels, innerPixels;
    ASSERT_TRUE(outer->CopyToBmp(outerPixels));
    ASSERT_TRUE(inner->CopyToBmp(innerPixels));
    EXPECT_EQ(innerPixels.m_width, 50);
    EXPECT_TRUE(Near(At(innerPixels, 25, 20), kGreen));
    // The outer centre stays red because the green went only into the inner target; the blue
    // corner, drawn after the inner pop, landed in the outer one.
    EXPECT_TRUE(Near(At(outerPixels, 50, 40), kRed));
    EXPECT_TRUE(Near(At(outerPixels, 95, 75), kBlue));
}

TEST_F(OffscreenBufferTest, MultisampledFramesAreResolvedForShowingAndReading)
{
    if (!OffscreenBuffer::IsHWSupported(OffscreenBufferMultiSampled))
        GTEST_SKIP() << "no multisampled frame buffers";
    OffscreenBuffer* buffer = Make(true, 300, 200);
    ASSERT_TRUE(buffer->IsValid()) << m_log;
    EXPECT_EQ(buffer->GetType(), OffscreenBufferMultiSampled);
    EXPECT_EQ(buffer->GetTypeName(), "OffscreenBuffer(AA)");
    // 300 x 200 rounds up to a 512 x 256 texture.
    EXPECT_NE(m_log.find("Created Multisampled FrameBuffer of size 512 x 256 in "), std::string::npos) << m_log;

    buffer->PushRender();
    g_renderer->ClearScreen(true, true);
    g_renderer->CircleFill(150, 100, 60, 48, kWhite);
    g_renderer->RectFill(0, 0, 20, 20, kBlue);
    buffer->PopRender();

    Bitmap read;
    // Reading resolves the samples into an ordinary 300-wide picture.
    ASSERT_TRUE(buffer->CopyToBmp(read));
    EXPECT_EQ(read.m_width, 300);
    EXPECT_TRUE(Near(At(read, 150, 100), kWhite));
    EXPECT_TRUE(Near(At(read, 10, 10), kBlue));
    // Smoothed edges lie between the circle and the background.
    int between = 0;
    for (int y = 0; y < read.m_height; ++y)
        for (int x = 0; x < read.m_width; ++x)
        {
            const Colour& c = read.GetPixel(x, y);
            // A grey pixel with equal red and blue between 20 and 235 can only be a blend of the
            // white circle with the black background; the blue square has red 0 and blue 255 and
            // never counts.
            between += c.m_r > 20 && c.m_r < 235 && c.m_r == c.m_b;
        }
    EXPECT_GT(between, 20);

    buffer->Blit(0, 0, 300, 200, kWhite);
    Bitmap frame = ReadWindow();
    EXPECT_TRUE(Near(At(frame, 150, 100), kWhite));

    // TearDown calls Destroy on this buffer a second time, so that second call must do no harm.
    buffer->Destroy();
    EXPECT_FALSE(buffer->IsValid());
}

}  // namespace
