#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "misconduct_roads_fixture.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/thermometer.h"
#include "world/room.h"
#include "world/security/misconduct_system.h"
#include "world/security/squad_system.h"
#include "world/work/finance_system.h"

// Whole roads of misconduct through the game: fights, solitary, dropped
// knives and riots, from the first blow to the time served.
namespace
{

class MisconductRoadsTest : public MisconductRoadsFixture
{
protected:
    // The most one frame of cooling takes off the temperature (the
    // thermometer's fastest rate): a temperature raised by it before every
    // frame is at least the one asked for when the prisoners look at it.
    static constexpr float kMostCoolingPerFrame = 10.0f * kFrame;

    MisconductSystem& Misconduct() { return *m_world->m_misconductSystem; }
    Thermometer& Temperature() { return *m_world->m_thermometer; }
    float RecentPunishments() { return Temperature().m_factors[Thermometer::FactorRecentPunishments]; }

    MisconductReport* ReportOf(const Prisoner& prisoner) { return Misconduct().GetReport(&prisoner); }
    // The first entry of the type on his record, or null.
    const MisconductEntry* EntryOf(const Prisoner& prisoner, int type)
    {
        const MisconductReport* report = ReportOf(prisoner);
        for (int i = 0; report && i < report->m_entries.Size(); ++i)
        {
            if (report->m_entries[i]->m_type == type)
                return report->m_entries[i];
        }
        return nullptr;
    }
    float Owed(const Prisoner& prisoner, int punishment)
    {
        const MisconductReport* report = ReportOf(prisoner);
        return report ? report->m_punishmentTimes[punishment] : -1.0f;
    }
    // The game time of the frame the last carried man first lay in the room.
    float m_enteredAt = -1.0f;

    bool HasJob(const Prisoner& prisoner, int type) { return Queue().LookupJob(prisoner.m_id, type) != nullptr; }

    template <class T = WorldObject>
    std::vector<T*> All(int type)
    {
        std::vector<T*> found;
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
        {
            if (m_world->m_objects.ValidIndex(i) && m_world->m_objects[i]->m_type == type)
                found.push_back(static_cast<T*>(m_world->m_objects[i]));
        }
        return found;
    }
    bool AnyGuardActive()
    {
        for (Guard* guard : m_guards)
            if (guard->m_active)
                return true;
        return false;
    }

    // Runs until he is set down in the room after being carried, looking on
    // after every frame; false when he never was carried or never arrived
    // in time. The frame he first lay in the room is kept.
    bool CarriedInto(Prisoner& prisoner, const Room* room, float minutes,
                     const std::function<void()>& look = [] {})
    {
        bool carried = false;
        m_enteredAt = -1.0f;
        const bool arrived = RunUntil(
            [&] {
                look();
                if (m_enteredAt < 0.0f && InRoom(prisoner, room))
                    m_enteredAt = Now();
                carried = carried || prisoner.IsBeingCarried();
                return carried && !prisoner.IsBeingCarried() && InRoom(prisoner, room);
            },
            minutes);
        return carried && arrived;
    }
};

// The prison every road runs in: each room where it should be, behind its
// door, and a way from Deliveries through the block into each.
TEST_F(MisconductRoadsTest, TheBlockHoldsItsRoomsBehindDoorsReachableFromDeliveries)
{
    const struct
    {
        const char* name;
        Room* room;
        int type;
        int cells;
    } rooms[] = {
        {"cell", m_cell, MaterialLibrary::ZoneCell, kCellW * kCellH},
        {"solitary", m_solitary, MaterialLibrary::ZoneSolitary, kSolitaryW * kSolitaryH},
        {"ward", m_ward, MaterialLibrary::ZoneMedicalWard, kWardW * kWardH},
        {"deliveries", m_deliveries, MaterialLibrary::ZoneDeliveries, kDeliveriesW * kDeliveriesH},
    };
    for (const auto& r : rooms)
    {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.room->m_roomType, r.type);
        EXPECT_EQ(r.room->m_cells.Size(), r.cells);
        const WorldPosition& inside = r.room->m_cells[r.room->m_cells.Size() - 1];
        // A guard, who may pass every door.
        Entity* walker = Person(WorldObject::TypeEntityGuard, kDeliveriesX + 0.5f, kDeliveriesY + 0.5f);
        ASSERT_NE(walker, nullptr);
        walker->m_dest.Set(inside.x + 0.5f, inside.y + 0.5f);
        ASSERT_TRUE(walker->PlotRouteToDestination());
        RunRoutes();
        const GridNavigationRoute* route = Route(walker->m_routeId);
        ASSERT_NE(route, nullptr);
        EXPECT_EQ(route->m_result, GridNavigationRoute::ResultFound) << "no way in";
        walker->m_delete = true;
    }
    EXPECT_FALSE(m_world->GetCell(kDeliveriesX, kDeliveriesY)->m_indoor);
    EXPECT_TRUE(m_world->GetCell(kCellX, kCellY)->m_indoor);
}

