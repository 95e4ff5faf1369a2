#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "people_fixture.h"
#include "sound_fixture.h"
#include "world/grid_navigation_system.h"
#include "world/people/doctor.h"
#include "world/people/guard.h"
#include "world/people/prisoner.h"
#include "world/security/danger_map.h"
#include "world/security/squad_system.h"
#include "world/work/penalty_system.h"
#include "world_sound_game.h"

namespace
{

// A doctor and the wounded, with a sound system that plays the doctors'
// sounds; the doctor, route finder, clock and penalties are stepped by hand.
class DoctorTest : public PeopleFixture
{
public:
    void SetUp() override
    {
        MakeWorld(40, 20);
        m_sound.Start(&m_game);
        m_sound.m_samples->AddSample("beep", 1, 1000, 1000);
        // The test's own design alone, so that it plays whatever the shipped one says.
        g_soundSystem->GetBlueprints().ClearAll();
        std::string design;
        for (const char* type : {"Doctor", "Paramedic"})
        {
            design += std::string("OBJECT ") + type + "\n EVENT " + Doctor::HealEvent +
                      "\n  SOUNDNAME beep\n  POSITIONTYPE 1\n  LOOPTYPE 1\n END\n EVENT " + Doctor::MoveOrderEvent +
                      "\n  SOUNDNAME beep\n  POSITIONTYPE 2\n END\nEND\n";
        }
        ReadDesign(g_soundSystem->GetBlueprints(), design);
        m_doctor = Person<Doctor>(WorldObject::TypeEntityDoctor, 5.5f, 5.5f);
        ASSERT_NE(m_doctor, nullptr);
    }
    void TearDown() override
    {
        // The doctor silences his sound as he goes, while the system lives.
        PeopleFixture::TearDown();
        m_sound.Stop();
    }

    // Hurt as a blow would leave him, with the penalty it earns.
    Entity* Wounded(int type, float x, float y, float damage)
    {
        Entity* person = Person(type, x, y);
        EXPECT_NE(person, nullptr);
        if (!person)
            return nullptr;
        person->m_damage = damage;
        Penalties().NotifyInjury(person, nullptr);
        m_wounded.push_back(person->m_id);
        return person;
    }

    void Step(Doctor& doctor)
    {
        doctor.Update(kFrame);
        RunRoutes();
        m_world->m_timeIndex += kFrame;
        Penalties().Update(kFrame);
    }

    // Steps until the doctor holds his patient; false when he never does.
    bool StepUntilHeld(Doctor& doctor, int maxFrames = 600)
    {
        for (int frame = 0; frame < maxFrames; ++frame)
        {
            Step(doctor);
            if (doctor.IsActive() && doctor.m_carrying == doctor.m_patient)
                return true;
        }
        return false;
    }

    bool HealSoundPlaying(int handle) { return handle != -1 && g_soundSystem->IsSoundPlaying(handle); }

    // For the table's cases.
    World& Map() { return *m_world; }
    PenaltySystem& Penalties() { return *m_world->m_penaltySystem; }
    const Penalty* PenaltyOf(const Entity& person)
    {
        for (int i = 0; i < Penalties().GetPenalties().Size(); ++i)
        {
            const Penalty* penalty = Penalties().GetPenalties()[i];
            if (penalty->m_objectId == person.m_id)
                return penalty;
        }
        return nullptr;
    }

