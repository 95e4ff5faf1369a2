#pragma once

class Directory;
class Entity;

// Penalty points.
class PenaltySystem
{
public:
    PenaltySystem() = default;
    ~PenaltySystem() = default;
    PenaltySystem(const PenaltySystem&) = delete;
    PenaltySystem& operator=(const PenaltySystem&) = delete;

    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    // Counts the victim's injury or death, with its cause.
    void NotifyInjury(Entity* victim, Entity* attacker);
};
