#pragma once

#include <functional>

#include "text/lstring.h"
#include "tosser/llist.h"

// A text word-wrapped into lines no wider than a width at a font size. The
// lines partition the text: every character, spaces and newlines included,
// is in exactly one line at its place; a line keeps the space or newline
// that ended it. Also gives the first fraction of the text, for text
// revealed letter by letter.
class MultiLineText
{
public:
    // The width of a text at a font size.
    using TextMeasure = std::function<float(const LString& text, float fontSize)>;

    MultiLineText() = default;
    MultiLineText(const LString& text, float width, float fontSize);

    // Appends the wrapped lines, measured with the renderer's current font;
    // callers re-using the object Clear it first.
    void Process(const LString& text, float width, float fontSize);
    void Process(const LString& text, float width, float fontSize, const TextMeasure& measure);
    void Clear();

    int NumLines() const { return m_lines.Size(); }
    // Empty for an index outside the lines.
    LString GetLine(int index) const;
    LString operator[](int index) const { return GetLine(index); }

    // The text as far as the fraction (0 to 1) reaches, split where the
    // lines are, the last line cut; nothing for an empty text.
    void GetFraction(LList<LString>& out, float fraction) const;

    LList<LString> m_lines;
    // The length of the last text processed.
    int m_numChars = 0;
};
