#pragma once

#include "tosser/fast_list.h"
#include "world/object_id.h"

class DataRegistry;
class Prisoner;
struct NameInTheGame;

// The daily intake of new prisoners. Its keys live in the world's registry.
class IntakeSystem
{
public:
    // Prisoners due for release within this many game minutes are listed.
    static constexpr float ReleasedSoonMinutes = 360.0f;
    // The intake arrives a minute before 08:00 every game day.
    static constexpr float IntakeMinuteOfDay = 479.0f;
    static constexpr int BaseIntakeSize = 8;
    // Days 0 to 2 always bring the base size.
    static constexpr int FirstRandomIntakeDay = 3;

    IntakeSystem() = default;
    ~IntakeSystem() = default;
    IntakeSystem(const IntakeSystem&) = delete;
    IntakeSystem& operator=(const IntakeSystem&) = delete;

    void Initialise();
    void Update(float elapsed);

    // Binds the intake's five keys into the world's registry.
    void RegisterData(DataRegistry& registry);
    bool PrisonersRequested() const;
    // Plans the time and size of the next intake.
    void CalculateNextIntake();
    // Orders the intake's prisoners, who arrive by supply truck.
    void DeliverIntake();
    // Draws the security category of a prisoner about to arrive, and makes
    // him the first requested named character.
    void GeneratePrisonerCategory(Prisoner* prisoner);

    // Queues the character (the generator's record) once.
    void RequestNITGPrisonerTransfer(NameInTheGame* character);
    bool IsNITGTransferring(const NameInTheGame* character) const;
    void ListReleasedSoon();

    // Game minutes of the next intake; below 0 when not planned yet.
    float m_nextIntake = -1.0f;
    int m_numPrisoners = 0;
    bool m_requestMinSec = false;
    bool m_requestNormal = true;
    bool m_requestMaxSec = false;
    // Oldest first; records of the biography generator's list. Not saved.
    FastList<NameInTheGame*> m_transfers;
    // Rebuilt every tick. Not saved.
    FastList<ObjectId> m_releasedSoon;

private:
    void ApplyTransfer(Prisoner* prisoner, const NameInTheGame& character);
};
