#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app.h"
#include "filesys/file_system_utils.h"
#include "math/colour.h"
#include "preferences.h"
#include "resource/bitmap.h"
#include "tosser/directory.h"
#include "read_whole_file.h"
#include "save_text.h"
#include "world/world.h"

namespace
{

constexpr uint64_t kSeed = 7654321;
// Long enough for a writer that does not wait to be caught overlapping;
// a writer that waits passes whatever the machine's speed.
constexpr auto kHold = std::chrono::milliseconds(50);

// Holds each map file write until opened, then writes it as the game does,
// noting the texts in the order they reach the disk and the most writes
// ever in progress at once.
class HeldWrites
{
public:
    MapWriter::FileWriter Writer()
    {
        return [this](const std::string& path, std::string_view text) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_mostAtOnce = std::max(m_mostAtOnce, ++m_writing);
                m_started = true;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return m_open; });
            }
            bool written = ReplaceFileContents(path, text, "Test");
            std::lock_guard<std::mutex> lock(m_mutex);
            m_written.emplace_back(text);
            --m_writing;
            return written;
        };
    }

    // Opens the gate from another thread once a write is held and the
    // delay has passed (or at once when opened meanwhile), while the caller
    // goes on to quit or save again.
    std::thread OpenLater(std::chrono::milliseconds delay = kHold)
    {
        return std::thread([this, delay] {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_started; });
            m_changed.wait_for(lock, delay, [this] { return m_open; });
            m_open = true;
            m_changed.notify_all();
        });
    }

    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

    std::vector<std::string> Written()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_written;
    }
    int MostAtOnce()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_mostAtOnce;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    bool m_started = false;
    int m_writing = 0;
    int m_mostAtOnce = 0;
    std::vector<std::string> m_written;
};

class MapWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = App::GetMapPath("held");
        unlink(m_path.c_str());
    }
    void TearDown() override
    {
        unlink(m_path.c_str());
        unlink(App::GenerateThumbnailFilename(m_path).c_str());
        g_preferences.SetDefaults();
        g_preferences.m_dirty = false;
    }

    // An application with a generated map whose writes are held.
    std::unique_ptr<App> MakeApp()
    {
        auto app = std::make_unique<App>();
        ObjectId::s_nextUniqueId = 0;
        app->NewMap(1);
        app->m_world->GenerateNewWorld(kSeed);
        app->m_mapWriter.SetFileWriter(m_held.Writer());
        return app;
    }

    HeldWrites m_held;
    std::string m_path;
};

TEST_F(MapWriterTest, QuittingWhileAMapIsWrittenEndsWithTheWholeFile)
{
    std::unique_ptr<App> app = MakeApp();
    const std::string expected = SavedText(*app->m_world);
    ASSERT_TRUE(app->SaveMapInBackground(m_path));
    EXPECT_TRUE(app->m_mapWriter.IsWriting());
    EXPECT_FALSE(DoesFileExist(m_path)) << "the write is still held";

    std::thread opener = m_held.OpenLater();
    app.reset();  // the game quits
    opener.join();
    EXPECT_EQ(FirstDifference(ReadWholeFile(m_path), expected), "");
}

TEST_F(MapWriterTest, ASaveAskedWhileOneIsWrittenWaitsForIt)
{
    std::unique_ptr<App> app = MakeApp();
    const std::string first = SavedText(*app->m_world);
    ASSERT_TRUE(app->SaveMapInBackground(m_path));
    app->m_world->m_timeIndex += 600.0;
    const std::string second = SavedText(*app->m_world);

    std::thread opener = m_held.OpenLater();
    EXPECT_TRUE(app->SaveMap(m_path));
    opener.join();
    EXPECT_EQ(m_held.MostAtOnce(), 1);
    EXPECT_TRUE(m_held.Written() == (std::vector<std::string>{first, second}));
    EXPECT_EQ(FirstDifference(ReadWholeFile(m_path), second), "");
    // The file loads back into the same world.
    ASSERT_TRUE(app->LoadMap(m_path));
    EXPECT_EQ(FirstDifference(SavedText(*app->m_world), second), "");
}

