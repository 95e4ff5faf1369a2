/*
 * Keeps a person count and a short slot-sorted id list for each cell. List and Unlist must mirror
 * every entry into and removal from the cells' own lists, and Reset must size the grid first.
 */
#include "world/cell_people.h"

#include <limits>

void CellPeople::Reset(int numCells)
{
    m_counts.assign(numCells, 0);
    m_kept.assign(numCells, Kept());
}

void CellPeople::List(int cell, const ObjectId& id, int slot)
{
    ++m_counts[cell];
    Kept& kept = m_kept[cell];
    if (kept.overflow)
        return;
    // A fourth person, or a slot above 65535, marks the cell overflowed until it empties.
    if (kept.count == KeptPerCell || slot > std::numeric_limits<unsigned short>::max())
    {
        kept.overflow = true;
        return;
    }
    // In slot order, as the cell's list would be read.
    int at = kept.count;
    // Insertion sort: with slots 2 and 7 kept, listing slot 5 shifts 7 up, giving 2, 5, 7.
    for (; at > 0 && kept.slots[at - 1] > slot; --at)
    {
        kept.ids[at] = kept.ids[at - 1];
        kept.slots[at] = kept.slots[at - 1];
    }
    kept.ids[at] = id;
    kept.slots[at] = static_cast<unsigned short>(slot);
    ++kept.count;
}

void CellPeople::Unlist(int cell, int slot)
{
    --m_counts[cell];
    Kept& kept = m_kept[cell];
    // The last person leaving also clears the overflow, so the cell keeps ids again.
    if (m_counts[cell] == 0)
    {
        kept = Kept();
        return;
    }
    if (kept.overflow)
        return;
    int at = 0;
    while (at < kept.count && kept.slots[at] != slot)
        ++at;
    // A slot that is not kept is ignored.
    if (at == kept.count)
        return;
    for (; at + 1 < kept.count; ++at)
    {
        kept.ids[at] = kept.ids[at + 1];
        kept.slots[at] = kept.slots[at + 1];
    }
    --kept.count;
}
