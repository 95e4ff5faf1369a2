#pragma once

#include <sstream>
#include <string>

#include "filesys/text_reader.h"
#include "tosser/directory.h"

// The plain-text form of a tree, as a file would hold it.
inline std::string WritePlain(const Directory& dir, int depth = -1, bool oneItemPerLine = false)
{
    std::ostringstream out;
    dir.WritePlainText(out, depth, oneItemPerLine);
    return out.str();
}

// Reads text as if it came from a file in an archive.
inline bool ReadPlain(const std::string& text, Directory& dir)
{
    TextDataReader reader(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned int>(text.size()),
                          "test.txt");
    return dir.ReadPlaintext(&reader);
}
