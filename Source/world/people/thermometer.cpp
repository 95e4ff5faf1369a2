/*
 * Each Update rebuilds the factors: it zeroes the counted ones, decays the recent-event counters,
 * and recounts riot guards and prisoners. It sums the weighted factors into a desired temperature
 * and moves the temperature toward it at a capped rate, clamped to 0–100. While counting, it
 * stores each prisoner's boiling point, which IsCooking and IsCloseToCooking later compare with
 * the temperature. Notify raises the decaying counters between updates. Riot music follows
 * IsRiotUnderway: UpdateRiotMusic steps a phase machine and MixRiotMusic fades the three loops to
 * suit the phase.
 */
#include "world/people/thermometer.h"

#include <algorithm>
#include <cmath>

#include "debug/hi_res_time.h"
#include "profiler/profiler.h"
#include "sound/sound_instance.h"
#include "sound/sound_system.h"
#include "world/grid_navigation_system.h"
#include "world/object_prefetch.h"
#include "world/people/prisoner.h"
#include "world/security/influence_system.h"
#include "world/security/sector_system.h"
#include "world/security/visibility_system.h"
#include "world/work/regime.h"
#include "world/work/supply_chain.h"
#include "world/world.h"
#include "world/world_access.h"

// The names are in enum order and also serve as the save keys that the constructor registers.
const char* const Thermometer::s_thermometerFactorNames[] = {
    "HappyPrisoners",      "UnhappyPrisoners",  "LockedUpPrisoners", "RiotingPrisoners",
    "WellFedPrisoners",    "SuppressedPrisoners", "ActiveRiotGuards", "RecentCounters",
    "RecentDeaths",        "RecentPunishments", "RecentSearches",
};
static_assert(sizeof(Thermometer::s_thermometerFactorNames) / sizeof(Thermometer::s_thermometerFactorNames[0]) ==
                  Thermometer::NumFactors,
              "one name per temperature factor");