// A fights B in the hall: a guard on the look-out takes it on and strikes
// A until he gives up, shackles him and has him punished for the injury;
// he is carried to his cell, serves his lockdown there, and it counts as a
// recent punishment.
TEST_F(MisconductRoadsTest, AFighterIsSubduedCarriedToHisCellAndServesHisLockdown)
{
    Prisoner* a = Calm(kHallX, kHallY);
    Prisoner* b = Calm(kHallX + 1.0f, kHallY, false);
    ASSERT_TRUE(a && b);
    a->m_misbehavior = Prisoner::MisbehaviorFighting;
    a->m_targetObject = b->m_id;
    // A man struck by a guard may hit back before he gives up; the player's
    // policy lets that go, so that the fight alone is judged.
    Misconduct().m_policies[MisconductInjuredStaff].Set(PunishmentNone, 0, false, false);

    // Guards first look out within their spread of dt.
    ASSERT_TRUE(RunUntil([&] { return AnyGuardActive(); }, Guard::FirstLookOutSpread + kFrame));
    EXPECT_GE(m_spy.Played("Guard", Guard::AlertBeginEvent), 1);

    ASSERT_TRUE(RunUntil([&] { return a->m_shackled; }, 30.0f)) << "never subdued";
    EXPECT_FALSE(a->IsMisbehaving());
    EXPECT_GT(a->m_damage, 0.0f) << "shackled without a blow";
    const MisconductEntry* injury = EntryOf(*a, MisconductInjuredPrisoner);
    ASSERT_NE(injury, nullptr);
    EXPECT_TRUE(injury->m_convicted);
    EXPECT_FALSE(injury->m_punished);
    EXPECT_FLOAT_EQ(Owed(*a, PunishmentLockdown), 60.0f);
    EXPECT_FLOAT_EQ(Owed(*a, PunishmentSolitary), 0.0f);

    ASSERT_TRUE(CarriedInto(*a, m_cell, 30.0f))
        << "never brought to his cell; escort asked: " << HasJob(*a, WorkQueueItem::TypeEscortPrisoner)
        << ", at " << a->m_pos.x << ", " << a->m_pos.y;
    EXPECT_FALSE(HasJob(*a, WorkQueueItem::TypeEscortPrisoner));
    // Locked down from the frame after he is brought in.
    float before = RecentPunishments();
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Owed(*a, PunishmentLockdown) > 0.0f)
                before = RecentPunishments();
            return Owed(*a, PunishmentLockdown) <= 0.0f;
        },
        70.0f));
    EXPECT_NEAR(Now() - m_enteredAt, 60.0f, 0.5f);
    EXPECT_TRUE(InRoom(*a, m_cell));
    EXPECT_FALSE(a->m_shackled);
    EXPECT_TRUE(injury->m_punished);
    EXPECT_FALSE(a->IsLockedDown());
    // The frame's own fading is far below a tenth.
    EXPECT_NEAR(RecentPunishments() - before, 1.0f, 0.1f);
}

