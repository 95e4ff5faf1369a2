#include "filesys/uncompressed_archive_rar.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>

#include "debug/debug_utils.h"

namespace
{

// Large reads keep the unpacking of a big archive cheap.
constexpr size_t kReadBlockSize = 1 << 20;

// The RAR 1.5-4.x block layout, as far as finding an entry's CRC needs it.
constexpr unsigned char kMarkerBlock[] = {'R', 'a', 'r', '!', 0x1a, 0x07, 0x00};
constexpr int kBlockBaseSize = 7;
constexpr int kBlockTypeOffset = 2;
constexpr int kBlockFlagsOffset = 3;
constexpr int kBlockSizeOffset = 5;
constexpr unsigned char kFileBlockType = 0x74;
constexpr unsigned int kLongBlockFlag = 0x8000;
constexpr int kFileCrcOffset = 16;
constexpr unsigned int kFileBlockMinSize = 32;

uint32_t LittleEndian(const unsigned char* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

bool ReadAt(FILE* file, int64_t position, unsigned char* out, size_t count)
{
    return file && fseeko(file, position, SEEK_SET) == 0 && fread(out, 1, count, file) == count;
}

// libarchive checks the CRC of compressed entries but not of stored ones, so
// every entry is checked against the CRC in its own file header (whose header
// CRC libarchive has checked). The walk starts where libarchive began reading
// the entry's header: the archive's start for the first entry, and blocks
// that carry no entry (archive header, comments, service data) come first.
bool ReadFileCrc(FILE* file, int64_t position, uint32_t& crc)
{
    unsigned char block[kBlockBaseSize];
    if (!ReadAt(file, position, block, kBlockBaseSize))
        return false;
    if (memcmp(block, kMarkerBlock, kBlockBaseSize) == 0)
        position += kBlockBaseSize;
    for (;;)
    {
        if (!ReadAt(file, position, block, kBlockBaseSize))
            return false;
        uint32_t size = LittleEndian(block + kBlockSizeOffset, 2);
        uint32_t flags = LittleEndian(block + kBlockFlagsOffset, 2);
        unsigned char bytes[4];
        if (size < kBlockBaseSize)
            return false;
        if (block[kBlockTypeOffset] == kFileBlockType)
        {
            if (size < kFileBlockMinSize || !ReadAt(file, position + kFileCrcOffset, bytes, sizeof(bytes)))
                return false;
            crc = LittleEndian(bytes, sizeof(bytes));
            return true;
        }
        int64_t dataSize = 0;
        if (flags & kLongBlockFlag)
        {
            if (!ReadAt(file, position + kBlockBaseSize, bytes, sizeof(bytes)))
                return false;
            dataSize = LittleEndian(bytes, sizeof(bytes));
        }
        position += size + dataSize;
    }
}

// libarchive hands out an entry's name in the character set of the calling
// thread's locale, and a name that set cannot hold comes out as none at all:
// under the C locale every name that is not ASCII would be lost. So while an
// archive is read, this thread runs in a UTF-8 locale, and names are kept in
// UTF-8, whatever locale the process runs in.
class Utf8LocaleOnThisThread
{
public:
    Utf8LocaleOnThisThread() : m_utf8(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0)))
    {
        if (m_utf8)
            m_previous = uselocale(m_utf8);
        else
            AppDebugOut("UncompressedArchiveRAR WARNING : no UTF-8 locale; names that are not ASCII are left out\n");
    }
    ~Utf8LocaleOnThisThread()
    {
        if (!m_utf8)
            return;
        uselocale(m_previous);
        freelocale(m_utf8);
    }
    Utf8LocaleOnThisThread(const Utf8LocaleOnThisThread&) = delete;
    Utf8LocaleOnThisThread& operator=(const Utf8LocaleOnThisThread&) = delete;

private:
    locale_t m_utf8;
    locale_t m_previous = static_cast<locale_t>(0);
};

const char* ErrorText(archive* reader)
{
    const char* text = archive_error_string(reader);
    return text ? text : "cannot be unpacked";
}

