/*
 * Builds a font from a bitmap holding a 16 x 16 grid of glyph cells. The constructor derives the
 * scale and measures each glyph's inked box in texture units, and the Prepare methods turn text
 * into two triangles per character using those boxes. The texture is made in RenderText3D on the
 * first draw, from the bitmap the font points to. DrawText2D and DrawText3D clear the one shared
 * vertex array, fill it and render it, so each call replaces what the last one left. GetTextWidth
 * steps through the same GetAdvance the layout uses, so measuring matches drawing.
 */
#include "resource/bitmap_font.h"

#include <GL/glew.h>

#include <algorithm>

#include "debug/debug_utils.h"
#include "render/vertex_array.h"
#include "resource/bitmap.h"

namespace {

constexpr int kGridCells = 16;
// One cell spans 1/16 of the texture in each direction, that is 0.0625.
constexpr float kCellTexSize = 1.0f / kGridCells;
// Channel values above this count as ink.
constexpr int kInkThreshold = 64;
// A glyph without ink (the space) is given the middle of its cell.
constexpr float kBlankFrom = 0.3f * kCellTexSize;
constexpr float kBlankTo = 0.7f * kCellTexSize;
// Measured boxes are widened so that filtering never clips a glyph's edge.
constexpr float kMarginPixels = 2.0f;
// Fixed-width fonts step back this much of the size after each glyph.
constexpr float kFixedWidthTuck = 0.55f;
constexpr int kVertexesPerGlyph = 6;

// Codes 0 to 127 use their own cell, and everything else uses the '?' cell. The upper half of the
// grid is measured, but the text methods here never draw it.
int DrawnCode(char32_t c)
{
    return c < 128 ? static_cast<int>(c) : '?';
}

}  // namespace

BitmapFont::BitmapFont(Bitmap* bitmap, int size) : m_bitmap(bitmap)
{
    AppReleaseAssert(bitmap != nullptr && !bitmap->IsEmpty(), "_bitmap");
    // Integer division: a picture 256 pixels high gives cells of 16 rows.
    int cellHeight = bitmap->m_height / kGridCells;
    if (size != 0)
    {
        m_size = size;
        // m_scale compares the requested size with the cell height. Size 32 on a 256-pixel picture
        // gives 32 * 16 / 256 = 2.
        m_scale = static_cast<float>(size) * kGridCells / static_cast<float>(bitmap->m_height);
    }
    else
    {
        m_scale = 1.0f;
        m_size = cellHeight;
    }
    MeasureGlyphs();
}

// Scans each cell for ink and records its extent as offsets inside the cell in texture units, from
// 0 up to just under kCellTexSize. Top and bottom count down from the cell's top edge.
void BitmapFont::MeasureGlyphs()
{
    const int width = m_bitmap->m_width;
    const int height = m_bitmap->m_height;
    const int cellWidth = width / kGridCells;
    const int cellHeight = height / kGridCells;
    for (int c = 0; c < kGlyphs; ++c)
    {
        // Starting with left above right marks a cell without ink; this is tested after the scan.
        float left = 1.0f, right = 0.0f, top = 1.0f, bottom = 0.0f;
        int column = c % kGridCells;
        int row = c / kGridCells;
        for (int v = 0; v < cellHeight; ++v)
        {
            // Rows are stored bottom first; the grid counts from the top.
            const Colour* line = m_bitmap->m_lines[height - 1 - (row * cellHeight + v)];
            for (int u = 0; u < cellWidth; ++u)
            {
                const Colour& p = line[column * cellWidth + u];
                // With alpha, only the alpha channel decides. Without it, a pixel must be above
                // the threshold in all three colour channels to count as ink.
                bool ink = m_bitmap->m_hasAlpha
                               ? p.m_a > kInkThreshold
                               : p.m_r > kInkThreshold && p.m_g > kInkThreshold && p.m_b > kInkThreshold;
                if (!ink)
                    continue;
                // Pixel 8 of a 16-pixel cell sits at 8 * 0.0625 / 16 = 0.03125.
                float fx = static_cast<float>(u) * kCellTexSize / static_cast<float>(cellWidth);
                float fy = static_cast<float>(v) * kCellTexSize / static_cast<float>(cellHeight);
                left = std::min(left, fx);
                right = std::max(right, fx);
                top = std::min(top, fy);
                bottom = std::max(bottom, fy);
            }
        }
        if (left > right)
        {
            left = top = kBlankFrom;
            right = bottom = kBlankTo;
        }
        else
        {
            // The margin is measured in pixels of the whole picture. On a 256-wide picture that is
            // 2 / 256 = 0.0078 texture units on each side.
            left -= kMarginPixels / static_cast<float>(width);
            right += kMarginPixels / static_cast<float>(width);
            top -= kMarginPixels / static_cast<float>(height);
            bottom += kMarginPixels / static_cast<float>(height);
        }
        m_glyphLeft[c] = left;
        m_glyphRight[c] = right;
        m_glyphTop[c] = top;
        m_glyphBottom[c] = bottom;
    }
}

