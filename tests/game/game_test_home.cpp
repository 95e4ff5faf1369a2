#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

// The save folder is worked out once per run from HOME, so every test of
// this binary shares one temporary HOME. ctest runs tests as separate
// processes at once, each with a folder of its own; a death test's child
// finds its parent's folder in the environment.
constexpr const char* kFolderVariable = "HALVORN_GAME_TEST_HOME";

class TemporaryHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (const char* inherited = getenv(kFolderVariable))
        {
            setenv("HOME", inherited, 1);
            return;
        }
        char pattern[] = "/tmp/halvorn_game_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        setenv(kFolderVariable, pattern, 1);
        setenv("HOME", pattern, 1);
    }

    void TearDown() override
    {
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }

private:
    std::string m_folder;
};

const ::testing::Environment* const kHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

}  // namespace
