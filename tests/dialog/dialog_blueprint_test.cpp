/*
 * Checks that dialog layouts survive a round trip through their text files and turn into correct
 * windows. The fixture tests copy a reference layout into a scratch folder, make it the working
 * folder and point the global file system at it. Each test then loads, edits or saves a blueprint
 * there and compares the logged text, the fields or the bytes written. Separate tests check how a
 * position resolves against its parent, and how a window built from a blueprint takes its size,
 * titles and component order, using a language table swapped in for each test.
 */
#include "dialog/dialog_blueprint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dialog/dialog_component.h"
#include "dialog/dialog_window.h"
#include "dialog_fixture.h"
#include "filesys/file_system.h"
#include "filesys/temp_folder.h"
#include "source_paths.h"
#include "text/language_table.h"

namespace
{

// Fixture holding one component of every type in type order; it is already in the exact form the
// writer produces.
const char* const kAllComponents = "all-components.txt";

// Binary mode keeps "\r\n" and every other byte as it is, so written files can be compared byte
// for byte. A file that cannot be opened reads as an empty string.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Text(const LString& text)
{
    return LStringToString(text);
}

// Names in stored order, so tests can check how moves, deletes and reloads reorder components.
std::vector<std::string> ComponentNames(const DialogBlueprint& blueprint)
{
    std::vector<std::string> names;
    for (int i = 0; i < blueprint.m_components.Size(); ++i)
        names.push_back(blueprint.m_components[i]->m_name);
    return names;
}

DialogPosition Position(int mode, float value)
{
    DialogPosition position;
    position.m_type = mode;
    position.m_value = value;
    return position;
}

// Gives back a raw pointer; the tests pass each one to AddComponent and never free it themselves.
DialogComponentBlueprint* Entry(int type, const std::string& name, const std::string& caption = "")
{
    auto* entry = new DialogComponentBlueprint;
    entry->m_type = type;
    entry->m_name = name;
    entry->m_caption = caption;
    return entry;
}

// Compares exactly, not within a tolerance, because positions are written as whole numbers and
// read back unchanged.
void ExpectSamePosition(const DialogPosition& a, const DialogPosition& b, const std::string& where)
{
    EXPECT_EQ(a.m_type, b.m_type) << where;
    EXPECT_EQ(a.m_value, b.m_value) << where;
}

void ExpectSameLayout(const DialogBlueprint& a, const DialogBlueprint& b)
{
    EXPECT_EQ(a.m_width, b.m_width);
    EXPECT_EQ(a.m_height, b.m_height);
    EXPECT_EQ(a.m_name, b.m_name);
    EXPECT_EQ(a.m_caption, b.m_caption);
    EXPECT_EQ(a.m_background, b.m_background);
    EXPECT_EQ(a.m_panel, b.m_panel);
    EXPECT_EQ(a.m_nextComponentId, b.m_nextComponentId);
    // ASSERT stops this helper before the loop if the counts differ, so the loop never indexes
    // past the shorter list.
    ASSERT_EQ(a.m_components.Size(), b.m_components.Size());
    for (int i = 0; i < a.m_components.Size(); ++i)
    {
        const DialogComponentBlueprint& x = *a.m_components[i];
        const DialogComponentBlueprint& y = *b.m_components[i];
        const std::string where = "component " + std::to_string(i);
        EXPECT_EQ(x.m_type, y.m_type) << where;
        EXPECT_EQ(x.m_id, y.m_id) << where;
        EXPECT_EQ(x.m_name, y.m_name) << where;
        EXPECT_EQ(x.m_caption, y.m_caption) << where;
        ExpectSamePosition(x.m_x, y.m_x, where + " x");
        ExpectSamePosition(x.m_y, y.m_y, where + " y");
        ExpectSamePosition(x.m_width, y.m_width, where + " width");
        ExpectSamePosition(x.m_height, y.m_height, where + " height");
    }
}

// Layouts are loose files under "data/dialogs/" of the working folder, so
// each test works in a folder of its own holding a copy of the fixtures.
class DialogBlueprintFiles : public TempFolderTest
{
protected:
    // The order matters: the fixture is copied before the working folder changes, because
    // Fixture() and m_folder name absolute places.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        std::filesystem::create_directories(m_folder + "data/dialogs");
        std::filesystem::copy_file(Fixture(kAllComponents), m_folder + "data/dialogs/" + kAllComponents);
        m_previousFolder = std::filesystem::current_path();
        // The blueprint reads and writes relative paths under "data/dialogs/", which resolve only
        // once the scratch folder is the working folder.
        std::filesystem::current_path(m_folder);
        g_fileSystem = &m_fileSystem;
    }
    // Undoes SetUp in reverse order, so the global pointer never outlives m_fileSystem and later
    // tests start in the folder they expect.
    void TearDown() override
    {
        g_fileSystem = nullptr;
        std::filesystem::current_path(m_previousFolder);
        TempFolderTest::TearDown();
    }

