/*
 * Carves one VertexArray into blocks of consecutive vertex slots that callers allocate, fill,
 * commit and draw through BlockId handles. The manager registers itself in the array's m_manager,
 * and growth of the array reaches NotifyResized, which turns the new slots into free space.
 * AllocateBlock claims a free block and TrimBlock splits off the part it doesn't need. Writes mark
 * both the block and the manager changed, and CommitChanges uploads changed blocks in batches.
 * VertexArraySet collects inclusive slot ranges that RenderSet draws between one BeginRender and
 * EndRender.
 */
#include "render/vertex_array_manager.h"

#include <algorithm>

#include "debug/debug_utils.h"
#include "profiler/profiler.h"
#include "render/vertex_array.h"

// Shared by every manager, so unique ids never repeat; GetBlock compares them to reject handles
// whose table slot was reused.
int VertexArrayManager::s_nextBlockId = 0;

namespace {

constexpr int kMinRangeCapacity = 1000;

}  // namespace

void VertexArraySet::EnsureSpace(int n)
{
    if (n == -1)
        n = m_count + 1;
    if (m_capacity >= n)
        return;
    // Capacity becomes the largest of kMinRangeCapacity, n and twice the old capacity, so a full
    // set of 1000 ranges grows to 2000; references from GetRange no longer point into the set.
    int capacity = std::max({kMinRangeCapacity, n, m_capacity * 2});
    auto ranges = std::make_unique<VertexArrayRange[]>(capacity);
    std::copy(m_ranges.get(), m_ranges.get() + m_count, ranges.get());
    m_ranges = std::move(ranges);
    m_capacity = capacity;
}

void VertexArraySet::AddRange(int first, int last)
{
    EnsureSpace(-1);
    m_ranges[m_count++] = {first, last};
}

void VertexArraySet::Optimise()
{
    std::sort(m_ranges.get(), m_ranges.get() + m_count,
              [](const VertexArrayRange& a, const VertexArrayRange& b) { return a.m_first < b.m_first; });
    int runs = 0;
    for (int i = 0; i < m_count; ++i)
    {
        // Only ranges that follow on exactly are merged; overlapping or gapped ones stay separate.
        // Example: {5,9},{0,4},{12,13} sort to {0,4},{5,9},{12,13} and merge to {0,9},{12,13}.
        if (runs > 0 && m_ranges[i].m_first == m_ranges[runs - 1].m_last + 1)
            m_ranges[runs - 1].m_last = m_ranges[i].m_last;
        else
            m_ranges[runs++] = m_ranges[i];
    }
    auto merged = std::make_unique<VertexArrayRange[]>(runs);
    std::copy(m_ranges.get(), m_ranges.get() + runs, merged.get());
    m_ranges = std::move(merged);
    m_count = runs;
    m_capacity = runs;
}

VertexArrayManager::VertexArrayManager(VertexArray* array) : m_vArray(nullptr)
{
    SetVertexArray(array);
}

VertexArrayManager::~VertexArrayManager()
{
    if (m_vArray && m_vArray->m_manager == this)
        m_vArray->m_manager = nullptr;
    DeleteAllBlocks();
}

void VertexArrayManager::SetVertexArray(VertexArray* array)
{
    if (m_vArray && m_vArray->m_manager == this)
        m_vArray->m_manager = nullptr;
    DeleteAllBlocks();
    m_vArray = array;
    if (!array)
        return;
    array->m_manager = this;
    // An array that already holds slots hands them over as free space.
    NotifyResized();
}

void VertexArrayManager::DeleteAllBlocks()
{
    m_blocks.EmptyAndDelete();
    m_knownSize = 0;
    m_lastFreeBlock = BlockId();
}

VertexArrayBlock* VertexArrayManager::GetBlock(const BlockId& id) const
{
    if (!m_blocks.ValidIndex(id.m_index))
        return nullptr;
    VertexArrayBlock* block = m_blocks[id.m_index];
    // The index alone isn't enough, since a freed slot may now hold a newer block; its different
    // unique id makes the old handle yield null.
    return block->m_id.m_uniqueId == id.m_uniqueId ? block : nullptr;
}

VertexArrayBlock* VertexArrayManager::NewBlock(int first, int last)
{
    auto* block = new VertexArrayBlock;
    block->m_first = first;
    block->m_last = last;
    block->m_id.m_uniqueId = s_nextBlockId++;
    block->m_id.m_index = m_blocks.PutData(block);
    return block;
}

