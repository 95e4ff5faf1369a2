/*
 * Checks Bitmap's file reading and writing and its pixel operations. BMP input is built by hand:
 * BmpSpec holds header fields whose defaults describe a valid 2 x 2 24-bit picture, Spec applies a
 * lambda edit to a fresh spec, and MakeBmp lays out the 14-byte file header, the 40-byte info
 * header, the palette and the pixels, little-endian. A malformed BMP or PNG must leave the bitmap
 * empty. The oracle tests have the Python imaging library write files that Bitmap reads, and read
 * files that Bitmap writes, and compare them pixel by pixel. The pixel tests pin down the
 * arithmetic of lines, blits, filters and interpolation.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filesys/binary_reader.h"
#include "pil_oracle.h"
#include "resource/bitmap.h"

namespace {

// Appends the given number of low bytes, least significant first.
void PutLE(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// A Windows-header BMP with the given fields and pixel bytes.
struct BmpSpec
{
    int type = 19778;
    int infoSize = 40;
    int width = 2;
    int height = 2;
    int bits = 24;
    int compression = 0;
    std::vector<Colour> palette;
    std::string pixels;
    // Where the pixels claim to start; 0 means right after the palette.
    int pixelOffset = 0;
};

template <class Edit>
BmpSpec Spec(Edit edit)
{
    BmpSpec spec;
    edit(spec);
    return spec;
}

std::string MakeBmp(const BmpSpec& spec)
{
    std::string out;
    // Without an override, the pixels start after the 54 header bytes and four bytes per palette
    // entry.
    int offset = spec.pixelOffset ? spec.pixelOffset : 54 + static_cast<int>(spec.palette.size()) * 4;
    PutLE(out, spec.type, 2);
    // The file size field is the pixel offset plus the pixel bytes.
    PutLE(out, offset + static_cast<int>(spec.pixels.size()), 4);
    PutLE(out, 0, 4);
    PutLE(out, offset, 4);
    PutLE(out, spec.infoSize, 4);
    PutLE(out, spec.width, 4);
    PutLE(out, spec.height, 4);
    PutLE(out, 1, 2);
    PutLE(out, spec.bits, 2);
    PutLE(out, spec.compression, 4);
    // The image size field is the byte count of the pixel data.
    PutLE(out, static_cast<uint32_t>(spec.pixels.size()), 4);
    PutLE(out, 2835, 4);
    PutLE(out, 2835, 4);
    PutLE(out, 0, 4);
    PutLE(out, 0, 4);
    for (const Colour& c : spec.palette)
    {
        // Each palette entry is stored blue, green, red, then an unused byte.
        out += static_cast<char>(c.m_b);
        out += static_cast<char>(c.m_g);
        out += static_cast<char>(c.m_r);
        out += '\0';
    }
    return out + spec.pixels;
}

const Colour kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);

// The 24-bit rows of a 2 x 2 picture, bottom row first: red green / blue white.
std::string TwoByTwoRows()
{
    // Each row holds 6 pixel bytes plus 2 padding bytes, since rows are padded to a multiple of
    // four.
    return std::string("\x00\x00\xff\x00\xff\x00\0\0", 8) + std::string("\xff\x00\x00\xff\xff\xff\0\0", 8);
}

class BitmapFileTest : public TempFolderTest
{
};

TEST_F(BitmapFileTest, ThreeByTwoSavesSeventyEightBytesAndReadsBack)
{
    // Three pixels at 3 bytes make 9 bytes a row, padded to 12; two rows plus 54 header bytes give
    // the 78 checked below.
    Bitmap bitmap(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            bitmap.PutPixel(x, y, Colour(x * 80, y * 100, 7, 255));
    std::string path = m_folder + "small.bmp";
    bitmap.SaveBmp(path);
    std::string bytes = ReadWholeFile(path);
    ASSERT_EQ(bytes.size(), 78u);
    // The three padding bytes after each row's 9 pixel bytes are zero.
    EXPECT_EQ(bytes.substr(54 + 9, 3), std::string(3, '\0'));
    EXPECT_EQ(bytes.substr(54 + 21, 3), std::string(3, '\0'));

    Bitmap back;
    ASSERT_TRUE(LoadFromBytes(back, bytes, "bmp"));
    // A 24-bit file comes back without alpha.
    EXPECT_FALSE(back.m_hasAlpha);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(back.GetPixel(x, y), bitmap.GetPixel(x, y));
}

TEST(BitmapBmpTest, PalettedRowsSkipTheirPadding)
{
    std::vector<Colour> palette = {kRed, kGreen, kBlue, kWhite};
    // 8 bits, 5 wide: five indices then three padding bytes per row.
    BmpSpec eight = Spec([&](BmpSpec& s) { s.width = 5; s.height = 2; s.bits = 8; s.palette = palette; });
    eight.pixels = std::string("\x00\x01\x02\x03\x00\xee\xee\xee", 8) +
                   std::string("\x03\x03\x02\x01\x00\xee\xee\xee", 8);
    Bitmap bitmap;
    ASSERT_TRUE(LoadFromBytes(bitmap, MakeBmp(eight), "bmp"));
    // The first stored row is the bottom one, row 0.
    EXPECT_EQ(bitmap.GetPixel(2, 0), kBlue);
    EXPECT_EQ(bitmap.GetPixel(4, 0), kRed);
    // Row 1 comes from the second stored row.
    EXPECT_EQ(bitmap.GetPixel(0, 1), kWhite);

    // 4 bits, 5 wide: three bytes (the last low nibble unused) and one padding byte.
    BmpSpec four = Spec([&](BmpSpec& s) { s.width = 5; s.height = 1; s.bits = 4; s.palette = palette; });
    four.pixels = std::string("\x01\x23\x0f\xee", 4);
    ASSERT_TRUE(LoadFromBytes(bitmap, MakeBmp(four), "bmp"));
    // Within a byte the high nibble is the left pixel.
    EXPECT_EQ(bitmap.GetPixel(0, 0), kRed);
    EXPECT_EQ(bitmap.GetPixel(1, 0), kGreen);
    EXPECT_EQ(bitmap.GetPixel(2, 0), kBlue);
    EXPECT_EQ(bitmap.GetPixel(3, 0), kWhite);
    EXPECT_EQ(bitmap.GetPixel(4, 0), kRed);
}

TEST(BitmapBmpTest, TopDownAndOs2FilesReadRightWayUp)
{
    // A negative height marks rows that are stored top first.
    BmpSpec topDown = Spec([&](BmpSpec& s) { s.height = -2; });
    topDown.pixels = TwoByTwoRows();
    Bitmap bitmap;
    ASSERT_TRUE(LoadFromBytes(bitmap, MakeBmp(topDown), "bmp"));
    // The bitmap keeps the height's magnitude.
    EXPECT_EQ(bitmap.m_height, 2);
    EXPECT_EQ(bitmap.GetPixel(0, 1), kRed);  // the first row stored is the top one
    EXPECT_EQ(bitmap.GetPixel(1, 0), kWhite);

    std::string os2;
    // An OS/2 file: a 12-byte info header with 16-bit width, height, planes and bits, and pixels
    // at 14 + 12 = 26.
    PutLE(os2, 19778, 2);
    PutLE(os2, 0, 4);
    PutLE(os2, 0, 4);
    PutLE(os2, 26, 4);
    PutLE(os2, 12, 4);
    PutLE(os2, 2, 2);
    PutLE(os2, 2, 2);
    PutLE(os2, 1, 2);
    PutLE(os2, 24, 2);
    // The height is positive, so rows are bottom first and red lands at row 0.
    ASSERT_TRUE(LoadFromBytes(bitmap, os2 + TwoByTwoRows(), "bmp"));
    EXPECT_EQ(bitmap.GetPixel(0, 0), kRed);
    EXPECT_EQ(bitmap.GetPixel(0, 1), kBlue);
}

TEST(BitmapBmpTest, HostileHeadersAreRefusedBeforeAllocating)
{
    // Supplies the valid rows unless a case brings its own.
    auto withPixels = [](BmpSpec spec) {
        if (spec.pixels.empty())
            spec.pixels = TwoByTwoRows();
        return MakeBmp(spec);
    };
    // The unedited file, which the truncation cases cut.
    std::string valid = withPixels({});
    struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"cut inside the header", valid.substr(0, 30)},
        {"cut inside the pixels", valid.substr(0, valid.size() - 6)},
        {"wrong type", withPixels(Spec([&](BmpSpec& s) { s.type = 0x4d43; }))},
        {"unknown header size", withPixels(Spec([&](BmpSpec& s) { s.infoSize = 108; }))},
        {"compressed", withPixels(Spec([&](BmpSpec& s) { s.compression = 1; }))},
        {"one bit", withPixels(Spec([&](BmpSpec& s) { s.bits = 1; }))},
        {"sixteen bits", withPixels(Spec([&](BmpSpec& s) { s.bits = 16; }))},
        {"zero width", withPixels(Spec([&](BmpSpec& s) { s.width = 0; }))},
        {"negative width", withPixels(Spec([&](BmpSpec& s) { s.width = -2; }))},
        {"zero height", withPixels(Spec([&](BmpSpec& s) { s.height = 0; }))},
        {"huge width", withPixels(Spec([&](BmpSpec& s) { s.width = 0x7fffffff; }))},
        {"huge height", withPixels(Spec([&](BmpSpec& s) { s.height = 1 << 20; }))},
        {"most negative height", withPixels(Spec([&](BmpSpec& s) { s.height = INT32_MIN; }))},
        {"palette of 300 entries", withPixels(Spec([&](BmpSpec& s) {
             // 300 entries exceed what 8-bit indices can address; the count is claimed only
             // through the pixel offset.
             s.bits = 8;
             s.pixelOffset = 54 + 300 * 4;
         }))},
        {"offset inside the header", withPixels(Spec([&](BmpSpec& s) { s.pixelOffset = 20; }))},
    };
    for (const Case& c : cases)
    {
        Bitmap bitmap;
        EXPECT_FALSE(LoadFromBytes(bitmap, c.bytes, "bmp")) << c.what;
        // A refused file leaves the bitmap empty: width -1 and no pixel buffer.
        EXPECT_EQ(bitmap.m_width, -1) << c.what;
        EXPECT_EQ(bitmap.m_pixels, nullptr) << c.what;
    }
}

TEST(BitmapBmpTest, UnknownExtensionLeavesTheBitmapEmpty)
{
    Bitmap bitmap;
    // The extension, not the content, chooses the reader, so BMP bytes labelled tga do not load.
    EXPECT_FALSE(LoadFromBytes(bitmap, MakeBmp(Spec([&](BmpSpec& s) { s.pixels = TwoByTwoRows(); })), "tga"));
}

class BitmapOracleTest : public TempFolderTest
{
};

TEST_F(BitmapOracleTest, ReadsWhatAnIndependentWriterWrote)
{
    struct Case
    {
        const char* kind;
        bool hasAlpha;
    } cases[] = {
        {"png-rgba", false},    {"png-rgb", false},     {"png-palette", false}, {"png-grey", false},
        {"png-grey-alpha", false}, {"png-grey16", false}, {"bmp-rgb", false}, {"bmp-rgba", true},
        {"bmp-palette", false},
    };
    std::string kinds;
    for (const Case& c : cases)
        kinds += std::string(" ") + c.kind;
    // One oracle run writes every kind at 7 x 5, each beside a .rgba dump that the loop compares
    // against.
    RunOracle("write 7 5 " + m_folder + kinds);
    for (const Case& c : cases)
    {
        std::string kind = c.kind;
        // The first three letters of a kind are its extension.
        std::string extension = kind.substr(0, 3);
        std::string path = m_folder + kind + "." + extension;
        BinaryFileReader reader(path);
        Bitmap bitmap(&reader, extension);
        EXPECT_TRUE(PixelsMatch(bitmap, ReadWholeFile(path + ".rgba"))) << kind;
        EXPECT_EQ(bitmap.m_hasAlpha, c.hasAlpha) << kind;
    }
}

TEST_F(BitmapOracleTest, WritesWhatAnIndependentReaderReads)
{
    Bitmap bitmap(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            bitmap.PutPixel(x, y, Colour(x * 30, y * 50, (x + y) * 9, 255 - x * y * 7));
    // A copy with every alpha at 255, which the RGB files must read back as.
    Bitmap opaque(bitmap);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            opaque.GetPixel(x, y).m_a = 255;

    struct Case
    {
        const char* file;
        const Bitmap* expected;
    } cases[] = {{"alpha.png", &bitmap}, {"plain.png", &opaque}, {"plain.bmp", &opaque}};
    bitmap.SavePng(m_folder + "alpha.png", true);
    bitmap.SavePng(m_folder + "plain.png", false);
    bitmap.SaveBmp(m_folder + "plain.bmp");
    std::string modes =
        RunOracle("read " + m_folder + "alpha.png " + m_folder + "plain.png " + m_folder + "plain.bmp");
    // The oracle prints one mode per file, in order.
    EXPECT_EQ(modes, "RGBA\nRGB\nRGB");
    for (const Case& c : cases)
    {
        std::string path = m_folder + c.file;
        EXPECT_TRUE(PixelsMatch(*c.expected, ReadWholeFile(path + ".rgba"))) << c.file;
        // Saving leaves no .tmp file beside the result.
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
}

TEST_F(BitmapOracleTest, WidePngLoads)
{
    Bitmap wide(4096, 16);
    wide.Clear(kGreen);
    wide.SavePng(m_folder + "wide.png", false);
    BinaryFileReader reader(m_folder + "wide.png");
    // An upper-case extension still chooses the PNG reader.
    Bitmap back(&reader, "PNG");
    EXPECT_EQ(back.m_width, 4096);
    EXPECT_EQ(back.GetPixel(4095, 15), kGreen);
}

// Rewrites the IHDR chunk of a PNG with new sizes and a matching CRC.
std::string WithPngSize(std::string png, uint32_t width, uint32_t height)
{
    // Writes a 32-bit value big-endian, the byte order PNG uses.
    auto putBE = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xff);
    };
    // IHDR data starts at byte 16: 8 signature bytes, then 4 of length and 4 of type.
    putBE(16, width);
    putBE(20, height);
    // The CRC covers the chunk type and its 13 data bytes: 17 bytes from offset 12.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data()) + 12, 17);
    // The CRC follows the data, at 16 + 13 = 29.
    putBE(29, static_cast<uint32_t>(crc));
    return png;
}

TEST_F(BitmapOracleTest, HostilePngsFailTheLoad)
{
    Bitmap small(4, 4);
    small.Clear(kBlue);
    small.SavePng(m_folder + "small.png", true);
    std::string valid = ReadWholeFile(m_folder + "small.png");
    Bitmap check;
    // Rewriting the real sizes must still load, so the CRC is right and the failures below come
    // from the sizes alone.
    ASSERT_TRUE(LoadFromBytes(check, WithPngSize(valid, 4, 4), "png"));

    struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"signature only", valid.substr(0, 8)},
        {"cut short", valid.substr(0, valid.size() / 2)},
        {"zero width", WithPngSize(valid, 0, 4)},
        {"huge sides", WithPngSize(valid, 100000, 100000)},
        {"not a png", std::string(64, 'x')},
    };
    for (const Case& c : cases)
    {
        Bitmap bitmap;
        EXPECT_FALSE(LoadFromBytes(bitmap, c.bytes, "png")) << c.what;
        EXPECT_TRUE(bitmap.IsEmpty()) << c.what;
    }
}

TEST(BitmapPixelTest, LinesStopShortOfTheirEnd)
{
    Bitmap bitmap(5, 5);
    bitmap.Clear(Black);
    // From (0,0) to (3,4): the end pixel stays unlit.
    bitmap.DrawLine(0, 0, 3, 4, kWhite);
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (bitmap.GetPixel(x, y) == kWhite)
                lit.emplace_back(x, y);
    EXPECT_EQ(lit, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {1, 2}, {2, 3}}));

    bitmap.Clear(Black);
    // A line of zero length lights nothing.
    bitmap.DrawLine(2, 2, 2, 2, kWhite);
    EXPECT_EQ(bitmap.GetPixel(2, 2), Black);
}

TEST(BitmapPixelTest, OnlyExactMagentaBecomesClear)
{
    Bitmap bitmap(2, 1);
    bitmap.PutPixel(0, 0, Colour(255, 0, 255, 255));
    bitmap.PutPixel(1, 0, Colour(255, 0, 255, 254));
    bitmap.ConvertPinkToTransparent();
    // Exact magenta becomes grey with zero alpha; alpha 254 is not exact, so it stays.
    EXPECT_EQ(bitmap.GetPixel(0, 0), Colour(128, 128, 128, 0));
    EXPECT_EQ(bitmap.GetPixel(1, 0), Colour(255, 0, 255, 254));
}

TEST(BitmapPixelTest, InterpolationStaysInsideThePicture)
{
    Bitmap bitmap(2, 1);
    bitmap.PutPixel(0, 0, Colour(0, 0, 0, 255));
    bitmap.PutPixel(1, 0, Colour(200, 100, 50, 255));
    // 1.5 would reach past the last column, so the result is that column's colour.
    EXPECT_EQ(bitmap.GetInterpolatedPixel(1.5f, 0.0f), Colour(200, 100, 50, 255));
    // Halfway between the two pixels is their average.
    EXPECT_EQ(bitmap.GetInterpolatedPixel(0.5f, 0.0f), Colour(100, 50, 25, 255));
}

TEST(BitmapPixelTest, BlitShrinksByWholeStepsAndEnlargesProportionally)
{
    Bitmap source(8, 1);
    for (int x = 0; x < 8; ++x)
        source.PutPixel(x, 0, Colour(x * 10, 0, 0, 255));
    auto columns = [](const Bitmap& b) {
        std::vector<int> reds;
        for (int x = 0; x < b.m_width; ++x)
            reds.push_back(b.GetPixel(x, 0).m_r / 10);
        return reds;
    };

    Bitmap half(4, 1);
    // Shrinking 8 columns to 4 takes every second source column.
    half.Blit(0, 0, 8, 1, &source, 0, 0, 4, 1, false);
    EXPECT_EQ(columns(half), (std::vector<int>{0, 2, 4, 6}));

    Bitmap twoThirds(2, 1);
    // 3 columns onto 2 rounds down to a step of 1, so the result is columns 0 and 1.
    twoThirds.Blit(0, 0, 3, 1, &source, 0, 0, 2, 1, false);
    EXPECT_EQ(columns(twoThirds), (std::vector<int>{0, 1}));

    Bitmap doubled(8, 1);
    // Source columns 2 to 5 stretched over 8, so each one repeats twice.
    doubled.Blit(2, 0, 4, 1, &source, 0, 0, 8, 1, false);
    EXPECT_EQ(columns(doubled), (std::vector<int>{2, 2, 3, 3, 4, 4, 5, 5}));
}

TEST(BitmapPixelTest, FiltersKeepTheirArithmetic)
{
    Bitmap bitmap(3, 3);
    bitmap.Clear(Colour(30, 60, 90, 255));
    bitmap.PutPixel(1, 1, Colour(255, 255, 255, 255));
    Bitmap dilated(bitmap);
    dilated.ApplyDilateFilter();
    EXPECT_EQ(dilated.GetPixel(1, 1), Colour(30, 60, 90, 255));
    EXPECT_EQ(dilated.GetPixel(0, 0), Colour(30, 60, 90, 255));

    Bitmap blurred(bitmap);
    blurred.ApplyBigBlurFilter(1);
    // The corner's box holds four picture pixels and five outside (black).
    EXPECT_EQ(blurred.GetPixel(0, 0), Colour((3 * 30 + 255) / 9, (3 * 60 + 255) / 9, (3 * 90 + 255) / 9, 255));

    // The result is white with alpha 60, taken from the background (30, 60, 90).
    bitmap.ConvertToAlpha();
    EXPECT_EQ(bitmap.GetPixel(0, 0), Colour(255, 255, 255, 60));
}

}  // namespace
