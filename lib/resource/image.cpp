/*
 * Holds a Bitmap and the id of the OpenGL texture made from it, where -1 means there is no
 * texture. Building an image from a file name or a reader goes through Load, which keeps the
 * decoded bitmap or puts the generated placeholder in its place, so m_bitmap is never null after
 * those constructors. The destructor frees the texture, and it deletes the bitmap only when the
 * image owns it.
 */
#include "resource/image.h"

#include <GL/glew.h>

#include <memory>

#include "debug/debug_utils.h"
#include "filesys/binary_reader.h"
#include "filesys/file_system.h"
#include "filesys/file_system_utils.h"
#include "resource/bitmap.h"
#include "text/string_utils.h"

namespace {

constexpr int kPlaceholderSide = 32;
const Colour kPlaceholderRed(255, 0, 0, 255);
const Colour kPlaceholderGreen(0, 255, 0, 255);

bool IsPictureExtension(const std::string& extension)
{
    return stricmp(extension, "bmp") == 0 || stricmp(extension, "png") == 0;
}

}  // namespace

Image::Image(const std::string& filename)
{
    // Without a file system the reader is null and Load falls through to the placeholder. The
    // reader is released when the constructor returns.
    std::unique_ptr<BinaryReader> reader(g_fileSystem ? g_fileSystem->GetBinaryReader(filename) : nullptr);
    Load(reader.get(), GetExtensionPart(filename), filename);
}

Image::Image(BinaryReader* reader, const std::string& extension, const std::string& name)
{
    Load(reader, extension, name);
}

Image::Image(Bitmap* bitmap) : m_bitmap(bitmap), m_ownsBitmap(false) {}

Image::~Image()
{
    FreeTexture();
    if (m_ownsBitmap)
        delete m_bitmap;
}

void Image::Load(BinaryReader* reader, const std::string& extension, const std::string& name)
{
    if (reader && reader->IsOpen() && IsPictureExtension(extension))
    {
        auto* bitmap = new Bitmap(reader, extension);
        // A bitmap that decodes empty counts as a failure and is deleted.
        if (!bitmap->IsEmpty())
        {
            m_bitmap = bitmap;
            return;
        }
        delete bitmap;
    }
    AppDebugOut("WARNING in Image constructor : Failed to open file '%s'\n", name.c_str());
    m_bitmap = MakePlaceholder();
}

Bitmap* Image::MakePlaceholder()
{
    auto* bitmap = new Bitmap(kPlaceholderSide, kPlaceholderSide);
    bitmap->Clear(kPlaceholderRed);
    // Each row from 1 to 29 gets three green pixels on each diagonal. Row 1 paints x 0..2 and
    // 29..31, and row 29 paints 28..30 and 1..3; rows 0, 30 and 31 stay red.
    for (int y = 1; y <= kPlaceholderSide - 3; ++y)
    {
        for (int x : {y - 1, y, y + 1, 30 - y, 31 - y, 32 - y})
            bitmap->PutPixel(x, y, kPlaceholderGreen);
    }
    return bitmap;
}

void Image::MakeTexture(bool mipmapping, bool pinkTransparent)
{
    // An existing texture keeps the flags it was made with; FreeTexture must come first to change
    // them.
    if (m_textureId != -1)
        return;
    m_mipmapping = mipmapping;
    m_pinkTransparent = pinkTransparent;
    // The pink conversion changes the bitmap itself, so it still applies after FreeTexture and a
    // later upload.
    if (pinkTransparent)
        m_bitmap->ConvertPinkToTransparent();
    m_textureId = static_cast<int>(m_bitmap->ConvertToTexture(mipmapping));
}

void Image::FreeTexture()
{
    if (m_textureId == -1)
        return;
    GLuint texture = static_cast<GLuint>(m_textureId);
    glDeleteTextures(1, &texture);
    m_textureId = -1;
}

Colour Image::GetColour(int x, int y) const
{
    return m_bitmap->GetPixelClipped(x, y);
}

int Image::Width() const
{
    return m_bitmap->m_width;
}

int Image::Height() const
{
    return m_bitmap->m_height;
}