void BitmapFont::MakeTexture()
{
    // The glyph shapes go in alpha: a picture without alpha is turned white
    // with alpha from its brightness, so the text takes the caller's colour.
    // Mipmapped, so that scaled text stays visible.
    if (m_bitmap->m_hasAlpha)
    {
        m_textureId = m_bitmap->ConvertToTexture(true);
        return;
    }
    // A copy is converted so the font's bitmap keeps its colours. The copy goes out of scope once
    // its pixels are uploaded.
    Bitmap white(*m_bitmap);
    white.ConvertToAlpha();
    m_textureId = white.ConvertToTexture(true);
}

float BitmapFont::GetTexCoordX(int code) const
{
    // Fixed-width fonts start at the cell's left edge; proportional ones start at the measured
    // left of the glyph.
    return static_cast<float>(code % kGridCells) * kCellTexSize + (m_fixedWidth ? 0.0f : m_glyphLeft[code]);
}

float BitmapFont::GetTexCoordY(int code) const
{
    // v grows upward while grid rows count from the top, so a cell's top is 1 - row * 0.0625, and
    // the glyph's top offset moves down from there. For code 65 (row 4) with top offset 0.01: 1 -
    // 0.25 - 0.01 = 0.74.
    return 1.0f - static_cast<float>(code / kGridCells) * kCellTexSize - m_glyphTop[code];
}

float BitmapFont::GetTexWidth(int code) const
{
    return m_fixedWidth ? kCellTexSize : m_glyphRight[code] - m_glyphLeft[code];
}

float BitmapFont::GetTexHeight(int code) const
{
    return m_glyphTop[code] - m_glyphBottom[code];
}

float BitmapFont::GetVertOffset(int code) const
{
    // A top offset of 0.01 at scale 2 gives 16 * 0.01 / 2 = 0.08.
    return kGridCells * m_glyphTop[code] / m_scale;
}

BitmapFont::GlyphBox BitmapFont::GetGlyphBox(int code) const
{
    GlyphBox box;
    box.u0 = GetTexCoordX(code);
    box.width = GetTexWidth(code);
    box.vTop = GetTexCoordY(code);
    // vBottom lies below vTop because GetTexHeight is negative.
    box.vBottom = box.vTop + GetTexHeight(code);
    return box;
}

float BitmapFont::GetAdvance(const GlyphBox& box, float size) const
{
    // Glyph width in cells times size, divided by m_scale, plus the spacing times size. For width
    // 0.03125, size 10 and scale 1 this is 10 * 0.03125 * 16 = 5, plus 10 * m_spacing.
    float advance = size * box.width * kGridCells / m_scale + size * m_spacing;
    // A fixed-width glyph is a whole cell wide, 16 * 0.0625 = 1 times the size at scale 1.
    // Stepping back 0.55 leaves an advance of 0.45 of the size plus spacing.
    return m_fixedWidth ? advance - kFixedWidthTuck * size : advance;
}

