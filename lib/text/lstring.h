#pragma once

#include <string>

// The displayed string: one Unicode code point per element. It carries no
// encoding; only the Unicode text reader decodes UTF-8 into it.
using LString = std::u32string;

// Narrow text becomes one code point per byte and back again; anything of
// 128 or more becomes '?', so only plain ASCII survives the trip.
LString MakeLString(const char* s);
LString MakeLString(const std::string& s);
LString ToLString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string LStringToString(const LString& s);

// Fills values into a translated phrase: "*N" becomes the text given for the
// flag 'N'. Every asterisk disappears; "*Q" without a pair for 'Q' leaves "Q".
struct StringReplacement
{
    char flag;
    LString text;
};

LString ReplaceFlags(const LString& text, const StringReplacement* replacements, int count);
LString ReplaceFlags(const LString& text, char flag1, const LString& text1);
LString ReplaceFlags(const LString& text, char flag1, const LString& text1, char flag2, const LString& text2);
LString ReplaceFlags(const LString& text, char flag1, const LString& text1, char flag2, const LString& text2,
                     char flag3, const LString& text3);
LString ReplaceFlags(const LString& text, char flag1, const LString& text1, char flag2, const LString& text2,
                     char flag3, const LString& text3, char flag4, const LString& text4);

// Upper-casing covers every script (Unicode 5.1 simple mappings of
// lowercase letters); lower-casing touches only the ASCII letters.
char32_t ToUpperWChar32(char32_t c);
char32_t ToLowerWChar32(char32_t c);
LString& strupr(LString& s);
LString& strlwr(LString& s);

// -1, 0 or 1; ASCII letters fold only against letters of the other case.
int stricmp(const LString& a, const LString& b);

// Turns every '%' into a space.
void SafetyString(LString& s);

// UTF-16 surrogates, for 16-bit wide characters. A wide character here is
// a signed 32-bit value.
bool IsSurrogateCharacter(wchar_t c);
bool RequiresSurrogateEncoding(char32_t c);
// '?' when the pair is out of range.
char32_t DecodeSurrogatePair(wchar_t high, wchar_t low);
// No range check on c.
void EncodeSurrogatePair(char32_t c, wchar_t& high, wchar_t& low);
