/*
 * Opens a file for writing and formats each printf call into a stack buffer before writing it.
 * Every failure is recorded in m_failed, so Close can say whether the whole file was written.
 */
#include "filesys/text_file_writer.h"

#include <cstdarg>

#include "debug/debug_utils.h"
#include "filesys/file_system_utils.h"

namespace
{

constexpr int kWriteBufferSize = 10240;

} // namespace

TextFileWriter::TextFileWriter(const std::string& path, bool scrambled)
    : m_path(path)
{
    if (scrambled)
        AppDebugOut("Scrambled text is not supported: writing %s as plain text\n", path.c_str());
    m_file = fopen(FindCaseInsensitive(path).c_str(), "w");
    if (!m_file)
    {
        m_failed = true;
        AppDebugOut("Couldn't create file %s\n", path.c_str());
    }
}

TextFileWriter::~TextFileWriter()
{
    // A write failure found here is still logged, though the destructor cannot return the result.
    Close();
}

int TextFileWriter::printf(const char* format, ...)
{
    if (!m_file)
        return -1;
    char buffer[kWriteBufferSize];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // vsnprintf returns the full length even when it cut the text. For example, 12000 characters
    // give a length of 12000, and 10239 of them are written.
    if (length >= kWriteBufferSize)
        AppDebugOut("Text of %d characters cut to %d writing %s\n", length, kWriteBufferSize - 1, m_path.c_str());
    // A negative length is a formatting error: nothing is written, and the writer is marked
    // failed.
    int written = length < 0 ? -1 : fprintf(m_file, "%s", buffer);
    if (written < 0)
        m_failed = true;
    return written;
}

bool TextFileWriter::Close()
{
    if (m_file)
    {
        // A flush elsewhere may already have met the error: ask the stream too.
        if (ferror(m_file))
            m_failed = true;
        if (fclose(m_file) != 0)
            m_failed = true;
        m_file = nullptr;
        if (m_failed)
            AppDebugOut("Failed to write %s\n", m_path.c_str());
    }
    return !m_failed;
}
