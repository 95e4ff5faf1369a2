// The loading half of ColourPicture: it reads files through the engine, which
// the simulation's own folder does not include.
#include "world/colour_picture.h"

#include <png.h>

#include <memory>

#include "debug/debug_utils.h"
#include "filesys/binary_reader.h"
#include "filesys/file_system.h"

namespace
{
// Larger pictures are refused before anything is allocated.
constexpr int kMaxSide = 8192;
}  // namespace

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
    std::string bytes;
    unsigned char buffer[4096];
    while (unsigned int count = reader->ReadBytes(sizeof(buffer), buffer))
        bytes.append(reinterpret_cast<const char*>(buffer), count);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    bool ok = png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) != 0;
    if (ok && (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide))
    {
        png_image_free(&image);
        ok = false;
    }
    std::vector<Colour> pixels;
    if (ok)
    {
        image.format = PNG_FORMAT_RGBA;
        pixels.resize(static_cast<size_t>(image.width) * image.height);
        ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    }
    if (!ok)
    {
        AppDebugOut("ColourPicture ERROR : '%s' is no readable PNG picture (%s)\n", name.c_str(), image.message);
        return false;
    }
    m_width = static_cast<int>(image.width);
    m_height = static_cast<int>(image.height);
    m_pixels = std::move(pixels);
    return true;
}
