#pragma once

#include <cstdio>
#include <string>

#include "math/colour.h"

class BinaryReader;

// An RGBA picture in main memory, row 0 at the bottom as in BMP files and
// OpenGL textures. Reading and writing need no window; only
// ConvertToTexture talks to OpenGL.
class Bitmap
{
public:
    // Pictures from files larger than this on either side are refused before
    // anything is allocated: a damaged header must not ask for gigabytes.
    static constexpr int kMaxFileSide = 8192;
    // The PNG reader warns above this size and goes on.
    static constexpr int kHighResSide = 2048;

    Bitmap() = default;
    Bitmap(int width, int height);
    // A pixel copy; m_hasAlpha is not carried over.
    Bitmap(Bitmap& other);
    Bitmap(BinaryReader* reader, const std::string& extension);
    ~Bitmap();
    Bitmap& operator=(const Bitmap&) = delete;

    // Opaque black pixels.
    void Initialise(int width, int height);
    // "bmp" or "png" in any case chooses the reader. Anything unreadable is
    // logged and leaves the bitmap empty.
    void Initialise(BinaryReader* reader, const std::string& extension);
    // False, logged, with the bitmap left empty, for a file the readers
    // refuse.
    bool LoadBmp(BinaryReader* reader);
    bool LoadPng(BinaryReader* reader);

    bool IsEmpty() const { return m_pixels == nullptr; }

    // 24-bit BMP.
    void SaveBmp(const std::string& filename) const;
    void SavePng(const std::string& filename, bool alpha) const;
    // False when nothing could be written.
    bool WritePng(FILE* file, bool alpha) const;
    // The PNG file's bytes; false for an empty bitmap or when libpng gave up.
    bool ToPng(bool alpha, std::string& encoded) const;

    // No bounds check.
    void PutPixel(int x, int y, const Colour& colour) { m_lines[y][x] = colour; }
    Colour& GetPixel(int x, int y) { return m_lines[y][x]; }
    const Colour& GetPixel(int x, int y) const { return m_lines[y][x]; }
    // Points outside are ignored, or read as opaque black.
    void PutPixelClipped(int x, int y, const Colour& colour);
    const Colour& GetPixelClipped(int x, int y) const;

    void Clear(const Colour& colour);
    // The end point itself is not drawn.
    void DrawLine(int x1, int y1, int x2, int y2, const Colour& colour);
    // Bilinear; alpha is always 255.
    Colour GetInterpolatedPixel(float x, float y) const;
    void Blit(int srcX, int srcY, int srcW, int srcH, const Bitmap* srcBmp, int destX, int destY, int destW,
              int destH, bool interpolate);

    void ConvertToAlpha();
    void BuildAlphaChannelFromBlack(int threshold);
    void ConvertPinkToTransparent();
    void ApplyDilateFilter();
    void ApplyBigBlurFilter(int radius);
    void ApplyBlurFilter(float strength);

    // Uploads the pixels into the texture (a new one for -1) and returns its
    // OpenGL name, which then belongs to the caller.
    unsigned int ConvertToTexture(bool mipmaps, int textureId = -1) const;

    int m_width = -1;
    int m_height = -1;
    // Set only by a 32-bit BMP.
    bool m_hasAlpha = false;
    Colour* m_pixels = nullptr;
    Colour** m_lines = nullptr;

private:
    void Free();
    // The row bytes of a BMP file written by SaveBmp.
    int BmpRowBytes() const { return (m_width * 3 + 3) / 4 * 4; }
};
