/*
 * Cuts text into lines and tokens without copying. Bytes come either from a BinaryReader into a
 * growing buffer or from a block read in place, and they lie between m_next and m_end until
 * ReadLine cuts a line into the view m_line. GetNextToken and GetRestOfLineView advance m_offset
 * through that line, and kNoPosition means the line is used up. PeekLines and PassLines let a
 * caller parse many buffered lines at once.
 */
#include "filesys/text_reader.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

#include "debug/debug_utils.h"
#include "filesys/binary_reader.h"

namespace
{

constexpr const char* kDefaultSeparators = " \t\n\r:,";
constexpr int kDamagedBracketRun = 3;
// Large enough that a save needs few reads, small enough to stay in the
// cache while its lines are cut and parsed.
constexpr size_t kFetchSize = 1 << 18;

// Only for the read-error message: every new reader restarts it and every
// ReadLine of any reader counts on. Readers on other threads may lose a
// count; a locked increment per line would cost more than the line.
std::atomic<int> s_lineNumber{0};

void CountLines(int lines)
{
    s_lineNumber.store(s_lineNumber.load(std::memory_order_relaxed) + lines, std::memory_order_relaxed);
}

} // namespace

bool HasAngleBracketRun(std::string_view line)
{
    int run = 0;
    for (char c : line)
    {
        // Both brackets count toward one run: "<>>" reaches 3 and marks the line damaged, while
        // "<<a<" restarts the count at the "a".
        run = (c == '<' || c == '>') ? run + 1 : 0;
        if (run >= kDamagedBracketRun)
            return true;
    }
    return false;
}

TextReader::TextReader(BinaryReader* reader, const std::string& name) : m_file(reader), m_filename(name)
{
    SetDefaultSeparatorChars();
    s_lineNumber = 0;
}

TextReader::~TextReader()
{
    delete m_file;
}

bool TextReader::IsOpen() const
{
    return m_file && m_file->IsOpen();
}

void TextReader::SetSeparatorChars(const std::string& separators)
{
    // Any byte not listed stops being a separator; bytes 128-255 index the table as unsigned.
    m_separators.fill(false);
    for (char c : separators)
        m_separators[static_cast<unsigned char>(c)] = true;
}

void TextReader::SetDefaultSeparatorChars()
{
    SetSeparatorChars(kDefaultSeparators);
}

void TextReader::ReadInPlace(const unsigned char* data, unsigned int size)
{
    m_next = reinterpret_cast<const char*>(data);
    m_end = m_next + size;
    // Everything is fetched already.
    m_file->Seek(0, SEEK_END);
}

bool TextReader::Fetch()
{
    if (!IsOpen() || m_file->m_eof)
        return false;
    size_t pending = static_cast<size_t>(m_end - m_next);
    // The first fetch makes the buffer; a line of half its size or more
    // doubles it.
    if (pending * 2 >= m_bufferSize)
    {
        // With nothing pending on the first fetch, 0 >= 0, so a 262144-byte buffer is made. Later,
        // a partial line of 140000 bytes gives 280000 >= 262144, so the buffer grows to 524288
        // bytes and the line is copied to its front.
        size_t size = std::max(kFetchSize, m_bufferSize * 2);
        std::unique_ptr<char[]> buffer(new char[size]);
        if (pending > 0)
            memcpy(buffer.get(), m_next, pending);
        m_buffer = std::move(buffer);
        m_bufferSize = size;
    }
    else if (pending > 0)
    {
        // memmove is needed because the pending bytes and the buffer's front can overlap.
        memmove(m_buffer.get(), m_next, pending);
    }
    unsigned int wanted = static_cast<unsigned int>(std::min<size_t>(m_bufferSize - pending, UINT32_MAX));
    unsigned int got = m_file->ReadBytes(wanted, m_buffer.get() + pending);
    m_next = m_buffer.get();
    m_end = m_next + pending + got;
    return got > 0;
}

bool TextReader::ReadLine()
{
    // The line is counted before it is read, so a read error reports the number of the line in
    // hand.
    CountLines(1);
    m_offset = 0;
    const char* newline = nullptr;
    while (true)
    {
        // When no newline is found, Fetch moves the partial line to the buffer's front and appends
        // more bytes, and the search runs again over them.
        if (m_next != m_end)
            newline = static_cast<const char*>(memchr(m_next, '\n', static_cast<size_t>(m_end - m_next)));
        if (newline || !Fetch())
            break;
    }
    // The end flag, not a byte's value, ends the data: a byte 255 is
    // ordinary text, and a last line needs no newline.
    const char* end = newline ? newline : m_end;
    m_line = std::string_view(m_next, static_cast<size_t>(end - m_next));
    m_next = newline ? newline + 1 : m_end;
    // Only a "#" in the first byte blanks the line; a "#" later on stays part of the text.
    if (!m_line.empty() && m_line.front() == '#')
        m_line = std::string_view();
    // An empty final stretch without a newline means the data has ended. A blank line that has its
    // newline still returns true.
    return newline || !m_line.empty();
}

