#pragma once

#include <string>

#include "math/colour.h"
#include "tosser/fast_list.h"

class TextReader;

// A named text style: two colours, and for font styles a font set, a size
// and whether text is shown in capitals.
class RenderStyle
{
public:
    RenderStyle() = default;
    explicit RenderStyle(const std::string& name);

    std::string m_name;
    std::string m_fontName;
    // Only styles whose name contains "Font" are font styles.
    bool m_isFont = false;
    Colour m_primaryColour = Black;
    Colour m_secondaryColour = Black;
    bool m_uppercase = false;
    float m_size = 0.0f;
};

// The named styles of one style file in "data/styles/". A name without a
// style answers with a loud magenta "Default" style, so a missing entry
// shows on screen rather than vanishing.
class RenderStyleTable
{
public:
    RenderStyleTable() = default;
    ~RenderStyleTable() { Clear(); }
    RenderStyleTable(const RenderStyleTable&) = delete;
    RenderStyleTable& operator=(const RenderStyleTable&) = delete;

    // An empty name reloads the last file. False when it cannot be opened.
    bool Load(const std::string& filename);
    // An empty name saves to the last file loaded.
    bool Save(const std::string& filename);

    // Takes the style; a name in use is logged, and the earlier style keeps
    // answering.
    void AddStyle(RenderStyle* style);
    int GetStyleIndex(const std::string& name) const;
    bool HasStyle(const std::string& name) const { return GetStyleIndex(name) != -1; }
    RenderStyle* GetStyle(const std::string& name);
    RenderStyle* GetDefaultStyle();
    Colour GetPrimaryColour(const std::string& name) { return GetStyle(name)->m_primaryColour; }
    Colour GetSecondaryColour(const std::string& name) { return GetStyle(name)->m_secondaryColour; }

    void InvertAllStyles();
    void Clear() { m_styles.EmptyAndDelete(); }

    std::string m_filename;
    FastList<RenderStyle*> m_styles;

private:
    void LoadStyleBlock(TextReader& reader, RenderStyle& style);
    Colour LoadColour(TextReader& reader) const;
};

extern RenderStyleTable* g_styleTable;
