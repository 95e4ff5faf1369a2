/*
 * Reads and writes style files in data/styles/, made of blocks that open with a line giving a
 * style name, followed by keyword lines up to END, into a list of RenderStyle objects owned by the
 * table. Load merges: a block for a name already held is applied over that style's current values,
 * and new names are appended. Lookups scan by exact name and fall back to a "Default" style that
 * is created on first need. Save writes colour lines only for non-black colours and font lines
 * only when WritesFontLines allows, which Load reads back into the same values.
 */
#include "render/render_style_table.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "debug/debug_utils.h"
#include "filesys/file_system.h"
#include "filesys/file_system_utils.h"
#include "filesys/text_reader.h"

RenderStyleTable* g_styleTable = nullptr;

namespace
{
const char* const kStylesFolder = "data/styles/";
// Magenta marks a colour that could not be parsed.
const Colour kMissingColour(255, 0, 255, 255);
// The fallback style's colours are translucent, at alpha 55.
const Colour kDefaultPrimary(255, 0, 255, 55);
const Colour kDefaultSecondary(0, 255, 255, 55);
const char* const kDefaultFontName = "default";

bool IsHexColour(const std::string& token)
{
    // Exactly eight hex digits, read by LoadColour as RRGGBBAA; "255" is too short and takes the
    // four-number path, while an eight-digit decimal is read as hex.
    return token.size() == 8 && token.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

std::string NextTokenOrEmpty(TextReader& reader)
{
    // A missing token becomes an empty string, which atoi and atof turn into 0.
    return reader.TokenAvailable() ? reader.GetNextToken() : std::string();
}

bool KeywordIs(const std::string& token, const char* keyword)
{
    // Case-insensitive, so "end" or "End" also closes a block.
    return strcasecmp(token.c_str(), keyword) == 0;
}

void AppendColourLine(std::string& out, const char* keywordColumn, const Colour& c)
{
    char line[128];
    // Fixed-width columns; four values from 0 to 255 keep the line well under the buffer.
    snprintf(line, sizeof(line), "\t%s%-3d    %-3d    %-3d    %-3d\n", keywordColumn, c.m_r, c.m_g, c.m_b, c.m_a);
    out += line;
}

// Font lines of a style that is not a font style are written only when they
// were set, so loading and saving such a file keeps them.
bool WritesFontLines(const RenderStyle& style)
{
    // A font style always writes them; another style writes them only when a value differs from a
    // fresh style's.
    return style.m_isFont || style.m_fontName != kDefaultFontName || style.m_uppercase || style.m_size != 0.0f;
}
} // namespace

RenderStyle::RenderStyle(const std::string& name)
    : m_name(name), m_fontName(kDefaultFontName), m_isFont(name.find("Font") != std::string::npos)
{
}

bool RenderStyleTable::Load(const std::string& filename)
{
    // The name is kept, so Load("") reloads it and Save("") writes back to it.
    if (!filename.empty())
        m_filename = filename;
    std::unique_ptr<TextReader> reader(
        g_fileSystem ? g_fileSystem->GetTextReader(kStylesFolder + m_filename) : nullptr);
    if (!reader || !reader->IsOpen())
        return false;

    while (reader->ReadLine())
    {
        if (!reader->TokenAvailable())
            continue;
        // The opening keyword is not checked; only the name after it matters.
        reader->GetNextToken();
        std::string name = NextTokenOrEmpty(*reader);
        if (name.empty())
        {
            AppDebugOut("StyleTable Warning : style without a name in %s\n", m_filename.c_str());
            continue;
        }
        // Repeating a name, in one file or across loads, changes only the keywords its block
        // gives.
        int index = GetStyleIndex(name);
        if (index == -1)
        {
            m_styles.PutData(new RenderStyle(name));
            index = m_styles.Size() - 1;
        }
        LoadStyleBlock(*reader, *m_styles[index]);
    }
    return true;
}

void RenderStyleTable::LoadStyleBlock(TextReader& reader, RenderStyle& style)
{
    // A block missing its "END" ends with the file.
    while (reader.ReadLine())
    {
        if (!reader.TokenAvailable())
            continue;
        std::string keyword = reader.GetNextToken();
        if (KeywordIs(keyword, "END"))
            return;
        // Unknown keywords are skipped without a warning.
        if (KeywordIs(keyword, "PRIMARYCOL"))
            style.m_primaryColour = LoadColour(reader);
        else if (KeywordIs(keyword, "SECONDARYCOL"))
            style.m_secondaryColour = LoadColour(reader);
        else if (KeywordIs(keyword, "FONT"))
            style.m_fontName = NextTokenOrEmpty(reader);
        else if (KeywordIs(keyword, "UPPERCASE"))
            style.m_uppercase = atoi(NextTokenOrEmpty(reader).c_str()) != 0;
        else if (KeywordIs(keyword, "SIZE"))
            style.m_size = static_cast<float>(atof(NextTokenOrEmpty(reader).c_str()));
    }
}

Colour RenderStyleTable::LoadColour(TextReader& reader) const
{
    std::string first = NextTokenOrEmpty(reader);
    if (IsHexColour(first))
    {
        // Worked example: "FF8000C0" gives red 255, green 128, blue 0 and alpha 192.
        unsigned long v = strtoul(first.c_str(), nullptr, 16);
        return Colour(static_cast<int>(v >> 24), static_cast<int>(v >> 16 & 255), static_cast<int>(v >> 8 & 255),
                      static_cast<int>(v & 255));
    }
    // All three tokens are read, so "PRIMARYCOL 255 128" gives blue 0 and alpha 0.
    std::string green = NextTokenOrEmpty(reader);
    std::string blue = NextTokenOrEmpty(reader);
    std::string alpha = NextTokenOrEmpty(reader);
    // Only a missing first token is a failure; non-numeric tokens become 0.
    if (first.empty())
    {
        AppDebugOut("Failed to parse colour from style table %s\n", m_filename.c_str());
        return kMissingColour;
    }
    return Colour(atoi(first.c_str()), atoi(green.c_str()), atoi(blue.c_str()), atoi(alpha.c_str()));
}

bool RenderStyleTable::Save(const std::string& filename)
{
    // Saving under a new name leaves m_filename unchanged, unlike Load.
    const std::string& name = filename.empty() ? m_filename : filename;
    if (name.empty())
    {
        AppDebugOut("StyleTable error : failed to save because filename is NULL\n");
        return false;
    }
    // Both folders are made in order, and failure to make either aborts the save.
    if (!CreateDirectory("data/") || !CreateDirectory(kStylesFolder))
        return false;

    std::string text;
    for (int i = 0; i < m_styles.Size(); ++i)
    {
        const RenderStyle& style = *m_styles[i];
        text += "STYLE " + style.m_name + "\n";
        // Black is a fresh style's colour, so an omitted line loads back as the same black.
        if (style.m_primaryColour != Black)
            AppendColourLine(text, "PRIMARYCOL        ", style.m_primaryColour);
        if (style.m_secondaryColour != Black)
            AppendColourLine(text, "SECONDARYCOL      ", style.m_secondaryColour);
        if (WritesFontLines(style))
        {
            char lines[128];
            // The size is written with two decimals, so finer sizes lose precision through a save
            // and load.
            snprintf(lines, sizeof(lines), "\tUPPERCASE         %d\n\tSIZE              %2.2f\n",
                     style.m_uppercase ? 1 : 0, style.m_size);
            text += "\tFONT              " + style.m_fontName + "\n" + lines;
        }
        text += "END\n\n";
    }
    return ReplaceFileContents(kStylesFolder + name, text, "StyleTable");
}

void RenderStyleTable::AddStyle(RenderStyle* style)
{
    // The duplicate is still stored, but GetStyleIndex returns the first match, so the earlier
    // style keeps answering.
    if (HasStyle(style->m_name))
        AppDebugOut("StyleTable Warning : Tried to add style to style table, but name is already used : %s\n",
                    style->m_name.c_str());
    m_styles.PutData(style);
}

int RenderStyleTable::GetStyleIndex(const std::string& name) const
{
    for (int i = 0; i < m_styles.Size(); ++i)
    {
        // Exact, case-sensitive comparison; the first match wins.
        if (m_styles[i]->m_name == name)
            return i;
    }
    return -1;
}

RenderStyle* RenderStyleTable::GetStyle(const std::string& name)
{
    int index = GetStyleIndex(name);
    // An unknown name yields the Default style, which is created if needed.
    return index == -1 ? GetDefaultStyle() : m_styles[index];
}

RenderStyle* RenderStyleTable::GetDefaultStyle()
{
    int index = GetStyleIndex("Default");
    if (index != -1)
        return m_styles[index];
    // The style is stored in the table, so later lookups reuse it and Save writes it out.
    auto* style = new RenderStyle("Default");
    style->m_primaryColour = kDefaultPrimary;
    style->m_secondaryColour = kDefaultSecondary;
    m_styles.PutData(style);
    return style;
}

void RenderStyleTable::InvertAllStyles()
{
    for (int i = 0; i < m_styles.Size(); ++i)
    {
        m_styles[i]->m_primaryColour.Invert();
        m_styles[i]->m_secondaryColour.Invert();
    }
}
