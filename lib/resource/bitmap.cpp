/*
 * Holds an RGBA image as one pixel buffer plus a table of row pointers into it, either made at a
 * given size or loaded from BMP or PNG data. Reads outside the image give opaque black and writes
 * outside are dropped, which line drawing, sampling and the box blur rely on at the edges. The
 * other methods rewrite pixels in place: alpha from brightness, magenta to transparent, and blurs
 * that read from a copy or scratch bitmap so already written pixels don't feed later ones.
 */
#include "resource/bitmap.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "debug/debug_utils.h"
#include "filesys/binary_reader.h"
#include "text/string_utils.h"

namespace {

const Colour kOutsideColour(0, 0, 0, 255);
const Colour kPink(255, 0, 255, 255);
// Replaces exact magenta in ConvertPinkToTransparent: grey with alpha 0.
const Colour kPinkMadeClear(128, 128, 128, 0);

unsigned char AddCapped(unsigned char channel, int amount)
{
    return static_cast<unsigned char>(std::min(255, channel + amount));
}

// The step through the source for one destination pixel: whole source pixels
// when shrinking, so that every n-th column is taken exactly; a fraction when
// enlarging, which would otherwise step by nothing and repeat one pixel.
float BlitStep(int srcSize, int destSize)
{
    // Example: 100 source columns into 30 give a step of 3, reading columns 0, 3 and on up to 87;
    // 30 into 100 give 0.3.
    int whole = srcSize / destSize;
    return whole >= 1 ? static_cast<float>(whole) : static_cast<float>(srcSize) / static_cast<float>(destSize);
}

}  // namespace

Bitmap::Bitmap(int width, int height)
{
    Initialise(width, height);
}

Bitmap::Bitmap(Bitmap& other)
{
    // An empty source leaves this bitmap without pixels.
    if (other.IsEmpty())
        return;
    Initialise(other.m_width, other.m_height);
    std::copy(other.m_pixels, other.m_pixels + m_width * m_height, m_pixels);
}

Bitmap::Bitmap(BinaryReader* reader, const std::string& extension)
{
    AppReleaseAssert(reader != nullptr, "_reader");
    Initialise(reader, extension);
}

Bitmap::~Bitmap()
{
    Free();
}

void Bitmap::Free()
{
    delete[] m_pixels;
    delete[] m_lines;
    m_pixels = nullptr;
    m_lines = nullptr;
    m_width = -1;
    m_height = -1;
    m_hasAlpha = false;
}

void Bitmap::Initialise(int width, int height)
{
    AppReleaseAssert(width > 0 && height > 0, "Bitmap::Initialise : bad size %dx%d", width, height);
    Free();
    m_width = width;
    m_height = height;
    // The size_t product keeps large sizes from overflowing int; m_lines[y] then points at the
    // start of row y.
    m_pixels = new Colour[static_cast<size_t>(width) * static_cast<size_t>(height)];
    m_lines = new Colour*[height];
    AppReleaseAssert(m_pixels && m_lines, "m_pixels && m_lines");
    for (int y = 0; y < height; ++y)
        m_lines[y] = m_pixels + static_cast<size_t>(y) * width;
}

void Bitmap::Initialise(BinaryReader* reader, const std::string& extension)
{
    // Compared ignoring case; an unknown extension only logs and leaves the bitmap as it was.
    if (stricmp(extension, "bmp") == 0)
        LoadBmp(reader);
    else if (stricmp(extension, "png") == 0)
        LoadPng(reader);
    else
        AppDebugOut("ERROR in Bitmap::Initialise : Unknown image extension '%s'\n", extension.c_str());
}

void Bitmap::PutPixelClipped(int x, int y, const Colour& colour)
{
    if (x >= 0 && x < m_width && y >= 0 && y < m_height)
        m_lines[y][x] = colour;
}

const Colour& Bitmap::GetPixelClipped(int x, int y) const
{
    if (x >= 0 && x < m_width && y >= 0 && y < m_height)
        return m_lines[y][x];
    return kOutsideColour;
}

void Bitmap::Clear(const Colour& colour)
{
    if (IsEmpty())
        return;
    // Fills row 0 once, then copies it into every other row.
    std::fill(m_lines[0], m_lines[0] + m_width, colour);
    for (int y = 1; y < m_height; ++y)
        std::copy(m_lines[0], m_lines[0] + m_width, m_lines[y]);
}