namespace
{
// The recent counters fade over this many units of time.
constexpr float kRecentDecayTime = 180.0f;
// The temperature moves a hundredth of the way to the desired value per
// unit of time, cooling twice as fast as it heats.
constexpr float kRateDivisor = 100.0f;
// Negative rates are doubled. From 60 toward a desired 40 the rate is -0.2, which becomes -0.4.
constexpr float kCoolingFactor = 2.0f;
// The rate is capped at 10 per unit of time in either direction.
constexpr float kMaxRate = 10.0f;
// Close to cooking: ten below the boiling point.
constexpr float kCloseToCookingMargin = 10.0f;

// What each factor adds to the desired temperature: per prisoner counted, or
// per unit of the factor.
struct FactorWeight
{
    int factor;
    float weight;
    bool perPrisoner;
};
// The FactorRecentCounters divider has no entry, so it never adds heat. Per-prisoner weights are
// divided by the prisoners counted; for example, 10 unhappy of 50 add 120 * 10 / 50 = 24. The
// other weights apply per unit, so each recent death adds 2.
constexpr FactorWeight kFactorWeights[] = {
    {Thermometer::FactorUnhappyPrisoners, 120.0f, true},  {Thermometer::FactorHappyPrisoners, -60.0f, true},
    {Thermometer::FactorLockedUpPrisoners, 30.0f, true},  {Thermometer::FactorRiotingPrisoners, 30.0f, true},
    {Thermometer::FactorWellFedPrisoners, -30.0f, true},  {Thermometer::FactorSuppressedPrisoners, -30.0f, true},
    {Thermometer::FactorRecentSearches, 70.0f, true},     {Thermometer::FactorActiveRiotGuards, 2.0f, false},
    {Thermometer::FactorRecentDeaths, 2.0f, false},       {Thermometer::FactorRecentPunishments, -5.0f, false},
};

// Boiling point: who he is, what he carries, how he feels, who watches him.
constexpr float kAgeWeight = 0.7f;
constexpr float kBaseBoilingPoint = 60.0f;
constexpr float kRemainingSentenceWeight = 0.5f;
constexpr int kMaxRemainingYears = 40;
constexpr float kFamilyWeight = 2.0f;
constexpr float kConvictionWeight = 1.0f;
constexpr float kServedWeight = 0.5f;
constexpr float kDamageWeight = 50.0f;
struct TraitWeight
{
    int trait;
    float weight;
};
constexpr TraitWeight kTraitWeights[] = {
    {Biography::TraitViolent, -15.0f},
    {Biography::TraitDestructive, -10.0f},
    {Biography::TraitLethal, -10.0f},
    {Biography::TraitRisksLife, -5.0f},
};
constexpr float kArmedWeight = -10.0f;
constexpr float kShackledWeight = 40.0f;
constexpr float kLockedDownWeight = 20.0f;
// The weights are indexed by the status effect enum: suppressed +40, good food +10, drunk -20,
// uppers and downers -10, withdrawl -40.
constexpr float kStatusEffectWeights[NumStatusEffects] = {0.0f, 40.0f, 10.0f, -20.0f, -10.0f, -10.0f, -40.0f};
constexpr float kGuardWeight = 4.0f;
constexpr float kInTheOpenWeight = -10.0f;
constexpr float kUnseenWeight = -10.0f;
constexpr float kViolenceNearWeight = -10.0f;
constexpr float kViolenceWeight = 2.0f;
constexpr float kMaxViolence = 25.0f;
// Each man's mood swings over about 628 game minutes with his own phase.
constexpr float kMoodSwing = 10.0f;
constexpr float kMoodSwingRate = 0.01f;
constexpr float kMinBoilingPoint = 5.0f;
constexpr float kMaxBoilingPoint = 100.0f;

// Riot music: each loop's volume runs from silent to full.
constexpr const char* kMusicObject = "_Music";
// Loop 0 is the riot loop, loop 1 the one raised when riot guards are on site, and loop 2 the
// calm-down loop. MixRiotMusic fades them by these indexes.
constexpr const char* kMusicLoops[Thermometer::NumMusicLoops] = {"RiotPhase1", "RiotPhase2", "RiotPhase3"};
constexpr float kMaxMusicVolume = 10.0f;
constexpr float kMusicRate = 10.0f;
constexpr float kMusicSlowFade = 0.25f;
constexpr float kMusicSilenceTime = 7.5f;
constexpr float kMusicCalmTime = 6.0f;
constexpr float kMusicRise = 1.75f;
// The calm-down lasts as long as the riot did, but no longer than this.
constexpr float kMaxCalmDown = 60.0f;

// How many prisoners ahead of the one being counted his record and his
// needs are asked for.
constexpr size_t kPrisonerAhead = 8;

// The parts of a prisoner the count reads.
void PrefetchPrisoner(const Prisoner& prisoner)
{
    // These are cache hints for the fields read by DetermineBoilingPoint,
    // DeterminePrisonerContribution and the status effect checks. Leaving them out changes timing
    // only, not results.
    __builtin_prefetch(&prisoner.m_boilingPoint);
    // His record's numbers lie past its names.
    __builtin_prefetch(&prisoner.m_bio.m_age);
    __builtin_prefetch(&prisoner.m_bio.m_family);
    __builtin_prefetch(&prisoner.m_statusEffects);
    prisoner.m_needs.m_needs.Prefetch();
}

// A prisoner in any of these states never counts as cooking, whatever the temperature.
bool IsSleepingOrHeld(const Prisoner* prisoner)
{
    return prisoner->IsIncapacitated() || prisoner->IsSleeping() || prisoner->m_shackled ||
           prisoner->IsLockedDown() || prisoner->m_locked;
}
}  // namespace

// The registry holds pointers to these members, so Write and Read act on them directly under the
// factor names.
Thermometer::Thermometer()
{
    m_registry.RegisterData("Temperature", &m_temperature);
    m_registry.RegisterData("Desired", &m_desired);
    m_registry.RegisterData("RateOfChange", &m_rateOfChange);
    for (int i = 0; i < NumFactors; ++i)
        m_registry.RegisterData(s_thermometerFactorNames[i], &m_factors[i]);
}

Thermometer::~Thermometer()
{
    // The loops are stopped so their sound groups do not play on after the thermometer is gone.
    StopRiotMusic();
}

