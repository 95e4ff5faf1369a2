#pragma once

#include <filesystem>

#include "filesys/file_system.h"

// While it lives, the working folder is the given one, whose "data/" the
// game reads through a file system of its own; both are put back after.
class GameFolder
{
public:
    explicit GameFolder(const std::filesystem::path& folder)
        : m_previousFolder(std::filesystem::current_path()), m_previousFileSystem(g_fileSystem)
    {
        std::filesystem::current_path(folder);
        g_fileSystem = &m_fileSystem;
    }
    ~GameFolder()
    {
        g_fileSystem = m_previousFileSystem;
        std::filesystem::current_path(m_previousFolder);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

private:
    std::filesystem::path m_previousFolder;
    FileSystem* m_previousFileSystem;
    FileSystem m_fileSystem;
};
