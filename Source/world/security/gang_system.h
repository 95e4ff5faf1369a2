#pragma once

class Directory;

// Gangs among the prisoners.
class GangSystem
{
public:
    GangSystem() = default;
    ~GangSystem() = default;
    GangSystem(const GangSystem&) = delete;
    GangSystem& operator=(const GangSystem&) = delete;

    void Initialise();
    void Update(float elapsed);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);
};