void Thermometer::Write(Directory* directory)
{
    m_registry.Write(directory, true);
}

void Thermometer::Read(Directory* directory)
{
    // A null directory leaves the current values in place.
    if (directory)
        m_registry.Read(directory);
}

void Thermometer::Update(float dt)
{
    ProfileObject profile("Thermometer");
    // The factors must be recounted before the weighted sum below reads them.
    RecalculateFactors(dt);

    World* world = TheWorld();
    // A prison of 5 prisoners is still counted as 20, so 5 unhappy men add 120 * 5 / 20 = 30
    // rather than 120.
    float counted = static_cast<float>(
        std::max(world->m_supplyChain->m_onSite[WorldObject::TypeEntityPrisoner], MinPrisonersCounted));
    float desired = 0.0f;
    for (const FactorWeight& entry : kFactorWeights)
        desired += entry.weight * m_factors[entry.factor] / (entry.perPrisoner ? counted : 1.0f);
    m_desired = desired;

    // The rate is a hundredth of the gap. From 0 toward a desired 50 it is 0.5 per unit of time;
    // from 50 toward 0 it is -0.5, doubled to -1.
    float rate = (m_desired - m_temperature) / kRateDivisor;
    if (rate < 0.0f)
        rate *= kCoolingFactor;
    m_rateOfChange = std::clamp(rate, -kMaxRate, kMaxRate);
    m_temperature = std::clamp(m_temperature + m_rateOfChange * dt, 0.0f, MaxTemperature);

    // The music reads the rioting count set by RecalculateFactors, not the temperature.
    UpdateRiotMusic();
}

void Thermometer::RecalculateFactors(float dt)
{
    // Each recent counter loses dt/180 of itself per update, so 10 becomes about 9.94 after a dt
    // of 1. The max keeps a dt above 180 from driving it negative. All other factors restart at
    // zero and are recounted below.
    for (int i = 0; i < NumFactors; ++i)
    {
        if (IsRecentCounter(i))
            m_factors[i] = std::max(m_factors[i] - m_factors[i] * dt / kRecentDecayTime, 0.0f);
        else
            m_factors[i] = 0.0f;
    }

    World* world = TheWorld();
    bool prisonLockdown = world->m_regime->m_currentActivity == Regime::ActivityLockdown;
    // Counting is all this asks of the objects, so the prisoners are listed
    // first and each is read with the memory of the ones after him already
    // on its way: every man of a full prison is read every update.
    m_prisoners.clear();
    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        PrefetchObjectState(world->m_objects, i + kObjectPrefetchAhead);
        if (!world->m_objects.ValidIndex(i))
            continue;
        WorldObject* object = world->m_objects[i];
        // Riot guards add one each to a per-unit factor, at weight 2.
        if (object->m_type == WorldObject::TypeEntityRiotGuard)
            m_factors[FactorActiveRiotGuards] += 1.0f;
        else if (object->m_type == WorldObject::TypeEntityPrisoner)
        {
            // Prisoner-typed objects for which ToPrisoner returns null are left out of every
            // count.
            if (Prisoner* prisoner = object->ToPrisoner())
                m_prisoners.push_back(prisoner);
        }
    }
    size_t count = m_prisoners.size();
    for (size_t k = 0; k < count; ++k)
    {
        // The guard keeps the look-ahead index inside the list near its end.
        if (k + kPrisonerAhead < count)
            PrefetchPrisoner(*m_prisoners[k + kPrisonerAhead]);
        Prisoner* prisoner = m_prisoners[k];
        // The stored boiling point is what IsCookingAt later compares with the temperature.
        prisoner->m_boilingPoint = DetermineBoilingPoint(prisoner);
        int contribution = DeterminePrisonerContribution(prisoner);
        if (contribution < 0)
            m_factors[FactorHappyPrisoners] += 1.0f;
        else if (contribution > 0)
            m_factors[FactorUnhappyPrisoners] += 1.0f;
        // During a prison lockdown this counts prisoners who are not locked down and are neither
        // asleep nor incapacitated. Each adds heat at weight 30.
        if (prisonLockdown && !prisoner->IsLockedDown() && !prisoner->IsSleeping() && !prisoner->IsIncapacitated())
            m_factors[FactorLockedUpPrisoners] += 1.0f;
        if (prisoner->IsMisbehaving() && prisoner->m_misbehavior == Prisoner::MisbehaviorRioting)
            m_factors[FactorRiotingPrisoners] += 1.0f;
        if (prisoner->m_statusEffects.HasStatusEffect(StatusEffectGoodFood))
            m_factors[FactorWellFedPrisoners] += 1.0f;
        if (prisoner->m_statusEffects.HasStatusEffect(StatusEffectSuppressed))
            m_factors[FactorSuppressedPrisoners] += 1.0f;
    }
}

