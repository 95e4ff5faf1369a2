/*
 * Tests HashTable, which stores case-insensitive string keys with linear probing, and
 * SortingHashTable, which also walks its keys in case-insensitive order. The checks cover
 * home-slot hashing, growth before more than half the slots fill, chain members moving back on
 * removal, the fatal duplicate insert and the upper size limit. ProbedHashTable reaches Rehash so
 * tests can choose a slot count.
 */
#include "tosser/hash_table.h"
#include "tosser/sorting_hash_table.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <random>
#include <string>
#include <vector>

namespace {

class ProbedHashTable : public HashTable<int> {
public:
    void ForceSlots(unsigned int slots) { Rehash(slots); }
};

template <class T>
std::vector<std::string> OrderedKeys(SortingHashTable<T>& table) {
    std::vector<std::string> out;
    for (int i = table.BeginOrderedWalk(); i != -1; i = table.NextOrderedIndex()) out.push_back(table.GetName(i));
    return out;
}

TEST(HashTableTest, KeysEqualWithoutCaseShareAHomeSlot) {
    ProbedHashTable table;
    for (unsigned int slots : {4u, 64u, 65536u, 131072u}) {
        table.ForceSlots(slots);
        // Each pair differs only in case.
        for (auto [lower, upper] : {std::pair{"ab", "AB"}, {"root", "ROOT"}, {"data/Sprites/bed.png", "DATA/sprites/BED.PNG"}}) {
            EXPECT_EQ(table.HomeSlot(lower), table.HomeSlot(upper)) << lower << " in " << slots;
        }
        // Even the empty key maps inside the table.
        EXPECT_LT(table.HomeSlot(""), static_cast<int>(slots));
    }
}

// Thousands of similar file names must spread out: a weak hash piles them
// onto a few home slots and linear probing then scans long runs.
TEST(HashTableTest, SimilarKeysGetShortProbes) {
    HashTable<int> table;
    for (int i = 0; i < 5000; ++i) table.PutData(("data/sprites/object" + std::to_string(i) + ".png").c_str(), i);
    long long totalDistance = 0;
    for (int i = 0; i < table.Size(); ++i) {
        // Distance from home to actual slot, wrapping past the end; the mask works since slot
        // counts are powers of two, e.g. home 62 found at slot 1 of 64 gives (1 - 62) & 63 = 3.
        if (table.ValidIndex(i)) totalDistance += (i - table.HomeSlot(table.GetName(i))) & (table.Size() - 1);
    }
    EXPECT_LT(totalDistance / 5000.0, 3.0);
}

TEST(HashTableTest, GrowsWhenHalfFull) {
    HashTable<int> table;
    // No more than half the slots fill: 2 keys fit 4 slots, the third doubles it to 8, the fifth
    // to 16 and the ninth to 32.
    const int expectedSlots[] = {4, 4, 8, 8, 16, 16, 16, 16, 32};
    for (int i = 0; i < 9; ++i) {
        table.PutData(("key" + std::to_string(i)).c_str(), i);
        EXPECT_EQ(table.Size(), expectedSlots[i]) << "after " << i + 1 << " keys";
    }
    // Keys are read back in upper case.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(table.GetData(("KEY" + std::to_string(i)).c_str()), i);
}

TEST(HashTableTest, LookupsIgnoreCaseAndMissesGiveTheDefault) {
    HashTable<int> table;
    int slot = table.PutData("Sound", 5);
    EXPECT_EQ(table.GetIndex("sOUND"), slot);
    EXPECT_EQ(table.GetData("SOUND", -1), 5);
    EXPECT_EQ(table.GetIndex("Sounds"), -1);
    EXPECT_EQ(table.GetData("Sounds", -1), -1);
    // Without a default, a miss gives 0.
    EXPECT_EQ(table.GetData("Sounds"), 0);
    EXPECT_STREQ(table.GetName(slot), "Sound");  // the key keeps its own spelling
}

TEST(HashTableTest, TheTableOwnsItsKeyCopies) {
    HashTable<int> table;
    char key[] = "mutable";
    table.PutData(key, 1);
    // Changing the caller's buffer afterwards leaves the stored key alone.
    key[0] = 'X';
    EXPECT_EQ(table.GetData("mutable", -1), 1);
}

// Three keys with the same home slot in a table of 8 slots.
std::vector<std::string> CollidingKeys() {
    ProbedHashTable probe;
    probe.ForceSlots(8);
    std::vector<std::string> byHome[8];
    // Among any 17 keys one of the 8 home slots must hold three, so the loop ends by then.
    for (int i = 0;; ++i) {
        std::string key = "k" + std::to_string(i);
        std::vector<std::string>& group = byHome[probe.HomeSlot(key.c_str())];
        group.push_back(key);
        if (group.size() == 3) return group;
    }
}

TEST(HashTableTest, RemovingFromTheMiddleOfAProbeChainKeepsTheRest) {
    std::vector<std::string> keys = CollidingKeys();
    HashTable<int> table;
    for (int i = 0; i < 3; ++i) table.PutData(keys[i].c_str(), i);
    // Three keys exceed half of 4 slots, so the table is at 8, the count the keys were chosen for.
    ASSERT_EQ(table.Size(), 8);
    int home = table.HomeSlot(keys[0].c_str());
    // Linear probing places the third colliding key two slots past home.
    ASSERT_EQ(table.GetIndex(keys[2].c_str()), (home + 2) & 7);

    table.RemoveKey(keys[1].c_str());
    EXPECT_EQ(table.GetIndex(keys[1].c_str()), -1);
    // Removal moves keys[2] back one slot into the gap, so a probe from home still reaches it.
    EXPECT_EQ(table.GetIndex(keys[2].c_str()), (home + 1) & 7);
    EXPECT_EQ(table.GetData(keys[2].c_str(), -1), 2);
    EXPECT_EQ(table.GetData(keys[0].c_str(), -1), 0);
    table.RemoveKey("absent");
    int used = 0;
    for (int i = 0; i < table.Size(); ++i) used += table.ValidIndex(i);
    EXPECT_EQ(used, 2);
    table.PutData(keys[1].c_str(), 1);  // the free count is right again: no premature growth
    EXPECT_EQ(table.Size(), 8);
}

TEST(HashTableTest, EmptyKeepsTheSlotCount) {
    HashTable<int*> table;
    for (int i = 0; i < 5; ++i) table.PutData(std::to_string(i).c_str(), new int(i));
    // Five keys exceed half of 8, so 16 slots.
    ASSERT_EQ(table.Size(), 16);
    table.EmptyAndDelete();  // the sanitizer reports a leak if a value survives
    EXPECT_EQ(table.Size(), 16);
    for (int i = 0; i < table.Size(); ++i) EXPECT_FALSE(table.ValidIndex(i));
    EXPECT_EQ(table.GetData("1"), nullptr);
    // Eight keys fill exactly half of 16, so no growth.
    for (int i = 0; i < 8; ++i) table.PutData(std::to_string(i).c_str(), nullptr);
    EXPECT_EQ(table.Size(), 16);
    table.Empty();
    EXPECT_EQ(table.GetIndex("3"), -1);
}

TEST(HashTableTest, InsertingAKeyTwiceIsFatalWithASlotDump) {
    HashTable<int> table;
    table.PutData("sound", 1);
    // The duplicate check ignores case, so "Sound" clashes with "sound"; the dump lists each of
    // the 4 slots before the abort.
    std::string dump = "GetInsertPos critical error : trying to insert key 'Sound'\n";
    for (int slot = 0; slot < 4; ++slot) {
        char line[32];
        snprintf(line, sizeof line, slot == table.GetIndex("sound") ? "%03d: sound - 0\n" : "%03d: empty\n", slot);
        dump += line;
    }
    EXPECT_DEATH(table.PutData("Sound", 2), dump + "(.|\n)*Abort : 'Error with HashTable'");
}

TEST(HashTableTest, HoldsAtMost32768Keys) {
    HashTable<int> table;
    for (int i = 0; i < 32768; ++i) table.PutData(std::to_string(i).c_str(), i);
    // 32768 keys fill exactly half of 65536 slots.
    ASSERT_EQ(table.Size(), 65536);
    for (int i = 0; i < 32768; i += 97) ASSERT_EQ(table.GetData(std::to_string(i).c_str(), -1), i);
    // One more would need 131072 slots, which the table refuses fatally.
    EXPECT_DEATH(table.PutData("one more", 0), "Hashtable grew too large");
}

bool CaseInsensitiveBefore(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

TEST(SortingHashTableTest, WalksKeysInCaseInsensitiveOrder) {
    SortingHashTable<int> table;
    EXPECT_EQ(table.BeginOrderedWalk(), -1);
    for (const char* key : {"beta", "Alpha", "gamma"}) table.PutData(key, 0);
    EXPECT_EQ(OrderedKeys(table), (std::vector<std::string>{"Alpha", "beta", "gamma"}));

    // Growing many times over relinks the chain each time.
    std::vector<std::string> keys{"beta", "Alpha", "gamma"};
    // 503 is prime and 7919 is not a multiple of it, so i * 7919 % 503 differs for each i below
    // 503, giving 500 distinct keys with no duplicate-insert abort; alternating Key and key tests
    // case-insensitive order.
    for (int i = 0; i < 500; ++i) keys.push_back((i % 2 ? "Key" : "key") + std::to_string(i * 7919 % 503));
    std::shuffle(keys.begin() + 3, keys.end(), std::mt19937(7));
    for (size_t i = 3; i < keys.size(); ++i) table.PutData(keys[i].c_str(), 0);
    std::sort(keys.begin(), keys.end(), CaseInsensitiveBefore);
    EXPECT_EQ(OrderedKeys(table), keys);
}

TEST(SortingHashTableTest, RemovalAndEmptyingKeepTheOrderTrue) {
    SortingHashTable<int*> table;
    // Each value holds its key's first character; the test deletes a value itself before removing
    // its key.
    for (const char* key : {"c", "a", "e", "b", "d"}) table.PutData(key, new int(key[0]));
    for (const char* key : {"a", "c", "e"}) {
        delete table.GetData(key);
        table.RemoveKey(key);
    }
    EXPECT_EQ(OrderedKeys(table), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(*table.GetData("D"), 'd');
    table.PutData("c", new int('c'));
    EXPECT_EQ(OrderedKeys(table), (std::vector<std::string>{"b", "c", "d"}));
    table.EmptyAndDelete();
    // EmptyAndDelete leaves an empty walk, and the table takes new keys afterwards.
    EXPECT_EQ(table.BeginOrderedWalk(), -1);
    table.PutData("z", nullptr);
    EXPECT_EQ(OrderedKeys(table), std::vector<std::string>{"z"});
}

// Past 32768 slots, slot numbers no longer fit the 16 bits an ordered chain
// could get away with; the walk must stay whole and sorted.
TEST(SortingHashTableTest, ManyKeysStayInOrder) {
    std::vector<std::string> keys;
    for (int i = 0; i < 17000; ++i) {
        char key[16];
        // Zero-padded numbers make text order match numeric order; alternating case must not
        // disturb it.
        snprintf(key, sizeof key, i % 2 ? "Key%05d" : "key%05d", i);
        keys.push_back(key);
    }
    SortingHashTable<int> table;
    // Descending, so each key goes to the front of the chain at once.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) table.PutData(it->c_str(), 0);
    // 17000 keys exceed half of 32768, so the table holds 65536 slots.
    ASSERT_EQ(table.Size(), 65536);
    EXPECT_EQ(OrderedKeys(table), keys);
    // Differently cased spellings still find their keys.
    for (const char* key : {"key00000", "KEY16999", "key08000"}) EXPECT_NE(table.GetIndex(key), -1) << key;
}

}  // namespace
