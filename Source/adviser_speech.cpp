/*
 * Looks an adviser's phrase up once, wraps it at Start, then reveals it over time: Progress turns
 * elapsed time into 0 to 1, which GetTypedLines hands to the wrapped text.
 */
#include "adviser_speech.h"

#include <algorithm>

#include "text/language_table.h"

AdviserSpeech::AdviserSpeech(int adviser, const std::string& textKey)
    : m_adviser(adviser), m_textKey(textKey), m_text(LookupGlobalPhrase(textKey))
{
}

void AdviserSpeech::Start(double now, float width, float fontSize)
{
    m_lines = std::make_unique<MultiLineText>(m_text, width, fontSize);
    m_startTime = now;
    // At 20 characters a second, a 40-character text ends two seconds after now.
    m_endTime = now + static_cast<double>(m_text.size()) / CharactersPerSecond;
}

float AdviserSpeech::Progress(double now) const
{
    if (!HasStarted())
        return 0.0f;
    if (m_endTime <= m_startTime)
        return 1.0f;
    return static_cast<float>(std::clamp((now - m_startTime) / (m_endTime - m_startTime), 0.0, 1.0));
}

void AdviserSpeech::GetTypedLines(LList<LString>& out, double now) const
{
    if (m_lines)
        m_lines->GetFraction(out, Progress(now));
}
