/*
 * Helpers for the bitmap tests: reading a file whole, running the Python oracle script and
 * returning what it prints, comparing a Bitmap with an RGBA dump, and loading a Bitmap from bytes
 * in memory. PixelsMatch reverses the row order because the dump lists the top row first and the
 * bitmap's row 0 is its bottom.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "command_output.h"
#include "filesys/binary_reader.h"
#include "filesys/temp_folder.h"
#include "resource/bitmap.h"
#include "source_paths.h"

// The bitmap tests compare against an independent reader and writer: the
// Python imaging library, run as a separate program.
inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string RunOracle(const std::string& arguments)
{
    // The interpreter and script paths are fixed, and the arguments follow after a space.
    return CommandOutput("/usr/bin/python3 " HALVORN_SOURCE_ROOT "/tests/resource/pil_oracle.py " + arguments);
}

// The bitmap's pixels against RGBA bytes listed top row first.
inline testing::AssertionResult PixelsMatch(const Bitmap& bitmap, const std::string& rgbaTopFirst)
{
    if (bitmap.IsEmpty())
        return testing::AssertionFailure() << "the bitmap is empty";
    // Four bytes per pixel.
    if (rgbaTopFirst.size() != static_cast<size_t>(bitmap.m_width) * bitmap.m_height * 4)
        return testing::AssertionFailure() << "sizes differ";
    for (int row = 0; row < bitmap.m_height; ++row)
    {
        for (int x = 0; x < bitmap.m_width; ++x)
        {
            const unsigned char* want =
                reinterpret_cast<const unsigned char*>(rgbaTopFirst.data()) + (row * bitmap.m_width + x) * 4;
            // Dump row 0 is the top, which is bitmap row height - 1.
            const Colour& got = bitmap.GetPixel(x, bitmap.m_height - 1 - row);
            if (got != Colour(want[0], want[1], want[2], want[3]))
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << bitmap.m_height - 1 - row << ") is " << int(got.m_r) << ","
                       << int(got.m_g) << "," << int(got.m_b) << "," << int(got.m_a) << " not " << int(want[0])
                       << "," << int(want[1]) << "," << int(want[2]) << "," << int(want[3]);
        }
    }
    return testing::AssertionSuccess();
}

// Reads a picture from bytes in memory, as the file system hands them out.
inline bool LoadFromBytes(Bitmap& bitmap, const std::string& bytes, const std::string& extension)
{
    // The reader's name ends in the extension given.
    BinaryDataReader reader(reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<unsigned int>(bytes.size()), "memory." + extension);
    bitmap.Initialise(&reader, extension);
    // Success means only that the bitmap is not empty after Initialise.
    return !bitmap.IsEmpty();
}
