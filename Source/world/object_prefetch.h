#pragma once

#include "tosser/darray.h"
#include "world/world_object.h"

// Passes over every object of the world read a few fields of each, and the
// objects lie all over memory: asking for those fields some slots ahead
// keeps a pass from waiting on each object in turn. Nothing is read from
// the objects here, so a pass gives what it gave without.

// Slots ahead for passes that only count: a few instructions per object.
constexpr int kObjectPrefetchAhead = 8;

// The state fields (type, position, damage and flags) of the object in the
// slot, when the slot is used.
inline void PrefetchObjectState(const DArray<WorldObject*>& objects, int index)
{
    if (!objects.ValidIndex(index))
        return;
    const WorldObject* object = objects[index];
    __builtin_prefetch(&object->m_type);
    __builtin_prefetch(&object->m_garbage);
}

// What every object's own update reads first: its class, its state, its
// loads and its obstruction.
inline void PrefetchObjectForUpdate(const DArray<WorldObject*>& objects, int index)
{
    if (!objects.ValidIndex(index))
        return;
    const WorldObject* object = objects[index];
    __builtin_prefetch(object);
    __builtin_prefetch(&object->m_type);
    __builtin_prefetch(&object->m_garbage);
    __builtin_prefetch(&object->m_slots);
    __builtin_prefetch(&object->m_obstruction);
}
