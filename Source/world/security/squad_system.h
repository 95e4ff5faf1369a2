#pragma once

#include "tosser/darray.h"
#include "tosser/fast_list.h"
#include "world/object_id.h"

class Directory;

// One call-out crew: the people a vehicle brought, kept together so the
// player can order them about and send them home.
struct Squad
{
    ObjectId m_id;
    // A call-out of the material library; -1 when unset.
    int m_type = -1;
    // Set by the player; the next update disbands the squad. Not saved.
    bool m_dismissed = false;
    // In the order added, each once.
    FastList<ObjectId> m_members;
};

// The call-out crews present: fire engines, riot police, paramedics.
class SquadSystem
{
public:
    // A damaged save must not make a table of millions; the call-outs'
    // limits keep a real prison to a handful of squads.
    static constexpr int kMaxSavedSlots = 4096;

    SquadSystem() = default;
    ~SquadSystem();
    SquadSystem(const SquadSystem&) = delete;
    SquadSystem& operator=(const SquadSystem&) = delete;

    // Drops members who are gone or dead, then disbands the squads left
    // empty and those dismissed.
    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    int CountSquads(int type) const;
    // In the first free slot, with an id never handed out before.
    ObjectId NewSquad(int type);
    // Adds the entity once; false when the squad does not exist.
    bool AddSquadMember(const ObjectId& squad, const ObjectId& member);
    // Null for a stale or invalid id.
    Squad* GetSquad(const ObjectId& id) const;
    // The first squad, in slot order, that has the entity as a member; null
    // when none (call-out crews leave once theirs is gone).
    Squad* LookupSquad(const ObjectId& member) const;
    // The interface's selection becomes the squad's members; nothing
    // changes for a squad that does not exist.
    void SelectSquad(const ObjectId& id) const;

    DArray<Squad*> m_squads;

private:
    // Whether the member still stands for his squad: present and alive.
    static bool IsMemberPresent(const ObjectId& member);
    static void AddMember(Squad& squad, const ObjectId& member);
    void ReadSquad(Directory* saved, int slot);
};
