#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

// A private folder per test, removed afterwards: ctest runs tests side by
// side in separate processes.
class TempFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/halvorn_filesys_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = std::string(pattern) + "/";
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Writes the bytes to a file of the folder and gives its path.
    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        std::string path = m_folder + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string m_folder;
};