    static std::string Fixture(const std::string& name)
    {
        return std::string(HALVORN_SOURCE_ROOT) + "/tests/dialog/data/dialogs/" + name;
    }
    void WriteLayout(const std::string& name, const std::string& text) { WriteFile("data/dialogs/" + name, text); }
    std::string ReadLayout(const std::string& name) const { return ReadWhole(m_folder + "data/dialogs/" + name); }

    // Loads the layout into the blueprint and gives what was logged.
    static std::string Load(DialogBlueprint& blueprint, const std::string& name, bool* loaded = nullptr)
    {
        // Errors go to stderr, and the tests compare that captured text, often against an empty
        // string.
        testing::internal::CaptureStderr();
        bool result = blueprint.LoadBlueprint(name);
        std::string log = testing::internal::GetCapturedStderr();
        if (loaded)
            *loaded = result;
        return log;
    }

    FileSystem m_fileSystem;
    std::filesystem::path m_previousFolder;
};

// Reads the reference layout, checks every window field and each component's type, id and position
// modes, then saves it and checks the bytes and a reload.
TEST_F(DialogBlueprintFiles, EveryComponentTypeSavesAsItWasWritten)
{
    DialogBlueprint blueprint;
    bool loaded = false;
    EXPECT_EQ(Load(blueprint, kAllComponents, &loaded), "");
    ASSERT_TRUE(loaded);

    EXPECT_EQ(blueprint.m_name, "AllComponents");
    EXPECT_EQ(blueprint.m_caption, "allcomponents_heading");
    EXPECT_EQ(blueprint.m_background, "interface_panel");
    EXPECT_EQ(blueprint.m_width, 400.0f);
    EXPECT_EQ(blueprint.m_height, 300.0f);
    EXPECT_TRUE(blueprint.m_panel);
    // The fixture holds exactly one component per type, so its length equals the type count.
    ASSERT_EQ(blueprint.m_components.Size(), DialogComponent::NumTypes);
    // One set each for x, y, width and height; every slot must use all three named modes across
    // the components.
    std::set<int> modesSeen[4];
    for (int i = 0; i < DialogComponent::NumTypes; ++i)
    {
        const DialogComponentBlueprint& entry = *blueprint.m_components[i];
        EXPECT_EQ(entry.m_type, i);
        EXPECT_EQ(entry.m_id, i);
        int slot = 0;
        for (const DialogPosition* position : {&entry.m_x, &entry.m_y, &entry.m_width, &entry.m_height})
            modesSeen[slot++].insert(position->m_type);
    }
    for (const std::set<int>& modes : modesSeen)
        EXPECT_EQ(modes, (std::set<int>{DialogPosition::ModeAbsolute, DialogPosition::ModeRelative,
                                        DialogPosition::ModeScaled}));
    // The rest of the line, blanks inside included.
    EXPECT_EQ(blueprint.m_components[6]->m_name, "Spaced Name");
    // A component may have no NAME line and still load, with an empty name.
    EXPECT_EQ(blueprint.m_components[0]->m_name, "");

    // The fixture is in the written form, so saving gives it back byte for
    // byte, and reading that gives the same layout.
    ASSERT_TRUE(blueprint.SaveBlueprint("copy.txt"));
    // Byte equality proves that the writer's padding, key order and trailing blank lines match the
    // fixture exactly.
    EXPECT_EQ(ReadLayout("copy.txt"), ReadWhole(Fixture(kAllComponents)));
    DialogBlueprint reloaded;
    EXPECT_EQ(Load(reloaded, "copy.txt"), "");
    ExpectSameLayout(blueprint, reloaded);
}

