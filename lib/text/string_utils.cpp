/*
 * Gives std::string and character arrays the vocabulary of the C string functions. Comparisons and
 * case changes defer to the C library on the contents. Copies and replacements stay within a
 * caller's stated array size. Formatting grows a std::string until the output fits.
 */
#include "text/string_utils.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <strings.h>

#include "debug/debug_utils.h"
#include "tosser/fast_list.h"

namespace {

// The working size a formatted string starts from, so most lines format in
// one pass.
constexpr size_t kFormatStartSize = 1024;

}  // namespace

int strcmp(const std::string& a, const char* b)
{
    return ::strcmp(a.c_str(), b);
}

int strcmp(const char* a, const std::string& b)
{
    // Swapping the arguments and negating the result keeps the sign right for the reversed order.
    return -strcmp(b, a);
}

int strcmp(const std::string& a, const std::string& b)
{
    return ::strcmp(a.c_str(), b.c_str());
}

int stricmp(const char* a, const char* b)
{
    return strcasecmp(a, b);
}

int stricmp(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b);
}

int stricmp(const char* a, const std::string& b)
{
    return -stricmp(b, a);
}

int stricmp(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str());
}

char* strdup(const std::string& s)
{
    return ::strdup(s.c_str());
}

std::string& strcpy(std::string& out, const char* in)
{
    out = in;
    return out;
}

char* strcpy(char* out, size_t outSize, const std::string& in)
{
    if (outSize == 0)
        return out;
    // strlen stops at the first embedded null, so only the text before it is copied. With outSize
    // 4 and "hello": 5 characters, 3 copied, out holds "hel" and a line is logged.
    const size_t length = ::strlen(in.c_str());
    const size_t copied = std::min(length, outSize - 1);
    if (copied < length)
        AppDebugOut("strcpy : WARNING truncated %zu characters to %zu to fit the array\n", length, copied);
    ::memcpy(out, in.c_str(), copied);
    out[copied] = '\0';
    return out;
}

int atoi(const std::string& s)
{
    // Base 10 only; text that does not start with a number gives 0.
    return static_cast<int>(::strtol(s.c_str(), nullptr, 10));
}

float atof(const std::string& s)
{
    return static_cast<float>(::strtod(s.c_str(), nullptr));
}

int vsprintf(std::string& out, const char* format, va_list args)
{
    if (out.size() < kFormatStartSize)
        out.resize(kFormatStartSize);

    // Each pass needs its own copy of the arguments: a va_list that has been
    // walked once cannot be walked again.
    for (int pass = 0; pass < 2; ++pass)
    {
        va_list copy;
        va_copy(copy, args);
        // The size passed is one more than the length because the terminator slot after the
        // string's characters is writable too.
        const int length = ::vsnprintf(out.data(), out.size() + 1, format, copy);
        va_end(copy);

        if (length < 0)
            return -1;
        // With a 1024 start, a 1500-character result returns 1500 from the first pass. The string
        // grows to 1500 and the second pass fits.
        if (static_cast<size_t>(length) <= out.size())
        {
            out.resize(length);
            return length;
        }
        // vsnprintf told us the exact size; the second pass fits.
        out.resize(length);
    }
    return -1;
}

int sprintf(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = vsprintf(out, format, args);
    va_end(args);
    return length;
}

std::string ToString(const char* format, ...)
{
    std::string result;
    va_list args;
    va_start(args, format);
    vsprintf(result, format, args);
    va_end(args);
    return result;
}

std::string& strlwr(std::string& s)
{
    for (char& c : s)
        c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string& strupr(std::string& s)
{
    for (char& c : s)
        c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
    return s;
}

char* newStr(const char* s)
{
    if (!s)
        return nullptr;
    const size_t size = ::strlen(s) + 1;
    char* copy = new char[size];
    ::memcpy(copy, s, size);
    return copy;
}

void SafetyString(char* s)
{
    for (; s && *s; ++s)
        if (*s == '%')
            *s = ' ';
}

void SafetyString(std::string& s)
{
    std::replace(s.begin(), s.end(), '%', ' ');
}

std::string& StripTrailingWhitespace(std::string& s)
{
    static const std::string whitespace = " \n\r";
    const size_t last = s.find_last_not_of(whitespace);
    if (last != std::string::npos)
        s.erase(last + 1);
    return s;
}

void StripTrailingWhitespace(char* s)
{
    if (!s)
        return;
    for (size_t i = ::strlen(s); i > 0 && (s[i - 1] == ' ' || s[i - 1] == '\n' || s[i - 1] == '\r'); --i)
        s[i - 1] = '\0';
}

int SplitString(const std::string& text, char separator, FastList<std::string>& out)
{
    size_t start = 0;
    // "a,,b" gives "a", "" and "b"; an empty text still gives one empty piece.
    for (size_t found = text.find(separator); found != std::string::npos; found = text.find(separator, start))
    {
        out.PutData(text.substr(start, found - start));
        start = found + 1;
    }
    out.PutData(text.substr(start));
    // The size includes anything the list held before the call.
    return out.Size();
}

bool StringReplace(const char* find, const char* replace, char* text, size_t textSize)
{
    if (!find || !replace || !text || textSize == 0)
        return false;
    const size_t findLength = ::strlen(find);
    // An empty find would match everywhere, so text is left as it is and success is reported.
    if (findLength == 0)
        return true;

    std::string result;
    const char* p = text;
    // The result is built apart from text, so a replace containing find is never searched again:
    // turning "ab" into "xab" on "ab" gives "xab" once.
    for (const char* match = ::strstr(p, find); match; match = ::strstr(p, find))
    {
        result.append(p, match);
        result += replace;
        p = match + findLength;
    }
    result += p;

    // The result needs room for its terminator as well, hence >=.
    if (result.size() >= textSize)
    {
        AppDebugOut("StringReplace : ERROR result of %zu characters does not fit %zu bytes, left '%s' unchanged\n",
                    result.size(), textSize, text);
        return false;
    }
    ::memcpy(text, result.c_str(), result.size() + 1);
    return true;
}
