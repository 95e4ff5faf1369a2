/*
 * Tests the LList template by building lists with MakeList, which appends each item, and reading
 * them back with Contents, which reads index by index, so most checks also go through index
 * access. The cases cover insertion and removal at each index and just outside the range, fatal
 * reads outside the list, search, deep copies, and emptying with and without deleting pointees. A
 * randomized test repeats every edit on a std::vector to catch index access that starts from a
 * stale position.
 */
#include "tosser/llist.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Contents(const LList<std::string>& list) {
    std::vector<std::string> out;
    // Size() is read on every pass, and each item is fetched through operator[].
    for (int i = 0; i < list.Size(); ++i) out.push_back(list[i]);
    return out;
}

LList<std::string> MakeList(const std::vector<std::string>& items) {
    LList<std::string> list;
    for (const std::string& item : items) list.PutDataAtEnd(item);
    return list;
}

TEST(LListTest, PutDataAtIndex) {
    const struct {
        int index;
        std::vector<std::string> expected;
    } cases[] = {
        {0, {"x", "a", "b", "c"}},
        {1, {"a", "x", "b", "c"}},
        {2, {"a", "b", "x", "c"}},
        {3, {"a", "b", "c", "x"}},
        {4, {"a", "b", "c"}},  // one past the count: nothing
        {-1, {"a", "b", "c"}},
    };
    // Each case starts from a fresh three-item list. Index 3 equals the count and appends, while 4
    // and -1 leave {a, b, c} and a size of 3.
    for (const auto& c : cases) {
        LList<std::string> list = MakeList({"a", "b", "c"});
        list.PutDataAtIndex("x", c.index);
        EXPECT_EQ(Contents(list), c.expected) << "index " << c.index;
        EXPECT_EQ(list.Size(), static_cast<int>(c.expected.size()));
    }
    LList<std::string> list;
    // "b" goes in first and "a" goes in front of it, so the list is a, b before "c" is appended.
    list.PutDataAtStart("b");
    list.PutDataAtStart("a");
    list.PutDataAtEnd("c");
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(LListTest, RemoveDataRelinksBothWays) {
    const struct {
        int index;
        std::vector<std::string> expected;
    } cases[] = {
        {0, {"b", "c", "d"}},
        {1, {"a", "c", "d"}},
        {2, {"a", "b", "d"}},
        {3, {"a", "b", "c"}},
        {4, {"a", "b", "c", "d"}},  // out of range: ignored
        {-1, {"a", "b", "c", "d"}},
    };
    // Index 4 equals the count of the four-item list, so, like -1, it removes nothing.
    for (const auto& c : cases) {
        LList<std::string> list = MakeList({"a", "b", "c", "d"});
        list.RemoveData(c.index);
        EXPECT_EQ(Contents(list), c.expected) << "index " << c.index;
        // Appending and prepending afterwards proves first and last are still right.
        list.PutDataAtEnd("z");
        list.PutDataAtStart("y");
        EXPECT_EQ(list[0], "y");
        // After removing index 0 the list is y, b, c, d, z, so the last index is Size() - 1 = 4.
        EXPECT_EQ(list[list.Size() - 1], "z");
    }
}

TEST(LListTest, ReadingOutsideTheListIsFatal) {
    LList<std::string> list = MakeList({"a", "b"});
    // Index 2 equals Size(), -1 is below zero, and an empty list has no index 0; each case must
    // abort with the same assertion.
    EXPECT_DEATH(list.GetDataRef(2), "Assertion failed : 'item'");
    EXPECT_DEATH(list.GetData(-1), "Assertion failed : 'item'");
    EXPECT_DEATH(LList<int>().GetData(0), "Assertion failed : 'item'");
}

TEST(LListTest, FindDataReturnsTheFirstEqualItem) {
    LList<std::string> list = MakeList({"a", "b", "a", "b"});
    // "b" sits at 1 and 3, so the first match, 1, is returned. An absent item or an empty list
    // gives -1.
    EXPECT_EQ(list.FindData("b"), 1);
    EXPECT_EQ(list.FindData("z"), -1);
    EXPECT_EQ(LList<std::string>().FindData("a"), -1);
}

// Index access starts from the item read last; any change to the chain must
// make it start afresh. Random edits and reads against a vector catch a stale start.
TEST(LListTest, IndexAccessFollowsEveryChange) {
    // The fixed seed makes the 5000 steps the same on every run.
    std::mt19937 random(1234);
    LList<int> list;
    std::vector<int> model;
    for (int step = 0; step < 5000; ++step) {
        int size = static_cast<int>(model.size());
        // The index can equal size, so an insert there appends. Removals and reads skip it.
        int index = std::uniform_int_distribution<int>(0, size)(random);
        // Values 3 to 5 fall to the default branch, so half the steps read and write.
        switch (random() % 6) {
            case 0:
                list.PutDataAtIndex(step, index);
                model.insert(model.begin() + index, step);
                break;
            case 1:
                if (index < size) {
                    list.RemoveData(index);
                    model.erase(model.begin() + index);
                }
                break;
            case 2:
                list.PutDataAtEnd(step);
                model.push_back(step);
                break;
            default:
                if (index < size) {
                    ASSERT_EQ(list[index], model[index]) << "step " << step;
                    // Writing through the returned reference and reading it back in later steps
                    // checks that it points into the live item.
                    list.GetDataRef(index) += 1;
                    model[index] += 1;
                }
                break;
        }
        ASSERT_EQ(list.Size(), static_cast<int>(model.size()));
    }
    // Reading from the last index down walks the list in the opposite order to Contents.
    for (int i = static_cast<int>(model.size()) - 1; i >= 0; --i) ASSERT_EQ(list[i], model[i]);
}

TEST(LListTest, CopiesAreDeepAndSelfAssignmentKeepsTheData) {
    LList<std::string> list = MakeList({"a", "b", "c"});
    LList<std::string> copy(list);
    LList<std::string> assigned = MakeList({"z"});
    assigned = list;
    // Changing the copy and the assigned list must leave the source untouched, so no items are
    // shared.
    copy.GetDataRef(0) = "changed";
    assigned.RemoveData(1);
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Contents(copy), (std::vector<std::string>{"changed", "b", "c"}));
    EXPECT_EQ(Contents(assigned), (std::vector<std::string>{"a", "c"}));

    LList<std::string>& same = list;
    // Self-assignment through a reference must keep a, b, c.
    list = same;
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(LListTest, OnlyEmptyAndDeleteDeletesPointees) {
    int* kept = new int(1);
    LList<int*> list;
    list.PutDataAtEnd(kept);
    // Empty drops the entries but not what they point to, so kept still reads 1 and the test
    // deletes it.
    list.Empty();
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(*kept, 1);
    delete kept;

    // The sanitizer reports a leak if any pointee survives.
    list.PutDataAtEnd(new int(2));
    // A null entry among owned pointers must not trip EmptyAndDelete.
    list.PutDataAtEnd(nullptr);
    list.PutDataAtEnd(new int(3));
    list.EmptyAndDelete();
    EXPECT_EQ(list.Size(), 0);
    int last = 4;
    // After EmptyAndDelete, appending and reading index 0 shows the list is usable again.
    list.PutDataAtEnd(&last);  // the emptied list still links correctly
    EXPECT_EQ(list.GetData(0), &last);
}

}  // namespace
