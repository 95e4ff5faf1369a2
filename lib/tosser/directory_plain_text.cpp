// The plain-text form of a Directory: the format of saves, preferences and
// most data files. Tokens are separated by space, tab, line ends, ":" and
// ","; a token in double quotes may hold separators. "BEGIN name" opens a
// child, "END" closes it, and any other token is an item's name followed on
// the same line by its value, whose type is read from its text.
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <ostream>
#include <string_view>
#include <vector>

#include <emmintrin.h>

#include "debug/debug_utils.h"
#include "filesys/text_reader.h"
#include "tosser/directory.h"

namespace
{

constexpr std::string_view kBegin = "BEGIN";
constexpr std::string_view kEnd = "END";
constexpr std::string_view kEmptyText = "(empty)";
constexpr const char* kIndent = "    ";
constexpr int kOneLineMaxItems = 12;
constexpr size_t kDirectoryNameColumn = 10;
constexpr size_t kItemNameColumn = 20;
constexpr int kFloatDigits = 6;
// %#.6g writes numbers from 1e-4 up to (not including) 1e6 without an
// exponent.
constexpr int kFloatMinFixedExponent = -4;
constexpr int kFloatMaxFixedExponent = 6;
constexpr size_t kWriteChunk = 1 << 16;
// How many items ahead of the one being written are fetched into the cache.
constexpr int kPrefetchAhead = 4;
constexpr int kCacheLine = 64;
// The items of many directories are made in one piece of this size, small
// enough to come from the heap rather than be mapped on its own.
constexpr size_t kSharedMemoryBytes = (64 << 10) - 64;
// A damaged file can hold a million bad lines; the log gets the first few.
constexpr int kMaxLoggedErrors = 20;
// Integers up to 2^24 and these powers of ten are exact floats, so dividing
// one by the other rounds as a correct reader does.
constexpr uint64_t kMaxExactMantissa = 1u << 24;
constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// The separators between tokens are these and the line feed, which also
// ends a line.
constexpr char kBlanks[] = {' ', '\t', '\r', ':', ','};

// What a character can mean to a token, looked up once per byte.
enum CharClass : unsigned char
{
    kSeparator = 1,
    kQuote = 2,
    kLineFeed = 4
};

constexpr std::array<unsigned char, 256> MakeCharClasses()
{
    std::array<unsigned char, 256> classes{};
    for (char c : kBlanks)
        classes[static_cast<unsigned char>(c)] |= kSeparator;
    classes['\n'] |= kSeparator | kLineFeed;
    classes['"'] |= kQuote;
    return classes;
}

constexpr std::array<unsigned char, 256> s_charClasses = MakeCharClasses();

unsigned char ClassOf(char c)
{
    return s_charClasses[static_cast<unsigned char>(c)];
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i])
            return false;
    }
    return true;
}

// Out-of-range integers saturate rather than wrap.
int ParseInt(std::string_view text)
{
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range)
        return text[0] == '-' ? INT_MIN : INT_MAX;
    if (error != std::errc())
        return 0;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Correctly rounded straight to float, as the writer checked it.
float ParseFloat(std::string_view text)
{
    float value = 0.0f;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range)
        return strtof(std::string(text).c_str(), nullptr);
    return error == std::errc() ? value : 0.0f;
}

// A value as an item holds it.
struct Value
{
    unsigned char type = DirectoryData::TypeString;
    int intValue = 0;
    float floatValue = 0.0f;
    bool boolValue = false;
};

