#pragma once

#include <cstdio>
#include <string>

// Writes a text file with printf-style formatting. A file that cannot be
// created leaves the writer closed (and logged) rather than ending the game:
// a full disk must not cost the player the running prison.
class TextFileWriter
{
public:
    // The name's letter case is resolved against an existing file; an
    // existing file is emptied. The scrambled form is not supported: asking
    // for it logs a line and writes plain text.
    explicit TextFileWriter(const std::string& path, bool scrambled = false);
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    bool IsOpen() const { return m_file != nullptr; }

    // At most 10239 characters per call; longer text is cut and logged.
    // Returns the count written, or -1 when nothing could be written.
    int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Whether every byte reached the file. A save checks this before it
    // renames its temporary file over the old one.
    bool Close();

private:
    FILE* m_file = nullptr;
    bool m_failed = false;
    std::string m_path;
};
