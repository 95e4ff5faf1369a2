#pragma once

#include "filesys/file_system.h"
#include "filesys/temp_folder.h"

// A private folder that is the program's file system while the test runs:
// "data/..." names are read from the files the test writes there.
class TempFileSystemTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_fileSystem.AddSearchPath(m_folder);
        g_fileSystem = &m_fileSystem;
    }
    void TearDown() override
    {
        g_fileSystem = nullptr;
        TempFolderTest::TearDown();
    }

    FileSystem m_fileSystem;
};
