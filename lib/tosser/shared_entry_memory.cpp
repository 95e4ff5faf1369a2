/*
 * Makes entry blocks as one allocation, a header followed by its bytes, and sends each block whose
 * last hold is released either back to the heap or into the shared pool. The pool keeps blocks of
 * kBlockBytes in one list and larger ones in another, all under one mutex. Take reuses a block
 * from those lists or allocates a new pooled one. Give keeps a block only while the free bytes
 * stay within the keep limit. EndGather sets that limit to the bytes taken since BeginGather and
 * frees every block left over. The limit starts at zero, so blocks given back before the first
 * EndGather are freed.
 */
#include "tosser/shared_entry_memory.h"

#include <algorithm>
#include <cstddef>
#include <new>

SharedEntryMemory* SharedEntryMemory::Make(size_t bytes)
{
    return Allocate(bytes, false);
}

SharedEntryMemory* SharedEntryMemory::Allocate(size_t bytes, bool pooled)
{
    // The header and the entries share one raw allocation, so Entries(), just past the header,
    // addresses the trailing bytes; the alignas on the class makes the header's size a multiple of
    // max alignment, so those bytes start aligned.
    return new (::operator new(sizeof(SharedEntryMemory) + bytes)) SharedEntryMemory(bytes, pooled);
}

void SharedEntryMemory::LetGo()
{
    // A pooled block goes back to the pool, which may still free it when full; a block from Make
    // is freed at once.
    if (m_pooled)
        EntryBlockPool::Shared().Give(this);
    else
        Free();
}

void SharedEntryMemory::Free()
{
    // Runs the destructor by hand and then releases the raw memory, matching the operator new in
    // Allocate.
    this->~SharedEntryMemory();
    ::operator delete(this);
}

EntryBlockPool& EntryBlockPool::Shared()
{
    // Never destroyed: blocks may come back while the program ends.
    static EntryBlockPool* pool = new EntryBlockPool;
    return *pool;
}

SharedEntryMemory* EntryBlockPool::Take(size_t bytes)
{
    // Small requests are rounded up to one size class: a request for 1000 bytes becomes
    // kBlockBytes and can take any block in m_blocks.
    bytes = std::max(bytes, kBlockBytes);
    SharedEntryMemory* block = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (bytes == kBlockBytes && !m_blocks.empty())
        {
            block = m_blocks.back();
            m_blocks.pop_back();
        }
        else if (bytes > kBlockBytes)
        {
            // The smallest that fits, so that a long run does not take the
            // block a longer one needs, and none that would waste most of
            // itself.
            auto best = m_large.end();
            for (auto it = m_large.begin(); it != m_large.end(); ++it)
            {
                size_t size = (*it)->Size();
                // For a request of 100000 bytes, blocks from 100000 to 200000 qualify; of 150000
                // and 120000 the 120000 is taken, and a 250000 block is passed over.
                if (size >= bytes && size <= 2 * bytes && (best == m_large.end() || size < (*best)->Size()))
                    best = it;
            }
            if (best != m_large.end())
            {
                block = *best;
                m_large.erase(best);
            }
        }
        // m_made counts only the heap allocations that follow. m_takenBytes counts what the caller
        // gets, the whole reused block or the rounded request, and it becomes the next keep limit.
        if (block)
            m_freeBytes -= block->Size();
        else
            ++m_made;
        m_takenBytes += block ? block->Size() : bytes;
    }
    // Allocated outside the lock; a new block already starts with the caller's single hold.
    if (!block)
        return SharedEntryMemory::Allocate(bytes, true);
    // A reused block's count fell to zero before it came back, so it is reset to one hold for the
    // caller.
    block->m_holds.store(1, std::memory_order_relaxed);
    return block;
}

void EntryBlockPool::Give(SharedEntryMemory* block)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A block that would push the free bytes over the keep limit is freed, and that happens
        // after the lock is dropped.
        if (m_freeBytes + block->Size() <= m_keepBytes)
        {
            (block->Size() == kBlockBytes ? m_blocks : m_large).push_back(block);
            m_freeBytes += block->Size();
            return;
        }
    }
    block->Free();
}

void EntryBlockPool::BeginGather()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_takenBytes = 0;
    m_gathers.fetch_add(1, std::memory_order_relaxed);
}

void EntryBlockPool::EndGather()
{
    std::vector<SharedEntryMemory*> freed;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A gather that took 10 blocks lets the pool keep up to 10 blocks' worth of bytes given
        // back later.
        m_keepBytes = m_takenBytes;
        // What this gather left in the pool it did not need.
        freed.swap(m_blocks);
        freed.insert(freed.end(), m_large.begin(), m_large.end());
        m_large.clear();
        m_freeBytes = 0;
    }
    for (SharedEntryMemory* block : freed)
        block->Free();
}

size_t EntryBlockPool::NumMade() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_made;
}

size_t EntryBlockPool::FreeBytes() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_freeBytes;
}