// Covers how tolerant the reader is: keywords in any case, tabs, trailing blanks, "\r", colons and
// commas between fields, unknown keys and text outside blocks. The saved file must come out in the
// normal form.
TEST_F(DialogBlueprintFiles, LooselyWrittenLayoutSavesInTheWrittenForm)
{
    // Width 300.9 and YPOS 12.9 are saved as 300 and 12, and -20.7 as -20, so numbers are cut
    // toward zero, not rounded. PANEL 0 and COLOUR produce no line in the output.
    WriteLayout("loose.txt",
                "# Hand-edited\n"
                "some words before any block\n"
                "bEgIn WiNdOw\n"
                "\tname\tFree Form   \r\n"
                "  Width: 300.9\n"
                "  height, 200\n"
                "  PANEL 0\n"
                "  COLOUR 1 2 3\n"
                "eNd\n"
                "\n"
                "begin checkbox\n"
                "    NAME Tick\n"
                "    caption freeform_tick\n"
                "    xpos relative -20.7\n"
                "    YPOS: absolute, 12.9\n"
                "    WIDTH SCALED 5000\n"
                "    HEIGHT Sideways 7\n"
                "END\n"
                "BEGIN Button\n"
                "END\n");
    DialogBlueprint blueprint;
    bool loaded = false;
    Load(blueprint, "loose.txt", &loaded);
    ASSERT_TRUE(loaded);
    // "Sideways" names no mode, so HEIGHT gets ModeNone but keeps its value of 7.
    EXPECT_EQ(blueprint.m_components[0]->m_height.m_type, DialogPosition::ModeNone);

    // Saving over the file just read replaces it completely.
    ASSERT_TRUE(blueprint.SaveBlueprint("loose.txt"));
    // Keys are padded to fixed columns and each block ends with a blank line. A Button that gave
    // no positions is written with Absolute 0 for all four, and a ModeNone position leaves its
    // mode column blank.
    const std::string written = "BEGIN Window\n"
                                "    NAME         Free Form\n"
                                "    WIDTH        300\n"
                                "    HEIGHT       200\n"
                                "END\n"
                                "\n"
                                "BEGIN CheckBox\n"
                                "    NAME        Tick\n"
                                "    CAPTION     freeform_tick\n"
                                "    XPOS        Relative        -20\n"
                                "    YPOS        Absolute        12\n"
                                "    WIDTH       Scaled          5000\n"
                                "    HEIGHT                      7\n"
                                "END\n"
                                "\n"
                                "BEGIN Button\n"
                                "    XPOS        Absolute        0\n"
                                "    YPOS        Absolute        0\n"
                                "    WIDTH       Absolute        0\n"
                                "    HEIGHT      Absolute        0\n"
                                "END\n"
                                "\n";
    EXPECT_EQ(ReadLayout("loose.txt"), written);

    // No CAPTION line for an empty title key, and none read back.
    DialogBlueprint reloaded;
    Load(reloaded, "loose.txt");
    EXPECT_EQ(reloaded.m_caption, "");
    EXPECT_EQ(reloaded.m_name, "Free Form");
    EXPECT_EQ(reloaded.m_components[0]->m_caption, "freeform_tick");
    // A mode without a name leaves only the value on its line, which then
    // reads as the mode: the value is lost.
    EXPECT_EQ(reloaded.m_components[0]->m_height.m_type, DialogPosition::ModeNone);
    // On the reload "7" was read as the mode name and no value followed, so the value becomes 0.
    EXPECT_EQ(reloaded.m_components[0]->m_height.m_value, 0.0f);
}

// Ids come from a counter that keeps rising; list order is separate from ids, and unknown ids are
// ignored by moves and deletes.
TEST_F(DialogBlueprintFiles, ComponentsMovedToTheBackReadBackFirst)
{
    DialogBlueprint blueprint;
    const int a = blueprint.AddComponent(Entry(DialogComponent::TypeButton, "A"));
    const int b = blueprint.AddComponent(Entry(DialogComponent::TypeButton, "B"));
    const int c = blueprint.AddComponent(Entry(DialogComponent::TypeButton, "C"));
    EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{0, 1, 2}));

    // Moving to the back puts C first in the stored list, and saving keeps that order.
    blueprint.MoveToBack(c);
    // Id 99 was never given out, so both calls leave the order as it was.
    blueprint.MoveToBack(99);
    blueprint.MoveToFront(99);
    ASSERT_TRUE(blueprint.SaveBlueprint("moved.txt"));
    DialogBlueprint reloaded;
    Load(reloaded, "moved.txt");
    EXPECT_EQ(ComponentNames(reloaded), (std::vector<std::string>{"C", "A", "B"}));

    // Moving C to the front puts it after A and B again, at the end of the list.
    blueprint.MoveToFront(c);
    EXPECT_EQ(ComponentNames(blueprint), (std::vector<std::string>{"A", "B", "C"}));
    blueprint.DeleteComponent(a);
    // Deleting an id that is already gone changes nothing.
    blueprint.DeleteComponent(a);
    EXPECT_EQ(blueprint.GetComponent(a), nullptr);
    EXPECT_EQ(blueprint.GetComponent(b)->m_name, "B");
    EXPECT_EQ(ComponentNames(blueprint), (std::vector<std::string>{"B", "C"}));
    // Ids are never handed out twice.
    EXPECT_EQ(blueprint.AddComponent(Entry(DialogComponent::TypeCaption, "D")), 3);
}

