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
};
