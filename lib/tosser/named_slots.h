#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <new>
#include <string>
#include <string_view>

#include "tosser/directory_name_index.h"
#include "tosser/shared_entry_memory.h"

// The owned items or children of a directory. An entry keeps its slot while
// it lives and a new entry takes the lowest free slot, so walks in slot order
// see entries in the order they were added unless one was removed. The slot
// count is the most entries held at one time (the plain-text form decides its
// layout by it); the storage behind it grows by doubling. Lookups by name
// find the first entry in slot order, through an index once the directory
// is large. Entries come one by one from the heap, or as a run in
// SharedEntryMemory, made by a reader or a saved tree's writer; the slots of
// a run added first live beside it until they outgrow it.
//
// T provides GetName(), and members m_name and m_ownerSlots through which a
// rename reaches Rename.
template <class T>
class NamedSlots
{
public:
    NamedSlots() = default;
    NamedSlots(const NamedSlots&) = delete;
    NamedSlots& operator=(const NamedSlots&) = delete;
    ~NamedSlots() { DeleteAll(); }

    int NumSlots() const { return m_numSlots; }
    int NumUsed() const { return m_numUsed; }
    // Null for a free slot or one out of range.
    T* At(int slot) const { return static_cast<unsigned>(slot) < static_cast<unsigned>(m_numSlots) ? m_slots[slot] : nullptr; }

    // Takes ownership; returns the slot.
    int Add(T* entry);
    // Takes ownership of count entries made next to each other in shared
    // memory, which they hold on to. Room in that memory for as many slots,
    // if given, holds the slots while none were there before. A directory
    // takes one such run only.
    bool HoldsSharedEntries() const { return m_shared.count > 0; }
    void AddShared(T* first, int count, SharedEntryMemory* memory, T** slotRoom);
    // Room for this many more entries without growing on the way.
    void Reserve(int extra) { ReserveSlots(m_numSlots + extra); }
    T* Find(std::string_view name) const;
    // Deletes every entry of that name.
    void RemoveAll(std::string_view name);
    // Deletes every entry and leaves no slots.
    void DeleteAll();

    // An entry's SetName goes through here so that the index follows. A
    // name held by several entries makes the index start again.
    void Rename(T* entry, const std::string& name)
    {
        const std::string& old = entry->m_name;
        int slot = m_index.IsBuilt() && m_index.Count(old) == 1 ? m_index.FindSlot(old) : -1;
        if (slot >= 0)
            m_index.Remove(old);
        else
            m_index.Clear();
        entry->m_name = name;
        if (slot >= 0)
            m_index.Add(&entry->m_name, slot);
    }
    // Asks for the slots to be in the cache before a walk needs them.
    void Prefetch() const
    {
        if (m_numSlots > 0)
            __builtin_prefetch(m_slots);
    }

private:
    // Below this many entries a walk is as quick as hashing.
    static constexpr int kIndexThreshold = 16;

    struct SharedRun
    {
        T* first = nullptr;
        int count = 0;
        int live = 0;
        SharedEntryMemory* memory = nullptr;
    };

    bool UseIndex() const;
    void Release(size_t slot);
    void Destroy(T* entry);
    void PushSlot(T* entry);
    void ReserveSlots(int capacity);
    void FreeSlots();

    // Null marks a free slot. The slots come first: a walk needs nothing
    // else, and a directory's two sets of slots then share its first cache
    // lines.
    T** m_slots = nullptr;
    int m_numSlots = 0;
    int m_capacity = 0;
    // Held while the slots live beside a run; null when they are the heap's.
    SharedEntryMemory* m_slotsMemory = nullptr;
    int m_numUsed = 0;
    // Every slot below this one is in use.
    int m_firstFree = 0;
    mutable DirectoryNameIndex m_index;
    SharedRun m_shared;
};

template <class T>
int NamedSlots<T>::Add(T* entry)
{
    size_t slot = static_cast<size_t>(m_firstFree);
    while (slot < static_cast<size_t>(m_numSlots) && m_slots[slot])
        ++slot;
    if (slot == static_cast<size_t>(m_numSlots))
        PushSlot(entry);
    else
        m_slots[slot] = entry;
    entry->m_ownerSlots = this;
    m_firstFree = static_cast<int>(slot) + 1;
    ++m_numUsed;
    if (m_index.IsBuilt())
        m_index.Add(&entry->GetName(), static_cast<int>(slot));
    return static_cast<int>(slot);
}

