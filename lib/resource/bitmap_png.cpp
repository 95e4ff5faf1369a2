// Reading and writing PNG files through libpng.

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <string>
#include <vector>

#include "debug/debug_utils.h"
#include "filesys/binary_reader.h"
#include "filesys/file_system_utils.h"
#include "resource/bitmap.h"

namespace {

// Level 1 favours speed over file size. The memory level, window bits and method 8 are zlib's
// usual deflate settings.
constexpr int kPngCompressionLevel = 1;
constexpr int kPngMemoryLevel = 8;
constexpr int kPngWindowBits = 15;
constexpr int kPngDeflateMethod = 8;
constexpr size_t kPngCompressionBuffer = 8192;

// Save thumbnails come from the user's folder, so a short file is an
// ordinary failure: libpng's error jump ends the read, not the program.
void PngReadFromBinaryReader(png_structp png, png_bytep data, png_size_t length)
{
    auto* reader = static_cast<BinaryReader*>(png_get_io_ptr(png));
    unsigned int bytesRead = reader->ReadBytes(static_cast<unsigned int>(length), data);
    // png_error reaches PngLogError, which jumps back to the setjmp in DecodePng.
    if (bytesRead != length)
        png_error(png, "the file ends early");
}

// Appends each chunk libpng produces to the string given as the io pointer, so the whole file
// builds up in memory.
void PngWriteToString(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// There is nothing to flush, because the output is a string.
void PngFlushNothing(png_structp) {}

void PngLogError(png_structp png, png_const_charp message)
{
    AppDebugOut("Bitmap ERROR : libpng : %s\n", message);
    // libpng needs an error handler that does not return. The jump lands at the setjmp in
    // DecodePng or EncodePng.
    png_longjmp(png, 1);
}

void PngLogWarning(png_structp, png_const_charp message)
{
    AppDebugOut("Bitmap WARNING : libpng : %s\n", message);
}

// Logs the compiled and the running libpng versions, on the first PNG load only.
void LogPngVersionOnce()
{
    static bool logged = false;
    if (logged)
        return;
    logged = true;
    AppDebugOut("%s (Running with version %s)\n", "libpng " PNG_LIBPNG_VER_STRING, png_get_libpng_ver(nullptr));
}

// The decoded picture, top row first, as libpng hands it over. Kept free of
// C++ objects that own memory, since libpng leaves through longjmp.
struct DecodedPng
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int channels = 0;
    // These row pointers belong to libpng's info struct and are released with it by
    // png_destroy_read_struct in LoadPng.
    png_bytepp rows = nullptr;
};

// Palette, grey and 16-bit pictures are all expanded to 8-bit RGB or RGBA.
bool DecodePng(BinaryReader* reader, DecodedPng& out)
{
    // Each struct is stored in out as soon as it exists, so LoadPng can destroy whatever was made,
    // however DecodePng returns.
    out.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngLogError, PngLogWarning);
    if (!out.png)
        return false;
    out.info = png_create_info_struct(out.png);
    out.endInfo = png_create_info_struct(out.png);
    if (!out.info || !out.endInfo)
        return false;
    // An error from any later libpng call comes back here and returns false.
    if (setjmp(png_jmpbuf(out.png)))
        return false;
    // Pictures wider or taller than kMaxFileSide are refused by libpng before their rows are
    // allocated.
    png_set_user_limits(out.png, Bitmap::kMaxFileSide, Bitmap::kMaxFileSide);
    png_set_read_fn(out.png, reader, PngReadFromBinaryReader);
    // The transforms unpack low bit depths, expand palettes and transparency, cut 16-bit samples
    // to 8 bits and copy grey into RGB, so channels normally ends up as 3 or 4.
    png_read_png(out.png, out.info,
                 PNG_TRANSFORM_PACKING | PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_GRAY_TO_RGB,
                 nullptr);
    out.width = png_get_image_width(out.png, out.info);
    out.height = png_get_image_height(out.png, out.info);
    out.channels = png_get_channels(out.png, out.info);
    out.rows = png_get_rows(out.png, out.info);
    // True only for a non-empty picture that has rows to copy.
    return out.width > 0 && out.height > 0 && out.rows;
}

