/*
 * Schedules one prisoner delivery a day at a set minute, sizes it, and orders it through the
 * supply chain whenever any category is requested; none of this runs while a campaign is running.
 * Each new prisoner's category is drawn from weights: either the automatic intake's blend, which
 * shifts with the game day, or the player's requested categories. Queued named-character transfers
 * are given to new prisoners first in, first out. Each update also rebuilds the list of prisoners
 * close to release. The schedule and request flags are registered with the data registry.
 */
#include "world/people/intake_system.h"

#include <algorithm>
#include <cmath>

#include "data_registry.h"
#include "debug/debug_utils.h"
#include "math/random.h"
#include "profiler/profiler.h"
#include "world/people/biography_generator.h"
#include "world/people/name_in_the_game.h"
#include "world/object_prefetch.h"
#include "world/people/prisoner.h"
#include "world/work/supply_chain.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// The world's time index counts minutes.
constexpr double kMinutesPerDay = 1440.0;
// Automatic intake shifts from light to heavy prisoners over these days.
constexpr float kBlendDays = 5.0f;
constexpr float kStartWeights[Prisoner::NumCategories] = {0.0f, 60.0f, 40.0f, 0.0f};
constexpr float kEndWeights[Prisoner::NumCategories] = {0.0f, 20.0f, 40.0f, 40.0f};
// Every requested category gets the same weight, so each requested one is equally likely.
constexpr int kRequestedWeight = 100;
// The clamp bound keeps a weight within the range of an int.
constexpr float kMaxWeight = 1.0e8f;

// Larger prisons take larger intakes: the cap on a random intake by the
// map's width in cells.
struct IntakeCap
{
    int maxWidth;
    int cap;
};
// Widths up to 100 cells are capped at 16, up to 150 at 24, and anything wider at 32. Entries must
// stay in ascending width.
constexpr IntakeCap kIntakeCaps[] = {{100, 16}, {150, 24}};
constexpr int kWidestIntakeCap = 32;

// A transferred character is a grown man of 20 to 49.
constexpr int kTransferAgeFirst = 20;
// rand % 30 gives 0 to 29, so ages run from 20 to 49.
constexpr int kTransferAgeSpan = 30;

// Takes the first entry whose width bound is not exceeded: a width of 120 gives 24.
int IntakeCapForWidth(int width)
{
    for (const IntakeCap& entry : kIntakeCaps)
    {
        if (width <= entry.maxWidth)
            return entry.cap;
    }
    return kWidestIntakeCap;
}

// Truncates: a time of 2000 minutes is day 1.
int GameDay(double timeIndex)
{
    return static_cast<int>(timeIndex / kMinutesPerDay);
}
}  // namespace

void IntakeSystem::RegisterData(DataRegistry& registry)
{
    registry.RegisterData("Intake.next", &m_nextIntake);
    registry.RegisterData("Intake.numPrisoners", &m_numPrisoners);
    registry.RegisterData("Intake.reqMin", &m_requestMinSec);
    registry.RegisterData("Intake.reqNormal", &m_requestNormal);
    registry.RegisterData("Intake.reqMax", &m_requestMaxSec);
}

void IntakeSystem::Initialise()
{
}

// A negative m_nextIntake only schedules, with no delivery. A due intake is delivered if prisoners
// are requested, then the next one is scheduled.
void IntakeSystem::Update(float /*elapsed*/)
{
    if (IsCampaignRunning())
        return;
    ProfileObject profile("IntakeSystem");
    World* world = TheWorld();
    if (m_nextIntake < 0.0f)
    {
        CalculateNextIntake();
    }
    else if (m_nextIntake <= world->m_timeIndex)
    {
        if (PrisonersRequested())
            DeliverIntake();
        CalculateNextIntake();
    }
    ListReleasedSoon();
    // All three flags are forced on while automatic intake is enabled; nothing here clears them
    // when it is turned off.
    if (world->m_enabledIntake)
        m_requestMinSec = m_requestNormal = m_requestMaxSec = true;
}

// Snaps to today's intake minute and moves on a day if that has passed. With a minute of 480 and
// now at 2000: 2000 - 560 + 480 = 1920, which is not after 2000, so the result is 3360.
void IntakeSystem::CalculateNextIntake()
{
    World* world = TheWorld();
    double now = world->m_timeIndex;
    double next = now - std::fmod(now, kMinutesPerDay) + IntakeMinuteOfDay;
    if (now >= next)
        next += kMinutesPerDay;
    m_nextIntake = static_cast<float>(next);

    m_numPrisoners = BaseIntakeSize;
    // A random size from 0 to cap-1, raised to at least BaseIntakeSize.
    if (GameDay(now) >= FirstRandomIntakeDay)
    {
        int cap = IntakeCapForWidth(world->m_numCellsX);
        m_numPrisoners = std::max(static_cast<int>(g_random.rand() % static_cast<uint64_t>(cap)), BaseIntakeSize);
    }
}

void IntakeSystem::DeliverIntake()
{
    if (m_numPrisoners > 0)
        TheWorld()->m_supplyChain->OrderObject(WorldObject::TypeEntityPrisoner, m_numPrisoners);
}

