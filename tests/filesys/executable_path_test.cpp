/*
 * Checks the LbbA66813830578491_br_ path helpers: string helpers that return malloc'd strings, and
 * lookups of the running executable and the folders derived from it. Take frees each returned
 * string and turns a null result into "(null)", so results compare as strings. The stored
 * executable path lasts for the whole process, so FindsThisExecutable checks the defaults before
 * LbbA66813830578491_br_init and the real paths after it, in that order.
 */
#include "filesys/executable_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

// The library hands out malloc'd strings.
std::string Take(char* text)
{
    // Frees the string once Take returns, after it has been copied.
    std::unique_ptr<char, decltype(&free)> owned(text, &free);
    return text ? std::string(text) : std::string("(null)");
}

std::string ThisExecutable()
{
    char target[PATH_MAX] = {};
    // readlink does not write a terminating zero; the zero-filled buffer and size - 1 leave room
    // for one.
    EXPECT_GT(readlink("/proc/self/exe", target, sizeof(target) - 1), 0);
    return target;
}

} // namespace

TEST(ExecutablePath, Dirname)
{
    // Repeated slashes are treated as one and a trailing '/' is dropped, e.g. "a//b" gives "a" and
    // "//x" gives "/".
    const std::pair<const char*, const char*> cases[] = {
        {"file", "."}, {"/file", "/"},  {"a//b", "a"},
        {"a/b/", "a/b"}, {"//x", "/"}, {"/opt/game/bin/run", "/opt/game/bin"}};
    for (const auto& [path, dir] : cases)
        EXPECT_EQ(Take(LbbA66813830578491_br_dirname(path)), dir) << path;
    // A null path gives a null result, which is compared as a pointer.
    EXPECT_EQ(LbbA66813830578491_br_dirname(nullptr), nullptr);
}

TEST(ExecutablePath, BuildPathAndStrcat)
{
    // A '/' is added only when the folder is not empty and does not already end with one; a null
    // argument to strcat counts as empty.
    EXPECT_EQ(Take(LbbA66813830578491_br_build_path("", "x")), "x");
    EXPECT_EQ(Take(LbbA66813830578491_br_build_path("dir/", "x")), "dir/x");
    EXPECT_EQ(Take(LbbA66813830578491_br_build_path("dir", "x")), "dir/x");
    EXPECT_EQ(Take(LbbA66813830578491_br_strcat("ab", "cd")), "abcd");
    EXPECT_EQ(Take(LbbA66813830578491_br_strcat(nullptr, "cd")), "cd");
    EXPECT_EQ(Take(LbbA66813830578491_br_strcat("ab", nullptr)), "ab");
}

// One test, as the stored path lives for the whole run: first the defaults
// before any initialisation, then what the process information gives.
TEST(ExecutablePath, FindsThisExecutable)
{
    // Before initialisation the lookups give a copy of the default, or null when the default is
    // null.
    EXPECT_EQ(LbbA66813830578491_br_find_exe(nullptr), nullptr);
    EXPECT_EQ(Take(LbbA66813830578491_br_find_exe("fallback")), "fallback");
    EXPECT_EQ(Take(LbbA66813830578491_br_find_locale_dir("locale")), "locale");
    EXPECT_EQ(LbbA66813830578491_br_find_prefix(nullptr), nullptr);

    int error = -1;
    ASSERT_TRUE(LbbA66813830578491_br_init(&error));
    // Success leaves the error value untouched.
    EXPECT_EQ(error, -1);
    std::string exe = ThisExecutable();
    EXPECT_EQ(Take(LbbA66813830578491_br_find_exe("fallback")), exe);

    // E.g. "/opt/game/bin/run" gives dir "/opt/game/bin" and prefix "/opt/game", so the bin folder
    // is "/opt/game/bin".
    std::string dir = exe.substr(0, exe.rfind('/'));
    std::string prefix = dir.substr(0, dir.rfind('/'));
    EXPECT_EQ(Take(LbbA66813830578491_br_find_exe_dir(nullptr)), dir);
    EXPECT_EQ(Take(LbbA66813830578491_br_find_prefix(nullptr)), prefix);
    EXPECT_EQ(Take(LbbA66813830578491_br_find_bin_dir(nullptr)), prefix + "/bin");
    EXPECT_EQ(Take(LbbA66813830578491_br_find_sbin_dir(nullptr)), prefix + "/sbin");
    EXPECT_EQ(Take(LbbA66813830578491_br_find_data_dir(nullptr)), prefix + "/share");
    EXPECT_EQ(Take(LbbA66813830578491_br_find_locale_dir(nullptr)), prefix + "/share/locale");
    EXPECT_EQ(Take(LbbA66813830578491_br_find_lib_dir(nullptr)), prefix + "/lib");
    EXPECT_EQ(Take(LbbA66813830578491_br_find_libexec_dir(nullptr)), prefix + "/libexec");
    EXPECT_EQ(Take(LbbA66813830578491_br_find_etc_dir(nullptr)), prefix + "/etc");

    // The memory map, the fallback when the link cannot be read, finds the
    // executable's own code mapping, whatever the first line of the map is.
    ASSERT_TRUE(LbbA66813830578491_br_init_lib(&error));
    EXPECT_EQ(Take(LbbA66813830578491_br_find_exe(nullptr)), exe);
}
