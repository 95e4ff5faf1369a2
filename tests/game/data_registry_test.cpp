/*
 * Tests DataRegistry, which holds named items bound to fields by pointer and moves their values to
 * and from a Directory. Record stands for a saved object: its constructor registers the fields, so
 * each field's value then becomes the item's default, and enum, bitmask, range and conversion
 * details are attached afterwards by name. The helpers turn a Directory into plain text and parse
 * it back, so ThroughText checks a whole Write, text, Read trip. Cases cover conversion on read,
 * out-of-range values, name tables, only-changed writes, item order and lookup, copying, names
 * shared across threads, and assertions on misuse.
 */
#include "data_registry.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "filesys/text_reader.h"
#include "math/vector2.h"
#include "tosser/directory.h"

namespace {

// An enum value indexes s_kindNames, and bit i of a mask is written as s_flagNames[i], so flags 5
// is A and C.
const char* s_kindNames[] = {"Cell", "Yard", "Office"};
const char* s_flagNames[] = {"A", "B", "C"};

// A saved object as the game builds one: fields registered in the
// constructor with their values at that point as defaults.
struct Record
{
    int m_count = 0;
    float m_ratio = 0.0f;
    std::string m_name;
    bool m_enabled = false;
    int m_kind = 0;
    int m_flags = 0;
    // Registered only by the char test, in a separate registry.
    char m_initial = 'x';
    Vector2 m_pos;
    DataRegistry m_registry;

    // flags is assigned before registration, so Record(4) has 4 as its Flags default; the bitmask
    // read tests depend on that.
    explicit Record(int flags = 0) : m_flags(flags)
    {
        // A category item has no field; the tests show it is read-only and that Write puts nothing
        // in the directory for it.
        m_registry.RegisterCategory("Record");
        m_registry.RegisterData("Count", &m_count);
        m_registry.RegisterData("Ratio", &m_ratio);
        m_registry.RegisterData("Name", &m_name);
        m_registry.RegisterData("Enabled", &m_enabled);
        m_registry.RegisterData("Kind", &m_kind);
        // Names are attached after the field is registered, by name; the three entries give the
        // item an m_max of 2.
        m_registry.ProvideEnum("Kind", 3, s_kindNames);
        m_registry.RegisterData("Flags", &m_flags);
        m_registry.ProvideBitmask("Flags", 3, s_flagNames);
        // A Vector2 becomes two float items, Pos.x then Pos.y.
        m_registry.RegisterData("Pos", &m_pos);
    }
};

std::string ToText(const Directory& directory)
{
    std::ostringstream stream;
    // Each item comes out as its name and value followed by two spaces, as the expected strings
    // below show.
    directory.WritePlainText(stream, -1, false);
    return stream.str();
}

void ReadText(const std::string& text, Directory* out)
{
    TextDataReader reader(reinterpret_cast<const unsigned char*>(text.data()), text.size(), "test");
    out->ReadPlaintext(&reader);
}

// Writes the source through the plain-text form and reads it into the target.
void ThroughText(const DataRegistry& source, DataRegistry& target, bool onlyChanged = false)
{
    // Going through text rather than handing the directory over means the target must convert
    // whatever types the reader infers from the text.
    Directory written;
    source.Write(&written, onlyChanged);
    Directory read;
    ReadText(ToText(written), &read);
    target.Read(&read);
}

void ReadFromText(Record& record, const std::string& text)
{
    // Reads text typed by a test rather than text Write produced.
    Directory directory;
    ReadText(text, &directory);
    record.m_registry.Read(&directory);
}

TEST(DataRegistryTest, ValuesKeepTypeAndValueThroughText)
{
    struct Case
    {
        int count;
        float ratio;
        const char* name;
        bool enabled;
    };
    // Names that look like numbers, bools or nothing stay the text they were.
    const Case cases[] = {
        {16777217, 0.5f, "123", true},      {INT_MAX, -1.5f, "007", false},   {INT_MIN, 0.1f, "", true},
        {-3, 70.0f, "North Wing", false},   {0, 0.0f, "true", true},          {1, 100000.0f, "-", false},
        {-16777219, 0.0001f, "1.5", true},  {7, 1234567.0f, "1.00000e+06", false},
        {8, 1e-10f, "TRUE", true},          {9, FLT_MAX, "(empty)x", false},
    };
    // 16777217 and -16777219 cannot be held exactly by a float, so an int passing through a float
    // on the way would lose its last digit.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Record source;
        source.m_count = c.count;
        source.m_ratio = c.ratio;
        source.m_name = c.name;
        source.m_enabled = c.enabled;
        Record target;
        target.m_name = "unchanged";
        // The target starts with other values, so a field the read skipped fails the check.
        target.m_enabled = !c.enabled;
        ThroughText(source.m_registry, target.m_registry);
        EXPECT_EQ(target.m_count, c.count);
        EXPECT_EQ(target.m_ratio, c.ratio);
        EXPECT_EQ(target.m_name, c.name);
        EXPECT_EQ(target.m_enabled, c.enabled);
    }
}

