#pragma once

#include <string>
#include <vector>

#include "math/colour.h"

// A picture the simulation reads for its colours (skin and clothes), held
// whole with row 0 at the top, as the picture is seen in a viewer. Loading
// needs no window: it reads the file through the file system and the
// engine's bitmap reader, which never touches OpenGL, and lives outside the
// simulation's folder with the engine code it uses.
class ColourPicture
{
public:
    // The name as the file system knows it ("data/skin.png"). False, with a
    // line in the log, when no picture could be read; it is then empty.
    bool Load(const std::string& name);

    bool IsEmpty() const { return m_pixels.empty(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // No bounds check.
    const Colour& GetPixel(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<Colour> m_pixels;
};
