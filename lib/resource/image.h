#pragma once

#include <string>

#include "math/colour.h"

class Bitmap;
class BinaryReader;

// A bitmap paired with its OpenGL texture: what the renderer blits.
class Image
{
public:
    // Reads a BMP or PNG through the file system; anything that does not
    // load (missing, unreadable, damaged, another extension) is logged and
    // becomes the placeholder picture.
    explicit Image(const std::string& filename);
    // The same from a reader the caller keeps.
    Image(BinaryReader* reader, const std::string& extension, const std::string& name);
    // Wraps a bitmap the image does not own.
    explicit Image(Bitmap* bitmap);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Does nothing when the texture exists already.
    void MakeTexture(bool mipmapping, bool pinkTransparent);
    // The bitmap stays, so MakeTexture can upload again.
    void FreeTexture();

    // Opaque black outside the picture.
    Colour GetColour(int x, int y) const;
    int Width() const;
    int Height() const;

    // 32 x 32 opaque red crossed by two green diagonals.
    static Bitmap* MakePlaceholder();

    Bitmap* m_bitmap = nullptr;
    int m_textureId = -1;
    bool m_ownsBitmap = true;
    // The renderer picks its minification filter from this.
    bool m_mipmapping = false;
    bool m_pinkTransparent = false;

private:
    // Takes the reader's picture, or the placeholder with a warning.
    void Load(BinaryReader* reader, const std::string& extension, const std::string& name);
};
