/*
 * Tests of Directory's plain-text form. Trees are written through WritePlain and read back through
 * ReadPlain from the test helpers, or through TextDataReader and TextFileReader directly. The
 * tests pin the exact layout and float text (checked against printf) and check that every type and
 * awkward name reads back. They also cover the typing of bare tokens, comments and quotes, reading
 * on from a reader already partway through a line, files read in pieces, slot reuse after removal,
 * and the logging and failure results for damaged, too deep or unreadable input.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <limits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

#include <unistd.h>

#include "directory_test_util.h"
#include "filesys/text_reader.h"
#include "tosser/directory.h"

namespace {

TEST(DirectoryPlainTextTest, WritesTheSaveLayoutByteForByte) {
    Directory root;
    root.CreateData("Name", "North Wing");
    root.CreateData("Count", 3);
    root.CreateData("Ratio", 0.5f);
    root.CreateData("Enabled", true);
    Directory* pos = root.AddDirectory("Pos");
    pos->CreateData("x", 1.5f);
    pos->CreateData("y", -2.0f);
    Directory* list = root.AddDirectory("List");
    list->CreateData("Size", 1);
    list->AddDirectory("[i 0]")->CreateData("Value", 7);

    // Items with one item per line are padded to one column. Pos has two items and no children, so
    // it fits on its BEGIN line. List holds a child, so its contents take separate lines indented
    // four spaces, and the child's name is quoted because it contains a space.
    EXPECT_EQ(WritePlain(root),
              "\n"
              "Name                 \"North Wing\"  \n"
              "Count                3  \n"
              "Ratio                0.500000  \n"
              "Enabled              true  \n"
              "BEGIN Pos        x 1.50000  y -2.00000  END\n"
              "BEGIN List       \n"
              "    Size                 1  \n"
              "    BEGIN \"[i 0]\"      Value 7  END\n"
              "END\n");

    std::ostringstream stream;
    root.WritePlainText(stream, -1, false);
    // Writing leaves boolalpha and showpoint set on the caller's stream, and the test depends on
    // that.
    EXPECT_TRUE(stream.flags() & std::ios::boolalpha);
    EXPECT_TRUE(stream.flags() & std::ios::showpoint);
}

TEST(DirectoryPlainTextTest, LayoutFollowsSlotCountsAndFlag) {
    Directory root;
    // A directory with nothing in it writes nothing at all.
    EXPECT_EQ(WritePlain(root), "");
    root.AddDirectory("Empty");
    EXPECT_EQ(WritePlain(root), "\nBEGIN Empty      END\n");

    Directory items;
    items.CreateData("a", 1);
    items.CreateData("b", 2);
    // Without the flag and below the slot limit, each item is written as "name value" followed by
    // two spaces on one line.
    EXPECT_EQ(WritePlain(items), "a 1  b 2  ");
    EXPECT_EQ(WritePlain(items, -1, true), "\na                    1  \nb                    2  \n");
    // At depth 1 the items are wrapped in BEGIN and END under the default name NewDirectory,
    // indented four spaces.
    EXPECT_EQ(WritePlain(items, 1, false), "    BEGIN NewDirectory a 1  b 2  END\n");

    Directory many;
    for (int i = 0; i < 12; ++i) many.CreateData("k" + std::to_string(i), i);
    // Twelve items still stay on one line.
    EXPECT_EQ(WritePlain(many).find('\n'), std::string::npos);
    many.CreateData("k12", 12);
    many.RemoveData("k12");  // still thirteen slots
    // The layout follows the slot count, not the live items, so thirteen slots switch to the
    // newline layout even after k12 is removed.
    EXPECT_EQ(WritePlain(many).front(), '\n');

    Directory names;
    names.CreateData(std::string(20, 'n'), 1);
    names.CreateData("Pad", 2);
    // A 20-character name gets only a single space, while shorter names are padded out to the same
    // column.
    EXPECT_EQ(WritePlain(names, -1, true), "\n" + std::string(20, 'n') + " 1  \nPad                  2  \n");
}

// The six-digit form is kept wherever it is exact; elsewhere the shortest
// digits that read back as the same float are written with a point.
TEST(DirectoryPlainTextTest, FloatsUseTheSixDigitFormWhereItIsExact) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {70.0f, "70.0000"},       {0.5f, "0.500000"},    {-2.0f, "-2.00000"},  {0.0f, "0.00000"},
        {-0.0f, "-0.00000"},      {0.0001f, "0.000100000"}, {100000.0f, "100000."}, {0.1f, "0.100000"},
        {3.14159f, "3.14159"},    {-1.5f, "-1.50000"},   {0.00001f, "0.00001"}, {1234567.0f, "1234567."},
        {1500000.0f, "1500000."}, {0.123456789f, "0.12345679"}, {16777216.0f, "16777216."},
    };
    // Each case writes the float alone and expects exactly "f " plus the text plus two spaces. For
    // example, 0.123456789f needs eight significant digits to read back, so the six-digit form is
    // not used for it.
    for (const auto& c : cases) {
        Directory dir;
        dir.CreateData("f", c.value);
        EXPECT_EQ(WritePlain(dir), std::string("f ") + c.text + "  ") << c.value;
    }
}

TEST(DirectoryPlainTextTest, SixDigitFormMatchesPrintf) {
    std::mt19937 random(42);
    for (int i = 0; i < 40000; ++i) {
        // Half short decimals, half any float from about 1e-4 to 1e6, where
        // printf writes no exponent.
        float value;
        if (i % 2) {
            // Short decimals: 1 to 999999 times a power of ten from 1e-9 to 1e0.
            int digits = 1 + static_cast<int>(random() % 999999);
            int exponent = static_cast<int>(random() % 10) - 9;
            value = static_cast<float>(digits * std::pow(10.0, exponent));
        } else {
            constexpr uint32_t kMantissaBits = 0x007FFFFF;
            constexpr uint32_t kLowestExponent = 113;  // 2^-14
            constexpr uint32_t kExponents = 34;        // up to 2^19
            // Builds a float from bits: a biased exponent from 113 to 146 means 2^-14 up to 2^19,
            // and the 23 mantissa bits are random.
            uint32_t bits = (random() & kMantissaBits) | ((kLowestExponent + random() % kExponents) << 23);
            memcpy(&value, &bits, sizeof(value));
        }
        if (random() % 2) value = -value;
        char expected[64];
        snprintf(expected, sizeof(expected), "%#.6g", static_cast<double>(value));
        // Values that printf writes with an exponent are skipped, since the comparison covers only
        // the plain decimal form.
        if (strchr(expected, 'e')) continue;
        Directory dir;
        dir.CreateData("f", value);
        std::string text = WritePlain(dir);
        // Drops the leading "f " and the two trailing spaces, leaving only the value's text.
        std::string written = text.substr(2, text.size() - 4);
        // Where the six-digit form is exact it is kept; elsewhere it is not.
        if (strtof(expected, nullptr) == value) {
            ASSERT_EQ(written, expected) << value;
        } else {
            ASSERT_NE(written, expected) << value;
        }
    }
}

// Copies the float's bit pattern so comparisons tell -0.0 from 0.0 and demand exact values.
uint32_t Bits(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Whatever goes into a save comes back with the same type and value.
TEST(DirectoryPlainTextTest, EveryValueReadsBackAsWritten) {
    Directory source;
    // 16777217 cannot be held exactly by a float, so these must stay ints to read back unchanged.
    for (int value : {0, -3, 7, INT_MIN, INT_MAX, 16777217, -16777217}) source.CreateData("i" + std::to_string(value), value);
    const float floats[] = {0.0f, -0.0f, 0.1f, -1.5f, 1234567.0f, 0.00001f, 1e30f, -1e-30f, FLT_MAX, FLT_MIN,
                            std::numeric_limits<float>::denorm_min(), 16777217.0f, 0.123456789f, 3.0e-5f};
    for (size_t i = 0; i < std::size(floats); ++i) source.CreateData("f" + std::to_string(i), floats[i]);
    // These strings look like numbers, bools, keywords, separators or comments, so they must stay
    // quoted strings to come back as strings.
    const char* strings[] = {"",    "123",   "007", "-",     "5.",      "-1.5",   "TRUE",  "true",  "false",
                             "(empty)", "a b", "a,b", "a:b", "#lead", "BEGIN", "END", "tab\there", "1e-05",
                             ".5",  "x\"y", "\xff\xfe"};
    for (size_t i = 0; i < std::size(strings); ++i) source.CreateData("s" + std::to_string(i), strings[i]);
    source.CreateData("yes", true);
    source.CreateData("no", false);
    // Names that a bare token would lose.
    source.CreateData("BEGIN", 1);
    source.CreateData("END", 2);
    source.CreateData("#comment", 3);
    source.CreateData("a,b:c d", 4);

    // The same items at the root, in a child on one line and on several.
    Directory tree;
    tree.CopyData(&source, false, false);
    Directory* child = tree.AddDirectory("child with space");
    child->CopyData(&source, false, false);
    for (int i = 0; i < 3; ++i) tree.AddDirectory("small")->CreateData("s", strings[i]);

    for (bool oneItemPerLine : {false, true}) {
        std::string text = WritePlain(tree, -1, oneItemPerLine);
        Directory read;
        ASSERT_TRUE(ReadPlain(text, read)) << text;
        for (const Directory* dir : {&read, read.GetDirectory("child with space")}) {
            ASSERT_NE(dir, nullptr);
            // An equal slot count shows that no item was split, merged or lost.
            ASSERT_EQ(dir->NumDataSlots(), source.NumDataSlots());
            for (int i = 0; i < source.NumDataSlots(); ++i) {
                const DirectoryData* want = source.GetDataAt(i);
                const DirectoryData* got = dir->GetDataAt(i);
                ASSERT_EQ(got->GetName(), want->GetName());
                ASSERT_EQ(got->GetType(), want->GetType()) << want->GetName();
                switch (want->GetType()) {
                    case DirectoryData::TypeInt:
                        EXPECT_EQ(got->GetInt(), want->GetInt()) << want->GetName();
                        break;
                    case DirectoryData::TypeFloat:
                        EXPECT_EQ(Bits(got->GetFloat()), Bits(want->GetFloat())) << want->GetName();
                        break;
                    case DirectoryData::TypeString:
                        EXPECT_EQ(got->GetString(), want->GetString()) << want->GetName();
                        break;
                    // Bool is the only other type in the source, so the default branch compares
                    // bools.
                    default:
                        EXPECT_EQ(got->GetBool(), want->GetBool()) << want->GetName();
                        break;
                }
            }
        }
        // Three children share the name "small"; GetDirectory returns the first one, which holds
        // strings[0], the empty string.
        EXPECT_EQ(read.GetDirectory("small")->GetDataString("s"), "");
    }
}

TEST(DirectoryPlainTextTest, RandomFloatsReadBackExactly) {
    std::mt19937 random(7);
    Directory dir;
    std::vector<float> values;
    while (values.size() < 5000) {
        uint32_t bits = random();
        float value;
        memcpy(&value, &bits, sizeof(value));
        // Infinities and NaNs are skipped; denormals and extreme exponents stay in.
        if (!std::isfinite(value)) continue;
        values.push_back(value);
        dir.CreateData("f" + std::to_string(values.size()), value);
    }
    Directory read;
    ASSERT_TRUE(ReadPlain(WritePlain(dir), read));
    for (size_t i = 0; i < values.size(); ++i) {
        const DirectoryData* data = read.GetDataAt(static_cast<int>(i));
        ASSERT_EQ(data->GetType(), DirectoryData::TypeFloat) << values[i];
        ASSERT_EQ(Bits(data->GetFloat()), Bits(values[i])) << values[i];
    }
}

// Doubles a float cannot hold go out as exact, unquoted Float text.
TEST(DirectoryPlainTextTest, ExactNumbersKeepEveryDigitOfADouble) {
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {123456.789, "123456.789"},
        {1000.0, "1000."},
        {-0.5, "-0.5"},
        {4.0e9 + 0.25, "4000000000.25"},
    };
    // SetExactNumber stores a double that a float could not hold, for example 4.0e9 + 0.25, and it
    // is written as unquoted digits.
    for (const Case& c : cases) {
        Directory dir;
        dir.CreateData("Clock", 0.0f);
        dir.GetData("Clock")->SetExactNumber(c.value);
        std::string text = WritePlain(dir);
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        // With no quote the value reads back as a bare number, typed float, and its text keeps
        // every digit for stod.
        EXPECT_EQ(text.find('"'), std::string::npos) << text;

        Directory read;
        ASSERT_TRUE(ReadPlain(text, read));
        const DirectoryData* data = read.GetData("Clock");
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetType(), DirectoryData::TypeFloat);
        EXPECT_EQ(std::stod(data->GetString()), c.value) << data->GetString();
    }

    // Setting a plain float afterwards drops the exact text.
    Directory dir;
    dir.CreateData("Clock", 0.0f);
    dir.GetData("Clock")->SetExactNumber(123456.789);
    // A later SetData with a float drops the exact text, so the six-digit form returns.
    dir.GetData("Clock")->SetData(2.5f);
    EXPECT_NE(WritePlain(dir).find("2.50000"), std::string::npos) << WritePlain(dir);
}

// Hand-written decimals of any length read as the nearest float.
TEST(DirectoryPlainTextTest, DecimalsReadAsTheNearestFloat) {
    std::mt19937 random(5);
    std::string text;
    std::vector<std::string> values;
    for (int i = 0; i < 5000; ++i) {
        // Up to eight digits, with the point placed anywhere among them, including at either end.
        std::string digits = std::to_string(random() % 100000000);
        size_t point = random() % (digits.size() + 1);
        std::string value = (random() % 2 ? "-" : "") + digits.substr(0, point) + "." + digits.substr(point);
        // A value starting with a point is typed as a string (see the ".5" case below), so a
        // leading zero is inserted first.
        if (value[0] == '.' || value.rfind("-.", 0) == 0) value.insert(value[0] == '-' ? 1 : 0, "0");
        values.push_back(value);
        text += "v " + value + "\n";
    }
    Directory dir;
    ASSERT_TRUE(ReadPlain(text, dir));
    for (size_t i = 0; i < values.size(); ++i) {
        const DirectoryData* data = dir.GetDataAt(static_cast<int>(i));
        ASSERT_EQ(data->GetType(), DirectoryData::TypeFloat) << values[i];
        // Each decimal must read as the same float strtof gives for its text.
        ASSERT_EQ(Bits(data->GetFloat()), Bits(strtof(values[i].c_str(), nullptr))) << values[i];
    }
}

// Files written by hand or by older builds carry bare tokens typed from
// their text; the text itself is kept for string fields.
TEST(DirectoryPlainTextTest, BareTokensAreTypedAndKeepTheirText) {
    Directory dir;
    // Each line is a bare token that is typed from its text; the quoted "42" stays a string.
    ASSERT_TRUE(ReadPlain("Id 007\nName 12\nFlag TRUE\nEmpty (empty)\nRatio 5.\nBig 99999999999\nWord "
                          "hello\nQuoted \"42\"\n",
                          dir));
    const struct {
        const char* name;
        int type;
        const char* text;
    } cases[] = {
        {"Id", DirectoryData::TypeInt, "007"},      {"Name", DirectoryData::TypeInt, "12"},
        {"Flag", DirectoryData::TypeBool, "TRUE"},  {"Empty", DirectoryData::TypeString, ""},
        {"Ratio", DirectoryData::TypeFloat, "5."},  {"Big", DirectoryData::TypeInt, "99999999999"},
        {"Word", DirectoryData::TypeString, "hello"}, {"Quoted", DirectoryData::TypeString, "42"},
    };
    for (const auto& c : cases) {
        const DirectoryData* data = dir.GetData(c.name);
        ASSERT_NE(data, nullptr) << c.name;
        EXPECT_EQ(data->GetType(), c.type) << c.name;
        EXPECT_EQ(data->GetString(), c.text) << c.name;
    }
    EXPECT_EQ(dir.GetDataInt("Id"), 7);
    EXPECT_FALSE(dir.GetData("Flag")->GetBool());
    EXPECT_FLOAT_EQ(dir.GetDataFloat("Ratio"), 5.0f);
    // A number too large for an int reads back clamped to INT_MAX.
    EXPECT_EQ(dir.GetDataInt("Big"), INT_MAX);
}

TEST(DirectoryPlainTextTest, DetermineDataType) {
    const struct {
        const char* text;
        int type;
    } cases[] = {
        {"42", 1},     {"-42", 1},    {"3.5", 2},     {"-0.25", 2}, {"5.", 2},    {".5", 4},
        {"1.2.3", 4},  {"1e-05", 4},  {"1.00000e+06", 4}, {"true", 5}, {"FaLsE", 5}, {"", 4},
        {"abc", 4},    {"-", 1},      {"12abc", 4},
    };
    // A lone "-" is typed like the integers, while a leading point, an exponent, a second point or
    // trailing letters give the string type.
    for (const auto& c : cases) EXPECT_EQ(DetermineDataType(c.text), c.type) << c.text;
    // "(empty)" is the token for an empty string; any other token comes back unchanged.
    EXPECT_EQ(Directory::ReadPlainTextString("(empty)"), "");
    EXPECT_EQ(Directory::ReadPlainTextString("x"), "x");
}

TEST(DirectoryPlainTextTest, CommentsQuotesAndRepeats) {
    const std::string text =
        "# a comment line\n"
        "  #note 1\n"
        "BEGIN \"two words\"  a:1,b 2  END\n"
        "Value \"x, y: z\"\r\n";
    Directory dir;
    // The first line is dropped as a comment, but the indented "#note 1" reads as an item named
    // #note. Colon and comma separate items, and a CRLF line ending is accepted.
    ASSERT_TRUE(ReadPlain(text, dir));
    EXPECT_EQ(dir.GetDataInt("#note"), 1);
    EXPECT_EQ(dir.GetDirectory("two words")->GetDataInt("b"), 2);
    EXPECT_EQ(dir.GetDataString("Value"), "x, y: z");
    // Reading appends: two items and one directory become four items and two directories.
    ASSERT_TRUE(ReadPlain(text, dir));  // read twice: everything doubles
    EXPECT_EQ(dir.NumDataSlots(), 4);
    EXPECT_EQ(dir.NumDirectorySlots(), 2);
}

// Reading starts at the caller's place in the line and leaves the reader
// just after the END that stopped it, as token-by-token reading would.
TEST(DirectoryPlainTextTest, ReadingGoesOnFromTheCallersPlaceInTheLine) {
    const std::string text = "Header 3 a 1\nBEGIN c  b 2  END\nEND tail\nAfter 9\n";
    TextDataReader reader(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned int>(text.size()),
                          "mixed.txt");
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.GetNextToken(), "Header");
    EXPECT_EQ(reader.GetNextToken(), "3");
    Directory dir;
    dir.SetName("Body");  // a named directory ends at its own END
    // Reading starts after the two tokens already taken from the first line, so "a 1" is read. The
    // named directory stops at the first unmatched END, which leaves "tail" on the reader.
    EXPECT_TRUE(dir.ReadPlaintext(&reader));
    EXPECT_EQ(dir.GetDataInt("a"), 1);
    EXPECT_EQ(dir.GetDirectory("c")->GetDataInt("b"), 2);
    EXPECT_FALSE(dir.HasData("After"));
    EXPECT_EQ(reader.GetNextToken(), "tail");
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.GetNextToken(), "After");

    // Stopped within the caller's own line.
    const std::string oneLine = "x 1 END rest\nnext\n";
    TextDataReader same(reinterpret_cast<const unsigned char*>(oneLine.data()),
                        static_cast<unsigned int>(oneLine.size()), "one.txt");
    ASSERT_TRUE(same.ReadLine());
    Directory part;
    part.SetName("Part");
    // The END that stops reading is in the same line the caller was reading, and the rest of that
    // line stays on the reader.
    EXPECT_TRUE(part.ReadPlaintext(&same));
    EXPECT_EQ(part.GetDataInt("x"), 1);
    EXPECT_EQ(same.GetNextToken(), "rest");
}

// A save on disk is read a piece at a time; directories and items that
// straddle two pieces come out as when the whole text is in memory.
TEST(DirectoryPlainTextTest, FilesReadInPiecesGiveTheSameTree) {
    Directory tree;
    tree.CreateData("Version", 4);
    Directory* objects = tree.AddDirectory("Objects");
    for (int i = 0; i < 6000; ++i) {
        Directory* object = objects->AddDirectory("[i " + std::to_string(i) + "]");
        for (int k = 0; k < 10 + i % 11; ++k) object->CreateData("Item" + std::to_string(k), i * 0.5f + k);
        object->CreateData("Name", i % 3 ? "Jim Nobody" : "Ray");
    }
    tree.CreateData("After", "last");
    const std::string text = WritePlain(tree);
    // Over a megabyte of text, so the file reader must take several pieces, and items and
    // directories fall across their edges.
    ASSERT_GT(text.size(), 1u << 20);
    char path[] = "/tmp/halvorn_plain_text_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);

    Directory fromFile;
    TextFileReader file(path);
    EXPECT_TRUE(fromFile.ReadPlaintext(&file));
    unlink(path);
    Directory fromMemory;
    ASSERT_TRUE(ReadPlain(text, fromMemory));
    // Writing either tree again must reproduce the original text exactly.
    EXPECT_EQ(WritePlain(fromFile), text);
    EXPECT_EQ(WritePlain(fromMemory), text);
}

// Items read together share their memory; taking them out one by one, and
// renaming and adding around them, leaves the tree sound.
TEST(DirectoryPlainTextTest, ReadItemsCanBeRemovedRenamedAndAdded) {
    std::string text = "a 1\nBEGIN c\n  x 1\nEND\nb 2\n";  // items on both sides of a child
    for (int i = 0; i < 40; ++i) text += "k" + std::to_string(i) + " " + std::to_string(i) + "\n";
    Directory dir;
    ASSERT_TRUE(ReadPlain(text, dir));
    ASSERT_EQ(dir.NumDataSlots(), 42);
    EXPECT_EQ(dir.GetDataInt("b"), 2);
    EXPECT_EQ(dir.GetDataInt("k39"), 39);
    dir.RemoveData("a");
    dir.GetData("k5")->SetName("renamed");
    EXPECT_EQ(dir.GetDataInt("renamed"), 5);
    EXPECT_FALSE(dir.HasData("k5"));
    dir.CreateData("a", "back");
    // After "a" is removed, CreateData reuses slot 0, the lowest free slot.
    EXPECT_EQ(dir.GetDataAt(0)->GetString(), "back");  // the lowest free slot
    dir.RemoveDirectory("c");
    for (int i = 0; i < 40; ++i) dir.RemoveData("k" + std::to_string(i));
    EXPECT_EQ(dir.GetDataInt("b"), 2);
    // Reading again into the same directory after removals and renames must still place the items
    // correctly.
    ASSERT_TRUE(ReadPlain(text, dir));  // a second run into the same directory
    EXPECT_EQ(dir.GetDirectory("c")->GetDataInt("x"), 1);
    EXPECT_EQ(dir.GetDataInt("k39"), 39);
}

// A damaged file is a failure the caller hears of, with what could be read
// left in the tree.
TEST(DirectoryPlainTextTest, DamagedTextIsReportedAsAFailure) {
    const struct {
        const char* text;
        const char* logged;
    } cases[] = {
        {"a 1\nBEGIN Cells\n  x 1\n", "Error parsing token name 'Cells' in file 'test.txt'"},
        {"BEGIN A\nBEGIN B\nEND\n", "Error parsing token name 'A'"},
        {"a 1\nEND\nb 2\n", "END without BEGIN at line 2"},
        {"BEGIN\nx 1\n", "BEGIN without a name at line 1"},
        {"a\n", "no value for 'a' at line 1"},
        {"a \"unterminated\n", "a quote without its closing quote"},
    };
    // Each damaged text must make the read fail and log the listed message.
    for (const auto& c : cases) {
        Directory dir;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ReadPlain(c.text, dir)) << c.text;
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.text << "\n" << log;
    }

    Directory partial;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadPlain("a 1\nBEGIN Cells\n  x 1\n", partial));
    testing::internal::GetCapturedStderr();
    // What was read before the missing END stays in the tree.
    EXPECT_EQ(partial.GetDirectory("Cells")->GetDataInt("x"), 1);

    Directory missingValue;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadPlain("a\nb 2\n", missingValue));
    testing::internal::GetCapturedStderr();
    // A name with no value becomes an empty string, and reading carries on with the next line.
    EXPECT_EQ(missingValue.GetDataString("a"), "");
    EXPECT_EQ(missingValue.GetDataInt("b"), 2);
}

TEST(DirectoryPlainTextTest, DeepNestingIsRefusedWithoutCrashing) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "BEGIN d\n";
    Directory dir;
    testing::internal::CaptureStderr();
    // 100000 unclosed levels are refused once nesting passes 256, with a log message and no crash.
    EXPECT_FALSE(ReadPlain(text, dir));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nested deeper than 256"), std::string::npos);

    std::string deepest;
    for (int i = 0; i < Directory::kMaxDepth; ++i) deepest += "BEGIN d\n";
    for (int i = 0; i < Directory::kMaxDepth; ++i) deepest += "END\n";
    Directory ok;
    // Exactly kMaxDepth levels, each closed, must still read.
    EXPECT_TRUE(ReadPlain(deepest, ok));
}

TEST(DirectoryPlainTextTest, UnreadableSourcesReadNothing) {
    Directory dir;
    testing::internal::CaptureStderr();
    // A null reader and a file that cannot be opened both log an error and read nothing.
    EXPECT_FALSE(dir.ReadPlaintext(nullptr));
    TextFileReader missing("/nonexistent/folder/file.txt");
    EXPECT_FALSE(dir.ReadPlaintext(&missing));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ERROR in Directory::ReadPlainText : reader is NULL\n"), std::string::npos);
    EXPECT_NE(log.find("ERROR in Directory::ReadPlainText : Unable to open file"), std::string::npos);
}

TEST(DirectoryPlainTextTest, UnwritableTypesAreLoggedAndReadBackAsFailures) {
    Directory dir;
    dir.CreateData("c", 'x');
    testing::internal::CaptureStderr();
    std::string text = WritePlain(dir, -1, true);
    // A char item has no plain-text form, so writing logs this error and puts out the name with no
    // value.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Directory ERROR : Writing Plain Text, unsupported data type\n");
    EXPECT_EQ(text, "\nc                    \n  \n");
    Directory read;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadPlain(text, read));
    testing::internal::GetCapturedStderr();
    // Reading that text back fails, and the name is left holding an empty string.
    EXPECT_EQ(read.GetDataString("c"), "");
}

}  // namespace
