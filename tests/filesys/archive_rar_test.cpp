/*
 * Checks UncompressedArchiveRAR against archives that StoredRarWriter builds in memory and against
 * the compressed sample archive, looking at entry names, entry bytes, the damaged-entry count,
 * Valid() and what construction prints to stderr. RarArchive writes the bytes into the temp
 * folder, builds the archive while stderr is captured, and returns an Unpacked that owns the
 * archive and every file it produced through ArchiveDeleter. Names are expected in archive order,
 * lower-cased, with '\' turned into '/'. Damaged entries must be left out while the rest are kept,
 * archives cut short keep only whole entries, and missing or non-archive files yield no entries.
 */
#include "filesys/uncompressed_archive_rar.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "source_paths.h"
#include "stored_rar_writer.h"
#include "temp_folder.h"

namespace
{

// The sample archive of compressed entries, used by three tests; the byte offsets below hold only
// for this exact file.
const std::string kCompressedArchive = std::string(HALVORN_TEST_DATA_DIR) + "/compressed-normal.rar";

// Where the packed data of two entries of compressed-normal.rar lie: the
// entry's header offset plus its header size, plus a little.
constexpr size_t kFirstEntryPackedByte = 20 + 67 + 3000;
// If the sample archive is ever replaced, both offsets must be worked out again from its headers,
// or the flipped byte may miss the packed data.
constexpr size_t kTestTxtPackedByte = 7253 + 58 + 10;

// Reads in binary mode so no bytes are translated; a file that cannot be opened gives an empty
// string.
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Copies exactly m_size bytes, so embedded zero bytes take part in comparisons.
std::string Bytes(const MemMappedFile* file)
{
    return std::string(reinterpret_cast<const char*>(file->m_data), file->m_size);
}

// The files are the archive's taker's: here, the test's.
struct ArchiveDeleter
{
    // EmptyAndDelete must run before the archive is deleted, so that the files listed in m_files
    // are freed along with it.
    void operator()(UncompressedArchive* archive) const
    {
        archive->m_files.EmptyAndDelete();
        delete archive;
    }
};

// An archive together with whatever its constructor printed to stderr.
struct Unpacked
{
    std::unique_ptr<UncompressedArchiveRAR, ArchiveDeleter> archive;
    std::string log;

    // Names in the order the archive lists its files.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < archive->m_files.Size(); ++i)
            names.push_back(archive->m_files[i]->m_filename);
        return names;
    }
};

class RarArchive : public TempFolderTest
{
protected:
    // Capture surrounds only the constructor, so log holds just the messages from reading the
    // archive.
    Unpacked Unpack(const std::string& path)
    {
        Unpacked result;
        testing::internal::CaptureStderr();
        result.archive.reset(new UncompressedArchiveRAR(path));
        result.log = testing::internal::GetCapturedStderr();
        return result;
    }
    // Every call writes to the same "archive.rar", replacing the previous bytes; the log checks
    // below rely on that name.
    Unpacked UnpackBytes(const std::string& bytes) { return Unpack(WriteFile("archive.rar", bytes)); }
};

} // namespace

TEST_F(RarArchive, StoredEntriesBecomeFilesInArchiveOrder)
{
    // Every pairing of host type and with or without an end block must give the same result.
    for (auto host : {StoredRarWriter::HostWin32, StoredRarWriter::HostUnix})
    {
        for (bool endBlock : {true, false})
        {
            SCOPED_TRACE(testing::Message() << "host " << int(host) << " end block " << endBlock);
            StoredRarWriter writer(host);
            writer.AddFile("Data\\Language\\English.txt", "hello\r\nworld\n");
            writer.AddDirectory("data\\sprites");
            // The service block must not become a file: four names are expected for five added
            // blocks.
            writer.AddServiceBlock("CMT", "an archive comment");
            writer.AddFile("empty.txt", "");
            writer.AddFile("data/b.bin", std::string("\0\xff\x01", 3));
            Unpacked unpacked = UnpackBytes(writer.Finish(endBlock));

            EXPECT_TRUE(unpacked.archive->Valid());
            EXPECT_EQ(unpacked.archive->m_numDamagedFiles, 0);
            // Both hosts give lower-cased names with '/' separators, e.g.
            // "Data\Language\English.txt" becomes "data/language/english.txt".
            EXPECT_EQ(unpacked.Names(), (std::vector<std::string>{"data/language/english.txt", "data/sprites",
                                                                  "empty.txt", "data/b.bin"}));
            auto& files = unpacked.archive->m_files;
            EXPECT_EQ(Bytes(files[0]), "hello\r\nworld\n");
            // The directory and the empty file both come out as entries with no data.
            EXPECT_EQ(files[1]->m_size, 0u);
            EXPECT_EQ(files[2]->m_size, 0u);
            EXPECT_EQ(Bytes(files[3]), std::string("\0\xff\x01", 3));
        }
    }
}

