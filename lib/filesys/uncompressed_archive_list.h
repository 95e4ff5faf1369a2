#pragma once

#include <string>

#include "filesys/mem_mapped_file.h"
#include "filesys/uncompressed_archive.h"

class TextReader;

class MemMappedFileList : public MemMappedFile
{
public:
    MemMappedFileList(const std::string& name, uint32_t size);
    ~MemMappedFileList() override;
};

// An archive made of the files named, one per line, in a text file. Each is
// read through g_fileSystem, so it may come from disk or from an archive
// parsed earlier.
class UncompressedArchiveList : public UncompressedArchive
{
public:
    explicit UncompressedArchiveList(TextReader* listFile);

    bool Valid() const override { return m_valid; }

    // False when the file cannot be read whole.
    bool AddFile(const std::string& name);

private:
    bool m_valid = false;
};

class ArchiveUncompressorList : public ArchiveUncompressor
{
public:
    // Null when the list file cannot be found or opened.
    UncompressedArchive* Uncompress(const std::string& name) override;
};