// Loading does not clear the blueprint: a second load appends another full set, and ids carry on
// from the first.
TEST_F(DialogBlueprintFiles, LoadingTwiceAddsTheComponentsWithIdsContinuing)
{
    DialogBlueprint blueprint;
    Load(blueprint, kAllComponents);
    Load(blueprint, kAllComponents);
    ASSERT_EQ(blueprint.m_components.Size(), 2 * DialogComponent::NumTypes);
    for (int i = 0; i < blueprint.m_components.Size(); ++i)
    {
        EXPECT_EQ(blueprint.m_components[i]->m_id, i);
        EXPECT_EQ(blueprint.m_components[i]->m_type, i % DialogComponent::NumTypes);
    }
    // After the last id, 2 * NumTypes - 1, the counter points one past it.
    EXPECT_EQ(blueprint.m_nextComponentId, 2 * DialogComponent::NumTypes);
}

// A file that cannot be opened logs one line naming the path under data/dialogs/ and leaves the
// default blueprint as it was.
TEST_F(DialogBlueprintFiles, MissingLayoutIsLoggedAndChangesNothing)
{
    DialogBlueprint blueprint;
    bool loaded = true;
    EXPECT_EQ(Load(blueprint, "absent.txt", &loaded),
              "ERROR loading DialogBlueprint 'data/dialogs/absent.txt' - failed to open file\n");
    EXPECT_FALSE(loaded);
    // "NewWindow" and a 0 x 0 size are what a blueprint holds before any load.
    EXPECT_EQ(blueprint.m_name, "NewWindow");
    EXPECT_EQ(blueprint.m_width, 0.0f);
    EXPECT_EQ(blueprint.m_height, 0.0f);
    EXPECT_EQ(blueprint.m_components.Size(), 0);
}

// Saving must fail cleanly when a folder sits in its way. It must return false, log, keep any
// earlier file unchanged and leave no temporary file of its own.
TEST_F(DialogBlueprintFiles, FailedSaveLeavesTheOldLayoutWhole)
{
    struct Case
    {
        const char* m_what;
        const char* m_name;
        // Saved once before the folder below is made.
        bool m_oldFile;
        // A folder made where the save must write.
        const char* m_obstacle;
    };
    // The first case blocks the temporary path beside an existing layout. The second puts a folder
    // at the layout path itself, with no earlier file.
    const Case cases[] = {
        {"the temporary file's place is a folder", "kept.txt", true, "kept.txt.tmp"},
        {"the layout's place is a folder", "folder.txt", false, "folder.txt/inside"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_what);
        DialogBlueprint blueprint;
        Load(blueprint, kAllComponents);
        const std::string path = m_folder + "data/dialogs/" + test.m_name;
        if (test.m_oldFile)
        {
            ASSERT_TRUE(blueprint.SaveBlueprint(test.m_name));
        }
        const std::string before = ReadWhole(path);
        // In the second case this makes "folder.txt" a folder, since it is the parent of "inside".
        std::filesystem::create_directories(m_folder + "data/dialogs/" + test.m_obstacle);

        blueprint.m_name = "Changed";
        testing::internal::CaptureStderr();
        EXPECT_FALSE(blueprint.SaveBlueprint(test.m_name));
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(std::string("ERROR saving DialogBlueprint to 'data/dialogs/") + test.m_name +
                           "' - failed to open file for writing\n"),
                  std::string::npos)
            << log;
        // Each case leaves something different to check: the old bytes in the first, the obstacle
        // folder in the second.
        if (test.m_oldFile)
            EXPECT_EQ(ReadWhole(path), before);
        else
            EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
        // The obstacle stays, and no temporary file is left of its own.
        EXPECT_EQ(std::filesystem::exists(path + ".tmp"), test.m_oldFile);
    }
}

// The fixed seed gives the same 4096 bytes on every run, so a failure can be reproduced.
std::string RandomBytes(size_t count)
{
    std::mt19937 engine(20240611);
    std::string bytes;
    for (size_t i = 0; i < count; ++i)
        bytes += static_cast<char>(engine() & 0xFF);
    return bytes;
}

