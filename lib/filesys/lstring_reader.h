#pragma once

#include <string>

#include "text/lstring.h"

class BinaryReader;

enum CharacterEncoding
{
    CharacterEncodingUnknown,
    CharacterEncoding8Bit,
    CharacterEncodingUTF8,
    CharacterEncodingUTF16BigEndian,
    CharacterEncodingUTF16LittleEndian,
    CharacterEncodingUTF32BigEndian,
    CharacterEncodingUTF32LittleEndian,
};

// Reads a text file line by line into LStrings, so that translated texts in
// any script reach the screen. A byte-order mark chooses the encoding;
// without one the text is 8-bit. A "#" anywhere starts a comment.
class LStringReader
{
public:
    // Takes ownership of the reader. CharacterEncodingUnknown reads the
    // byte-order mark.
    LStringReader(BinaryReader* reader, const std::string& name, CharacterEncoding encoding);
    ~LStringReader();
    LStringReader(const LStringReader&) = delete;
    LStringReader& operator=(const LStringReader&) = delete;

    bool IsOpen() const;

    // Consumes a recognised mark; otherwise leaves the reader where it was.
    static CharacterEncoding DetermineFileType(BinaryReader* reader);
    // False once a read has passed the end of data.
    static bool ReadWChar32(BinaryReader* reader, CharacterEncoding encoding, char32_t& out);
    // An invalid lead byte is logged and gives "?".
    static char32_t DecodeUTF8Code(unsigned char lead, BinaryReader* reader);

    // False at the end of data; a last line without a newline is delivered.
    bool ReadLine();
    bool TokenAvailable() const;
    // Logs a read error and gives "" when no token is left.
    LString GetNextToken();
    // Code points of 128 or more become "?".
    std::string GetNextTokenAsASCII();
    LString GetRestOfLine();
    static bool IsSeparator(char32_t c);
    // False, with a log line, when the current line is damaged
    // (HasAngleBracketRun). The line is left as it is.
    bool CleanLine() const;

private:
    static constexpr int kNoPosition = -1;

    int SkipSeparators(int from) const;

    BinaryReader* m_file;
    int m_offset = 0;
    LString m_line;
    CharacterEncoding m_encoding;
    std::string m_filename;
};

class LStringFileReader : public LStringReader
{
public:
    explicit LStringFileReader(const std::string& path);
};

// Reads a block it neither owns nor copies.
class LStringDataReader : public LStringReader
{
public:
    LStringDataReader(const unsigned char* data, unsigned int size, const std::string& name);
};