// The autosave's frame ends while the file is written; the recent map names
// the autosave only once the file is there, on a later frame.
TEST_F(MapWriterTest, TheAutosaveFrameDoesNotWaitForTheFile)
{
    std::unique_ptr<App> app = MakeApp();
    static double now = 0.0;
    app->m_clock = [] { return now; };
    g_preferences.m_autoSaveTimer = 1;
    g_preferences.m_recentMap = "mine.prison";
    const std::string autosave = App::GetMapPath(App::kAutosaveName);
    unlink(autosave.c_str());
    m_path = autosave;  // removed after the test

    now = app->m_autosaveTime + 61.0;
    // A writer that held the frame would be let go after a while and fail
    // the checks below rather than hang.
    std::thread opener = m_held.OpenLater(std::chrono::seconds(10));
    app->UpdateFrame(0.1f);
    EXPECT_TRUE(app->m_mapWriter.IsWriting());
    EXPECT_FALSE(DoesFileExist(autosave));
    EXPECT_EQ(g_preferences.m_recentMap, "mine.prison");

    m_held.Open();
    opener.join();
    while (app->m_mapWriter.IsWriting())
        app->UpdateFrame(0.0f);
    EXPECT_TRUE(DoesFileExist(autosave));
    EXPECT_EQ(g_preferences.m_recentMap, App::kAutosaveName);
    EXPECT_TRUE(g_preferences.m_dirty);
}

// A small picture whose pixels all differ, as a thumbnail would come back
// from the card.
MapWriter::Picture MakePicture(const std::string& path)
{
    MapWriter::Picture picture;
    picture.bitmap = std::make_unique<Bitmap>(5, 3);
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 3; ++y)
            picture.bitmap->PutPixel(x, y, Colour(x * 50, y * 80, 7, 255));
    picture.path = path;
    return picture;
}

std::unique_ptr<Directory> SmallTree()
{
    auto tree = std::make_unique<Directory>();
    tree->CreateData("NumCellsX", 5);
    return tree;
}

// The picture is encoded and written by the writer, after the map file,
// while the frame goes on.
TEST_F(MapWriterTest, TheMapsPictureIsWrittenWholeOffTheFrame)
{
    const std::string png = App::GenerateThumbnailFilename(m_path);
    unlink(png.c_str());
    MapWriter writer;
    writer.SetFileWriter(m_held.Writer());
    MapWriter::Picture picture = MakePicture(png);
    std::string expected;
    ASSERT_TRUE(picture.bitmap->ToPng(true, expected));

    std::thread opener = m_held.OpenLater();
    writer.Start(SmallTree(), m_path, 0.0, std::move(picture));
    EXPECT_FALSE(DoesFileExist(png)) << "the writes are still held";
    EXPECT_TRUE(writer.Finish());
    opener.join();
    EXPECT_TRUE(ReadWholeFile(png) == expected);
    ASSERT_EQ(m_held.Written().size(), 2u);
    EXPECT_TRUE(m_held.Written()[1] == expected);
}

// A picture that cannot be written leaves the earlier one whole and says
// so; the map file is written all the same, and a failed map file does not
// stop the picture.
TEST_F(MapWriterTest, AFailedPictureKeepsTheEarlierOne)
{
    const std::string png = App::GenerateThumbnailFilename(m_path);
    struct Case
    {
        const char* failing;
        bool mapSaved;
        bool pictureWritten;
    };
    for (const Case& c : {Case{".png", true, false}, Case{".prison", false, true}})
    {
        WriteWholeFile(png, "earlier picture");
        MapWriter writer;
        writer.SetFileWriter([&c](const std::string& path, std::string_view text) {
            return !path.ends_with(c.failing) && ReplaceFileContents(path, text, "Test");
        });
        testing::internal::CaptureStderr();
        writer.Start(SmallTree(), m_path, 0.0, MakePicture(png));
        bool saved = writer.Finish();
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(saved, c.mapSaved) << c.failing;
        EXPECT_EQ(ReadWholeFile(png) != "earlier picture", c.pictureWritten) << c.failing;
        EXPECT_EQ(log.find("Couldn't create image file " + png) != std::string::npos, !c.pictureWritten) << c.failing;
    }
    unlink(png.c_str());
}

}  // namespace