// Types a bare value token (digits with at most one ".", maybe after a "-",
// make a number; "true" or "false" in any case a Bool; anything else stays
// a String) and reads it into a fresh value. The short numbers that fill a
// save are read in the same pass over their digits.
void ReadBareValue(std::string_view text, Value& value)
{
    constexpr int kMaxExactDigits = 18;
    if (text.empty() || !(IsDigit(text[0]) || text[0] == '-'))
    {
        if (EqualsNoCase(text, "true") || EqualsNoCase(text, "false"))
        {
            value.type = DirectoryData::TypeBool;
            value.boolValue = text == "true";
        }
        return;
    }
    bool negative = text[0] == '-';
    uint64_t mantissa = 0;
    int digits = 0;
    int points = 0;
    int decimals = 0;
    for (size_t i = negative ? 1 : 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c == '.')
        {
            ++points;
            continue;
        }
        if (!IsDigit(c))
            return;
        if (digits < kMaxExactDigits)
            mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
        ++digits;
        decimals += points;
    }
    if (points == 0)
    {
        value.type = DirectoryData::TypeInt;
        if (digits > kMaxExactDigits)
            value.intValue = ParseInt(text);
        else
            value.intValue = static_cast<int>(std::clamp<long long>(
                negative ? -static_cast<long long>(mantissa) : static_cast<long long>(mantissa), INT_MIN, INT_MAX));
    }
    else if (points == 1)
    {
        value.type = DirectoryData::TypeFloat;
        if (digits == 0 || digits > kMaxExactDigits || mantissa > kMaxExactMantissa ||
            decimals >= static_cast<int>(std::size(kPowersOfTen)))
        {
            value.floatValue = ParseFloat(text);
        }
        else
        {
            float magnitude = static_cast<float>(static_cast<int32_t>(mantissa)) / kPowersOfTen[decimals];
            value.floatValue = negative ? -magnitude : magnitude;
        }
    }
}

int TypeOfToken(std::string_view text)
{
    Value value;
    ReadBareValue(text, value);
    return value.type;
}

// The six significant digits and decimal exponent of %#.6g when that form
// reads back as exactly this float and needs no exponent; false otherwise.
// Such a float is m / 10^k for a six-digit m, and a float division of two
// exact floats rounds as a reader does, so one division tells.
bool SixDigitForm(float value, char* digits, int* exponent)
{
    constexpr int kMinMantissa = 100000;
    constexpr int kMaxMantissa = 999999;
    static constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    // 10^e for e from kFloatMinFixedExponent + 1 up to kFloatMaxFixedExponent.
    static constexpr double kDecades[] = {1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    double magnitude = std::fabs(static_cast<double>(value));
    if (magnitude == 0.0)
    {
        std::fill_n(digits, kFloatDigits, '0');
        *exponent = 0;
        return true;
    }
    int below = kFloatMinFixedExponent;
    while (below < kFloatMaxFixedExponent && magnitude >= kDecades[below - kFloatMinFixedExponent])
        ++below;
    // The exponent the rounded value has: the magnitude's own, or one more
    // when rounding carries into a seventh digit.
    for (int e = below; e <= below + 1 && e < kFloatMaxFixedExponent; ++e)
    {
        int k = kFloatDigits - 1 - e;
        long long mantissa = std::llround(magnitude * kScales[k]);
        if (mantissa < kMinMantissa || mantissa > kMaxMantissa ||
            static_cast<float>(mantissa) / kPowersOfTen[k] != static_cast<float>(magnitude))
            continue;
        for (int i = kFloatDigits - 1; i >= 0; --i, mantissa /= 10)
            digits[i] = static_cast<char>('0' + mantissa % 10);
        *exponent = e;
        return true;
    }
    return false;
}

// How a name or string must be written to come back whole and as itself.
struct TokenForm
{
    bool quoted = false;
    // A line feed, or a quote inside a quoted token: no form carries it.
    bool broken = false;
};

TokenForm FormOf(std::string_view text, bool value)
{
    TokenForm form;
    if (text.empty())
        return form;
    unsigned char seen = 0;
    for (char c : text)
        seen |= ClassOf(c);
    form.quoted = text[0] == '#' || (seen & kSeparator) || text == kBegin || text == kEnd;
    // A string that a bare token would turn into a number or a bool.
    if (value && !form.quoted)
        form.quoted = text == kEmptyText || TypeOfToken(text) != DirectoryData::TypeString;
    form.broken = (seen & kLineFeed) || ((form.quoted || text[0] == '"') && (seen & kQuote));
    return form;
}

} // namespace

// ---- Writing -----------------------------------------------------------------