// Fills the file with the current entry's bytes; the reason it failed, or null.
const char* Unpack(archive* reader, MemMappedFile& file, uint32_t expectedCrc)
{
    if (!file.m_data)
        return "no memory for its size";
    uint32_t done = 0;
    while (done < file.m_size)
    {
        la_ssize_t count = archive_read_data(reader, file.m_data + done, file.m_size - done);
        if (count < 0)
            return ErrorText(reader);
        if (count == 0)
            return "cut short";
        done += static_cast<uint32_t>(count);
    }
    // Only the read that meets the entry's end lets libarchive finish its checks.
    unsigned char beyond;
    la_ssize_t count = archive_read_data(reader, &beyond, 1);
    if (count < 0)
        return ErrorText(reader);
    if (count > 0)
        return "longer than its header says";
    if (crc32(0L, file.m_data, file.m_size) != expectedCrc)
        return "CRC check failed";
    return nullptr;
}

} // namespace

// ============================================================================
// MemMappedFileRAR

MemMappedFileRAR::MemMappedFileRAR(const std::string& name, uint32_t size) : MemMappedFile(name, size)
{
    AllocateData();
}

MemMappedFileRAR::~MemMappedFileRAR()
{
    FreeData();
}

// ============================================================================
// UncompressedArchiveRAR

UncompressedArchiveRAR::UncompressedArchiveRAR(const std::string& archiveName) : m_archiveName(archiveName)
{
    Utf8LocaleOnThisThread utf8Names;
    archive* reader = archive_read_new();
    archive_read_support_format_rar(reader);
    if (archive_read_open_filename(reader, archiveName.c_str(), kReadBlockSize) != ARCHIVE_OK)
    {
        // A missing or foreign file is an archive without files.
        AppDebugOut("UncompressedArchiveRAR WARNING : %s : %s\n", archiveName.c_str(), ErrorText(reader));
        archive_read_free(reader);
        m_valid = true;
        return;
    }

    FILE* headers = fopen(archiveName.c_str(), "rb");
    for (;;)
    {
        archive_entry* entry = nullptr;
        int result = archive_read_next_header(reader, &entry);
        if (result == ARCHIVE_EOF)
        {
            m_valid = true;
            break;
        }
        if (result == ARCHIVE_FATAL)
        {
            AppDebugOut("UncompressedArchiveRAR ERROR : %s is damaged after %d entries (%s)\n", archiveName.c_str(),
                        m_files.Size() + m_numDamagedFiles, ErrorText(reader));
            break;
        }
        if (result == ARCHIVE_FAILED)
            ReportDamaged(archive_entry_pathname_utf8(entry), ErrorText(reader));
        else
            ExtractEntry(reader, entry, headers);
    }
    if (headers)
        fclose(headers);
    archive_read_free(reader);
}

void UncompressedArchiveRAR::ExtractEntry(archive* reader, archive_entry* entry, FILE* headers)
{
    const char* name = archive_entry_pathname_utf8(entry);
    if (!name)
    {
        ReportDamaged(name, "unreadable name");
        return;
    }
    if (archive_entry_filetype(entry) != AE_IFREG)
    {
        m_files.PutData(new MemMappedFileRAR(name, 0));
        return;
    }
    int64_t size = archive_entry_size(entry);
    if (size < 0 || size > UINT32_MAX)
    {
        ReportDamaged(name, "too large");
        return;
    }
    uint32_t expectedCrc = 0;
    if (!ReadFileCrc(headers, archive_read_header_position(reader), expectedCrc))
    {
        ReportDamaged(name, "unreadable file header");
        return;
    }
    MemMappedFileRAR* file = new MemMappedFileRAR(name, static_cast<uint32_t>(size));
    if (const char* fault = Unpack(reader, *file, expectedCrc))
    {
        ReportDamaged(name, fault);
        delete file;
        return;
    }
    m_files.PutData(file);
}

void UncompressedArchiveRAR::ReportDamaged(const char* entryName, const char* reason)
{
    ++m_numDamagedFiles;
    AppDebugOut("UncompressedArchiveRAR ERROR : %s : '%s' left out (%s)\n", m_archiveName.c_str(),
                entryName ? entryName : "?", reason);
}

// ============================================================================
// ArchiveUncompressorRAR

UncompressedArchive* ArchiveUncompressorRAR::Uncompress(const std::string& name)
{
    return new UncompressedArchiveRAR(name);
}
