#pragma once

#include <cstdio>
#include <string>

#include "filesys/mem_mapped_file.h"
#include "filesys/uncompressed_archive.h"

struct archive;
struct archive_entry;

// An archive entry's bytes, unpacked into a buffer of exactly its size.
class MemMappedFileRAR : public MemMappedFile
{
public:
    MemMappedFileRAR(const std::string& name, uint32_t size);
    ~MemMappedFileRAR() override;
};

// A RAR 2.9/3.x archive unpacked wholly into memory, one file per entry in
// archive order; folders and links become files of size 0. Nothing is
// written to disk.
class UncompressedArchiveRAR : public UncompressedArchive
{
public:
    explicit UncompressedArchiveRAR(const std::string& archiveName);

    // False when the archive's own structure broke before its end. A file
    // that is missing or no RAR archive is valid and empty.
    bool Valid() const override { return m_valid; }

private:
    // Unpacks the current entry; an entry that cannot be unpacked or fails
    // its CRC is logged and left out rather than kept half-filled.
    void ExtractEntry(archive* reader, archive_entry* entry, FILE* headers);
    void ReportDamaged(const char* entryName, const char* reason);

    std::string m_archiveName;
    bool m_valid = false;
};

class ArchiveUncompressorRAR : public ArchiveUncompressor
{
public:
    // Never null.
    UncompressedArchive* Uncompress(const std::string& name) override;
};
