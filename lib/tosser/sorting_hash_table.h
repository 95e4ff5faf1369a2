#pragma once

#include "tosser/hash_table.h"

#include <strings.h>

// A HashTable that also chains its keys in case-insensitive order. Every
// operation that moves keys between slots relinks the chain, so the base's
// mutators are not offered.
template <class T>
class SortingHashTable : protected HashTable<T>
{
public:
    SortingHashTable() : m_order(new int[HashTableKeys::InitialSlots]()) {}
    ~SortingHashTable() { delete[] m_order; }

    using HashTable<T>::GetIndex;
    using HashTable<T>::GetData;
    using HashTable<T>::Size;
    using HashTable<T>::ValidIndex;
    using HashTable<T>::GetName;
    using HashTable<T>::operator[];

    int PutData(const char* key, const T& data);
    void RemoveKey(const char* key);
    // Unlike the plain table this one has no slot limit: its chain holds full ints.
    void Grow() { Relink(this->m_size * 2); }

    void Empty()
    {
        HashTable<T>::Empty();
        m_firstOrdered = -1;
    }
    void EmptyAndDelete()
    {
        HashTable<T>::EmptyAndDelete();
        m_firstOrdered = -1;
    }

    // The slot of the smallest key, then of each next one; -1 ends the walk.
    int BeginOrderedWalk()
    {
        m_nextOrdered = m_firstOrdered == -1 ? -1 : m_order[m_firstOrdered];
        return m_firstOrdered;
    }
    int NextOrderedIndex()
    {
        int index = m_nextOrdered;
        if (index != -1)
            m_nextOrdered = m_order[index];
        return index;
    }

private:
    // As HashTable::Rehash, but moving the keys in key order and relinking the chain.
    void Relink(unsigned int newSize);

    // For a used slot the slot of the next key in order, -1 after the last.
    int* m_order;
    int m_firstOrdered = -1;
    int m_nextOrdered = -1;
};

template <class T>
int SortingHashTable<T>::PutData(const char* key, const T& data)
{
    if (this->WantsToGrow())
        Grow();
    int index = this->Store(key, data);

    int previous = -1;
    int next = m_firstOrdered;
    while (next != -1 && strcasecmp(this->m_keys[next], key) < 0)
    {
        previous = next;
        next = m_order[next];
    }
    m_order[index] = next;
    if (previous == -1)
        m_firstOrdered = index;
    else
        m_order[previous] = index;
    return index;
}

template <class T>
void SortingHashTable<T>::RemoveKey(const char* key)
{
    int index = GetIndex(key);
    if (index == -1)
        return;
    if (m_firstOrdered == index)
    {
        m_firstOrdered = m_order[index];
    }
    else
    {
        int previous = m_firstOrdered;
        while (m_order[previous] != index)
            previous = m_order[previous];
        m_order[previous] = m_order[index];
    }
    this->FreeKey(index);
    Relink(this->m_size);
}

template <class T>
void SortingHashTable<T>::Relink(unsigned int newSize)
{
    char** oldKeys = this->SwapKeys(newSize);
    T* oldData = this->m_data;
    int* oldOrder = m_order;
    this->m_data = new T[newSize]();
    m_order = new int[newSize]();

    int previous = -1;
    for (int i = m_firstOrdered; i != -1; i = oldOrder[i])
    {
        int index = this->GetInsertPos(oldKeys[i]);
        this->m_keys[index] = oldKeys[i];
        this->m_data[index] = oldData[i];
        if (previous == -1)
            m_firstOrdered = index;
        else
            m_order[previous] = index;
        previous = index;
    }
    if (previous != -1)
        m_order[previous] = -1;

    delete[] oldKeys;
    delete[] oldData;
    delete[] oldOrder;
}
