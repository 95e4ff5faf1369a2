/*
 * Tests DArray, a slot array whose PutData fills the lowest free slot and whose RemoveData only
 * marks a slot free. It also tests FastDArray, which reuses freed slots most recently freed first
 * and keeps a count of used slots. Fixed tables check growth by step, where -1 means doubling.
 * Randomized runs keep a std::set or std::map mirror of the used slots and compare it with
 * ValidIndex after every operation. Misuse tests match the assertion text printed on death, and
 * refused sizes must log to stderr and leave the array as it was.
 */
#include "tosser/darray.h"
#include "tosser/fast_darray.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// A copy would share the slot arrays and free them twice.
static_assert(!std::is_copy_constructible_v<DArray<int>> && !std::is_copy_assignable_v<DArray<int>>);
static_assert(!std::is_copy_constructible_v<FastDArray<int>> && !std::is_copy_assignable_v<FastDArray<int>>);

// Lists the used slot indices in ascending order, the same order as a std::set mirror.
std::vector<int> UsedSlots(const DArray<int>& array) {
    std::vector<int> out;
    for (int i = 0; i < array.Size(); ++i)
        if (array.ValidIndex(i)) out.push_back(i);
    return out;
}

TEST(DArrayTest, PutDataTakesTheLowestFreeSlot) {
    DArray<int> array;
    // A removed slot is the first one reused, and the array grows only when no slot is free.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(array.PutData(i * 10), i);
    array.RemoveData(1);
    EXPECT_EQ(array.PutData(99), 1);
    EXPECT_EQ(array[1], 99);
    EXPECT_EQ(array.Size(), 3);
    EXPECT_EQ(array.PutData(30), 3);  // full: one more slot
    EXPECT_EQ(array.Size(), 4);
}

TEST(DArrayTest, GrowthFollowsTheStep) {
    const struct {
        int step;
        std::vector<int> sizes;  // after each PutData into a full array
    } cases[] = {
        {1, {1, 2, 3, 4, 5}},
        {3, {3, 3, 3, 6, 6}},
        {-1, {1, 2, 4, 4, 8}},
    };
    // With step 3 the size jumps to 3 and later to 6. With -1 it doubles from 1, so the fourth put
    // finds a free slot and the size stays at 4.
    for (const auto& c : cases) {
        DArray<int> array(c.step);
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            EXPECT_EQ(array.PutData(0), static_cast<int>(i));
            EXPECT_EQ(array.Size(), c.sizes[i]) << "step " << c.step << " item " << i;
        }
    }
}

TEST(DArrayTest, RemoveDataFreesTheSlotOnly) {
    DArray<int> array;
    array.PutData(1);
    array.PutData(2);
    array.RemoveData(0);
    EXPECT_FALSE(array.ValidIndex(0));
    EXPECT_TRUE(array.ValidIndex(1));
    EXPECT_EQ(array.Size(), 2);
    // Removing a slot that is already free is fatal.
    EXPECT_DEATH(array.RemoveData(0), "Assertion failed : 'shadow\\[index\\] != 0'");
}

TEST(DArrayTest, BadAccessIsFatal) {
    DArray<int> array;
    array.PutData(1);
    array.PutData(2);
    array.RemoveData(1);
    // Reading a freed slot fails the used-slot check; an index past the end fails the bounds check
    // instead.
    EXPECT_DEATH(array[1], "Assertion failed : 'shadow\\[index\\] != 0'");
    EXPECT_DEATH(array.GetData(2), "Assertion failed : 'index < m_arraySize && index >= 0'");
    EXPECT_DEATH(array.RemoveData(-1), "Assertion failed : 'index < m_arraySize && index >= 0'");
    EXPECT_DEATH(array.SetSlotUsed(2), "Assertion failed : '_index < m_arraySize && _index >= 0'");
    EXPECT_DEATH(array.PutDataAtSlot(5, -1), "Assertion failed : 'index >= 0'");
    // Growth steps must be positive or -1, and this is checked both when the step is set and at
    // construction.
    EXPECT_DEATH(array.SetGrowthStep(0), "Assertion failed : 'step > 0 \\|\\| step == -1'");
    EXPECT_DEATH(DArray<int>(-2), "Assertion failed : 'step > 0 \\|\\| step == -1'");
}

TEST(DArrayTest, SetSlotUsedKeepsTheElement) {
    DArray<int> array;
    array.PutData(7);
    array.RemoveData(0);
    // Marking a freed slot used again exposes the value it still holds.
    array.SetSlotUsed(0);
    EXPECT_EQ(array[0], 7);
}

