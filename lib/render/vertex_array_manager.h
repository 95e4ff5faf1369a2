#pragma once

#include <memory>

#include "math/colour.h"
#include "math/vector3.h"
#include "tosser/darray.h"

class VertexArray;

// Names a block: its slot in the manager's table and its unique id, so a
// handle to a block that was deleted, or whose slot was reused, is no longer
// valid.
struct BlockId
{
    int m_index = -1;
    int m_uniqueId = -1;

    bool operator==(const BlockId& other) const = default;
};

// A run of consecutive vertex slots of the managed array.
struct VertexArrayBlock
{
    BlockId m_id;
    int m_first = -1;
    // Inclusive.
    int m_last = -1;
    int m_numUsed = 0;
    // The vertices differ from what was last committed.
    bool m_changed = false;
    // Handed out; false for free space.
    bool m_allocated = false;

    int CalculateSize() const { return m_last - m_first + 1; }
};

// Inclusive vertex ranges to draw together.
struct VertexArrayRange
{
    int m_first = -1;
    int m_last = -1;
};

class VertexArraySet
{
public:
    void AddRange(int first, int last);
    // -1 makes room for one more.
    void EnsureSpace(int n);
    // Sorts by first vertex and merges ranges that follow on exactly.
    void Optimise();

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    const VertexArrayRange& GetRange(int i) const { return m_ranges[i]; }

private:
    std::unique_ptr<VertexArrayRange[]> m_ranges;
    int m_capacity = 0;
    int m_count = 0;
};

// Divides one vertex array into blocks, so that many independent batches
// live in one array, are rewritten in place, committed block by block and
// drawn together. The blocks cover the whole array without overlapping; free
// neighbours are never merged.
class VertexArrayManager
{
public:
    // Uploads per CommitChanges call, spreading a big change over frames.
    static constexpr int kMaxCommitsPerCall = 40;

    // Pairs with the array, which then reports its growth here.
    explicit VertexArrayManager(VertexArray* array);
    ~VertexArrayManager();
    VertexArrayManager(const VertexArrayManager&) = delete;
    VertexArrayManager& operator=(const VertexArrayManager&) = delete;

    void SetVertexArray(VertexArray* array);

    int GetMaxNumBlocks() const { return m_blocks.Size(); }
    VertexArrayBlock* GetBlock(const BlockId& id) const;
    bool IsValidBlock(const BlockId& id) const { return GetBlock(id) != nullptr; }

    // Called by the array when its capacity changed.
    void NotifyResized();

    BlockId AllocateBlock(int size);
    BlockId AllocateBlock(VertexArray* source);
    void DeAllocateBlock(const BlockId& id);
    // Splits off the tail beyond size as a new free block and returns it.
    BlockId TrimBlock(const BlockId& id, int size);
    // Cuts a block down to the vertices it uses.
    BlockId TrimBlock(const BlockId& id);

    void AddVertex(const BlockId& id, const Vector3& pos, const Vector3& normal, float u, float v,
                   const Colour& colour);
    void CopyVertexes(const BlockId& id, VertexArray* source);
    void WipeBlock(const BlockId& id);
    // The number of blocks committed by this call.
    int CommitChanges();

    void RenderAllUsedBlocks();
    // One range up to the end of the last allocated block; returns its length.
    int RenderAllBlocks();
    void RenderSingleBlock(const BlockId& id);
    int RenderSet(VertexArraySet* set);

    static int s_nextBlockId;

private:
    // A new free block over the slots, in the first free table slot.
    VertexArrayBlock* NewBlock(int first, int last);
    void DeleteAllBlocks();

    VertexArray* m_vArray;
    DArray<VertexArrayBlock*> m_blocks{1};
    int m_knownSize = 0;
    BlockId m_lastFreeBlock;
    bool m_changed = false;
};
