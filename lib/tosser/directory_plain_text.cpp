// The plain-text form of a Directory: the format of saves, preferences and
// most data files. Tokens are separated by space, tab, line ends, ":" and
// ","; a token in double quotes may hold separators. "BEGIN name" opens a
// child, "END" closes it, and any other token is an item's name followed on
// the same line by its value, whose type is read from its text.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

#include "debug/debug_utils.h"
#include "filesys/text_reader.h"
#include "tosser/directory.h"

namespace
{

constexpr std::string_view kBegin = "BEGIN";
constexpr std::string_view kEnd = "END";
constexpr std::string_view kEmptyText = "(empty)";
constexpr const char* kRootName = "NewDirectory";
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
// A damaged file can hold a million bad lines; the log gets the first few.
constexpr int kMaxLoggedErrors = 20;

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
    for (unsigned char c : {' ', '\t', '\n', '\r', ':', ','})
        classes[c] |= kSeparator;
    classes['"'] |= kQuote;
    classes['\n'] |= kLineFeed;
    return classes;
}

constexpr std::array<unsigned char, 256> s_charClasses = MakeCharClasses();

unsigned char ClassOf(char c)
{
    return s_charClasses[static_cast<unsigned char>(c)];
}

bool IsSeparator(char c)
{
    return ClassOf(c) & kSeparator;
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

int TypeOfToken(std::string_view text)
{
    if (!text.empty() && (IsDigit(text[0]) || text[0] == '-'))
    {
        int points = 0;
        for (size_t i = 1; i < text.size(); ++i)
        {
            if (text[i] == '.')
                ++points;
            else if (!IsDigit(text[i]))
                return DirectoryData::TypeString;
        }
        if (points == 0)
            return DirectoryData::TypeInt;
        return points == 1 ? DirectoryData::TypeFloat : DirectoryData::TypeString;
    }
    if (EqualsNoCase(text, "true") || EqualsNoCase(text, "false"))
        return DirectoryData::TypeBool;
    return DirectoryData::TypeString;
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
    // Most values are short decimals: their digits and the power of ten are
    // both exact floats, so one division rounds correctly.
    constexpr uint32_t kMaxExactMantissa = 1u << 24;
    constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    bool negative = text[0] == '-';
    uint32_t mantissa = 0;
    int decimals = -1;
    int digits = 0;
    bool exact = true;
    for (size_t i = negative ? 1 : 0; i < text.size() && exact; ++i)
    {
        if (text[i] == '.')
            decimals = 0;
        else
        {
            mantissa = mantissa * 10 + static_cast<uint32_t>(text[i] - '0');
            decimals += decimals >= 0 ? 1 : 0;
            ++digits;
            exact = mantissa <= kMaxExactMantissa;
        }
    }
    if (exact && digits > 0 && decimals < static_cast<int>(std::size(kPowersOfTen)))
    {
        float value = static_cast<float>(mantissa) / kPowersOfTen[decimals < 0 ? 0 : decimals];
        return negative ? -value : value;
    }
    float value = 0.0f;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range)
        return strtof(std::string(text).c_str(), nullptr);
    return error == std::errc() ? value : 0.0f;
}

// The six significant digits and decimal exponent of %#.6g when that form
// reads back as exactly this float and needs no exponent; false otherwise.
// Such a float is m / 10^k for a six-digit m, and a float division of two
// exact floats rounds as a reader does, so one division tells.
bool SixDigitForm(float value, char* digits, int* exponent)
{
    constexpr int kMinMantissa = 100000;
    constexpr int kMaxMantissa = 999999;
    static constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f};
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
        if (const DirectoryData* ahead = dir.GetDataAt(i + kPrefetchAhead))
            __builtin_prefetch(ahead);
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

struct Token
{
    std::string_view text;
    bool quoted = false;
};

enum class TokenResult
{
    None,
    Found,
    // A quote without its closing quote: the rest of the line is lost.
    Unterminated
};

class LineTokens
{
public:
    explicit LineTokens(std::string_view line) : m_line(line) {}

    TokenResult Next(Token& token)
    {
        size_t size = m_line.size();
        while (m_pos < size && IsSeparator(m_line[m_pos]))
            ++m_pos;
        if (m_pos >= size)
            return TokenResult::None;
        if (m_line[m_pos] == '"')
        {
            size_t close = m_line.find('"', m_pos + 1);
            if (close == std::string_view::npos)
            {
                m_pos = size;
                return TokenResult::Unterminated;
            }
            token.text = m_line.substr(m_pos + 1, close - m_pos - 1);
            token.quoted = true;
            m_pos = close + 1;
            return TokenResult::Found;
        }
        size_t start = m_pos;
        while (m_pos < size && !IsSeparator(m_line[m_pos]))
            ++m_pos;
        token.text = m_line.substr(start, m_pos - start);
        token.quoted = false;
        return TokenResult::Found;
    }

private:
    std::string_view m_line;
    size_t m_pos = 0;
};

} // namespace

// Reads tokens into a tree without recursion, keeping the directories that
// are open. Entries read are held back per directory and handed over when it
// closes, so that each directory's arrays are sized once and its items made
// in one allocation.
class DirectoryPlainTextParser
{
public:
    DirectoryPlainTextParser(TextReader* reader, Directory* root) : m_reader(reader) { Open(root); }
    ~DirectoryPlainTextParser();
    DirectoryPlainTextParser(const DirectoryPlainTextParser&) = delete;
    DirectoryPlainTextParser& operator=(const DirectoryPlainTextParser&) = delete;

