#pragma once

class Directory;
class WorldObject;

// What the world asks of each of its utility networks, electricity and
// water: a life beside the world's cells, a save section, and word of every
// utility object installed or removed. A network with no rules of its own
// carries nothing, saves nothing and keeps its state on a read.
class UtilityNetwork
{
public:
    UtilityNetwork() = default;
    virtual ~UtilityNetwork() = default;
    UtilityNetwork(const UtilityNetwork&) = delete;
    UtilityNetwork& operator=(const UtilityNetwork&) = delete;

    virtual void Initialise() {}
    virtual void Update(float /*elapsed*/) {}
    virtual void Write(Directory* /*directory*/) {}
    // Null when the section is absent: the state stays as it is.
    virtual void Read(Directory* /*directory*/) {}

    virtual void NotifyUtilityCreated(WorldObject* /*object*/) {}
    virtual void NotifyUtilityDestroyed(WorldObject* /*object*/) {}
};
