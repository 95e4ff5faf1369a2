#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

template <class T> class FastList;

// Narrow strings (names, keys, paths, file contents) get the vocabulary of
// the C string functions as overloads, so code reads the same whether it
// holds a std::string or a character array.

int strcmp(const std::string& a, const char* b);
int strcmp(const char* a, const std::string& b);
int strcmp(const std::string& a, const std::string& b);

// Case-insensitive over the ASCII letters only.
int stricmp(const char* a, const char* b);
int stricmp(const std::string& a, const char* b);
int stricmp(const char* a, const std::string& b);
int stricmp(const std::string& a, const std::string& b);

// Heap copy, freed by the caller with free().
char* strdup(const std::string& s);

std::string& strcpy(std::string& out, const char* in);
// Copies into a caller's array, truncating (and logging) rather than
// running past its end; the result is always terminated.
char* strcpy(char* out, size_t outSize, const std::string& in);
template <size_t N>
char* strcpy(char (&out)[N], const std::string& in)
{
    return strcpy(out, N, in);
}

int atoi(const std::string& s);
float atof(const std::string& s);

// Formats into the string, which then holds exactly the formatted text.
// Returns its length, or -1 when the format cannot be rendered.
int vsprintf(std::string& out, const char* format, va_list args);
int sprintf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string ToString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ASCII letters only, in place.
std::string& strlwr(std::string& s);
std::string& strupr(std::string& s);

// Copy in a new[] array, freed by the caller with delete[]; null gives null.
char* newStr(const char* s);

// Turns every '%' into a space so the text can safely reach a format string.
void SafetyString(char* s);
void SafetyString(std::string& s);

// Trailing spaces, '\n' and '\r' (not tabs). The string form leaves a string
// made only of those characters as it is; the array form empties it.
std::string& StripTrailingWhitespace(std::string& s);
void StripTrailingWhitespace(char* s);

// Appends the pieces between separators (empty ones too) to the list and
// returns the list's new size.
int SplitString(const std::string& text, char separator, FastList<std::string>& out);

// Replaces every occurrence of find in text (an array of textSize bytes),
// resuming after each whole match. When the result would not fit, text is
// left unchanged, a line is logged and false returned.
bool StringReplace(const char* find, const char* replace, char* text, size_t textSize);
template <size_t N>
bool StringReplace(const char* find, const char* replace, char (&text)[N])
{
    return StringReplace(find, replace, text, N);
}

// Orders narrow strings by stricmp, for maps and sets keyed by names.
struct CaseInsensitiveLess
{
    bool operator()(const std::string& a, const std::string& b) const { return stricmp(a, b) < 0; }
};
