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

    // A door does not swing yet: it stays shut unless broken open.
    bool IsOpen() const { return false; }
    bool IsOpening() const { return false; }
    bool IsForcedOpen() const { return IsBroken(); }
    // Asks the door to open for the entity (null: for nobody in particular).
    void RequestOpen(Entity* entity);
    // Opened with a key against its lock, by whoever holds the key.
    void ForceOpenWithKey();

    int m_mode = ModeNormal;
    // The player's choice for this door while the prison is locked down.
    bool m_playerOpened = false;
    // Valid only for the door of a cell room; such doors split no sector.
    ObjectId m_cellId;
};
