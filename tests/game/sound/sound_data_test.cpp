#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app_sound_interface.h"
#include "filesys/file_system.h"
#include "sound/sound_system.h"
#include "sound_fixture.h"
#include "source_paths.h"
#include "world_fixture.h"

namespace
{

// The shipped sounds file and samples, checked against the game's own
// vocabulary as the game checks them at start-up, with the object templates
// a world loads.
using SoundDataTest = WorldFixture;

TEST_F(SoundDataTest, ShippedSoundsUseOnlyKnownEventsAndSamplesThatOpen)
{
    FileSystem files;
    files.AddSearchPath(HALVORN_SOURCE_ROOT "/");
    FileSystem* previousFiles = g_fileSystem;
    g_fileSystem = &files;
    // The check writes its report into the working folder.
    char folder[] = "/tmp/halvorn_sound_data_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(folder);

    AppSoundInterface game;
    SoundSystem::SetLibraryFactory(&CreateRecordingLibraries);
    g_soundSystem = new SoundSystem();
    g_soundSystem->Initialise(&game);
    g_soundSystem->GetBlueprints().LoadtimeVerify();
    std::stringstream report;
    report << std::ifstream("sounderrors.txt").rdbuf();
    delete g_soundSystem;
    g_soundSystem = nullptr;
    SoundSystem::SetLibraryFactory(nullptr);

    std::filesystem::current_path(previousFolder);
    std::filesystem::remove_all(folder);
    g_fileSystem = previousFiles;

    const std::string text = report.str();
    EXPECT_NE(text.find(": OK"), std::string::npos) << "no sample was checked";
    EXPECT_EQ(text.find("Found unused"), std::string::npos) << text;
    EXPECT_EQ(text.find("FAILED"), std::string::npos) << text;
}

}  // namespace