// Builds the text in a buffer handed to the stream in large pieces: a stream
// insertion per token costs more than the formatting.
class DirectoryPlainTextWriter
{
public:
    explicit DirectoryPlainTextWriter(std::ostream& stream) : m_stream(stream), m_buffer(new char[kWriteChunk]) {}
    ~DirectoryPlainTextWriter() { Flush(); }
    DirectoryPlainTextWriter(const DirectoryPlainTextWriter&) = delete;
    DirectoryPlainTextWriter& operator=(const DirectoryPlainTextWriter&) = delete;

    void WriteDirectory(const Directory& dir, int depth, bool oneItemPerLine);
    void WriteToken(const std::string& text, bool value);

private:
    void WriteItem(const DirectoryData& data, int depth, bool oneLine);
    void WriteValue(const DirectoryData& data);
    void WriteFloat(float value);
    void Indent(int depth);
    void Pad(size_t length, size_t column);

    void Append(const char* text, size_t size);
    void Append(std::string_view text) { Append(text.data(), text.size()); }
    void Put(char c)
    {
        if (m_used == kWriteChunk)
            Flush();
        m_buffer[m_used++] = c;
    }
    void Flush();

    std::ostream& m_stream;
    std::unique_ptr<char[]> m_buffer;
    size_t m_used = 0;
};

void DirectoryPlainTextWriter::Flush()
{
    m_stream.write(m_buffer.get(), static_cast<std::streamsize>(m_used));
    m_used = 0;
}

void DirectoryPlainTextWriter::Append(const char* text, size_t size)
{
    if (size > kWriteChunk - m_used)
    {
        Flush();
        if (size > kWriteChunk)
        {
            m_stream.write(text, static_cast<std::streamsize>(size));
            return;
        }
    }
    memcpy(m_buffer.get() + m_used, text, size);
    m_used += size;
}

void DirectoryPlainTextWriter::Indent(int depth)
{
    for (int i = 0; i < depth; ++i)
        Append(kIndent);
}

void DirectoryPlainTextWriter::Pad(size_t length, size_t column)
{
    static constexpr char kSpaces[] = "                    ";
    static_assert(sizeof(kSpaces) > kItemNameColumn);
    if (length < column)
        Append(kSpaces, column - length);
}

void DirectoryPlainTextWriter::WriteToken(const std::string& text, bool value)
{
    if (text.empty())
    {
        Append(kEmptyText);
        return;
    }
    TokenForm form = FormOf(text, value);
    if (form.broken)
        AppDebugOut("Directory WARNING : '%s' cannot be written as plain text intact\n", text.c_str());
    if (form.quoted)
        Put('"');
    Append(text);
    if (form.quoted)
        Put('"');
}
void DirectoryPlainTextWriter::WriteFloat(float value)
{
    char text[64];
    if (!std::isfinite(value))
    {
        int length = snprintf(text, sizeof(text), "%#.6g", static_cast<double>(value));
        Append(text, static_cast<size_t>(length));
        return;
    }
    char digits[kFloatDigits];
    int exponent = 0;
    if (!SixDigitForm(value, digits, &exponent))
    {
        // The shortest digits that read back as this float, in full and
        // with a point so that they read back as a Float.
        auto fixed = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed);
        Append(text, static_cast<size_t>(fixed.ptr - text));
        if (std::find(text, fixed.ptr, '.') == fixed.ptr)
            Put('.');
        return;
    }
    // Six digits with the point placed by the exponent, as %#.6g does.
    char* out = text;
    if (std::signbit(value))
        *out++ = '-';
    if (exponent >= 0)
    {
        out = std::copy(digits, digits + exponent + 1, out);
        *out++ = '.';
        out = std::copy(digits + exponent + 1, digits + kFloatDigits, out);
    }
    else
    {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -exponent - 1, '0');
        out = std::copy(digits, digits + kFloatDigits, out);
    }
    Append(text, static_cast<size_t>(out - text));
}