// Each button adds one component, so the count sets how many the file asks for.
std::string Buttons(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "BEGIN Button\n  XPOS Absolute 1\nEND\n";
    return text;
}

std::string WindowOf(const std::string& width, const std::string& height)
{
    return "BEGIN Window\n  WIDTH " + width + "\n  HEIGHT " + height + "\nEND\n";
}

// Puts a single value through the position reader's range check, inside an otherwise valid layout.
std::string ButtonAt(const std::string& mode, const std::string& value)
{
    return "BEGIN Window\nEND\nBEGIN Button\n  XPOS " + mode + " " + value + "\nEND\n";
}

// Feeds bad files into a blueprint that already holds "before.txt" and checks three things. A
// refused file changes nothing and rolls back the id counter. A tolerated file adds only its good
// components. The stored count never goes past MaxComponents.
TEST_F(DialogBlueprintFiles, DamagedLayoutsAreLoggedAndBounded)
{
    struct Case
    {
        const char* m_what;
        std::string m_text;
        bool m_refused;
        int m_added;
        // Part of the log line it must give; empty for none.
        const char* m_logged;
    };
    // Positions pass at -100000 and fail at -100001. Window sizes pass at 16384 and fail at 16385
    // or below zero. 4294967396 is 2^32 plus 100, so a refused load shows the value is not cut to
    // 32 bits. An empty or unreadable file, an unclosed block or an unknown type is logged but not
    // refused.
    const Case cases[] = {
        {"empty file", "", false, 0, "no window block"},
        {"random bytes", RandomBytes(4096), false, 0, "no window block"},
        {"component without END", "BEGIN Window\nEND\nBEGIN Button\n  XPOS Absolute 5\n", false, 1,
         "block 'Button' has no END"},
        {"unknown type", "BEGIN Window\nEND\nBEGIN Gizmo\n  XPOS Absolute 5\nEND\n", false, 0,
         "unknown component type 'Gizmo'"},
        {"nan", ButtonAt("Absolute", "nan"), true, 0, "layout refused"},
        {"inf", ButtonAt("Relative", "-inf"), true, 0, "layout refused"},
        {"1e30", ButtonAt("Scaled", "1e30"), true, 0, "layout refused"},
        {"just beyond", ButtonAt("Absolute", "-100001"), true, 0, "layout refused"},
        {"at the limit", ButtonAt("Absolute", "-100000"), false, 1, ""},
        {"huge width", WindowOf("99999999999", "100"), true, 0, "layout refused"},
        {"width wrapping into range", WindowOf("4294967396", "100"), true, 0, "layout refused"},
        {"negative size", WindowOf("100", "-5"), true, 0, "layout refused"},
        {"widest window", WindowOf("16384", "16384"), false, 0, ""},
        {"too wide window", WindowOf("16385", "100"), true, 0, "layout refused"},
        {"100000 components", Buttons(100000), true, 0, "more than 512 components"},
        {"filling up to the most", Buttons(DialogBlueprint::MaxComponents - 1), false,
         DialogBlueprint::MaxComponents - 1, ""},
        {"one past the most", Buttons(DialogBlueprint::MaxComponents), true, 0, "more than 512 components"},
    };
    // Sets a name, a width and one button that no damaged file mentions, so anything still changed
    // afterwards came from the damaged file.
    WriteLayout("before.txt", "BEGIN Window\n  NAME Before\n  WIDTH 120\nEND\n" + Buttons(1));
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_what);
        DialogBlueprint blueprint;
        Load(blueprint, "before.txt");
        // Write() gives the saved form as a string, a cheap snapshot for showing that a refused
        // load left the whole blueprint untouched.
        const std::string before = blueprint.Write();
        const int count = blueprint.m_components.Size();

        WriteLayout("damaged.txt", test.m_text);
        bool loaded = false;
        // Loads into the same blueprint, so tolerated damage adds to the one existing button.
        std::string log = Load(blueprint, "damaged.txt", &loaded);
        EXPECT_EQ(loaded, !test.m_refused);
        if (*test.m_logged)
        {
            EXPECT_NE(log.find(test.m_logged), std::string::npos) << log;
        }
        // Because one button is already there, MaxComponents - 1 more reaches the limit exactly,
        // and MaxComponents more is one too many.
        EXPECT_EQ(blueprint.m_components.Size(), count + test.m_added);
        EXPECT_LE(blueprint.m_components.Size(), DialogBlueprint::MaxComponents);
        // What the file leaves out stays as it was.
        EXPECT_EQ(blueprint.m_name, "Before");
        // A refused file leaves the saved form as it was, and the id counter back at the count it
        // had before.
        if (test.m_refused)
        {
            EXPECT_EQ(blueprint.Write(), before);
            EXPECT_EQ(blueprint.m_nextComponentId, count);
        }
    }
}

