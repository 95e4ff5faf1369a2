#pragma once

#include <limits>

#include "world/world_object.h"

class Directory;

// A pile of like items.
class Stack : public WorldObject
{
public:
    // Game minutes a pile counts as in use after items were added or taken.
    static constexpr float RecentAccessMinutes = 60.0f;
    // The last access of a pile nobody has touched in this world.
    static constexpr float NeverAccessed = std::numeric_limits<float>::lowest();

    Stack();

    void Update(float dt) override;
    void Read(Directory* directory) override;

    void AddItems(int count);
    // One item off the pile as a new object in the world; the invalid id
    // when there is nothing to take.
    ObjectId TakeObject();
    bool AccessedRecently() const;

    int m_contents = TypeNone;  // the object type of the items
    int m_quantity = 0;
    float m_lastAccess = NeverAccessed;  // world time, game minutes
};
