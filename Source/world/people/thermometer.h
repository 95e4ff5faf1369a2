#pragma once

#include <string>
#include <vector>

#include "data_registry.h"

class Directory;
class Prisoner;

// The mood of the prison as one number from 0 (calm) to 100 (boiling),
// recounted every update from the prisoners and a few recent events. Each
// prisoner boils over at his own point; three rioters make a riot.
class Thermometer
{
public:
    enum
    {
        FactorHappyPrisoners,
        FactorUnhappyPrisoners,
        FactorLockedUpPrisoners,
        FactorRiotingPrisoners,
        FactorWellFedPrisoners,
        FactorSuppressedPrisoners,
        FactorActiveRiotGuards,
        FactorRecentCounters,  // a divider before the decaying counters
        FactorRecentDeaths,
        FactorRecentPunishments,
        FactorRecentSearches,
        NumFactors
    };
    enum
    {
        MusicSilent,
        MusicRiot,
        MusicRiotWithGuards,
        MusicCalmingDown,
    };
    static constexpr int NumMusicLoops = 3;
    static constexpr float MaxTemperature = 100.0f;
    static constexpr int RiotRioters = 3;
    // The per-prisoner factors count at least this many prisoners, so a few
    // unhappy men cannot heat a tiny prison.
    static constexpr int MinPrisonersCounted = 20;

    static const char* const s_thermometerFactorNames[NumFactors];

    Thermometer();
    ~Thermometer();
    Thermometer(const Thermometer&) = delete;
    Thermometer& operator=(const Thermometer&) = delete;

    void Update(float dt);
    void Write(Directory* directory);
    // Null when the section is absent: the state stays as it is.
    void Read(Directory* directory);

    float DetermineBoilingPoint(const Prisoner* prisoner) const;
    // -1 content, 0 neither, +1 unhappy.
    int DeterminePrisonerContribution(const Prisoner* prisoner) const;
    bool IsCooking(const Prisoner* prisoner) const;
    bool IsCloseToCooking(const Prisoner* prisoner) const;
    bool IsRiotUnderway() const;
    // A death, a finished punishment or a search: the decaying counters.
    void Notify(int factor);
    static bool IsRecentCounter(int factor);
    static bool FactorRevealed(int factor);
    static std::string GetFactorName(int factor);
    // The riot banner over the game, while a riot runs; drawn beside the
    // renderer (render/thermometer_overlay.cpp).
    void RenderInterfaceOverlay();
    // The developer panel: the temperature bar, every prisoner's boiling
    // point, and a click to select one (render/thermometer_overlay.cpp).
    void RenderDebug();

    float m_temperature = 0.0f;
    float m_desired = 0.0f;
    float m_rateOfChange = 0.0f;
    float m_factors[NumFactors] = {};
    // Sound groups of the three riot loops; -1 none. Not saved.
    int m_musicSounds[NumMusicLoops] = {-1, -1, -1};
    int m_musicPhase = MusicSilent;
    // Real seconds of riot music, timing the calm-down.
    float m_musicTimer = 0.0f;
    DataRegistry m_registry;

private:
    void RecalculateFactors(float dt);
    void UpdateRiotMusic();
    void MixRiotMusic(float frameTime);
    void StopRiotMusic();
    bool IsCookingAt(const Prisoner* prisoner, float margin) const;

    // The prisoners of the current count; kept to save allocating each update.
    std::vector<Prisoner*> m_prisoners;
};
