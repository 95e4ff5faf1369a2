#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "filesys/file_system.h"
#include "source_paths.h"

namespace
{

// Worlds read the game's data files ("data/materials.txt" ...) as loose files
// of the working folder, so the run works in the repository root with one
// file system. The save folder (debug log, black box) lives in a temporary
// HOME shared with death tests' children through the environment.
constexpr const char* kFolderVariable = "HALVORN_WORLD_TEST_HOME";

class WorldTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        std::filesystem::current_path(HALVORN_SOURCE_ROOT);
        if (const char* inherited = getenv(kFolderVariable))
        {
            setenv("HOME", inherited, 1);
        }
        else
        {
            char pattern[] = "/tmp/halvorn_world_XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            m_folder = pattern;
            setenv(kFolderVariable, pattern, 1);
            setenv("HOME", pattern, 1);
        }
        g_fileSystem = &m_fileSystem;
    }

    void TearDown() override
    {
        g_fileSystem = nullptr;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }

private:
    FileSystem m_fileSystem;
    std::string m_folder;
};

const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WorldTestEnvironment);

}  // namespace
