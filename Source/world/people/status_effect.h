#pragma once

#include <cstdint>
#include <string>

#include "text/lstring.h"

class Directory;

// The effects a prisoner can be under, in table order.
enum
{
    StatusEffectNone,
    StatusEffectSuppressed,
    StatusEffectGoodFood,
    StatusEffectDrunk,
    StatusEffectUppers,
    StatusEffectDowners,
    StatusEffectWithdrawl,
    NumStatusEffects
};

struct StatusEffectInfo
{
    const char* m_name;  // also the save key
    float m_gain;        // multiplies every increase
    float m_decay;       // charge lost per unit of elapsed time
    float m_maximum;
};

extern const StatusEffectInfo g_statusEffectInfos[NumStatusEffects];

// A temporary condition: a charge that events raise and time drains.
struct StatusEffect
{
    StatusEffect();
    explicit StatusEffect(int index);

    float m_charge = 0.0f;
    std::string m_languageKey;
    double m_lastIncrease = -1.0;  // real time of the last increase
};

// The prisoner's seven effects. Indexes outside the table are ignored, so
// callers may pass whatever number an event carries.
class StatusEffectManager
{
public:
    StatusEffectManager();

    void Update(float elapsed);
    void IncStatusEffect(int index, float amount);
    bool HasStatusEffect(int index) const
    {
        return index >= 0 && index < NumStatusEffects && (m_present >> index & 1u) != 0;
    }
    // 0 for "none", which has no maximum to divide by.
    float GetStatusEffectFrac(int index) const;
    // Raised within the last half second of real time.
    bool IsEffectIncreasing(int index) const;
    // A bar of "+" signs and the effect's phrase, for the prisoner panel.
    LString GetEffectLine(int index) const;

    void Write(Directory* directory) const;
    void Read(Directory* directory);

private:
    // Keeps the effect's bit in step with its charge.
    void NoteCharge(int index);

    // A bit per effect whose charge is above 0: every prisoner is drained and
    // asked about his effects each update, and most are under none, so this
    // one byte answers without reading the seven effects.
    uint8_t m_present = 0;
    StatusEffect m_effects[NumStatusEffects];
};