// Names that are not ASCII come out in UTF-8 whatever the process's locale:
// the C locale, which a process run under LANG=C has, and a UTF-8 one.
TEST_F(RarArchive, NamesComeOutInUtf8WhateverTheLocale)
{
    StoredRarWriter writer;
    writer.AddFileWithUnicodeName("\u30c7\u30fc\u30bf/\u56da\u4eba\u306e\u540d\u7c3f.txt", "roll");
    writer.AddFileWithUnicodeName("\u770b\u5b88.png", "guard");
    writer.AddFile("plain.txt", "plain");
    const std::string path = WriteFile("names.rar", writer.Finish());
    const std::vector<std::string> names = {"\u30c7\u30fc\u30bf/\u56da\u4eba\u306e\u540d\u7c3f.txt",
                                            "\u770b\u5b88.png", "plain.txt"};

    // setlocale changes the locale for the whole process, so the old one is saved here and put
    // back at the end.
    const std::string processLocale = setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "C.UTF-8"})
    {
        SCOPED_TRACE(locale);
        // ASSERT stops the test if the system lacks the locale, rather than checking names under
        // the wrong one.
        ASSERT_NE(setlocale(LC_ALL, locale), nullptr);
        Unpacked unpacked = Unpack(path);
        EXPECT_EQ(unpacked.archive->m_numDamagedFiles, 0);
        EXPECT_EQ(unpacked.Names(), names);
        ASSERT_EQ(unpacked.archive->m_files.Size(), 3);
        EXPECT_EQ(Bytes(unpacked.archive->m_files[0]), "roll");
        EXPECT_EQ(Bytes(unpacked.archive->m_files[1]), "guard");
        // Any warning printed while the names are converted would show up here.
        EXPECT_EQ(unpacked.log, "");
    }
    setlocale(LC_ALL, processLocale.c_str());
}

TEST_F(RarArchive, CompressedEntriesUnpackWhole)
{
    Unpacked unpacked = Unpack(kCompressedArchive);
    ASSERT_TRUE(unpacked.archive->Valid());
    EXPECT_EQ(unpacked.Names(),
              (std::vector<std::string>{"libarchiveaddingtest.html", "testlink", "testdir/test.txt",
                                        "testdir/libarchiveaddingtest.html", "testdir", "testemptydir"}));
    auto& files = unpacked.archive->m_files;
    EXPECT_EQ(files[0]->m_size, 20111u);
    // The links's data is not followed or copied.
    EXPECT_EQ(files[1]->m_size, 0u); // a link holds no data of its own
    EXPECT_EQ(Bytes(files[2]), "test text document\r\n");
    // The two HTML entries hold the same content, so each must unpack to the same 20111 bytes.
    EXPECT_EQ(Bytes(files[3]), Bytes(files[0]));
    EXPECT_EQ(Bytes(files[0]).substr(0, 14), "<!DOCTYPE HTML");
    // "</HTML>" is 7 characters, so it must start at byte 20111 - 7 = 20104.
    EXPECT_EQ(Bytes(files[0]).substr(20111 - 7), "</HTML>");
    EXPECT_EQ(unpacked.log, "");
}

TEST_F(RarArchive, DamagedEntriesAreLeftOutAndTheRestKept)
{
    StoredRarWriter writer;
    writer.AddFile("good.txt", "good");
    writer.AddFile("bad.txt", "damaged", true);
    writer.AddFile("after.txt", "after");
    // Each copy has one byte XORed with 0x55: first inside the first entry's packed data, then
    // inside testdir/test.txt's.
    std::string compressed = ReadWholeFile(kCompressedArchive);
    std::string firstBroken = compressed;
    firstBroken[kFirstEntryPackedByte] ^= 0x55;
    std::string smallBroken = compressed;
    smallBroken[kTestTxtPackedByte] ^= 0x55;

    struct Case
    {
        const char* what;
        std::string bytes;
        std::string leftOut;
        std::vector<std::string> kept;
    };
    // In the second case the logged name keeps the letter case stored in the archive, while kept
    // names are lower-cased.
    const Case cases[] = {
        {"stored entry failing its CRC", writer.Finish(), "bad.txt", {"good.txt", "after.txt"}},
        {"compressed entry failing its CRC",
         firstBroken,
         "LibarchiveAddingTest.html",
         {"testlink", "testdir/test.txt", "testdir/libarchiveaddingtest.html", "testdir", "testemptydir"}},
        {"compressed entry that cannot be unpacked",
         smallBroken,
         "testdir/test.txt",
         {"libarchiveaddingtest.html", "testlink", "testdir/libarchiveaddingtest.html", "testdir",
          "testemptydir"}},
    };
    // Each case must count exactly one damaged entry, keep the entries after it, and name the
    // left-out entry in the log.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Unpacked unpacked = UnpackBytes(c.bytes);
        EXPECT_TRUE(unpacked.archive->Valid());
        EXPECT_EQ(unpacked.archive->m_numDamagedFiles, 1);
        EXPECT_EQ(unpacked.Names(), c.kept);
        // The path in the message is m_folder plus "archive.rar", because UnpackBytes always
        // writes to that file.
        EXPECT_NE(unpacked.log.find("UncompressedArchiveRAR ERROR : " + m_folder + "archive.rar : '" + c.leftOut +
                                    "' left out"),
                  std::string::npos)
            << unpacked.log;
    }
}

