/*
 * Converts between narrow text and code-point strings, fills flag markers into phrases, changes
 * letter case, compares, and packs or unpacks UTF-16 surrogate pairs. Narrow conversion goes byte
 * by byte with no decoding, so text formatted by ToLString keeps only its ASCII.
 */
#include "text/lstring.h"

#include <algorithm>
#include <cstdarg>

#include "text/string_utils.h"
#include "text/unicode_upper_table.h"

namespace {

constexpr char32_t kFirstNonAscii = 128;
constexpr char32_t kUnrepresentable = U'?';

}  // namespace

LString MakeLString(const char* s)
{
    LString result;
    // A null pointer gives an empty string.
    if (!s)
        return result;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p)
        result.push_back(*p < kFirstNonAscii ? char32_t(*p) : kUnrepresentable);
    return result;
}

LString MakeLString(const std::string& s)
{
    return MakeLString(s.c_str());
}

LString ToLString(const char* format, ...)
{
    std::string text;
    va_list args;
    va_start(args, format);
    vsprintf(text, format, args);
    va_end(args);
    return MakeLString(text);
}

std::string LStringToString(const LString& s)
{
    std::string result(s.size(), '\0');
    for (size_t i = 0; i < s.size(); ++i)
        result[i] = s[i] < kFirstNonAscii ? char(s[i]) : '?';
    return result;
}

LString ReplaceFlags(const LString& text, const StringReplacement* replacements, int count)
{
    // The estimate assumes each pair is used once and each marker is two characters. "Hi *N!" with
    // N as "Bob" gives 6 + 3 - 2 = 7, exactly "Hi Bob!". The signed sum is clamped at zero, and it
    // only sizes the reservation.
    long long capacity = static_cast<long long>(text.size());
    for (int i = 0; i < count; ++i)
        capacity += static_cast<long long>(replacements[i].text.size()) - 2;

    LString result;
    result.reserve(static_cast<size_t>(std::max(capacity, 0LL)));

    size_t pos = 0;
    for (;;)
    {
        const size_t star = text.find(U'*', pos);
        if (star == LString::npos)
        {
            result.append(text, pos, LString::npos);
            break;
        }
        result.append(text, pos, star - pos);
        // An asterisk as the last character is dropped, since nothing follows it.
        if (star + 1 == text.size())
            break;

        const char32_t flag = text[star + 1];
        const StringReplacement* match = nullptr;
        // Flags are compared as unsigned bytes, and when two pairs share a flag the first one
        // listed wins.
        for (int i = 0; i < count && !match; ++i)
            if (char32_t(static_cast<unsigned char>(replacements[i].flag)) == flag)
                match = &replacements[i];

        if (match)
        {
            result += match->text;
            pos = star + 2;
        }
        else
        {
            // Only the asterisk goes: the flag stays as text and may itself
            // open a new marker.
            pos = star + 1;
        }
    }
    return result;
}

LString ReplaceFlags(const LString& text, char flag1, const LString& text1)
{
    const StringReplacement pairs[] = {{flag1, text1}};
    return ReplaceFlags(text, pairs, 1);
}

LString ReplaceFlags(const LString& text, char flag1, const LString& text1, char flag2, const LString& text2)
{
    const StringReplacement pairs[] = {{flag1, text1}, {flag2, text2}};
    return ReplaceFlags(text, pairs, 2);
}

LString ReplaceFlags(const LString& text, char flag1, const LString& text1, char flag2, const LString& text2,
                     char flag3, const LString& text3)
{
    const StringReplacement pairs[] = {{flag1, text1}, {flag2, text2}, {flag3, text3}};
    return ReplaceFlags(text, pairs, 3);
}

LString ReplaceFlags(const LString& text, char flag1, const LString& text1, char flag2, const LString& text2,
                     char flag3, const LString& text3, char flag4, const LString& text4)
{
    const StringReplacement pairs[] = {{flag1, text1}, {flag2, text2}, {flag3, text3}, {flag4, text4}};
    return ReplaceFlags(text, pairs, 4);
}