void VertexArrayManager::NotifyResized()
{
    int size = m_vArray->GetTotalSize();
    if (size == 0)
    {
        DeleteAllBlocks();
        return;
    }
    if (size <= m_knownSize)
        return;
    VertexArrayBlock* end = nullptr;
    for (int i = 0; i < m_blocks.Size() && !end; ++i)
    {
        if (m_blocks.ValidIndex(i) && m_blocks[i]->m_last + 1 == m_knownSize)
            end = m_blocks[i];
    }
    // A free tail is stretched over the new slots; an allocated tail is left alone and a new free
    // block covers them. Example: known size 1000 with free block [800,999] and growth to 2000
    // gives [800,1999]; were [800,999] allocated, a new block [1000,1999] appears.
    if (end && !end->m_allocated)
    {
        end->m_last = size - 1;
    }
    else
    {
        end = NewBlock(m_knownSize, size - 1);
        m_changed = true;
    }
    m_knownSize = size;
    m_lastFreeBlock = end->m_id;
}

BlockId VertexArrayManager::AllocateBlock(int size)
{
    ProfileObject profile("AllocateBlock");
    if (size < 1)
    {
        AppDebugOut("VAM Error: Tried to allocate block of size %d\n", size);
        return BlockId();
    }
    while (true)
    {
        bool anyBlock = false;
        for (int i = 0; i < m_blocks.Size() && !anyBlock; ++i)
            anyBlock = m_blocks.ValidIndex(i);
        // With a non-empty array there must be a block, and only NotifyResized creates blocks from
        // the array's size.
        AppReleaseAssert(m_vArray->GetTotalSize() == 0 || anyBlock,
                         "VertexArrayManager has not been informed of VertexArray size\n");

        // The remembered free block is tried first; otherwise the table is scanned from its
        // highest index for any free block big enough. Blocks are picked by table order, not
        // position, and adjacent free blocks are never combined to fit.
        VertexArrayBlock* found = GetBlock(m_lastFreeBlock);
        if (!found || found->m_allocated || found->CalculateSize() < size)
        {
            found = nullptr;
            for (int i = m_blocks.Size() - 1; i >= 0 && !found; --i)
            {
                VertexArrayBlock* block = m_blocks.ValidIndex(i) ? m_blocks[i] : nullptr;
                if (block && !block->m_allocated && block->CalculateSize() >= size)
                    found = block;
            }
        }
        if (found)
        {
            TrimBlock(found->m_id, size);
            found->m_allocated = true;
            return found->m_id;
        }
        // No free block fits: the array grows by at least size slots, this manager is told and
        // extends or adds the free tail in NotifyResized, and the search runs again.
        m_vArray->EnsureSpace(size + m_vArray->GetTotalSize());
    }
}

BlockId VertexArrayManager::AllocateBlock(VertexArray* source)
{
    AppReleaseAssert(source != nullptr, "vArray");
    if (source->GetNumVertexes() == 0)
        return BlockId();
    BlockId id = AllocateBlock(source->GetNumVertexes());
    CopyVertexes(id, source);
    return id;
}

void VertexArrayManager::DeAllocateBlock(const BlockId& id)
{
    if (VertexArrayBlock* block = GetBlock(id))
    {
        // The vertices stay in the array and no commit is flagged; the slots simply become free
        // space for a later AllocateBlock.
        block->m_allocated = false;
        block->m_numUsed = 0;
    }
}

BlockId VertexArrayManager::TrimBlock(const BlockId& id, int size)
{
    ProfileObject profile("TrimBlock");
    VertexArrayBlock* block = GetBlock(id);
    if (!block || block->CalculateSize() == size)
        return BlockId();
    AppReleaseAssert(block->CalculateSize() > size, "Tried to trim a block that was too small for new size");
    // The cut-off tail keeps the changed flag so its slots still reach CommitChanges, and it takes
    // over m_lastFreeBlock when the trimmed block held it.
    VertexArrayBlock* tail = NewBlock(block->m_first + size, block->m_last);
    tail->m_changed = block->m_changed;
    if (m_lastFreeBlock == block->m_id)
        m_lastFreeBlock = tail->m_id;
    block->m_last = block->m_first + size - 1;
    return tail->m_id;
}

BlockId VertexArrayManager::TrimBlock(const BlockId& id)
{
    VertexArrayBlock* block = GetBlock(id);
    if (!block || block->m_numUsed == block->CalculateSize())
        return BlockId();
    if (block->m_numUsed == 0)
    {
        block->m_allocated = false;
        return block->m_id;
    }
    return TrimBlock(id, block->m_numUsed);
}

