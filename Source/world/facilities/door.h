#pragma once

#include "world/world_object.h"

// Every door of the prison: jail, large jail, staff, solitary and plain doors.
class Door : public WorldObject
{
public:
    enum
    {
        ModeNormal,
        ModeLockedShut,
        ModeLockedOpen,
        NumModes
    };

    static const char* const s_doorModeNames[NumModes];

    Door();

    int m_mode = ModeNormal;
    // Valid only for the door of a cell room; such doors split no sector.
    ObjectId m_cellId;
};
