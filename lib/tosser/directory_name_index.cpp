/*
 * Maps each name to the lowest slot holding it and to how many slots share it, using an
 * open-addressed table with linear probing. Buckets point at name strings kept elsewhere, so each
 * pointer must stay valid while its entry is in the table. The first Add creates 64 buckets, and
 * the table doubles to stay at most half full, which keeps the power-of-two mask valid and
 * guarantees Locate finds an empty bucket. Lookups on a table not yet built return -1 or 0.
 */
#include "tosser/directory_name_index.h"

#include <algorithm>
#include <functional>

namespace
{

constexpr uint32_t kInitialBuckets = 64;

} // namespace

void DirectoryNameIndex::Clear()
{
    m_buckets.reset();
    m_numBuckets = 0;
    m_used = 0;
}

uint32_t DirectoryNameIndex::Hash(std::string_view name)
{
    return static_cast<uint32_t>(std::hash<std::string_view>()(name));
}

int DirectoryNameIndex::Locate(std::string_view name, uint32_t hash) const
{
    // The mask is valid only because m_numBuckets is always a power of two.
    size_t mask = m_numBuckets - 1;
    size_t i = hash & mask;
    // The hash is compared first, so full strings are compared only on a likely match. The probe
    // stops at the matching bucket or the first empty one, which exists because the table is never
    // more than half full.
    while (m_buckets[i].name && (m_buckets[i].hash != hash || *m_buckets[i].name != name))
        i = (i + 1) & mask;
    return static_cast<int>(i);
}

void DirectoryNameIndex::Grow()
{
    std::unique_ptr<Bucket[]> old = std::move(m_buckets);
    uint32_t oldCount = m_numBuckets;
    m_numBuckets = oldCount == 0 ? kInitialBuckets : oldCount * 2;
    m_buckets.reset(new Bucket[m_numBuckets]);
    std::fill_n(m_buckets.get(), m_numBuckets, Bucket{nullptr, -1, 0, 0});
    for (uint32_t i = 0; i < oldCount; ++i)
    {
        if (old[i].name)
            m_buckets[Locate(*old[i].name, old[i].hash)] = old[i];
    }
}

void DirectoryNameIndex::Add(const std::string* name, int slot)
{
    // At most half full, so probe runs stay short.
    if (static_cast<size_t>(m_used + 1) * 2 > m_numBuckets)
        Grow();
    uint32_t hash = Hash(*name);
    Bucket& bucket = m_buckets[Locate(*name, hash)];
    if (!bucket.name)
    {
        bucket = Bucket{name, slot, 1, hash};
        ++m_used;
        return;
    }
    // A repeated name raises the count and keeps the lowest slot, pointing the bucket at that
    // slot's string.
    ++bucket.count;
    if (slot < bucket.firstSlot)
    {
        bucket.firstSlot = slot;
        bucket.name = name;
    }
}

void DirectoryNameIndex::Remove(std::string_view name)
{
    if (!IsBuilt())
        return;
    size_t mask = m_numBuckets - 1;
    size_t hole = static_cast<size_t>(Locate(name, Hash(name)));
    if (!m_buckets[hole].name)
        return;
    // The whole entry is removed, whatever its count.
    m_buckets[hole].name = nullptr;
    --m_used;
    // Shift the rest of the run back so that no lookup stops at the hole.
    for (size_t i = (hole + 1) & mask; m_buckets[i].name; i = (i + 1) & mask)
    {
        size_t home = m_buckets[i].hash & mask;
        // The entry at i may fill the hole only if its home is not cyclically within (hole, i].
        // Example with 64 buckets: with hole 62 and i 1, home 60 moves back, but home 0 stays,
        // since it would then sit before its home.
        bool movable = hole <= i ? (home <= hole || home > i) : (home <= hole && home > i);
        if (movable)
        {
            m_buckets[hole] = m_buckets[i];
            m_buckets[i].name = nullptr;
            hole = i;
        }
    }
}

int DirectoryNameIndex::FindSlot(std::string_view name) const
{
    if (!IsBuilt())
        return -1;
    const Bucket& bucket = m_buckets[Locate(name, Hash(name))];
    return bucket.name ? bucket.firstSlot : -1;
}

int DirectoryNameIndex::Count(std::string_view name) const
{
    if (!IsBuilt())
        return 0;
    const Bucket& bucket = m_buckets[Locate(name, Hash(name))];
    return bucket.name ? bucket.count : 0;
}