void DirectoryPlainTextWriter::WriteValue(const DirectoryData& data)
{
    char text[16];
    switch (data.GetType())
    {
        case DirectoryData::TypeInt:
        {
            auto result = std::to_chars(text, text + sizeof(text), data.GetInt());
            Append(text, static_cast<size_t>(result.ptr - text));
            break;
        }
        case DirectoryData::TypeFloat:
            if (data.HasExactText())
                Append(data.GetString());
            else
                WriteFloat(data.GetFloat());
            break;
        case DirectoryData::TypeString:
            WriteToken(data.GetString(), true);
            break;
        case DirectoryData::TypeBool:
            Append(data.GetBool() ? std::string_view("true") : std::string_view("false"));
            break;
        default:
            AppDebugOut("Directory ERROR : Writing Plain Text, unsupported data type\n");
            Put('\n');
            break;
    }
}

void DirectoryPlainTextWriter::WriteItem(const DirectoryData& data, int depth, bool oneLine)
{
    if (!oneLine)
        Indent(depth + 1);
    WriteToken(data.GetName(), false);
    Put(' ');
    if (!oneLine)
        Pad(data.GetName().size(), kItemNameColumn);
    WriteValue(data);
    Append(oneLine ? std::string_view("  ") : std::string_view("  \n"));
}

void DirectoryPlainTextWriter::WriteDirectory(const Directory& dir, int depth, bool oneItemPerLine)
{
    // The slot counts, not the entries: a directory that once held a child
    // or more than twelve items keeps the longer form.
    bool oneLine = !oneItemPerLine && dir.NumDirectorySlots() == 0 && dir.NumDataSlots() <= kOneLineMaxItems;
    if (depth >= 0)
    {
        Indent(depth);
        Append("BEGIN ");
        WriteToken(dir.GetName(), false);
        Pad(dir.GetName().size(), kDirectoryNameColumn);
        Put(' ');
    }
    if (!oneLine)
        Put('\n');
    for (int i = 0; i < dir.NumDataSlots(); ++i)
    {
        // An item spans two cache lines or three; its name, type and number
        // may lie on either side of the first boundary.
        if (const DirectoryData* ahead = dir.GetDataAt(i + kPrefetchAhead))
        {
            __builtin_prefetch(ahead);
            __builtin_prefetch(reinterpret_cast<const char*>(ahead) + kCacheLine);
        }
        if (const DirectoryData* data = dir.GetDataAt(i))
            WriteItem(*data, depth, oneLine);
    }
    for (int i = 0; i < dir.NumDirectorySlots(); ++i)
    {
        // A tree lies all over the heap. Each step ahead fetches what the
        // step before made reachable: a child, then its slots, then its
        // first items.
        if (const Directory* third = dir.GetDirectoryAt(i + 3))
            __builtin_prefetch(&third->m_items);
        if (const Directory* second = dir.GetDirectoryAt(i + 2))
            second->m_items.Prefetch();
        if (const Directory* next = dir.GetDirectoryAt(i + 1))
        {
            for (int k = 0; k < kPrefetchAhead; ++k)
                __builtin_prefetch(next->GetDataAt(k));
        }
        if (const Directory* child = dir.GetDirectoryAt(i))
            WriteDirectory(*child, depth + 1, oneItemPerLine);
    }
    if (depth < 0)
        return;
    if (!oneLine)
        Indent(depth);
    Append("END\n");
}

// ---- Reading -----------------------------------------------------------------

