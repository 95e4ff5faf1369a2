#pragma once

#include <string>
#include <string_view>

template <class T> class FastList;
template <class T> class LList;

// Paths use "/" and are relative to the working folder (the program's folder)
// unless absolute. Folders given to the listing functions end with "/".

// Everything up to and including the last "/"; empty without one.
std::string GetDirectoryPart(const std::string& path);
// Everything after the last "/"; empty without one, so a bare name has no
// file-name part.
std::string GetFilenamePart(const std::string& path);
// Only the last path component counts: the text after its last "."; empty
// when that component has no ".".
std::string GetExtensionPart(const std::string& name);
// The path without the "." and extension of its last component.
std::string RemoveExtension(const std::string& name);
// Appends "." + ext unless the name already has that extension (any case).
std::string EnsureExtension(const std::string& name, const std::string& ext);

// Skips one leading "/" and gives the first component; false (out empty)
// when that component is empty.
bool GetFirstSubDir(const std::string& path, std::string& out);
// Skips one leading "/" and gives everything after the next "/"; false (out
// empty) when there is no "/" or nothing follows it.
bool GetOtherSubDirs(const std::string& path, std::string& out);

// The path with its last component spelt as on disk. Names compare literally
// apart from letter case: a "?" or "*" in a save name must never pick another
// file. Folders leading to it must be spelt as on disk.
std::string FindCaseInsensitive(const std::string& path);
bool DoesFileExist(const std::string& path);
bool AreFilesIdentical(const std::string& a, const std::string& b);
// True when the folder is already usable, else whether creating it worked.
bool CreateDirectory(const std::string& path);
bool DeleteThisFile(const std::string& path);
// Writes the text beside the file (its name plus ".tmp"), forces it to the
// disk and renames it over the file, so a crash or a full disk never leaves
// half a file. False, logged under the caller's name, when any step failed;
// the old file is then untouched and no temporary file is left.
bool ReplaceFileContents(const std::string& path, std::string_view text, const char* who);
bool IsDirectory(const std::string& path);

// Plain files of the folder ("." when empty) whose names match the filter by
// WildcardMatchNoCase, joined as dir + "/" + name. The caller deletes the list.
LList<std::string>* ListDirectory(const std::string& dir, const std::string& filter, bool fullPaths);
// The same appended to out, but joined as dir + name (dir ends in "/"), and
// an empty dir lists nothing.
void ListDirectoryFast(const std::string& dir, const std::string& filter, FastList<std::string>& out,
                       bool fullPaths);
// Names of the sub-folders, hidden ones left out. The caller deletes the list.
LList<std::string>* ListSubDirectoryNames(const std::string& path);

// Case-sensitive; "*" matches any run, including none. Archive listings.
bool WildCmp(const char* pattern, const char* text);
// Case-insensitive; "*" must take at least one character. Disk listings.
bool WildcardMatchNoCase(const char* text, const char* pattern);

// HOME + "/." + name + "/", created on the way; empty when HOME is unset.
std::string DetermineAppSavePath(const std::string& name);
// The per-user save folder, ending in "/". Worked out once, but again on each
// call while HOME is unset (saves then land in the working folder).
std::string GetAppSaveFolder();
