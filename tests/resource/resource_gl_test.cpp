/*
 * Checks, with an OpenGL window, that textures keep row 0 at v = 0, and that Resource caches
 * images by name with data/ prefixing and case folding, logs a missing file once and hands back
 * the placeholder, and keeps font sets and display lists until Restart. It also checks that the
 * shipped fonts draw inside the box they measure. ResourceGlTest saves a 4 x 4 picture into a
 * temporary data folder and shuts the cache down before its base fixture tears down. FontGlTest
 * points the global file system and resource pointers at its own members and clears them
 * afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "filesys/file_system.h"
#include "pil_oracle.h"
#include "render/temp_file_system.h"
#include "render/gl_test_window.h"
#include "resource/bitmap.h"
#include "resource/bitmap_font.h"
#include "resource/font_set.h"
#include "resource/image.h"
#include "resource/resource.h"
#include "source_paths.h"

namespace
{

const Colour kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);

TEST(TextureGlTest, RowZeroIsTheBottomOfTheTexture)
{
    Bitmap bitmap(2, 2);
    bitmap.PutPixel(0, 0, kRed);
    bitmap.PutPixel(1, 0, kGreen);
    bitmap.PutPixel(0, 1, kBlue);
    bitmap.PutPixel(1, 1, kWhite);
    for (bool mipmaps : {false, true})
    {
        GLuint texture = bitmap.ConvertToTexture(mipmaps);
        glBindTexture(GL_TEXTURE_2D, texture);
        Colour texels[4];
        // Packs tightly, so the read-back texels fill the array one to one.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        EXPECT_EQ(texels[0], kRed) << mipmaps;  // v = 0 is row 0
        EXPECT_EQ(texels[1], kGreen) << mipmaps;
        EXPECT_EQ(texels[2], kBlue) << mipmaps;
        EXPECT_EQ(texels[3], kWhite) << mipmaps;

        // Drawn with v = 0 at the bottom of the screen, it shows as stored.
        GlTestWindow::StartPixelFrame();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glEnable(GL_TEXTURE_2D);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0), glVertex2f(0, 100);
        glTexCoord2f(1, 0), glVertex2f(100, 100);
        glTexCoord2f(1, 1), glVertex2f(100, 0);
        glTexCoord2f(0, 1), glVertex2f(0, 0);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        // The lower left quarter shows row 0's first pixel.
        EXPECT_EQ(GlTestWindow::ReadPixel(25, 75), kRed);
        EXPECT_EQ(GlTestWindow::ReadPixel(75, 25), kWhite);
        glDeleteTextures(1, &texture);
    }
}

// The cache reads pictures through the program's file system.
class ResourceGlTest : public TempFileSystemTest
{
protected:
    void SetUp() override
    {
        TempFileSystemTest::SetUp();
        // Pictures go under data/, where the cache looks for them.
        std::filesystem::create_directories(m_folder + "data");
        Bitmap picture(4, 4);
        picture.Clear(kBlue);
        // A magenta corner, to check its conversion to clear.
        picture.PutPixel(0, 0, Colour(255, 0, 255, 255));
        picture.SavePng(m_folder + "data/letter.png", true);
        // BMP bytes under a tga name, for the unreadable-kind case.
        picture.SaveBmp(m_folder + "data/letter.tga");
    }
    void TearDown() override
    {
        // The cache is shut down before the file system fixture goes.
        m_resource.Shutdown();
        TempFileSystemTest::TearDown();
    }

    Resource m_resource;
};

TEST_F(ResourceGlTest, ImagesAreRegisteredUnderTheirDataName)
{
    Image* letter = m_resource.GetImage("letter.png");
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->Width(), 4);
    EXPECT_NE(letter->m_textureId, -1);
    // Images loaded by the cache get mipmapped textures.
    EXPECT_TRUE(letter->m_mipmapping);
    // Magenta became clear grey before the upload.
    EXPECT_EQ(letter->GetColour(0, 0), Colour(128, 128, 128, 0));
    EXPECT_EQ(m_resource.GetImage("data/letter.png"), letter);
    // Lookup ignores case.
    EXPECT_EQ(m_resource.GetImage("LETTER.PNG"), letter);
    // An empty name gives null.
    EXPECT_EQ(m_resource.GetImage(""), nullptr);

    // "DATA/" is not "data/": the name is prefixed once more, and missing.
    testing::internal::CaptureStderr();
    Image* shouted = m_resource.GetImage("DATA/letter.png");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("'data/DATA/letter.png'"), std::string::npos);
    EXPECT_NE(shouted, letter);
}

TEST_F(ResourceGlTest, MissingPicturesWarnOnceAndStayPlaceholders)
{
    testing::internal::CaptureStderr();
    Image* first = m_resource.GetImage("nowhere.png");
    Image* again = m_resource.GetImage("nowhere.png");
    Image* otherKind = m_resource.GetImage("letter.tga");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, again);
    // The first and last positions match, so the name is logged once: only the first lookup
    // reports the failure.
    EXPECT_EQ(log.find("nowhere.png"), log.rfind("nowhere.png"));
    EXPECT_EQ(first->GetColour(0, 0), kRed);
    // letter.tga holds BMP bytes, so it becomes the placeholder.
    EXPECT_EQ(otherKind->Width(), 32);

    // With no file system, a lookup gives null and a warning.
    g_fileSystem = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_resource.GetImage("letter.png"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("file system is not yet initialised"), std::string::npos);
}

TEST_F(ResourceGlTest, AddedImagesReplaceTheirNamesake)
{
    std::string bytes = ReadWholeFile(m_folder + "data/letter.tga");  // BMP bytes
    // Registers bytes held in memory as the image named made.bmp.
    m_resource.AddImage("made.bmp", reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    Image* made = m_resource.GetImage("made.bmp");
    EXPECT_EQ(made->Width(), 4);
    EXPECT_EQ(made->GetColour(1, 1), kBlue);
    testing::internal::CaptureStderr();
    // Only 10 bytes: the load fails and the placeholder replaces the earlier entry.
    m_resource.AddImage("made.bmp", reinterpret_cast<unsigned char*>(bytes.data()), 10);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_resource.GetImage("made.bmp")->Width(), 32);  // damaged data: the placeholder
}

TEST_F(ResourceGlTest, FontSetsAndDisplayListsLiveUntilRestart)
{
    FontSet* set = m_resource.GetFontSet("verdana");
    ASSERT_NE(set, nullptr);
    // Font set names ignore case too.
    EXPECT_EQ(m_resource.GetFontSet("VERDANA"), set);
    EXPECT_EQ(m_resource.GetFontSet(""), nullptr);

    unsigned int list = 0, again = 0;
    // True on first use, when the caller must build the list; false once it exists, with the same
    // id.
    EXPECT_TRUE(m_resource.GetDisplayList("walls", list));
    EXPECT_FALSE(m_resource.GetDisplayList("walls", again));
    EXPECT_EQ(list, again);
    m_resource.DeleteDisplayList("walls");
    // Deleting a name that was never made must not fail.
    m_resource.DeleteDisplayList("never made");
    // After deletion the name counts as new again.
    EXPECT_TRUE(m_resource.GetDisplayList("walls", list));

    std::unique_ptr<Bitmap> glyphs(Image::MakePlaceholder());
    // A font added here is dropped by Restart, which leaves a set with no fonts.
    set->AddFont(new BitmapFont(glyphs.get(), 0));
    m_resource.Restart();
    FontSet* fresh = m_resource.GetFontSet("verdana");
    EXPECT_EQ(fresh->GetNumFonts(), 0);
}

// The shipped fonts, loaded as the start-up code registers them, drawn in
// white on black: every lit pixel of "Hello 123" lies inside the box its
// measurement gives, and enough of them are lit to be text.
class FontGlTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        // The source root is searched, so the fonts/ paths below resolve to the shipped files.
        m_fileSystem.AddSearchPath(HALVORN_SOURCE_ROOT "/");
        g_fileSystem = &m_fileSystem;
        g_resource = &m_resource;
    }
    void TearDown() override
    {
        m_resource.Shutdown();
        g_resource = nullptr;
        g_fileSystem = nullptr;
    }

    FileSystem m_fileSystem;
    Resource m_resource;
};

TEST_P(FontGlTest, HelloLiesInsideItsMeasuredBox)
{
    FontSet* set = m_resource.GetFontSet("test");
    set->LoadBitmapFont(std::string("fonts/") + GetParam(), 0, 0);
    ASSERT_EQ(set->GetNumFonts(), 1);
    const LString text = U"Hello 123";
    const float x = 10, y = 20;
    for (float size : {32.0f, 20.0f, 12.0f})
    {
        GlTestWindow::StartPixelFrame();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        set->DrawText2D(x, y, size, false, text);
        glDisable(GL_BLEND);
        float width = set->GetTextWidth(text, size);
        // The space's quad, between "Hello" and "123", must stay dark: a
        // texture that failed to build would draw every quad solid.
        float spaceFrom = x + set->GetTextWidth(U"Hello", size) + 2;
        float spaceTo = x + set->GetTextWidth(U"Hello ", size) - 2;
        std::vector<Colour> frame = GlTestWindow::ReadFrame();
        int lit = 0, outside = 0, inSpace = 0;
        for (int py = 0; py < GlTestWindow::kHeight; ++py)
        {
            for (int px = 0; px < GlTestWindow::kWidth; ++px)
            {
                const Colour& c = frame[py * GlTestWindow::kWidth + px];
                // Near-black pixels count as unlit.
                if (c.m_r < 40 && c.m_g < 40 && c.m_b < 40)
                    continue;
                ++lit;
                // One pixel of slack around the box from (x, y) spanning the measured width and
                // the size.
                if (px < x - 1 || px > x + width + 1 || py < y - 1 || py > y + size + 1)
                    ++outside;
                if (px > spaceFrom && px < spaceTo)
                    ++inSpace;
            }
        }
        EXPECT_EQ(outside, 0) << GetParam() << " at " << size;
        EXPECT_EQ(inSpace, 0) << GetParam() << " at " << size;
        // At least a quarter of size squared must be lit: 256 at size 32, 36 at size 12.
        EXPECT_GT(lit, static_cast<int>(size * size / 4)) << GetParam() << " at " << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontGlTest,
                         ::testing::Values("verdana-bold.bmp", "verdana-bold-outlined.bmp", "catalogue.bmp"));

}  // namespace
