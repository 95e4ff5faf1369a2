#pragma once

#include <vector>

#include "world/object_id.h"

// The people each cell's object list holds, kept beside the lists by the
// obstructions: a count per cell, and for a cell holding a few the ids
// themselves in the order of their slots in the list. The push-apart
// between people asks for its nine cells every update; reading them here
// spares it each cell, its list and every object in it that is not a person.
class CellPeople
{
public:
    // A grid of this many cells, none listing anybody.
    void Reset(int numCells);

    int Count(int cell) const { return m_counts[cell]; }
    // A person entered into slot `slot` of the cell's list.
    void List(int cell, const ObjectId& id, int slot);
    // The person in slot `slot` of the cell's list taken out.
    void Unlist(int cell, int slot);

    // Calls visit(id) for the people the cell lists, in slot order. False,
    // visiting nobody, when the cell holds more than are kept here: the
    // caller reads the cell's own list then.
    template <typename Visit>
    bool VisitPeople(int cell, Visit&& visit) const
    {
        const Kept& kept = m_kept[cell];
        if (kept.overflow)
            return false;
        for (int i = 0; i < kept.count; ++i)
            visit(kept.ids[i]);
        return true;
    }

    // Ids kept per cell: a cell rarely holds more people at once.
    static constexpr int KeptPerCell = 3;

private:
    struct Kept
    {
        ObjectId ids[KeptPerCell];
        unsigned short slots[KeptPerCell];
        unsigned char count = 0;
        // More people came than are kept, or at a slot too high to keep:
        // the ids here are no longer looked at until the cell is empty.
        bool overflow = false;
    };

    // Counted per cell apart from the ids: a wide search for people reads
    // only this, two bytes to a cell.
    std::vector<unsigned short> m_counts;
    std::vector<Kept> m_kept;
};