// In a parent 300 wide: Absolute is the value itself; Relative counts back from the far edge, so
// -20 gives 280; Scaled is in ten-thousandths of the parent, so 5000 gives 150; ModeNone gives 0.
TEST(DialogPositionTest, ResolvesAgainstTheParentAndStoresBack)
{
    struct Case
    {
        int m_mode;
        float m_value;
        float m_resolved;
    };
    // In a parent 300 wide.
    const Case cases[] = {
        {DialogPosition::ModeAbsolute, 42.0f, 42.0f},
        {DialogPosition::ModeRelative, -20.0f, 280.0f},
        {DialogPosition::ModeScaled, 5000.0f, 150.0f},
        {DialogPosition::ModeNone, 17.0f, 0.0f},
    };
    // The mode is streamed with each check, so a failure shows which case broke.
    for (const Case& test : cases)
        EXPECT_FLOAT_EQ(Position(test.m_mode, test.m_value).GetPosition(300.0f), test.m_resolved) << test.m_mode;

    // SetPosition works the other way: it turns a pixel place back into the stored value for the
    // position's own mode.
    DialogPosition absolute = Position(DialogPosition::ModeAbsolute, 0.0f);
    absolute.SetPosition(300.0f, 280.0f);
    EXPECT_FLOAT_EQ(absolute.m_value, 280.0f);
    DialogPosition relative = Position(DialogPosition::ModeRelative, 0.0f);
    relative.SetPosition(300.0f, 280.0f);
    EXPECT_FLOAT_EQ(relative.m_value, -20.0f);
    // 280 / 300 * 10000 = 9333.33. Write() cuts that to 9333 and pads the mode name to a fixed
    // column.
    DialogPosition scaled = Position(DialogPosition::ModeScaled, 0.0f);
    scaled.SetPosition(300.0f, 280.0f);
    EXPECT_NEAR(scaled.m_value, 9333.33f, 0.01f);
    EXPECT_EQ(scaled.Write(), "Scaled          9333");
    // No share of an empty parent, and no mode to store in.
    scaled.SetPosition(0.0f, 50.0f);
    EXPECT_NEAR(scaled.m_value, 9333.33f, 0.01f);
    // A position with no mode keeps its value unchanged when set.
    DialogPosition unknown = Position(DialogPosition::ModeNone, 17.0f);
    unknown.SetPosition(300.0f, 280.0f);
    EXPECT_EQ(unknown.m_value, 17.0f);
}

// Mode names are matched in any case, an unknown name gives ModeNone, and a number with no mode
// gives an empty name.
TEST(DialogPositionTest, ModeNamesMatchInAnyCase)
{
    EXPECT_EQ(DialogPosition::GetTypeId("sCaLeD"), DialogPosition::ModeScaled);
    EXPECT_EQ(DialogPosition::GetTypeId("Sideways"), DialogPosition::ModeNone);
    EXPECT_EQ(DialogPosition::GetTypeName(DialogPosition::ModeRelative), "Relative");
    EXPECT_EQ(DialogPosition::GetTypeName(3), "");
    // The value is cut toward zero, so -20.9 is written as -20.
    EXPECT_EQ(Position(DialogPosition::ModeRelative, -20.9f).Write(), "Relative        -20");
}

