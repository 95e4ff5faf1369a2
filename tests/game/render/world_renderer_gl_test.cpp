/*
 * Sets up the world renderer's sprite banks in a real GL window from the pictures under the source
 * root, and captures stderr so each test can check what the set-up logged. The first test checks
 * the full-size object atlas and the tileset and complaint banks. It then sets up again in safe
 * mode and expects a halved atlas whose sprites keep the same texture coordinates and show the
 * same texel. The second test runs from a folder with no pictures and expects each missing file to
 * be logged while the banks still load. The fixture points the file-system and resource globals at
 * objects it owns and clears them in TearDown.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <utility>

#include "filesys/binary_reader.h"
#include "filesys/file_system.h"
#include "preferences.h"
#include "render/gl_test_window.h"
#include "render/object_atlas.h"
#include "render/world_renderer.h"
#include "resource/bitmap.h"
#include "resource/image.h"
#include "resource/resource.h"
#include "source_paths.h"
#include "world/material_library.h"

// The world renderer's banks set up in a window from the shipped pictures.
namespace
{

// A sprite slot whose name is checked to be "Hand"; the safe-mode test compares its coordinates
// and texel across two set-ups.
constexpr int kHandSprite = 148;

class WorldRendererGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Relative picture paths resolve from here; TearDown changes back because the
        // missing-pictures test moves elsewhere.
        ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
        // Opens the test window's frame, which also links its window in.
        GlTestWindow::StartPixelFrame();
        // The globals borrow the fixture's members, so TearDown resets them to null after
        // destroying the resource.
        g_fileSystem = &m_fileSystem;
        m_resource = std::make_unique<Resource>();
        g_resource = m_resource.get();
    }
    void TearDown() override
    {
        // g_preferences is global, so safe mode must be lowered again or it would leak into later
        // tests.
        g_preferences.m_safeMode = false;
        m_resource.reset();
        g_resource = nullptr;
        g_fileSystem = nullptr;
        ASSERT_EQ(chdir(HALVORN_SOURCE_ROOT), 0);
    }

    // Sets the banks up, answering the log.
    std::string Setup(WorldRenderer& renderer)
    {
        // Everything SetupSpriteBanks writes to stderr comes back as one string for the log
        // checks.
        testing::internal::CaptureStderr();
        renderer.SetupSpriteBanks();
        return testing::internal::GetCapturedStderr();
    }

    // Leaves the texture bound; TexelOf relies on that binding for its glGetTexImage call.
    static int TextureWidth(int texture)
    {
        GLint width = 0;
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        return width;
    }

    // The atlas texel at the centre of the sprite's first cell.
    static Colour TexelOf(const SpriteBank& bank, const Sprite& sprite)
    {
        int side = TextureWidth(bank.GetTextureId());
        // Assumes a square atlas, so side * side texels are read.
        std::unique_ptr<Colour[]> texels(new Colour[static_cast<size_t>(side) * side]);
        // Rows are read tightly packed, so index y * side + x lands on the right texel.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.get());
        float u, v, uw, vh;
        bank.GetTexCoords(sprite.m_x, sprite.m_y, 1, 1, u, v, uw, vh);
        // Samples the middle of the cell, e.g. u 0.25 and uw 0.0625 on a 4096 side give x = (0.25
        // + 0.03125) * 4096 = 1152.
        int x = static_cast<int>((u + uw * 0.5f) * static_cast<float>(side));
        int y = static_cast<int>((v + vh * 0.5f) * static_cast<float>(side));
        return texels[static_cast<size_t>(y) * side + x];
    }

    FileSystem m_fileSystem;
    std::unique_ptr<Resource> m_resource;
};

TEST_F(WorldRendererGlTest, BanksAreSetUpWithoutErrorsAlsoInSafeMode)
{
    WorldRenderer renderer;
    std::string log = Setup(renderer);
    EXPECT_NE(log.find("Object spritebank composite took "), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const SpriteBank& objects = renderer.GetObjectSprites();
    ASSERT_TRUE(objects.Loaded());
    EXPECT_EQ(objects.NumSpriteSlots(), MaterialLibrary::NumSpriteNames);
    EXPECT_EQ(objects.GetSprite(kHandSprite).m_name, "Hand");
    // A driver below the full side would make the width check meaningless, so the test stops here.
    ASSERT_GE(renderer.m_maxTextureSize, ObjectAtlas::kFullSide) << "the test driver holds a full atlas";
    EXPECT_EQ(TextureWidth(objects.GetTextureId()), ObjectAtlas::kFullSide);

    // std::as_const selects the const getters so both banks are seen through const pointers.
    for (const SpriteBank* bank : {&std::as_const(renderer).GetTileset(), &std::as_const(renderer).GetComplaints()})
    {
        EXPECT_TRUE(bank->Loaded());
        EXPECT_NE(bank->GetTextureId(), -1);
    }
    EXPECT_EQ(renderer.GetTileset().GetCellsX(), 32);
    EXPECT_EQ(renderer.GetComplaints().GetCellsX(), 15);
    EXPECT_EQ(renderer.GetComplaints().GetCellsY(), 1);

    // Safe mode halves the atlas; the second set-up replaces the first's
    // atlas and sprites rather than adding to them.
    Sprite hand = objects.GetSprite(kHandSprite);
    float u, v, uw, vh;
    objects.GetTexCoords(hand, u, v, uw, vh);
    Colour fullTexel = TexelOf(objects, hand);

    // The second set-up reuses the same renderer and bank, so replacement rather than growth can
    // be checked.
    g_preferences.m_safeMode = true;
    log = Setup(renderer);
    EXPECT_NE(log.find("WARNING: Gfx chip does not support 4096x4096 textures"), std::string::npos) << log;
    EXPECT_NE(log.find("Object spritebank composite took "), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The same slot count shows the sprites were replaced, not appended.
    EXPECT_EQ(objects.NumSpriteSlots(), MaterialLibrary::NumSpriteNames);

    EXPECT_EQ(TextureWidth(objects.GetTextureId()), ObjectAtlas::kHalvedSide);
    float hu, hv, huw, hvh;
    objects.GetTexCoords(objects.GetSprite(kHandSprite), hu, hv, huw, hvh);
    // Coordinates are fractions of the side, so halving the texture leaves them unchanged.
    EXPECT_FLOAT_EQ(hu, u);
    EXPECT_FLOAT_EQ(hv, v);
    EXPECT_FLOAT_EQ(huw, uw);
    EXPECT_FLOAT_EQ(hvh, vh);
    // The same picture shows there.
    EXPECT_EQ(TexelOf(objects, objects.GetSprite(kHandSprite)), fullTexel);
}

TEST_F(WorldRendererGlTest, MissingPicturesArePlaceholdersNotACrash)
{
    // A program folder without any of the pictures: each is logged, and the
    // banks still work on placeholders.
    ASSERT_EQ(chdir(HALVORN_TEST_DATA_DIR "/sprite_bank"), 0);
    WorldRenderer renderer;
    std::string log = Setup(renderer);
    for (const char* file : ObjectAtlas::s_sourceFiles)
        EXPECT_NE(log.find(std::string("'") + file + "' is missing"), std::string::npos) << log;
    EXPECT_NE(log.find("Object spritebank composite took "), std::string::npos);
    EXPECT_TRUE(renderer.GetObjectSprites().Loaded());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