void Bitmap::DrawLine(int x1, int y1, int x2, int y2, const Colour& colour)
{
    float dx = static_cast<float>(x2 - x1);
    float dy = static_cast<float>(y2 - y1);
    // The truncated length is the pixel count, stepping one unit along the line from (x1,y1)
    // without drawing the end point: (0,0) to (3,4) takes 5 steps of (0.6,0.8), hitting (0,0)
    // twice, then (1,1), (1,2) and (2,3). A line shorter than one pixel draws nothing.
    int steps = static_cast<int>(std::sqrt(dx * dx + dy * dy));
    if (steps < 1)
        return;
    float stepX = dx / static_cast<float>(steps);
    float stepY = dy / static_cast<float>(steps);
    float x = static_cast<float>(x1);
    float y = static_cast<float>(y1);
    for (int i = 0; i < steps; ++i)
    {
        PutPixelClipped(static_cast<int>(x), static_cast<int>(y), colour);
        x += stepX;
        y += stepY;
    }
}

Colour Bitmap::GetInterpolatedPixel(float x, float y) const
{
    int x0 = static_cast<int>(std::floor(x));
    int y0 = static_cast<int>(std::floor(y));
    int x1 = static_cast<int>(std::ceil(x));
    int y1 = static_cast<int>(std::ceil(y));
    // On the last column ceil gives the width; clamping keeps the sample on the edge pixel instead
    // of mixing in outside black.
    if (x1 == m_width)
        x1 = m_width - 1;
    if (y1 == m_height)
        y1 = m_height - 1;
    const Colour& c00 = GetPixelClipped(x0, y0);
    const Colour& c01 = GetPixelClipped(x0, y1);
    const Colour& c10 = GetPixelClipped(x1, y0);
    const Colour& c11 = GetPixelClipped(x1, y1);
    // Bilinear weights: x = 2.25 takes 0.75 of column 2 and 0.25 of column 3, and a whole x makes
    // x0 equal x1. The result's alpha is always 255.
    float fx = x - static_cast<float>(x0);
    float fy = y - static_cast<float>(y0);
    auto mix = [&](unsigned char a00, unsigned char a01, unsigned char a10, unsigned char a11) {
        return static_cast<int>((1 - fx) * (1 - fy) * a00 + (1 - fx) * fy * a01 + fx * (1 - fy) * a10 +
                                fx * fy * a11);
    };
    return Colour(mix(c00.m_r, c01.m_r, c10.m_r, c11.m_r), mix(c00.m_g, c01.m_g, c10.m_g, c11.m_g),
                  mix(c00.m_b, c01.m_b, c10.m_b, c11.m_b), 255);
}

void Bitmap::Blit(int srcX, int srcY, int srcW, int srcH, const Bitmap* srcBmp, int destX, int destY, int destW,
                  int destH, bool interpolate)
{
    AppReleaseAssert(srcX + srcW <= srcBmp->m_width, "_srcX + _srcW <= _srcBmp->m_width");
    AppReleaseAssert(srcY + srcH <= srcBmp->m_height, "_srcY + _srcH <= _srcBmp->m_height");
    AppReleaseAssert(destX + destW <= m_width, "_destX + _destW <= m_width");
    AppReleaseAssert(destY + destH <= m_height, "_destY + _destH <= m_height");
    AppReleaseAssert(destW >= 1 && destH >= 1, "_destW >= 1 && _destH >= 1");

    // Each destination pixel reads at srcX + column × stepX, truncated to the nearest lower pixel
    // or blended bilinearly when interpolate is set.
    float stepX = BlitStep(srcW, destW);
    float stepY = BlitStep(srcH, destH);
    for (int row = 0; row < destH; ++row)
    {
        float sy = static_cast<float>(srcY) + static_cast<float>(row) * stepY;
        for (int column = 0; column < destW; ++column)
        {
            float sx = static_cast<float>(srcX) + static_cast<float>(column) * stepX;
            m_lines[destY + row][destX + column] =
                interpolate ? srcBmp->GetInterpolatedPixel(sx, sy)
                            : srcBmp->GetPixelClipped(static_cast<int>(sx), static_cast<int>(sy));
        }
    }
}

void Bitmap::ConvertToAlpha()
{
    // The p check skips an empty bitmap with no pixels; each pixel becomes white with its average
    // brightness as alpha.
    for (Colour* p = m_pixels; p && p < m_pixels + m_width * m_height; ++p)
        *p = Colour(255, 255, 255, (p->m_r + p->m_g + p->m_b) / 3);
}

void Bitmap::BuildAlphaChannelFromBlack(int threshold)
{
    AppReleaseAssert(threshold > 0, "threshold > 0");
    for (Colour* p = m_pixels; p && p < m_pixels + m_width * m_height; ++p)
    {
        // Colours stay and alpha scales with brightness up to the threshold: with threshold 64, an
        // average of 32 gives alpha 127, and 64 or more gives 255.
        float t = (p->m_r + p->m_g + p->m_b) / 3.0f / static_cast<float>(threshold);
        p->m_a = t > 1.0f ? 255 : static_cast<unsigned char>(t * 255.0f);
    }
}

