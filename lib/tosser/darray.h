#pragma once

#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "debug/debug_utils.h"

// An array of slots with occupancy flags. An element keeps its slot index
// while it lives; freed slots are reused lowest first.
template <class T>
class DArray
{
public:
    // Slot indices come from save files; a corrupt one must not make us
    // allocate gigabytes. No real owner comes near this many slots.
    static constexpr int MaxSlots = 1 << 22;

    // A step of -1 doubles the array on each growth.
    explicit DArray(int stepSize = 1) { SetGrowthStep(stepSize); }
    DArray(const DArray&) = delete;
    DArray& operator=(const DArray&) = delete;
    ~DArray() { Empty(); }

    void SetGrowthStep(int step)
    {
        AppAssert(step > 0 || step == -1);
        m_stepSize = step;
    }

    int PutData(const T& data);
    // False, with a log line, when the index lies beyond MaxSlots.
    bool PutDataAtSlot(const T& data, int index);
    void SetSlotUsed(int _index);
    void RemoveData(int index);

    T& operator[](int index)
    {
        AppAssert(index < m_arraySize && index >= 0);
        AppAssert(shadow[index] != 0);
        return m_array[index];
    }
    const T& operator[](int index) const { return (*const_cast<DArray*>(this))[index]; }
    T GetData(int index) const { return (*this)[index]; }

    bool ValidIndex(int index) const { return index >= 0 && index < m_arraySize && shadow[index]; }
    int Size() const { return m_arraySize; }

    void Grow() { Resize(GrownSize(m_arraySize)); }
    // False, with a log line, for a negative size or one beyond MaxSlots.
    bool SetSize(int n);

    void Empty();
    void EmptyAndDelete();

protected:
    // The size the array reaches by growing from `size` once.
    int GrownSize(int size) const;
    // The size the array reaches by growing until slot `index` exists.
    int SizeToHold(int index) const;
    static bool SizeAllowed(long long n);
    void Resize(int n);
    // Plain elements share one block with their flags, which follow them:
    // a short list is then read from one cache line rather than two
    // separate allocations (the world's cell lists are read all the time).
    static constexpr bool FlagsInline = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T> &&
                                        alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    static T* NewStorage(int capacity, char*& flags);
    void FreeStorage();

    int m_stepSize = 1;
    int m_arraySize = 0;
    T* m_array = nullptr;
    char* shadow = nullptr;

private:
    // The array grows by its step, slot by slot if need be, but the storage
    // behind it grows by half again as much each time, so that adding the
    // n-th element does not copy the n before it.
    int m_capacity = 0;
    // Every slot below this one is used: the search for the lowest free
    // slot starts here.
    int m_firstMaybeFree = 0;
};

template <class T>
int DArray<T>::PutData(const T& data)
{
    int index = m_arraySize;
    int searched = m_arraySize - m_firstMaybeFree;
    if (const void* freeSlot = searched > 0 ? std::memchr(shadow + m_firstMaybeFree, 0, searched) : nullptr)
        index = static_cast<int>(static_cast<const char*>(freeSlot) - shadow);
    else
        Grow();
    m_array[index] = data;
    shadow[index] = 1;
    m_firstMaybeFree = index + 1;
    return index;
}

template <class T>
bool DArray<T>::PutDataAtSlot(const T& data, int index)
{
    AppAssert(index >= 0);
    if (index >= m_arraySize)
    {
        if (!SizeAllowed(static_cast<long long>(index) + 1))
            return false;
        Resize(SizeToHold(index));
    }
    m_array[index] = data;
    shadow[index] = 1;
    return true;
}

template <class T>
void DArray<T>::SetSlotUsed(int _index)
{
    AppAssert(_index < m_arraySize && _index >= 0);
    shadow[_index] = 1;
}

template <class T>
void DArray<T>::RemoveData(int index)
{
    AppAssert(index < m_arraySize && index >= 0);
    AppAssert(shadow[index] != 0);
    shadow[index] = 0;
    if (index < m_firstMaybeFree)
        m_firstMaybeFree = index;
}

template <class T>
bool DArray<T>::SetSize(int n)
{
    if (!SizeAllowed(n))
        return false;
    Resize(n);
    return true;
}

template <class T>
void DArray<T>::Empty()
{
    FreeStorage();
    m_array = nullptr;
    shadow = nullptr;
    m_arraySize = 0;
    m_capacity = 0;
    m_firstMaybeFree = 0;
}

template <class T>
void DArray<T>::EmptyAndDelete()
{
    for (int i = 0; i < m_arraySize; ++i)
    {
        if (shadow[i])
        {
            shadow[i] = 0;
            delete m_array[i];
        }
    }
    Empty();
}

template <class T>
int DArray<T>::GrownSize(int size) const
{
    if (m_stepSize != -1)
        return size + m_stepSize;
    return size > 0 ? size * 2 : 1;
}

template <class T>
int DArray<T>::SizeToHold(int index) const
{
    // Computed in one go: growing step by step up to a far index would
    // reallocate once per step.
    long long size = m_arraySize;
    if (m_stepSize == -1)
    {
        if (size == 0)
            size = 1;
        while (size <= index)
            size *= 2;
    }
    else
    {
        long long steps = (index + 1 - size + m_stepSize - 1) / m_stepSize;
        size += steps * m_stepSize;
    }
    return static_cast<int>(size < MaxSlots ? size : MaxSlots);
}

template <class T>
bool DArray<T>::SizeAllowed(long long n)
{
    if (n >= 0 && n <= MaxSlots)
        return true;
    AppDebugOut("DArray ERROR : refused to make %lld slots (the limit is %d)\n", n, MaxSlots);
    return false;
}

template <class T>
void DArray<T>::Resize(int n)
{
    if (n == m_arraySize)
        return;
    if (n > m_arraySize && n <= m_capacity)
    {
        // The new slots are free and hold fresh elements, as if allocated.
        for (int i = m_arraySize; i < n; ++i)
            m_array[i] = T();
        std::memset(shadow + m_arraySize, 0, n - m_arraySize);
        m_arraySize = n;
        return;
    }
    // Growing past the storage takes half as much again; shrinking gives
    // back what is no longer used.
    long long grown = static_cast<long long>(m_capacity) + m_capacity / 2;
    int capacity = n < m_arraySize ? n : static_cast<int>(grown > n ? (grown < MaxSlots ? grown : MaxSlots) : n);
    char* flags = nullptr;
    T* array = NewStorage(capacity, flags);
    int kept = n < m_arraySize ? n : m_arraySize;
    for (int i = 0; i < kept; ++i)
        array[i] = m_array[i];
    if (kept > 0)
        std::memcpy(flags, shadow, kept);
    std::memset(flags + kept, 0, capacity - kept);
    FreeStorage();
    m_array = array;
    shadow = flags;
    m_arraySize = n;
    m_capacity = capacity;
    if (m_firstMaybeFree > n)
        m_firstMaybeFree = n;
}

template <class T>
T* DArray<T>::NewStorage(int capacity, char*& flags)
{
    if constexpr (FlagsInline)
    {
        T* array = static_cast<T*>(::operator new(static_cast<size_t>(capacity) * (sizeof(T) + 1)));
        std::uninitialized_default_construct_n(array, capacity);
        flags = reinterpret_cast<char*>(array + capacity);
        return array;
    }
    flags = new char[capacity];
    return new T[capacity];
}

template <class T>
void DArray<T>::FreeStorage()
{
    if constexpr (FlagsInline)
    {
        ::operator delete(m_array);
    }
    else
    {
        delete[] m_array;
        delete[] shadow;
    }
}
