#pragma once

class Directory;
class WorldObject;

// The electrical network.
class PowerSystem
{
public:
    PowerSystem() = default;
    ~PowerSystem() = default;
    PowerSystem(const PowerSystem&) = delete;
    PowerSystem& operator=(const PowerSystem&) = delete;

    void Initialise();
    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    void NotifyUtilityCreated(WorldObject* object);
    void NotifyUtilityDestroyed(WorldObject* object);
    void ClearCables(int x, int y);
};
