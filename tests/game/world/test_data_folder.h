#pragma once

#include <string>

#include "filesys/file_system.h"
#include "source_paths.h"

// While it lives, the program's file system is one that looks in a folder of
// tests/data first, so "data/..." names read that folder's fixtures.
class TestDataFolder
{
public:
    explicit TestDataFolder(const std::string& folder) : m_previous(g_fileSystem)
    {
        m_fileSystem.AddSearchPath(HALVORN_TEST_DATA_DIR "/" + folder + "/");
        g_fileSystem = &m_fileSystem;
    }
    ~TestDataFolder() { g_fileSystem = m_previous; }
    TestDataFolder(const TestDataFolder&) = delete;
    TestDataFolder& operator=(const TestDataFolder&) = delete;

    // Searched after the fixtures' folder.
    void AddSearchPath(const std::string& prefix) { m_fileSystem.AddSearchPath(prefix); }

private:
    FileSystem m_fileSystem;
    FileSystem* m_previous;
};
