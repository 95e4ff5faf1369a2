/*
 * Builds an archive from a list file. Each line names a file that is read whole through
 * g_fileSystem into a MemMappedFileList, which owns its buffer. Files that cannot be read are
 * skipped without being counted as damaged.
 */
#include "filesys/uncompressed_archive_list.h"

#include <memory>

#include "filesys/binary_reader.h"
#include "filesys/file_system.h"
#include "filesys/text_reader.h"
#include "text/string_utils.h"

// ============================================================================
// MemMappedFileList

MemMappedFileList::MemMappedFileList(const std::string& name, uint32_t size) : MemMappedFile(name, size)
{
    AllocateData();
}

MemMappedFileList::~MemMappedFileList()
{
    FreeData();
}

// ============================================================================
// UncompressedArchiveList

UncompressedArchiveList::UncompressedArchiveList(TextReader* listFile)
{
    while (listFile->ReadLine())
    {
        std::string name = listFile->GetRestOfLine();
        // GetRestOfLine skips leading separators, so leading spaces go too. An empty line gives an
        // empty name, which AddFile is still asked to load.
        AddFile(StripTrailingWhitespace(name));
    }
    // The archive is valid even when every file failed.
    m_valid = true;
}

bool UncompressedArchiveList::AddFile(const std::string& name)
{
    std::unique_ptr<BinaryReader> reader(g_fileSystem->GetBinaryReader(name));
    if (!reader || !reader->IsOpen())
        return false;
    // The size is measured from the current position, so it is what ReadBytes can still deliver.
    int start = reader->Tell();
    reader->Seek(0, SEEK_END);
    int end = reader->Tell();
    reader->Seek(start, SEEK_SET);
    if (end < start)
        return false;
    MemMappedFileList* file = new MemMappedFileList(name, static_cast<uint32_t>(end - start));
    // A file that shrank under us would leave the rest of the buffer unset.
    if (!file->m_data || reader->ReadBytes(file->m_size, file->m_data) != file->m_size)
    {
        delete file;
        return false;
    }
    m_files.PutData(file);
    return true;
}

// ============================================================================
// ArchiveUncompressorList

UncompressedArchive* ArchiveUncompressorList::Uncompress(const std::string& name)
{
    std::unique_ptr<TextReader> listFile(g_fileSystem->GetTextReader(name));
    if (!listFile || !listFile->IsOpen())
        return nullptr;
    // The list is read entirely inside the constructor, so the reader can be freed on return.
    return new UncompressedArchiveList(listFile.get());
}
