#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "filesys/file_system.h"

// While it lives, the working folder is an empty temporary folder read
// through a file system of its own, so tests write the data files ("data/
// campaign/...") their scripts load.
class ScriptTestFolder
{
public:
    ScriptTestFolder() : m_previousFolder(std::filesystem::current_path()), m_previousFileSystem(g_fileSystem)
    {
        char pattern[] = "/tmp/halvorn_script_XXXXXX";
        m_folder = mkdtemp(pattern) ? pattern : "";
        std::filesystem::current_path(m_folder);
        g_fileSystem = &m_fileSystem;
    }
    ~ScriptTestFolder()
    {
        g_fileSystem = m_previousFileSystem;
        std::filesystem::current_path(m_previousFolder);
        std::filesystem::remove_all(m_folder);
    }
    ScriptTestFolder(const ScriptTestFolder&) = delete;
    ScriptTestFolder& operator=(const ScriptTestFolder&) = delete;

    // Writes a file of the working folder, making its folders.
    void Write(const std::string& path, const std::string& text) const
    {
        std::filesystem::path full = std::filesystem::path(m_folder) / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
    }

private:
    std::string m_folder;
    std::filesystem::path m_previousFolder;
    FileSystem* m_previousFileSystem;
    FileSystem m_fileSystem;
};
