#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Finds the first slot that holds a name among a directory's items or
// children. Saves put tens of thousands of entries in one directory; without
// an index every lookup by name would walk them all.
class DirectoryNameIndex
{
public:
    bool IsBuilt() const { return m_numBuckets > 0; }
    void Clear();

    // The entry's name must stay alive and unchanged while it is indexed:
    // the owner clears the index when an entry is renamed.
    void Add(const std::string* name, int slot);
    // Forgets the name: all entries holding it are gone.
    void Remove(std::string_view name);

    // The lowest slot holding the name, or -1.
    int FindSlot(std::string_view name) const;
    // How many entries hold the name.
    int Count(std::string_view name) const;

private:
    struct Bucket
    {
        const std::string* name; // null when the bucket is empty
        int firstSlot;
        int count;
        uint32_t hash;
    };

    static uint32_t Hash(std::string_view name);
    // The bucket holding the name, or the empty bucket where it would go.
    int Locate(std::string_view name, uint32_t hash) const;
    void Grow();

    // Small, as every directory has two of these.
    std::unique_ptr<Bucket[]> m_buckets;
    uint32_t m_numBuckets = 0;
    int m_used = 0;
};
