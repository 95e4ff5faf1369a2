#include "filesys/executable_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace
{

constexpr const char* kExeLink = "/proc/self/exe";
constexpr const char* kMapsPath = "/proc/self/maps";
constexpr size_t kLinkBufferSize = 4095;
constexpr int kHexBase = 16;
constexpr int kMappingFound = -1;

// Kept for the run; null until an initialisation succeeds.
char* s_exePath = nullptr;

void StorePath(char* path)
{
    free(s_exePath);
    s_exePath = path;
}

bool StoreCopy(const char* path, int* error)
{
    char* copy = strdup(path);
    if (copy)
    {
        StorePath(copy);
        return true;
    }
    StorePath(nullptr);
    if (error)
        *error = ExecutablePathErrorNoMemory;
    return false;
}

char* CopyOrNull(const char* text)
{
    return text ? strdup(text) : nullptr;
}

// The path of one line of the memory map when it is an executable mapping
// that holds the address; empty otherwise.
std::string MappingPathHolding(const std::string& line, uintptr_t address)
{
    size_t slash = line.find('/');
    size_t dash = line.find('-');
    if (line.find(" r-xp ") == std::string::npos || slash == std::string::npos || dash > slash)
        return std::string();
    char* rest = nullptr;
    uintptr_t start = strtoull(line.c_str(), &rest, kHexBase);
    if (rest != line.c_str() + dash)
        return std::string();
    uintptr_t end = strtoull(rest + 1, nullptr, kHexBase);
    if (address < start || address >= end)
        return std::string();

    std::string path = line.substr(slash);
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    return path;
}

// Scans the memory map for the executable mapping of the game's own code;
// the first line alone is no guide, as linkers now put a read-only segment
// first. Returns kMappingFound or the error code.
int FindOwnMapping(std::string& path)
{
    std::ifstream maps(kMapsPath);
    if (!maps)
        return ExecutablePathErrorOpenMaps;
    // A function of this library: with the engine linked statically it lies
    // in the executable's code. A constant would sit in a read-only segment.
    uintptr_t ownCode = reinterpret_cast<uintptr_t>(&LbbA66813830578491_br_init);
    std::string line;
    bool readAny = false;
    while (std::getline(maps, line))
    {
        readAny = true;
        path = MappingPathHolding(line, ownCode);
        if (!path.empty())
            return kMappingFound;
    }
    return readAny ? ExecutablePathErrorInvalidMaps : ExecutablePathErrorReadMaps;
}

// The folder joined with a sub-folder, or a copy of the default when there is
// no folder. Takes the folder string and frees it.
char* SubDirOf(char* folder, const char* sub, const char* defaultPath)
{
    if (!folder)
        return CopyOrNull(defaultPath);
    char* result = LbbA66813830578491_br_build_path(folder, sub);
    free(folder);
    return result;
}

char* PrefixSubDir(const char* sub, const char* defaultPath)
{
    return SubDirOf(LbbA66813830578491_br_find_prefix(nullptr), sub, defaultPath);
}

} // namespace

bool LbbA66813830578491_br_init(int* error)
{
    char target[kLinkBufferSize];
    ssize_t length = readlink(kExeLink, target, sizeof(target) - 1);
    struct stat info;
    if (length > 0)
    {
        // readlink does not terminate what it writes.
        target[length] = '\0';
        if (stat(target, &info) == 0)
            return StoreCopy(target, error);
    }

    std::string path;
    int result = FindOwnMapping(path);
    if (result == kMappingFound)
        return StoreCopy(path.c_str(), error);
    StorePath(nullptr);
    if (error)
        *error = result;
    return false;
}

bool LbbA66813830578491_br_init_lib(int* error)
{
    std::string path;
    if (FindOwnMapping(path) == kMappingFound)
        return StoreCopy(path.c_str(), error);
    StorePath(nullptr);
    return false;
}

char* LbbA66813830578491_br_find_exe(const char* defaultPath)
{
    return CopyOrNull(s_exePath ? s_exePath : defaultPath);
}

char* LbbA66813830578491_br_find_exe_dir(const char* defaultPath)
{
    return s_exePath ? LbbA66813830578491_br_dirname(s_exePath) : CopyOrNull(defaultPath);
}

char* LbbA66813830578491_br_find_prefix(const char* defaultPath)
{
    if (!s_exePath)
        return CopyOrNull(defaultPath);
    char* dir = LbbA66813830578491_br_dirname(s_exePath);
    char* prefix = LbbA66813830578491_br_dirname(dir);
    free(dir);
    return prefix;
}

char* LbbA66813830578491_br_find_bin_dir(const char* defaultPath)
{
    return PrefixSubDir("bin", defaultPath);
}

char* LbbA66813830578491_br_find_sbin_dir(const char* defaultPath)
{
    return PrefixSubDir("sbin", defaultPath);
}

char* LbbA66813830578491_br_find_data_dir(const char* defaultPath)
{
    return PrefixSubDir("share", defaultPath);
}

char* LbbA66813830578491_br_find_locale_dir(const char* defaultPath)
{
    return SubDirOf(LbbA66813830578491_br_find_data_dir(nullptr), "locale", defaultPath);
}

char* LbbA66813830578491_br_find_lib_dir(const char* defaultPath)
{
    return PrefixSubDir("lib", defaultPath);
}

char* LbbA66813830578491_br_find_libexec_dir(const char* defaultPath)
{
    return PrefixSubDir("libexec", defaultPath);
}

char* LbbA66813830578491_br_find_etc_dir(const char* defaultPath)
{
    return PrefixSubDir("etc", defaultPath);
}

char* LbbA66813830578491_br_strcat(const char* a, const char* b)
{
    size_t lengthA = a ? strlen(a) : 0;
    size_t lengthB = b ? strlen(b) : 0;
    char* result = static_cast<char*>(malloc(lengthA + lengthB + 1));
    if (!result)
        return nullptr;
    memcpy(result, a ? a : "", lengthA);
    memcpy(result + lengthA, b ? b : "", lengthB + 1);
    return result;
}

char* LbbA66813830578491_br_build_path(const char* dir, const char* file)
{
    size_t length = dir ? strlen(dir) : 0;
    if (length == 0 || dir[length - 1] == '/')
        return LbbA66813830578491_br_strcat(dir, file);
    char* withSlash = LbbA66813830578491_br_strcat(dir, "/");
    if (!withSlash)
        return nullptr;
    char* result = LbbA66813830578491_br_strcat(withSlash, file);
    free(withSlash);
    return result;
}

char* LbbA66813830578491_br_dirname(const char* path)
{
    if (!path)
        return nullptr;
    const char* slash = strrchr(path, '/');
    if (!slash)
        return strdup(".");
    size_t length = static_cast<size_t>(slash - path);
    // Drop the slashes that end the folder part, but keep its first character.
    while (length > 1 && path[length - 1] == '/')
        --length;
    return length == 0 ? strdup("/") : strndup(path, length);
}