// Encodes top row first; false when libpng gave up.
bool EncodePng(const Bitmap& bitmap, bool alpha, std::string& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngLogError, PngLogWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Row pointers are in file order, so rows[0] is the bitmap's top line, m_lines[m_height - 1].
    std::vector<png_bytep> rows(bitmap.m_height);
    std::vector<unsigned char> packed;
    // Without alpha, each line is repacked at three bytes per pixel. With alpha, libpng is pointed
    // at the line's own data.
    if (!alpha)
        packed.resize(static_cast<size_t>(bitmap.m_width) * bitmap.m_height * 3);
    for (int r = 0; r < bitmap.m_height; ++r)
    {
        const Colour* line = bitmap.m_lines[bitmap.m_height - 1 - r];
        if (alpha)
        {
            rows[r] = const_cast<png_bytep>(line->GetData());
            continue;
        }
        // Packed rows sit end to end: row 2 of a 10-wide picture starts at byte 2 * 10 * 3 = 60.
        unsigned char* packedRow = &packed[static_cast<size_t>(r) * bitmap.m_width * 3];
        for (int x = 0; x < bitmap.m_width; ++x)
        {
            packedRow[x * 3] = line[x].m_r;
            packedRow[x * 3 + 1] = line[x].m_g;
            packedRow[x * 3 + 2] = line[x].m_b;
        }
        rows[r] = packedRow;
    }

    bool written = false;
    // setjmp returns 0 on the first call and nonzero when PngLogError jumps back. The jump skips
    // to the destroy call with written still false.
    if (setjmp(png_jmpbuf(png)) == 0)
    {
        png_set_write_fn(png, &out, PngWriteToString, PngFlushNothing);
        png_set_compression_level(png, kPngCompressionLevel);
        png_set_compression_mem_level(png, kPngMemoryLevel);
        png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
        png_set_compression_window_bits(png, kPngWindowBits);
        png_set_compression_method(png, kPngDeflateMethod);
        png_set_compression_buffer_size(png, kPngCompressionBuffer);
        png_set_IHDR(png, info, bitmap.m_width, bitmap.m_height, 8,
                     alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_rows(png, info, rows.data());
        // png_write_png ends the file itself.
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return written;
}

}  // namespace

// Decodes, warns about large pictures and copies the rows into the bitmap. It destroys the libpng
// structs on every path, including after a failed decode.
bool Bitmap::LoadPng(BinaryReader* reader)
{
    AppReleaseAssert(reader != nullptr, "_in");
    LogPngVersionOnce();

    DecodedPng decoded;
    bool ok = DecodePng(reader, decoded);
    if (ok && (decoded.width > static_cast<png_uint_32>(kHighResSide) ||
               decoded.height > static_cast<png_uint_32>(kHighResSide)))
        AppDebugOut("Warning: Loading a very high res image (%dx%d)\n", static_cast<int>(decoded.width),
                    static_cast<int>(decoded.height));
    if (ok)
    {
        // Rows arrive top first, so row r goes to line m_height - 1 - r.
        Initialise(static_cast<int>(decoded.width), static_cast<int>(decoded.height));
        if (decoded.channels == 3 || decoded.channels == 4)
        {
            for (int r = 0; r < m_height; ++r)
            {
                const png_bytep source = decoded.rows[r];
                Colour* line = m_lines[m_height - 1 - r];
                for (int x = 0; x < m_width; ++x)
                {
                    const png_bytep p = source + x * decoded.channels;
                    // Three-channel pixels get an alpha of 255.
                    line[x] = Colour(p[0], p[1], p[2], decoded.channels == 4 ? p[3] : 255);
                }
            }
        }
        else
        {
            AppDebugOut("Error loading PNG '%s' : Must be RGB or RGBA\n", reader->m_filename.c_str());
        }
    }
    else
    {
        AppDebugOut("Bitmap ERROR : Refused PNG '%s'\n", reader->m_filename.c_str());
    }
    // Runs on every path, so the structs and the decoded rows are released whether or not decoding
    // succeeded.
    png_destroy_read_struct(&decoded.png, &decoded.info, &decoded.endInfo);
    return ok;
}

bool Bitmap::ToPng(bool alpha, std::string& encoded) const
{
    // An empty bitmap returns false before libpng is touched.
    return !IsEmpty() && EncodePng(*this, alpha, encoded);
}

bool Bitmap::WritePng(FILE* file, bool alpha) const
{
    std::string encoded;
    if (!ToPng(alpha, encoded))
        return false;
    // True only if every encoded byte reached the file.
    return fwrite(encoded.data(), 1, encoded.size(), file) == encoded.size();
}

void Bitmap::SavePng(const std::string& filename, bool alpha) const
{
    std::string encoded;
    // The file is encoded completely in memory first, so a failed encode never touches the file.
    if (!ToPng(alpha, encoded) || !ReplaceFileContents(filename, encoded, "Bitmap::SavePng"))
        AppDebugOut("WARNING : Couldn't create image file %s\n", filename.c_str());
}
