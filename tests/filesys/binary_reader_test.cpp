/*
 * Checks BinaryFileReader and BinaryDataReader through the BinaryReader interface. BothReaders
 * gives one reader over data.bin in the temp folder and one over a copy kept in m_bytes, and most
 * checks run on both. Checks that use only one reader cover the places where they differ: when
 * m_eof is set, seeking from the end, and the file reader's handling of missing files and letter
 * case. Values are read little-endian, and reads that come up short give 0 or -1 and set m_eof.
 */
#include "filesys/binary_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "temp_folder.h"

// Each check runs over a file reader and a memory reader of the same bytes;
// where the two differ, the test says so.
class BinaryReaders : public TempFolderTest
{
protected:
    std::unique_ptr<BinaryReader> FileReader(const std::string& bytes)
    {
        // Every call rewrites the same data.bin.
        return std::make_unique<BinaryFileReader>(WriteFile("data.bin", bytes));
    }
    std::unique_ptr<BinaryReader> DataReader(const std::string& bytes)
    {
        // The memory reader points into m_bytes, so a later DataReader call replaces the bytes
        // under any earlier memory reader; each test stops using the old one first.
        m_bytes = bytes;
        return std::make_unique<BinaryDataReader>(reinterpret_cast<const unsigned char*>(m_bytes.data()),
                                                  static_cast<unsigned int>(m_bytes.size()), "mem/data.bin");
    }
    std::vector<std::unique_ptr<BinaryReader>> BothReaders(const std::string& bytes)
    {
        std::vector<std::unique_ptr<BinaryReader>> readers;
        readers.push_back(FileReader(bytes));
        readers.push_back(DataReader(bytes));
        return readers;
    }

    std::string m_bytes;
};

TEST_F(BinaryReaders, LittleEndianValuesAndAValueCutShort)
{
    for (auto& reader : BothReaders(std::string("\x01\x02\x03\x04\x05", 5)))
    {
        SCOPED_TRACE(reader->m_filename);
        ASSERT_TRUE(reader->IsOpen());
        // 01 02 03 04 read little-endian gives 0x04030201.
        EXPECT_EQ(reader->ReadS32(), 0x04030201);
        testing::internal::CaptureStderr();
        // Only one byte is left for a two-byte value, so the read gives 0, logs, and sets m_eof.
        EXPECT_EQ(reader->ReadS16(), 0);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Unexpected end of data"), std::string::npos);
        EXPECT_TRUE(reader->m_eof);
    }
    auto memory = DataReader(std::string("\x01\x02\x03\x04\x05", 5));
    memory->ReadS32();
    memory->ReadS16();
    // The failed two-byte read took nothing from memory: the position is still 4 and byte 5 can
    // still be read.
    EXPECT_EQ(memory->Tell(), 4);
    EXPECT_EQ(memory->ReadU8(), 5);
}

TEST_F(BinaryReaders, SignedValues)
{
    for (auto& reader : BothReaders(std::string("\xfe\xff\xff\xff\xff\x80\x7f", 7)))
    {
        SCOPED_TRACE(reader->m_filename);
        // fe ff ff ff is 0xfffffffe, which is -2 as a signed value; ff 80 is 0x80ff, which is
        // -32513; 7f is 127.
        EXPECT_EQ(reader->ReadS32(), -2);
        EXPECT_EQ(reader->ReadS16(), -32513);
        EXPECT_EQ(reader->ReadS8(), 127);
        EXPECT_FALSE(reader->m_eof);
    }
}

TEST_F(BinaryReaders, AByte255IsNotTheEnd)
{
    for (auto& reader : BothReaders(std::string("\xff\xff", 2)))
    {
        SCOPED_TRACE(reader->m_filename);
        // A data byte 0xff comes back as 255 and must not be confused with the -1 that marks the
        // end.
        EXPECT_EQ(reader->ReadU8(), 255);
        EXPECT_FALSE(reader->m_eof);
        EXPECT_EQ(reader->ReadS8(), -1);
        EXPECT_FALSE(reader->m_eof);
        EXPECT_EQ(reader->ReadU8(), -1);
        EXPECT_TRUE(reader->m_eof);
    }
}

