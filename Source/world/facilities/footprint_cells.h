#pragma once

#include "world/world_object.h"

// Calls visit(x, y) for every cell under the object's footprint: the cells
// whose corner lies inside its bounds.
template <class Visit>
void VisitFootprint(WorldObject* object, Visit visit)
{
    float x, y, w, h;
    object->GetBounds(x, y, w, h);
    for (int i = static_cast<int>(x); static_cast<float>(i) < x + w; ++i)
    {
        for (int j = static_cast<int>(y); static_cast<float>(j) < y + h; ++j)
            visit(i, j);
    }
}
