#pragma once

class Directory;

// Visits to prisoners by family and lawyers.
class VisitationSystem
{
public:
    VisitationSystem() = default;
    ~VisitationSystem() = default;
    VisitationSystem(const VisitationSystem&) = delete;
    VisitationSystem& operator=(const VisitationSystem&) = delete;

    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);
};
