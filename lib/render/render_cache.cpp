/*
 * Keeps a tree of caches, each owning sub-caches in one slot array and graphics-card items in
 * another, with items found by kind plus name or by slot and made on demand through NewItem. One
 * root lives in g_renderCache between Initialise and Shutdown. A path such as "ui/menu" is split
 * by GetFirstSubDir and GetOtherSubDirs and walked one cache per component; lookups create missing
 * caches, but destruction does not. Removals go through DeleteItem or DeleteCache, which call
 * Destroy before delete because an item's destructor does not release its card resource.
 */
#include "render/render_cache.h"

#include "debug/debug_utils.h"
#include "filesys/file_system_utils.h"
#include "render/display_list.h"
#include "render/offscreen_buffer.h"
#include "render/render_cache_item.h"
#include "render/shader.h"
#include "render/vertex_array.h"
#include "text/string_utils.h"

RenderCache* g_renderCache = nullptr;

RenderCache::RenderCache(const std::string& name) : m_name(name) {}

RenderCache::~RenderCache()
{
    // Empty(true) destroys and deletes every item and deletes every sub-cache, whose own
    // destructors repeat this down the tree.
    Empty(true);
}

void RenderCache::Initialise()
{
    if (g_renderCache)
    {
        AppDebugOut("Warning : Initialising RenderCache that already exists\n");
        // Deleting the old root runs its destructor, so its whole tree is released before the new
        // root replaces it.
        delete g_renderCache;
    }
    g_renderCache = new RenderCache("Root");
}

void RenderCache::Shutdown()
{
    delete g_renderCache;
    g_renderCache = nullptr;
}

RenderCacheItem* RenderCache::NewItem(int type)
{
    RenderCacheItem* item = nullptr;
    switch (type)
    {
    case TypeDisplayList:
        item = new DisplayList;
        break;
    case TypeVertexArray:
        item = VertexArray::New(true);
        break;
    case TypeOffscreenBuffer:
        item = OffscreenBuffer::New(true);
        break;
    case TypeShader:
        item = Shader::New();
        break;
    // An unknown kind leaves item null, which GetItem treats as nothing to store.
    default:
        break;
    }
    // The kind is stamped here rather than by each constructor, so GetItem can match on m_type for
    // items of every kind.
    if (item)
        item->m_type = type;
    return item;
}

RenderCache* RenderCache::GetCache(int index, bool* created)
{
    AppReleaseAssert(index >= 0, "index >= 0");
    // An empty slot gets a new cache named "i <index>", e.g. index 3 gives "i 3", so FindCache can
    // also reach it by that name.
    bool made = !m_caches.ValidIndex(index);
    if (made)
        m_caches.PutDataAtSlot(new RenderCache(ToString("i %d", index)), index);
    if (created)
        *created = made;
    return m_caches[index];
}

int RenderCache::FindCache(const std::string& name) const
{
    for (int i = 0; i < m_caches.Size(); ++i)
    {
        // ValidIndex skips slots emptied by removals; the first cache with the name wins.
        if (m_caches.ValidIndex(i) && m_caches[i]->m_name == name)
            return i;
    }
    return -1;
}

RenderCache* RenderCache::GetCache(const std::string& path, bool* created)
{
    std::string first;
    // A path with no first component stops the program here, unlike DestroyCache, where an empty
    // path means this cache itself.
    AppReleaseAssert(GetFirstSubDir(path, first), "Error getting render cache %s", path.c_str());
    int index = FindCache(first);
    bool made = index < 0;
    // Each missing component along the path is created as a new cache in a free slot.
    if (made)
        index = m_caches.PutData(new RenderCache(first));

    std::string rest;
    // The rest of the path is resolved with a null flag, so for a path of two or more components
    // the caller's created flag is never written.
    if (GetOtherSubDirs(path, rest))
        return m_caches[index]->GetCache(rest, nullptr);
    if (created)
        *created = made;
    return m_caches[index];
}

void RenderCache::RegisterItem(RenderCacheItem* item, const std::string& name)
{
    item->SetName(name);
    m_items.PutData(item);
}

RenderCacheItem* RenderCache::GetItem(int type, const std::string& name)
{
    for (int i = 0; i < m_items.Size(); ++i)
    {
        // Matching on kind as well as name lets one name hold a separate item of each kind.
        if (m_items.ValidIndex(i) && m_items[i]->m_type == type && m_items[i]->m_name == name)
            return m_items[i];
    }
    RenderCacheItem* item = NewItem(type);
    if (item)
        RegisterItem(item, name);
    return item;
}

RenderCacheItem* RenderCache::GetItem(int type, int index)
{
    AppReleaseAssert(index >= 0, "index >= 0");
    if (m_items.ValidIndex(index) && m_items[index]->m_type == type)
        return m_items[index];
    RenderCacheItem* item = NewItem(type);
    // When nothing can be made, the slot is left as it was, including any item of another kind.
    if (!item)
        return nullptr;
    // An item of another kind in the slot is owned too: released, not leaked.
    if (m_items.ValidIndex(index))
        DeleteItem(index);
    // Slot items are named "i <index>", so GetItem(type, "i 5") finds the item stored by
    // GetItem(type, 5).
    item->SetName(ToString("i %d", index));
    m_items.PutDataAtSlot(item, index);
    return item;
}

void RenderCache::DeleteItem(int index)
{
    // The slot is freed first, then the card resource is released, and only then is the object
    // deleted.
    RenderCacheItem* item = m_items[index];
    m_items.RemoveData(index);
    item->Destroy();
    delete item;
}

void RenderCache::DestroyItem(int type, const std::string& name)
{
    for (int i = 0; i < m_items.Size(); ++i)
    {
        // The scan continues after a match, so every item with that kind and name is destroyed,
        // not only the first.
        if (m_items.ValidIndex(i) && m_items[i]->m_type == type && m_items[i]->m_name == name)
            DeleteItem(i);
    }
}

void RenderCache::Empty(bool subCaches)
{
    for (int i = 0; i < m_items.Size(); ++i)
    {
        if (m_items.ValidIndex(i))
            DeleteItem(i);
    }
    m_items.Empty();
    // Empty(false) keeps the sub-caches and everything they hold.
    if (!subCaches)
        return;
    for (int i = 0; i < m_caches.Size(); ++i)
    {
        if (m_caches.ValidIndex(i))
            delete m_caches[i];
    }
    m_caches.Empty();
}

void RenderCache::DeleteCache(int index)
{
    RenderCache* cache = m_caches[index];
    m_caches.RemoveData(index);
    // The contents go first, so the destructor's Empty finds nothing left to release.
    cache->DestroyCache("");
    delete cache;
}

void RenderCache::DestroyCache(const std::string& path)
{
    std::string first;
    // An empty path clears this cache's sub-caches and items but leaves the cache itself in its
    // parent.
    if (!GetFirstSubDir(path, first))
    {
        AppDebugOut("Destroying Cache '%s'\n", m_name.c_str());
        for (int i = 0; i < m_caches.Size(); ++i)
        {
            if (m_caches.ValidIndex(i))
                DeleteCache(i);
        }
        for (int i = 0; i < m_items.Size(); ++i)
        {
            if (m_items.ValidIndex(i))
                DeleteItem(i);
        }
        return;
    }
    int index = FindCache(first);
    // An unknown component does nothing; no cache is created on the way down.
    if (index < 0)
        return;
    std::string rest;
    if (GetOtherSubDirs(path, rest))
        m_caches[index]->DestroyCache(rest);
    else
        DeleteCache(index);
}