    WorldSoundGame m_game;
    RecordingSoundSystem m_sound;
    Doctor* m_doctor = nullptr;
    std::vector<ObjectId> m_wounded;  // in the order placed
};

TEST_F(DoctorTest, HealsTheWoundedWholeWithOneHealingSoundAndRegradesHisPenalty)
{
    Entity* near = Wounded(WorldObject::TypeEntityWorkman, 9.5f, 5.5f, 0.7f);
    // Out of the doctor's sight: left to his wounds.
    Entity* far = Wounded(WorldObject::TypeEntityWorkman, 30.5f, 15.5f, 0.35f);
    ASSERT_TRUE(near && far);
    const float injuredAt = static_cast<float>(m_world->m_timeIndex);

    float heldAt = -1.0f;
    float wholeAt = -1.0f;
    int soundStarts = 0;
    int lastHandle = -1;
    int playedHandle = -1;
    for (int frame = 0; frame < 2000 && wholeAt < 0.0f; ++frame)
    {
        Step(*m_doctor);
        const float now = static_cast<float>(m_world->m_timeIndex);
        if (heldAt < 0.0f && m_doctor->m_carrying == near->m_id)
            heldAt = now;
        if (m_doctor->m_healSound != -1 && m_doctor->m_healSound != lastHandle)
        {
            ++soundStarts;
            playedHandle = m_doctor->m_healSound;
        }
        lastHandle = m_doctor->m_healSound;
        if (near->m_damage < 1.0e-6f)
            wholeAt = now;
    }
    ASSERT_GE(heldAt, 0.0f) << "never held";
    ASSERT_GE(wholeAt, 0.0f) << "never healed";
    // 0.02 every 0.2 heals 0.7 in 7, after what is left of the search's countdown.
    EXPECT_GE(wholeAt - heldAt, 7.0f - kFrame);
    EXPECT_LE(wholeAt - heldAt, 7.0f + Doctor::SearchInterval + kFrame);
    EXPECT_EQ(soundStarts, 1);
    EXPECT_EQ(m_doctor->m_healSound, -1);
    EXPECT_FALSE(HealSoundPlaying(playedHandle));
    EXPECT_FALSE(m_doctor->IsActive());
    EXPECT_FALSE(m_doctor->IsCarryingSomething());
    EXPECT_FALSE(near->IsBeingCarried());
    EXPECT_FLOAT_EQ(far->m_damage, 0.35f);

    // Healed to nothing, the pending injury is graded None and dropped.
    Penalties().Update(0.0f);
    EXPECT_EQ(PenaltyOf(*near), nullptr);
    while (m_world->m_timeIndex < injuredAt + 61.0f)
        Step(*m_doctor);
    EXPECT_FLOAT_EQ(Penalties().GetPoints(), 1.0f);
    ASSERT_NE(PenaltyOf(*far), nullptr);
    EXPECT_EQ(PenaltyOf(*far)->m_event, Penalty::EventInjury);
    EXPECT_TRUE(PenaltyOf(*far)->m_committed);
}

TEST_F(DoctorTest, ChoosesTheMostUrgentOfTheWoundedInSight)
{
    constexpr int kWorkman = WorldObject::TypeEntityWorkman;
    constexpr int kGuard = WorldObject::TypeEntityGuard;
    constexpr int kPrisoner = WorldObject::TypeEntityPrisoner;
    struct Wound
    {
        int type;
        float x;
        float damage;
    };
    // The doctor stands at (10.5, 8.5), the wounded on his row; the nearby
    // list runs column by column, so the left one is listed first.
    const struct
    {
        const char* name;
        std::vector<Wound> wounded;
        int chosen;  // index into wounded, -1 for nobody
        bool firstActive = false;     // the first is a guard dealing with an incident
        bool firstInDanger = false;   // the first stands in a very dangerous cell
    } cases[] = {
        {"damage 0.1 is no wound", {{kWorkman, 11.5f, 0.1f}}, -1},
        {"just above 0.1 is", {{kWorkman, 11.5f, 0.11f}}, 0},
        {"the dead are past help", {{kWorkman, 11.5f, 1.0f}}, -1},
        {"an actor is acting", {{WorldObject::TypeEntityActor, 11.5f, 0.5f}}, -1},
        {"beyond five cells", {{kWorkman, 16.5f, 0.9f}}, -1},
        {"a guard dealing with an incident", {{kGuard, 11.5f, 0.5f}}, -1, true},
        {"a prisoner in a very dangerous cell", {{kPrisoner, 11.5f, 0.5f}}, -1, false, true},
        {"the worse wound at the same distance", {{kWorkman, 8.5f, 0.6f}, {kWorkman, 12.5f, 0.3f}}, 0},
        {"a prisoner counts a quarter", {{kPrisoner, 9.5f, 0.9f}, {kWorkman, 12.5f, 0.5f}}, 1},
        // Guard 0.4 at 2 and prisoner 0.8 at 1 both score 0.2: the first listed wins.
        {"a tie goes to the guard listed first", {{kGuard, 8.5f, 0.4f}, {kPrisoner, 11.5f, 0.8f}}, 0},
        {"a tie goes to the prisoner listed first", {{kPrisoner, 9.5f, 0.8f}, {kGuard, 12.5f, 0.4f}}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeWorld(30, 20);
        auto* doctor = Person<Doctor>(WorldObject::TypeEntityDoctor, 10.5f, 8.5f);
        ASSERT_NE(doctor, nullptr);
        m_wounded.clear();
        for (const Wound& wound : c.wounded)
            ASSERT_NE(Wounded(wound.type, wound.x, 8.5f, wound.damage), nullptr);
        if (c.firstActive)
            dynamic_cast<Guard&>(*m_world->GetObject(m_wounded[0])).m_active = true;
        if (c.firstInDanger)
            m_world->m_dangerMap->AddDanger(static_cast<int>(c.wounded[0].x), 8, DangerMap::VeryDangerousLevel);

        EXPECT_EQ(doctor->SearchForWounded(), c.chosen >= 0);
        if (c.chosen >= 0)
            EXPECT_EQ(doctor->m_patient, m_wounded[static_cast<size_t>(c.chosen)]);
        else
            EXPECT_FALSE(doctor->m_patient.IsValid());
    }
}

TEST_F(DoctorTest, AMoveOrderLetsGoOfThePatientAndSilencesTheTreatment)
{
    Entity* patient = Wounded(WorldObject::TypeEntityWorkman, 7.5f, 5.5f, 0.9f);
    ASSERT_NE(patient, nullptr);
    ASSERT_TRUE(StepUntilHeld(*m_doctor));
    // The route to the patient may end on his cell whatever stands there.
    m_doctor->m_dest = patient->m_pos;
    EXPECT_NE(m_doctor->DetermineRoutingFlags() & GridNavigationSystem::FlagEnterDestination, 0);
    Step(*m_doctor);
    const int healing = m_doctor->m_healSound;
    ASSERT_TRUE(HealSoundPlaying(healing));

    m_doctor->PlayerSetsTarget(12.5f, 9.5f, ObjectId());
    EXPECT_FALSE(m_doctor->IsActive());
    EXPECT_FALSE(m_doctor->IsCarryingSomething());
    EXPECT_FALSE(patient->IsBeingCarried());
    EXPECT_FALSE(HealSoundPlaying(healing));
    EXPECT_EQ(g_soundSystem->NumInstances(SoundObjectId(), "Doctor MoveOrderIssued"), 1);
    EXPECT_EQ(m_doctor->DetermineRoutingFlags() & GridNavigationSystem::FlagEnterDestination, 0);

    for (int frame = 0; frame < 600 && m_doctor->HasOrder(); ++frame)
        Step(*m_doctor);
    EXPECT_FALSE(m_doctor->HasOrder());
    EXPECT_LE((m_doctor->m_pos - Vector2(12.5f, 9.5f)).Mag(), 0.1f);
    EXPECT_EQ(m_doctor->m_healSound, -1);
}

TEST_F(DoctorTest, AnOrderNoRouteReachesIsDropped)
{
    // A sealed box around the ordered spot.
    WallBox(20, 3, 24, 7);
    RebuildSectors();
    m_doctor->PlayerSetsTarget(22.5f, 5.5f, ObjectId());
    // One update asks for the route, the next hears that there is none.
    Step(*m_doctor);
    EXPECT_TRUE(m_doctor->HasOrder());
    Step(*m_doctor);
    EXPECT_FALSE(m_doctor->HasOrder());
    // He goes back to his own business, not on at the walls.
    const Vector2 stopped = m_doctor->m_pos;
    Step(*m_doctor);
    EXPECT_FALSE(m_doctor->m_dest == Vector2(22.5f, 5.5f));
    EXPECT_LT((m_doctor->m_pos - stopped).Mag(), 1.0f);
}

TEST_F(DoctorTest, TheHealingSoundStopsWheneverHeHoldsNoPatient)
{
    const struct
    {
        const char* name;
        std::function<void(DoctorTest&)> interrupt;
    } cases[] = {
        {"ordered away", [](DoctorTest& t) { t.m_doctor->PlayerSetsTarget(15.5f, 12.5f, ObjectId()); }},
        {"knocked out", [](DoctorTest& t) { t.m_doctor->m_damage = WorldObject::BrokenDamage + 0.1f; }},
        {"killed", [](DoctorTest& t) { t.m_doctor->m_damage = Entity::DeadDamage; }},
        {"the patient dies", [](DoctorTest& t) { t.Map().GetObject(t.m_doctor->m_patient)->m_damage = 1.0f; }},
        {"the patient is deleted", [](DoctorTest& t) { t.Map().RemoveObject(t.m_doctor->m_patient); }},
        // The doctor takes his sound with him.
        {"the doctor is deleted",
         [](DoctorTest& t)
         {
             t.Map().RemoveObject(t.m_doctor->m_id);
             t.m_doctor = nullptr;
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeWorld(40, 20);
        m_doctor = Person<Doctor>(WorldObject::TypeEntityDoctor, 5.5f, 5.5f);
        ASSERT_NE(Wounded(WorldObject::TypeEntityWorkman, 6.5f, 5.5f, 0.9f), nullptr);
        ASSERT_TRUE(StepUntilHeld(*m_doctor));
        Step(*m_doctor);
        const int healing = m_doctor->m_healSound;
        ASSERT_TRUE(HealSoundPlaying(healing));
        c.interrupt(*this);
        if (m_doctor)
        {
            Step(*m_doctor);
            EXPECT_EQ(m_doctor->m_healSound, -1);
        }
        EXPECT_FALSE(HealSoundPlaying(healing));
    }
}

TEST_F(DoctorTest, AParamedicWithoutASquadLeavesByTheRoad)
{
    // The road runs down the map's right-hand side.
    m_world->m_originW = m_world->m_numCellsX;
    auto* kept = Person<Doctor>(WorldObject::TypeEntityParamedic, 8.5f, 5.5f);
    auto* dismissed = Person<Doctor>(WorldObject::TypeEntityParamedic, 10.5f, 5.5f);
    ASSERT_TRUE(kept && dismissed);
    SquadSystem& squads = *m_world->m_squadSystem;
    ASSERT_TRUE(squads.AddSquadMember(squads.NewSquad(MaterialLibrary::CalloutParamedics), kept->m_id));
    const Vector2 keptFrom = kept->m_pos;

    for (int frame = 0; frame < 2000 && !dismissed->m_delete; ++frame)
    {
        kept->Update(kFrame);
        dismissed->Update(kFrame);
        RunRoutes();
    }
    EXPECT_TRUE(dismissed->m_delete);
    int roadX = 0;
    int roadY = 0;
    m_world->GetRoadPosition(roadX, roadY);
    EXPECT_LT((dismissed->m_pos - Vector2(roadX - 0.5f, m_world->m_numCellsY - 0.5f)).Mag(), 0.6f);
    // A paramedic with his crew neither leaves nor wanders off.
    EXPECT_FALSE(kept->m_delete);
    EXPECT_LT((kept->m_pos - keptFrom).Mag(), 0.5f);
}

}  // namespace