TEST(DArrayTest, SetSizeKeepsOrDropsSlots) {
    DArray<int*> array;
    int* values[4] = {new int(0), new int(1), new int(2), new int(3)};
    for (int* value : values) array.PutData(value);
    array.RemoveData(1);

    // Growing keeps used and free slots as they were and adds the new slots as free.
    ASSERT_TRUE(array.SetSize(6));
    EXPECT_EQ(array.Size(), 6);
    EXPECT_EQ(array[3], values[3]);
    EXPECT_FALSE(array.ValidIndex(1));
    EXPECT_FALSE(array.ValidIndex(4));

    // Dropped slots are not deleted: we still own values 2 and 3.
    ASSERT_TRUE(array.SetSize(2));
    EXPECT_EQ(array.Size(), 2);
    EXPECT_EQ(*values[3], 3);
    // Slot 1, freed earlier, survives the shrink and is the lowest free slot, so it takes
    // values[1]. EmptyAndDelete then deletes the two stored pointers, leaving values 2 and 3 for
    // the test to delete.
    EXPECT_EQ(array.PutData(values[1]), 1);
    array.EmptyAndDelete();
    EXPECT_EQ(array.Size(), 0);
    delete values[2];
    delete values[3];
}

// Each reallocation default-constructs a whole array, so the number of
// constructions tells how many growth steps were taken.
struct Counted {
    Counted() { ++constructed; }
    static inline long long constructed = 0;
};

// A put at slot 100000 grows the array in one step to the first size the growth rule allows. That
// is 100001 (index + 1) for step 1, 100002 (the next multiple of 7) for step 7, and 131072 (the
// next power of two) for -1. The bound of expectedSize + 1 constructions leaves room for only one
// reallocation besides the argument's own construction.
TEST(DArrayTest, PutDataAtSlotOverwritesAndGrowsInOneStep) {
    const struct {
        int step;
        int index;
        int expectedSize;
    } cases[] = {
        {1, 100000, 100001},
        {7, 100000, 100002},
        {-1, 100000, 131072},
    };
    for (const auto& c : cases) {
        DArray<Counted> array(c.step);
        array.PutData(Counted());
        Counted::constructed = 0;
        ASSERT_TRUE(array.PutDataAtSlot(Counted(), c.index));
        EXPECT_EQ(array.Size(), c.expectedSize) << "step " << c.step;
        EXPECT_LE(Counted::constructed, c.expectedSize + 1) << "step " << c.step;
        EXPECT_TRUE(array.ValidIndex(c.index));
        // The slots skipped over come free.
        EXPECT_FALSE(array.ValidIndex(c.index - 1));
    }

    DArray<std::string> array;
    array.PutDataAtSlot("a", 2);
    // A second put at the same slot overwrites it, and PutData still finds slot 0 free below it.
    array.PutDataAtSlot("b", 2);
    EXPECT_EQ(array[2], "b");
    EXPECT_EQ(array.Size(), 3);
    EXPECT_EQ(array.PutData("c"), 0);
}

// The array grows slot by slot, but its storage does not: adding n elements
// one at a time reallocates a handful of times, not n times.
TEST(DArrayTest, GrowingSlotBySlotCopiesTheArrayOnlyNowAndThen) {
    constexpr int kCount = 20000;
    DArray<Counted> array(1);
    Counted item;
    Counted::constructed = 0;
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(array.PutData(item), i);
        ASSERT_EQ(array.Size(), i + 1);
    }
    // Adding 20000 slots one at a time must construct fewer than 120000 elements in total.
    // Reallocating on every put would take about 200 million.
    EXPECT_LT(Counted::constructed, 6LL * kCount);
}

// Mixed puts, removals, puts at a slot and resizing always hand out the
// lowest free slot, and new slots always come free.
TEST(DArrayTest, RandomUseAlwaysTakesTheLowestFreeSlot) {
    std::mt19937 random(7);
    DArray<int> array;
    std::set<int> used;
    for (int step = 0; step < 5000; ++step) {
        // Values 0, 1 and 2 remove a slot, put at a random slot up to four past the end, and
        // resize. The other five of eight values do a plain PutData, whose slot must be the lowest
        // one missing from the mirror.
        switch (random() % 8) {
        case 0:
            if (!used.empty()) {
                auto it = used.begin();
                std::advance(it, random() % used.size());
                array.RemoveData(*it);
                used.erase(it);
            }
            break;
        case 1: {
            int index = static_cast<int>(random() % (array.Size() + 5));
            array.PutDataAtSlot(step, index);
            used.insert(index);
            break;
        }
        case 2: {
            int size = static_cast<int>(random() % (array.Size() + 10));
            ASSERT_TRUE(array.SetSize(size));
            // Shrinking drops every slot at or above the new size from the mirror.
            used.erase(used.lower_bound(size), used.end());
            break;
        }
        default: {
            int lowestFree = 0;
            while (used.count(lowestFree)) ++lowestFree;
            ASSERT_EQ(array.PutData(step), lowestFree) << "step " << step;
            used.insert(lowestFree);
        }
        }
        ASSERT_EQ(UsedSlots(array), std::vector<int>(used.begin(), used.end())) << "step " << step;
    }
}

