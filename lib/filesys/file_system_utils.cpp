/*
 * Path-string helpers, folder listing, wildcard matching, the save-folder lookup and whole-file
 * replacement, built on POSIX calls and the C library. The path helpers only split strings at the
 * last "/" and "." and never touch the disk. FindCaseInsensitive scans a folder for the real
 * spelling of a name, and DoesFileExist opens that spelling. The listing functions share one
 * opendir/readdir loop, keep plain files only and filter names with WildcardMatchNoCase. The save
 * folder is cached in a function-local static behind a mutex.
 */
#include "filesys/file_system_utils.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "debug/debug_utils.h"
#include "text/string_utils.h"
#include "tosser/fast_list.h"
#include "tosser/llist.h"

namespace
{

constexpr mode_t kNewFolderMode = 0777;
constexpr const char* kAppSaveName = "Halvorn";
constexpr size_t kCompareChunkBytes = 4096;

// Index of the "." that starts the extension of the last component, or npos.
size_t ExtensionDot(const std::string& name)
{
    // The last dot counts only when it lies after the last slash: "dir.v2/file" has its dot at 3
    // before the slash at 6, so npos, while "a/b.txt" gives 3.
    size_t dot = name.rfind('.');
    size_t slash = name.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string::npos;
    return dot;
}

// Calls visit(name) for each entry of an open folder; "." and ".." included,
// as readdir gives them.
template <class Visit>
void ForEachEntry(const std::string& dir, Visit visit)
{
    DIR* handle = opendir(dir.c_str());
    if (!handle)
        return;
    while (dirent* entry = readdir(handle))
        visit(entry->d_name);
    closedir(handle);
}

int LowerByte(char c)
{
    return tolower(static_cast<unsigned char>(c));
}

std::string JoinWithSlash(const std::string& dir, const char* name)
{
    return dir.empty() ? std::string(name) : dir + "/" + name;
}

} // namespace

