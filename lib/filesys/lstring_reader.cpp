/*
 * Reads a text file or buffer line by line as 32-bit code points and splits each line into tokens.
 * The constructor takes ownership of a BinaryReader. When no encoding is given, it reads a
 * byte-order mark to pick 8-bit, UTF-8, UTF-16 or UTF-32, leaving the reader just past the mark.
 * ReadLine decodes through ReadWChar32 into m_line up to a newline, drops "#" comments and resets
 * m_offset. GetNextToken, TokenAvailable and GetRestOfLine then walk m_offset across that line, so
 * they are only meaningful after a ReadLine.
 */
#include "filesys/lstring_reader.h"

#include <cstdio>

#include "debug/debug_utils.h"
#include "filesys/binary_reader.h"
#include "filesys/text_reader.h"

namespace
{

constexpr size_t kReservedLineLength = 80;
constexpr char32_t kSeparators[] = {U'\t', U'\r', U' ', U':', U','};
constexpr char32_t kInvalidCode = U'?';
constexpr int kBitsPerByte = 8;
constexpr int kUTF16Bytes = 2;
constexpr int kUTF32Bytes = 4;
constexpr char32_t kHighSurrogateFirst = 0xD800;
constexpr char32_t kHighSurrogateLast = 0xDBFF;

// Puts the reader back to start + keep bytes, as if the rest had not been read.
void GiveBack(BinaryReader* reader, int start, int keep)
{
    reader->Seek(start + keep, SEEK_SET);
    // Reading the mark may run past the end of a short file and set m_eof. Clearing it lets the
    // real text still be read.
    reader->m_eof = false;
}

// One code unit of the given width and byte order; false at the end.
bool ReadCodeUnit(BinaryReader* reader, int bytes, bool bigEndian, char32_t& out)
{
    out = 0;
    for (int i = 0; i < bytes; ++i)
    {
        int byte = reader->ReadU8();
        if (reader->m_eof)
            return false;
        // Bytes 12 34 give 0x1234 big-endian and 0x3412 little-endian.
        int shift = bigEndian ? (bytes - 1 - i) * kBitsPerByte : i * kBitsPerByte;
        out |= static_cast<char32_t>(byte) << shift;
    }
    return true;
}

bool ReadUTF16(BinaryReader* reader, bool bigEndian, char32_t& out)
{
    if (!ReadCodeUnit(reader, kUTF16Bytes, bigEndian, out))
        return false;
    // Only a high surrogate pulls in a second unit. Any other unit, a lone low surrogate included,
    // is returned as the code point itself.
    if (out < kHighSurrogateFirst || out > kHighSurrogateLast)
        return true;
    char32_t low;
    if (!ReadCodeUnit(reader, kUTF16Bytes, bigEndian, low))
        return false;
    out = DecodeSurrogatePair(static_cast<wchar_t>(out), static_cast<wchar_t>(low));
    return true;
}

} // namespace

LStringReader::LStringReader(BinaryReader* reader, const std::string& name, CharacterEncoding encoding)
    : m_file(reader), m_encoding(encoding), m_filename(name)
{
    m_line.reserve(kReservedLineLength);
    if (m_encoding == CharacterEncodingUnknown)
        m_encoding = DetermineFileType(m_file);
}

LStringReader::~LStringReader()
{
    delete m_file;
}

bool LStringReader::IsOpen() const
{
    return m_file && m_file->IsOpen();
}

CharacterEncoding LStringReader::DetermineFileType(BinaryReader* reader)
{
    if (!reader)
        return CharacterEncoding8Bit;
    int start = reader->Tell();
    // Unread slots stay -1, so they never equal a mark byte.
    int mark[4] = {reader->ReadU8(), -1, -1, -1};
    auto readMore = [&](int count) {
        for (int i = 1; i <= count; ++i)
            mark[i] = reader->ReadU8();
    };
    switch (mark[0])
    {
    case 0xEF:
        readMore(2);
        if (mark[1] == 0xBB && mark[2] == 0xBF)
            return CharacterEncodingUTF8;
        break;
    case 0xFE:
        readMore(1);
        if (mark[1] == 0xFF)
            return CharacterEncodingUTF16BigEndian;
        break;
    case 0xFF:
        readMore(3);
        if (mark[1] != 0xFE)
            break;
        // FF FE 00 00 is UTF-32 little-endian and leaves the reader past all four bytes. Otherwise
        // it is UTF-16, and the two bytes after FF FE are given back to be read as text.
        if (mark[2] == 0 && mark[3] == 0)
            return CharacterEncodingUTF32LittleEndian;
        GiveBack(reader, start, kUTF16Bytes);
        return CharacterEncodingUTF16LittleEndian;
    case 0x00:
        readMore(3);
        if (mark[1] == 0 && mark[2] == 0xFE && mark[3] == 0xFF)
            return CharacterEncodingUTF32BigEndian;
        break;
    default:
        break;
    }
    // Without a mark, every byte read here is given back, so the first byte is read as text.
    GiveBack(reader, start, 0);
    return CharacterEncoding8Bit;
}