char32_t ToUpperWChar32(char32_t c)
{
    if (c < kFirstNonAscii)
        return (c >= U'a' && c <= U'z') ? c - 32 : c;

    const UnicodeUpperMapping* end = kUnicodeUpperTable + kUnicodeUpperTableSize;
    // lower_bound needs the table sorted ascending by its lower field. A code point missing from
    // the table comes back unchanged.
    const UnicodeUpperMapping* found = std::lower_bound(
        kUnicodeUpperTable, end, c, [](const UnicodeUpperMapping& m, char32_t value) { return m.lower < value; });
    return (found != end && found->lower == c) ? found->upper : c;
}

char32_t ToLowerWChar32(char32_t c)
{
    // Non-ASCII code points pass through untouched, so outside ASCII this is not the inverse of
    // ToUpperWChar32.
    return (c >= U'A' && c <= U'Z') ? c + 32 : c;
}

LString& strupr(LString& s)
{
    for (char32_t& c : s)
        c = ToUpperWChar32(c);
    return s;
}

LString& strlwr(LString& s)
{
    for (char32_t& c : s)
        c = ToLowerWChar32(c);
    return s;
}

int stricmp(const LString& a, const LString& b)
{
    const auto isUpper = [](char32_t c) { return c >= U'A' && c <= U'Z'; };
    const auto isLower = [](char32_t c) { return c >= U'a' && c <= U'z'; };

    for (size_t i = 0;; ++i)
    {
        // A string that is a prefix of the other orders first.
        if (i == b.size())
            return i == a.size() ? 0 : 1;
        if (i == a.size())
            return -1;

        char32_t left = a[i];
        char32_t right = b[i];
        // Only the lowercase side is moved up by 32. "abc" against "ABD" reaches 'c' and 'D', 'c'
        // becomes 'C', and 'C' < 'D' gives -1. Non-letters and non-ASCII compare by raw code
        // point.
        if (isUpper(left) && isLower(right))
            right -= 32;
        else if (isLower(left) && isUpper(right))
            left -= 32;

        if (left != right)
            return left < right ? -1 : 1;
    }
}

void SafetyString(LString& s)
{
    std::replace(s.begin(), s.end(), U'%', U' ');
}

namespace {

constexpr wchar_t kHighSurrogateFirst = 0xD800;
constexpr wchar_t kHighSurrogateLast = 0xDBFF;
constexpr wchar_t kLowSurrogateFirst = 0xDC00;
constexpr wchar_t kLowSurrogateLast = 0xDFFF;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr int kSurrogateBits = 10;
constexpr char32_t kSurrogateMask = (1u << kSurrogateBits) - 1;

}  // namespace

bool IsSurrogateCharacter(wchar_t c)
{
    // The range spans both the high and the low halves, so either half of a pair counts.
    return c >= kHighSurrogateFirst && c <= kLowSurrogateLast;
}

bool RequiresSurrogateEncoding(char32_t c)
{
    return c >= kFirstSupplementary;
}

char32_t DecodeSurrogatePair(wchar_t high, wchar_t low)
{
    if (high < kHighSurrogateFirst || high > kHighSurrogateLast || low < kLowSurrogateFirst || low > kLowSurrogateLast)
        return kUnrepresentable;
    // For high 0xD83D and low 0xDE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return kFirstSupplementary + (char32_t(high - kHighSurrogateFirst) << kSurrogateBits) +
           char32_t(low - kLowSurrogateFirst);
}

void EncodeSurrogatePair(char32_t c, wchar_t& high, wchar_t& low)
{
    // This reverses the decode. 0x1F600 leaves offset 0xF600, whose top ten bits, 0x3D, go into
    // the high half and whose bottom ten, 0x200, go into the low half.
    const char32_t offset = c - kFirstSupplementary;
    high = wchar_t(kHighSurrogateFirst | wchar_t(offset >> kSurrogateBits));
    low = wchar_t(kLowSurrogateFirst | wchar_t(offset & kSurrogateMask));
}