// Whatever the element type, and so wherever its flags are stored, random
// use keeps every element's value and every slot's flag.
template <class T>
void CheckValuesSurviveRandomUse(T (*make)(int)) {
    std::mt19937 random(11);
    DArray<T> array;
    std::map<int, int> held;  // slot -> the number its value was made from
    for (int step = 0; step < 3000; ++step) {
        switch (random() % 6) {
        case 0:
            if (!held.empty()) {
                auto it = held.begin();
                std::advance(it, random() % held.size());
                array.RemoveData(it->first);
                held.erase(it);
            }
            break;
        case 1: {
            int size = static_cast<int>(random() % (array.Size() + 10));
            ASSERT_TRUE(array.SetSize(size));
            held.erase(held.lower_bound(size), held.end());
            break;
        }
        default:
            // The returned slot keys the mirror, so the check below does not need to predict which
            // slot PutData picks.
            held[array.PutData(make(step))] = step;
        }
        // Every slot in range is checked after every step: its flag must match the mirror, and a
        // used slot must still equal what its number makes.
        for (int i = 0; i < array.Size(); ++i) {
            auto it = held.find(i);
            ASSERT_EQ(array.ValidIndex(i), it != held.end()) << "step " << step << " slot " << i;
            if (it != held.end()) {
                ASSERT_TRUE(array[i] == make(it->second)) << "step " << step << " slot " << i;
            }
        }
    }
}

struct ThreeBytes {
    unsigned char a, b, c;
    bool operator==(const ThreeBytes&) const = default;
};
struct Pair {
    int index = -1;
    int unique = -1;
    bool operator==(const Pair&) const = default;
};

TEST(DArrayTest, ValuesSurviveRandomUseForEveryKindOfElement) {
    // The element types range in size and layout from one byte, through three bytes, two ints and
    // a double, to std::string.
    CheckValuesSurviveRandomUse<char>([](int n) { return static_cast<char>(n * 7 + 1); });
    CheckValuesSurviveRandomUse<ThreeBytes>([](int n) {
        return ThreeBytes{static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8), 0xA5};
    });
    CheckValuesSurviveRandomUse<Pair>([](int n) { return Pair{n, ~n}; });
    CheckValuesSurviveRandomUse<double>([](int n) { return n * 0.5; });
    CheckValuesSurviveRandomUse<std::string>([](int n) { return std::string(static_cast<size_t>(n % 40), 'x'); });
}

TEST(DArrayTest, AbsurdSizesAreRefusedWithALogLine) {
    DArray<int> array;
    array.PutData(1);
    const struct {
        const char* what;
        bool (*attempt)(DArray<int>&);
    } cases[] = {
        {"slot past the limit", [](DArray<int>& a) { return a.PutDataAtSlot(5, DArray<int>::MaxSlots); }},
        {"huge slot", [](DArray<int>& a) { return a.PutDataAtSlot(5, 2000000000); }},
        {"size past the limit", [](DArray<int>& a) { return a.SetSize(DArray<int>::MaxSlots + 1); }},
        {"negative size", [](DArray<int>& a) { return a.SetSize(-3); }},
    };
    // Each refused attempt must return false, log a line containing "DArray ERROR : refused", and
    // leave slot 0 as the only slot.
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.attempt(array)) << c.what;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("DArray ERROR : refused"), std::string::npos) << c.what;
        EXPECT_EQ(UsedSlots(array), std::vector<int>{0}) << c.what;
        EXPECT_EQ(array.Size(), 1) << c.what;
    }
    // The last slot below MaxSlots is accepted, and the size becomes exactly MaxSlots.
    EXPECT_TRUE(array.PutDataAtSlot(5, DArray<int>::MaxSlots - 1));
    EXPECT_EQ(array.Size(), DArray<int>::MaxSlots);
}

TEST(DArrayTest, EmptyAndDeleteDeletesUsedSlotsOnly) {
    DArray<int*> array(-1);
    int* freed = new int(1);
    array.PutData(new int(0));
    array.PutData(freed);
    array.PutData(nullptr);
    array.RemoveData(1);
    array.EmptyAndDelete();  // the sanitizer reports a leak or a double delete
    EXPECT_EQ(array.Size(), 0);
    // EmptyAndDelete skipped the freed slot's pointer, so the test deletes it itself.
    delete freed;
    EXPECT_EQ(array.PutData(nullptr), 0);
    EXPECT_EQ(array.Size(), 1);  // the step of -1 survives emptying
    array.PutData(nullptr);
    EXPECT_EQ(array.Size(), 2);
}

