#pragma once

#include "tosser/darray.h"
#include "tosser/fast_list.h"
#include "world/object_id.h"

class Directory;

// One squad: the members sent out together on a callout.
struct Squad
{
    ObjectId m_id;
    int m_callout = 0;
    FastList<ObjectId> m_members;
};

// Squads of armed guards, soldiers and firemen.
class SquadSystem
{
public:
    SquadSystem() = default;
    ~SquadSystem();
    SquadSystem(const SquadSystem&) = delete;
    SquadSystem& operator=(const SquadSystem&) = delete;

    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    int CountSquads(int callout) const;
    ObjectId NewSquad(int callout);
    // Adds the entity once; false when the squad does not exist.
    bool AddSquadMember(const ObjectId& squad, const ObjectId& member);
    // Null for a stale or invalid id.
    Squad* GetSquad(const ObjectId& id) const;
    // The first squad, in slot order, that has the entity as a member; null
    // when none (call-out crews leave once theirs is gone).
    Squad* LookupSquad(const ObjectId& member) const;

    DArray<Squad*> m_squads;
};
