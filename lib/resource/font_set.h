#pragma once

#include <memory>
#include <string>
#include <vector>

#include "math/vector3.h"
#include "text/lstring.h"

class BitmapFont;

// A named family of bitmap fonts at several sizes; drawing picks the one that
// suits the size asked for. An empty set draws nothing.
class FontSet
{
public:
    explicit FontSet(const std::string& name);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // Loads the picture through the resource cache; a picture that cannot be
    // read gives the cache's placeholder, measured like any other.
    void LoadBitmapFont(const std::string& filename, int size, float spacing);
    // Takes the font; it goes before the fonts of its size or larger.
    void AddFont(BitmapFont* font);
    // The smallest font at least as large as the size, else the largest.
    BitmapFont* GetBestFont(float size) const;

    void DrawText2D(float x, float y, float size, bool flipped, const LString& text);
    void DrawText3D(const Vector3& pos, const Vector3& up, const Vector3& right, float size, const LString& text);
    float GetTextWidth(const LString& text, float size) const;

    const std::string& GetName() const { return m_name; }
    int GetNumFonts() const { return static_cast<int>(m_fonts.size()); }

private:
    std::string m_name;
    // Ascending by size.
    std::vector<std::unique_ptr<BitmapFont>> m_fonts;
};