// A hurts a workman, not seriously: the policy gives him solitary. Moved
// to the Solitary room (as the pass that moves such men will), he is
// carried there, counted in solitary while he serves, and afterwards
// belongs in a cell again.
TEST_F(MisconductRoadsTest, HurtingAWorkmanEarnsSolitaryServedInTheSolitaryRoom)
{
    Prisoner* a = Calm(kHallX, kHallY);
    Entity* workman = Person(WorldObject::TypeEntityWorkman, kHallX + 1.0f, kHallY);
    ASSERT_TRUE(a && workman);
    a->m_misbehavior = Prisoner::MisbehaviorFighting;
    a->m_targetObject = workman->m_id;

    ASSERT_TRUE(RunUntil([&] { return a->m_shackled; }, 30.0f)) << "never subdued";
    EXPECT_GT(workman->m_damage, 0.0f);
    EXPECT_LT(workman->m_damage, MisconductSystem::SeriousInjuryDamage);
    ASSERT_NE(EntryOf(*a, MisconductInjuredStaff), nullptr);
    EXPECT_EQ(EntryOf(*a, MisconductSeriousInjury), nullptr);
    EXPECT_FLOAT_EQ(Owed(*a, PunishmentSolitary), 120.0f);
    EXPECT_FLOAT_EQ(Owed(*a, PunishmentLockdown), 0.0f);

    m_world->AssignPrisonerToCell(a->m_id, m_solitary->m_id);
    ASSERT_TRUE(CarriedInto(*a, m_solitary, 30.0f)) << "never brought to solitary";
    Frame();
    EXPECT_EQ(Misconduct().m_numInSolitary, 1);
    EXPECT_EQ(Misconduct().m_numSolitary, 1);
    EXPECT_EQ(a->m_requiredCellType, MaterialLibrary::ZoneSolitary);
    ASSERT_TRUE(RunUntil([&] { return Owed(*a, PunishmentSolitary) <= 0.0f; }, 130.0f));
    EXPECT_NEAR(Now() - m_enteredAt, 120.0f, 0.5f);
    EXPECT_EQ(a->m_requiredCellType, MaterialLibrary::ZoneCell);
    EXPECT_TRUE(InRoom(*a, m_solitary));
    Frame();
    EXPECT_EQ(Misconduct().m_numSolitary, 0);
}

// A man holding a knife lets go of it as the guard picks him up for the
// escort to his cell. The find is on his record at once, but no punishment
// can be asked for while the escort names him: the record waits, and once
// he is in his cell a punishment job convicts him for the knife.
TEST_F(MisconductRoadsTest, AKnifeDroppedOnTheWayToTheCellIsPunishedOnceHeIsThere)
{
    Prisoner* p = Calm(kHallX, kHallY + 4.0f, false);
    ASSERT_NE(p, nullptr);
    p->m_equipment = MaterialLibrary::EquipmentKnife;
    p->PlayerSetsTarget(kCellX + 1.5f, kCellY + 1.5f, ObjectId());
    ASSERT_TRUE(HasJob(*p, WorkQueueItem::TypeEscortPrisoner));

    ASSERT_TRUE(RunUntil([&] { return p->IsBeingCarried() && p->m_equipment == 0; }, 20.0f)) << "never picked up";
    const MisconductEntry* knife = EntryOf(*p, MisconductContrabandWeapons);
    ASSERT_NE(knife, nullptr);
    EXPECT_FALSE(knife->m_convicted);
    ASSERT_FALSE(All(WorldObject::TypeEquipment).empty()) << "the knife is not on the floor";

    // Looked at on the frame the escort leaves the queue.
    bool punishmentAskedOnTheWay = false;
    bool waitingWhenEscortEnded = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (HasJob(*p, WorkQueueItem::TypeEscortPrisoner))
            {
                punishmentAskedOnTheWay = punishmentAskedOnTheWay || HasJob(*p, WorkQueueItem::TypePunishPrisoner);
                return false;
            }
            waitingWhenEscortEnded = ReportOf(*p)->m_scratched;
            return true;
        },
        30.0f))
        << "the escort never ended";
    EXPECT_TRUE(InRoom(*p, m_cell));
    EXPECT_FALSE(p->IsBeingCarried());
    EXPECT_FALSE(punishmentAskedOnTheWay);
    EXPECT_FALSE(knife->m_convicted);
    EXPECT_TRUE(waitingWhenEscortEnded) << "the find was forgotten while the escort named him";

    ASSERT_TRUE(RunUntil([&] { return HasJob(*p, WorkQueueItem::TypePunishPrisoner); },
                         MisconductSystem::CheckPeriod + kFrame))
        << "no punishment asked for";
    ASSERT_TRUE(RunUntil([&] { return knife->m_convicted; }, 30.0f)) << "the punishment never came";
    EXPECT_FALSE(HasJob(*p, WorkQueueItem::TypePunishPrisoner));
    EXPECT_FLOAT_EQ(Owed(*p, PunishmentSolitary), 120.0f);
    // From the next tick he belongs in solitary.
    Frame();
    EXPECT_EQ(p->m_requiredCellType, MaterialLibrary::ZoneSolitary);
}