void BitmapFont::PrepareText2D(VertexArray* array, float x, float y, float size, bool flipped, const LString& text)
{
    array->SetRenderOptions(VertexArray::kTriangles, false, true, false);
    // Room for six vertexes per character is asked for on top of the vertexes already in the
    // array.
    array->EnsureSpace(array->GetNumVertexes() + kVertexesPerGlyph * static_cast<int>(text.size()));
    for (char32_t ch : text)
    {
        int c = DrawnCode(ch);
        GlyphBox box = GetGlyphBox(c);
        float w = size * box.width * kGridCells / m_scale;
        // Offsets count down from the cell top, the same way as y here. yBottom is yTop plus the
        // glyph's height, both scaled like the width.
        float yTop = y + size * m_glyphTop[c] * kGridCells / m_scale;
        float yBottom = yTop + size * (m_glyphBottom[c] - m_glyphTop[c]) * kGridCells / m_scale;
        float vTop = box.vTop, vBottom = box.vBottom;
        // Flipping swaps only the v coordinates: the quad keeps its place and the glyph is drawn
        // upside down.
        if (flipped)
            std::swap(vTop, vBottom);
        auto add = [&](float px, float py, float u, float v) {
            array->AddVertex(Vector3(px, py, 0.0f), g_zeroVector, u, v, White);
        };
        // Two triangles share the diagonal: bottom-left, bottom-right, top-right, then top-right,
        // top-left, bottom-left.
        add(x, yBottom, box.u0, vBottom);
        add(x + w, yBottom, box.u0 + box.width, vBottom);
        add(x + w, yTop, box.u0 + box.width, vTop);
        add(x + w, yTop, box.u0 + box.width, vTop);
        add(x, yTop, box.u0, vTop);
        add(x, yBottom, box.u0, vBottom);
        x += GetAdvance(box, size);
    }
    array->Commit();
}

void BitmapFont::PrepareText3D(VertexArray* array, const Vector3& pos, const Vector3& up, const Vector3& right,
                               float size, const LString& text)
{
    array->SetRenderOptions(VertexArray::kTriangles, false, true, false);
    array->EnsureSpace(array->GetNumVertexes() + kVertexesPerGlyph * static_cast<int>(text.size()));
    // The pen starts one size below pos along up, at the bottom of the first cell. With a top
    // offset of 0, topLeft then comes back to pos.
    Vector3 pen = pos - up * size;
    for (char32_t ch : text)
    {
        int c = DrawnCode(ch);
        GlyphBox box = GetGlyphBox(c);
        Vector3 topLeft = pen + up * (size * (1.0f - kGridCells * m_glyphTop[c] / m_scale));
        Vector3 across = right * (size * box.width * kGridCells / m_scale);
        // Top minus bottom is negative, so down points against up and adding it moves toward the
        // glyph's bottom.
        Vector3 down = up * (size * (m_glyphTop[c] - m_glyphBottom[c]) * kGridCells / m_scale);
        auto add = [&](const Vector3& p, float u, float v) { array->AddVertex(p, g_zeroVector, u, v, White); };
        add(topLeft + down, box.u0, box.vBottom);
        add(topLeft + across + down, box.u0 + box.width, box.vBottom);
        add(topLeft + across, box.u0 + box.width, box.vTop);
        add(topLeft + across, box.u0 + box.width, box.vTop);
        add(topLeft, box.u0, box.vTop);
        add(topLeft + down, box.u0, box.vBottom);
        pen += right * GetAdvance(box, size);
    }
    array->Commit();
}

void BitmapFont::RenderText3D(VertexArray* array, bool filtered)
{
    // The texture is made on the first render, so building a font does not touch OpenGL. A value
    // of 0 means it has not been made yet.
    if (m_textureId == 0)
        MakeTexture();
    glBindTexture(GL_TEXTURE_2D, m_textureId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filtered ? GL_LINEAR : GL_NEAREST);
    // Filtered drawing samples the mipmaps that MakeTexture requests. Unfiltered drawing takes the
    // nearest texel, which RenderText2D uses for text at the font's own size.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filtered ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    array->RenderAll();
    glDisable(GL_TEXTURE_2D);
}

VertexArray* BitmapFont::GetTextVertexArray()
{
    // Kept for the life of the process, so steady drawing allocates nothing.
    static VertexArray* s_textVertexArray = VertexArray::New(false);
    return s_textVertexArray;
}

void BitmapFont::DrawText2D(float x, float y, float size, bool flipped, const LString& text)
{
    VertexArray* array = GetTextVertexArray();
    // Cleared first, because the Prepare methods add to whatever the shared array already holds.
    array->Clear();
    PrepareText2D(array, x, y, size, flipped, text);
    RenderText2D(size, array);
}

void BitmapFont::DrawText3D(const Vector3& pos, const Vector3& up, const Vector3& right, float size,
                            const LString& text)
{
    VertexArray* array = GetTextVertexArray();
    array->Clear();
    PrepareText3D(array, pos, up, right, size, text);
    RenderText3D(array, true);
}

float BitmapFont::GetTextWidth(const LString& text, float size) const
{
    float width = 0.0f;
    for (char32_t ch : text)
        width += GetAdvance(GetGlyphBox(DrawnCode(ch)), size);
    return width;
}