void VertexArrayManager::AddVertex(const BlockId& id, const Vector3& pos, const Vector3& normal, float u, float v,
                                   const Colour& colour)
{
    VertexArrayBlock* block = GetBlock(id);
    if (!block)
        return;
    if (block->m_numUsed >= block->CalculateSize())
    {
        AppDebugOut("VAM Warning : Tried to add a vertex to a FULL block\n");
        return;
    }
    m_vArray->SetVertex(block->m_first + block->m_numUsed, pos, normal, u, v, colour);
    ++block->m_numUsed;
    block->m_changed = true;
    m_changed = true;
}

void VertexArrayManager::CopyVertexes(const BlockId& id, VertexArray* source)
{
    VertexArrayBlock* block = GetBlock(id);
    if (!block || !source)
        return;
    int count = source->GetNumVertexes();
    // A source larger than the block is cut to fit, so 120 vertices into a 100-slot block copy the
    // first 100; m_numUsed is then set, not added to.
    if (count > block->CalculateSize())
    {
        AppDebugOut("VAM warning : Tried to CopyVertexes but there isn't enough space in this Block for them\n");
        count = block->CalculateSize();
    }
    for (int i = 0; i < count; ++i)
    {
        Vector3 pos, normal;
        float u = 0.0f, v = 0.0f;
        Colour colour;
        source->GetVertex(i, &pos, &normal, &u, &v, &colour);
        m_vArray->SetVertex(block->m_first + i, pos, normal, u, v, colour);
    }
    block->m_numUsed = count;
    block->m_changed = true;
    m_changed = true;
}

void VertexArrayManager::WipeBlock(const BlockId& id)
{
    VertexArrayBlock* block = GetBlock(id);
    if (!block)
    {
        AppDebugOut("VAM Error: Tried to add vertex to non-existant block\n");
        return;
    }
    // Covers the whole block, used or not; m_numUsed is kept, so later AddVertex calls append
    // after the wiped slots.
    m_vArray->WipeRange(block->m_first, block->CalculateSize());
    block->m_changed = true;
    m_changed = true;
}

int VertexArrayManager::CommitChanges()
{
    ProfileObject profile("Commit VArray");
    if (!m_changed)
        return 0;
    int committed = 0;
    for (int i = 0; i < m_blocks.Size(); ++i)
    {
        if (!m_blocks.ValidIndex(i) || !m_blocks[i]->m_changed)
            continue;
        VertexArrayBlock* block = m_blocks[i];
        m_vArray->CommitRange(block->m_first, block->CalculateSize());
        block->m_changed = false;
        // At most kMaxCommitsPerCall blocks go per call, and the early return keeps m_changed set;
        // it clears only on a call that finds nothing, so 100 changed blocks take calls returning
        // 40, 40, 20 and 0.
        if (++committed == kMaxCommitsPerCall)
            return committed;
    }
    if (committed == 0)
        m_changed = false;
    return committed;
}

void VertexArrayManager::RenderAllUsedBlocks()
{
    m_vArray->BeginRender();
    for (int i = 0; i < m_blocks.Size(); ++i)
    {
        if (m_blocks.ValidIndex(i) && m_blocks[i]->m_allocated)
            m_vArray->RenderRange(m_blocks[i]->m_first, m_blocks[i]->m_numUsed);
    }
    m_vArray->EndRender();
}

int VertexArrayManager::RenderAllBlocks()
{
    int end = 0;
    for (int i = 0; i < m_blocks.Size(); ++i)
    {
        if (m_blocks.ValidIndex(i) && m_blocks[i]->m_allocated)
            end = std::max(end, m_blocks[i]->m_last + 1);
    }
    m_vArray->BeginRender();
    // One draw from slot 0 to the end of the furthest allocated block, which also covers any free
    // blocks and unused slots before it.
    m_vArray->RenderRange(0, end);
    m_vArray->EndRender();
    return end;
}

void VertexArrayManager::RenderSingleBlock(const BlockId& id)
{
    VertexArrayBlock* block = GetBlock(id);
    if (!block)
        return;
    m_vArray->BeginRender();
    m_vArray->RenderRange(block->m_first, block->CalculateSize());
    m_vArray->EndRender();
}

int VertexArrayManager::RenderSet(VertexArraySet* set)
{
    int total = 0;
    m_vArray->BeginRender();
    for (int i = 0; i < set->GetCount(); ++i)
    {
        const VertexArrayRange& range = set->GetRange(i);
        // Ranges are drawn in set order, one draw each; Optimise on the set first merges touching
        // ranges into fewer draws.
        m_vArray->RenderRange(range.m_first, range.m_last - range.m_first + 1);
        total += range.m_last - range.m_first + 1;
    }
    m_vArray->EndRender();
    return total;
}
