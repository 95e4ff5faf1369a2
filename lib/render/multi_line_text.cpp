/*
 * Wraps a text word by word, a word running up to and including the next space or newline. The
 * current line closes when the next word would push its measured width past the limit, or when the
 * previous word ended in a newline. GetFraction maps a 0-to-1 fraction onto the stored lines by
 * character count.
 */
#include "render/multi_line_text.h"

#include <algorithm>
#include <cmath>

#include "render/renderer.h"

MultiLineText::MultiLineText(const LString& text, float width, float fontSize)
{
    Process(text, width, fontSize);
}

void MultiLineText::Process(const LString& text, float width, float fontSize)
{
    Process(text, width, fontSize,
            [](const LString& piece, float size) { return g_renderer->TextWidth(piece, size); });
}

void MultiLineText::Process(const LString& text, float width, float fontSize, const TextMeasure& measure)
{
    const size_t total = text.size();
    m_numChars = static_cast<int>(total);
    size_t pos = 0;
    size_t lineStart = 0;
    bool forceBreak = false;
    while (pos < total)
    {
        size_t space = text.find(U' ', pos);
        size_t newline = text.find(U'\n', pos);
        bool newlineFirst = newline != LString::npos && newline < space;
        size_t separator = newlineFirst ? newline : space;
        bool lastWord = separator == LString::npos || separator == total - 1;
        size_t wordEnd = lastWord ? total : separator + 1;

        LString line = text.substr(lineStart, pos - lineStart);
        LString word = text.substr(pos, wordEnd - pos);
        // The widths of line and word are added, not measured together. With a width that fits "ab
        // " but not "ab cd", the text "ab cd" gives "ab ", then "cd": the overflow pushes "ab ",
        // and "cd" is measured again on an empty line.
        if (measure(line, fontSize) + measure(word, fontSize) > width || forceBreak)
        {
            // Whether the line holds anything is a matter of position, not
            // width: a line of a lone newline measures nothing and must
            // still be kept.
            if (lineStart < pos)
            {
                m_lines.PutDataAtEnd(line);
                // pos stays put, so the same word is tried again at the start of the new line.
                lineStart = pos;
            }
            else
            {
                // Too wide even alone: it gets a line of its own, uncut.
                m_lines.PutDataAtEnd(word);
                pos = lineStart = wordEnd;
            }
            forceBreak = false;
        }
        else if (lastWord)
        {
            m_lines.PutDataAtEnd(line + word);
            pos = total;
        }
        else
        {
            pos = wordEnd;
            // A word ending in a newline makes the next pass close the line after it.
            forceBreak = newlineFirst;
        }
    }
}

void MultiLineText::Clear()
{
    m_lines.Empty();
    m_numChars = 0;
}

LString MultiLineText::GetLine(int index) const
{
    return m_lines.ValidIndex(index) ? m_lines[index] : LString();
}

void MultiLineText::GetFraction(LList<LString>& out, float fraction) const
{
    if (m_numChars <= 0)
        return;
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    const float total = static_cast<float>(m_numChars);
    int before = 0;
    for (int i = 0; i < m_lines.Size(); ++i)
    {
        const LString& line = m_lines[i];
        int after = before + static_cast<int>(line.size());
        float start = static_cast<float>(before) / total;
        float end = static_cast<float>(after) / total;
        // For lines "ab " and "cd" (5 characters) and a fraction of 0.8, the first line ends at
        // 0.6 and is copied whole. The second spans 0.6 to 1.0, so t is 0.5 and one character,
        // "c", is given.
        if (f > end)
        {
            out.PutDataAtEnd(line);
        }
        else if (start <= f)
        {
            float t = end > start ? std::clamp((f - start) / (end - start), 0.0f, 1.0f) : 1.0f;
            out.PutDataAtEnd(line.substr(0, static_cast<size_t>(static_cast<float>(line.size()) * t)));
            return;
        }
        before = after;
    }
}