// The editor shows every component type and position mode by a phrase of
// the shipped English texts.
TEST(DialogBlueprintLanguage, EveryTypeAndModeHasAnEnglishName)
{
    // The shipped language file is found through a search path at the source root, not through the
    // scratch folder.
    FileSystem fileSystem;
    fileSystem.AddSearchPath(std::string(HALVORN_SOURCE_ROOT) + "/");
    g_fileSystem = &fileSystem;
    LanguageTable table;
    table.Load("data/language/english.txt", false);
    // The file system is needed only while the table loads, and a dangling global pointer would
    // outlive this test.
    g_fileSystem = nullptr;

    // The global table is saved and put back at the end, so other tests in the same run see it as
    // it was.
    LanguageTable* previous = g_languageTable;
    g_languageTable = nullptr;
    // With no table, translation gives a fixed marker rather than the key.
    EXPECT_EQ(Text(DialogPosition::GetTypeNameTranslated(DialogPosition::ModeScaled)), "??? LANGUAGE ???");
    g_languageTable = &table;
    for (int type = 0; type < DialogComponent::NumTypes; ++type)
        EXPECT_TRUE(table.DoesPhraseExist("dialogcomponent_" + DialogComponent::GetTypeName(type))) << type;
    // Every mode number up to ModeScaled, lowest first, must have a phrase.
    for (int mode = 0; mode <= DialogPosition::ModeScaled; ++mode)
        EXPECT_TRUE(table.DoesPhraseExist("dialogposition_" + DialogPosition::GetTypeName(mode))) << mode;
    EXPECT_EQ(Text(DialogPosition::GetTypeNameTranslated(DialogPosition::ModeAbsolute)), "Absolute");
    // ModeNone has no phrase, and translating it gives an empty string.
    EXPECT_EQ(Text(DialogPosition::GetTypeNameTranslated(DialogPosition::ModeNone)), "");
    g_languageTable = previous;
}

// Windows built from a layout on the fixture's 800 x 600 screen. An empty
// language table shows each key as itself, so the captions name their keys.
class BlueprintWindowTest : public DialogFixture
{
protected:
    // The empty table is installed after the fixture's own setup and removed before its teardown,
    // so windows built in a test see only this table.
    void SetUp() override
    {
        DialogFixture::SetUp();
        m_previousTable = g_languageTable;
        g_languageTable = &m_keys;
    }
    void TearDown() override
    {
        g_languageTable = m_previousTable;
        DialogFixture::TearDown();
    }

    // "Report", 300 x 200: a named check box, a caption with its own key
    // and a button with neither.
    static void FillReport(DialogBlueprint& blueprint)
    {
        // The layout is 300 x 200. The check box's positions use all three modes, so resolving
        // them shows each rule against the window size.
        blueprint.m_name = "Report";
        blueprint.m_width = 300.0f;
        blueprint.m_height = 200.0f;
        blueprint.m_background = "paper";
        // With no caption key of its own, the check box takes its key from the window name and its
        // own name.
        DialogComponentBlueprint* tick = Entry(DialogComponent::TypeCheckBox, "Tick");
        tick->m_x = Position(DialogPosition::ModeRelative, -20.0f);
        tick->m_y = Position(DialogPosition::ModeScaled, 5000.0f);
        tick->m_width = Position(DialogPosition::ModeScaled, 5000.0f);
        tick->m_height = Position(DialogPosition::ModeAbsolute, 12.0f);
        blueprint.AddComponent(tick);
        blueprint.AddComponent(Entry(DialogComponent::TypeCaption, "", "Report_Heading"));
        blueprint.AddComponent(Entry(DialogComponent::TypeButton, ""));
    }

    LanguageTable m_keys;
    LanguageTable* m_previousTable = nullptr;
};

TEST_F(BlueprintWindowTest, ComponentsResolveAgainstTheGrownWindow)
{
    DialogBlueprint blueprint;
    FillReport(blueprint);
    DialogWindow window;
    // Creating the window copies the layout's size as the minimum and grows the window to at least
    // that, then resolves every component against the final size.
    window.CreateFromBlueprint(&blueprint);

    EXPECT_EQ(window.m_minW, 300.0f);
    EXPECT_EQ(window.m_minH, 200.0f);
    EXPECT_EQ(window.m_w, 300.0f);
    EXPECT_EQ(window.m_h, 200.0f);
    EXPECT_EQ(window.m_name, "Report");
    EXPECT_EQ(window.m_backgroundImage, "paper");
    // With no caption key, the title key is the lower-cased window name followed by "_title".
    EXPECT_EQ(Text(window.m_title), "report_title");

    // The newest first: the file's last entry lies on top.
    ASSERT_EQ(window.m_components.Size(), 3);
    // Components are listed newest first, so the last one added sits at index 0.
    const DialogComponent* button = window.m_components[0];
    const DialogComponent* heading = window.m_components[1];
    const DialogComponent* tick = window.m_components[2];
    EXPECT_EQ(tick->m_type, DialogComponent::TypeCheckBox);
    // Relative -20 in 300 gives 280. Scaled 5000 gives 100 of the height 200 and 150 of the width
    // 300. Absolute 12 stays 12.
    EXPECT_FLOAT_EQ(tick->m_x, 280.0f);
    EXPECT_FLOAT_EQ(tick->m_y, 100.0f);
    EXPECT_FLOAT_EQ(tick->m_w, 150.0f);
    EXPECT_FLOAT_EQ(tick->m_h, 12.0f);
    // The key from the window and component names is lower-cased. An explicit caption key is used
    // as written, and a component with neither gets no caption.
    EXPECT_EQ(Text(tick->m_caption), "report_tick");
    EXPECT_EQ(Text(heading->m_caption), "Report_Heading");
    EXPECT_EQ(Text(button->m_caption), "");

    // A window larger than the layout keeps its size, and the far edge
    // moves with it.
    DialogWindow wide;
    // Setting the size first makes the window already larger than the layout's minimum, so it
    // keeps 500 x 400.
    wide.SetSize(500.0f, 400.0f);
    wide.CreateFromBlueprint(&blueprint);
    EXPECT_EQ(wide.m_w, 500.0f);
    EXPECT_EQ(wide.m_minW, 300.0f);
    // Against 500: Relative -20 gives 480 and Scaled 5000 gives 250, while the minimum stays at
    // the layout's 300.
    EXPECT_FLOAT_EQ(wide.m_components[2]->m_x, 480.0f);
    EXPECT_FLOAT_EQ(wide.m_components[2]->m_w, 250.0f);
}

