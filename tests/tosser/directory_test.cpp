/*
 * Exercises the Directory tree of named items and child directories: scalar getters and their
 * fixed miss values, path lookup, vectors, matrices, lists and arrays stored as child directories,
 * deep copies, indexed lookups that must agree with a slot-order walk, runs of entries made
 * together, and the look-ahead form of WriteUsedSlots. Misses are reported on stderr, so many
 * tests capture stderr and compare the exact text. Fatal misuse is checked with death tests that
 * match the printed assertion message.
 */
#include "tosser/directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "directory_test_util.h"
#include "math/matrix33.h"
#include "math/matrix34.h"
#include "math/vector3.h"
#include "tosser/darray.h"
#include "tosser/directory_list.h"
#include "tosser/llist.h"

namespace {

// Collects names of occupied data slots in slot order, skipping the null slots that removals
// leave, so tests can compare layout as well as content.
std::vector<std::string> ItemNames(const Directory& dir) {
    std::vector<std::string> names;
    for (int i = 0; i < dir.NumDataSlots(); ++i)
        if (const DirectoryData* data = dir.GetDataAt(i)) names.push_back(data->GetName());
    return names;
}

// Runs the action with stderr captured and returns what it printed, since the directory reports
// misses there.
std::string CapturedLog(const std::function<void()>& action) {
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

TEST(DirectoryTest, ScalarGettersLookAtTheFirstItemOfAName) {
    Directory dir;
    DirectoryData* first = new DirectoryData();
    first->SetName("Health");
    first->SetData(0.75f);
    dir.AddData(first);
    DirectoryData* second = new DirectoryData();
    second->SetName("Health");
    second->SetData(9);
    dir.AddData(second);

    // The first "Health" item holds a float, so the int getter misses and logs even though the
    // second item holds an int: getters look no further than the first item of a name.
    std::string log = CapturedLog([&] { EXPECT_EQ(dir.GetDataInt("Health"), -1); });
    EXPECT_EQ(log, "Int Data not found : Health\n");
    EXPECT_FLOAT_EQ(dir.GetDataFloat("Health"), 0.75f);

    dir.CreateData("Health", 5);  // overwrites the first in place
    EXPECT_EQ(dir.GetDataInt("Health"), 5);
    EXPECT_EQ(dir.GetDataAt(1)->GetInt(), 9);

    dir.CreateData("Health", true);  // replaces both
    EXPECT_EQ(ItemNames(dir), std::vector<std::string>{"Health"});
    EXPECT_TRUE(dir.GetDataBool("Health"));
}

TEST(DirectoryTest, MissesGiveTheirFixedValues) {
    Directory dir;
    // Each getter returns its own fixed value on a miss and writes one line naming its type, in
    // call order.
    testing::internal::CaptureStderr();
    EXPECT_EQ(dir.GetDataInt("x"), -1);
    EXPECT_EQ(dir.GetDataFloat("x"), -1.0f);
    EXPECT_EQ(dir.GetDataString("x"), "[SAFESTRING]");
    EXPECT_FALSE(dir.GetDataBool("x"));
    EXPECT_EQ(dir.GetDataChar("x"), '?');
    EXPECT_EQ(dir.GetDataNumber("x"), -1.0);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log,
              "Int Data not found : x\nFloat Data not found : x\nString Data not found : x\n"
              "Bool Data not found : x\nChar Data not found : x\nNumber Data not found : x\n");
}

TEST(DirectoryTest, GetDataVoidMissGivesNoBytes) {
    Directory dir;
    dir.CreateData("Text", "not bytes");
    // length starts at 99 so the test can see that a miss resets it to 0 rather than leaving it
    // untouched.
    int length = 99;
    testing::internal::CaptureStderr();
    // "Text" exists but holds a string, so the byte getter treats it as a miss.
    EXPECT_EQ(dir.GetDataVoid("Text", &length), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Void data not found : Text\n");
    EXPECT_EQ(length, 0);

    // The zero in the middle checks that the block is kept by its length and not cut at the first
    // zero byte.
    const unsigned char bytes[] = {1, 2, 0, 4};
    dir.CreateData("Blob", bytes, 4);
    const unsigned char* got = dir.GetDataVoid("Blob", &length);
    ASSERT_EQ(length, 4);
    EXPECT_EQ(std::vector<unsigned char>(got, got + 4), std::vector<unsigned char>(bytes, bytes + 4));
}

TEST(DirectoryTest, ItemCopiedOntoItselfKeepsItsValue) {
    DirectoryData data;
    data.SetName("Blob");
    const unsigned char bytes[] = {7, 8, 9};
    data.SetData(bytes, 3);
    data.SetData("text");  // type String; the block stays in its slot
    // Copying an item onto itself must leave its name, string and byte block as they were;
    // GetVoidLength still reporting 3 shows the block outlived the change of type.
    data.SetData(&data);
    EXPECT_EQ(data.GetName(), "Blob");
    EXPECT_EQ(data.GetString(), "text");
    ASSERT_EQ(data.GetVoidLength(), 3);
    // The source lies inside the block being replaced; the last byte reading 9 afterwards shows
    // the contents survive.
    data.SetData(data.GetVoid(), data.GetVoidLength());  // from its own block
    EXPECT_EQ(data.GetVoid()[2], 9);
}

TEST(DirectoryTest, FreedSlotIsReusedInPlace) {
    Directory dir;
    dir.CreateData("a", 1);
    dir.CreateData("b", 2);
    dir.CreateData("c", 3);
    // Removal empties slot 1 but keeps the slot count at 3, so later slots keep their positions.
    dir.RemoveData("b");
    EXPECT_EQ(dir.NumDataSlots(), 3);
    dir.CreateData("d", 4);
    EXPECT_EQ(ItemNames(dir), (std::vector<std::string>{"a", "d", "c"}));
}

TEST(DirectoryTest, PathsFollowOnlyTheFirstChildOfAName) {
    Directory dir;
    Directory* firstA = dir.AddDirectory("a");
    // A second child also named "a" gets its own slot, and only it receives "b".
    dir.AddDirectory("a")->AddDirectory("b");
    // Each path component resolves to the first child of that name, here firstA, which has no "b".
    EXPECT_EQ(dir.GetDirectory("a/b"), nullptr);
    EXPECT_EQ(dir.GetDirectory("a"), firstA);
    // A leading or trailing slash does not change the result.
    EXPECT_EQ(dir.GetDirectory("/a"), firstA);
    EXPECT_EQ(dir.GetDirectory("a/"), firstA);

    // With type -1 the child directory "a" counts as a match, but asking for TypeInt needs an item
    // of that type.
    EXPECT_TRUE(dir.HasData("a", -1));
    EXPECT_FALSE(dir.HasData("a", DirectoryData::TypeInt));
    dir.CreateData("Cells", 4);
    EXPECT_TRUE(dir.HasData("Cells", -1));
    EXPECT_TRUE(dir.HasData("Cells", DirectoryData::TypeInt));
    EXPECT_FALSE(dir.HasData("Cells", DirectoryData::TypeFloat));
}

TEST(DirectoryTest, AddDirectoryRFindsOrMakesEveryLevel) {
    Directory dir;
    Directory* c = dir.AddDirectoryR("a/b/c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetName(), "c");
    EXPECT_EQ(dir.GetDirectory("a/b/c"), c);
    EXPECT_EQ(dir.GetDirectory("a")->GetDirectory("b/c"), c);
    // One "a" only, so AddDirectoryR reuses levels it finds rather than adding duplicates.
    EXPECT_EQ(dir.GetDirectory("a")->NumDirectorySlots(), 1);
    // Slashes at both ends and an already complete path give back the existing leaf.
    EXPECT_EQ(dir.AddDirectoryR("/a/b/c/"), c);
    EXPECT_EQ(dir.AddDirectoryR("a/b/d")->GetName(), "d");
    EXPECT_EQ(dir.GetDirectory("a/b")->NumDirectorySlots(), 2);
    EXPECT_EQ(dir.NumDirectorySlots(), 1);
}

TEST(DirectoryTest, BadNamesAreFatal) {
    Directory dir;
    // An empty name fails an assertion, "//x" has an empty first component, "/" has none at all,
    // names must stay under 1024 characters, data names must be non-empty and AddData rejects
    // null.
    EXPECT_DEATH(dir.GetDirectory(""), "Assertion failed : '!dirName.empty\\(\\)'");
    EXPECT_DEATH(dir.GetDirectory("//x"), "Error getting directory //x");
    EXPECT_DEATH(dir.AddDirectoryR("/"), "Failed to get first SubDir from /");
    EXPECT_DEATH(dir.GetDirectory(std::string(1024, 'x')), "dirSize < 1024");
    EXPECT_DEATH(dir.CreateData("", 1), "Assertion failed : '!dataName.empty\\(\\)'");
    EXPECT_DEATH(dir.AddData(nullptr), "Assertion failed : 'data'");
}

TEST(DirectoryTest, NumbersAndDisplayText) {
    Directory dir;
    dir.CreateData("s1", "12abc");
    dir.CreateData("s2", "abc");
    dir.CreateData("b", true);
    dir.CreateData("v", "x", 1);
    // 16777217 is 2^24 + 1, which a float cannot represent exactly, so the exact result shows this
    // int does not pass through float on its way to double.
    dir.CreateData("big", 16777217);
    dir.CreateData("c", static_cast<char>(-3));
    // Strings give their leading digits, so "12abc" is 12 and "abc" is 0; true gives 1 and the
    // byte item gives -1.
    EXPECT_EQ(dir.GetDataNumber("s1"), 12.0);
    EXPECT_EQ(dir.GetDataNumber("s2"), 0.0);
    EXPECT_EQ(dir.GetDataNumber("b"), 1.0);
    EXPECT_EQ(dir.GetDataNumber("v"), -1.0);
    EXPECT_EQ(static_cast<int>(dir.GetDataNumber("big")), 16777217);
    EXPECT_EQ(dir.GetDataNumber("c"), -3.0);

    const struct {
        const char* name;
        const char* text;
    } cases[] = {{"s2", "'abc'"}, {"b", "[true]"}, {"big", "16777217"}, {"c", "(val=-3)"}, {"v", ""}};
    for (const auto& c : cases) EXPECT_EQ(dir.GetData(c.name)->ToString(), c.text) << c.name;
    dir.CreateData("f", 3.14159f);
    // Floats are shown with one decimal place.
    EXPECT_EQ(dir.GetData("f")->ToString(), "3.1");
    EXPECT_EQ(DirectoryData().ToString(), "[UNASSIGNED]");
    EXPECT_STREQ(DirectoryData::GetTypeName(4), "String");
}

TEST(DirectoryTest, VectorsAndMatricesRoundTrip) {
    Directory dir;
    Vector3 v(1.5f, -2.0f, 1e-7f);
    dir.CreateData("Pos", v);
    EXPECT_EQ(dir.GetDataVector3("Pos"), v);
    // A Vector3 is stored as a child directory under the given name, tagged with tID "Vector3".
    EXPECT_EQ(dir.GetDirectory("Pos")->GetDataString("tID"), "Vector3");

    Matrix33 m33(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f);
    dir.CreateData("Or", m33);
    Matrix33 got33 = dir.GetDataMatrix33("Or");
    // Matrix33 is compared axis by axis through f, u and r.
    EXPECT_EQ(got33.f, m33.f);
    EXPECT_EQ(got33.u, m33.u);
    EXPECT_EQ(got33.r, m33.r);

    Matrix34 m34;
    m34.pos = Vector3(4.0f, 5.0f, 6.0f);
    m34.f = Vector3(0.0f, 1.0f, 0.0f);
    dir.CreateData("Frame", m34);
    EXPECT_TRUE(dir.GetDataMatrix34("Frame") == m34);

    // Each miss logs one line and returns the identity matrix or the zero vector.
    testing::internal::CaptureStderr();
    Matrix33 missing = dir.GetDataMatrix33("Nope");
    EXPECT_EQ(dir.GetDataVector3("Nope"), g_zeroVector);
    EXPECT_TRUE(dir.GetDataMatrix34("Nope") == g_identityMatrix34);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Failed to find Matrix33 named Nope\nFailed to find Vector3 named Nope\n"
              "Failed to find Matrix34 named Nope\n");
    EXPECT_EQ(missing.r, g_identityMatrix33.r);

    // Removing the z component inside Pos damages the stored vector; the read still succeeds, but
    // z takes the float miss value -1 and logs.
    dir.GetDirectory("Pos")->RemoveData("z");
    testing::internal::CaptureStderr();
    EXPECT_EQ(dir.GetDataVector3("Pos").z, -1.0f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Float Data not found : z\n");

    // The child directory Pos already holds the name, so a second CreateData is fatal; the message
    // names the parent's location, here the unnamed root's "NewDirectory".
    EXPECT_DEATH(dir.CreateData("Pos", v), "Attempted to create duplicate data Pos at location\nNewDirectory");
}

TEST(DirectoryTest, ListsRoundTripAndAppend) {
    Directory dir;
    LList<int> ints;
    for (int i : {5, -1, 7}) ints.PutDataAtEnd(i);
    dir.CreateData("Ints", ints);
    LList<int> got;
    // GetDataLList appends instead of clearing, so two reads give 5, -1, 7 twice: size 6 with 7 at
    // indices 2 and 5.
    dir.GetDataLList("Ints", &got);
    dir.GetDataLList("Ints", &got);
    ASSERT_EQ(got.Size(), 6);
    EXPECT_EQ(got[2], 7);
    EXPECT_EQ(got[5], 7);

    LList<Vector3> vectors;
    vectors.PutDataAtEnd(Vector3(1, 2, 3));
    vectors.PutDataAtEnd(Vector3(4, 5, 6));
    dir.CreateData("Vectors", vectors);
    LList<Vector3> gotVectors;
    dir.GetDataLList("Vectors", &gotVectors);
    ASSERT_EQ(gotVectors.Size(), 2);
    EXPECT_EQ(gotVectors[1], Vector3(4, 5, 6));

    LList<Directory*> dirs;
    Directory* element = new Directory();
    element->SetName("Guard");
    element->CreateData("Id", 3);
    dirs.PutDataAtEnd(element);
    dir.CreateData("Dirs", dirs);
    LList<Directory*> gotDirs;
    dir.GetDataLList("Dirs", &gotDirs);
    ASSERT_EQ(gotDirs.Size(), 1);
    EXPECT_EQ(gotDirs[0], element);  // the tree owns it now
    // Each element sits under a child named "[i <index>]" and keeps its own name below it.
    EXPECT_EQ(dir.GetDirectory("Dirs/[i 0]/Guard"), element);

    // A second list of a name a child has is allowed; of an item's name not.
    dir.CreateData("Ints", ints);
    // Ints, Vectors, Dirs and the second Ints make four child slots.
    EXPECT_EQ(dir.NumDirectorySlots(), 4);
    dir.CreateData("Taken", 1);
    EXPECT_DEATH(dir.CreateData("Taken", ints), "Attempted to create duplicate data Taken");
}

TEST(DirectoryTest, DamagedListSizesAreBoundedByWhatIsThere) {
    Directory dir;
    LList<int> ints;
    ints.PutDataAtEnd(1);
    ints.PutDataAtEnd(2);
    dir.CreateData("Ints", ints);
    // Overwrites the stored element count with a huge value to mimic a damaged save.
    dir.GetDirectory("Ints")->CreateData("Size", 2000000000);
    LList<int> got;
    testing::internal::CaptureStderr();
    dir.GetDataLList("Ints", &got);
    // The log is captured only to keep it off the output; its text is not checked.
    testing::internal::GetCapturedStderr();
    EXPECT_LE(got.Size(), 4);  // the two elements, then misses for tID and Size
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(got[1], 2);

    // A negative count is rejected with a message and appends nothing.
    dir.GetDirectory("Ints")->CreateData("Size", -1);
    LList<int> none;
    testing::internal::CaptureStderr();
    dir.GetDataLList("Ints", &none);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("doesn't appear to be a LList<int>"), std::string::npos);
    EXPECT_EQ(none.Size(), 0);
}

TEST(DirectoryTest, IntArrayKeepsItsSlots) {
    Directory dir;
    DArray<int> array;
    array.PutDataAtSlot(10, 0);
    array.PutDataAtSlot(30, 2);
    // SetSize widens the array to 5, leaving slots 1, 3 and 4 unused.
    array.SetSize(5);
    dir.CreateData("Array", array);
    // The stored Size is the array size, not the two used slots.
    EXPECT_EQ(dir.GetDirectory("Array")->GetDataInt("Size"), 5);

    DArray<int> got;
    got.PutDataAtSlot(99, 1);  // entries the stored array does not name stay
    dir.GetDataDArray("Array", &got);
    EXPECT_EQ(got.Size(), 5);
    EXPECT_EQ(got[0], 10);
    EXPECT_EQ(got[1], 99);
    EXPECT_EQ(got[2], 30);
    // Unused stored slots are not marked used on read, so slot 4 stays invalid.
    EXPECT_FALSE(got.ValidIndex(4));

    // A damaged count costs nothing but a line; a missing array keeps the
    // caller's.
    dir.GetDirectory("Array")->CreateData("Size", 2000000000);
    testing::internal::CaptureStderr();
    dir.GetDataDArray("Array", &got);
    dir.GetDataDArray("Missing", &got);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Failed to find DArray named Missing"), std::string::npos);
    // Neither the damaged count nor the missing array moves got's size from 5.
    EXPECT_EQ(got.Size(), 5);
}

TEST(DirectoryTest, CopiesAreDeepAndIndependent) {
    Directory* source = new Directory();
    source->SetName("Source");
    source->CreateData("a", 1);
    source->AddDirectory("child")->CreateData("b", "text");
    // The reads after deleting source only pass if the copy holds its own items and children.
    Directory copy(source);
    delete source;
    EXPECT_EQ(copy.GetName(), "Source");
    EXPECT_EQ(copy.GetDataInt("a"), 1);
    EXPECT_EQ(copy.GetDirectory("child")->GetDataString("b"), "text");

    Directory target;
    target.CreateData("a", 5);
    // With these flags the copied "a" replaces the target's own "a" instead of being added beside
    // it.
    target.CopyData(&copy, true, false);
    EXPECT_EQ(ItemNames(target), std::vector<std::string>{"a"});
    EXPECT_EQ(target.GetDataInt("a"), 1);
    target.CopyData(&target, false, true);  // onto itself: doubles once
    EXPECT_EQ(target.NumDataSlots(), 2);
}

TEST(DirectoryTest, EmptyAndDeleteStartsAfresh) {
    Directory dir;
    dir.SetName("Old");
    // An empty name is ignored, keeping "Old".
    dir.SetName("");
    EXPECT_EQ(dir.GetName(), "Old");
    dir.AddDirectory("c");
    dir.CreateData("x", 1);
    // EmptyAndDelete drops children and items and resets the name to its default.
    dir.EmptyAndDelete();
    EXPECT_EQ(dir.GetName(), "NewDirectory");
    EXPECT_EQ(dir.NumDataSlots(), 0);
    EXPECT_EQ(dir.NumDirectorySlots(), 0);
}

// Large directories are looked up through an index; whatever is added,
// removed or renamed, lookups must answer as a walk in slot order would.
// With few names the directory keeps growing past the size that wants an
// index and shrinking below it.
TEST(DirectoryTest, LookupsMatchAWalkInSlotOrder) {
    for (unsigned names : {300u, 24u}) {
        Directory dir;
        // The fixed seed makes a failing step reproducible from the step number printed.
        std::mt19937 random(1234);
        auto name = [&] { return "n" + std::to_string(random() % names); };
        // Reference answer: the first occupied slot, in slot order, whose name matches.
        auto walk = [&](const std::string& wanted) -> DirectoryData* {
            for (int i = 0; i < dir.NumDataSlots(); ++i)
                if (DirectoryData* data = dir.GetDataAt(i); data && data->GetName() == wanted) return data;
            return nullptr;
        };
        for (int step = 0; step < 20000; ++step) {
            std::string key = name();
            switch (random() % 6) {
                case 0:
                case 1: {
                    // AddData does not check for an existing name, so this case builds duplicates.
                    DirectoryData* data = new DirectoryData();
                    data->SetName(key);
                    dir.AddData(data);
                    break;
                }
                case 2:
                    dir.CreateData(key, step);
                    break;
                case 3:
                    dir.RemoveData(key);
                    break;
                case 4:
                    // The index runs one past the last slot, so GetDataAt must give null there as
                    // well as for freed slots, and the if skips both.
                    if (DirectoryData* data = dir.GetDataAt(static_cast<int>(random() % (dir.NumDataSlots() + 1))))
                        data->SetName(name());
                    break;
                default:
                    dir.CreateData(key, step % 2 == 0);
                    break;
            }
            std::string probe = name();
            ASSERT_EQ(dir.GetData(probe), walk(probe)) << "names " << names << " step " << step << " name " << probe;
        }
    }
}

TEST(DirectoryTest, ChildrenLookupsSurviveRenames) {
    Directory dir;
    std::vector<Directory*> children;
    for (int i = 0; i < 100; ++i) children.push_back(dir.AddDirectory("c" + std::to_string(i)));
    EXPECT_EQ(dir.GetDirectory("c50"), children[50]);
    // Two more children take the name c50, at slots 70 and 20.
    children[70]->SetName("c50");
    children[20]->SetName("c50");
    // The lowest slot wins, so children[20] and not children[50].
    EXPECT_EQ(dir.GetDirectory("c50"), children[20]);
    EXPECT_EQ(dir.GetDirectory("c70"), nullptr);
    // Every child named c50 goes; otherwise c50 would still find children[50].
    dir.RemoveDirectory("c50");
    EXPECT_EQ(dir.GetDirectory("c50"), nullptr);
    EXPECT_EQ(dir.NumDirectorySlots(), 100);
    Directory* added = dir.AddDirectory("new");
    // The new child fills slot 20, the lowest of freed slots 20, 50 and 70.
    EXPECT_EQ(dir.GetDirectoryAt(20), added);
}

// Growing a saved map renames every cell entry of a section, each found by
// its old name.
TEST(DirectoryTest, RenamingEveryChildOfALargeDirectoryStaysLinear) {
    Directory dir;
    constexpr int kCells = 50000;
    for (int i = 0; i < kCells; ++i) dir.AddDirectory(std::to_string(i) + " 0");
    // Renaming from the highest number down means each new name i+1 has already left its old
    // owner, so no two children ever share a name.
    for (int i = kCells - 1; i >= 0; --i) dir.GetDirectory(std::to_string(i) + " 0")->SetName(std::to_string(i + 1) + " 0");
    EXPECT_EQ(dir.GetDirectory("1 0"), dir.GetDirectoryAt(0));
    EXPECT_EQ(dir.GetDirectory("0 0"), nullptr);
    EXPECT_EQ(dir.GetDirectory("50000 0"), dir.GetDirectoryAt(kCells - 1));
}

// A save puts tens of thousands of entries in one directory; building it
// through CreateData must not cost a walk per entry.
TEST(DirectoryTest, BuildingALargeDirectoryStaysLinear) {
    Directory dir;
    constexpr int kCount = 100000;
    for (int i = 0; i < kCount; ++i) dir.CreateData("[i " + std::to_string(i) + "]", i);
    // The first call makes Objects; each later one finds it and adds one child.
    for (int i = 0; i < kCount; ++i) dir.AddDirectoryR("Objects/[i " + std::to_string(i) + "]");
    EXPECT_EQ(dir.GetDataInt("[i 77777]"), 77777);
    EXPECT_EQ(dir.GetDirectory("Objects")->NumDirectorySlots(), kCount);
}

std::string PlainText(const Directory& dir) {
    std::ostringstream text;
    dir.WritePlainText(text, -1, false);
    return text.str();
}

// Fills the directory with items k0.. and children c0.. holding a value
// each, as runs or one by one.
void FillForRuns(Directory& dir, bool asRuns) {
    constexpr int kItems = 20;
    constexpr int kChildren = 3;
    // AddDataRun hands back kItems items in one block, indexed like an array.
    DirectoryData* items = asRuns ? dir.AddDataRun(kItems) : nullptr;
    for (int i = 0; i < kItems; ++i) {
        // In the one-by-one form GetOrCreateData makes the item; the SetName below then gives it
        // the same name.
        DirectoryData* item = asRuns ? &items[i] : dir.GetOrCreateData("k" + std::to_string(i));
        item->SetName("k" + std::to_string(i));
        item->SetData(i);
    }
    Directory* children = asRuns ? dir.AddDirectoryRun(kChildren) : nullptr;
    for (int i = 0; i < kChildren; ++i) {
        Directory* child = asRuns ? &children[i] : dir.AddDirectory("c" + std::to_string(i));
        child->SetName("c" + std::to_string(i));
        child->CreateData("v", i);
    }
}

// A save makes its items and children as runs in memory shared between
// directories; they must act as entries added one by one, whatever is done
// to them afterwards.
TEST(DirectoryTest, RunsActAsEntriesAddedOneByOne) {
    Directory runs;
    Directory single;
    FillForRuns(runs, true);
    FillForRuns(single, false);
    // Both fills must write identical text before anything else is done.
    ASSERT_EQ(PlainText(runs), PlainText(single));

    for (Directory* dir : {&runs, &single}) {
        // The same edits go to both trees, touching run entries and plain entries alike.
        dir->RemoveData("k3");
        dir->GetData("k5")->SetName("renamed");
        dir->CreateData("extra", 1.5f);
        dir->CreateData("k19", true);
        dir->RemoveDirectory("c1");
        dir->AddDirectory("later")->CreateData("w", 2);
        EXPECT_EQ(dir->GetData("k3"), nullptr);
        // "extra" reuses the slot freed by k3.
        EXPECT_EQ(dir->GetDataAt(3), dir->GetData("extra"));
        EXPECT_EQ(dir->GetDataInt("k18"), 18);
        EXPECT_EQ(dir->GetDirectory("c2")->GetDataInt("v"), 2);
    }
    EXPECT_EQ(PlainText(runs), PlainText(single));
    Directory copy(&runs);
    EXPECT_EQ(PlainText(copy), PlainText(single));
    runs.EmptyAndDelete();
    // Refilling after EmptyAndDelete shows the emptied directory takes new runs.
    FillForRuns(runs, true);
    EXPECT_EQ(runs.GetDataInt("k19"), 19);
}

// The writer thread frees a saved tree while the next save makes its runs
// here, in the same memory.
TEST(DirectoryTest, RunsFreedOnAnotherThreadWhileMoreAreMade) {
    // Fifty rounds give the delete on the other thread many chances to overlap the building below.
    for (int round = 0; round < 50; ++round) {
        auto* saved = new Directory;
        for (int i = 0; i < 100; ++i) FillForRuns(*saved->AddDirectory("d" + std::to_string(i)), true);
        std::thread writer([saved] { delete saved; });
        Directory next;
        for (int i = 0; i < 100; ++i) FillForRuns(*next.AddDirectory("d" + std::to_string(i)), true);
        writer.join();
        EXPECT_EQ(next.GetDirectory("d99")->GetDataInt("k7"), 7);
    }
}

}  // namespace

// Writing with a look-ahead tells each element of every step, farthest
// first, before it is written, and writes exactly what the plain form writes.
TEST(DirectoryListTest, LookAheadTellsEachElementInStepOrderAndWritesTheSame) {
    struct Case {
        int slots;
        std::vector<int> freed;
        int lookAhead;
    };
    // Cases cover no slots, one slot, freed slots at either end, a look-ahead longer than the used
    // count, and a look-ahead of 0.
    const Case cases[] = {
        {0, {}, 3}, {1, {}, 3}, {2, {0}, 2}, {7, {1, 2, 5}, 3}, {12, {0, 11}, 4}, {5, {}, 10}, {6, {3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slots << " slots, look-ahead " << c.lookAhead);
        DArray<int> slots;
        // With nothing freed yet, PutData fills slots in order, so each value is 100 plus its
        // slot.
        for (int i = 0; i < c.slots; ++i) slots.PutData(100 + i);
        for (int i : c.freed) slots.RemoveData(i);
        auto write = [](int value, Directory* dir) { dir->CreateData("Value", value); };

        Directory plain;
        WriteUsedSlots(plain, slots, write);

        std::vector<std::pair<int, int>> events;  // (element, step), step -1 for the write
        Directory ahead;
        // Same write, wrapped to record its order, plus a callback recording each step it is told.
        WriteUsedSlots(
            ahead, slots,
            [&](int value, Directory* dir) {
                events.emplace_back(value, -1);
                write(value, dir);
            },
            c.lookAhead, [&](int value, int step) { events.emplace_back(value, step); });
        // The look-ahead must not change the written text.
        EXPECT_EQ(WritePlain(ahead), WritePlain(plain));

        // Elements are written in slot order; each one's steps come before
        // its write, counting down to 0 without a gap; only the first
        // elements miss the farthest steps.
        std::vector<int> written;
        int index = 0;
        for (int value = 100; value < 100 + c.slots; ++value) {
            if (!slots.ValidIndex(value - 100)) continue;
            std::vector<int> steps;
            // Only events before this element's write count, since the break stops at the write.
            for (const auto& [element, step] : events) {
                if (element != value) continue;
                if (step < 0) break;
                steps.push_back(step);
            }
            // index counts used slots so far; with 7 slots and 1, 2, 5 freed, values 100, 103,
            // 104, 106 sit at positions 0 to 3, so with look-ahead 3 value 106 must be told steps
            // 2, 1, 0 and value 100 nothing.
            const int expected = std::min(index, c.lookAhead);
            ASSERT_EQ(static_cast<int>(steps.size()), expected);
            for (int i = 0; i < expected; ++i) EXPECT_EQ(steps[i], expected - 1 - i);
            ++index;
        }
        for (const auto& [element, step] : events)
            if (step < 0) written.push_back(element);
        EXPECT_EQ(static_cast<int>(written.size()), index);
        // Writes must follow slot order.
        EXPECT_TRUE(std::is_sorted(written.begin(), written.end()));
    }
}