TEST_F(BinaryReaders, SeekFromTheEnd)
{
    auto file = FileReader("abcdef");
    auto memory = DataReader("abcdef");
    for (BinaryReader* reader : {file.get(), memory.get()})
    {
        // Origin 2 seeks from the end; 0 is the success value and the position becomes the size,
        // 6.
        EXPECT_EQ(reader->Seek(0, 2), 0);
        EXPECT_EQ(reader->Tell(), 6);
    }
    // The memory reader counts the offset back from the end (6 - 1 = 5), while the file reader
    // adds it and lands past the end (6 + 1 = 7).
    memory->Seek(1, 2);
    EXPECT_EQ(memory->Tell(), 5);
    file->Seek(1, 2);
    EXPECT_EQ(file->Tell(), 7);
}

TEST_F(BinaryReaders, ReadBytesAndTheEndFlag)
{
    unsigned char out[8] = {};
    // The memory reader flags the end as soon as the last byte is taken...
    auto memory = DataReader("abcd");
    EXPECT_EQ(memory->ReadBytes(4, out), 4u);
    EXPECT_TRUE(memory->m_eof);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "abcd");
    EXPECT_EQ(memory->ReadBytes(4, out), 0u);

    // ...the file reader only when a read comes up short.
    auto file = FileReader("abcd");
    EXPECT_EQ(file->ReadBytes(4, out), 4u);
    EXPECT_FALSE(file->m_eof);
    EXPECT_EQ(file->ReadBytes(4, out), 0u);
    EXPECT_TRUE(file->m_eof);

    for (auto& reader : BothReaders("abcdef"))
    {
        char text[8] = {};
        // Asks for 8 but gets the 6 that exist; text was zero-filled, so it ends right after them.
        EXPECT_EQ(reader->ReadBytes(8, text), 6u);
        EXPECT_STREQ(text, "abcdef");
        EXPECT_TRUE(reader->m_eof);
    }
}

TEST_F(BinaryReaders, MemoryReaderPositionsAndEndFlag)
{
    auto reader = DataReader("abc");
    // Seeking to the size sets the end flag; Unseek(1) clears it again.
    reader->Seek(3, 0);
    EXPECT_TRUE(reader->m_eof);
    reader->Unseek(1);
    EXPECT_FALSE(reader->m_eof);
    EXPECT_EQ(reader->ReadU8(), 'c');
    // Unseek stops at 0 rather than going below it.
    reader->Unseek(10);
    EXPECT_EQ(reader->Tell(), 0);
    reader->Seek(1, 1);
    EXPECT_FALSE(reader->m_eof);
    EXPECT_EQ(reader->ReadU8(), 'b');
    // An unknown origin such as 7 leaves the position where it was, 2.
    reader->Seek(1, 7);
    EXPECT_EQ(reader->Tell(), 2);

    // A negative position counts as past the end, not as a byte before the data.
    reader->Seek(-1, 0);
    EXPECT_TRUE(reader->m_eof);
    EXPECT_EQ(reader->ReadU8(), -1);
    unsigned char out[4];
    EXPECT_EQ(reader->ReadBytes(4, out), 0u);
    EXPECT_EQ(reader->ReadS32(), 0);
}

TEST_F(BinaryReaders, FileReaderWithoutAFile)
{
    // An empty path and a missing file must both give a closed reader whose calls fail without
    // touching a file.
    for (const std::string& path : {std::string(), m_folder + "missing.bin"})
    {
        BinaryFileReader reader(path);
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_EQ(reader.ReadU8(), -1);
        EXPECT_TRUE(reader.m_eof);
        unsigned char out[4];
        EXPECT_EQ(reader.ReadBytes(4, out), 0u);
        EXPECT_EQ(reader.ReadS32(), 0);
        // Seek and Tell give -1 when no file is open.
        EXPECT_EQ(reader.Seek(0, 0), -1);
        EXPECT_EQ(reader.Tell(), -1);
    }
}

TEST_F(BinaryReaders, FileReaderResolvesLetterCase)
{
    WriteFile("Data/Sprites.PNG", "x");
    BinaryFileReader reader(m_folder + "Data/sprites.png");
    EXPECT_TRUE(reader.IsOpen());
    // The file name's letter case is resolved on open, and m_filename records the real name.
    EXPECT_EQ(reader.m_filename, m_folder + "Data/Sprites.PNG");
    EXPECT_EQ(reader.ReadU8(), 'x');
}

TEST(BinaryReader, FileTypeIsTheLastComponentsExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        {"data/sprites.png", "png"}, {"file", ""}, {"data.old/file", ""}, {"a.tar.gz", "gz"}, {"", ""}};
    for (const auto& [name, type] : cases)
        EXPECT_EQ(BinaryDataReader(nullptr, 0, name).GetFileType(), type) << name;
}