float Thermometer::DetermineBoilingPoint(const Prisoner* prisoner) const
{
    if (!prisoner)
        return 0.0f;
    const Biography& bio = prisoner->m_bio;
    // Years left is sentence minus served, truncated and capped at 40. A sentence of 10 with 3.5
    // served gives 6.
    int remaining = std::min(static_cast<int>(static_cast<float>(bio.m_sentence) - bio.m_served), kMaxRemainingYears);
    // A 30-year-old with 6 years left, 2 family, 3 convictions, 3.5 served and no damage gets 21 +
    // 60 - 3 + 4 - 3 + 1.75 = 80.75. Damage raises the point by 50 per unit, so a hurt man needs
    // more heat to cook.
    float b = kAgeWeight * bio.m_age + kBaseBoilingPoint - kRemainingSentenceWeight * static_cast<float>(remaining) +
              kFamilyWeight * static_cast<float>(bio.m_family.Size()) -
              kConvictionWeight * static_cast<float>(bio.m_convictions.Size()) + kServedWeight * bio.m_served +
              kDamageWeight * prisoner->m_damage;
    for (const TraitWeight& entry : kTraitWeights)
    {
        if (bio.HasTrait(entry.trait))
            b += entry.weight;
    }
    if (prisoner->IsArmed())
        b += kArmedWeight;
    if (prisoner->m_shackled)
        b += kShackledWeight;
    if (prisoner->IsLockedDown())
        b += kLockedDownWeight;
    for (int effect = 0; effect < NumStatusEffects; ++effect)
    {
        if (prisoner->m_statusEffects.HasStatusEffect(effect))
            b += kStatusEffectWeights[effect];
    }

    World* world = TheWorld();
    int x = GridNavigationSystem::CellCoordinate(prisoner->m_pos.x);
    int y = GridNavigationSystem::CellCoordinate(prisoner->m_pos.y);
    // Manned stations of his sector calm him as much as guards walking by.
    float guards = static_cast<float>(world->m_influenceSystem->GetInfluence(x, y, InfluenceCell::TypeGuards));
    if (const Sector* sector = world->m_sectorSystem->GetSector(x, y))
        guards = std::max(guards, static_cast<float>(sector->CountActiveGuards()));
    b += kGuardWeight * guards;
    // A cell whose doorsCrossed count is zero lowers the point by 10.
    if (world->m_sectorSystem->GetCell(x, y).m_doorsCrossed == 0)
        b += kInTheOpenWeight;
    if (!world->m_visibilitySystem->IsVisible(prisoner->m_pos, true))
        b += kUnseenWeight;
    float violence = static_cast<float>(world->m_influenceSystem->GetInfluence(x, y, InfluenceCell::TypeFighting));
    // Any nonzero fighting influence costs 10, and each unit costs 2 more up to 25, so violence
    // lowers the point by at most 35.
    if (violence != 0.0f)
        b += kViolenceNearWeight;
    b -= std::min(kViolenceWeight * violence, kMaxViolence);

    // Each prisoner's own id sets the phase, so moods peak at different times, swinging by up to
    // 10 either way.
    float phase = static_cast<float>(prisoner->m_id.m_uniqueId + prisoner->m_id.m_index);
    b += kMoodSwing * std::sin(kMoodSwingRate * static_cast<float>(world->m_timeIndex) + phase);
    return std::clamp(b, kMinBoilingPoint, kMaxBoilingPoint);
}