// At a temperature of 80 misbehaving men turn to rioting, and a riot is
// underway. The riot police come by the call-out: six riot guards in one
// squad ride the van to Deliveries, the player sends them into the block,
// and they beat the rioters down until none riots.
TEST_F(MisconductRoadsTest, AtEightyDegreesMisconductTurnsToRiotAndTheRiotPoliceBeatItDown)
{
    // The riot is the call-out's to end: the block's own guards go home.
    for (Guard*& guard : m_guards)
    {
        guard->m_delete = true;
        guard = nullptr;
    }
    std::vector<Prisoner*> rioters;
    for (int i = 0; i < 3; ++i)
    {
        Prisoner* p = Calm(kHallX + 2.0f * static_cast<float>(i), kHallY + 4.0f, false);
        ASSERT_NE(p, nullptr);
        p->m_misbehavior = Prisoner::MisbehaviorMisbehaving;
        rioters.push_back(p);
    }
    auto hot = [&] { Temperature().m_temperature = 80.0f + kMostCoolingPerFrame; };
    auto rioting = [&] {
        int count = 0;
        for (Prisoner* p : rioters)
            count += p->IsMisbehaving() && p->m_misbehavior == Prisoner::MisbehaviorRioting ? 1 : 0;
        return count;
    };
    hot();
    ASSERT_TRUE(RunUntil(
        [&] {
            hot();
            return rioting() == 3;
        },
        1.0f));
    Frame();
    hot();
    EXPECT_TRUE(Temperature().IsRiotUnderway());

    m_world->m_financeSystem->m_balance = 1000;
    WorldObject* van = m_world->GetObject(MaterialLibrary::ApplyVehicleCallout(MaterialLibrary::CalloutRiotPolice));
    ASSERT_NE(van, nullptr);
    EXPECT_EQ(van->m_type, WorldObject::TypeRiotVan);
    std::vector<Guard*> police = All<Guard>(WorldObject::TypeEntityRiotGuard);
    ASSERT_EQ(police.size(), 6u);
    const Squad* squad = m_world->m_squadSystem->LookupSquad(police[0]->m_id);
    ASSERT_NE(squad, nullptr);
    for (Guard* officer : police)
        EXPECT_EQ(m_world->m_squadSystem->LookupSquad(officer->m_id), squad);

    ASSERT_TRUE(RunUntil(
        [&] {
            hot();
            for (Guard* officer : police)
                if (officer->IsBeingCarried() || !InRoom(*officer, m_deliveries))
                    return false;
            return true;
        },
        20.0f))
        << "the squad never got out at Deliveries";

    // Sent into the block by right clicks.
    for (size_t i = 0; i < police.size(); ++i)
        police[i]->PlayerSetsTarget(kHallX + static_cast<float>(i), kHallY + 2.0f, ObjectId());
    ASSERT_TRUE(RunUntil(
        [&] {
            hot();
            return rioting() == 0;
        },
        60.0f))
        << rioting() << " still riot";
    for (Prisoner* p : rioters)
        EXPECT_TRUE(p->m_shackled || p->IsIncapacitated()) << "a rioter was let be";
    Frame();
    EXPECT_FALSE(Temperature().IsRiotUnderway());
    EXPECT_EQ(All(WorldObject::TypeEntityRiotGuard).size(), 6u);
}

}  // namespace
