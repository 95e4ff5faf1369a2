#pragma once

#include "data_registry.h"
#include "math/vector2.h"
#include "tosser/fast_list.h"
#include "world/object_id.h"

class Directory;

// One step of an item's history. Unconfirmed entries are a guess about
// where it went and may be withdrawn once its whereabouts are settled.
struct ContrabandLog
{
    enum Type
    {
        TypePosition,
        TypeStolen,
        TypeSmuggled,
        TypeHidden,
        TypeDetected,
        TypeFound,
        TypeSeized,
        NumTypes
    };

    // Binds the entry's fields to the registry under their save keys.
    void RegisterData(DataRegistry& registry);

    int m_type = -1;
    Vector2 m_pos;
    float m_time = 0.0f;
    bool m_confirmed = false;
};

// One contraband item, known only as chances: that its owner carries it and
// that it lies in his hiding place; the rest of 1 is the chance it is gone.
class ContrabandTracker
{
public:
    enum State
    {
        StateStolen,
        StateOwned,
        StateTraded,
        StateFound,
        NumStates
    };
    static const char* const s_states[NumStates];
    static const char* const s_logTypes[ContrabandLog::NumTypes];

    ContrabandTracker();
    ContrabandTracker(const ContrabandTracker&) = delete;
    ContrabandTracker& operator=(const ContrabandTracker&) = delete;

    // The staff took it at pos: it is nobody's any more, on him or hidden.
    void NotifyFound(const Vector2& pos);
    bool HasHidingPlace() const { return m_objectId.IsValid(); }
    // Drawn into a person's hands: the next tick forgets it.
    void Remove();
    // Settles where the item is: its owner, its hiding place or, when it is
    // nowhere, the invalid id.
    ObjectId ResolveLocation();
    // true confirms the whole history; false withdraws the unconfirmed tail.
    void ResolveLog(bool confirm);
    void Log(const Vector2& pos, int type);

    bool IsFound() const { return m_state == StateFound; }
    // The equipment's category and metal bits.
    int Properties() const;
    bool HasAllProperties(int mask) const { return (Properties() & mask) == mask; }
    bool HasAnyProperty(int mask) const { return (Properties() & mask) != 0; }

    void Write(Directory* directory);
    void Read(Directory* directory);

    DataRegistry m_registry;
    int m_itemType = 0;
    ObjectId m_fromRoom;
    Vector2 m_foundPos;
    float m_birthTime = 0.0f;
    float m_foundTime = 0.0f;
    int m_state = -1;
    ObjectId m_prisonerId;
    float m_prisonerChance = 0.0f;
    ObjectId m_objectId;
    float m_objectChance = 0.0f;
    FastList<ContrabandLog> m_log;
};
