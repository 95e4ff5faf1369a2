#pragma once

#include <string>

class DataRegistry;
template <class T>
class DArray;

// Names a thing by the slot that holds it in its owner's slot array, plus a
// serial from one program-wide counter: a slot freed and reused holds a thing
// with another serial, so a stale id finds nothing.
class ObjectId
{
public:
    ObjectId() = default;
    // Index first, unlike the member order.
    ObjectId(int index, int uniqueId) : m_uniqueId(uniqueId), m_index(index) {}

    void CreateId(int index);
    void SetInvalid()
    {
        m_uniqueId = -1;
        m_index = -1;
    }
    bool IsValid() const { return m_uniqueId != -1 && m_index != -1; }

    // Strict: an invalid id equals nothing, not even itself.
    bool operator==(const ObjectId& other) const
    {
        return IsValid() && other.IsValid() && m_index == other.m_index && m_uniqueId == other.m_uniqueId;
    }
    bool operator!=(const ObjectId& other) const { return !(*this == other); }

    // Two integer keys, name + ".i" then name + ".u".
    void RegisterData(DataRegistry& registry, const std::string& name);
    // The counter itself, as one integer key.
    static void RegisterStaticData(DataRegistry& registry, const std::string& name);

    // A serial read from a file: the counter moves past it, so ids made
    // afterwards never repeat a saved one.
    static void ReserveUniqueId(int uniqueId);
    // A counter read from a file that no id can come from (below 0) is
    // reset to 0, with a log line.
    static void ValidateCounter();

    int m_uniqueId = -1;
    int m_index = -1;

    static int s_nextUniqueId;
};

// The thing in the id's slot when it carries exactly that id: a stale id,
// whose slot was freed and reused, finds nothing.
template <class T>
T* FindBySlotId(const DArray<T*>& slots, const ObjectId& id)
{
    if (!slots.ValidIndex(id.m_index))
        return nullptr;
    T* thing = slots[id.m_index];
    return thing->m_id == id ? thing : nullptr;
}

// Integer cell coordinates.
struct WorldPosition
{
    int x = 0;
    int y = 0;

    WorldPosition() = default;
    WorldPosition(int _x, int _y) : x(_x), y(_y) {}
    bool operator==(const WorldPosition& other) const { return x == other.x && y == other.y; }
    bool operator!=(const WorldPosition& other) const { return !(*this == other); }
};
