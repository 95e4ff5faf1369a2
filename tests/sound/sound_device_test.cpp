/*
 * Drives the game's real sound output and mixer through SDL's headless audio drivers and checks
 * what reaches the device. The fixture copies a sine Ogg into a temporary data folder, points the
 * global file system at it and installs a hand-moved clock. Start picks the SDL driver through the
 * environment, builds the global sound system and defines a one-shot and a looping event on that
 * sample. Stop deletes the system and is also run by TearDown, which then restores the file system
 * and clock.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "filesys/file_system.h"
#include "filesys/temp_folder.h"
#include "sound/sound_library_2d.h"
#include "sound/sound_library_3d.h"
#include "sound/sound_sample_bank.h"
#include "sound_fixture.h"
#include "source_paths.h"

namespace
{

// Each entry of /proc/self/task is one thread of this process, so this count works only on Linux.
int CountThreads()
{
    auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return static_cast<int>(std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks)));
}

// The game's own output and mixer on one of SDL's headless drivers, with the
// test's clock and samples from a private data folder.
class SoundDeviceTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        std::ifstream sine(std::string(HALVORN_TEST_DATA_DIR) + "/sound/sine_1k.ogg", std::ios::binary);
        WriteFile("data/sounds/sine.ogg", std::string(std::istreambuf_iterator<char>(sine), {}));
        m_previous = g_fileSystem;
        m_fileSystem.AddSearchPath(m_folder);
        g_fileSystem = &m_fileSystem;
        TestClock::s_now = 100.0;
        SoundClock::SetTimeSource(&TestClock::Now);
        // No factory is installed here, unlike RecordingSoundSystem, so the system is built on the
        // game's own libraries.
        SoundSystem::SetLibraryFactory(nullptr);
    }
    void TearDown() override
    {
        Stop();
        SoundClock::SetTimeSource(nullptr);
        g_fileSystem = m_previous;
        TempFolderTest::TearDown();
    }

    void Start(const char* driver, int mixFrequency, int volume)
    {
        // SDL reads the driver from the environment when audio starts, so it must be set before
        // the system is initialised.
        setenv("SDL_AUDIODRIVER", driver, 1);
        g_soundSystem = new SoundSystem();
        SoundSettings settings;
        settings.m_mixFrequency = mixFrequency;
        settings.m_volume = volume;
        g_soundSystem->SetSettings(settings);
        g_soundSystem->Initialise(&m_game);
        ReadDesign(g_soundSystem->GetBlueprints(),
                   "OBJECT _T\n"
                   " EVENT Tone\n  SOUNDNAME sine\n  POSITIONTYPE 0\n"
                   "  VOLUME PARAMETER TypeFixedValue 10 UpdateOncePerLoop\n END\n"
                   " EVENT Hum\n  SOUNDNAME sine\n  POSITIONTYPE 0\n  LOOPTYPE 1\n END\n"
                   "END\n");
    }
    void Stop()
    {
        // The global is nulled so that TearDown's second call deletes null, which does nothing.
        delete g_soundSystem;
        g_soundSystem = nullptr;
    }
    void Step()
    {
        TestClock::s_now += 0.051;
        g_soundSystem->Advance();
    }

    TestGame m_game;
    FileSystem m_fileSystem;
    FileSystem* m_previous = nullptr;
};

// Waits, within reason, for SDL's disk driver to have written that many bytes.
bool WaitForBytes(const std::string& path, uintmax_t bytes)
{
    // The file may not exist yet; the error code keeps file_size from throwing, and the loop keeps
    // polling until the 20-second deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::error_code error;
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (std::filesystem::file_size(path, error) >= bytes && !error)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST_F(SoundDeviceTest, ATriggeredOggToneIsHeardAtItsLevelOnBothSidesAfterSilence)
{
    struct Case
    {
        int volume;
        float factor;
    };
    // The master volume's factor is its share of 255, squared.
    const Case cases[] = {{255, 1.0f}, {128, 0.2519f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.volume);
        // One file per volume keeps the second case from reading the first case's capture.
        const std::string capture = m_folder + "capture" + std::to_string(c.volume) + ".raw";
        setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "5", 1);
        Start("disk", 22050, c.volume);
        ASSERT_NE(g_soundLibrary2d, nullptr);

        // The sample's loudest value as the bank decodes it, which is the reference the captured
        // peak is scaled from.
        int sourcePeak = 0;
        {
            std::unique_ptr<SoundSampleHandle> sample(g_soundSampleBank->GetSample("sine"));
            ASSERT_NE(sample, nullptr);
            std::vector<short> values(static_cast<size_t>(sample->NumSamplesTotal()));
            sample->Read(values.data(), static_cast<unsigned int>(values.size()), false, 1.0f);
            for (short v : values)
                sourcePeak = std::max(sourcePeak, std::abs(static_cast<int>(v)));
        }

        // 16 KiB of capture is written before the event fires, so the tone must start at or after
        // frame 16384 / sizeof(StereoSample).
        const uintmax_t silentBytes = 16 * 1024;
        ASSERT_TRUE(WaitForBytes(capture, silentBytes));
        g_soundSystem->TriggerEvent("_T", "Tone");
        Step();
        // The whole second of tone, at the disk driver's pace.
        ASSERT_TRUE(WaitForBytes(capture, silentBytes + 22050 * 4 * 2));
        // The system is deleted before the capture is read, and the next case builds a new one at
        // the next volume.
        Stop();

        std::ifstream in(capture, std::ios::binary);
        std::vector<StereoSample> frames;
        StereoSample frame;
        while (in.read(reinterpret_cast<char*>(&frame), sizeof(frame)))
            frames.push_back(frame);
        int peak = 0;
        size_t firstSound = frames.size();
        for (size_t i = 0; i < frames.size(); ++i)
        {
            // Every frame must be equal on both sides. firstSound is the first non-zero frame, or
            // frames.size() when there is none.
            ASSERT_EQ(frames[i].m_left, frames[i].m_right) << i;
            peak = std::max(peak, std::abs(static_cast<int>(frames[i].m_left)));
            if (frames[i].m_left != 0 && firstSound == frames.size())
                firstSound = i;
        }
        EXPECT_GE(firstSound, silentBytes / sizeof(StereoSample));
        EXPECT_NEAR(peak, sourcePeak * c.factor, 2.0f);
    }
}

// Each restart stops and joins the output's thread before the next starts.
TEST_F(SoundDeviceTest, RestartsWhileALoopPlaysLeaveNoThreadsBehind)
{
    Start("dummy", 44100, 255);
    ASSERT_NE(g_soundLibrary2d, nullptr);
    const int group = g_soundSystem->TriggerEvent("_T", "Hum");
    Step();
    // Counted once the looping Hum plays. After 50 restarts the count must be the same, and
    // deleting the system must bring it below this baseline.
    const int threads = CountThreads();
    for (int restart = 0; restart < 50; ++restart)
    {
        g_soundSystem->RestartSoundLibrary();
        Step();
        // The group id from before the restarts must still name a playing instance after each one.
        ASSERT_NE(g_soundSystem->GetSoundInstance(group), nullptr);
        EXPECT_TRUE(g_soundSystem->GetSoundInstance(group)->IsPlaying());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(CountThreads(), threads);
    Stop();
    EXPECT_LT(CountThreads(), threads);
}

}