// Slot 1 was freed last, so it is handed out first, then slot 0.
TEST(FastDArrayTest, FreedSlotsAreReusedLastFreedFirst) {
    FastDArray<int> array;
    EXPECT_EQ(array.PutData(10), 0);
    EXPECT_EQ(array.Size(), 1);
    EXPECT_EQ(array.PutData(11), 1);
    EXPECT_EQ(array.Size(), 2);
    array.RemoveData(0);
    array.RemoveData(1);
    EXPECT_EQ(array.NumUsed(), 0);
    EXPECT_EQ(array.PutData(12), 1);
    EXPECT_EQ(array.PutData(13), 0);
    EXPECT_EQ(array.NumUsed(), 2);
    EXPECT_EQ(array[0], 13);
    EXPECT_EQ(array[1], 12);
}

TEST(FastDArrayTest, NewSlotsComeBeforeOlderFreeOnes) {
    FastDArray<int> array(-1);
    for (int i = 0; i < 4; ++i) array.PutData(i);
    // Four puts fill the array; the fifth doubles it to 8.
    EXPECT_EQ(array.PutData(4), 4);
    EXPECT_EQ(array.Size(), 8);
    for (int expected : {5, 6, 7}) EXPECT_EQ(array.PutData(expected), expected);

    // Growing with free slots left: the new ones are taken first.
    array.RemoveData(2);
    ASSERT_TRUE(array.SetSize(10));
    for (int expected : {8, 9, 2}) EXPECT_EQ(array.PutData(0), expected);
    // After those three puts all ten slots are used.
    EXPECT_EQ(array.NumUsed(), 10);
}

TEST(FastDArrayTest, ShrinkingRebuildsTheChainAndCount) {
    FastDArray<int> array;
    ASSERT_TRUE(array.SetSize(8));
    for (int i = 0; i < 8; ++i) array.PutData(i);
    for (int i : {6, 3, 1}) array.RemoveData(i);
    // Shrinking to 5 keeps used slots 0, 2 and 4 and free slots 1 and 3, and drops freed slot 6.
    // The puts then take 1 and 3 and must grow the array to a new slot 5.
    ASSERT_TRUE(array.SetSize(5));
    EXPECT_EQ(array.NumUsed(), 3);
    for (int expected : {1, 3, 5}) EXPECT_EQ(array.PutData(0), expected);
    EXPECT_EQ(array.Size(), 6);
    EXPECT_EQ(array.NumUsed(), 6);
}

TEST(FastDArrayTest, MisuseIsFatal) {
    FastDArray<int> array;
    array.PutData(1);
    array.RemoveData(0);
    // RemoveData's used-slot assertion prints this->shadow, while operator[] prints plain shadow,
    // so the two patterns differ.
    EXPECT_DEATH(array.RemoveData(0), "Assertion failed : 'this->shadow\\[index\\] != 0'");
    EXPECT_DEATH(array.RemoveData(1), "Assertion failed : 'index < this->m_arraySize && index >= 0'");
    EXPECT_DEATH(array[0], "Assertion failed : 'shadow\\[index\\] != 0'");
}

TEST(FastDArrayTest, EmptyingForgetsTheChain) {
    FastDArray<int*> array;
    array.PutData(new int(1));
    array.PutData(new int(2));
    array.EmptyAndDelete();
    EXPECT_EQ(array.Size(), 0);
    EXPECT_EQ(array.NumUsed(), 0);
    // Emptying also forgets the free chain, so the next put starts again at slot 0.
    EXPECT_EQ(array.PutData(nullptr), 0);
    array.Empty();
    EXPECT_EQ(array.PutData(nullptr), 0);
    EXPECT_EQ(array.NumUsed(), 1);
}

// Random use against a set of used slots: the chain never hands out a used
// slot and the count never drifts.
TEST(FastDArrayTest, RandomUseKeepsChainAndCountTrue) {
    std::mt19937 random(99);
    FastDArray<int> array(-1);
    std::set<int> used;
    for (int step = 0; step < 5000; ++step) {
        // Puts outnumber removals about two to one. Every thousandth step shrinks the array to
        // just past the highest used slot, so the chain must also stay correct across a shrink.
        if (used.empty() || random() % 3 != 0) {
            int index = array.PutData(step);
            // A failed insert means PutData returned a slot already in use.
            ASSERT_TRUE(used.insert(index).second) << "slot " << index << " handed out twice";
        } else {
            auto it = used.begin();
            std::advance(it, random() % used.size());
            array.RemoveData(*it);
            used.erase(it);
        }
        if (step % 1000 == 999) {
            ASSERT_TRUE(array.SetSize(*used.rbegin() + 1));
        }
        ASSERT_EQ(array.NumUsed(), static_cast<int>(used.size()));
    }
    // At the end, each slot's flag must match the mirror.
    for (int i = 0; i < array.Size(); ++i) EXPECT_EQ(array.ValidIndex(i), used.count(i) == 1);
}

}  // namespace
