#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

// A failed container check writes its report into the save folder under HOME:
// the death tests point HOME at a folder of their own. A death test's child
// runs the binary again and finds the parent's folder in the environment.
constexpr const char* kFolderVariable = "HALVORN_TOSSER_TEST_HOME";

class TemporaryHome : public ::testing::Environment {
public:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (const char* inherited = getenv(kFolderVariable)) {
            setenv("HOME", inherited, 1);
            return;
        }
        char pattern[] = "/tmp/halvorn_tosser_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        setenv(kFolderVariable, pattern, 1);
        setenv("HOME", pattern, 1);
    }
    void TearDown() override {
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

private:
    std::string folder_;
};

const ::testing::Environment* const kHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

}  // namespace