namespace
{

constexpr std::ptrdiff_t kVectorBytes = 16;
constexpr std::ptrdiff_t kWindowBytes = 64;

__m128i Load16(const char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// One bit per byte, set where the byte is c.
uint64_t BitsOf(__m128i bytes, char c)
{
    return static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
}

uint64_t BlankBits(__m128i bytes)
{
    uint64_t bits = 0;
    for (char c : kBlanks)
        bits |= BitsOf(bytes, c);
    return bits;
}

const char* FindQuoteOrLineFeed(const char* p, const char* end)
{
    for (; end - p >= kVectorBytes; p += kVectorBytes)
    {
        __m128i bytes = Load16(p);
        if (uint64_t found = BitsOf(bytes, '"') | BitsOf(bytes, '\n'))
            return p + std::countr_zero(found);
    }
    while (p < end && *p != '"' && *p != '\n')
        ++p;
    return p;
}

struct Token
{
    std::string_view text;
    bool quoted = false;
};

enum class TokenResult
{
    // The line has no more tokens.
    None,
    Found,
    // A quote without its closing quote: the rest of the line is lost.
    Unterminated
};

// Tokens cut straight from text of whole lines; the end of the text ends a
// line too. Most of a save's bytes are padding and short tokens: looked at a
// byte at a time, or even sixteen, each step waits on the one before. So the
// separators of 64 bytes at a time are kept as bits, and a token's start
// and end are found by counting bits.
class TextTokens
{
public:
    TextTokens(const char* begin, const char* end) : m_pos(begin), m_end(end) { LoadWindow(begin); }

    const char* Position() const { return m_pos; }

    // The next token of the current line.
    TokenResult Next(Token& token)
    {
        m_pos = SkipBlanks(m_pos);
        if (m_pos == m_end || *m_pos == '\n')
            return TokenResult::None;
        if (*m_pos == '"')
        {
            const char* close = FindQuoteOrLineFeed(m_pos + 1, m_end);
            if (close == m_end || *close == '\n')
            {
                m_pos = close;
                return TokenResult::Unterminated;
            }
            token.text = std::string_view(m_pos + 1, static_cast<size_t>(close - m_pos - 1));
            token.quoted = true;
            m_pos = close + 1;
            return TokenResult::Found;
        }
        const char* start = m_pos;
        m_pos = FindSeparator(m_pos);
        token.text = std::string_view(start, static_cast<size_t>(m_pos - start));
        token.quoted = false;
        return TokenResult::Found;
    }

    // Once Next found no more tokens: moves to the start of the next line;
    // false when the text has none.
    bool NextLine()
    {
        if (m_pos == m_end)
            return false;
        ++m_pos;
        return m_pos != m_end;
    }

    // A comment line: on to its line feed.
    void SkipLine()
    {
        const void* lineFeed = memchr(m_pos, '\n', static_cast<size_t>(m_end - m_pos));
        m_pos = lineFeed ? static_cast<const char*>(lineFeed) : m_end;
    }

private:
    // Past the end of the text every byte reads as a line feed, so that
    // every search stops there.
    void LoadWindow(const char* at)
    {
        char padded[kWindowBytes];
        const char* bytes = at;
        if (m_end - at < kWindowBytes)
        {
            memset(padded, '\n', sizeof(padded));
            memcpy(padded, at, static_cast<size_t>(m_end - at));
            bytes = padded;
        }
        m_window = at;
        uint64_t blank = 0;
        m_separator = 0;
        for (int i = 0; i < kWindowBytes / kVectorBytes; ++i)
        {
            __m128i chunk = Load16(bytes + i * kVectorBytes);
            uint64_t chunkBlank = BlankBits(chunk);
            blank |= chunkBlank << (i * kVectorBytes);
            m_separator |= (chunkBlank | BitsOf(chunk, '\n')) << (i * kVectorBytes);
        }
        m_nonBlank = ~blank;
    }

    // The first byte from p whose bit is set in the window's mask, loading
    // windows as it goes; the padding past the end stops every search.
    const char* FindMarked(const char* p, const uint64_t TextTokens::*mask)
    {
        while (true)
        {
            std::ptrdiff_t offset = p - m_window;
            if (offset < 0 || offset >= kWindowBytes)
            {
                LoadWindow(p);
                offset = 0;
            }
            if (uint64_t found = this->*mask >> offset)
                return p + std::countr_zero(found);
            p = m_window + kWindowBytes;
        }
    }

    const char* SkipBlanks(const char* p) { return FindMarked(p, &TextTokens::m_nonBlank); }
    // The first separator, the line feed included, or the end.
    const char* FindSeparator(const char* p) { return FindMarked(p, &TextTokens::m_separator); }

    const char* m_pos;
    const char* m_end;
    // 64 bytes of the text from here on, with a bit per byte for what is
    // not a separator other than the line feed, and for all separators.
    const char* m_window = nullptr;
    uint64_t m_nonBlank = 0;
    uint64_t m_separator = 0;
};

} // namespace

// Reads tokens into a tree without recursion, keeping the directories that
// are open. Each directory's items are made as they are read, next to each
// other in memory shared with other directories, and handed over when it
// closes: so each is written once, where it stays, and the tree costs few
// allocations. The text is taken from the reader many lines at a time.
class DirectoryPlainTextParser
{
public:
    DirectoryPlainTextParser(TextReader* reader, Directory* root) : m_reader(reader) { Open(root); }
    ~DirectoryPlainTextParser();
    DirectoryPlainTextParser(const DirectoryPlainTextParser&) = delete;
    DirectoryPlainTextParser& operator=(const DirectoryPlainTextParser&) = delete;