int TextReader::SkipSeparators(int from) const
{
    int size = static_cast<int>(m_line.size());
    while (from < size && IsSeparator(m_line[from]))
        ++from;
    return from;
}

bool TextReader::TokenAvailable() const
{
    return m_offset != kNoPosition && SkipSeparators(m_offset) < static_cast<int>(m_line.size());
}

std::string TextReader::GetNextToken()
{
    int size = static_cast<int>(m_line.size());
    int start = m_offset == kNoPosition ? size : SkipSeparators(m_offset);
    if (start < size)
    {
        if (m_line[start] != '"')
        {
            int end = start;
            while (end < size && !IsSeparator(m_line[end]))
                ++end;
            // A token that reaches the line's end uses the line up, so TokenAvailable and later
            // calls see kNoPosition.
            m_offset = end < size ? end : kNoPosition;
            return std::string(m_line.substr(start, end - start));
        }
        // A quoted token keeps the separators inside it: in x "a b" y the second token is a b, and
        // the position moves past the closing quote. Without a closing quote the read fails.
        size_t close = m_line.find('"', start + 1);
        if (close != std::string_view::npos)
        {
            m_offset = static_cast<int>(close) + 1;
            return std::string(m_line.substr(start + 1, close - start - 1));
        }
    }
    ReportReadError();
    m_offset = kNoPosition;
    return std::string();
}

std::string_view TextReader::GetRestOfLineView()
{
    // The position stays at the start of the returned text, so tokens can still be taken from it
    // afterwards.
    int start = m_offset == kNoPosition ? static_cast<int>(m_line.size()) : SkipSeparators(m_offset);
    if (start >= static_cast<int>(m_line.size()))
    {
        m_offset = kNoPosition;
        return std::string_view();
    }
    m_offset = start;
    return m_line.substr(start);
}

bool TextReader::GetRestOfFile(std::string& out)
{
    while (ReadLine())
    {
        out += m_line;
        out += '\n';
    }
    return true;
}

std::string_view TextReader::PeekLines()
{
    while (true)
    {
        if (m_next != m_end)
        {
            // Only whole lines are offered, up to the last newline fetched. Buffered text with no
            // newline at all causes another fetch first.
            const void* last = memrchr(m_next, '\n', static_cast<size_t>(m_end - m_next));
            if (last)
                return std::string_view(m_next, static_cast<size_t>(static_cast<const char*>(last) + 1 - m_next));
        }
        // The end of the data ends the last line.
        if (!Fetch())
            return std::string_view(m_next, static_cast<size_t>(m_end - m_next));
    }
}

void TextReader::PassLines(const char* next, int lines)
{
    CountLines(lines);
    m_next = next;
    m_line = std::string_view();
    m_offset = kNoPosition;
}

void TextReader::SetPosition(const char* at)
{
    // std::less gives a total order even for pointers outside m_line, where the built-in < is
    // unspecified.
    std::less<const char*> before;
    const char* begin = m_line.data();
    const char* end = begin + m_line.size();
    // A pointer before the line, or at or past its end, leaves the line used up.
    m_offset = before(at, begin) || !before(at, end) ? kNoPosition : static_cast<int>(at - begin);
}

bool TextReader::CleanLine() const
{
    if (!HasAngleBracketRun(m_line))
        return true;
    AppDebugOut("Damaged line %d in %s: '%s'\n", s_lineNumber.load(), m_filename.c_str(),
                std::string(m_line).c_str());
    return false;
}

void TextReader::ReportReadError() const
{
    AppDebugOut("Error reading from file %s\n(current line %d '%s')\n", m_filename.c_str(), s_lineNumber.load(),
                std::string(m_line).c_str());
}

TextFileReader::TextFileReader(const std::string& path)
    : TextReader(new BinaryFileReader(path), path)
{
}

TextDataReader::TextDataReader(const unsigned char* data, unsigned int size, const std::string& name)
    : TextReader(new BinaryDataReader(data, size, name), name)
{
    ReadInPlace(data, size);
}
