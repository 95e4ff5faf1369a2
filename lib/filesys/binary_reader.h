#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Every data file is read through one of these, from disk or from an archive
// entry in memory. The end of data is told by m_eof alone: a byte 255 and the
// -1 of a read past the end look alike. Multi-byte values are little-endian.
class BinaryReader
{
public:
    virtual ~BinaryReader() = default;

    virtual bool IsOpen() = 0;
    // The text after the last "." of the file name's last component.
    std::string GetFileType() const;

    // The next byte, or -1 with m_eof set at the end.
    virtual signed char ReadS8() = 0;
    virtual int ReadU8() = 0;
    // 0 with m_eof set (and a log line) when the value is cut short.
    virtual int16_t ReadS16() = 0;
    virtual int32_t ReadS32() = 0;
    // Returns the number of bytes read; fewer at the end of data.
    virtual unsigned int ReadBytes(unsigned int count, unsigned char* out) = 0;
    unsigned int ReadBytes(unsigned int count, char* out)
    {
        return ReadBytes(count, reinterpret_cast<unsigned char*>(out));
    }
    // whence 0 from the start, 1 from here, 2 from the end.
    virtual int Seek(int offset, int whence) = 0;
    virtual int Unseek(int count) = 0;
    virtual int Tell() = 0;

    bool m_eof = false;
    std::string m_filename;

protected:
    // A multi-byte value cut short is a damaged file, worth a line in the log.
    void ReportShortValue(int bytes);
};

class BinaryFileReader : public BinaryReader
{
public:
    // An empty path opens nothing; otherwise the name's letter case is
    // resolved on disk.
    explicit BinaryFileReader(const std::string& path);
    ~BinaryFileReader() override;
    BinaryFileReader(const BinaryFileReader&) = delete;
    BinaryFileReader& operator=(const BinaryFileReader&) = delete;

    using BinaryReader::ReadBytes;
    bool IsOpen() override;
    signed char ReadS8() override;
    int ReadU8() override;
    int16_t ReadS16() override;
    int32_t ReadS32() override;
    unsigned int ReadBytes(unsigned int count, unsigned char* out) override;
    // fseek: from the end the offset is added to the size. m_eof is kept.
    int Seek(int offset, int whence) override;
    int Unseek(int count) override;
    int Tell() override;

private:
    // Reads a little-endian value of the given width, or 0 when cut short.
    uint32_t ReadLittleEndian(int bytes);

    FILE* m_file = nullptr;
};

// Reads a block it neither owns nor copies (an archive entry, usually).
class BinaryDataReader : public BinaryReader
{
public:
    BinaryDataReader(const unsigned char* data, unsigned int size, const std::string& name);

    using BinaryReader::ReadBytes;
    bool IsOpen() override;
    signed char ReadS8() override;
    int ReadU8() override;
    // A value cut short leaves the position where it was.
    int16_t ReadS16() override;
    int32_t ReadS32() override;
    // Reading right up to the last byte sets m_eof.
    unsigned int ReadBytes(unsigned int count, unsigned char* out) override;
    // From the end the offset is subtracted from the size. m_eof follows the
    // new position.
    int Seek(int offset, int whence) override;
    int Unseek(int count) override;
    int Tell() override;

private:
    // A negative position counts as past the end.
    unsigned int Remaining() const;
    uint32_t ReadLittleEndian(int bytes);

    int m_offset = 0;
    const unsigned char* m_data;
    unsigned int m_size;
};
