/*
 * Keeps a prisoner's status effects as charges that IncStatusEffect raises and Update drains, with
 * each effect's gain, decay and cap taken from the table row at its index. After every change to a
 * charge, NoteCharge copies whether it is above zero into the one-byte presence mask. Update and
 * HasStatusEffect read that mask, so they only touch effects that hold charge. Write saves only
 * charged effects, under their table names, and Read restores them clamped to between zero and the
 * cap.
 */
#include "world/people/status_effect.h"

#include <algorithm>

#include "debug/hi_res_time.h"
#include "text/language_table.h"
#include "tosser/directory.h"

// Rows follow the enum order. With gain 6 and decay 1, an increase of 10 adds 60 charge and each
// unit of elapsed time removes 1, so a full 480 lasts 480 units. The zero maximum of "none" is why
// GetStatusEffectFrac returns 0 for it.
const StatusEffectInfo g_statusEffectInfos[NumStatusEffects] = {
    {"none", 0.0f, 0.0f, 0.0f},         {"suppressed", 6.0f, 1.0f, 1440.0f}, {"goodfood", 6.0f, 1.0f, 480.0f},
    {"drunk", 6.0f, 1.0f, 480.0f},      {"uppers", 6.0f, 1.0f, 480.0f},      {"downers", 6.0f, 1.0f, 480.0f},
    {"withdrawl", 6.0f, 1.0f, 480.0f},
};

static_assert(NumStatusEffects <= 8, "a bit per effect in the presence byte");

namespace
{

constexpr double kRisingTime = 0.5;
constexpr int kBarLength = 10;

bool IsValidIndex(int index)
{
    return index >= 0 && index < NumStatusEffects;
}

std::string LanguageKey(const char* name)
{
    return std::string("status_effect_") + name;
}

} // namespace

StatusEffect::StatusEffect() : StatusEffect(StatusEffectNone) {}

// Charge starts at 0 and m_lastIncrease at -1, so a new effect is absent and not rising. The key
// is the table name with a prefix, for example "status_effect_drunk".
StatusEffect::StatusEffect(int index) : m_languageKey(LanguageKey(g_statusEffectInfos[index].m_name)) {}

StatusEffectManager::StatusEffectManager()
{
    for (int i = 0; i < NumStatusEffects; ++i)
        m_effects[i] = StatusEffect(i);
}

void StatusEffectManager::Update(float elapsed)
{
    // The loop walks a copy of the mask. `left &= left - 1` clears the lowest set bit, and ctz
    // gives its index, so 0b1010 visits 1 and then 3. Because NoteCharge may clear bits in
    // m_present itself, the copy keeps the iteration unaffected.
    for (unsigned left = m_present; left != 0; left &= left - 1)
    {
        int i = __builtin_ctz(left);
        StatusEffect& effect = m_effects[i];
        // The charge is floored at zero. An effect that drains out therefore loses its bit in
        // NoteCharge.
        effect.m_charge = std::max(0.0f, effect.m_charge - g_statusEffectInfos[i].m_decay * elapsed);
        NoteCharge(i);
    }
}

void StatusEffectManager::NoteCharge(int index)
{
    // NaN is no charge, as everywhere else.
    if (m_effects[index].m_charge > 0.0f)
        m_present = static_cast<uint8_t>(m_present | 1u << index);
    else
        m_present = static_cast<uint8_t>(m_present & ~(1u << index));
}

void StatusEffectManager::IncStatusEffect(int index, float amount)
{
    if (!IsValidIndex(index))
        return;
    StatusEffect& effect = m_effects[index];
    const StatusEffectInfo& info = g_statusEffectInfos[index];
    // Only the cap is enforced here. For example, drunk at 450 raised by 10 gives 450 + 60 = 510,
    // which is cut to 480.
    effect.m_charge = std::min(effect.m_charge + amount * info.m_gain, info.m_maximum);
    // The time is stamped even when the cap already held the charge, so IsEffectIncreasing still
    // reports rising.
    effect.m_lastIncrease = GetHighResTime();
    NoteCharge(index);
}

float StatusEffectManager::GetStatusEffectFrac(int index) const
{
    if (!IsValidIndex(index) || g_statusEffectInfos[index].m_maximum <= 0.0f)
        return 0.0f;
    return m_effects[index].m_charge / g_statusEffectInfos[index].m_maximum;
}

bool StatusEffectManager::IsEffectIncreasing(int index) const
{
    // A negative stamp means the effect has never been raised since construction.
    if (!IsValidIndex(index) || m_effects[index].m_lastIncrease < 0.0)
        return false;
    return GetHighResTime() - m_effects[index].m_lastIncrease < kRisingTime;
}

LString StatusEffectManager::GetEffectLine(int index) const
{
    if (!IsValidIndex(index))
        return LString();
    // The bar always shows at least one "+", and never more than ten.
    int plusses = 1 + std::clamp(int(9.0f * GetStatusEffectFrac(index)), 0, kBarLength - 1);
    // Five is 4.5 truncated to 4 plus one, the plus count for a fraction of 0.5. The spaces then
    // pad to 11 characters, so the phrase always starts in the same column.
    LString line(plusses, U'+');
    line.append(kBarLength - plusses + 1, U' ');
    return line + LookupGlobalPhrase(m_effects[index].m_languageKey);
}

void StatusEffectManager::Write(Directory* directory) const
{
    if (!directory)
        return;
    for (int i = 0; i < NumStatusEffects; ++i)
    {
        // Uncharged effects write nothing. On Read they keep whatever charge the manager already
        // has.
        if (m_effects[i].m_charge > 0.0f)
            directory->AddDirectory(g_statusEffectInfos[i].m_name)->CreateData("Charge", m_effects[i].m_charge);
    }
}

void StatusEffectManager::Read(Directory* directory)
{
    if (!directory)
        return;
    for (int i = 0; i < NumStatusEffects; ++i)
    {
        const char* name = g_statusEffectInfos[i].m_name;
        Directory* saved = directory->GetDirectory(name);
        if (!saved)
            continue;
        StatusEffect& effect = m_effects[i];
        if (saved->HasData("Charge"))
        {
            // A damaged save must not leave an effect beyond its cap or negative
            // (NaN fails the comparison and reads as absent).
            float charge = float(saved->GetDataNumber("Charge"));
            effect.m_charge = charge > 0.0f ? std::min(charge, g_statusEffectInfos[i].m_maximum) : 0.0f;
            NoteCharge(i);
        }
        // The key is rebuilt for every saved effect, whether or not a charge was found.
        effect.m_languageKey = LanguageKey(name);
    }
}
