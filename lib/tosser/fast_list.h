/*
 * Keeps items in one heap array, m_numItems in use out of m_arraySize allocated. An insert first
 * has EnsureSpace reallocate into a larger array and copy across, then has MoveRight shift the
 * tail one place right to open the slot. A removal shifts the tail left. Copies duplicate every
 * allocated slot, so a copy has the same capacity as its source.
 */
#pragma once

#include <initializer_list>

#include "debug/debug_utils.h"

// A contiguous growable array. Indices shift on insertion and removal, and
// element addresses change whenever the array grows.
template <class T>
class FastList
{
public:
    FastList() = default;
    FastList(const FastList& other) { CopyFrom(other); }
    FastList& operator=(const FastList& other)
    {
        // Without this guard, Empty would free the array that CopyFrom then reads from.
        if (this != &other)
        {
            // CopyFrom allocates without freeing, so the old array has to go first.
            Empty();
            CopyFrom(other);
        }
        return *this;
    }
    ~FastList() { delete[] m_array; }

    void PutData(const T& data) { PutDataAtIndex(data, m_numItems); }
    void PutDataAtIndex(const T& data, int index);
    void RemoveData(int index);
    int FindData(const T& data) const;

    void EnsureSpace();
    void MoveRight(int index);

    bool ValidIndex(int index) const { return index >= 0 && index < m_numItems; }
    int Size() const { return m_numItems; }

    // Unchecked: hot loops index lists directly.
    T& operator[](int index) { return m_array[index]; }
    const T& operator[](int index) const { return m_array[index]; }
    T GetData(int index) const { return m_array[index]; }

    void Empty();
    void EmptyAndDelete();

protected:
    void CopyFrom(const FastList& other);

    T* m_array = nullptr;
    int m_arraySize = 0;
    int m_numItems = 0;
};

template <class T>
void FastList<T>::PutDataAtIndex(const T& data, int index)
{
    // A stray index would write outside the array.
    AppAssert(index >= 0 && index <= m_numItems);
    // Growing comes first so that slot m_numItems exists when MoveRight writes into it.
    EnsureSpace();
    if (index < m_numItems)
        MoveRight(index);
    m_array[index] = data;
    ++m_numItems;
}

template <class T>
void FastList<T>::RemoveData(int index)
{
    AppAssert(index >= 0);
    AppAssert(index < m_numItems);
    // Each later item moves one place left. The old last slot keeps a stale copy until it is
    // overwritten.
    for (int i = index; i < m_numItems - 1; ++i)
        m_array[i] = m_array[i + 1];
    --m_numItems;
}

template <class T>
int FastList<T>::FindData(const T& data) const
{
    for (int i = 0; i < m_numItems; ++i)
    {
        if (m_array[i] == data)
            return i;
    }
    return -1;
}

template <class T>
void FastList<T>::EnsureSpace()
{
    if (m_numItems < m_arraySize)
        return;
    // Sizes double. From empty, 0 * 2 is below 9, so the first array has 10 slots, then 20, then
    // 40.
    int newSize = m_arraySize * 2;
    if (newSize < 9)
        newSize = 10;
    T* newArray = new T[newSize];
    for (int i = 0; i < m_arraySize; ++i)
        newArray[i] = m_array[i];
    delete[] m_array;
    m_array = newArray;
    m_arraySize = newSize;
}

template <class T>
void FastList<T>::MoveRight(int index)
{
    if (!m_array || index >= m_numItems)
        return;
    // The loop touches slots index + 1 .. m_numItems: checking both ends checks them all.
    for (int i : {index + 1, m_numItems})
        AppAssert(i >= 0 && i < m_arraySize);
    // Walks down from the end so each item is copied before its slot is overwritten. For a b c
    // with index 1, slot 3 gets c and slot 2 gets b, leaving a b b c for the caller to overwrite
    // slot 1.
    for (int i = m_numItems; i > index; --i)
        m_array[i] = m_array[i - 1];
}

template <class T>
void FastList<T>::Empty()
{
    delete[] m_array;
    m_array = nullptr;
    m_arraySize = 0;
    m_numItems = 0;
}

template <class T>
void FastList<T>::EmptyAndDelete()
{
    // Only for lists of pointers: each item is deleted before the array is freed.
    for (int i = 0; i < m_numItems; ++i)
        delete m_array[i];
    Empty();
}

template <class T>
void FastList<T>::CopyFrom(const FastList& other)
{
    if (other.m_arraySize > 0)
    {
        m_array = new T[other.m_arraySize];
        for (int i = 0; i < other.m_arraySize; ++i)
            m_array[i] = other.m_array[i];
    }
    m_arraySize = other.m_arraySize;
    m_numItems = other.m_numItems;
}
