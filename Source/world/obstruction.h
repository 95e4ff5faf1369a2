#pragma once

#include "math/vector2.h"
#include "tosser/darray.h"
#include "world/object_id.h"

class WorldObject;

// Keeps the cells' object lists told which cells an object covers: enters
// its id into every cell under its footprint and takes it out again when the
// object moves, turns or goes.
class Obstruction
{
public:
    Obstruction() = default;
    Obstruction(const Obstruction&) = delete;
    Obstruction& operator=(const Obstruction&) = delete;

    // Re-enters the parent when it moved or turned since it last entered.
    void Update();
    void AddObstruction();
    void AddObstruction(int x, int y);
    void RemoveObstruction();
    void RemoveObstruction(int x, int y);
    // The covered cells, shaded in the "Obstruction Grid" view; drawn by the
    // renderer's side, since the simulation never draws.
    void RenderDebug() const;

    WorldObject* m_parent = nullptr;
    DArray<WorldPosition> m_cells;
    Vector2 m_lastPosition;
    // A turn can change the footprint without a move.
    Vector2 m_lastOrientation;
    // False until the parent first entered its cells, so that an object
    // placed at the starting position still enters them.
    bool m_entered = false;

private:
    // The footprint the covered cells were last entered for, while they are
    // exactly its cells in entry order: a move then compares these instead
    // of reading the covered-cell list, which lies apart from the object.
    struct Held
    {
        int x0 = 0;
        int x1 = -1;
        int y0 = 0;
        int y1 = -1;
        bool known = false;
    };
    Held m_held;

    // The cells under the parent's footprint, clipped to the grid; false
    // when none are on it.
    bool Footprint(int& x0, int& x1, int& y0, int& y1) const;
    // Whether leaving the cells and entering them again would change
    // nothing: the parent holds exactly these cells, each with its id where
    // entering would put it.
    bool HoldsFootprint(int x0, int x1, int y0, int y1) const;
    // Whether the covered-cell list holds exactly the footprint's cells in
    // the order AddObstruction enters them, one to a slot.
    bool ListsFootprint(int x0, int x1, int y0, int y1) const;
};
