#pragma once

class Directory;

// Research done by the administrators.
class ResearchSystem
{
public:
    ResearchSystem() = default;
    ~ResearchSystem() = default;
    ResearchSystem(const ResearchSystem&) = delete;
    ResearchSystem& operator=(const ResearchSystem&) = delete;

    void Initialise();
    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);
};
