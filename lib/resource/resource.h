#pragma once

#include <map>
#include <memory>
#include <string>

#include "text/string_utils.h"

class FontSet;
class Image;

// Images and font sets by name, loaded on first use and kept until Restart,
// and named display lists; reached through g_resource. Names compare without
// regard to case. Pointers handed out die with Restart: callers ask again by
// name each time they draw.
class Resource
{
public:
    Resource();
    ~Resource();
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // Null for an empty name or without a file system; a picture that does
    // not load is the placeholder, logged once per name.
    Image* GetImage(const std::string& name);
    // A BMP in memory, registered under "data/" + name; replaces (and frees)
    // an image of that name.
    void AddImage(const std::string& name, unsigned char* data, int length);

    // An empty set is made on the first request; an empty name gives null.
    FontSet* GetFontSet(const std::string& name);

    // True when this call made the list, which the caller then compiles.
    bool GetDisplayList(const std::string& name, unsigned int& list);
    void DeleteDisplayList(const std::string& name);

    void Shutdown();
    // For a new OpenGL context: everything loads again on demand, and font
    // sets come back empty.
    void Restart() { Shutdown(); }

private:
    // The registered name: "data/" put in front unless the name holds it.
    static std::string FullName(const std::string& name);

    std::map<std::string, std::unique_ptr<Image>, CaseInsensitiveLess> m_images;
    std::map<std::string, std::unique_ptr<FontSet>, CaseInsensitiveLess> m_fontSets;
    std::map<std::string, unsigned int, CaseInsensitiveLess> m_displayLists;
};

extern Resource* g_resource;
