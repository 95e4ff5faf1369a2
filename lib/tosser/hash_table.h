#pragma once

#include "debug/debug_utils.h"

// The key half of the hash tables, shared by every value type. Keys are
// zero-terminated text compared without regard to ASCII case; the table owns
// a copy of each. Open addressing with linear probing, so a free slot ends
// every probe chain.
class HashTableKeys
{
public:
    HashTableKeys(const HashTableKeys&) = delete;
    HashTableKeys& operator=(const HashTableKeys&) = delete;

    // The slot holding the key, or -1.
    int GetIndex(const char* key) const;
    // The free slot that ends the key's probe chain. Meeting the key itself
    // on the way is fatal: callers that may see a key twice test GetIndex.
    int GetInsertPos(const char* key) const;
    int HomeSlot(const char* key) const;

    // Walks run over every slot and skip those without a key.
    int Size() const { return static_cast<int>(m_size); }
    bool ValidIndex(int index) const { return index >= 0 && index < Size() && m_keys[index]; }
    const char* GetName(int index) const { return m_keys[index]; }

protected:
    static constexpr unsigned int InitialSlots = 4;

    HashTableKeys();
    ~HashTableKeys();

    // Takes a copy of the key into a slot found by GetInsertPos.
    int StoreKey(const char* key);
    void FreeKey(int index);
    void FreeKeys();
    // Switches to an empty key array of newSize slots and hands back the old one.
    char** SwapKeys(unsigned int newSize);
    bool WantsToGrow() const { return m_size >= 2 * m_numFree; }

    char** m_keys;
    unsigned int m_numFree;
    unsigned int m_size;
    unsigned int m_mask;
};

template <class T>
class HashTable : public HashTableKeys
{
public:
    HashTable() : m_data(new T[InitialSlots]()) {}
    ~HashTable() { delete[] m_data; }

    T GetData(const char* key, const T& defaultValue = T()) const
    {
        int index = GetIndex(key);
        return index == -1 ? defaultValue : m_data[index];
    }
    int PutData(const char* key, const T& data)
    {
        if (WantsToGrow())
            Grow();
        return Store(key, data);
    }
    // Values are not deleted: an owner deletes what it got from GetData first.
    void RemoveKey(const char* key);

    T& operator[](int index) { return m_data[index]; }
    const T& operator[](int index) const { return m_data[index]; }

    void Rebuild() { Rehash(m_size); }
    void Grow()
    {
        AppReleaseAssert(m_size <= 65535, "Hashtable grew too large");
        Rehash(m_size * 2);
    }

    void Empty();
    void EmptyAndDelete();

protected:
    int Store(const char* key, const T& data)
    {
        int index = StoreKey(key);
        m_data[index] = data;
        return index;
    }
    // Moves every key with its value, in slot order, into arrays of newSize slots.
    void Rehash(unsigned int newSize);

    T* m_data;
};

template <class T>
void HashTable<T>::RemoveKey(const char* key)
{
    int index = GetIndex(key);
    if (index == -1)
        return;
    FreeKey(index);
    // The keys after it in its probe chain would be cut off from their home slot.
    Rebuild();
}

template <class T>
void HashTable<T>::Empty()
{
    FreeKeys();
    for (unsigned int i = 0; i < m_size; ++i)
        m_data[i] = T();
}

template <class T>
void HashTable<T>::EmptyAndDelete()
{
    for (unsigned int i = 0; i < m_size; ++i)
    {
        if (m_keys[i])
            delete m_data[i];
    }
    Empty();
}

template <class T>
void HashTable<T>::Rehash(unsigned int newSize)
{
    unsigned int oldSize = m_size;
    char** oldKeys = SwapKeys(newSize);
    T* oldData = m_data;
    m_data = new T[newSize]();
    for (unsigned int i = 0; i < oldSize; ++i)
    {
        if (!oldKeys[i])
            continue;
        int index = GetInsertPos(oldKeys[i]);
        m_keys[index] = oldKeys[i];
        m_data[index] = oldData[i];
    }
    delete[] oldKeys;
    delete[] oldData;
}
