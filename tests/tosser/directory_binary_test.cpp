/*
 * Tests of Directory's binary form: the packed integer encoding, the exact bytes of a small tree,
 * round trips of every item type, the reader's limits on item count, string length and nesting
 * depth, and its failure on damaged or cut-short input. They also cover the XML form, the debug
 * dump and the byte size. Most tests build a tree with CreateData and AddDirectory, turn it into
 * bytes with Write, and read those bytes into a fresh Directory with Read, then compare values or
 * bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tosser/directory.h"

namespace {

// Each int is narrowed to char, so a value such as 0xFF gives that byte whatever the signedness of
// char.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) out += static_cast<char>(b);
    return out;
}

// Captures the whole encoding WritePackedInt emits for one value, so a test can compare it byte
// for byte.
std::string Packed(int value) {
    std::ostringstream stream;
    Directory::WritePackedInt(stream, value);
    return stream.str();
}

TEST(DirectoryBinaryTest, PackedIntegers) {
    // 254 still fits in one byte.
    EXPECT_EQ(Packed(254), Bytes({254}));
    // From 255 on, the expected bytes are a 0xFF lead byte followed by four bytes of the value,
    // low byte first: 255 gives FF then FF 00 00 00.
    EXPECT_EQ(Packed(255), Bytes({0xFF, 0xFF, 0, 0, 0}));
    // A negative value also takes the long form: -1 gives the lead byte and then four 0xFF bytes.
    EXPECT_EQ(Packed(-1), Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    // Each value is packed and read back, covering both sides of the one-byte boundary and values
    // wider than two bytes in both signs.
    for (int value : {0, 254, 255, -1, 70000, -70000}) {
        std::istringstream in(Packed(value));
        EXPECT_EQ(Directory::ReadPackedInt(in), value);
    }
}

TEST(DirectoryBinaryTest, WritesTheDocumentedBytes) {
    Directory dir;
    dir.SetName("A");
    dir.CreateData("X", 1);
    // The whole encoding of a named directory holding one int item; any change to the layout Write
    // produces breaks this exact comparison.
    EXPECT_EQ(dir.Write(), Bytes({0x3C, 0x01, 0x41, 0x01, 0x01, 0x58, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x3E}));
}

TEST(DirectoryBinaryTest, EveryTypeRoundTrips) {
    Directory dir;
    dir.SetName("Root");
    dir.CreateData("i", -123456);
    dir.CreateData("f", 0.1f);
    dir.CreateData("c", 'z');
    dir.CreateData("s", "text with <brackets>");
    dir.CreateData("empty", "");
    dir.CreateData("b", true);
    const unsigned char block[] = {0, 255, 7};
    dir.CreateData("v", block, 3);
    dir.AddDirectory("child")->AddDirectory("grandchild")->CreateData("n", 1);

    Directory read;
    ASSERT_TRUE(read.Read(dir.Write()));
    EXPECT_EQ(read.GetName(), "Root");
    EXPECT_EQ(read.GetDataInt("i"), -123456);
    // The float is compared exactly because the binary form keeps its bits.
    EXPECT_EQ(read.GetDataFloat("f"), 0.1f);
    EXPECT_EQ(read.GetDataChar("c"), 'z');
    EXPECT_EQ(read.GetDataString("s"), "text with <brackets>");
    EXPECT_EQ(read.GetDataString("empty"), "");
    EXPECT_TRUE(read.GetDataBool("b"));
    int length = 0;
    const unsigned char* got = read.GetDataVoid("v", &length);
    ASSERT_EQ(length, 3);
    EXPECT_EQ(memcmp(got, block, 3), 0);
    // GetDirectory takes a slash-separated path that goes down through children.
    EXPECT_EQ(read.GetDirectory("child/grandchild")->GetDataInt("n"), 1);
    // Writing what was read gives the original bytes, so Read keeps everything Write emits.
    EXPECT_EQ(read.Write(), dir.Write());
}

TEST(DirectoryBinaryTest, ItemCountIsCappedAtOneThousandAndTwentyFour) {
    for (int count : {1024, 1025}) {
        Directory dir;
        for (int i = 0; i < count; ++i) dir.CreateData("k" + std::to_string(i), i);
        Directory read;
        // Only the run with 1024 items may read; 1025 must fail.
        EXPECT_EQ(read.Read(dir.Write()), count == 1024) << count;
    }
}

TEST(DirectoryBinaryTest, DamagedDataFails) {
    Directory dir;
    dir.SetName("A");
    DirectoryData* unknown = new DirectoryData();
    unknown->SetName("u");
    // A DirectoryData given no value keeps type 0, which Write emits and Read rejects.
    dir.AddData(unknown);
    Directory read;
    EXPECT_FALSE(read.Read(dir.Write()));  // an item of type 0
    EXPECT_EQ(read.NumDataSlots(), 1);     // what was read stays

    // A block claiming two gigabytes with three bytes behind it.
    std::string claim = Bytes({'<', 1, 'A', 1, 1, 'v', 6, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3});
    Directory blocky;
    // The block claims a length far beyond the three bytes that follow it, so Read must fail.
    EXPECT_FALSE(blocky.Read(claim));
    // After that failure the item exists but its block is left empty.
    EXPECT_EQ(blocky.GetDataAt(0)->GetVoidLength(), 0);

    // A child count of two billion with no children behind it.
    std::string children = Bytes({'<', 1, 'A', 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
    Directory many;
    // Read must fail on a child count with no children behind it.
    EXPECT_FALSE(many.Read(children));

    // Every proper prefix of a good tree fails.
    Directory good;
    good.CreateData("s", "abc");
    good.AddDirectory("c")->CreateData("f", 2.0f);
    std::string bytes = good.Write();
    // n runs from 0 to one short of the full length, so the empty input is tried too and no cut
    // may succeed.
    for (size_t n = 0; n < bytes.size(); ++n) {
        Directory cut;
        EXPECT_FALSE(cut.Read(bytes.substr(0, n))) << n;
    }

    // A path that cannot be opened makes ReadFromFile return false.
    EXPECT_FALSE(Directory().ReadFromFile("/nonexistent/directory-file"));
}

TEST(DirectoryBinaryTest, LongStringsReadAsASafeString) {
    std::ostringstream out;
    Directory::WriteDynamicString(out, std::string(10241, 'x'));
    std::istringstream in(out.str());
    // 10241 characters is one more than the longest string the reader keeps, so the marker text
    // comes back in place of the string.
    EXPECT_EQ(Directory::ReadDynamicString(in), "[SAFESTRING]");
    std::ostringstream ok;
    Directory::WriteDynamicString(ok, std::string(10240, 'x'));
    std::istringstream okIn(ok.str());
    // At exactly 10240 characters the string comes back whole.
    EXPECT_EQ(Directory::ReadDynamicString(okIn).size(), 10240u);
}

TEST(DirectoryBinaryTest, NestingIsCapped) {
    std::string bytes;
    // Each five-byte group opens another directory inside the last one, giving input nested 10000
    // deep with no end, which Read must refuse.
    for (int i = 0; i < 10000; ++i) bytes += Bytes({'<', 1, 'd', 0, 1});
    Directory dir;
    EXPECT_FALSE(dir.Read(bytes));
}

TEST(DirectoryBinaryTest, XmlForm) {
    Directory dir;
    dir.SetName("a");
    dir.CreateData("s", "x<y");
    std::ostringstream out;
    dir.WriteXML(out, 0);
    // In the XML form, angle brackets in values are written as entities and each level is indented
    // four spaces.
    EXPECT_EQ(out.str(), "<a>\n    <s>x&lt;y</s>\n</a>\n");

    Directory nested;
    nested.SetName("r");
    nested.CreateData("i", 3);
    nested.CreateData("b", false);
    nested.AddData(new DirectoryData());  // type 0 writes nothing
    nested.AddDirectory("c")->CreateData("g", "1>0");
    std::ostringstream tree;
    nested.WriteXML(tree, 0);
    EXPECT_EQ(tree.str(), "<r>\n    <i>3</i>\n    <b>false</b>\n    <c>\n        <g>1&gt;0</g>\n</c>\n</r>\n");
}

TEST(DirectoryBinaryTest, DebugDumpAndSize) {
    Directory dir;
    dir.SetName("Top");
    dir.CreateData("Count", 3);
    dir.CreateData("Name", "ab");
    const unsigned char block[] = {1, 2};
    dir.CreateData("Raw", block, 2);
    dir.AddDirectory("Kid");
    testing::internal::CaptureStderr();
    dir.DebugPrint(0);
    std::string log = testing::internal::GetCapturedStderr();
    // rfind with position 0 returns 0 only when the log begins with this text: the root line, then
    // items padded to one column, with strings in single quotes.
    EXPECT_EQ(log.rfind("+===Top\n    +---Count            : 3\n    +---Name             : 'ab'\n", 0), 0u) << log;
    EXPECT_NE(log.find("    +---Raw              : Raw Data, Length 2 bytes : "), std::string::npos);
    EXPECT_NE(log.find("    +===Kid\n"), std::string::npos);

    // 3 + 48, items (5 + 8) + (4 + 2 + 8) + (3 + 8 + 2), child 3 + 48.
    EXPECT_EQ(dir.GetByteSize(), 51u + 13u + 14u + 13u + 51u);
}

TEST(DirectoryBinaryTest, SelfTestPasses) {
    // TestFileLoadSave leaves a file named directory-test in the working directory, which the next
    // line deletes.
    EXPECT_TRUE(Directory::TestFileLoadSave());
    std::remove("directory-test");
}

}  // namespace
