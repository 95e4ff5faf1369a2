#pragma once

#include "world/world_object.h"

// A delivery box holding one type of object.
class Container : public WorldObject
{
public:
    Container();

    int m_contents = TypeNone;  // the object type the box holds
    bool m_opened = false;
};
