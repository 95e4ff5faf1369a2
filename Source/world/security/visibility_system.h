#pragma once

class Directory;

// Fog of war and view cones.
class VisibilitySystem
{
public:
    VisibilitySystem() = default;
    ~VisibilitySystem() = default;
    VisibilitySystem(const VisibilitySystem&) = delete;
    VisibilitySystem& operator=(const VisibilitySystem&) = delete;

    void Initialise();
    void Update(float elapsed);
    void Write(Directory* directory);
};