std::string GetDirectoryPart(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string GetFilenamePart(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(slash + 1);
}

std::string GetExtensionPart(const std::string& name)
{
    size_t dot = ExtensionDot(name);
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string RemoveExtension(const std::string& name)
{
    return name.substr(0, ExtensionDot(name));
}

std::string EnsureExtension(const std::string& name, const std::string& ext)
{
    // Both checks are needed because an ext of "" would match a name with no dot at all. The
    // extension compares without case, so "map.TXT" with "txt" stays as it is and "map" becomes
    // "map.txt".
    if (ExtensionDot(name) != std::string::npos && stricmp(GetExtensionPart(name), ext) == 0)
        return name;
    return name + "." + ext;
}

bool GetFirstSubDir(const std::string& path, std::string& out)
{
    size_t start = (!path.empty() && path[0] == '/') ? 1 : 0;
    // With no further slash, find gives npos and substr takes the rest: "/data/x" gives "data",
    // "file" gives "file", and "/" gives an empty result.
    out = path.substr(start, path.find('/', start) - start);
    return !out.empty();
}

bool GetOtherSubDirs(const std::string& path, std::string& out)
{
    out.clear();
    size_t start = (!path.empty() && path[0] == '/') ? 1 : 0;
    size_t slash = path.find('/', start);
    // A trailing slash leaves nothing after it: "data/" is false, while "data/campaign/" gives
    // "campaign/".
    if (slash == std::string::npos || slash + 1 == path.size())
        return false;
    out = path.substr(slash + 1);
    return true;
}

std::string FindCaseInsensitive(const std::string& path)
{
    std::string dir = GetDirectoryPart(path);
    std::string name = path.substr(dir.size());
    // Spelt as on disk already, the common case, needs no folder scan; it
    // also wins over names that differ from it only in case.
    if (name.empty() || (access(path.c_str(), F_OK) == 0 && !IsDirectory(path)))
        return path;

    // Every case-insensitive match among plain files is counted, not just the first, so an
    // ambiguous name can be caught. Asking for "data/Foo.txt" with only "data/foo.txt" on disk
    // gives "data/foo.txt".
    std::string match;
    int matches = 0;
    ForEachEntry(dir.empty() ? std::string(".") : dir, [&](const char* entry) {
        if (strcasecmp(entry, name.c_str()) == 0 && !IsDirectory(dir + entry))
        {
            match = entry;
            ++matches;
        }
    });

    if (matches == 0)
        return path;
    // Without the asked spelling, neither of two case variants is picked.
    if (matches > 1)
    {
        AppDebugOut("Several files in '%s' match '%s' apart from letter case\n", dir.c_str(), name.c_str());
        return path;
    }
    return dir + match;
}

bool DoesFileExist(const std::string& path)
{
    // The case-corrected spelling is what gets opened. A file that exists but cannot be opened for
    // reading counts as absent.
    FILE* file = fopen(FindCaseInsensitive(path).c_str(), "rb");
    if (!file)
        return false;
    fclose(file);
    return true;
}

bool AreFilesIdentical(const std::string& a, const std::string& b)
{
    FILE* fileA = fopen(a.c_str(), "rb");
    FILE* fileB = fopen(b.c_str(), "rb");
    bool same = fileA && fileB;
    char bufA[kCompareChunkBytes];
    char bufB[kCompareChunkBytes];
    while (same)
    {
        size_t readA = fread(bufA, 1, sizeof(bufA), fileA);
        size_t readB = fread(bufB, 1, sizeof(bufB), fileB);
        // Both reads must return the same count, so files that differ only in length compare
        // unequal.
        same = readA == readB && memcmp(bufA, bufB, readA) == 0;
        // A short read on A ends the loop, since B's count already matched. Two empty files
        // compare equal.
        if (readA < sizeof(bufA))
            break;
    }
    if (fileA)
        fclose(fileA);
    if (fileB)
        fclose(fileB);
    return same;
}

bool CreateDirectory(const std::string& path)
{
    // An existing folder that lacks read, write or search permission is not accepted. mkdir is
    // then tried, and it fails because the name exists.
    if (access(path.c_str(), R_OK | W_OK | X_OK) == 0)
        return true;
    return mkdir(path.c_str(), kNewFolderMode) == 0;
}

bool DeleteThisFile(const std::string& path)
{
    return unlink(path.c_str()) == 0;
}

bool IsDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

LList<std::string>* ListDirectory(const std::string& dir, const std::string& filter, bool fullPaths)
{
    auto* result = new LList<std::string>;
    const char* pattern = filter.empty() ? "*" : filter.c_str();
    ForEachEntry(dir.empty() ? std::string(".") : dir, [&](const char* name) {
        if (!WildcardMatchNoCase(name, pattern))
            return;
        std::string full = JoinWithSlash(dir, name);
        // The folder test drops sub-folders, and it also drops "." and "..", which a "*" pattern
        // would otherwise match.
        if (!IsDirectory(full))
            result->PutDataAtEnd(fullPaths ? full : std::string(name));
    });
    return result;
}

void ListDirectoryFast(const std::string& dir, const std::string& filter, FastList<std::string>& out,
                       bool fullPaths)
{
    if (dir.empty())
        return;
    const char* pattern = filter.empty() ? "*" : filter.c_str();
    ForEachEntry(dir, [&](const char* name) {
        if (!WildcardMatchNoCase(name, pattern))
            return;
        // No slash is added here, so the folder must end in "/" or the names run into it.
        std::string full = dir + name;
        if (!IsDirectory(full))
            out.PutData(fullPaths ? full : std::string(name));
    });
}

LList<std::string>* ListSubDirectoryNames(const std::string& path)
{
    auto* result = new LList<std::string>;
    if (path.empty())
        return result;
    ForEachEntry(path, [&](const char* name) {
        if (name[0] != '.' && IsDirectory(JoinWithSlash(path, name)))
            result->PutDataAtEnd(std::string(name));
    });
    return result;
}

bool WildCmp(const char* pattern, const char* text)
{
    // Literal up to the first "*".
    while (*text && *pattern != '*')
    {
        // Before the first "*", each character must match exactly or meet a "?". The loop also
        // ends when the text runs out, leaving the rest of the pattern to the final check.
        if (*pattern != *text && *pattern != '?')
            return false;
        ++pattern;
        ++text;
    }

    // Then each mismatch lets the last "*" take one more character.
    const char* afterStar = nullptr;
    const char* starRun = nullptr;
    while (*text)
    {
        if (*pattern == '*')
        {
            if (!*++pattern)
                return true;
            // afterStar and starRun mark where to retry. Tracing "a*c" on "abxc": the mismatch at
            // "b" restarts "c" against "xc", then against "c", which matches.
            afterStar = pattern;
            starRun = text + 1;
        }
        else if (*pattern == *text || *pattern == '?')
        {
            ++pattern;
            ++text;
        }
        else
        {
            // This is reached only after some "*", because the first loop stops at a "*" whenever
            // text remains, so afterStar is always set.
            pattern = afterStar;
            text = starRun++;
        }
    }
    // Trailing stars match the empty end of the text; any other pattern left over is a mismatch.
    while (*pattern == '*')
        ++pattern;
    return !*pattern;
}

bool WildcardMatchNoCase(const char* text, const char* pattern)
{
    while (*pattern)
    {
        if (*pattern == '*')
        {
            // Unlike WildCmp, a "*" takes at least one character.
            if (!*text)
                return false;
            // Each split of the remaining text is tried, shortest first, by recursion. "*.txt" on
            // "a.txt" succeeds once rest reaches ".txt", while "a*" on "a" fails.
            for (const char* rest = text + 1;; ++rest)
            {
                if (WildcardMatchNoCase(rest, pattern + 1))
                    return true;
                if (!*rest)
                    return false;
            }
        }
        if (!*text)
            return false;
        if (*pattern != '?' && LowerByte(*pattern) != LowerByte(*text))
            return false;
        ++pattern;
        ++text;
    }
    return !*text;
}

std::string DetermineAppSavePath(const std::string& name)
{
    const char* home = getenv("HOME");
    if (!home)
    {
        AppDebugOut("HOME is not set: saving in the working folder\n");
        return std::string();
    }
    // With HOME "/home/u" and name "n" this gives "/home/u/.n". The trailing slash is added only
    // on return, and the path is returned even when creating the folder failed.
    std::string folder = std::string(home) + "/." + name;
    if (!CreateDirectory(folder))
        AppDebugOut("Cannot create or write the save folder '%s'\n", folder.c_str());
    return folder + "/";
}

std::string GetAppSaveFolder()
{
    // A fatal report from a worker thread asks for the folder too.
    static std::mutex s_mutex;
    static std::string s_folder;
    // The lock covers both the emptiness test and the fill, so two threads never work the folder
    // out at once.
    std::lock_guard<std::mutex> lock(s_mutex);
    if (s_folder.empty())
    {
        s_folder = DetermineAppSavePath(kAppSaveName);
        AppDebugOut("User save path set to '%s'\n", s_folder.c_str());
    }
    return s_folder;
}

bool ReplaceFileContents(const std::string& path, std::string_view text, const char* who)
{
    std::string tempPath = path + ".tmp";
    FILE* file = fopen(tempPath.c_str(), "wb");
    if (!file)
    {
        AppDebugOut("%s ERROR : Failed to open %s for writing : %s\n", who, tempPath.c_str(), strerror(errno));
        return false;
    }
    bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    // Each call sits left of the && so it runs even after an earlier failure, and written gathers
    // every result.
    written = fflush(file) == 0 && written;
    written = fsync(fileno(file)) == 0 && written;
    // errno is saved before fclose, which may change it. The fclose value is reported only when
    // the saved one is zero.
    int error = errno;
    written = fclose(file) == 0 && written;
    if (!written)
    {
        AppDebugOut("%s ERROR : Failed to write %s : %s\n", who, tempPath.c_str(), strerror(error ? error : errno));
        unlink(tempPath.c_str());
        return false;
    }
    if (rename(tempPath.c_str(), path.c_str()) != 0)
    {
        AppDebugOut("%s ERROR : Failed to replace %s : %s\n", who, path.c_str(), strerror(errno));
        unlink(tempPath.c_str());
        return false;
    }
    return true;
}