    bool Parse();

private:
    struct Level
    {
        Directory* dir = nullptr;
        // The items read so far: numItems made, room for capacity, in
        // memory that the run holds on to.
        DirectoryData* items = nullptr;
        int numItems = 0;
        int capacity = 0;
        SharedEntryMemory* memory = nullptr;
        std::vector<Directory*> children;
    };

    enum class Step
    {
        Continue,
        Stop
    };

    // Reads text of whole lines; returns where the reading stopped, or null
    // when the text is used up.
    const char* ParseText(const char* begin, const char* end, bool startsLine);
    void StartLine(TextTokens& tokens);
    Step ParseBegin(TextTokens& tokens);
    Step ParseEnd();
    void ParseItem(const Token& name, TextTokens& tokens);
    void Open(Directory* dir);
    // Hands the held entries to the innermost directory and closes it.
    void Close();

    // Where the next item of the level goes. The run grows in place while
    // nothing was made after it and the memory has room; otherwise it moves
    // to room for twice as many.
    void* NextItemPlace(Level& level);
    void MoveRun(Level& level, int capacity);
    // Whether the level's run, room included, is the last thing made in
    // m_memory.
    bool IsLastMade(const Level& level) const;
    // Gives back the room a run has not used, while it is the last thing
    // made.
    void Trim(Level& level);

    void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));

    TextReader* m_reader;
    std::vector<Level> m_levels;
    int m_depth = 0;
    int m_lineNumber = 0;
    const char* m_lineStart = nullptr;
    int m_errors = 0;
    // The memory items are being made in, held by the parser.
    SharedEntryMemory* m_memory = nullptr;
    size_t m_memoryUsed = 0;
    size_t m_memorySize = 0;
};

DirectoryPlainTextParser::~DirectoryPlainTextParser()
{
    // Whatever was read belongs to the tree, also when reading stopped early.
    while (m_depth > 0)
        Close();
    if (m_memory)
        m_memory->Release();
    if (m_errors > kMaxLoggedErrors)
        AppDebugOut("ERROR in Directory::ReadPlainText : %d more errors in '%s'\n", m_errors - kMaxLoggedErrors,
                    m_reader->GetFilename().c_str());
}

void DirectoryPlainTextParser::Error(const char* format, ...)
{
    if (++m_errors > kMaxLoggedErrors)
        return;
    char message[512];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    AppDebugOut("ERROR in Directory::ReadPlainText : %s at line %d of '%s'\n", message, m_lineNumber,
                m_reader->GetFilename().c_str());
}

void DirectoryPlainTextParser::Open(Directory* dir)
{
    if (m_depth > 0)
        Trim(m_levels[m_depth - 1]);
    if (m_depth == static_cast<int>(m_levels.size()))
        m_levels.emplace_back();
    m_levels[m_depth].dir = dir;
    ++m_depth;
}

void DirectoryPlainTextParser::Close()
{
    Level& level = m_levels[--m_depth];
    NamedSlots<DirectoryData>& items = level.dir->m_items;
    if (level.numItems > 0)
    {
        Trim(level);
        if (!items.HoldsSharedEntries())
        {
            items.AddShared(level.items, level.numItems, level.memory, nullptr);
        }
        else
        {
            // A directory read into twice: its first run stays shared, and
            // these go on the heap.
            items.Reserve(level.numItems);
            for (int i = 0; i < level.numItems; ++i)
            {
                items.Add(new DirectoryData(std::move(level.items[i])));
                level.items[i].~DirectoryData();
            }
        }
        level.memory->Release();
    }
    NamedSlots<Directory>& children = level.dir->m_children;
    children.Reserve(static_cast<int>(level.children.size()));
    for (Directory* child : level.children)
        children.Add(child);
    // The level is used again for the next directory at this depth.
    level.dir = nullptr;
    level.items = nullptr;
    level.numItems = 0;
    level.capacity = 0;
    level.memory = nullptr;
    level.children.clear();
}

