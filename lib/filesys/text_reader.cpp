#include "filesys/text_reader.h"

#include <atomic>

#include "debug/debug_utils.h"
#include "filesys/binary_reader.h"

namespace
{

constexpr const char* kDefaultSeparators = " \t\n\r:,";
constexpr int kDamagedBracketRun = 3;

// Only for the read-error message: every new reader restarts it and every
// ReadLine of any reader counts on.
std::atomic<int> s_lineNumber{0};

} // namespace

bool HasAngleBracketRun(const std::string& line)
{
    int run = 0;
    for (char c : line)
    {
        run = (c == '<' || c == '>') ? run + 1 : 0;
        if (run >= kDamagedBracketRun)
            return true;
    }
    return false;
}

TextReader::TextReader(BinaryReader* reader, const std::string& name)
    : m_file(reader), m_separatorChars(kDefaultSeparators), m_filename(name)
{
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
    m_separatorChars = separators;
}

void TextReader::SetDefaultSeparatorChars()
{
    m_separatorChars = kDefaultSeparators;
}

bool TextReader::ReadLine()
{
    ++s_lineNumber;
    m_offset = 0;
    m_line.clear();
    bool comment = false;
    while (IsOpen() && !m_file->m_eof)
    {
        int c = m_file->ReadU8();
        // The end flag, not the value: a byte 255 is ordinary text.
        if (m_file->m_eof)
            return !m_line.empty();
        if (c == '\n')
            return true;
        if (c == '#' && m_line.empty())
            comment = true;
        else if (!comment)
            m_line += static_cast<char>(c);
    }
    return false;
}

int TextReader::SkipSeparators(int from) const
{
    size_t found = m_line.find_first_not_of(m_separatorChars, static_cast<size_t>(from));
    return found == std::string::npos ? static_cast<int>(m_line.size()) : static_cast<int>(found);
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
            size_t end = m_line.find_first_of(m_separatorChars, start);
            m_offset = end == std::string::npos ? kNoPosition : static_cast<int>(end);
            return m_line.substr(start, end == std::string::npos ? std::string::npos : end - start);
        }
        size_t close = m_line.find('"', start + 1);
        if (close != std::string::npos)
        {
            m_offset = static_cast<int>(close) + 1;
            return m_line.substr(start + 1, close - start - 1);
        }
    }
    ReportReadError();
    m_offset = kNoPosition;
    return std::string();
}

std::string TextReader::GetRestOfLine()
{
    int start = m_offset == kNoPosition ? static_cast<int>(m_line.size()) : SkipSeparators(m_offset);
    if (start >= static_cast<int>(m_line.size()))
    {
        m_offset = kNoPosition;
        return std::string();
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

bool TextReader::CleanLine() const
{
    if (!HasAngleBracketRun(m_line))
        return true;
    AppDebugOut("Damaged line %d in %s: '%s'\n", s_lineNumber.load(), m_filename.c_str(), m_line.c_str());
    return false;
}

void TextReader::ReportReadError() const
{
    AppDebugOut("Error reading from file %s\n(current line %d '%s')\n", m_filename.c_str(), s_lineNumber.load(),
                m_line.c_str());
}

TextFileReader::TextFileReader(const std::string& path)
    : TextReader(new BinaryFileReader(path), path)
{
}

TextDataReader::TextDataReader(const unsigned char* data, unsigned int size, const std::string& name)
    : TextReader(new BinaryDataReader(data, size, name), name)
{
}
