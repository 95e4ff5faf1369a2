/*
 * Checks how BitmapFont measures glyphs in a 16 x 16 grid of square cells and turns text into
 * widths and vertex quads, and how FontSet chooses among fonts by size. The fixtures are a
 * synthetic 128 x 128 grid from MakeGrid and the three shipped font pictures. A BitmapFont reads
 * its bitmap's pixels when it is constructed, so each test builds the picture first. Glyph boxes
 * are kept in texture units, where one cell spans kCell, so a pixel offset is divided by the
 * picture's side. The shipped-font tests check raw header bytes before passing the same path to
 * Bitmap and BitmapFont.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "filesys/binary_reader.h"
#include "pil_oracle.h"
#include "render/vertex_array_opengl.h"
#include "resource/bitmap.h"
#include "resource/bitmap_font.h"
#include "resource/font_set.h"
#include "source_paths.h"

namespace {

// One cell's share of the texture's side: the grid holds 16 cells a row, so 1/16; on a 128-pixel
// picture that is 8 pixels.
constexpr float kCell = 0.0625f;

// A 128 x 128 glyph grid (8-pixel cells) with one inked block in the cell of
// 'A', touching the cell's left edge: columns 0 to 3, rows 2 to 5 from the
// cell's top.
std::unique_ptr<Bitmap> MakeGrid(bool withAlpha)
{
    auto bitmap = std::make_unique<Bitmap>(128, 128);
    // With alpha the background is clear white, without it opaque black, so under either ink rule
    // only the block counts as ink.
    bitmap->Clear(withAlpha ? Colour(255, 255, 255, 0) : Colour(0, 0, 0, 255));
    // Set after Clear so that the font judges ink by alpha rather than by brightness.
    bitmap->m_hasAlpha = withAlpha;
    // 'A' is 65, so its cell is column 1, row 4 of the grid.
    int column = 'A' % 16, row = 'A' / 16;
    // Grid rows count from the top but the bitmap's row 0 is its bottom, hence 127 minus the row:
    // the rows 34 to 37 from the top land on bitmap rows 93 down to 90.
    for (int v = 2; v <= 5; ++v)
        for (int u = 0; u <= 3; ++u)
            bitmap->PutPixel(column * 8 + u, 127 - (row * 8 + v), Colour(200, 200, 200, 200));
    return bitmap;
}

TEST(BitmapFontTest, GlyphBoxesAreTheInkWidenedByTwoPixels)
{
    // Both ink rules must give the same box for the same block.
    for (bool withAlpha : {false, true})
    {
        auto grid = MakeGrid(withAlpha);
        // A requested size of 0 takes the size from the picture, 128 / 16 = 8 pixels a cell; 16 on
        // 8-pixel cells gives the scale of 2 checked below.
        BitmapFont font(grid.get(), 0);
        EXPECT_EQ(font.m_size, 8);
        EXPECT_FLOAT_EQ(font.m_scale, 1.0f);
        // Two pixels into the neighbouring cell on the left.
        EXPECT_FLOAT_EQ(font.m_glyphLeft['A'], -2.0f / 128);
        // Ink ends at column 3 of 8, so the right edge is 3/8 of a cell plus two pixels: 0.0234375
        // + 0.015625 = 0.0390625.
        EXPECT_FLOAT_EQ(font.m_glyphRight['A'], 3 * kCell / 8 + 2.0f / 128);
        // Top and bottom are measured down from the cell's top and match the rows 2 to 5 that
        // MakeGrid inks.
        EXPECT_FLOAT_EQ(font.m_glyphTop['A'], 2 * kCell / 8 - 2.0f / 128);
        EXPECT_FLOAT_EQ(font.m_glyphBottom['A'], 5 * kCell / 8 + 2.0f / 128);
        // A blank cell is given the middle of the cell.
        EXPECT_FLOAT_EQ(font.m_glyphLeft[' '], 0.01875f);
        // 0.01875 and 0.04375 are 0.3 and 0.7 of a cell.
        EXPECT_FLOAT_EQ(font.m_glyphRight[' '], 0.04375f);
        EXPECT_FLOAT_EQ(font.m_glyphBottom[' '], 0.04375f);

        // A glyph's texture x is its cell's left edge plus its left offset: column 1 starts at
        // 0.0625, less two pixels.
        EXPECT_FLOAT_EQ(font.GetTexCoordX('A'), ('A' % 16) * kCell - 2.0f / 128);
        // Texture y counts up from the bottom, so the cell's top is 1 minus the row offset, and
        // the glyph starts lower by its top offset.
        EXPECT_FLOAT_EQ(font.GetTexCoordY('A'), 1 - ('A' / 16) * kCell - font.m_glyphTop['A']);
        // The height is negative because the quad runs down in texture space from the glyph's top.
        EXPECT_LT(font.GetTexHeight('A'), 0.0f);
    }
    // A picture without alpha counts bright pixels; one with alpha only
    // opaque ones, whatever their colour.
    auto clearWhite = MakeGrid(true);
    // A bright but nearly clear pixel in 'B''s cell: with alpha only opaque pixels count, so 'B'
    // keeps the blank box.
    clearWhite->PutPixel(('B' % 16) * 8 + 4, 127 - ('B' / 16) * 8 - 4, Colour(255, 255, 255, 10));
    BitmapFont font(clearWhite.get(), 16);
    EXPECT_FLOAT_EQ(font.m_glyphLeft['B'], 0.01875f);
    EXPECT_FLOAT_EQ(font.m_scale, 2.0f);
}

TEST(BitmapFontTest, WidthsAdvanceAsThePenDoes)
{
    auto grid = MakeGrid(false);
    BitmapFont font(grid.get(), 0);
    // Empty text has no advance.
    EXPECT_FLOAT_EQ(font.GetTextWidth(U"", 20), 0.0f);
    EXPECT_FLOAT_EQ(font.GetTextWidth(U" ", 20), 8.0f);  // 0.4 of the size
    // A space's advance does not depend on the characters around it, so the widths add.
    EXPECT_FLOAT_EQ(font.GetTextWidth(U"A A", 20), 2 * font.GetTextWidth(U"A", 20) + 8.0f);
    // Widths scale linearly with the requested size.
    EXPECT_FLOAT_EQ(font.GetTextWidth(U"AA", 10), font.GetTextWidth(U"AA", 20) / 2);
    // Beyond 8 bits a character is a question mark.
    EXPECT_FLOAT_EQ(font.GetTextWidth(U"\u00e9\u4e2d", 20), font.GetTextWidth(U"??", 20));

    // Spacing 0.1 adds 0.1 of the size after each character: 2 units at size 20.
    font.SetSpacing(0.1f);
    EXPECT_FLOAT_EQ(font.GetTextWidth(U"  ", 20), 2 * (8.0f + 2.0f));
    font.SetSpacing(0.0f);
    // With a fixed width every character advances the same, whatever its box: at size 20, 20 - 11
    // = 9 for both 'A' and the space.
    font.SetFixedWidth(true);
    // A whole cell less the tuck of 0.55 of the size.
    EXPECT_NEAR(font.GetTextWidth(U"A ", 20), 2 * (20 - 0.55f * 20), 1e-4f);
}

TEST(BitmapFontTest, LayoutMakesSixVertexesPerCharacter)
{
    auto grid = MakeGrid(false);
    BitmapFont font(grid.get(), 0);
    VertexArrayOpenGL array;
    // Text at x 10, y 50, size 16, texture unflipped; the space also gets a quad, so three
    // characters make 18 vertexes.
    font.PrepareText2D(&array, 10, 50, 16, false, U"A A");
    ASSERT_EQ(array.GetNumVertexes(), 18);
    EXPECT_TRUE(array.m_valid);
    // 2D text carries only positions and texture coordinates.
    EXPECT_EQ(array.m_normals, nullptr);
    EXPECT_EQ(array.m_colours, nullptr);

    Vector3 bottomLeft, topRight, nextGlyph;
    float u0, vBottom, u1, vTop;
    // Vertexes 0 and 2 are read as opposite corners of the first glyph.
    array.GetVertex(0, &bottomLeft, nullptr, &u0, &vBottom, nullptr);
    array.GetVertex(2, &topRight, nullptr, &u1, &vTop, nullptr);
    // Vertex 12 starts the third character, the second 'A'.
    array.GetVertex(12, &nextGlyph, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(bottomLeft.x, 10.0f);
    EXPECT_FLOAT_EQ(topRight.x - bottomLeft.x, font.GetTextWidth(U"A", 16));
    // The glyph's top lies below y 50 by its top offset times 16 cells per texture times the size.
    EXPECT_FLOAT_EQ(topRight.y, 50 + 16 * font.m_glyphTop['A'] * 16);
    EXPECT_GT(bottomLeft.y, topRight.y);  // y grows downward
    EXPECT_FLOAT_EQ(nextGlyph.x, 10 + font.GetTextWidth(U"A ", 16));
    EXPECT_FLOAT_EQ(u0, font.GetTexCoordX('A'));
    // Unflipped, v falls toward the bottom of the screen.
    EXPECT_GT(vTop, vBottom);

    VertexArrayOpenGL flipped;
    // Flipped, the first vertex takes the v that the top had.
    font.PrepareText2D(&flipped, 10, 50, 16, true, U"A");
    float flippedV;
    flipped.GetVertex(0, nullptr, nullptr, &u0, &flippedV, nullptr);
    EXPECT_FLOAT_EQ(flippedV, vTop);

    VertexArrayOpenGL inSpace;
    // Origin at zero, up along y, right along x, size 8.
    font.PrepareText3D(&inSpace, Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(1, 0, 0), 8, U"AA");
    // Two characters at six vertexes each.
    ASSERT_EQ(inSpace.GetNumVertexes(), 12);
    Vector3 topLeft;
    inSpace.GetVertex(4, &topLeft, nullptr, nullptr, nullptr, nullptr);
    // pos is the top of the cell: the glyph's top lies below it by its top offset.
    EXPECT_NEAR(topLeft.y, -8 * 16 * font.m_glyphTop['A'], 1e-5f);
}

TEST(FontSetTest, PicksTheSmallestFontThatIsLargeEnough)
{
    auto grid = MakeGrid(false);
    FontSet set("test");
    // An empty set finds no font, measures zero and draws nothing, all without failing.
    EXPECT_EQ(set.GetBestFont(10), nullptr);
    EXPECT_FLOAT_EQ(set.GetTextWidth(U"A", 10), 0.0f);
    set.DrawText2D(0, 0, 10, false, U"nothing to draw with");

    // Fonts are passed raw to AddFont and are never deleted here.
    auto* sixteen = new BitmapFont(grid.get(), 16);
    set.AddFont(sixteen);
    // A lone font is chosen even when it is smaller than the request.
    EXPECT_EQ(set.GetBestFont(100), sixteen);
    auto* twentyFour = new BitmapFont(grid.get(), 24);
    auto* twelve = new BitmapFont(grid.get(), 12);
    set.AddFont(twentyFour);
    set.AddFont(twelve);
    // 14 chooses 16, the smallest size not below the request, not the nearer 12.
    EXPECT_EQ(set.GetBestFont(14), sixteen);
    EXPECT_EQ(set.GetBestFont(16), sixteen);
    // No font reaches 30, so the largest serves.
    EXPECT_EQ(set.GetBestFont(30), twentyFour);
    // Below every size, the smallest serves.
    EXPECT_EQ(set.GetBestFont(1), twelve);
    // Among equal sizes the newest comes first.
    auto* otherSixteen = new BitmapFont(grid.get(), 16);
    set.AddFont(otherSixteen);
    EXPECT_EQ(set.GetBestFont(16), otherSixteen);
    // The set measures with the font it chooses: for 15 that is the newest 16.
    EXPECT_FLOAT_EQ(set.GetTextWidth(U"A", 15), otherSixteen->GetTextWidth(U"A", 15));
}

// The three fonts the game ships.
class ShippedFontTest : public ::testing::TestWithParam<const char*>
{
protected:
    // Joins the source root's data/fonts folder with the parameter's file name.
    std::string Path() const { return std::string(HALVORN_SOURCE_ROOT "/data/fonts/") + GetParam(); }
};

TEST_P(ShippedFontTest, IsAGlyphGridTheReaderTakes)
{
    // The raw bytes are read first, so header fields are checked apart from Bitmap's parser.
    std::string bytes = ReadWholeFile(Path());
    // 14 bytes of file header plus the 40-byte info header.
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes[14], 40);  // Windows info header
    EXPECT_EQ(bytes[30], 0);   // no compression
    bool outlined = std::string(GetParam()).find("outlined") != std::string::npos;
    // Offset 28 holds bits per pixel: 32 for the outlined font, which carries alpha, and 24 for
    // the others.
    EXPECT_EQ(bytes[28], outlined ? 32 : 24);

    BinaryFileReader reader(Path());
    Bitmap bitmap(&reader, "bmp");
    ASSERT_EQ(bitmap.m_width, 512);
    ASSERT_EQ(bitmap.m_height, 512);
    EXPECT_EQ(bitmap.m_hasAlpha, outlined);
    for (int i = 0; i < 512 * 512; ++i)
        ASSERT_FALSE(bitmap.m_pixels[i].m_r == 255 && bitmap.m_pixels[i].m_g == 0 && bitmap.m_pixels[i].m_b == 255)
            << "magenta at pixel " << i;

    BitmapFont font(&bitmap, 0);
    // 512 / 16 = 32 pixels a cell.
    EXPECT_EQ(font.m_size, 32);
    for (int c = 0; c < BitmapFont::kGlyphs; ++c)
    {
        // Printable here means '!' to '~'; the space and control codes must come out blank.
        bool printable = c > ' ' && c <= '~';
        // A blank cell is recognised by the exact middle-of-cell box it is given.
        bool blank = font.m_glyphLeft[c] == 0.01875f && font.m_glyphRight[c] == 0.04375f;
        EXPECT_EQ(blank, !printable) << "code " << c;
        if (!printable)
            continue;
        // Even widened by two pixels, every box stays inside its own cell.
        EXPECT_GE(font.m_glyphLeft[c], 0.0f) << "code " << c;
        EXPECT_LE(font.m_glyphRight[c], kCell) << "code " << c;
        EXPECT_GE(font.m_glyphTop[c], 0.0f) << "code " << c;
        EXPECT_LE(font.m_glyphBottom[c], kCell) << "code " << c;
    }
    // One baseline: glyphs without descenders end on the same row.
    const float pixel = 1.0f / 512;
    for (int c : {'H', 'x', '1', 'm', 'E'})
        EXPECT_NEAR(font.m_glyphBottom[c], font.m_glyphBottom['A'], 1.5f * pixel) << static_cast<char>(c);
    // 'g' descends, so its box must end more than three pixels lower than 'A''s.
    EXPECT_GT(font.m_glyphBottom['g'], font.m_glyphBottom['A'] + 3 * pixel);

    float width = font.GetTextWidth(U"Hello 123", 32);
    // Nine characters at size 32 must take more than a quarter of the size each and less than the
    // whole size each.
    EXPECT_GT(width, 9 * 8.0f);
    EXPECT_LT(width, 9 * 32.0f);
}

INSTANTIATE_TEST_SUITE_P(Fonts, ShippedFontTest,
                         ::testing::Values("verdana-bold.bmp", "verdana-bold-outlined.bmp", "catalogue.bmp"));

}  // namespace