char32_t LStringReader::DecodeUTF8Code(unsigned char lead, BinaryReader* reader)
{
    static constexpr unsigned char kLeadMasks[] = {0, 0, 0x3F, 0x1F, 0x0F};
    static constexpr int kLastSequenceLength = 4;
    static constexpr unsigned char kContinuationMask = 0x7F;
    static constexpr int kContinuationBits = 6;
    static constexpr unsigned char kTopBit = 0x80;

    if (lead < kTopBit)
        return lead;
    int length = 0;
    // The number of leading one bits is the sequence length. For 0xC3 0xA9 the length is 2, giving
    // (0x03 << 6) | 0x29 = 0xE9.
    for (unsigned char bit = kTopBit; lead & bit; bit >>= 1)
        ++length;
    // A continuation byte as lead (length 1) or a length over 4 becomes "?". Only the lead was
    // consumed, so the following bytes are read as characters of their own.
    if (length < 2 || length > kLastSequenceLength)
    {
        AppDebugOut("Invalid multi-byte UTF8 character: %#X\n", lead);
        return kInvalidCode;
    }
    char32_t code = lead & kLeadMasks[length];
    for (int i = 1; i < length; ++i)
        code = (code << kContinuationBits) | (reader->ReadU8() & kContinuationMask);
    return code;
}

bool LStringReader::ReadWChar32(BinaryReader* reader, CharacterEncoding encoding, char32_t& out)
{
    if (!reader)
        return false;
    switch (encoding)
    {
    case CharacterEncodingUTF16BigEndian:
    case CharacterEncodingUTF16LittleEndian:
        return ReadUTF16(reader, encoding == CharacterEncodingUTF16BigEndian, out);
    case CharacterEncodingUTF32BigEndian:
    case CharacterEncodingUTF32LittleEndian:
        return ReadCodeUnit(reader, kUTF32Bytes, encoding == CharacterEncodingUTF32BigEndian, out);
    default:
        break;
    }
    int byte = reader->ReadU8();
    if (reader->m_eof)
        return false;
    // In 8-bit mode each byte is its own code point, from 0 to 255.
    out = encoding == CharacterEncodingUTF8 ? DecodeUTF8Code(static_cast<unsigned char>(byte), reader)
                                            : static_cast<char32_t>(byte);
    // A sequence cut off by the end of data is no character.
    return !reader->m_eof;
}

bool LStringReader::ReadLine()
{
    m_offset = 0;
    m_line.clear();
    // A blank line in the middle returns true with m_line empty. At the end of data, a last line
    // holding only a comment returns false.
    bool comment = false;
    char32_t c;
    while (ReadWChar32(m_file, m_encoding, c))
    {
        if (c == U'\n')
            return true;
        // A "#" drops itself and the rest of the line, but reading goes on to the newline so the
        // next call starts a fresh line.
        if (c == U'#')
            comment = true;
        else if (!comment)
            m_line += c;
    }
    // The last line may lack its newline; it still counts.
    return !m_line.empty();
}

bool LStringReader::IsSeparator(char32_t c)
{
    for (char32_t separator : kSeparators)
    {
        if (c == separator)
            return true;
    }
    return false;
}

int LStringReader::SkipSeparators(int from) const
{
    int size = static_cast<int>(m_line.size());
    while (from < size && IsSeparator(m_line[from]))
        ++from;
    return from;
}

bool LStringReader::TokenAvailable() const
{
    return m_offset != kNoPosition && SkipSeparators(m_offset) < static_cast<int>(m_line.size());
}

LString LStringReader::GetNextToken()
{
    int size = static_cast<int>(m_line.size());
    int start = m_offset == kNoPosition ? size : SkipSeparators(m_offset);
    if (start >= size)
    {
        AppDebugOut("Error reading from file %s\n", m_filename.c_str());
        return LString();
    }
    int end = start;
    while (end < size && !IsSeparator(m_line[end]))
        ++end;
    // On "a, b" the first call gives "a" and stops at 1. The next skips ", " to 3 and gives "b",
    // and reaching the end sets kNoPosition, so a third call logs and returns empty.
    m_offset = end < size ? end : kNoPosition;
    return m_line.substr(start, end - start);
}

std::string LStringReader::GetNextTokenAsASCII()
{
    return LStringToString(GetNextToken());
}

LString LStringReader::GetRestOfLine()
{
    int start = m_offset == kNoPosition ? static_cast<int>(m_line.size()) : SkipSeparators(m_offset);
    if (start >= static_cast<int>(m_line.size()))
        return LString();
    // The offset moves only to the start of the rest, so a later GetNextToken gives that text's
    // first token again.
    m_offset = start;
    return m_line.substr(start);
}

bool LStringReader::CleanLine() const
{
    std::string narrow = LStringToString(m_line);
    if (!HasAngleBracketRun(narrow))
        return true;
    AppDebugOut("Damaged line in %s: '%s'\n", m_filename.c_str(), narrow.c_str());
    return false;
}

// Both subclasses hand a new reader to the base, which deletes it, and let the byte-order mark
// choose the encoding.
LStringFileReader::LStringFileReader(const std::string& path)
    : LStringReader(new BinaryFileReader(path), path, CharacterEncodingUnknown)
{
}

LStringDataReader::LStringDataReader(const unsigned char* data, unsigned int size, const std::string& name)
    : LStringReader(new BinaryDataReader(data, size, name), name, CharacterEncodingUnknown)
{
}