bool IntakeSystem::PrisonersRequested() const
{
    return m_requestMinSec || m_requestNormal || m_requestMaxSec || TheWorld()->m_enabledIntake;
}

void IntakeSystem::GeneratePrisonerCategory(Prisoner* prisoner)
{
    if (!prisoner)
        return;
    const World* world = TheWorld();
    int weights[Prisoner::NumCategories] = {};
    if (world->m_enabledIntake)
    {
        // Not clamped: past the last day the blend overshoots on purpose.
        float f = static_cast<float>(GameDay(world->m_timeIndex)) / kBlendDays;
        for (int i = 0; i < Prisoner::NumCategories; ++i)
        {
            // A clock read from a damaged file may be years ahead.
            float weight = std::clamp(kStartWeights[i] * (1.0f - f) + kEndWeights[i] * f, -kMaxWeight, kMaxWeight);
            weights[i] = static_cast<int>(weight);
        }
    }
    else
    {
        weights[Prisoner::CategoryMinSec] = m_requestMinSec ? kRequestedWeight : 0;
        weights[Prisoner::CategoryNormal] = m_requestNormal ? kRequestedWeight : 0;
        weights[Prisoner::CategoryMaxSec] = m_requestMaxSec ? kRequestedWeight : 0;
    }

    // Picks the first category whose running total exceeds x, where x is in [0, sum). With weights
    // 0, 44, 40, 16 and x = 50 that is category 2. A zero sum leaves the prisoner Normal.
    unsigned int sum = 0;
    for (int weight : weights)
        sum += static_cast<unsigned int>(weight);
    int category = Prisoner::CategoryNormal;
    if (sum != 0)
    {
        long long x = static_cast<long long>(g_random.rand() % sum);
        long long running = 0;
        for (int i = 0; i < Prisoner::NumCategories; ++i)
        {
            running += weights[i];
            if (running > x)
            {
                category = i;
                break;
            }
        }
    }
    prisoner->m_category = category;

    // The oldest queued transfer goes to this prisoner and leaves the queue.
    if (m_transfers.Size() > 0)
    {
        NameInTheGame* character = m_transfers[0];
        m_transfers.RemoveData(0);
        ApplyTransfer(prisoner, *character);
    }
}

// Identity comes from the character and the age is random. A character with a mugshot and a valid
// body keeps that body in civilian clothes; any other character gets a generated body. Convictions
// and family follow the category, and the subtype follows the body type.
void IntakeSystem::ApplyTransfer(Prisoner* prisoner, const NameInTheGame& character)
{
    BiographyGenerator& generator = *TheWorld()->m_biographyGenerator;
    Biography& bio = prisoner->m_bio;
    generator.GiveIdentity(character, bio);
    bio.m_age = static_cast<float>(kTransferAgeFirst + static_cast<int>(g_random.rand() % kTransferAgeSpan));
    // A character without a body of his own would arrive with none to draw:
    // he gets a generated one, as one without a mugshot does.
    if (character.m_bodyType != NameInTheGame::NoBody && !character.HasBody())
        AppDebugOut("IntakeSystem WARNING : named character %d has body %d, outside 0 to %d; he gets a generated "
                    "body\n",
                    character.m_id, character.m_bodyType, NameInTheGame::NumBodyTypes - 1);
    if (!character.m_mugshotPath.empty() && character.HasBody())
        bio.m_civilianClothes = true;
    else
        generator.GenerateBody(bio, prisoner->m_category);
    generator.GenerateConvictions(bio, prisoner->m_category);
    generator.GenerateFamily(bio, prisoner->m_category);
    prisoner->m_subType = bio.m_bodyType;
}

// Null characters and characters already queued are ignored.
void IntakeSystem::RequestNITGPrisonerTransfer(NameInTheGame* character)
{
    if (character && !IsNITGTransferring(character))
        m_transfers.PutData(character);
}

bool IntakeSystem::IsNITGTransferring(const NameInTheGame* character) const
{
    for (int i = 0; i < m_transfers.Size(); ++i)
    {
        if (m_transfers[i] == character)
            return true;
    }
    return false;
}

// Rebuilt from scratch each update, skipping invalid slots. A prisoner is listed when his
// remaining years, converted to minutes, are at most ReleasedSoonMinutes.
void IntakeSystem::ListReleasedSoon()
{
    m_releasedSoon.Empty();
    World* world = TheWorld();
    for (int i = 0; i < world->m_objects.Size(); ++i)
    {
        PrefetchObjectState(world->m_objects, i + kObjectPrefetchAhead);
        WorldObject* object = world->m_objects.ValidIndex(i) ? world->m_objects[i] : nullptr;
        auto* prisoner =
            object && object->m_type == WorldObject::TypeEntityPrisoner ? object->ToPrisoner() : nullptr;
        if (!prisoner)
            continue;
        const Biography& bio = prisoner->m_bio;
        if ((static_cast<float>(bio.m_sentence) - bio.m_served) * Prisoner::SentenceYearMinutes <= ReleasedSoonMinutes)
            m_releasedSoon.PutData(prisoner->m_id);
    }
}
