#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tosser/directory.h"
#include "tosser/shared_entry_memory.h"

namespace {

// A tree made as a save makes it: children and items in runs, and last,
// as a save gathers its cells, one long run of `longRun` directories.
std::unique_ptr<Directory> GatherTree(int numChildren, int longRun = 0) {
    EntryBlockPool::Shared().BeginGather();
    auto root = std::make_unique<Directory>();
    Directory* child = root->AddDirectoryRun(numChildren);
    for (int i = 0; i < numChildren; ++i, ++child) {
        child->SetName("c" + std::to_string(i));
        DirectoryData* item = child->AddDataRun(12);
        for (int k = 0; k < 12; ++k, ++item) {
            item->SetName("k" + std::to_string(k));
            item->SetData(i * 100 + k);
        }
    }
    if (longRun > 0)
        root->AddDirectory("cells")->AddDirectoryRun(longRun);
    EntryBlockPool::Shared().EndGather();
    return root;
}

std::string PlainText(const Directory& dir) {
    std::ostringstream text;
    dir.WritePlainText(text, -1, false);
    return text.str();
}

// Each tree is freed on another thread, as the map writer frees a save,
// while the next is gathered.
TEST(EntryBlockPoolTest, ALaterSaveOfTheSameSizeMakesNoNewBlocks) {
    EntryBlockPool& pool = EntryBlockPool::Shared();
    constexpr int kChildren = 3000;
    std::unique_ptr<Directory> first = GatherTree(kChildren);
    const std::string text = PlainText(*first);
    std::thread freeing([tree = std::move(first)]() mutable { tree.reset(); });
    freeing.join();
    const size_t made = pool.NumMade();
    EXPECT_GT(pool.FreeBytes(), 0u);

    for (int save = 0; save < 3; ++save) {
        std::unique_ptr<Directory> again = GatherTree(kChildren);
        EXPECT_EQ(pool.NumMade(), made) << "save " << save;
        EXPECT_EQ(PlainText(*again), text) << "save " << save;
        std::thread([tree = std::move(again)]() mutable { tree.reset(); }).join();
    }
}

TEST(EntryBlockPoolTest, ASmallerSaveGivesMemoryBack) {
    EntryBlockPool& pool = EntryBlockPool::Shared();
    GatherTree(6000).reset();
    const size_t big = pool.FreeBytes();
    GatherTree(500).reset();
    const size_t small = pool.FreeBytes();
    EXPECT_LT(small * 4, big);

    // The small save's memory is kept for the next small save.
    const size_t made = pool.NumMade();
    GatherTree(500).reset();
    EXPECT_EQ(pool.NumMade(), made);
}

// After a bigger prison's save, the smaller one's long run fits in a block
// made for the bigger one, and what the gather leaves of that block is where
// the next one starts: every later save must still be served by the pool.
TEST(EntryBlockPoolTest, LaterSmallerSavesMakeNoNewBlocks) {
    EntryBlockPool& pool = EntryBlockPool::Shared();
    GatherTree(3000, 6000).reset();
    std::thread([tree = GatherTree(100, 3500)]() mutable { tree.reset(); }).join();
    const size_t made = pool.NumMade();
    for (int save = 0; save < 3; ++save) {
        std::thread([tree = GatherTree(100, 3500)]() mutable { tree.reset(); }).join();
        EXPECT_EQ(pool.NumMade(), made) << "save " << save;
    }
}

// Saving while the last tree is still being freed on another thread: the
// pool hands no block out twice.
TEST(EntryBlockPoolTest, GatheringWhileTheLastTreeIsFreedMakesWholeTrees) {
    std::unique_ptr<Directory> previous = GatherTree(2000);
    const std::string text = PlainText(*previous);
    for (int save = 0; save < 4; ++save) {
        std::thread freeing([tree = std::move(previous)]() mutable { tree.reset(); });
        previous = GatherTree(2000);
        freeing.join();
        EXPECT_EQ(PlainText(*previous), text) << "save " << save;
    }
}

// A save's directory keeps its slots beside its first run of entries. With
// every entry of the run gone, the slots must still hold the memory: given
// back, it would be the next block a run is made in, over the slots.
TEST(EntryBlockPoolTest, SlotsBesideARunOutliveItsEntries) {
    EntryBlockPool& pool = EntryBlockPool::Shared();
    pool.BeginGather();
    Directory emptied;
    DirectoryData* items = emptied.AddDataRun(8);
    for (int i = 0; i < 8; ++i)
        items[i].SetName("k" + std::to_string(i));
    for (int i = 0; i < 8; ++i)
        emptied.RemoveData("k" + std::to_string(i));
    // The next gather's runs go into a block of its own.
    pool.BeginGather();
    Directory next;
    DirectoryData* more = next.AddDataRun(400);
    for (int i = 0; i < 400; ++i)
        more[i].SetName("m" + std::to_string(i));
    pool.EndGather();

    emptied.CreateData("after", 1);
    ASSERT_EQ(emptied.NumDataSlots(), 8);
    EXPECT_EQ(emptied.GetDataAt(0), emptied.GetData("after"));
    for (int slot = 1; slot < 8; ++slot)
        EXPECT_EQ(emptied.GetDataAt(slot), nullptr) << "slot " << slot;
}

}  // namespace
