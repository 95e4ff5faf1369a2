#pragma once

#include <deque>
#include <vector>

#include "tosser/llist.h"
#include "world/material_library.h"
#include "world/work/production_rule.h"

class WorldObject;

// Keeps goods flowing without orders: every sweep it asks the work queue to
// carry each free item into the container slot or room its production rule
// wants. Nothing is saved; the next sweep asks again for what is missing.
class ProductionSystem
{
public:
    static constexpr float SweepInterval = 10.0f;
    // A room rule puts an item on one of this many first free cells.
    static constexpr int RoomCellChoices = 5;

    ProductionSystem();
    ~ProductionSystem() = default;
    ProductionSystem(const ProductionSystem&) = delete;
    ProductionSystem& operator=(const ProductionSystem&) = delete;

    void Initialise();
    void Update(float dt);

    // Appends in table order the item rules for the type and, for an entity
    // type, every person rule.
    static void BuildRuleList(int type, LList<ProductionRule>& rules);
    // The first slot of the rule's range that can take the material and is
    // no store job's target; -1 for none.
    static int FindAppropriateSlot(WorldObject* container, WorldObject* material, const ProductionRule& rule);

    // False for a type outside the object types.
    static bool UsedAsMaterial(int type);
    static bool UsedAsContainer(int type);
    static bool StoredInRoom(int type);

private:
    static constexpr int NumTypes = MaterialLibrary::NumObjectTypes;

    void Sweep();
    void Gather();
    void StoreInContainers();
    void StoreInRooms();
    // One job at most for the material; false when none was asked for.
    bool StoreInContainer(WorldObject* material, int type, const ProductionRule& rule, bool& stackingDone);
    // Joins the item to a like pile; true when a job was asked for.
    bool JoinLikePile(WorldObject* material, int type);
    bool StoreInRoom(WorldObject* object, const ProductionRule& rule);
    // Assigned to a job, or something is on its way onto its cell.
    static bool IsSpokenFor(WorldObject* object);

    static bool s_usedAsMaterial[NumTypes];
    static bool s_usedAsContainer[NumTypes];
    static bool s_storedInRoom[NumTypes];

    float m_timer = 0.0f;
    // The sweep's lists, in object-slot order; kept to reuse their memory.
    std::deque<WorldObject*> m_materials;
    std::vector<WorldObject*> m_containers;
    std::deque<WorldObject*> m_roomItems;
};
