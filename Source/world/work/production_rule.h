#pragma once

class WorldObject;

// Where one kind of item or person belongs: in a slot range of a container
// (standing in a given room, or anywhere), or on the free floor of a room.
struct ProductionRule
{
    enum
    {
        KindEnd = -1,
        KindItem = 1,
        // Matches every entity type; the material is then -1.
        KindPerson = 2
    };

    using Condition = bool (*)(WorldObject* object);

    int m_kind = KindEnd;
    int m_material = -1;
    // -1: the rule stores into the room instead.
    int m_container = -1;
    // A container rule's room (-1 anywhere), or the room a room rule stores into.
    int m_room = -1;
    int m_firstSlot = 0;
    int m_lastSlot = 0;
    // The rule applies only while this holds; null for always.
    Condition m_condition = nullptr;

    bool StoresInRoom() const { return m_container == -1; }
    bool Applies(WorldObject* object) const { return !m_condition || m_condition(object); }

    static bool NotLoaded(WorldObject* object);
    static bool NotDuringMealService(WorldObject* object);
    static bool NotLoadedOnTable(WorldObject* object);
    static bool UniformsRequireMoving(WorldObject* object);
    static bool EntityDead(WorldObject* object);
    static bool EntitySeriouslyInjured(WorldObject* object);

    // In the order a material's rules are tried, ended by a KindEnd row.
    static const ProductionRule s_productionRules[];
};
