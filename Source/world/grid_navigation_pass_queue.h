#pragma once

#include <cstdint>
#include <vector>

// The open cells of a landmark table's pass, cheapest first. An entry is a
// 64-bit key whose upper half orders it (a non-negative float's bits order
// as the floats do); entries of equal order come out in no fixed order. A
// pass only ever opens cells at least as costly as the one it took last, so
// the queue files each entry by the highest bit in which its order differs
// from the last one taken: taking is cheap, and an entry is moved at most
// once for each of those bits.
class GridNavigationPassQueue
{
public:
    bool Empty() const { return m_size == 0; }

    void Clear()
    {
        for (std::vector<uint64_t>& bucket : m_buckets)
            bucket.clear();
        m_size = 0;
        m_last = 0;
    }

    // Frees the memory held for the entries.
    void Release()
    {
        for (std::vector<uint64_t>& bucket : m_buckets)
            bucket = std::vector<uint64_t>();
        m_size = 0;
        m_last = 0;
    }

    // The entry's order is never below that of the last one taken.
    void Push(uint64_t entry)
    {
        m_buckets[Bucket(Order(entry))].push_back(entry);
        ++m_size;
    }

    uint64_t Pop()
    {
        if (m_buckets[0].empty())
        {
            int first = 1;
            while (m_buckets[first].empty())
                ++first;
            std::vector<uint64_t>& spread = m_buckets[first];
            uint32_t least = Order(spread[0]);
            for (uint64_t entry : spread)
                least = Order(entry) < least ? Order(entry) : least;
            m_last = least;
            // All of them now differ from the last in a lower bit.
            for (uint64_t entry : spread)
                m_buckets[Bucket(Order(entry))].push_back(entry);
            spread.clear();
        }
        uint64_t entry = m_buckets[0].back();
        m_buckets[0].pop_back();
        --m_size;
        return entry;
    }

private:
    static constexpr int Buckets = 33;

    static uint32_t Order(uint64_t entry) { return static_cast<uint32_t>(entry >> 32); }
    int Bucket(uint32_t order) const { return order == m_last ? 0 : 32 - __builtin_clz(order ^ m_last); }

    std::vector<uint64_t> m_buckets[Buckets];
    size_t m_size = 0;
    uint32_t m_last = 0;
};
