#include "map_writer.h"

#include <sstream>

#include "debug/debug_utils.h"
#include "debug/hi_res_time.h"
#include "filesys/file_system_utils.h"
#include "resource/bitmap.h"
#include "tosser/directory.h"

namespace
{

int WholeMilliseconds(double seconds)
{
    return static_cast<int>(seconds * 1000.0);
}

}  // namespace

MapWriter::MapWriter()
    : m_fileWriter([](const std::string& path, std::string_view text) {
          // Written beside the old file and renamed over it in one step, so
          // that a full disk or a crash never leaves the player half a prison.
          return ReplaceFileContents(path, text, "App");
      })
{
}

MapWriter::~MapWriter()
{
    Finish();
}

void MapWriter::Start(std::unique_ptr<Directory> tree, const std::string& path, double gatherSeconds,
                      Picture picture, WhenWritten whenWritten)
{
    Finish();
    m_ended = false;
    m_whenWritten = std::move(whenWritten);
    m_thread = std::thread(&MapWriter::Write, this, std::move(tree), path, gatherSeconds, std::move(picture));
}

bool MapWriter::Finish()
{
    if (m_thread.joinable())
    {
        m_thread.join();
        // The caller may start the next write from here.
        WhenWritten whenWritten = std::move(m_whenWritten);
        m_whenWritten = nullptr;
        if (whenWritten)
            whenWritten(m_saved);
    }
    return m_saved;
}

void MapWriter::Poll()
{
    if (m_ended)
        Finish();
}

void MapWriter::Write(std::unique_ptr<Directory> tree, const std::string& path, double gatherSeconds,
                      Picture picture)
{
    double writeStart = GetHighResTime();
    std::ostringstream text;
    tree->WritePlainText(text, -1, false);
    // The tree of a big prison takes a while to free; not on the main thread.
    tree.reset();
    m_saved = m_fileWriter(path, text.view());
    double writeTime = GetHighResTime() - writeStart;
    if (m_saved)
        AppDebugOut("Save completed in %dms (%dms to serialise world, %dms to write file)\n",
                    WholeMilliseconds(writeTime + gatherSeconds), WholeMilliseconds(gatherSeconds),
                    WholeMilliseconds(writeTime));
    else
        AppDebugOut("App ERROR : the map was not saved to '%s'; any earlier file there is unchanged\n", path.c_str());
    // Tried whether or not the map was written; a failed picture leaves the
    // earlier one whole.
    std::string png;
    if (picture.bitmap && (!picture.bitmap->ToPng(true, png) || !m_fileWriter(picture.path, png)))
        AppDebugOut("WARNING : Couldn't create image file %s\n", picture.path.c_str());
    m_ended = true;
}
