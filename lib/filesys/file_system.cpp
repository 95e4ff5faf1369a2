#include "filesys/file_system.h"

#include <strings.h>

#include <cstring>

#include "debug/debug_utils.h"
#include "filesys/binary_reader.h"
#include "filesys/file_system_utils.h"
#include "filesys/lstring_reader.h"
#include "filesys/mem_mapped_file.h"
#include "filesys/text_reader.h"
#include "filesys/uncompressed_archive_rar.h"
#include "text/string_utils.h"

FileSystem* g_fileSystem = nullptr;

namespace
{

// The archive table cannot grow past this many names; more would be fatal.
constexpr int kMaxArchiveFiles = 32768;

// Names also come from data and save files, and none may lead the game out of
// its own folder. The game itself names saves by their full path in the save
// folder, so that folder is the one absolute place allowed.
bool IsInsideGameFolders(const std::string& name)
{
    if (!name.empty() && name[0] == '/')
    {
        std::string saveFolder = GetAppSaveFolder();
        if (saveFolder.empty() || name.compare(0, saveFolder.size(), saveFolder) != 0)
            return false;
    }
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

bool CheckInsideGameFolders(const std::string& name)
{
    if (IsInsideGameFolders(name))
        return true;
    AppDebugOut("FileSystem WARNING : '%s' lies outside the game's folders, not read from disk\n", name.c_str());
    return false;
}

// The archive's files are the caller's once the archive is not kept.
void DeleteArchive(UncompressedArchive* archive)
{
    archive->m_files.EmptyAndDelete();
    delete archive;
}

// The entry as a listing shows it (full name or file-name part, maybe without
// extension), when it lies directly in the folder and matches the filter.
bool ListedName(const char* entry, const std::string& dir, const std::string& filter, bool fullPaths,
                bool removeExtensions, std::string& out)
{
    // The folder part of the entry equals dir, compared without building a
    // string for every entry of the table.
    if (!dir.empty() && dir.back() != '/')
        return false;
    if (strncasecmp(entry, dir.c_str(), dir.size()) != 0)
        return false;
    const char* filename = entry + dir.size();
    if (strchr(filename, '/') || !WildCmp(filter.c_str(), filename))
        return false;
    out = fullPaths ? entry : filename;
    if (removeExtensions)
        out = RemoveExtension(out);
    return !out.empty();
}

// Stops at the first element equal to the name and goes in before the first
// greater one: disk files keep their folder order and are not repeated.
template <class List>
void InsertOrdered(List& list, const std::string& name)
{
    int index = 0;
    for (; index < list.Size(); ++index)
    {
        int order = stricmp(name, list[index]);
        if (order == 0)
            return;
        if (order < 0)
            break;
    }
    list.PutDataAtIndex(name, index);
}

template <class List>
void InsertArchiveEntries(const HashTable<MemMappedFile*>& table, List& list, const std::string& dir,
                          const std::string& filter, bool fullPaths, bool removeExtensions)
{
    std::string pattern = filter.empty() ? "*" : filter;
    std::string name;
    for (int i = 0; i < table.Size(); ++i)
    {
        if (table.ValidIndex(i) && ListedName(table.GetName(i), dir, pattern, fullPaths, removeExtensions, name))
            InsertOrdered(list, name);
    }
}

} // namespace

FileSystem::FileSystem() : m_uncompressor(std::make_unique<ArchiveUncompressorRAR>())
{
}

// The game never destroys its file system; tests and tools do, and get the
// memory of the archives back.
FileSystem::~FileSystem()
{
    for (int i = 0; i < m_archives.Size(); ++i)
        DeleteArchive(m_archives[i]);
}

void FileSystem::ParseArchive(const std::string& name)
{
    AppDebugOut("Parsing archive %s...\n", name.c_str());
    UncompressedArchive* archive = m_uncompressor->Uncompress(name);
    if (!archive)
    {
        AppDebugOut("\tNOT FOUND\n");
        return;
    }
    if (!archive->Valid())
    {
        AppDebugOut("\tFAILED\n");
        DeleteArchive(archive);
        return;
    }
    if (archive->m_files.Size() == 0)
    {
        AppDebugOut("\tEMPTY\n");
        DeleteArchive(archive);
        return;
    }
    AppDebugOut("\tDONE\n");
    if (archive->m_numDamagedFiles > 0)
        AppDebugOut("\tFileSystem WARNING : %d damaged entries of %s left out\n", archive->m_numDamagedFiles,
                    name.c_str());
    AddUncompressedArchive(archive);
}

void FileSystem::AddUncompressedArchive(UncompressedArchive* archive)
{
    for (int i = 0; i < archive->m_files.Size(); ++i)
    {
        MemMappedFile* file = archive->m_files[i];
        if (!file || file->m_size == 0)
            continue;
        const char* key = file->m_filename.c_str();
        if (MemMappedFile* replaced = m_archiveTable.GetData(key, nullptr))
        {
            m_archiveTable.RemoveKey(key);
            DeleteReplacedFile(replaced, archive);
            --m_numArchiveFiles;
        }
        if (m_numArchiveFiles == kMaxArchiveFiles)
        {
            AppDebugOut("FileSystem ERROR : too many archive files, '%s' left out\n", key);
            continue;
        }
        m_archiveTable.PutData(key, file);
        ++m_numArchiveFiles;
    }
    m_archives.PutData(archive);
}

void FileSystem::DeleteReplacedFile(MemMappedFile* file, UncompressedArchive* adding)
{
    for (int i = 0; i <= m_archives.Size(); ++i)
    {
        UncompressedArchive* archive = i < m_archives.Size() ? m_archives[i] : adding;
        int index = archive->m_files.FindData(file);
        if (index != -1)
        {
            archive->m_files[index] = nullptr;
            break;
        }
    }
    delete file;
}

bool FileSystem::FindOnSearchPath(const std::string& name, std::string& path) const
{
    for (int i = 0; i < m_searchPath.Size(); ++i)
    {
        std::string prefixed = m_searchPath[i] + name;
        if (DoesFileExist(prefixed))
        {
            path = prefixed;
            return true;
        }
    }
    return false;
}

bool FileSystem::FindOnDisk(const std::string& name, std::string& path)
{
    if (!CheckInsideGameFolders(name))
        return false;
    if (FindOnSearchPath(name, path))
        return true;
    if (!DoesFileExist(name))
        return false;
    path = name;
    return true;
}

template <class Reader, class FileReader, class DataReader>
Reader* FileSystem::GetReader(const std::string& name)
{
    std::string path;
    if (FindOnDisk(name, path))
        return new FileReader(path);
    // The reader points into the entry, which lives as long as the file system.
    if (MemMappedFile* file = GetMemMappedfile(name))
        return new DataReader(file->m_data, file->m_size, name);
    return nullptr;
}

BinaryReader* FileSystem::GetBinaryReader(const std::string& name)
{
    return GetReader<BinaryReader, BinaryFileReader, BinaryDataReader>(name);
}

TextReader* FileSystem::GetTextReader(const std::string& name)
{
    return GetReader<TextReader, TextFileReader, TextDataReader>(name);
}

LStringReader* FileSystem::GetLStringReader(const std::string& name)
{
    return GetReader<LStringReader, LStringFileReader, LStringDataReader>(name);
}

bool FileSystem::FileExists(const std::string& name)
{
    return GetMemMappedfile(name) || (CheckInsideGameFolders(name) && DoesFileExist(name));
}

MemMappedFile* FileSystem::GetMemMappedfile(const std::string& name) const
{
    return m_archiveTable.GetData(name.c_str(), nullptr);
}

bool FileSystem::Search(const std::string& name, std::string& found)
{
    if (CheckInsideGameFolders(name) && FindOnSearchPath(name, found))
        return true;
    if (!GetMemMappedfile(name))
        return false;
    found = name;
    return true;
}

void FileSystem::AddSearchPath(const std::string& prefix)
{
    m_searchPath.PutDataAtEnd(prefix);
}

void FileSystem::ClearSearchPath()
{
    m_searchPath.Empty();
}

LList<std::string>* FileSystem::ListArchive(const std::string& dir, const std::string& filter, bool fullPaths)
{
    LList<std::string>* result =
        CheckInsideGameFolders(dir) ? ListDirectory(dir, filter, fullPaths) : new LList<std::string>;
    InsertArchiveEntries(m_archiveTable, *result, dir, filter, fullPaths, false);
    return result;
}

void FileSystem::ListArchiveFast(const std::string& dir, const std::string& filter, FastList<std::string>& out,
                                 bool fullPaths, bool removeExtensions)
{
    if (CheckInsideGameFolders(dir))
        ListDirectoryFast(dir, filter, out, fullPaths);
    if (removeExtensions)
    {
        for (int i = 0; i < out.Size();)
        {
            out[i] = RemoveExtension(out[i]);
            if (out[i].empty())
                out.RemoveData(i);
            else
                ++i;
        }
    }
    InsertArchiveEntries(m_archiveTable, out, dir, filter, fullPaths, removeExtensions);
}
