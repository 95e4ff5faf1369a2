/*
 * Stores each item in its own heap node, linked both ways between m_first and m_last. Every change
 * to the chain bumps m_changeCount. Locate keeps the last node it reached in mutable cursor fields
 * stamped with that count, and reuses that node only while the stamp still matches, so even const
 * reads move the cursor. Inserting in the middle, reading and removing by index all go through
 * Locate.
 */
#pragma once

#include "debug/debug_utils.h"

template <class T>
struct LListItem
{
    T m_data;
    LListItem* m_next;
    LListItem* m_prev;
};

// A doubly linked list of copies. Index access walks from the nearest of the
// two ends and the item found last, so a loop reading i = 0, 1, 2 ... costs
// one step per item.
template <class T>
class LList
{
public:
    LList() = default;
    LList(const LList& other) { AppendAll(other); }
    LList& operator=(const LList& other)
    {
        if (this != &other)
        {
            Empty();
            AppendAll(other);
        }
        return *this;
    }
    ~LList() { Empty(); }

    void PutDataAtEnd(const T& data);
    void PutDataAtStart(const T& data);
    void PutDataAtIndex(const T& data, int index);

    T GetData(int index) const { return GetDataRef(index); }
    T& GetDataRef(int index);
    const T& GetDataRef(int index) const { return const_cast<LList*>(this)->GetDataRef(index); }
    T& operator[](int index) { return GetDataRef(index); }
    const T& operator[](int index) const { return GetDataRef(index); }

    int FindData(const T& data) const;
    void RemoveData(int index);

    int Size() const { return m_numItems; }
    bool ValidIndex(int index) const { return index >= 0 && index < m_numItems; }

    void Empty();
    void EmptyAndDelete();

private:
    void AppendAll(const LList& other);
    LListItem<T>* Locate(int index) const;

    LListItem<T>* m_first = nullptr;
    LListItem<T>* m_last = nullptr;
    int m_numItems = 0;
    // Any change of the chain moves this on, which invalidates the cursor.
    // Only compared for equality, so it may wrap.
    unsigned int m_changeCount = 0;

    // The cursor is the last node Locate reached, with its index and the change count at that
    // time. These fields are mutable so that const lookups can update them.
    mutable LListItem<T>* m_cursor = nullptr;
    mutable int m_cursorIndex = 0;
    mutable unsigned int m_cursorChange = 0;
};

template <class T>
void LList<T>::PutDataAtEnd(const T& data)
{
    LListItem<T>* item = new LListItem<T>{data, nullptr, m_last};
    if (m_last)
        m_last->m_next = item;
    else
        m_first = item;
    m_last = item;
    ++m_numItems;
    ++m_changeCount;
}

template <class T>
void LList<T>::PutDataAtStart(const T& data)
{
    LListItem<T>* item = new LListItem<T>{data, m_first, nullptr};
    if (m_first)
        m_first->m_prev = item;
    else
        m_last = item;
    m_first = item;
    ++m_numItems;
    ++m_changeCount;
}

template <class T>
void LList<T>::PutDataAtIndex(const T& data, int index)
{
    // Index 0 and an index equal to the size use the end cases. Any other out-of-range index
    // inserts nothing.
    if (index == 0)
    {
        PutDataAtStart(data);
    }
    else if (index == m_numItems)
    {
        PutDataAtEnd(data);
    }
    else if (index > 0 && index < m_numItems)
    {
        // The index is below m_numItems here, so the node before it always has a successor to
        // relink.
        LListItem<T>* before = Locate(index - 1);
        LListItem<T>* item = new LListItem<T>{data, before->m_next, before};
        before->m_next->m_prev = item;
        before->m_next = item;
        ++m_numItems;
        ++m_changeCount;
    }
}

template <class T>
T& LList<T>::GetDataRef(int index)
{
    LListItem<T>* item = Locate(index);
    // Locate returns null for an out-of-range index, so this asserts instead of returning a
    // reference to nothing.
    AppAssert(item);
    return item->m_data;
}

template <class T>
int LList<T>::FindData(const T& data) const
{
    int index = 0;
    for (const LListItem<T>* item = m_first; item; item = item->m_next, ++index)
    {
        if (item->m_data == data)
            return index;
    }
    return -1;
}

template <class T>
void LList<T>::RemoveData(int index)
{
    // An out-of-range index gives null, and the removal then does nothing.
    LListItem<T>* item = Locate(index);
    if (!item)
        return;
    if (item->m_prev)
        item->m_prev->m_next = item->m_next;
    else
        m_first = item->m_next;
    if (item->m_next)
        item->m_next->m_prev = item->m_prev;
    else
        m_last = item->m_prev;
    delete item;
    --m_numItems;
    ++m_changeCount;
}

template <class T>
void LList<T>::Empty()
{
    while (m_first)
    {
        LListItem<T>* next = m_first->m_next;
        delete m_first;
        m_first = next;
    }
    m_last = nullptr;
    m_numItems = 0;
    ++m_changeCount;
}

template <class T>
void LList<T>::EmptyAndDelete()
{
    // For lists of pointers: the pointer is copied out before RemoveData frees its node, then the
    // pointee is deleted.
    while (m_numItems > 0)
    {
        T data = m_first->m_data;
        RemoveData(0);
        delete data;
    }
}

template <class T>
void LList<T>::AppendAll(const LList& other)
{
    for (const LListItem<T>* item = other.m_first; item; item = item->m_next)
        PutDataAtEnd(item->m_data);
}

template <class T>
LListItem<T>* LList<T>::Locate(int index) const
{
    if (index < 0 || index >= m_numItems)
        return nullptr;

    LListItem<T>* item = m_first;
    int at = 0;
    // Starts from the nearer end. For size 10 and index 6, 6 >= 4, so the walk goes back three
    // steps from the last node at 9.
    if (index >= m_numItems - index)
    {
        item = m_last;
        at = m_numItems - 1;
    }
    // The cursor is used only if nothing has changed since it was stored and it is strictly
    // nearer. With the cursor at 5 and index 6, that is one step instead of three.
    if (m_cursor && m_cursorChange == m_changeCount)
    {
        int fromCursor = index > m_cursorIndex ? index - m_cursorIndex : m_cursorIndex - index;
        int fromEnd = index > at ? index - at : at - index;
        if (fromCursor < fromEnd)
        {
            item = m_cursor;
            at = m_cursorIndex;
        }
    }
    for (; at < index; ++at)
        item = item->m_next;
    for (; at > index; --at)
        item = item->m_prev;

    // Remembering this node lets a following request for index + 1 take a single step.
    m_cursor = item;
    m_cursorIndex = index;
    m_cursorChange = m_changeCount;
    return item;
}
