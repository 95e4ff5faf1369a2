#pragma once

class DataRegistry;
class Prisoner;

// The daily intake of new prisoners. Its keys live in the world's registry.
class IntakeSystem
{
public:
    IntakeSystem() = default;
    ~IntakeSystem() = default;
    IntakeSystem(const IntakeSystem&) = delete;
    IntakeSystem& operator=(const IntakeSystem&) = delete;

    void Initialise();
    void Update(float elapsed);

    // Binds the intake's five keys into the world's registry.
    void RegisterData(DataRegistry& registry);
    bool PrisonersRequested() const;
    // Draws the security category of a prisoner about to arrive.
    void GeneratePrisonerCategory(Prisoner* prisoner);

    // Game minutes of the next intake; below 0 when not planned yet.
    float m_nextIntake = -1.0f;
    int m_numPrisoners = 0;
    bool m_requestMinSec = false;
    bool m_requestNormal = true;
    bool m_requestMaxSec = false;
};
