#pragma once

class Directory;

// Planned building work and its jobs; ticked by the application.
class ConstructionSystem
{
public:
    ConstructionSystem() = default;
    ~ConstructionSystem() = default;
    ConstructionSystem(const ConstructionSystem&) = delete;
    ConstructionSystem& operator=(const ConstructionSystem&) = delete;

    void Initialise(int width, int height);
    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    // After every material change of a cell.
    void NotifyAppliedMaterial(int x, int y, int material);
};