TEST_F(RarArchive, ArchivesCutShortNeverKeepAPartialEntry)
{
    StoredRarWriter writer;
    writer.AddFile("first.txt", "first entry");
    writer.AddFile("second.txt", std::string(1000, 'x'));
    // No end block, so a cut falls on the last entry itself rather than on the trailer.
    std::string whole = writer.Finish(false);

    // Cut inside the last entry's data, then inside its header.
    for (size_t cut : {whole.size() - 500, whole.size() - 1000 - 5})
    {
        SCOPED_TRACE(cut);
        Unpacked unpacked = UnpackBytes(whole.substr(0, cut));
        // A cut-short archive is reported as not valid, unlike one with a damaged entry, yet
        // first.txt is still kept.
        EXPECT_FALSE(unpacked.archive->Valid());
        EXPECT_EQ(unpacked.Names(), std::vector<std::string>{"first.txt"});
        EXPECT_NE(unpacked.log.find("is damaged after"), std::string::npos) << unpacked.log;
    }
}

TEST_F(RarArchive, MissingOrForeignFilesAreValidAndEmpty)
{
    // A missing path, plain text, an empty file, and a file holding only the 7-byte marker must
    // each give no entries and log a line.
    const std::pair<const char*, std::string> cases[] = {
        {"missing", m_folder + "sounds.dat"},
        {"text", WriteFile("notes.dat", "just some text, no archive\n")},
        {"empty file", WriteFile("empty.dat", "")},
        {"marker only", WriteFile("marker.dat", std::string("Rar!\x1a\x07\x00", 7))},
    };
    for (const auto& [what, path] : cases)
    {
        SCOPED_TRACE(what);
        Unpacked unpacked = Unpack(path);
        EXPECT_EQ(unpacked.archive->m_files.Size(), 0);
        EXPECT_NE(unpacked.log.find("UncompressedArchiveRAR"), std::string::npos);
    }
    // A missing file still counts as valid: there is simply nothing in it.
    EXPECT_TRUE(Unpack(m_folder + "sounds.dat").archive->Valid());
}

// Damage anywhere in an archive may cost entries or the whole archive, but
// whatever is kept must be exactly what was packed.
TEST_F(RarArchive, DamageAnywhereNeverYieldsWrongBytes)
{
    StoredRarWriter writer;
    writer.AddFile("data\\one.txt", "the first file");
    writer.AddDirectory("data");
    writer.AddFile("data\\two.txt", std::string(300, 'b'));
    struct Source
    {
        std::string bytes;
        size_t step;
    };
    // Every byte of the small stored archive is damaged in turn; the larger compressed one only
    // every 211th byte.
    const Source sources[] = {{writer.Finish(), 1}, {ReadWholeFile(kCompressedArchive), 211}};

    for (const Source& source : sources)
    {
        std::map<std::string, std::string> original;
        {
            Unpacked unpacked = UnpackBytes(source.bytes);
            for (int i = 0; i < unpacked.archive->m_files.Size(); ++i)
                original[unpacked.archive->m_files[i]->m_filename] = Bytes(unpacked.archive->m_files[i]);
        }
        for (size_t at = 0; at < source.bytes.size(); at += source.step)
        {
            SCOPED_TRACE(at);
            std::string flipped = source.bytes;
            flipped[at] ^= 0x24;
            // Each offset is tried twice: one byte XORed with 0x24, and the archive cut off at
            // that byte (at 0, an empty file).
            for (const std::string& damaged : {flipped, source.bytes.substr(0, at)})
            {
                Unpacked unpacked = UnpackBytes(damaged);
                for (int i = 0; i < unpacked.archive->m_files.Size(); ++i)
                {
                    const MemMappedFile* file = unpacked.archive->m_files[i];
                    auto found = original.find(file->m_filename);
                    // Entries with no data are not compared; any entry with data must match the
                    // undamaged bytes under the same name, and an unknown name fails.
                    if (file->m_size > 0 && found != original.end())
                        EXPECT_EQ(Bytes(file), found->second) << file->m_filename;
                    else if (file->m_size > 0)
                        ADD_FAILURE() << "unexpected entry " << file->m_filename;
                }
            }
        }
    }
}