int Thermometer::DeterminePrisonerContribution(const Prisoner* prisoner) const
{
    // Null, sleeping and shackled prisoners count as neither happy nor unhappy.
    if (!prisoner || prisoner->IsSleeping() || prisoner->m_shackled)
        return 0;
    if (prisoner->IsMisbehaving())
        return 1;
    int failed = 0;
    int severe = 0;
    int pressing = 0;
    // Damage above 0.5, or a false result from CountNeedStates, counts as content. This check runs
    // only after misbehaviour has been ruled out.
    if (prisoner->m_damage > 0.5f || !prisoner->CountNeedStates(failed, severe, pressing))
        return -1;
    // One failed need makes him unhappy. Otherwise, any severe need or more than one pressing need
    // makes him neutral. So 0 failed, 0 severe and 1 pressing gives -1, while 2 pressing gives 0.
    if (failed > 0)
        return 1;
    if (severe > 0 || pressing > 1)
        return 0;
    return -1;
}

bool Thermometer::IsCookingAt(const Prisoner* prisoner, float margin) const
{
    // The margin lowers the threshold. With a boiling point of 80 and a temperature of 72, he is
    // close to cooking (margin 10) but not cooking (margin 0).
    return prisoner && m_temperature >= prisoner->m_boilingPoint - margin && !IsSleepingOrHeld(prisoner);
}

bool Thermometer::IsCooking(const Prisoner* prisoner) const
{
    return IsCookingAt(prisoner, 0.0f);
}

bool Thermometer::IsCloseToCooking(const Prisoner* prisoner) const
{
    return IsCookingAt(prisoner, kCloseToCookingMargin);
}

bool Thermometer::IsRiotUnderway() const
{
    // The rioter count is a float recounted each update, so a riot is underway while at least
    // three prisoners are rioting.
    return m_factors[FactorRiotingPrisoners] >= static_cast<float>(RiotRioters);
}

void Thermometer::Notify(int factor)
{
    // Factors other than the three decaying counters are ignored, since the next update would zero
    // them anyway.
    if (IsRecentCounter(factor))
        m_factors[factor] += 1.0f;
}

bool Thermometer::IsRecentCounter(int factor)
{
    return factor == FactorRecentDeaths || factor == FactorRecentPunishments || factor == FactorRecentSearches;
}

bool Thermometer::FactorRevealed(int /*factor*/)
{
    return true;
}

std::string Thermometer::GetFactorName(int factor)
{
    // Out-of-range factors get an empty name.
    return factor >= 0 && factor < NumFactors ? s_thermometerFactorNames[factor] : "";
}

// ---- Riot music ----------------------------------------------------------------------

void Thermometer::UpdateRiotMusic()
{
    // Without a sound system nothing is started, faded or stopped here.
    if (!g_soundSystem)
        return;
    World* world = TheWorld();
    int riotGuards = world->m_supplyChain->m_onSite[WorldObject::TypeEntityRiotGuard];
    float frameTime = static_cast<float>(GetFrameTime());
    if (IsRiotUnderway())
    {
        // From silence or calm-down, each loop that is unset or no longer playing is triggered
        // again, and the riot timer restarts from zero.
        if (m_musicPhase == MusicSilent || m_musicPhase == MusicCalmingDown)
        {
            for (int loop = 0; loop < NumMusicLoops; ++loop)
            {
                if (m_musicSounds[loop] == -1 || !g_soundSystem->IsSoundPlaying(m_musicSounds[loop]))
                    m_musicSounds[loop] = g_soundSystem->TriggerEvent(kMusicObject, kMusicLoops[loop]);
            }
            m_musicPhase = MusicRiot;
            m_musicTimer = 0.0f;
        }
        // Once riot guards are on site the phase stays with guards until the riot ends, even if
        // they leave. The transition plays only once.
        if (riotGuards > 0 && m_musicPhase != MusicRiotWithGuards)
        {
            g_soundSystem->TriggerEvent(kMusicObject, "RiotTransition1To2");
            m_musicPhase = MusicRiotWithGuards;
        }
        // The timer measures the riot in real frame time, and the calm-down later reuses it.
        m_musicTimer += frameTime;
    }
    else
    {
        if (m_musicPhase == MusicRiot || m_musicPhase == MusicRiotWithGuards)
        {
            g_soundSystem->TriggerEvent(kMusicObject, "RiotTransition2To3");
            m_musicPhase = MusicCalmingDown;
            // A 200-second riot calms down for 60 seconds; a 20-second riot calms down for 20.
            m_musicTimer = std::min(m_musicTimer, kMaxCalmDown);
        }
        if (m_musicPhase == MusicCalmingDown)
        {
            m_musicTimer -= frameTime;
            // When the calm-down ends the phase goes silent. MixRiotMusic then fades every loop
            // out and stops them.
            if (m_musicTimer <= 0.0f)
            {
                g_soundSystem->TriggerEvent(kMusicObject, "RiotTransition3To0");
                m_musicPhase = MusicSilent;
            }
        }
    }
    MixRiotMusic(frameTime);
}

