/*
 * Keeps a named set of bitmap fonts in a vector that stays sorted by size and owns them through
 * unique_ptr. LoadBitmapFont builds a font from an image in the resource cache and inserts it
 * through AddFont. Every draw or measure call first asks GetBestFont which font to use, and does
 * nothing, or returns zero width, when the set is empty.
 */
#include "resource/font_set.h"

#include <algorithm>

#include "debug/debug_utils.h"
#include "resource/bitmap_font.h"
#include "resource/image.h"
#include "resource/resource.h"

FontSet::FontSet(const std::string& name) : m_name(name) {}

FontSet::~FontSet() = default;

void FontSet::LoadBitmapFont(const std::string& filename, int size, float spacing)
{
    // With no resource cache there is no font, the same as when the lookup fails.
    Image* image = g_resource ? g_resource->GetImage(filename) : nullptr;
    if (!image)
    {
        AppDebugOut("Warning: Failed to load font %s\n", filename.c_str());
        return;
    }
    auto* font = new BitmapFont(image->m_bitmap, size);
    font->SetSpacing(spacing);
    AddFont(font);
}

void FontSet::AddFont(BitmapFont* font)
{
    // Inserting before the first font of equal or larger size keeps the vector sorted. With fonts
    // of sizes 8 and 16, a new 12 goes between them and a second 16 goes before the first.
    auto at = std::find_if(m_fonts.begin(), m_fonts.end(),
                           [font](const std::unique_ptr<BitmapFont>& f) { return f->m_size >= font->m_size; });
    m_fonts.emplace(at, font);
}

BitmapFont* FontSet::GetBestFont(float size) const
{
    if (m_fonts.empty())
        return nullptr;
    for (const std::unique_ptr<BitmapFont>& font : m_fonts)
    {
        // With sizes 8, 16 and 32, a request for 12 gets the 16 and a request for 40 falls through
        // to the 32.
        if (static_cast<float>(font->m_size) >= size)
            return font.get();
    }
    return m_fonts.back().get();
}

void FontSet::DrawText2D(float x, float y, float size, bool flipped, const LString& text)
{
    if (BitmapFont* font = GetBestFont(size))
        font->DrawText2D(x, y, size, flipped, text);
}

void FontSet::DrawText3D(const Vector3& pos, const Vector3& up, const Vector3& right, float size,
                         const LString& text)
{
    if (BitmapFont* font = GetBestFont(size))
        font->DrawText3D(pos, up, right, size, text);
}

float FontSet::GetTextWidth(const LString& text, float size) const
{
    BitmapFont* font = GetBestFont(size);
    return font ? font->GetTextWidth(text, size) : 0.0f;
}
