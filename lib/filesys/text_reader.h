#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

class BinaryReader;

// Three or more adjacent "<" or ">" (mixed runs count) mark a damaged line,
// such as left-over merge markers.
bool HasAngleBracketRun(std::string_view line);

// Lines and tokens for the engine's text formats. Tokens are split at the
// separators (by default space, tab, newline, carriage return, ":" and ","),
// and a token opening with a double quote runs to the closing one.
class TextReader
{
public:
    // Takes ownership of the reader.
    TextReader(BinaryReader* reader, const std::string& name);
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    bool IsOpen() const;
    const std::string& GetFilename() const { return m_filename; }

    void SetSeparatorChars(const std::string& separators);
    void SetDefaultSeparatorChars();

    // False at the end of data. A line whose first byte is "#" reads as empty;
    // a last line without a newline is still delivered.
    bool ReadLine();
    bool TokenAvailable() const;
    // Logs a read error and gives "" when no token is left: ask
    // TokenAvailable first.
    std::string GetNextToken();
    std::string GetRestOfLine() { return std::string(GetRestOfLineView()); }
    // The same without a copy; the text lasts until the next ReadLine.
    std::string_view GetRestOfLineView();
    // Appends every remaining line followed by "\n".
    bool GetRestOfFile(std::string& out);

    // For a caller that cuts its own tokens, many lines at a time: the lines
    // fetched and not yet read, each ending in a newline (the last may end
    // with the data instead); empty at the end. Comment lines come as
    // written. The text lasts until the next read.
    std::string_view PeekLines();
    // The peeked text before `next`, a line start or the end, has been
    // read: `lines` lines, counted as ReadLine counts. No line is current.
    void PassLines(const char* next, int lines);
    // Puts the position at `at` in the current line's text, as if the
    // tokens before it had been taken.
    void SetPosition(const char* at);

    // False, with a log line, when the current line is damaged
    // (HasAngleBracketRun). The line is left as it is.
    bool CleanLine() const;

protected:
    // Lines are then cut straight from the block, which must outlive the
    // reader.
    void ReadInPlace(const unsigned char* data, unsigned int size);

private:
    static constexpr int kNoPosition = -1;

    // Moves the unfinished line to the front of the buffer and reads more
    // behind it; false when nothing more came.
    bool Fetch();
    bool IsSeparator(char c) const { return m_separators[static_cast<unsigned char>(c)]; }
    int SkipSeparators(int from) const;
    void ReportReadError() const;

    BinaryReader* m_file;
    int m_offset = 0;
    std::array<bool, 256> m_separators{};
    std::string m_filename;
    // Points into the buffer or the block read in place.
    std::string_view m_line;
    // What has been fetched but not yet cut into lines.
    const char* m_next = nullptr;
    const char* m_end = nullptr;
    // Holds a file's bytes, read in large pieces: a call per byte costs
    // far more than the scanning.
    std::unique_ptr<char[]> m_buffer;
    size_t m_bufferSize = 0;
};

class TextFileReader : public TextReader
{
public:
    explicit TextFileReader(const std::string& path);
};

// Reads a block it neither owns nor copies.
class TextDataReader : public TextReader
{
public:
    TextDataReader(const unsigned char* data, unsigned int size, const std::string& name);
};
