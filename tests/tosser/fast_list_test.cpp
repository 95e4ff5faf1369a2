/*
 * Tests FastList, an array-backed list: how its capacity grows, how inserts and removals shift
 * later elements, the fatal bounds checks, lookup by equality, deep copying, and which emptying
 * call deletes pointees. A subclass reads m_arraySize so tests can see capacity, which Size does
 * not report.
 */
#include "tosser/fast_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

template <class T>
class ProbedFastList : public FastList<T> {
public:
    // Allocated array length, as opposed to the item count.
    int Capacity() const { return this->m_arraySize; }
};

std::vector<std::string> Contents(const FastList<std::string>& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Size(); ++i) out.push_back(list[i]);
    return out;
}

FastList<std::string> MakeList(const std::vector<std::string>& items) {
    FastList<std::string> list;
    for (const std::string& item : items) list.PutData(item);
    return list;
}

TEST(FastListTest, CapacityGrowsToTenThenDoubles) {
    ProbedFastList<int> list;
    EXPECT_EQ(list.Capacity(), 0);
    // Pairs of item count and expected capacity: 10 on the first insert, then doubling as each
    // limit is passed, e.g. the eleventh item takes it from 10 to 20.
    const int expected[][2] = {{1, 10}, {10, 10}, {11, 20}, {20, 20}, {21, 40}, {41, 80}};
    int count = 0;
    for (const auto& step : expected) {
        while (count < step[0]) list.PutData(count++);
        EXPECT_EQ(list.Capacity(), step[1]) << "after " << count << " items";
    }
    for (int i = 0; i < list.Size(); ++i) EXPECT_EQ(list[i], i);
}

TEST(FastListTest, PutDataAtIndexShiftsTheTail) {
    const struct {
        int index;
        std::vector<std::string> expected;
    } cases[] = {
        {0, {"x", "a", "b"}},
        {1, {"a", "x", "b"}},
        {2, {"a", "b", "x"}},
    };
    for (const auto& c : cases) {
        FastList<std::string> list = MakeList({"a", "b"});
        list.PutDataAtIndex("x", c.index);
        EXPECT_EQ(Contents(list), c.expected) << "index " << c.index;
    }
}

TEST(FastListTest, InsertingIntoAFullArrayGrowsFirst) {
    ProbedFastList<std::string> list;
    for (int i = 0; i < 10; ++i) list.PutData(std::to_string(i));
    // Ten items fill the capacity, so the insert must grow the array before shifting.
    list.PutDataAtIndex("x", 3);
    EXPECT_EQ(list.Capacity(), 20);
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"0", "1", "2", "x", "3", "4", "5", "6", "7", "8", "9"}));
}

TEST(FastListTest, RemoveDataShiftsDownAndKeepsCapacity) {
    ProbedFastList<std::string> list;
    for (const char* item : {"a", "b", "c"}) list.PutData(item);
    list.RemoveData(0);
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"b", "c"}));
    // Removal never shrinks the capacity.
    EXPECT_EQ(list.Capacity(), 10);
    list.RemoveData(1);
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"b"}));
    EXPECT_FALSE(list.ValidIndex(1));
    EXPECT_TRUE(list.ValidIndex(0));
}

TEST(FastListTest, BadIndicesAreFatal) {
    FastList<std::string> list = MakeList({"a", "b", "c"});
    EXPECT_DEATH(list.RemoveData(3), "Assertion failed : 'index < m_numItems'");
    EXPECT_DEATH(list.RemoveData(-1), "Assertion failed : 'index >= 0'");
    EXPECT_DEATH(list.PutDataAtIndex("x", 4), "Assertion failed : 'index >= 0 && index <= m_numItems'");
    EXPECT_DEATH(list.PutDataAtIndex("x", -1), "Assertion failed : 'index >= 0 && index <= m_numItems'");

    // Shifting a full array right without making room first would write past its end.
    ProbedFastList<std::string> full;
    for (int i = 0; i < 10; ++i) full.PutData("x");
    ASSERT_EQ(full.Capacity(), full.Size());
    EXPECT_DEATH(full.MoveRight(0), "Assertion failed : 'i >= 0 && i < m_arraySize'");
}

TEST(FastListTest, FindDataReturnsTheFirstEqualElement) {
    FastList<std::string> list = MakeList({"a", "b", "a", "b"});
    // The index of the first match, though "b" also sits at 3.
    EXPECT_EQ(list.FindData("b"), 1);
    EXPECT_EQ(list.FindData("z"), -1);
    EXPECT_EQ(FastList<std::string>().FindData("a"), -1);
}

TEST(FastListTest, CopiesAreDeepAndSelfAssignmentKeepsTheData) {
    FastList<std::string> list = MakeList({"a", "b", "c"});
    FastList<std::string> copy(list);
    FastList<std::string> assigned = MakeList({"z"});
    assigned = list;
    copy[0] = "changed";
    assigned.PutData("d");
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Contents(copy), (std::vector<std::string>{"changed", "b", "c"}));
    EXPECT_EQ(Contents(assigned), (std::vector<std::string>{"a", "b", "c", "d"}));

    // Self-assignment through a reference must not clear the list.
    FastList<std::string>& same = list;
    list = same;
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(FastListTest, OnlyEmptyAndDeleteDeletesPointees) {
    int* kept = new int(1);
    FastList<int*> list;
    list.PutData(kept);
    // Empty drops the pointers without deleting what they point to.
    list.Empty();
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(*kept, 1);  // still alive: the sanitizer would object otherwise
    delete kept;

    // A null element is skipped; the sanitizer reports a leak if any pointee survives.
    list.PutData(new int(2));
    list.PutData(nullptr);
    list.PutData(new int(3));
    list.EmptyAndDelete();
    EXPECT_EQ(list.Size(), 0);
    EXPECT_FALSE(list.ValidIndex(0));
}

}  // namespace