    bool Parse();

private:
    // An item read whose directory is still open.
    struct Item
    {
        std::string name;
        std::string text;
        int intValue = 0;
        float floatValue = 0.0f;
        unsigned char type = DirectoryData::TypeUnknown;
        bool boolValue = false;
    };

    struct Level
    {
        Directory* dir = nullptr;
        // Kept from one directory to the next at the same depth, so that
        // their strings keep their room: the first numItems are this one's.
        std::vector<Item> items;
        size_t numItems = 0;
        std::vector<Directory*> children;
    };

    enum class Step
    {
        Continue,
        Stop
    };

    Step ParseLine(std::string_view line);
    Step ParseBegin(LineTokens& tokens);
    Step ParseEnd();
    void ParseItem(const Token& name, LineTokens& tokens);
    void Open(Directory* dir);
    // Hands the held entries to the innermost directory and closes it.
    void Close();
    void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));

    TextReader* m_reader;
    std::vector<Level> m_levels;
    int m_depth = 0;
    int m_lineNumber = 0;
    int m_errors = 0;
};

DirectoryPlainTextParser::~DirectoryPlainTextParser()
{
    // Whatever was read belongs to the tree, also when reading stopped early.
    while (m_depth > 0)
        Close();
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
        int count = static_cast<int>(level.numItems);
        DirectoryData* block = items.NewBlock(count);
        items.Reserve(count);
        for (int i = 0; i < count; ++i)
        {
            Item& item = level.items[i];
            DirectoryData& data = block[i];
            data.m_name = std::move(item.name);
            data.m_string = std::move(item.text);
            data.m_type = item.type;
            data.m_int = item.intValue;
            data.m_float = item.floatValue;
            data.m_bool = item.boolValue;
            items.Add(&data);
        }
    }
    NamedSlots<Directory>& children = level.dir->m_children;
    children.Reserve(static_cast<int>(level.children.size()));
    for (Directory* child : level.children)
        children.Add(child);
    level.numItems = 0;
    level.children.clear();
    level.dir = nullptr;
}

bool DirectoryPlainTextParser::Parse()
{
    // Tokens the caller left on the reader's current line come first.
    std::string_view line = m_reader->GetRestOfLineView();
    while (true)
    {
        if (ParseLine(line) == Step::Stop)
            return m_errors == 0;
        if (!m_reader->ReadLine())
            break;
        ++m_lineNumber;
        line = m_reader->GetRestOfLineView();
    }
    // The end of the data closes the root without an "END"; every other
    // directory still open was cut short.
    bool named = m_levels[0].dir->GetName() != kRootName;
    for (int i = m_depth - 1; i >= (named ? 0 : 1); --i)
    {
        ++m_errors;
        AppDebugOut("Error parsing token name '%s' in file '%s'\n", m_levels[i].dir->GetName().c_str(),
                    m_reader->GetFilename().c_str());
    }
    return m_errors == 0;
}

DirectoryPlainTextParser::Step DirectoryPlainTextParser::ParseLine(std::string_view line)
{
    LineTokens tokens(line);
    Token token;
    while (true)
    {
        TokenResult result = tokens.Next(token);
        if (result == TokenResult::None)
            return Step::Continue;
        if (result == TokenResult::Unterminated)
        {
            Error("a quote without its closing quote");
            return Step::Continue;
        }
        if (!token.quoted && token.text == kBegin)
        {
            if (ParseBegin(tokens) == Step::Stop)
                return Step::Stop;
        }
        else if (!token.quoted && token.text == kEnd)
        {
            if (ParseEnd() == Step::Stop)
                return Step::Stop;
        }
        else
        {
            ParseItem(token, tokens);
        }
    }
}

DirectoryPlainTextParser::Step DirectoryPlainTextParser::ParseBegin(LineTokens& tokens)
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
    if (m_levels[0].dir->GetName() == kRootName)
        Error("END without BEGIN");
    return Step::Stop;
}

void DirectoryPlainTextParser::ParseItem(const Token& name, LineTokens& tokens)
{
    Token value;
    TokenResult result = tokens.Next(value);
    if (result == TokenResult::Unterminated)
        Error("a quote without its closing quote");
    else if (result == TokenResult::None)
        Error("no value for '%.*s'", static_cast<int>(name.text.size()), name.text.data());
    if (result != TokenResult::Found)
        value = Token();
    Level& level = m_levels[m_depth - 1];
    if (level.numItems == level.items.size())
        level.items.emplace_back();
    Item& item = level.items[level.numItems++];
    item.name.assign(name.text);
    // The text is kept whatever the type, so a string field still gets the
    // "007" that reads as the integer 7.
    item.text.assign(value.quoted || value.text != kEmptyText ? value.text : std::string_view());
    item.type = static_cast<unsigned char>(value.quoted ? DirectoryData::TypeString : TypeOfToken(value.text));
    item.intValue = item.type == DirectoryData::TypeInt ? ParseInt(value.text) : 0;
    item.floatValue = item.type == DirectoryData::TypeFloat ? ParseFloat(value.text) : 0.0f;
    item.boolValue = item.type == DirectoryData::TypeBool && value.text == "true";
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