TEST(DataRegistryTest, FieldsConvertWhatTheReaderTyped)
{
    struct Case
    {
        const char* line;
        int count;
        float ratio;
    };
    // How the writer spells large floats, fractions and bools reaching the
    // other number type; integers read through text keep every digit.
    const Case cases[] = {
        {"Count 2.9  Ratio 3", 2, 3.0f},
        {"Count -2.9  Ratio -7", -2, -7.0f},
        {"Count true  Ratio true", 1, 1.0f},
        {"Count 1.50000e+06  Ratio 1.50000e+06", 1500000, 1500000.0f},
        {"Count 2147483647  Ratio 0.25", INT_MAX, 0.25f},
        {"Count nonsense  Ratio nonsense", 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        Record record;
        // Floats into the int field truncate toward zero, 2.9 to 2 and -2.9 to -2; true reads as
        // 1; nonsense reads as 0 rather than leaving this 99.
        record.m_count = 99;
        ReadFromText(record, c.line);
        EXPECT_EQ(record.m_count, c.count);
        EXPECT_EQ(record.m_ratio, c.ratio);
    }
}

TEST(DataRegistryTest, NumbersBeyondTheFieldLeaveItAndWarn)
{
    Record record;
    record.m_count = 5;
    record.m_ratio = 0.5f;
    Directory directory;
    // 3000000000 is above INT_MAX and 1e300 above the float maximum; both fields keep their values
    // and each gets a warning.
    directory.CreateData("Count", std::string("3000000000"));
    directory.CreateData("Ratio", std::string("1e300"));
    testing::internal::CaptureStderr();
    record.m_registry.Read(&directory);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(record.m_count, 5);
    EXPECT_EQ(record.m_ratio, 0.5f);
    EXPECT_NE(log.find("'Count' does not fit"), std::string::npos) << log;
    EXPECT_NE(log.find("'Ratio' does not fit"), std::string::npos) << log;

    Directory tooBig;
    // A float made in memory, not text, is checked the same way: 1e10 does not fit an int.
    tooBig.CreateData("Count", 1e10f);
    record.m_registry.Read(&tooBig);
    EXPECT_EQ(record.m_count, 5);
}

TEST(DataRegistryTest, StringAndBoolFieldsReadOnlyWhatIsTheirs)
{
    Record record;
    record.m_name = "kept";
    record.m_enabled = true;

    // A number made in memory has no text to give a string field, and only a
    // Bool item holding true sets a bool.
    Directory numbers;
    numbers.CreateData("Name", 123);
    numbers.CreateData("Enabled", 1);
    record.m_registry.Read(&numbers);
    EXPECT_EQ(record.m_name, "kept");
    EXPECT_FALSE(record.m_enabled);

    Directory empty;
    // An empty string is still a string, so it does replace the name.
    empty.CreateData("Name", std::string());
    record.m_registry.Read(&empty);
    EXPECT_EQ(record.m_name, "");
}

TEST(DataRegistryTest, UnknownKeysAreIgnoredAndCategoriesWriteNothing)
{
    Record record;
    record.m_count = 4;
    Directory directory;
    directory.CreateData("Stranger", 7);
    // Write leaves in place an item that no field owns.
    record.m_registry.Write(&directory, false);
    EXPECT_EQ(directory.GetDataInt("Stranger"), 7);
    EXPECT_FALSE(directory.HasData("Record"));

    Directory other;
    other.CreateData("Stranger", 8);
    other.CreateData("Count", 9);
    // Unknown keys are skipped on read, while a known one beside them still lands.
    record.m_registry.Read(&other);
    EXPECT_EQ(record.m_count, 9);
    record.m_registry.Read(nullptr);
    EXPECT_EQ(record.m_count, 9);
}

TEST(DataRegistryTest, EnumsWriteNamesAndNeverIndexOutsideTheirTable)
{
    Record record;
    record.m_kind = 2;
    Directory named;
    // Value 2 is written and shown as its name, Office.
    record.m_registry.Write(&named, false);
    EXPECT_EQ(named.GetDataString("Kind"), "Office");
    EXPECT_EQ(record.m_registry.GetData("Kind"), "Office");

    // A range given later for the editor must not widen the table.
    record.m_registry.ProvideRange("Kind", 0, 10);
    // Values past the three names or below zero are shown as numbers, written as numbers and read
    // back unchanged.
    for (int outside : {3, 7, -1})
    {
        SCOPED_TRACE(outside);
        record.m_kind = outside;
        EXPECT_EQ(record.m_registry.GetData("Kind"), std::to_string(outside));
        Record target;
        ThroughText(record.m_registry, target.m_registry);
        EXPECT_EQ(target.m_kind, outside);
    }
}

TEST(DataRegistryTest, EnumNamesReadWithConversions)
{
    static const char* kinds[] = {"Cell", "Yard", "Office", "NewName"};
    // The table ends at the pair of empty strings; each pair maps an old name to a current one.
    static const char* conversions[][2] = {{"Prison", "Cell"}, {"OldName", "NewName"}, {"", ""}, {"Gone", "Yard"}};
    struct Case
    {
        const char* text;
        int expected;
        const char* warning;
    };
    const Case cases[] = {
        {"Kind OldName", 3, nullptr},
        {"Kind Prison", 0, nullptr},
        {"Kind Yard", 1, nullptr},
        {"Kind 2", 2, nullptr},
        {"Kind yard", 101, "Failed to match enum value 'yard'"},
        // Pairs after the end marker are never used.
        {"Kind Gone", 101, "Failed to match enum value 'Gone'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Record record;
        // The four-name table is given after the constructor's three, and OldName reads as 3, so
        // the later table is the one used.
        record.m_registry.ProvideEnum("Kind", 4, kinds);
        record.m_registry.ProvideConversions("Kind", conversions);
        // 101 is outside both tables, so a failed match shows as the field left alone; "yard"
        // fails because matching is case-sensitive.
        record.m_kind = 101;
        testing::internal::CaptureStderr();
        ReadFromText(record, c.text);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(record.m_kind, c.expected);
        if (c.warning)
        {
            EXPECT_NE(log.find(c.warning), std::string::npos) << log;
        }
    }
}

// A range given after the names narrows them: values and bits outside it go
// by number, and names outside it are not matched.
TEST(DataRegistryTest, TheEditorsRangeBoundsTheNamesUsed)
{
    // As the reads below show, Kind value 2 and Flags bit 2 fall outside these ranges.
    auto narrow = [](Record& record) {
        record.m_registry.ProvideRange("Kind", 0, 1);
        record.m_registry.ProvideRange("Flags", 0, 2);
    };
    Record source;
    narrow(source);
    // Kind 2 lies outside, so it is written as an int; flags 5 is bits 0 and 2, written as the
    // name A and the number 4.
    source.m_kind = 2;
    source.m_flags = 5;
    Directory written;
    source.m_registry.Write(&written, false);
    EXPECT_TRUE(written.HasData("Kind", DirectoryData::TypeInt));
    std::vector<std::string> flags;
    for (int slot = 0; slot < written.NumDataSlots(); ++slot)
    {
        DirectoryData* data = written.GetDataAt(slot);
        if (data && data->GetName() == "Flags")
            flags.push_back(data->GetType() == DirectoryData::TypeString ? data->GetString()
                                                                          : std::to_string(data->GetInt()));
    }
    EXPECT_EQ(flags, (std::vector<std::string>{"A", "4"}));

    Record target;
    narrow(target);
    // The numbers read back as the same values, 2 and 5.
    ThroughText(source.m_registry, target.m_registry);
    EXPECT_EQ(target.m_kind, 2);
    EXPECT_EQ(target.m_flags, 5);

    Record narrowed;
    narrow(narrowed);
    testing::internal::CaptureStderr();
    // Office and C are outside the ranges and fail with warnings; Kind keeps 0, and only B sets a
    // bit, giving 2.
    ReadFromText(narrowed, "Kind Office  Flags C  Flags B");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(narrowed.m_kind, 0);
    EXPECT_EQ(narrowed.m_flags, 2);
    EXPECT_NE(log.find("Failed to match enum value 'Office'"), std::string::npos) << log;
    EXPECT_NE(log.find("Failed to match bitmask value 'C'"), std::string::npos) << log;
}

TEST(DataRegistryTest, BitmaskWritesOneItemPerSetBit)
{
    Record record;
    // 5 has bits 0 and 2 set, so two Flags items are written, A then C.
    record.m_flags = 5;
    Directory directory;
    record.m_registry.Write(&directory, false);
    int found = 0;
    std::string texts;
    for (int slot = 0; slot < directory.NumDataSlots(); ++slot)
    {
        DirectoryData* data = directory.GetDataAt(slot);
        if (data && data->GetName() == "Flags")
        {
            ++found;
            texts += data->GetString();
        }
    }
    EXPECT_EQ(found, 2);
    EXPECT_EQ(texts, "AC");

    // Writing again replaces the bits rather than adding to them.
    record.m_flags = 2;
    // The second Write replaces both items; a target whose default is 4 reads just 2, so neither
    // an old item nor the default survives.
    record.m_registry.Write(&directory, false);
    Record target(4);
    target.m_registry.Read(&directory);
    EXPECT_EQ(target.m_flags, 2);
}

// A fresh directory takes the items without looking up their names; one
// that already holds some must come out as if each had been looked up.
TEST(DataRegistryTest, WritingIntoAFilledDirectoryReplacesItemsInPlace)
{
    Record record;
    record.m_count = 3;
    record.m_name = "Ann";
    record.m_enabled = true;
    record.m_kind = 2;
    record.m_flags = 5;
    Directory fresh;
    // Flags 5 gives two items and Pos gives two; floats are written with five decimals.
    record.m_registry.Write(&fresh, false);
    const std::string written = ToText(fresh);
    EXPECT_EQ(written, "Count 3  Ratio 0.00000  Name Ann  Enabled true  Kind Office  Flags A  Flags C  "
                       "Pos.x 0.00000  Pos.y 0.00000  ")
        << written;

    // This write lands in a directory that already holds every item, and must leave the text
    // unchanged.
    record.m_registry.Write(&fresh, false);
    EXPECT_EQ(ToText(fresh), written);

    Directory filled;
    // Count already sits after Other, so it is overwritten where it stands and keeps that
    // position.
    filled.CreateData("Other", 1);
    filled.CreateData("Count", 9);
    record.m_registry.Write(&filled, false);
    EXPECT_EQ(ToText(filled), "Other 1  " + written);
}

// A fresh directory takes its items as one run counted beforehand; the
// count must hold for every way a field is written, or left out.
TEST(DataRegistryTest, FreshAndFilledDirectoriesGetTheSameItems)
{
    // 0 writes no flag, 5 and 7 write two and three names, 1 << 3 lies past the three names, and
    // the last sets the top bit with bit 1.
    const int flagCases[] = {0, 5, 7, 1 << 3, static_cast<int>(1u << 31) | 2};
    for (int flags : flagCases)
    {
        for (bool onlyChanged : {false, true})
        {
            Record record;
            record.m_flags = flags;
            // Kind 7 is past the table, so it goes by number whenever flags are set.
            record.m_kind = flags == 0 ? 0 : 7;
            record.m_enabled = flags != 0;
            Directory fresh;
            record.m_registry.Write(&fresh, onlyChanged);
            Directory filled;
            filled.CreateData("Other", 1);
            record.m_registry.Write(&filled, onlyChanged);
            EXPECT_EQ("Other 1  " + ToText(fresh), ToText(filled)) << "flags " << flags << " only " << onlyChanged;

            Record target;
            // Reading the fresh directory must give back the exact flags and kind.
            target.m_registry.Read(&fresh);
            EXPECT_EQ(target.m_flags, flags);
            EXPECT_EQ(target.m_kind, record.m_kind);
        }
    }
}

TEST(DataRegistryTest, BitmaskReadTakesTheFilesBits)
{
    struct Case
    {
        int constructed;
        int saved;
        bool onlyChanged;
    };
    // Bits the player cleared stay cleared, also when none remain; bits
    // beyond the names and the last bit survive too.
    const Case cases[] = {
        {2, 5, false}, {7, 0, true}, {7, 0, false}, {0, 1 << 3, true},
        {1, static_cast<int>(0x80000005u), true}, {5, 5, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.saved);
        // Source and target share a default: with onlyChanged, saved 0 from a default of 7 must
        // still arrive so the cleared bits stay cleared.
        Record source(c.constructed);
        source.m_flags = c.saved;
        Record target(c.constructed);
        ThroughText(source.m_registry, target.m_registry, c.onlyChanged);
        EXPECT_EQ(target.m_flags, c.saved);
    }

    Record record(2);
    testing::internal::CaptureStderr();
    // The default of 2 does not survive: the bits come from the file, so only A's bit 0 is set,
    // and D matches no name.
    ReadFromText(record, "Flags D  Flags A");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(record.m_flags, 1);
    EXPECT_NE(log.find("Failed to match bitmask value 'D'"), std::string::npos) << log;
}

TEST(DataRegistryTest, BitmaskOfThirtyTwoNamesKeepsTheTopBit)
{
    // Static storage keeps the strings, and the pointers taken from them, valid while both
    // registries use the table.
    static std::string names[32];
    static const char* table[32];
    for (int i = 0; i < 32; ++i)
    {
        names[i] = "Bit" + std::to_string(i);
        table[i] = names[i].c_str();
    }
    int mask = 0;
    int copy = 0;
    DataRegistry source;
    source.RegisterData("Mask", &mask);
    source.ProvideBitmask("Mask", 32, table);
    DataRegistry target;
    target.RegisterData("Mask", &copy);
    target.ProvideBitmask("Mask", 32, table);
    // 0x80000001 sets bit 31 and bit 0; the copy must come back with the sign bit intact.
    mask = static_cast<int>(0x80000001u);
    ThroughText(source, target);
    EXPECT_EQ(copy, mask);
}

TEST(DataRegistryTest, OnlyChangedSkipsFieldsAtTheirDefaults)
{
    Record record;
    Directory unchanged;
    // A Record untouched since construction has every field at its default, so nothing is written.
    record.m_registry.Write(&unchanged, true);
    EXPECT_EQ(unchanged.NumDataSlots(), 0);

    // The smallest float above 0 counts as changed, so defaults are compared exactly.
    record.m_ratio = std::nextafter(0.0f, 1.0f);
    record.m_name = "x";
    Directory changed;
    record.m_registry.Write(&changed, true);
    EXPECT_TRUE(changed.HasData("Ratio", DirectoryData::TypeFloat));
    EXPECT_TRUE(changed.HasData("Name", DirectoryData::TypeString));
    // Count is still at its default and is left out.
    EXPECT_FALSE(changed.HasData("Count"));

    // Chars have no text form: never at a default, and refused by Write.
    EXPECT_FALSE(record.m_registry.GetItem("Ratio")->IsDefaultValue());
    DataRegistry chars;
    chars.RegisterData("Initial", &record.m_initial);
    EXPECT_FALSE(chars.GetItem("Initial")->IsDefaultValue());
    testing::internal::CaptureStderr();
    // Write reports the unsupported char item on stderr.
    chars.Write(&changed, true);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unsupported data type found during Write (Type 3)"),
              std::string::npos);
}

TEST(DataRegistryTest, Vector2WritesTwoFloatKeys)
{
    Record record;
    record.m_pos = Vector2(1.5f, -2.0f);
    Directory directory;
    record.m_registry.Write(&directory, true);
    EXPECT_FLOAT_EQ(directory.GetDataFloat("Pos.x"), 1.5f);
    EXPECT_FLOAT_EQ(directory.GetDataFloat("Pos.y"), -2.0f);
    const DataRegistry& registry = record.m_registry;
    // Pos is registered last, so its two items end the list in x, y order.
    EXPECT_EQ(registry.GetItemAt(registry.NumItems() - 2)->Name(), "Pos.x");
    EXPECT_EQ(registry.GetItemAt(registry.NumItems() - 1)->Name(), "Pos.y");
}

TEST(DataRegistryTest, ManyKeysAreFoundAndKeepTheirOrder)
{
    const int count = 300;
    int fields[count] = {};
    DataRegistry registry;
    for (int i = 0; i < count; ++i)
    {
        // Registered out of name order, so the index must sort them.
        fields[i] = i;
        // 7919 is prime and shares no factor with 300, so i * 7919 % 300 gives each of 0 to 299
        // once; i = 1 gives Key119.
        registry.RegisterData("Key" + std::to_string((i * 7919) % count), &fields[i]);
    }
    ASSERT_EQ(registry.NumItems(), count);
    for (int i = 0; i < count; ++i)
    {
        std::string key = "Key" + std::to_string((i * 7919) % count);
        // GetItemAt follows registration order, while GetItem finds by name.
        EXPECT_EQ(registry.GetItemAt(i)->Name(), key);
        ASSERT_NE(registry.GetItem(key), nullptr);
        EXPECT_EQ(registry.GetItem(key)->m_data, &fields[i]);
    }
    // A bare prefix, a different case and a number beyond the keys all find nothing.
    EXPECT_EQ(registry.GetItem("Key"), nullptr);
    EXPECT_EQ(registry.GetItem("key1"), nullptr);
    EXPECT_EQ(registry.GetItem("Key3000"), nullptr);
}

TEST(DataRegistryTest, CopyDataPairsItemsByNameAndType)
{
    Record source;
    source.m_count = 12;
    source.m_name = "copied";
    source.m_pos = Vector2(3.0f, 4.0f);
    float countAsFloat = 1.0f;
    DataRegistry target;
    // Count is a float here but an int in the source, so it is skipped and keeps 1.0.
    target.RegisterData("Count", &countAsFloat);
    std::string name;
    target.RegisterData("Name", &name);
    Vector2 pos;
    target.RegisterData("Pos", &pos);
    // Items pair by name and copy only where types agree; Name and both parts of Pos match, and a
    // null source copies nothing.
    target.CopyData(&source.m_registry);
    target.CopyData(nullptr);
    EXPECT_EQ(countAsFloat, 1.0f);
    EXPECT_EQ(name, "copied");
    EXPECT_EQ(pos.x, 3.0f);
    EXPECT_EQ(pos.y, 4.0f);
}

TEST(DataRegistryTest, ProvideIgnoresUnknownNamesAndWrongKinds)
{
    Record record;
    // Ratio is a float, so enum names are not attached and its range stays -1 to -1.
    record.m_registry.ProvideEnum("Ratio", 3, s_kindNames);
    record.m_registry.ProvideBitmask("Missing", 3, s_flagNames);
    static const char* conversions[][2] = {{"Old", "A"}, {"", ""}};
    // Conversions need enum names: Count has none and Flags holds bitmask names, so both are
    // refused.
    record.m_registry.ProvideConversions("Count", conversions);
    record.m_registry.ProvideConversions("Flags", conversions);
    record.m_registry.ProvideRange("Missing", 1, 2);
    const DataRegistryItem* ratio = record.m_registry.GetItem("Ratio");
    EXPECT_EQ(ratio->m_enumNames, nullptr);
    EXPECT_EQ(ratio->m_min, -1);
    EXPECT_EQ(ratio->m_max, -1);
    EXPECT_EQ(record.m_registry.GetItem("Flags")->m_max, 3);
    EXPECT_EQ(record.m_registry.GetItem("Count")->m_conversions, nullptr) << "no enum names";
    EXPECT_EQ(record.m_registry.GetItem("Flags")->m_conversions, nullptr) << "bitmask names are not enum names";
    EXPECT_EQ(record.m_registry.GetItem("Kind")->m_max, 2);
    EXPECT_TRUE(record.m_registry.GetItem("Record")->IsCategory());
    EXPECT_TRUE(record.m_registry.GetItem("Record")->m_readOnly);
}

TEST(DataRegistryTest, DisplayTextAndDump)
{
    Record record;
    record.m_count = -4;
    record.m_ratio = 1.0f / 3.0f;
    record.m_name = "Wing";
    record.m_enabled = true;
    EXPECT_EQ(record.m_registry.GetData("Count"), "-4");
    // Floats are shown with two decimals, so 1/3 reads 0.33.
    EXPECT_EQ(record.m_registry.GetData("Ratio"), "0.33");
    EXPECT_EQ(record.m_registry.GetData("Name"), "Wing");
    EXPECT_EQ(record.m_registry.GetData("Enabled"), "true");
    // An unknown name gives an empty string.
    EXPECT_EQ(record.m_registry.GetData("Missing"), "");
    EXPECT_EQ(record.m_registry.GetItem("Count")->TypeToString(), "Integer");
    EXPECT_EQ(record.m_registry.GetItem("Record")->TypeToString(), "Category");

    testing::internal::CaptureStderr();
    record.m_registry.DebugPrint();
    std::string log = testing::internal::GetCapturedStderr();
    // The dump lists the category name alone and each field with its type; a bool prints as 1
    // there, unlike GetData's true.
    EXPECT_NE(log.find("BEGIN DataRegistry DUMP:\n\t Record\n\t Count [int] -4\n\t Ratio [float] 0.33\n"
                       "\t Name [string] Wing\n\t Enabled [bool] 1\n\t Kind [int] 0\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("END DataRegistry DUMP:\n"), std::string::npos);
}

// Names are kept once for the whole program, whichever thread registers
// them first; each registry still binds its own fields and defaults, in
// small registries searched in place and in large ones alike.
TEST(DataRegistryTest, RegistriesSharingNamesKeepTheirOwnFieldsAndDefaults)
{
    struct Small
    {
        std::string m_label;
        int m_size = 0;
        DataRegistry m_registry;
        explicit Small(const std::string& label) : m_label(label)
        {
            m_registry.RegisterData("Label", &m_label);
            m_registry.RegisterData("Size", &m_size);
        }
    };
    std::vector<std::unique_ptr<Small>> smalls(8);
    std::vector<std::unique_ptr<Record>> records(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < smalls.size(); ++t)
    {
        threads.emplace_back([&, t] {
            // Odd threads register a text label and even ones an empty one, so the defaults differ
            // between registries built at once.
            smalls[t] = std::make_unique<Small>(t % 2 ? "label " + std::to_string(t) : "");
            records[t] = std::make_unique<Record>();
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    for (size_t t = 0; t < smalls.size(); ++t)
    {
        Small& small = *smalls[t];
        const std::string label = small.m_label;
        ASSERT_EQ(small.m_registry.NumItems(), 2);
        EXPECT_EQ(small.m_registry.GetItem("Size")->m_data, &small.m_size);
        EXPECT_EQ(small.m_registry.GetItem("Label")->DefaultString(), label);
        EXPECT_EQ(small.m_registry.GetItem("Count"), nullptr);
        EXPECT_EQ(small.m_registry.GetItem(""), nullptr);
        // Each name is stored once: Name() returns the same address in every registry.
        EXPECT_EQ(&small.m_registry.GetItem("Size")->Name(), &smalls[0]->m_registry.GetItem("Size")->Name());

        // Its default is the text at registration, not the field's text now.
        small.m_label = "changed";
        EXPECT_FALSE(small.m_registry.GetItem("Label")->IsDefaultValue());
        small.m_label = label;
        EXPECT_TRUE(small.m_registry.GetItem("Label")->IsDefaultValue());
        // Registries built on other threads still point at their own Record's fields.
        EXPECT_EQ(records[t]->m_registry.GetItem("Count")->m_data, &records[t]->m_count);
    }
}

TEST(DataRegistryDeathTest, RegisteringAKeyTwiceIsFatal)
{
    // The assertion text is matched as a regular expression, so its parentheses are escaped.
    EXPECT_DEATH(
        {
            Record record;
            record.m_registry.RegisterData("Count", &record.m_count);
        },
        "GetItem\\(name\\) == NULL");
    // A category name collides with a field name the same way.
    EXPECT_DEATH(
        {
            Record record;
            record.m_registry.RegisterCategory("Name");
        },
        "GetItem\\(category\\) == NULL");
    // A registry small enough to be searched in place.
    EXPECT_DEATH(
        {
            int field = 0;
            DataRegistry registry;
            registry.RegisterData("Only", &field);
            registry.RegisterData("Only", &field);
        },
        "GetItem\\(name\\) == NULL");
}

TEST(DataRegistryDeathTest, CopyingBetweenTypesIsFatal)
{
    Record record;
    // Item-level CopyData asserts matching types, whereas the registry-level CopyData above skips
    // mismatches.
    EXPECT_DEATH(record.m_registry.GetItem("Count")->CopyData(record.m_registry.GetItem("Ratio")),
                 "m_type == item->m_type");
}

}  // namespace
