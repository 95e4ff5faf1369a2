#pragma once

#include <memory>
#include <string>

#include "tosser/fast_list.h"
#include "tosser/hash_table.h"
#include "tosser/llist.h"

class ArchiveUncompressor;
class BinaryReader;
class LStringReader;
class MemMappedFile;
class TextReader;
class UncompressedArchive;

// Every data file is read through the one FileSystem, g_fileSystem: from a
// loose file in the program's folder, which always wins, or from the data
// archives unpacked into memory at start. Names are looked up without regard
// to letter case. The caller deletes every reader and list it is handed.
class FileSystem
{
public:
    FileSystem();
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // Unpacks the archive and adds its files; a missing or broken archive is
    // logged and adds nothing.
    void ParseArchive(const std::string& name);
    // Takes the archive. Its later files replace earlier entries of the same name.
    void AddUncompressedArchive(UncompressedArchive* archive);

    // Null when the file is found nowhere.
    BinaryReader* GetBinaryReader(const std::string& name);
    TextReader* GetTextReader(const std::string& name);
    LStringReader* GetLStringReader(const std::string& name);

    bool FileExists(const std::string& name);
    MemMappedFile* GetMemMappedfile(const std::string& name) const;
    // Found through a search-path prefix (found is the prefixed name) or in
    // the archives (found is the name as given).
    bool Search(const std::string& name, std::string& found);

    void AddSearchPath(const std::string& prefix);
    void ClearSearchPath();

    // Files of a folder ("data/campaign/") on disk, in folder order, followed
    // by the archive entries not listed yet. The archive part matches the
    // filter by case (entries are in lower case). A folder outside the game's
    // folders lists archive entries only.
    LList<std::string>* ListArchive(const std::string& dir, const std::string& filter, bool fullPaths);
    void ListArchiveFast(const std::string& dir, const std::string& filter, FastList<std::string>& out,
                         bool fullPaths, bool removeExtensions);

private:
    // The disk path to read the name from, through the search path or as
    // given; false when it is not on disk or lies outside the game's folders.
    bool FindOnDisk(const std::string& name, std::string& path);
    bool FindOnSearchPath(const std::string& name, std::string& path) const;
    template <class Reader, class FileReader, class DataReader>
    Reader* GetReader(const std::string& name);
    // Deletes a file that a later one replaced, and clears its slot in the
    // archive holding it so that it is freed only once.
    void DeleteReplacedFile(MemMappedFile* file, UncompressedArchive* adding);

    HashTable<MemMappedFile*> m_archiveTable;
    int m_numArchiveFiles = 0;
    FastList<UncompressedArchive*> m_archives;
    std::unique_ptr<ArchiveUncompressor> m_uncompressor;
    LList<std::string> m_searchPath;
};

extern FileSystem* g_fileSystem;
