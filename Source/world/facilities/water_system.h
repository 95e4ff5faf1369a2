#pragma once

class Directory;
class WorldObject;

// The water network.
class WaterSystem
{
public:
    WaterSystem() = default;
    ~WaterSystem() = default;
    WaterSystem(const WaterSystem&) = delete;
    WaterSystem& operator=(const WaterSystem&) = delete;

    void Initialise();
    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    void NotifyUtilityCreated(WorldObject* object);
    void NotifyUtilityDestroyed(WorldObject* object);
    void ClearPipes(int x, int y);
};