void Bitmap::ConvertPinkToTransparent()
{
    for (Colour* p = m_pixels; p && p < m_pixels + m_width * m_height; ++p)
    {
        if (*p == kPink)
            *p = kPinkMadeClear;
    }
}

void Bitmap::ApplyDilateFilter()
{
    if (m_width < 3 || m_height < 3)
        return;
    // Reads from an untouched copy so rewritten pixels don't feed their neighbours; the one-pixel
    // border keeps its colours.
    std::vector<Colour> source(m_pixels, m_pixels + m_width * m_height);
    for (int y = 1; y <= m_height - 2; ++y)
    {
        for (int x = 1; x <= m_width - 2; ++x)
        {
            int r = 0, g = 0, b = 0;
            for (int ny = y - 1; ny <= y + 1; ++ny)
            {
                for (int nx = x - 1; nx <= x + 1; ++nx)
                {
                    if (nx == x && ny == y)
                        continue;
                    const Colour& n = source[static_cast<size_t>(ny) * m_width + nx];
                    r += n.m_r;
                    g += n.m_g;
                    b += n.m_b;
                }
            }
            // The mean of the 8 neighbours with the centre left out (0.125 is 1/8), opaque.
            m_lines[y][x] = Colour(static_cast<int>(r * 0.125f), static_cast<int>(g * 0.125f),
                                   static_cast<int>(b * 0.125f), 255);
        }
    }
}

void Bitmap::ApplyBigBlurFilter(int radius)
{
    if (IsEmpty())
        return;
    Bitmap result(m_width, m_height);
    // Divides by the full square even at the edges, where outside pixels count as black and darken
    // the border; radius 1 averages 9 pixels.
    int area = (2 * radius + 1) * (2 * radius + 1);
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
        {
            int r = 0, g = 0, b = 0;
            for (int ny = y - radius; ny <= y + radius; ++ny)
            {
                for (int nx = x - radius; nx <= x + radius; ++nx)
                {
                    const Colour& n = GetPixelClipped(nx, ny);
                    r += n.m_r;
                    g += n.m_g;
                    b += n.m_b;
                }
            }
            result.m_lines[y][x] = Colour(r / area, g / area, b / area, 255);
        }
    }
    // Sums went to a separate bitmap so that they read only original pixels.
    std::copy(result.m_pixels, result.m_pixels + m_width * m_height, m_pixels);
}

void Bitmap::ApplyBlurFilter(float strength)
{
    AppReleaseAssert(m_width > 0 && m_width <= 1024, "m_width > 0 && m_width <= 1024");
    AppReleaseAssert(m_height > 0 && m_height <= 1024, "m_height > 0 && m_height <= 1024");
    // The kernel sums to 19, so at strength 1 the horizontal weights total 19 × 0.0526 ≈ 1.0, and
    // the doubled vertical ones about 2.0.
    static constexpr float kKernel[5] = {2, 4, 7, 4, 2};
    float weights[5];
    for (int i = 0; i < 5; ++i)
        weights[i] = kKernel[i] * strength * 0.0526f;

    auto gain = [](Colour& target, const Colour& from, float weight) {
        target.m_r = AddCapped(target.m_r, static_cast<int>(from.m_r * weight));
        target.m_g = AddCapped(target.m_g, static_cast<int>(from.m_g * weight));
        target.m_b = AddCapped(target.m_b, static_cast<int>(from.m_b * weight));
        target.m_a = 255;
    };

    Bitmap scratch(m_width, m_height);
    scratch.Clear(NoColour);
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
        {
            // Scatters each pixel into the five columns around it, each contribution truncated and
            // capped at 255; parts falling beyond the row are lost.
            for (int i = 0; i < 5; ++i)
            {
                int k = x - 2 + i;
                if (k >= 0 && k < m_width)
                    gain(scratch.m_lines[y][k], m_lines[y][x], weights[i]);
            }
        }
    }

    for (float& weight : weights)
        weight *= 2.0f;
    Clear(NoColour);
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
        {
            const Colour& from = scratch.m_lines[y][x];
            // A black scratch pixel would add nothing, so it is skipped.
            if (from.m_r == 0 && from.m_g == 0 && from.m_b == 0)
                continue;
            for (int i = 0; i < 5; ++i)
            {
                // The second pass scatters down columns from scratch back into this cleared
                // bitmap, setting alpha 255 on every pixel it reaches.
                int k = y - 2 + i;
                if (k >= 0 && k < m_height)
                    gain(m_lines[k][x], from, weights[i]);
            }
        }
    }
}
