#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include "app.h"
#include "filesys/file_system.h"
#include "render/gl_test_window.h"
#include "render/world_renderer.h"
#include "resource/bitmap.h"
#include "resource/image.h"
#include "source_paths.h"
#include "world/world.h"

// The minimap image swept into its texture a band of rows at a time, in a
// window of its own.
namespace
{

class MinimapGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
        GlTestWindow::StartPixelFrame();
        g_fileSystem = &m_fileSystem;
    }
    void TearDown() override
    {
        m_app.CloseMap();
        g_fileSystem = nullptr;
    }

    void MakeWorld(int width, int height)
    {
        m_app.CloseMap();
        m_app.m_world = new World;
        m_app.m_world->Initialise(width, height);
    }

    // The texture's texel at (x, y), row 0 at the bottom as in the bitmap.
    static Colour Texel(const Image& image, int x, int y)
    {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(image.m_textureId));
        std::vector<Colour> texels(static_cast<size_t>(image.Width()) * image.Height());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return texels[static_cast<size_t>(y) * image.Width() + x];
    }

    FileSystem m_fileSystem;
    App m_app;
};

TEST_F(MinimapGlTest, RowsAreSweptInBandsAndUploadedOncePerSweep)
{
    MakeWorld(100, 60);
    WorldRenderer& renderer = m_app.m_worldRenderer;
    const int rowsAfter[] = {19, 39, 59, 19};
    for (int call = 0; call < 4; ++call)
    {
        renderer.UpdateMinimap();
        EXPECT_EQ(WorldRenderer::GetMinimapRow(), rowsAfter[call]) << "call " << call;
        ASSERT_NE(renderer.GetMinimap(), nullptr);
        Image& image = *renderer.GetMinimap();
        EXPECT_EQ(image.Width(), 100);
        EXPECT_EQ(image.Height(), 60);
        // World row 20 is the bitmap's row 39 (row 0 is the picture's top
        // line): drawn by the second call, dirt over the dark blue ground.
        EXPECT_EQ(image.m_bitmap->GetPixel(0, 39).m_b, call < 1 ? 50 : 30) << "call " << call;
        // The texture takes the bitmap only as a sweep draws row 0: the first
        // call, before row 20 was drawn, and then the fourth.
        EXPECT_EQ(Texel(image, 0, 39).m_b, call < 3 ? 50 : 30) << "call " << call;
    }

    // A smaller map: a picture of its size, the cursor wrapping at its height.
    MakeWorld(40, 30);
    renderer.UpdateMinimap();
    EXPECT_EQ(renderer.GetMinimap()->Width(), 40);
    EXPECT_EQ(renderer.GetMinimap()->Height(), 30);
    EXPECT_EQ(WorldRenderer::GetMinimapRow(), 9);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