TEST_F(BlueprintWindowTest, TitleComesFromTheCaptionKeyOrTheName)
{
    DialogBlueprint blueprint;
    FillReport(blueprint);
    // An explicit caption key is used as the title key as written, without the lower-casing or
    // "_title" added to a name.
    blueprint.m_caption = "Report_Caption";
    DialogWindow captioned;
    captioned.CreateFromBlueprint(&blueprint);
    EXPECT_EQ(Text(captioned.m_title), "Report_Caption");

    // With neither a caption key nor a name there is no key at all, and the title falls back to
    // fixed text.
    blueprint.m_caption.clear();
    blueprint.m_name.clear();
    DialogWindow unnamed;
    unnamed.CreateFromBlueprint(&blueprint);
    EXPECT_EQ(Text(unnamed.m_title), "New Window");

    // Without any table, each key still produces the marker text, and the button, which has no
    // key, stays empty.
    g_languageTable = nullptr;
    DialogBlueprint report;
    FillReport(report);
    DialogWindow untranslated;
    untranslated.CreateFromBlueprint(&report);
    EXPECT_EQ(Text(untranslated.m_title), "??? LANGUAGE ???");
    EXPECT_EQ(Text(untranslated.m_components[0]->m_caption), "");
    EXPECT_EQ(Text(untranslated.m_components[1]->m_caption), "??? LANGUAGE ???");
    EXPECT_EQ(Text(untranslated.m_components[2]->m_caption), "??? LANGUAGE ???");
}

// A layout larger than the fixture's screen has its minimum, and so the window, limited to the
// screen size.
TEST_F(BlueprintWindowTest, MinimumSizeStopsAtTheScreen)
{
    DialogBlueprint blueprint;
    blueprint.m_width = 1000.0f;
    blueprint.m_height = 700.0f;
    DialogWindow window;
    window.CreateFromBlueprint(&blueprint);
    EXPECT_EQ(window.m_minW, static_cast<float>(kScreenW));
    EXPECT_EQ(window.m_minH, static_cast<float>(kScreenH));
    EXPECT_EQ(window.m_w, static_cast<float>(kScreenW));
    EXPECT_EQ(window.m_h, static_cast<float>(kScreenH));
}

// A component moved to the back is stored first and so created first, which puts it last in the
// window's newest-first list.
TEST_F(BlueprintWindowTest, ComponentMovedToTheBackIsCreatedFirst)
{
    DialogBlueprint blueprint;
    blueprint.AddComponent(Entry(DialogComponent::TypeButton, "A"));
    blueprint.AddComponent(Entry(DialogComponent::TypeButton, "B"));
    blueprint.MoveToBack(blueprint.AddComponent(Entry(DialogComponent::TypeButton, "C")));
    DialogWindow window;
    window.CreateFromBlueprint(&blueprint);

    std::vector<std::string> newestFirst;
    for (int i = 0; i < window.m_components.Size(); ++i)
        newestFirst.push_back(window.m_components[i]->m_name);
    // Stored order is C, A, B, and creating them in that order gives B, A, C newest first.
    EXPECT_EQ(newestFirst, (std::vector<std::string>{"B", "A", "C"}));
}

}  // namespace