void* DirectoryPlainTextParser::NextItemPlace(Level& level)
{
    if (level.numItems == level.capacity)
    {
        if (IsLastMade(level) && sizeof(DirectoryData) <= m_memorySize - m_memoryUsed)
        {
            m_memoryUsed += sizeof(DirectoryData);
            ++level.capacity;
        }
        else
        {
            MoveRun(level, std::max(1, level.numItems * 2));
        }
    }
    return level.items + level.numItems++;
}

void DirectoryPlainTextParser::MoveRun(Level& level, int capacity)
{
    size_t bytes = sizeof(DirectoryData) * static_cast<size_t>(capacity);
    if (!m_memory || bytes > m_memorySize - m_memoryUsed)
    {
        if (m_memory)
            m_memory->Release();
        m_memorySize = std::max(kSharedMemoryBytes, bytes);
        m_memory = SharedEntryMemory::Make(m_memorySize);
        m_memoryUsed = 0;
    }
    auto* items = reinterpret_cast<DirectoryData*>(m_memory->Entries() + m_memoryUsed);
    m_memoryUsed += bytes;
    for (int i = 0; i < level.numItems; ++i)
    {
        new (items + i) DirectoryData(std::move(level.items[i]));
        level.items[i].~DirectoryData();
    }
    m_memory->Hold(1);
    if (level.memory)
        level.memory->Release();
    level.items = items;
    level.capacity = capacity;
    level.memory = m_memory;
}

bool DirectoryPlainTextParser::IsLastMade(const Level& level) const
{
    return level.memory && level.memory == m_memory &&
           m_memory->Entries() + m_memoryUsed == reinterpret_cast<char*>(level.items + level.capacity);
}

void DirectoryPlainTextParser::Trim(Level& level)
{
    if (!IsLastMade(level))
        return;
    m_memoryUsed -= sizeof(DirectoryData) * static_cast<size_t>(level.capacity - level.numItems);
    level.capacity = level.numItems;
}

bool DirectoryPlainTextParser::Parse()
{
    // Tokens the caller left on the reader's current line come first.
    std::string_view rest = m_reader->GetRestOfLineView();
    if (!rest.empty())
    {
        if (const char* stop = ParseText(rest.data(), rest.data() + rest.size(), false))
        {
            m_reader->SetPosition(stop);
            return m_errors == 0;
        }
    }
    while (true)
    {
        std::string_view lines = m_reader->PeekLines();
        if (lines.empty())
            break;
        int linesBefore = m_lineNumber;
        const char* end = lines.data() + lines.size();
        if (const char* stop = ParseText(lines.data(), end, true))
        {
            // The reader is left where reading token by token would have
            // left it: in the line that stopped us, just after its token.
            m_reader->PassLines(m_lineStart, m_lineNumber - 1 - linesBefore);
            m_reader->ReadLine();
            m_reader->SetPosition(stop);
            return m_errors == 0;
        }
        m_reader->PassLines(end, m_lineNumber - linesBefore);
    }
    // The end of the data closes the root without an "END"; every other
    // directory still open was cut short.
    bool named = m_levels[0].dir->GetName() != Directory::kNewDirectoryName;
    for (int i = m_depth - 1; i >= (named ? 0 : 1); --i)
    {
        ++m_errors;
        AppDebugOut("Error parsing token name '%s' in file '%s'\n", m_levels[i].dir->GetName().c_str(),
                    m_reader->GetFilename().c_str());
    }
    return m_errors == 0;
}

void DirectoryPlainTextParser::StartLine(TextTokens& tokens)
{
    ++m_lineNumber;
    m_lineStart = tokens.Position();
    if (*m_lineStart == '#')
        tokens.SkipLine();
}

