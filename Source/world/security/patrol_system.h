#pragma once

class Directory;

// Guard and dog patrol routes.
class PatrolSystem
{
public:
    PatrolSystem() = default;
    ~PatrolSystem() = default;
    PatrolSystem(const PatrolSystem&) = delete;
    PatrolSystem& operator=(const PatrolSystem&) = delete;

    void Initialise();
    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    bool IsPatrolRoute(int x, int y) const;
    // Clears the guard and dog route flags of the cell.
    void ClearRoute(int x, int y);
};
