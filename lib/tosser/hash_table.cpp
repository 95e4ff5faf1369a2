#include "tosser/hash_table.h"

#include <strings.h>

#include <cstring>

HashTableKeys::HashTableKeys()
    : m_keys(new char*[InitialSlots]()), m_numFree(InitialSlots), m_size(InitialSlots), m_mask(InitialSlots - 1)
{
}

HashTableKeys::~HashTableKeys()
{
    FreeKeys();
    delete[] m_keys;
}

int HashTableKeys::HomeSlot(const char* key) const
{
    // FNV-1a over the bytes with 0x20 cleared, which folds ASCII case so that
    // keys equal without regard to case share a home slot, then a final mix
    // so the low bits used by the mask depend on every byte. Simpler sums
    // crowd thousands of file names into a few hundred home slots, and linear
    // probing then turns every lookup into a long scan.
    unsigned int hash = 2166136261u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p; ++p)
        hash = (hash ^ (*p & 0xDFu)) * 16777619u;
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    return static_cast<int>(hash & m_mask);
}

int HashTableKeys::GetIndex(const char* key) const
{
    for (unsigned int index = HomeSlot(key); m_keys[index]; index = (index + 1) & m_mask)
    {
        if (strcasecmp(m_keys[index], key) == 0)
            return static_cast<int>(index);
    }
    return -1;
}

int HashTableKeys::GetInsertPos(const char* key) const
{
    unsigned int index = HomeSlot(key);
    for (; m_keys[index]; index = (index + 1) & m_mask)
    {
        if (strcasecmp(m_keys[index], key) != 0)
            continue;

        AppDebugOut("GetInsertPos critical error : trying to insert key '%s'\n", key);
        for (unsigned int slot = 0; slot < m_size; ++slot)
        {
            if (m_keys[slot])
            {
                unsigned int distance = (slot + m_size - HomeSlot(m_keys[slot])) & m_mask;
                AppDebugOut("%03u: %s - %u\n", slot, m_keys[slot], distance);
            }
            else
            {
                AppDebugOut("%03u: empty\n", slot);
            }
        }
        AppReleaseAssert(false, "Abort : '%s'\n\n%s\nline number %d", "Error with HashTable", __FILE__, __LINE__);
    }
    return static_cast<int>(index);
}

int HashTableKeys::StoreKey(const char* key)
{
    AppAssert(key);
    int index = GetInsertPos(key);
    AppAssert(m_keys[index] == NULL);
    size_t length = std::strlen(key) + 1;
    m_keys[index] = new char[length];
    std::memcpy(m_keys[index], key, length);
    --m_numFree;
    return index;
}

void HashTableKeys::FreeKey(int index)
{
    delete[] m_keys[index];
    m_keys[index] = nullptr;
    ++m_numFree;
}

void HashTableKeys::FreeKeys()
{
    for (unsigned int i = 0; i < m_size; ++i)
    {
        delete[] m_keys[i];
        m_keys[i] = nullptr;
    }
    m_numFree = m_size;
}

char** HashTableKeys::SwapKeys(unsigned int newSize)
{
    char** oldKeys = m_keys;
    m_keys = new char*[newSize]();
    m_numFree += newSize - m_size;
    m_size = newSize;
    m_mask = newSize - 1;
    return oldKeys;
}
