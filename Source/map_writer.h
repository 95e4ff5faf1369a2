#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "resource/bitmap.h"

class Directory;

// Writes map files on a thread of its own, so that a save holds the frame
// only while the world is gathered into memory: the text is made, written,
// synced and renamed over the old file off the main thread, and so is
// the map's picture. One write runs
// at a time; a new one waits for the last, and so does the writer's end.
class MapWriter
{
public:
    // Writes the text to the path whole or not at all; true when written.
    using FileWriter = std::function<bool(const std::string& path, std::string_view text)>;
    // Told on the main thread whether the write succeeded.
    using WhenWritten = std::function<void(bool saved)>;

    MapWriter();
    ~MapWriter();
    MapWriter(const MapWriter&) = delete;
    MapWriter& operator=(const MapWriter&) = delete;

    // The map's picture, written as PNG after the map file.
    struct Picture
    {
        std::unique_ptr<Bitmap> bitmap;
        std::string path;
    };

    // Starts writing the tree as a map file at the path, and the picture
    // beside it, after waiting for a write still running. gatherSeconds is
    // the time the main thread took to gather the tree, for the log line.
    void Start(std::unique_ptr<Directory> tree, const std::string& path, double gatherSeconds, Picture picture = {},
               WhenWritten whenWritten = {});
    // Waits for the running write, if any, and tells its caller; whether
    // the last write succeeded.
    bool Finish();
    // Tells the caller of a write that has ended since; never waits.
    void Poll();
    bool IsWriting() const { return m_thread.joinable(); }

    // Tests hold writes in progress through their own file writer.
    void SetFileWriter(FileWriter writer) { m_fileWriter = std::move(writer); }

private:
    void Write(std::unique_ptr<Directory> tree, const std::string& path, double gatherSeconds, Picture picture);

    FileWriter m_fileWriter;
    std::thread m_thread;
    std::atomic<bool> m_ended{false};
    bool m_saved = true;
    WhenWritten m_whenWritten;
};
