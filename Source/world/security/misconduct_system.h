#pragma once

class Directory;
class Prisoner;
class WorldObject;

// Misconduct and punishment.
class MisconductSystem
{
public:
    MisconductSystem() = default;
    ~MisconductSystem() = default;
    MisconductSystem(const MisconductSystem&) = delete;
    MisconductSystem& operator=(const MisconductSystem&) = delete;

    void Update(float elapsed);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    // Non-zero while the prisoner serves a lockdown or solitary; nobody is
    // punished yet.
    int IsBeingPunished(const Prisoner* /*prisoner*/) const { return 0; }
    // Complaining is punished only by a policy, and there are no policies
    // yet: nothing is recorded.
    void NotifyComplaining(const Prisoner* /*prisoner*/, float /*elapsed*/) {}
    // Records an item found on or dropped by the prisoner.
    void NotifyContraband(Prisoner* prisoner, int equipment);
    // Hands out the punishments the prisoner's record has earned.
    void DeterminePunishments(Prisoner* prisoner);
    // Records the harm the prisoner's blow did to the target.
    void NotifyDamaged(Prisoner* prisoner, WorldObject* target, float amount);
};
