#pragma once

#include "tosser/darray.h"

// A DArray that chains its free slots, so storing takes a free slot without a
// scan, and counts its used ones. The slot-level operations of DArray that
// would bypass the chain are not offered.
template <class T>
class FastDArray : protected DArray<T>
{
public:
    explicit FastDArray(int stepSize = 1) : DArray<T>(stepSize) {}
    ~FastDArray() { delete[] m_nextFree; }

    using DArray<T>::MaxSlots;
    using DArray<T>::SetGrowthStep;
    using DArray<T>::operator[];
    using DArray<T>::GetData;
    using DArray<T>::ValidIndex;
    using DArray<T>::Size;

    int PutData(const T& data);
    void RemoveData(int index);
    int NumUsed() const { return m_numUsed; }

    void Grow() { Resize(this->GrownSize(this->m_arraySize)); }
    // False, with a log line, for a negative size or one beyond MaxSlots.
    bool SetSize(int n);

    void Empty();
    void EmptyAndDelete();

private:
    static constexpr int UsedSlot = -2;

    void Resize(int n);
    void ForgetChain();

    int m_numUsed = 0;
    // For a free slot the next free slot of the chain (-1 ends it); UsedSlot otherwise.
    int* m_nextFree = nullptr;
    int m_firstFree = -1;
};

template <class T>
int FastDArray<T>::PutData(const T& data)
{
    if (m_firstFree == -1)
        Grow();
    int firstfree = m_firstFree;
    AppAssert(firstfree != -1);
    int index = firstfree;
    this->m_array[index] = data;
    if (!this->shadow[index])
        ++m_numUsed;
    this->shadow[index] = 1;
    m_firstFree = m_nextFree[index];
    m_nextFree[index] = UsedSlot;
    return index;
}

template <class T>
void FastDArray<T>::RemoveData(int index)
{
    AppAssert(index < this->m_arraySize && index >= 0);
    AppAssert(this->shadow[index] != 0);
    --m_numUsed;
    this->shadow[index] = 0;
    // The slot freed last is reused first.
    m_nextFree[index] = m_firstFree;
    m_firstFree = index;
}

template <class T>
bool FastDArray<T>::SetSize(int n)
{
    if (!this->SizeAllowed(n))
        return false;
    Resize(n);
    return true;
}

template <class T>
void FastDArray<T>::Empty()
{
    DArray<T>::Empty();
    ForgetChain();
}

template <class T>
void FastDArray<T>::EmptyAndDelete()
{
    DArray<T>::EmptyAndDelete();
    ForgetChain();
}

template <class T>
void FastDArray<T>::Resize(int n)
{
    int oldSize = this->m_arraySize;
    if (n == oldSize)
        return;
    DArray<T>::Resize(n);

    int* nextFree = new int[n];
    if (n > oldSize)
    {
        for (int i = 0; i < oldSize; ++i)
            nextFree[i] = m_nextFree[i];
        // New slots first, lowest first, then those that were free before.
        for (int i = oldSize; i < n - 1; ++i)
            nextFree[i] = i + 1;
        nextFree[n - 1] = m_firstFree;
        m_firstFree = oldSize;
    }
    else
    {
        m_numUsed = 0;
        m_firstFree = -1;
        int lastFree = -1;
        for (int i = 0; i < n; ++i)
        {
            if (this->shadow[i])
            {
                ++m_numUsed;
                nextFree[i] = UsedSlot;
                continue;
            }
            nextFree[i] = -1;
            if (lastFree == -1)
                m_firstFree = i;
            else
                nextFree[lastFree] = i;
            lastFree = i;
        }
    }
    delete[] m_nextFree;
    m_nextFree = nextFree;
}

template <class T>
void FastDArray<T>::ForgetChain()
{
    delete[] m_nextFree;
    m_nextFree = nullptr;
    m_numUsed = 0;
    m_firstFree = -1;
}