const char* DirectoryPlainTextParser::ParseText(const char* begin, const char* end, bool startsLine)
{
    TextTokens tokens(begin, end);
    if (startsLine)
        StartLine(tokens);
    Token token;
    while (true)
    {
        TokenResult result = tokens.Next(token);
        if (result == TokenResult::None)
        {
            if (!tokens.NextLine())
                return nullptr;
            StartLine(tokens);
        }
        else if (result == TokenResult::Unterminated)
        {
            Error("a quote without its closing quote");
        }
        else if (!token.quoted && token.text == kBegin)
        {
            if (ParseBegin(tokens) == Step::Stop)
                return tokens.Position();
        }
        else if (!token.quoted && token.text == kEnd)
        {
            if (ParseEnd() == Step::Stop)
                return tokens.Position();
        }
        else
        {
            ParseItem(token, tokens);
        }
    }
}

DirectoryPlainTextParser::Step DirectoryPlainTextParser::ParseBegin(TextTokens& tokens)
{
    Token name;
    if (tokens.Next(name) != TokenResult::Found)
    {
        // The directory being read ends here.
        Error("BEGIN without a name");
        if (m_depth == 1)
            return Step::Stop;
        Close();
        return Step::Continue;
    }
    if (m_depth > Directory::kMaxDepth)
    {
        Error("directories nested deeper than %d", Directory::kMaxDepth);
        return Step::Stop;
    }
    Directory* child = new Directory();
    // As SetName, an empty name leaves the default.
    if (!name.text.empty())
        child->m_name.assign(name.text);
    m_levels[m_depth - 1].children.push_back(child);
    Open(child);
    return Step::Continue;
}

DirectoryPlainTextParser::Step DirectoryPlainTextParser::ParseEnd()
{
    if (m_depth > 1)
    {
        Close();
        return Step::Continue;
    }
    // The directory the caller asked for ends here; for a whole file's root
    // an "END" has no "BEGIN".
    if (m_levels[0].dir->GetName() == Directory::kNewDirectoryName)
        Error("END without BEGIN");
    return Step::Stop;
}

void DirectoryPlainTextParser::ParseItem(const Token& name, TextTokens& tokens)
{
    Token value;
    TokenResult result = tokens.Next(value);
    if (result == TokenResult::Unterminated)
        Error("a quote without its closing quote");
    else if (result == TokenResult::None)
        Error("no value for '%.*s'", static_cast<int>(name.text.size()), name.text.data());
    if (result != TokenResult::Found)
        value = Token();
    // The text is kept whatever the type, so a string field still gets the
    // "007" that reads as the integer 7.
    std::string_view text = value.quoted || value.text != kEmptyText ? value.text : std::string_view();
    auto* data = new (NextItemPlace(m_levels[m_depth - 1])) DirectoryData(name.text, text);
    if (value.quoted)
        return;
    Value typed;
    ReadBareValue(value.text, typed);
    data->m_type = typed.type;
    data->m_int = typed.intValue;
    data->m_float = typed.floatValue;
    data->m_bool = typed.boolValue;
}

void Directory::WritePlainText(std::ostream& stream, int depth, bool oneItemPerLine) const
{
    stream.setf(std::ios::boolalpha | std::ios::showpoint);
    DirectoryPlainTextWriter writer(stream);
    writer.WriteDirectory(*this, depth, oneItemPerLine);
}

void Directory::WritePlainTextString(std::ostream& stream, const std::string& text)
{
    DirectoryPlainTextWriter writer(stream);
    writer.WriteToken(text, true);
}

std::string Directory::ReadPlainTextString(const std::string& text)
{
    return text == kEmptyText ? std::string() : text;
}

bool Directory::ReadPlaintext(TextReader* reader)
{
    if (!reader)
    {
        AppDebugOut("ERROR in Directory::ReadPlainText : reader is NULL\n");
        return false;
    }
    if (!reader->IsOpen())
    {
        AppDebugOut("ERROR in Directory::ReadPlainText : Unable to open file '%s'\n", reader->GetFilename().c_str());
        return false;
    }
    DirectoryPlainTextParser parser(reader, this);
    return parser.Parse();
}

int DetermineDataType(const char* text)
{
    return TypeOfToken(text ? std::string_view(text) : std::string_view());
}
