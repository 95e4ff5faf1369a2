/*
 * Implements the byte reader over two sources: a stdio file opened by path, and a memory block
 * owned by the caller. Both build multi-byte values through the same little-endian assembly and
 * log a value that is cut short. The file reader relies on stdio for its position and end of file.
 * The data reader keeps its own int offset against the block size and clamps its arithmetic to the
 * int range.
 */
#include "filesys/binary_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "debug/debug_utils.h"
#include "filesys/file_system_utils.h"

namespace
{

constexpr int kBitsPerByte = 8;

int ClampToInt(int64_t value)
{
    // A position past INT_MAX comes back as INT_MAX instead of wrapping.
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

uint32_t LittleEndian(const unsigned char* bytes, int count)
{
    uint32_t value = 0;
    // Starting from the last byte makes the first byte the lowest, so the bytes 0x34 0x12 give
    // 0x1234.
    for (int i = count - 1; i >= 0; --i)
        value = (value << kBitsPerByte) | bytes[i];
    return value;
}

} // namespace

// ============================================================================
// BinaryReader

std::string BinaryReader::GetFileType() const
{
    return GetExtensionPart(m_filename);
}

void BinaryReader::ReportShortValue(int bytes)
{
    AppDebugOut("Unexpected end of data in '%s' reading a %d-byte value\n", m_filename.c_str(), bytes);
}

// ============================================================================
// BinaryFileReader

BinaryFileReader::BinaryFileReader(const std::string& path)
{
    // With no file opened, every read finds the end of data, and Seek, Unseek and Tell return -1.
    if (path.empty())
        return;
    m_filename = FindCaseInsensitive(path);
    m_file = fopen(m_filename.c_str(), "rb");
}

BinaryFileReader::~BinaryFileReader()
{
    if (m_file)
        fclose(m_file);
}

bool BinaryFileReader::IsOpen()
{
    return m_file != nullptr;
}

signed char BinaryFileReader::ReadS8()
{
    return static_cast<signed char>(ReadU8());
}

int BinaryFileReader::ReadU8()
{
    // fgetc gives EOF on a read error as well as at the end, and both set m_eof.
    int c = m_file ? fgetc(m_file) : EOF;
    if (c == EOF)
    {
        m_eof = true;
        return -1;
    }
    return c;
}

uint32_t BinaryFileReader::ReadLittleEndian(int bytes)
{
    // Room for the widest value; the callers pass only the sizes of int16_t and int32_t.
    unsigned char buffer[sizeof(uint32_t)];
    if (ReadBytes(bytes, buffer) < static_cast<unsigned int>(bytes))
    {
        ReportShortValue(bytes);
        return 0;
    }
    return LittleEndian(buffer, bytes);
}

int16_t BinaryFileReader::ReadS16()
{
    return static_cast<int16_t>(ReadLittleEndian(sizeof(int16_t)));
}

int32_t BinaryFileReader::ReadS32()
{
    return static_cast<int32_t>(ReadLittleEndian(sizeof(int32_t)));
}

unsigned int BinaryFileReader::ReadBytes(unsigned int count, unsigned char* out)
{
    size_t got = m_file ? fread(out, 1, count, m_file) : 0;
    if (got < count)
        m_eof = true;
    return static_cast<unsigned int>(got);
}

int BinaryFileReader::Seek(int offset, int whence)
{
    return m_file ? fseek(m_file, offset, whence) : -1;
}

int BinaryFileReader::Unseek(int count)
{
    return m_file ? fseek(m_file, -static_cast<long>(count), SEEK_CUR) : -1;
}

int BinaryFileReader::Tell()
{
    return m_file ? ClampToInt(ftell(m_file)) : -1;
}

// ============================================================================
// BinaryDataReader

BinaryDataReader::BinaryDataReader(const unsigned char* data, unsigned int size, const std::string& name)
    : m_data(data), m_size(size)
{
    m_filename = name;
}

bool BinaryDataReader::IsOpen()
{
    return true;
}

unsigned int BinaryDataReader::Remaining() const
{
    unsigned int position = static_cast<unsigned int>(m_offset);
    return position < m_size ? m_size - position : 0;
}

signed char BinaryDataReader::ReadS8()
{
    return static_cast<signed char>(ReadU8());
}

int BinaryDataReader::ReadU8()
{
    if (Remaining() == 0)
    {
        m_eof = true;
        return -1;
    }
    return m_data[m_offset++];
}

uint32_t BinaryDataReader::ReadLittleEndian(int bytes)
{
    // Nothing is consumed when the value does not fit.
    if (Remaining() < static_cast<unsigned int>(bytes))
    {
        m_eof = true;
        ReportShortValue(bytes);
        return 0;
    }
    uint32_t value = LittleEndian(m_data + m_offset, bytes);
    m_offset += bytes;
    return value;
}

int16_t BinaryDataReader::ReadS16()
{
    return static_cast<int16_t>(ReadLittleEndian(sizeof(int16_t)));
}

int32_t BinaryDataReader::ReadS32()
{
    return static_cast<int32_t>(ReadLittleEndian(sizeof(int32_t)));
}

unsigned int BinaryDataReader::ReadBytes(unsigned int count, unsigned char* out)
{
    unsigned int remaining = Remaining();
    // Once m_eof is set, reads copy nothing until a Seek or Unseek sets it afresh.
    if (m_eof || remaining == 0)
    {
        m_eof = true;
        return 0;
    }
    unsigned int copied = std::min(count, remaining);
    memcpy(out, m_data + m_offset, copied);
    m_offset += static_cast<int>(copied);
    // Unlike the file reader, taking the last byte sets m_eof even when the full count was
    // delivered.
    if (copied == remaining)
        m_eof = true;
    return copied;
}

int BinaryDataReader::Seek(int offset, int whence)
{
    switch (whence)
    {
    case SEEK_SET:
        // This offset is not clamped: a negative one leaves Remaining at 0 until the position
        // moves back into the block.
        m_offset = offset;
        break;
    case SEEK_CUR:
        m_offset = ClampToInt(int64_t{m_offset} + offset);
        break;
    case SEEK_END:
        // A size of 100 and an offset of 10 put the position at 90.
        m_offset = ClampToInt(int64_t{m_size} - offset);
        break;
    default:
        break;
    }
    m_eof = Remaining() == 0;
    return 0;
}

int BinaryDataReader::Unseek(int count)
{
    // Stepping back always clears m_eof, and the position stops at 0: an offset of 3 unseeked by 5
    // becomes 0.
    m_eof = false;
    m_offset = std::max(0, ClampToInt(int64_t{m_offset} - count));
    return 0;
}

int BinaryDataReader::Tell()
{
    return m_offset;
}
