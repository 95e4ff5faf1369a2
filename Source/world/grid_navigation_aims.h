#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Vector2;

// How many routes aim at each cell of the map. A search by room type asks it
// for every room cell it reaches, and in a full prison the route table holds
// a route for most of the people, so it is kept as the aims change rather
// than counted through the table each time.
class GridNavigationAims
{
public:
    // Every cell of a map of this size counts no aim.
    void Reset(int width, int height);
    void Add(const Vector2& to);
    void Remove(const Vector2& to);
    // The number of aims in the cell of p; -1 when that cell lies off the
    // counted map, where the caller must count for itself.
    int Count(const Vector2& p) const;
    // The number of aims in the cell of this index, x + y * width.
    int CountAt(int index) const { return m_counts[static_cast<size_t>(index)]; }
    // How many times a count may have gone down; while this stays the same,
    // no cell has fewer aims than before.
    uint64_t Lowerings() const { return m_lowerings; }

private:
    // The index of p's cell, or -1 off the map.
    int IndexOf(const Vector2& p) const;

    int m_width = 0;
    int m_height = 0;
    std::vector<int> m_counts;
    uint64_t m_lowerings = 0;
};