template <class T>
void NamedSlots<T>::PushSlot(T* entry)
{
    if (m_numSlots == m_capacity)
        ReserveSlots(m_capacity > 0 ? 2 * m_capacity : 1);
    m_slots[m_numSlots++] = entry;
}

template <class T>
void NamedSlots<T>::ReserveSlots(int capacity)
{
    if (capacity <= m_capacity)
        return;
    T** slots = new T*[static_cast<size_t>(capacity)];
    std::copy(m_slots, m_slots + m_numSlots, slots);
    FreeSlots();
    m_slots = slots;
    m_capacity = capacity;
}

// Leaves the slots' storage gone, not their count.
template <class T>
void NamedSlots<T>::FreeSlots()
{
    if (m_slotsMemory)
        m_slotsMemory->Release();
    else
        delete[] m_slots;
    m_slots = nullptr;
    m_slotsMemory = nullptr;
    m_capacity = 0;
}

template <class T>
void NamedSlots<T>::AddShared(T* first, int count, SharedEntryMemory* memory, T** slotRoom)
{
    memory->Hold(count);
    m_shared = SharedRun{first, count, count, memory};
    if (m_capacity == 0 && slotRoom)
    {
        // The slots' own hold: they may outlive every entry of the run.
        memory->Hold(1);
        m_slots = slotRoom;
        m_slotsMemory = memory;
        m_capacity = count;
    }
    Reserve(count);
    if (static_cast<size_t>(m_firstFree) < static_cast<size_t>(m_numSlots) || m_index.IsBuilt())
    {
        for (int i = 0; i < count; ++i)
            Add(first + i);
        return;
    }
    // No free slot and no index: the run goes on the end.
    for (int i = 0; i < count; ++i)
    {
        first[i].m_ownerSlots = this;
        m_slots[m_numSlots++] = first + i;
    }
    m_numUsed += count;
    m_firstFree = m_numSlots;
}

template <class T>
void NamedSlots<T>::Destroy(T* entry)
{
    std::less<const T*> before;
    if (m_shared.live == 0 || before(entry, m_shared.first) || !before(entry, m_shared.first + m_shared.count))
    {
        delete entry;
        return;
    }
    SharedEntryMemory* memory = m_shared.memory;
    entry->~T();
    if (--m_shared.live == 0)
        m_shared = SharedRun();
    memory->Release();
}

template <class T>
bool NamedSlots<T>::UseIndex() const
{
    if (m_numUsed <= kIndexThreshold)
        return false;
    if (!m_index.IsBuilt())
    {
        for (int i = 0; i < m_numSlots; ++i)
        {
            if (m_slots[i])
                m_index.Add(&m_slots[i]->GetName(), static_cast<int>(i));
        }
    }
    return true;
}

template <class T>
T* NamedSlots<T>::Find(std::string_view name) const
{
    if (UseIndex())
        return At(m_index.FindSlot(name));
    for (int i = 0; i < m_numSlots; ++i)
    {
        T* entry = m_slots[i];
        if (entry && entry->GetName() == name)
            return entry;
    }
    return nullptr;
}

template <class T>
void NamedSlots<T>::Release(size_t slot)
{
    T* entry = m_slots[slot];
    m_slots[slot] = nullptr;
    Destroy(entry);
    --m_numUsed;
    if (slot < static_cast<size_t>(m_firstFree))
        m_firstFree = static_cast<int>(slot);
}

template <class T>
void NamedSlots<T>::RemoveAll(std::string_view nameView)
{
    // The caller may pass the name of an entry about to be deleted.
    const std::string name(nameView);
    size_t from = 0;
    int count = m_numUsed;
    // An index built while the directory was larger must still follow:
    // it is used again once the directory grows back.
    if (m_index.IsBuilt() || UseIndex())
    {
        int first = m_index.FindSlot(name);
        if (first < 0)
            return;
        from = static_cast<size_t>(first);
        count = m_index.Count(name);
        m_index.Remove(name);
    }
    for (size_t i = from; i < static_cast<size_t>(m_numSlots) && count > 0; ++i)
    {
        if (m_slots[i] && m_slots[i]->GetName() == name)
        {
            Release(i);
            --count;
        }
    }
}

template <class T>
void NamedSlots<T>::DeleteAll()
{
    for (int i = 0; i < m_numSlots; ++i)
    {
        if (m_slots[i])
            Destroy(m_slots[i]);
    }
    FreeSlots();
    m_numSlots = 0;
    m_numUsed = 0;
    m_firstFree = 0;
    m_index.Clear();
}
