/*
 * Tests VertexArrayManager, which hands out blocks of slots in one vertex array through BlockId
 * handles. Allocation grows the array and splits free blocks, trimming cuts unused slots off into
 * a free block, and a handle is stale once its unique id matches no block or the array is
 * destroyed. Writes into blocks wait for CommitChanges, which handles them in batches. A plain
 * VertexArray is used, so no GL context is needed. The last test checks how VertexArraySet merges
 * ranges that follow on.
 */
#include <gtest/gtest.h>

#include <string>

#include "render/vertex_array.h"
#include "render/vertex_array_manager.h"

namespace {

const Colour kWhite(255, 255, 255, 255);

// The manager works the same over any array; the base class draws nothing
// and commits by flag, so no window is needed.
class VertexArrayManagerTest : public ::testing::Test
{
protected:
    VertexArray m_array;
    VertexArrayManager m_manager{&m_array};
};

TEST_F(VertexArrayManagerTest, FirstAllocationCoversTheGrownArrayExactly)
{
    // An empty array grows to exactly the 10 slots asked for, and the block covers slots 0 to 9.
    BlockId id = m_manager.AllocateBlock(10);
    VertexArrayBlock* block = m_manager.GetBlock(id);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(m_array.GetTotalSize(), 10);
    EXPECT_EQ(block->m_first, 0);
    EXPECT_EQ(block->m_last, 9);
    EXPECT_TRUE(block->m_allocated);
}

TEST_F(VertexArrayManagerTest, AllocationsSplitTheLastFreeBlock)
{
    BlockId first = m_manager.AllocateBlock(4);
    // Growing to 4 + 4 leaves slots 4..7 free; taking 3 of them leaves one.
    BlockId second = m_manager.AllocateBlock(3);
    VertexArrayBlock* block = m_manager.GetBlock(second);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->m_first, 4);
    EXPECT_EQ(block->m_last, 6);
    // The one slot left, 7, is taken without growing the array beyond 8.
    BlockId third = m_manager.AllocateBlock(1);
    EXPECT_EQ(m_manager.GetBlock(third)->m_first, 7);
    EXPECT_EQ(m_array.GetTotalSize(), 8);
    EXPECT_TRUE(m_manager.IsValidBlock(first));

    testing::internal::CaptureStderr();
    // A size of 0 logs an error and returns a handle that is not valid.
    EXPECT_FALSE(m_manager.IsValidBlock(m_manager.AllocateBlock(0)));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("allocate block of size 0"), std::string::npos);
}

TEST_F(VertexArrayManagerTest, StaleHandlesAreNotValid)
{
    BlockId id = m_manager.AllocateBlock(6);
    for (int i = 0; i < 2; ++i)
        m_manager.AddVertex(id, Vector3(1, 1, 1), g_upVector, 0, 0, kWhite);
    // Trimming keeps the 2 used slots in the block and returns the other 4 as a separate free
    // block.
    BlockId tail = m_manager.TrimBlock(id);
    ASSERT_TRUE(m_manager.IsValidBlock(tail));
    EXPECT_EQ(m_manager.GetBlock(id)->CalculateSize(), 2);
    EXPECT_FALSE(m_manager.GetBlock(tail)->m_allocated);

    BlockId forged = tail;
    // A handle whose unique id matches no block is rejected even though its other fields are
    // unchanged.
    forged.m_uniqueId += 1000;
    EXPECT_FALSE(m_manager.IsValidBlock(forged));
    // An array shrunk to nothing drops every block.
    m_array.Destroy();
    EXPECT_FALSE(m_manager.IsValidBlock(id));
    EXPECT_FALSE(m_manager.IsValidBlock(tail));
}

TEST_F(VertexArrayManagerTest, FullBlocksRefuseVertexesAndCopiesAreCut)
{
    BlockId id = m_manager.AllocateBlock(2);
    testing::internal::CaptureStderr();
    // The third vertex does not fit a block of 2: it is refused with a log and m_numUsed stays 2.
    for (int i = 0; i < 3; ++i)
        m_manager.AddVertex(id, Vector3(i + 1, 0, 0), g_upVector, 0, 0, kWhite);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("FULL block"), std::string::npos);
    EXPECT_EQ(m_manager.GetBlock(id)->m_numUsed, 2);

    VertexArray source;
    for (int i = 0; i < 5; ++i)
        source.AddVertex(Vector3(10 + i, 0, 0), g_upVector, 0, 0, kWhite);
    testing::internal::CaptureStderr();
    // Only the first 2 of the 5 source vertexes fit, so slot 1 holds the source's second vertex, x
    // = 11.
    m_manager.CopyVertexes(id, &source);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("isn't enough space"), std::string::npos);
    EXPECT_EQ(m_array.m_positions[1], Vector3(11, 0, 0));

    // Allocating from an array sizes the block to that array's 5 vertexes.
    BlockId copied = m_manager.AllocateBlock(&source);
    EXPECT_EQ(m_manager.GetBlock(copied)->m_numUsed, 5);
}

TEST_F(VertexArrayManagerTest, CommitsAtMostFortyBlocksACall)
{
    BlockId ids[45];
    for (BlockId& id : ids)
    {
        id = m_manager.AllocateBlock(1);
        m_manager.AddVertex(id, Vector3(1, 0, 0), g_upVector, 0, 0, kWhite);
    }
    // 45 blocks with pending changes commit as 40, then 5; a third call finds none.
    EXPECT_EQ(m_manager.CommitChanges(), 40);
    EXPECT_EQ(m_manager.CommitChanges(), 5);
    EXPECT_EQ(m_manager.CommitChanges(), 0);
    EXPECT_TRUE(m_array.m_valid);
    // Wiping a block makes it pending again, and once committed its first position is the zero
    // vector.
    m_manager.WipeBlock(ids[3]);
    EXPECT_EQ(m_manager.CommitChanges(), 1);
    EXPECT_EQ(m_array.m_positions[m_manager.GetBlock(ids[3])->m_first], g_zeroVector);
}

TEST_F(VertexArrayManagerTest, RenderAllBlocksReachesTheLastAllocatedOne)
{
    m_manager.AllocateBlock(3);
    BlockId middle = m_manager.AllocateBlock(4);
    m_manager.AllocateBlock(2);
    m_manager.DeAllocateBlock(middle);
    // 9 is 3 + 4 + 2: the count runs through the last allocated block, so the freed middle block's
    // slots are included.
    EXPECT_EQ(m_manager.RenderAllBlocks(), 9);
}

TEST(VertexArraySetTest, OptimiseMergesRangesThatFollowOn)
{
    VertexArraySet set;
    // Ranges added out of order still merge: 0 to 9 and 10 to 19 follow on into 0 to 19, while 25
    // to 30 stays apart.
    set.AddRange(10, 19);
    set.AddRange(0, 9);
    set.AddRange(25, 30);
    // Capacity starts at 1000 ranges, and Optimise shrinks it to the 2 that remain.
    EXPECT_EQ(set.GetCapacity(), 1000);
    set.Optimise();
    ASSERT_EQ(set.GetCount(), 2);
    EXPECT_EQ(set.GetCapacity(), 2);
    EXPECT_EQ(set.GetRange(0).m_first, 0);
    EXPECT_EQ(set.GetRange(0).m_last, 19);
    EXPECT_EQ(set.GetRange(1).m_first, 25);
    EXPECT_EQ(set.GetRange(1).m_last, 30);
}

}  // namespace
