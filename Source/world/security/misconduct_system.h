#pragma once

class Directory;
class Prisoner;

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
};
