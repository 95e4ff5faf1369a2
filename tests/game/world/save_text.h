#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "app.h"
#include "filesys/text_reader.h"
#include "read_whole_file.h"
#include "tosser/directory.h"
#include "world/world.h"

// A save tree, or a section of one, in the plain-text form of a map file.
inline std::string PlainText(const Directory& directory)
{
    std::ostringstream text;
    directory.WritePlainText(text, -1, false);
    return text.str();
}

// The world's save tree in the plain-text form of a map file: two worlds
// saved alike hold the same map.
inline std::string SavedText(World& world)
{
    Directory root;
    world.Write(&root);
    return PlainText(root);
}

// Reads plain text, as a map file holds it, into the directory.
inline bool ParseTree(const std::string& text, Directory& root)
{
    TextDataReader reader(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()),
                          "test");
    return root.ReadPlaintext(&reader);
}

// Replaces the application's world by a new one read back from the old one's
// map text, as saving and loading a map does; false when nothing could be read.
inline bool ReloadWorld(App& app)
{
    std::string text = SavedText(*app.m_world);
    Directory root;
    if (!ParseTree(text, root))
        return false;
    delete app.m_world;
    app.m_world = new World;
    return app.m_world->Read(&root);
}

// Where two saves part: the first line that differs, numbered from 1, or
// empty when they are the same.
inline std::string FirstDifference(const std::string& a, const std::string& b)
{
    std::istringstream first(a);
    std::istringstream second(b);
    std::string lineA;
    std::string lineB;
    for (int line = 1;; ++line)
    {
        bool moreA = static_cast<bool>(std::getline(first, lineA));
        bool moreB = static_cast<bool>(std::getline(second, lineB));
        if (!moreA && !moreB)
            return a == b ? "" : "line endings differ";
        if (moreA != moreB || lineA != lineB)
            return "line " + std::to_string(line) + ": '" + (moreA ? lineA : "<end>") + "' / '" +
                   (moreB ? lineB : "<end>") + "'";
    }
}

inline void WriteWholeFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}
