/*
 * Checks Image: its 32 x 32 placeholder pattern, the fall back to that placeholder when a picture
 * is missing, has an extension no reader takes, or is cut short, and that wrapping a caller's
 * bitmap leaves ownership with the caller. Pictures are saved into the temporary folder and opened
 * by name through the program's file system.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "pil_oracle.h"
#include "render/temp_file_system.h"
#include "resource/bitmap.h"
#include "resource/image.h"

namespace {

const Colour kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255);

// Pictures are read through the program's file system.
class ImageTest : public TempFileSystemTest
{
};

TEST_F(ImageTest, PlaceholderIsRedWithGreenDiagonals)
{
    std::unique_ptr<Bitmap> placeholder(Image::MakePlaceholder());
    ASSERT_EQ(placeholder->m_width, 32);
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            // Green covers both diagonals three pixels wide, except on row 0 and rows 30 and 31.
            bool green = y >= 1 && y <= 29 && (std::abs(x - y) <= 1 || std::abs(x - (31 - y)) <= 1);
            EXPECT_EQ(placeholder->GetPixel(x, y), green ? kGreen : kRed) << x << "," << y;
        }
    }
}

TEST_F(ImageTest, PicturesThatDoNotLoadBecomeThePlaceholder)
{
    Bitmap picture(3, 2);
    picture.Clear(Colour(1, 2, 3, 255));
    picture.SaveBmp(m_folder + "good.bmp");
    // BMP bytes under a tga name.
    picture.SaveBmp(m_folder + "good.tga");
    std::string png = m_folder + "cut.png";
    picture.SavePng(png, true);
    // Cut to 20 bytes, so the PNG cannot be read.
    std::filesystem::resize_file(png, 20);

    Image good("good.bmp");
    EXPECT_EQ(good.Width(), 3);
    // Opening an Image directly builds no texture.
    EXPECT_EQ(good.m_textureId, -1);
    EXPECT_TRUE(good.m_ownsBitmap);
    EXPECT_EQ(good.GetColour(2, 1), Colour(1, 2, 3, 255));
    // Reading outside the picture gives opaque black.
    EXPECT_EQ(good.GetColour(3, 0), Colour(0, 0, 0, 255));

    for (const char* name : {"missing.bmp", "good.tga", "cut.png"})
    {
        testing::internal::CaptureStderr();
        Image image(name);
        std::string log = testing::internal::GetCapturedStderr();
        // Each kind of failure logs the same message with the file's name.
        EXPECT_NE(log.find("Failed to open file '" + std::string(name) + "'"), std::string::npos) << name;
        EXPECT_EQ(image.Width(), 32) << name;
        EXPECT_EQ(image.GetColour(0, 0), kRed) << name;
    }
}

TEST_F(ImageTest, WrappedBitmapsStayTheCallers)
{
    Bitmap picture(2, 2);
    {
        Image image(&picture);
        EXPECT_FALSE(image.m_ownsBitmap);
        EXPECT_EQ(image.m_bitmap, &picture);
    }
    EXPECT_EQ(picture.m_width, 2);
}

}  // namespace
