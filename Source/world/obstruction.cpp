#include "world/obstruction.h"

#include <cmath>

#include "debug/debug_utils.h"
#include "profiler/profiler.h"
#include "world/grid_navigation_system.h"
#include "world/world.h"
#include "world/world_object.h"
#include "world/world_access.h"

namespace
{
// The cells under the centres of the unit squares of one side of a
// footprint, clipped to [0, limit): first is the cell of square 0, and
// square i lies over first + i. False when none of them is on the grid.
bool FootprintRange(float corner, float size, int limit, int& from, int& to)
{
    double first = std::floor(static_cast<double>(corner) + 0.5);
    double count = std::ceil(static_cast<double>(size));
    // Written so that NaN fails every test.
    if (!(count >= 1.0) || !(first < limit) || !(first + count > 0.0))
        return false;
    from = first < 0.0 ? 0 : static_cast<int>(first);
    double last = first + count - 1.0;
    to = last >= limit - 1 ? limit - 1 : static_cast<int>(last);
    return true;
}
}  // namespace

void Obstruction::Update()
{
    AppAssert(m_parent);
    // Outside the world an object has no id to enter.
    if (!m_parent->m_id.IsValid())
        return;
    if (m_entered && m_parent->m_pos == m_lastPosition && m_parent->m_or == m_lastOrientation)
        return;

    ProfileObject profile("Obstruction Update");
    // Most moves stay within the same cells: leaving and entering them again
    // would give each cell the same list, so they are left alone.
    int x0, x1, y0, y1;
    if (!Footprint(x0, x1, y0, y1) || !HoldsFootprint(x0, x1, y0, y1))
    {
        RemoveObstruction();
        AddObstruction();
    }
    m_lastPosition = m_parent->m_pos;
    m_lastOrientation = m_parent->m_or;
    m_entered = true;
}

void Obstruction::AddObstruction()
{
    int x0, x1, y0, y1;
    if (!Footprint(x0, x1, y0, y1))
        return;
    bool fresh = m_cells.Size() == 0;
    for (int cx = x0; cx <= x1; ++cx)
        for (int cy = y0; cy <= y1; ++cy)
            AddObstruction(cx, cy);
    // Entered into an empty list, the cells take its slots in this order.
    if (fresh)
        m_held = Held{x0, x1, y0, y1, true};
}

bool Obstruction::Footprint(int& x0, int& x1, int& y0, int& y1) const
{
    World* world = TheWorld();
    if (!world)
        return false;
    float x, y, w, h;
    m_parent->GetBounds(x, y, w, h);
    // The cell under the centre of each unit square. Flooring, not
    // truncating, keeps a footprint that reaches past the left or top edge
    // out of the cells it does not cover.
    return FootprintRange(x, w, world->m_numCellsX, x0, x1) && FootprintRange(y, h, world->m_numCellsY, y0, y1);
}

bool Obstruction::HoldsFootprint(int x0, int x1, int y0, int y1) const
{
    bool listed = m_held.known ? m_held.x0 == x0 && m_held.x1 == x1 && m_held.y0 == y0 && m_held.y1 == y1
                               : ListsFootprint(x0, x1, y0, y1);
    if (!listed)
        return false;
    World* world = TheWorld();
    for (int cx = x0; cx <= x1; ++cx)
    {
        for (int cy = y0; cy <= y1; ++cy)
        {
            // Entered again, the id would take the cell's first free slot:
            // it keeps its own only when it is there once with no free slot
            // before it.
            const DArray<ObjectId>& objects = world->GetCell(cx, cy)->m_objects;
            int held = -1;
            for (int i = 0; i < objects.Size(); ++i)
            {
                if (!objects.ValidIndex(i))
                {
                    if (held < 0)
                        return false;
                    continue;
                }
                if (objects[i] == m_parent->m_id)
                {
                    if (held >= 0)
                        return false;
                    held = i;
                }
            }
            if (held < 0)
                return false;
        }
    }
    return true;
}

bool Obstruction::ListsFootprint(int x0, int x1, int y0, int y1) const
{
    const int count = (x1 - x0 + 1) * (y1 - y0 + 1);
    if (m_cells.Size() != count)
        return false;
    int slot = 0;
    for (int cx = x0; cx <= x1; ++cx)
    {
        for (int cy = y0; cy <= y1; ++cy, ++slot)
        {
            if (!m_cells.ValidIndex(slot) || m_cells[slot].x != cx || m_cells[slot].y != cy)
                return false;
        }
    }
    return true;
}

void Obstruction::AddObstruction(int x, int y)
{
    World* world = TheWorld();
    if (!world || !world->ValidCell(x, y))
        return;
    m_held.known = false;
    int slot = world->GetCell(x, y)->m_objects.PutData(m_parent->m_id);
    if (WorldObject::IsEntity(m_parent->m_type))
        world->ListPerson(x, y, m_parent->m_id, slot);
    else
        world->m_navigationSystem->CountThing(x, y, 1);
    m_cells.PutData(WorldPosition(x, y));
}

void Obstruction::RemoveObstruction()
{
    for (int i = 0; i < m_cells.Size(); ++i)
    {
        if (m_cells.ValidIndex(i))
            RemoveObstruction(m_cells[i].x, m_cells[i].y);
    }
    m_cells.Empty();
    m_held.known = false;
}

void Obstruction::RemoveObstruction(int x, int y)
{
    World* world = TheWorld();
    if (!world || !world->ValidCell(x, y))
        return;
    DArray<ObjectId>& objects = world->GetCell(x, y)->m_objects;
    for (int i = 0; i < objects.Size(); ++i)
    {
        if (objects.ValidIndex(i) && objects[i] == m_parent->m_id)
        {
            objects.RemoveData(i);
            if (WorldObject::IsEntity(m_parent->m_type))
                world->UnlistPerson(x, y, i);
            else
                world->m_navigationSystem->CountThing(x, y, -1);
        }
    }
}
