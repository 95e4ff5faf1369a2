#pragma once

#include <memory>
#include <string>

#include "render/multi_line_text.h"
#include "text/lstring.h"
#include "tosser/llist.h"

// One thing an adviser says on screen: a line that types itself out, or,
// for the key "Incoming", the ringing notice of a call. The campaign owns
// the one on screen.
class AdviserSpeech
{
public:
    static constexpr const char* IncomingKey = "Incoming";
    static constexpr double CharactersPerSecond = 20.0;

    // Looks the text up now.
    AdviserSpeech(int adviser, const std::string& textKey);

    bool IsIncoming() const { return m_textKey == IncomingKey; }
    // Typing starts at the first drawing, with the text wrapped to the
    // panel's width.
    bool HasStarted() const { return m_lines != nullptr; }
    void Start(double now, float width, float fontSize);
    // How much of the text is typed, 0 to 1; an empty text is typed at once.
    float Progress(double now) const;
    // The lines as far as the typing has reached.
    void GetTypedLines(LList<LString>& out, double now) const;
    bool IsTyping(double now) const { return Progress(now) < 1.0f; }
    // A click while typing shows the whole text.
    void ShowWhole(double now) { m_endTime = now; }

    int m_adviser;
    std::string m_textKey;
    LString m_text;
    double m_startTime = -1.0;
    double m_endTime = -1.0;
    std::unique_ptr<MultiLineText> m_lines;
};
