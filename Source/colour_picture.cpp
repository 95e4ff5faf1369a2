// The loading half of ColourPicture: it reads files through the engine's
// bitmap reader, which the simulation's own folder does not include.
#include "world/colour_picture.h"

#include <memory>

#include "debug/debug_utils.h"
#include "filesys/binary_reader.h"
#include "filesys/file_system.h"
#include "resource/bitmap.h"

bool ColourPicture::Load(const std::string& name)
{
    m_width = 0;
    m_height = 0;
    m_pixels.clear();

    std::unique_ptr<BinaryReader> reader(g_fileSystem ? g_fileSystem->GetBinaryReader(name) : nullptr);
    if (!reader || !reader->IsOpen())
    {
        AppDebugOut("ColourPicture ERROR : cannot open '%s'\n", name.c_str());
        return false;
    }
    // The bitmap logs what it refuses.
    Bitmap bitmap;
    bitmap.Initialise(reader.get(), reader->GetFileType());
    if (bitmap.IsEmpty() || bitmap.m_width <= 0 || bitmap.m_height <= 0)
    {
        AppDebugOut("ColourPicture ERROR : '%s' is no readable picture\n", name.c_str());
        return false;
    }

    // Bitmaps keep their bottom row first; pictures are sampled as seen.
    m_width = bitmap.m_width;
    m_height = bitmap.m_height;
    m_pixels.reserve(static_cast<size_t>(m_width) * m_height);
    for (int y = m_height - 1; y >= 0; --y)
    {
        for (int x = 0; x < m_width; ++x)
            m_pixels.push_back(bitmap.GetPixel(x, y));
    }
    return true;
}
