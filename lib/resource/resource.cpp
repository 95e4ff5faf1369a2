/*
 * Owns three caches keyed without regard to case: images, font sets and OpenGL display list ids.
 * Images load from "data/" on first request and are uploaded as mipmapped textures with pink made
 * transparent. Font sets are created empty on first request, and display list ids are allocated by
 * name. Shutdown clears all three caches; this destroys each Image, which deletes its texture, and
 * deletes every display list, so the OpenGL context must still be current.
 */
#include "resource/resource.h"

#include <GL/glew.h>

#include "debug/debug_utils.h"
#include "filesys/binary_reader.h"
#include "filesys/file_system.h"
#include "resource/font_set.h"
#include "resource/image.h"

Resource* g_resource = nullptr;

namespace {

const char* const kDataFolder = "data/";

}  // namespace

Resource::Resource()
{
    if (!g_fileSystem)
        AppDebugOut("WARNING: Resource system started before File System is initialised\n");
}

Resource::~Resource()
{
    Shutdown();
}

std::string Resource::FullName(const std::string& name)
{
    // "ui/a.bmp" becomes "data/ui/a.bmp". A name that already holds "data/" anywhere, such as
    // "mods/data/a.bmp", is used as given.
    if (name.find(kDataFolder) != std::string::npos)
        return name;
    return kDataFolder + name;
}

Image* Resource::GetImage(const std::string& name)
{
    if (name.empty())
        return nullptr;
    if (!g_fileSystem)
    {
        AppDebugOut("ERROR: Failed to load image '%s' because the file system is not yet initialised\n",
                    name.c_str());
        return nullptr;
    }
    std::string fullName = FullName(name);
    auto found = m_images.find(fullName);
    if (found != m_images.end())
        return found->second.get();
    // A failed load still gives the placeholder image, which is cached like a real one, so later
    // requests neither reload it nor warn again.
    auto image = std::make_unique<Image>(fullName);
    image->MakeTexture(true, true);
    return (m_images[fullName] = std::move(image)).get();
}

void Resource::AddImage(const std::string& name, unsigned char* data, int length)
{
    // A negative length is passed on as zero.
    BinaryDataReader reader(data, length > 0 ? static_cast<unsigned int>(length) : 0u, name);
    auto image = std::make_unique<Image>(&reader, "bmp", name);
    image->MakeTexture(true, true);
    m_images[kDataFolder + name] = std::move(image);
}

FontSet* Resource::GetFontSet(const std::string& name)
{
    if (name.empty())
        return nullptr;
    // operator[] inserts an empty entry on a miss, which the next line then fills.
    std::unique_ptr<FontSet>& set = m_fontSets[name];
    if (!set)
        set = std::make_unique<FontSet>(name);
    return set.get();
}

bool Resource::GetDisplayList(const std::string& name, unsigned int& list)
{
    auto found = m_displayLists.find(name);
    if (found != m_displayLists.end())
    {
        list = found->second;
        // An existing list comes back with false, so the caller compiles each named list only
        // once.
        return false;
    }
    list = glGenLists(1);
    m_displayLists[name] = list;
    return true;
}

void Resource::DeleteDisplayList(const std::string& name)
{
    auto found = m_displayLists.find(name);
    if (found == m_displayLists.end())
        return;
    glDeleteLists(found->second, 1);
    m_displayLists.erase(found);
}

void Resource::Shutdown()
{
    m_images.clear();
    m_fontSets.clear();
    for (const auto& [name, list] : m_displayLists)
        glDeleteLists(list, 1);
    m_displayLists.clear();
}
