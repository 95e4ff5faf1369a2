#pragma once

#include <string>

#include "tosser/fast_list.h"

class MemMappedFile;

// The files of one unpacked archive, in archive order. The array is the
// archive's; the files belong to whoever takes the archive (the file system).
class UncompressedArchive
{
public:
    UncompressedArchive() = default;
    virtual ~UncompressedArchive() = default;
    UncompressedArchive(const UncompressedArchive&) = delete;
    UncompressedArchive& operator=(const UncompressedArchive&) = delete;

    virtual bool Valid() const = 0;

    FastList<MemMappedFile*> m_files;
    // Entries that failed their check or could not be unpacked: they are not
    // in m_files, and the log names each of them.
    int m_numDamagedFiles = 0;
};

// Unpacks an archive file into a new UncompressedArchive owned by the caller,
// or null.
class ArchiveUncompressor
{
public:
    virtual ~ArchiveUncompressor() = default;
    virtual UncompressedArchive* Uncompress(const std::string& name) = 0;
};