void Thermometer::MixRiotMusic(float frameTime)
{
    // Mixes whichever loops are playing: a loop that failed to start must
    // not keep the others from fading, nor from being stopped.
    SoundSystem::Lock lock(g_soundSystem);
    SoundInstance* loops[NumMusicLoops] = {};
    bool any = false;
    for (int loop = 0; loop < NumMusicLoops; ++loop)
    {
        if (m_musicSounds[loop] == -1)
            continue;
        loops[loop] = g_soundSystem->GetSoundInstance(m_musicSounds[loop]);
        any = any || loops[loop];
    }
    // If no loop instance can be found, the ids are only cleared in the silent phase. In other
    // phases they are kept so later frames can retry.
    if (!any)
    {
        if (m_musicPhase == MusicSilent)
            StopRiotMusic();
        return;
    }

    // Volumes run from 0 to 10. Silence fades each loop by 10/7.5 per second, so a full loop
    // empties in 7.5 seconds. Calm-down drops loops 0 and 1 at 10/6 per second and raises loop 2
    // at 1.75 times that. Riot and guard phases fade at 2.5 per second, and the guard phase raises
    // loop 1 at 4.375 per second.
    float g = frameTime * kMusicRate;
    float h = g * kMusicSlowFade;
    float change[NumMusicLoops] = {};
    bool setFirst = false;
    switch (m_musicPhase)
    {
        case MusicSilent:
            change[0] = change[1] = change[2] = -g / kMusicSilenceTime;
            break;
        case MusicRiot:
            setFirst = true;
            change[1] = change[2] = -h;
            break;
        case MusicRiotWithGuards:
            change[0] = change[2] = -h;
            change[1] = kMusicRise * h;
            break;
        case MusicCalmingDown:
            change[0] = change[1] = -g / kMusicCalmTime;
            change[2] = kMusicRise * g / kMusicCalmTime;
            break;
    }

    bool allSilent = true;
    for (int loop = 0; loop < NumMusicLoops; ++loop)
    {
        SoundInstance* instance = loops[loop];
        if (!instance)
            continue;
        SoundParameter& volume = instance->m_volume;
        volume.m_type = SoundParameter::TypeFixedValue;
        // In the riot phase loop 0 jumps straight to full volume. Every other loop moves from its
        // current level by its change.
        float value = loop == 0 && setFirst ? kMaxMusicVolume : volume.m_outputLow + change[loop];
        volume.m_outputLow = std::clamp(value, 0.0f, kMaxMusicVolume);
        allSilent = allSilent && volume.m_outputLow <= 0.0f;
    }
    // The loops are stopped only in the silent phase and only once every found loop has reached
    // zero. This lets the fade-out finish first.
    if (m_musicPhase == MusicSilent && allSilent)
        StopRiotMusic();
}

void Thermometer::StopRiotMusic()
{
    // Every id is reset to -1 even without a sound system, so later starts always trigger fresh
    // loops.
    for (int& sound : m_musicSounds)
    {
        if (sound != -1 && g_soundSystem)
            g_soundSystem->StopAllSounds(sound, false);
        sound = -1;
    }
}
