// Reading and writing BMP files.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "debug/debug_utils.h"
#include "filesys/binary_reader.h"
#include "filesys/file_system_utils.h"
#include "resource/bitmap.h"

namespace {

constexpr int kBmpType = 19778;  // "BM"
// The file header is 14 bytes: type, file size, two reserved words and the pixel offset. The
// 40-byte and 12-byte sizes tell the Windows info header from the OS/2 one, and LoadBmp branches
// on them.
constexpr int kFileHeaderBytes = 14;
constexpr int kWindowsInfoBytes = 40;
constexpr int kOs2InfoBytes = 12;
// A palette sized from the pixel offset may have no more entries than this, so the fixed array in
// LoadBmp always has room for it.
constexpr int kMaxPaletteEntries = 256;
constexpr int kBmpRgb = 0;
constexpr int kPixelsPerMetre = 2835;

// What the reader needs of the two headers.
struct BitmapFileHeader
{
    int bfType = 0;
    int pixelOffset = 0;
};

struct BitmapInfoHeader
{
    int headerSize = 0;
    int width = 0;
    int height = 0;
    int bitCount = 0;
    int biCompression = kBmpRgb;
};

// These are the only depths the pixel loop in LoadBmp decodes. 1-bit and 16-bit files are refused.
bool IsSupportedBitCount(int bits)
{
    return bits == 4 || bits == 8 || bits == 24 || bits == 32;
}

// Appends the low bytes of value, least significant first. For example, 0x0102 with bytes 2
// appends 0x02 and then 0x01.
void PutLittleEndian(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

}  // namespace

// Reads the file header, then one of two info headers, and checks every size before allocating. It
// then reads the palette and decodes the rows into m_lines. Every refusal goes through refuse,
// which logs and calls Free.
bool Bitmap::LoadBmp(BinaryReader* in)
{
    AppReleaseAssert(in != nullptr, "_in");
    const char* name = in->m_filename.c_str();
    auto refuse = [&](const char* why) {
        AppDebugOut("Bitmap ERROR : Refused BMP '%s' : %s\n", name, why);
        Free();
        return false;
    };

    BitmapFileHeader file;
    // Cast to uint16_t so that a high byte above 0x7f cannot sign-extend and spoil the comparison
    // with kBmpType.
    file.bfType = static_cast<uint16_t>(in->ReadS16());
    in->ReadS32();  // file size
    in->ReadS16();  // reserved
    in->ReadS16();
    file.pixelOffset = in->ReadS32();
    // m_eof is checked once after the whole group of reads, since nothing read here is used before
    // the check.
    if (in->m_eof)
        return refuse("the file ends inside its header");
    if (file.bfType != kBmpType)
        return refuse("not a BMP file");

    BitmapInfoHeader info;
    info.headerSize = in->ReadS32();
    int paletteEntries = 0;
    int paletteEntryBytes = 0;
    if (info.headerSize == kWindowsInfoBytes)
    {
        info.width = in->ReadS32();
        info.height = in->ReadS32();
        in->ReadS16();  // planes
        info.bitCount = in->ReadS16();
        info.biCompression = in->ReadS32();
        // The remaining 20 bytes of the Windows header are read past unused.
        unsigned char skipped[20];
        in->ReadBytes(sizeof(skipped), skipped);
        // The palette size comes from the gap between the headers and the pixels. With pixelOffset
        // 1078, (1078 - 14 - 40) / 4 = 256 four-byte entries.
        paletteEntries = (file.pixelOffset - kFileHeaderBytes - kWindowsInfoBytes) / 4;
        paletteEntryBytes = 4;
    }
    else if (info.headerSize == kOs2InfoBytes)
    {
        // OS/2 headers hold width and height as unsigned 16-bit values, so the height here is
        // never negative and the rows are bottom-up.
        info.width = static_cast<uint16_t>(in->ReadS16());
        info.height = static_cast<uint16_t>(in->ReadS16());
        in->ReadS16();  // planes
        info.bitCount = in->ReadS16();
        // OS/2 entries are three bytes each. With pixelOffset 74, (74 - 14 - 12) / 3 = 16 entries.
        paletteEntries = (file.pixelOffset - kFileHeaderBytes - kOs2InfoBytes) / 3;
        paletteEntryBytes = 3;
    }
    else
    {
        return refuse("unknown info header size");
    }
    if (in->m_eof)
        return refuse("the file ends inside its header");

    // Everything that sizes an allocation is checked before any is made.
    if (info.biCompression != kBmpRgb)
        return refuse("compressed pixels");
    if (!IsSupportedBitCount(info.bitCount))
        return refuse("unsupported bit count");
    // Width must be positive. Height may be negative, for top-down storage, but never zero, and
    // both sides are bounded by kMaxFileSide.
    if (info.width <= 0 || info.width > kMaxFileSide || info.height == 0 || info.height > kMaxFileSide ||
        info.height < -kMaxFileSide)
        return refuse("bad picture size");
    // A pixel offset that falls inside the headers can make the count negative.
    if (paletteEntries < 0 || paletteEntries > kMaxPaletteEntries)
        return refuse("bad palette size");

    // The array is always full size, so any 4-bit or 8-bit index, at most 255, stays inside it.
    Colour palette[kMaxPaletteEntries];
    for (int i = 0; i < paletteEntries; ++i)
    {
        // Zero-filled so that three-byte OS/2 entries fit the same buffer. Entries are stored
        // blue, green, red, so entry[2] is red.
        unsigned char entry[4] = {};
        in->ReadBytes(paletteEntryBytes, entry);
        palette[i] = Colour(entry[2], entry[1], entry[0], 255);
    }
    if (in->m_eof)
        return refuse("the file ends inside its palette");

    // A negative height stores the rows top-down.
    bool topDown = info.height < 0;
    int height = std::abs(info.height);
    // Rows are padded to a multiple of four bytes. A 3-pixel 24-bit row is 72 bits, giving (72 +
    // 31) / 32 * 4 = 12 bytes, of which pixelBytes = (72 + 7) / 8 = 9 carry pixels.
    int rowBytes = (info.width * info.bitCount + 31) / 32 * 4;
    int pixelBytes = (info.width * info.bitCount + 7) / 8;
    std::vector<unsigned char> row(rowBytes);
    // Initialise is reached only after every check, so a refused header allocates nothing.
    Initialise(info.width, height);
    m_hasAlpha = info.bitCount == 32;
    for (int r = 0; r < height; ++r)
    {
        // A short read is accepted as long as the pixel bytes are all present; only the padding
        // may be missing.
        if (static_cast<int>(in->ReadBytes(rowBytes, row.data())) < pixelBytes)
            return refuse("the file ends inside its pixels");
        // Bottom-up files already match the bitmap's row order, while top-down ones are flipped.
        Colour* line = m_lines[topDown ? height - 1 - r : r];
        for (int x = 0; x < info.width; ++x)
        {
            const unsigned char* p;
            switch (info.bitCount)
            {
            case 4:
                // Two pixels share a byte, high nibble first, so x = 0 and x = 1 both read row[0].
                line[x] = palette[x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0f];
                break;
            case 8:
                line[x] = palette[row[x]];
                break;
            case 24:
                p = &row[x * 3];
                line[x] = Colour(p[2], p[1], p[0], 255);
                break;
            default:
                p = &row[x * 4];
                // 32-bit pixels are stored blue, green, red, alpha.
                line[x] = Colour(p[2], p[1], p[0], p[3]);
                break;
            }
        }
    }
    return true;
}

// Builds the whole file in memory, headers first and then rows of blue, green and red with alpha
// dropped. It writes everything with one ReplaceFileContents call.
void Bitmap::SaveBmp(const std::string& filename) const
{
    if (IsEmpty())
    {
        AppDebugOut("WARNING : Bitmap::SaveBmp failed to save to '%s'\n", filename.c_str());
        return;
    }
    int rowBytes = BmpRowBytes();
    // For a 5 x 2 bitmap, BmpRowBytes gives (15 + 3) / 4 * 4 = 16, so imageBytes is 32 and the
    // file is 86 bytes.
    int imageBytes = rowBytes * m_height;
    std::string out;
    out.reserve(kFileHeaderBytes + kWindowsInfoBytes + imageBytes);
    PutLittleEndian(out, kBmpType, 2);
    PutLittleEndian(out, kFileHeaderBytes + kWindowsInfoBytes + imageBytes, 4);
    PutLittleEndian(out, 0, 4);  // two reserved words
    PutLittleEndian(out, kFileHeaderBytes + kWindowsInfoBytes, 4);
    PutLittleEndian(out, kWindowsInfoBytes, 4);
    PutLittleEndian(out, m_width, 4);
    PutLittleEndian(out, m_height, 4);
    PutLittleEndian(out, 1, 2);   // planes
    PutLittleEndian(out, 24, 2);  // bit count
    PutLittleEndian(out, kBmpRgb, 4);
    PutLittleEndian(out, imageBytes, 4);
    PutLittleEndian(out, kPixelsPerMetre, 4);
    PutLittleEndian(out, kPixelsPerMetre, 4);
    PutLittleEndian(out, 0, 4);  // colours used
    PutLittleEndian(out, 0, 4);  // important colours
    // Rows go out from row 0 upward, which is the bottom-up order that a positive height declares.
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
        {
            const Colour& c = m_lines[y][x];
            out += static_cast<char>(c.m_b);
            out += static_cast<char>(c.m_g);
            out += static_cast<char>(c.m_r);
        }
        // Pads each row with zeros to rowBytes; for width 5 that is one byte.
        out.append(rowBytes - 3 * m_width, '\0');
    }
    if (!ReplaceFileContents(filename, out, "Bitmap::SaveBmp"))
        AppDebugOut("WARNING : Bitmap::SaveBmp failed to save to '%s'\n", filename.c_str());
}
