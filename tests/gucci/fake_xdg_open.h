#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "filesys/temp_folder.h"

// Puts a recording "xdg-open" first on PATH. The program writes its
// arguments and where its standard streams point into a record file, which
// appears whole (written aside, then renamed).
class FakeXdgOpen
{
public:
    // Writes the program into the folder and puts the folder on PATH.
    void Install(const std::string& folder)
    {
        m_record = folder + "record";
        std::ofstream(folder + "xdg-open") << "#!/bin/sh\n"
                                              "out=\"" << m_record << "\"\n"
                                              "streams=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
                                              "{\n"
                                              "  echo \"$#\"\n"
                                              "  printf '%s\\n' \"$1\"\n"
                                              "  echo \"$streams\"\n"
                                              "} > \"$out.tmp\"\n"
                                              "mv \"$out.tmp\" \"$out\"\n";
        chmod((folder + "xdg-open").c_str(), 0755);
        const char* path = getenv("PATH");
        m_oldPath = path ? path : "";
        setenv("PATH", (folder + ":" + m_oldPath).c_str(), 1);
    }
    void Uninstall() { setenv("PATH", m_oldPath.c_str(), 1); }

    // The record, once the detached program has written it. The wait is
    // only a bound for a program that never runs.
    std::string WaitForRecord() const
    {
        for (int i = 0; i < 1000 && !std::filesystem::exists(m_record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(m_record);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static std::string ExpectedRecord(const std::string& argument)
    {
        return "1\n" + argument + "\n/dev/null\n/dev/null\n/dev/null\n";
    }

    std::string m_record;
    std::string m_oldPath;
};

// A test with the recording xdg-open in its own folder.
class FakeXdgOpenTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_xdgOpen.Install(m_folder);
        m_record = m_xdgOpen.m_record;
    }
    void TearDown() override
    {
        m_xdgOpen.Uninstall();
        TempFolderTest::TearDown();
    }

    std::string WaitForRecord() const { return m_xdgOpen.WaitForRecord(); }
    static std::string ExpectedRecord(const std::string& argument) { return FakeXdgOpen::ExpectedRecord(argument); }

    FakeXdgOpen m_xdgOpen;
    std::string m_record;
};

// Awkward addresses and paths: spaces, shell separators and substitutions
// must reach the program as one unchanged argument.
inline const char* const kAwkwardArguments[] = {
    "/home/player/my saves",
    "http://example.invalid/a?b=1;touch /tmp/halvorn_pwned",
    "$(touch /tmp/halvorn_pwned) `id` 'quoted' \"double\"",
};
