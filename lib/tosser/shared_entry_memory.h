#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

// Memory from which the entries of many directories are made: an
// allocation per directory, let alone per entry, costs more than reading
// the entries. Each entry made in it holds it, as does its maker while it
// makes more; the last to let go frees it, or gives it back to the pool it
// came from.
class alignas(std::max_align_t) SharedEntryMemory
{
public:
    // Room for `bytes` of entries from the heap, held by the caller.
    static SharedEntryMemory* Make(size_t bytes);
    SharedEntryMemory(const SharedEntryMemory&) = delete;
    SharedEntryMemory& operator=(const SharedEntryMemory&) = delete;

    char* Entries() { return reinterpret_cast<char*>(this + 1); }
    size_t Size() const { return m_bytes; }
    void Hold(int count) { m_holds += count; }
    void Release()
    {
        // Trees read together may be taken apart on different threads.
        if (m_holds.fetch_sub(1) == 1)
            LetGo();
    }

private:
    friend class EntryBlockPool;

    SharedEntryMemory(size_t bytes, bool pooled) : m_pooled(pooled), m_bytes(bytes) {}
    ~SharedEntryMemory() = default;
    static SharedEntryMemory* Allocate(size_t bytes, bool pooled);
    void LetGo();
    void Free();

    std::atomic<int> m_holds{1};
    bool m_pooled;
    size_t m_bytes;
};

// Blocks of entries kept between saves. A big prison's save gathers a
// gigabyte of entries, and the writer thread frees them once written;
// memory given back to the system had to be faulted in and zeroed again
// by the next save, on the main thread. The pool keeps as many bytes as
// the last gather took, so a prison that shrinks gives memory back.
class EntryBlockPool
{
public:
    // The size of most blocks: below the allocator's threshold for mapping
    // blocks of their own, which would cost a system call each.
    static constexpr size_t kBlockBytes = (64 << 10) - 64;

    static EntryBlockPool& Shared();

    // A block of at least `bytes`, held by the caller; it comes back here
    // when the last hold is released.
    SharedEntryMemory* Take(size_t bytes);

    // A gather is what the pool sizes itself by: at its end the pool frees
    // the blocks it did not take, and from then on keeps as many bytes of
    // blocks given back as it took. Entries a gather makes go only into
    // blocks it took: a block taken before, part-used, would come back on
    // top of what the pool keeps and push out blocks the next gather needs.
    // Main thread only; blocks may come back on any thread.
    void BeginGather();
    void EndGather();
    // Counts the gathers begun: a maker whose block was taken under another
    // count takes a new one.
    unsigned NumGathers() const { return m_gathers.load(std::memory_order_relaxed); }

    // Blocks made from the heap so far: a gather served from the pool adds
    // none.
    size_t NumMade() const;
    size_t FreeBytes() const;

private:
    friend class SharedEntryMemory;

    EntryBlockPool() = default;
    void Give(SharedEntryMemory* block);

    mutable std::mutex m_lock;
    // Blocks of kBlockBytes, the last given first: its pages are the
    // likeliest still in the cache.
    std::vector<SharedEntryMemory*> m_blocks;
    // Larger blocks, each made for one long run.
    std::vector<SharedEntryMemory*> m_large;
    size_t m_freeBytes = 0;
    size_t m_keepBytes = 0;
    size_t m_takenBytes = 0;
    size_t m_made = 0;
    std::atomic<unsigned> m_gathers{0};
};
