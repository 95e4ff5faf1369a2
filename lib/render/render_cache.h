#pragma once

#include <string>

#include "tosser/darray.h"

class RenderCacheItem;

// A tree of named caches of graphics-card resources, each holding its items
// by name or by slot and making them on demand. Owns its sub-caches and
// items; emptying a cache destroys the card resources of its items.
class RenderCache
{
public:
    explicit RenderCache(const std::string& name);
    ~RenderCache();
    RenderCache(const RenderCache&) = delete;
    RenderCache& operator=(const RenderCache&) = delete;

    // Makes the root, g_renderCache, replacing any old one.
    static void Initialise();
    static void Shutdown();
    // A new item of the kind, not yet on the card; null for an unknown kind
    // or one the card cannot make.
    static RenderCacheItem* NewItem(int type);

    // created (when given) tells whether this call made the cache.
    RenderCache* GetCache(int index, bool* created);
    // A '/'-separated path of names; created tells only about a path of one
    // component.
    RenderCache* GetCache(const std::string& path, bool* created);

    // The cache owns the item from then on.
    void RegisterItem(RenderCacheItem* item, const std::string& name);
    // The item of that kind and name or slot, made when there is none; null
    // (and nothing stored) when no item of the kind can be made.
    RenderCacheItem* GetItem(int type, const std::string& name);
    RenderCacheItem* GetItem(int type, int index);
    void DestroyItem(int type, const std::string& name);

    void Empty(bool subCaches);
    // An empty path destroys everything in this cache.
    void DestroyCache(const std::string& path);

    const std::string& GetName() const { return m_name; }

private:
    // Takes the item out of its slot, releases its card resource and deletes it.
    void DeleteItem(int index);
    // Takes the sub-cache out of its slot, destroys its contents and deletes it.
    void DeleteCache(int index);
    int FindCache(const std::string& name) const;

    DArray<RenderCache*> m_caches{1};
    DArray<RenderCacheItem*> m_items{-1};
    std::string m_name;
};

extern RenderCache* g_renderCache;
