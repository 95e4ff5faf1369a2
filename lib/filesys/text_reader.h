#pragma once

#include <string>

class BinaryReader;

// Three or more adjacent "<" or ">" (mixed runs count) mark a damaged line,
// such as left-over merge markers.
bool HasAngleBracketRun(const std::string& line);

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
    std::string GetRestOfLine();
    // Appends every remaining line followed by "\n".
    bool GetRestOfFile(std::string& out);

    // False, with a log line, when the current line is damaged
    // (HasAngleBracketRun). The line is left as it is.
    bool CleanLine() const;

private:
    static constexpr int kNoPosition = -1;

    int SkipSeparators(int from) const;
    void ReportReadError() const;

    BinaryReader* m_file;
    int m_offset = 0;
    std::string m_separatorChars;
    std::string m_filename;
    std::string m_line;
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
