#pragma once

class Directory;
struct WorldPosition;

// One cell of the routes.
struct PatrolCell
{
    bool m_set = false;  // on a guard route
    bool m_dog = false;  // on a dog route
};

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
    // The cell's route flags; no routes are kept yet, so none is set.
    const PatrolCell* GetCell(int x, int y) const;
    // Clears the guard and dog route flags of the cell.
    void ClearRoute(int x, int y);

    // What the patrol tools lay and clear. No routes or stations are kept
    // yet, so each changes nothing.
    void SetGuardRoute(int x, int y, bool on);
    void SetDogRoute(int x, int y, bool on);
    // A route laid anew counts as never visited.
    void ResetVisit(int x, int y);
    bool IsStation(int x, int y) const;
    void CreateStation(int x, int y);
    void RemoveStation(int x, int y);
    // A patrol start free for a guard, written to out; none is kept yet, so false.
    bool FindEmptyStation(WorldPosition& out) const;
};
