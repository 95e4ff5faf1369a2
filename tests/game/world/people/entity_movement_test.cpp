/*
 * Tests how people move: walking speed by type, load, injury and drugs, routing flags by role and
 * state, route plotting and reuse, stepping towards a destination, crowd pushes and closed doors.
 * Loose creates an entity held by a unique_ptr outside the world, while Person places one in the
 * fixture's world, where routes, walls and doors apply. Route tests usually set m_dest and call
 * PlotRouteToDestination or PlotRouteToRoomType. They then call RunRoutes so the navigation system
 * resolves the request before its result is checked. Tests that loop over cases rebuild the world
 * with MakeWorld where needed, so cases share no objects or jobs.
 */
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "people_fixture.h"
#include "world/facilities/door.h"
#include "world/people/guard.h"
#include "world/people/prisoner.h"
#include "world/room.h"
#include "world/work/regime.h"

namespace
{

class EntityMovementTest : public PeopleFixture
{
protected:
    // An entity outside the world whose id gives it exactly the norm's gait.
    std::unique_ptr<Entity> Loose(int type, float x, float y)
    {
        // The created object is cast to Entity, which holds only because every type passed here is
        // a person type; it is never added to m_world.
        std::unique_ptr<Entity> entity(dynamic_cast<Entity*>(WorldObject::Create(type)));
        entity->m_id = ObjectId(0, 950);
        entity->m_pos.Set(x, y);
        return entity;
    }
};

TEST_F(EntityMovementTest, WalkingSpeedByTypeLoadAndInjury)
{
    // Table speeds are for a move cost of 1, so each expectation multiplies by the default floor's
    // cost and by the base of 2.0 passed in.
    const float dirt = MaterialLibrary::GetMaterial(WorldCell::DefaultMaterial).m_moveCost;
    const struct
    {
        int type;
        int load;  // object type carried, or 0
        float damage;
        std::vector<int> effects;  // a prisoner's status effects
        float speed;               // on a floor of move cost 1
    } cases[] = {
        {WorldObject::TypeEntityWorkman, 0, 0.0f, {}, 3.0f},
        {WorldObject::TypeEntityWorkman, WorldObject::TypeStack, 0.0f, {}, 1.89f},
        {WorldObject::TypeEntityWorkman, WorldObject::TypeLaundryBasket, 0.0f, {}, 3.0f * 0.54f},
        {WorldObject::TypeEntityWorkman, WorldObject::TypeEntityPrisoner, 0.0f, {}, 2.4f},
        {WorldObject::TypeEntityWorkman, WorldObject::TypeBrick, 0.0f, {}, 2.7f},
        {WorldObject::TypeEntityGuard, 0, 0.0f, {}, 3.5f},
        {WorldObject::TypeEntityJanitor, 0, 0.0f, {}, 1.5f},
        {WorldObject::TypeEntityActor, 0, 0.0f, {}, 4.0f},
        {WorldObject::TypeEntityDog, 0, 0.0f, {}, 3.75f},
        {WorldObject::TypeEntityWarden, 0, 0.0f, {}, 2.0f},
        {WorldObject::TypeEntityLawyer, 0, 0.0f, {}, 2.0f},
        {WorldObject::TypeEntityPrisoner, 0, 0.55f, {}, 1.8f},
        {WorldObject::TypeEntityPrisoner, 0, 0.75f, {}, 0.9f},
        {WorldObject::TypeEntityPrisoner, 0, 0.95f, {}, 0.3f},
        {WorldObject::TypeEntityPrisoner, 0, 0.0f, {}, 3.0f},
        {WorldObject::TypeEntityPrisoner, 0, 0.0f, {StatusEffectUppers}, 6.0f},
        {WorldObject::TypeEntityPrisoner, 0, 0.0f, {StatusEffectDowners}, 1.5f},
        {WorldObject::TypeEntityPrisoner, 0, 0.0f, {StatusEffectDrunk}, 1.5f},
        {WorldObject::TypeEntityPrisoner, 0, 0.0f, {StatusEffectWithdrawl}, 1.5f},
        {WorldObject::TypeEntityPrisoner, 0, 0.0f, {StatusEffectSuppressed}, 1.5f},
        {WorldObject::TypeEntityPrisoner, 0, 0.0f, {StatusEffectGoodFood}, 3.0f},
        {WorldObject::TypeEntityPrisoner, 0, 0.0f, {StatusEffectUppers, StatusEffectDrunk}, 3.0f},
        {WorldObject::TypeEntityPrisoner, 0, 0.0f, {StatusEffectSuppressed, StatusEffectDowners}, 0.75f},
        {WorldObject::TypeEntityPrisoner, 0, 0.55f, {StatusEffectWithdrawl}, 0.9f},
    };
    // Effects combine multiplicatively: from a base of 3, suppressed and downers each halve to
    // give 0.75, uppers doubling and drunk halving give 3.0, and injury at 0.55 (1.8) with
    // withdrawal halving gives 0.9.
    for (const auto& c : cases)
    {
        std::unique_ptr<Entity> entity = Loose(c.type, 4.5f, 4.5f);
        // The load is a real placed object, so its type can be found through the id stored in
        // m_carrying.
        if (c.load != 0)
            entity->m_carrying = Place(c.load, 9.5f, 9.5f)->m_id;
        entity->m_damage = c.damage;
        for (int effect : c.effects)
            dynamic_cast<Prisoner&>(*entity).m_statusEffects.IncStatusEffect(effect, 1.0f);
        EXPECT_NEAR(entity->CalculateActualMoveSpeed(kFrame, 2.0f), 2.0f * c.speed * dirt, 1e-4f)
            << "row " << &c - cases << ": " << WorldObject::s_objectNames[c.type];
    }
}

TEST_F(EntityMovementTest, FurnitureAndWorkSlowPeopleDown)
{
    const float dirt = MaterialLibrary::GetMaterial(WorldCell::DefaultMaterial).m_moveCost;
    std::unique_ptr<Entity> prisoner = Loose(WorldObject::TypeEntityPrisoner, 4.5f, 4.5f);
    // A bed under him halves his speed to 3 times the floor cost times 0.5.
    Place(WorldObject::TypeBed, 4.5f, 4.5f);
    EXPECT_NEAR(prisoner->CalculateActualMoveSpeed(kFrame, 1.0f), 3.0f * dirt * 0.5f, 1e-4f);

    prisoner->m_pos.Set(12.5f, 12.5f);
    // Away from the bed, holding a station during the work activity gives the same halving.
    prisoner->m_station = ObjectId(1, 0);
    m_world->m_regime->m_currentActivity = Regime::ActivityWork;
    EXPECT_NEAR(prisoner->CalculateActualMoveSpeed(kFrame, 1.0f), 3.0f * dirt * 0.5f, 1e-4f);
}

TEST_F(EntityMovementTest, RoutingFlagsByTypeAndState)
{
    m_world->m_enabledMisconduct = true;
    using Nav = GridNavigationSystem;
    // Every staff row starts from these two flags, while a prisoner gets none unless he is
    // released or misbehaving.
    const int staff = Nav::FlagStaffDoors | Nav::FlagStaffOnlyZone;
    const struct
    {
        int type;
        bool ordered;      // a guard following the player's orders
        bool misbehaving;  // a prisoner
        bool released;     // a prisoner who has served his sentence
        int flags;
    } cases[] = {
        {WorldObject::TypeEntityWorkman, false, false, false, staff | Nav::FlagAvoidIndoors},
        {WorldObject::TypeEntityGardener, false, false, false, staff | Nav::FlagAvoidIndoors},
        {WorldObject::TypeEntityCook, false, false, false, staff},
        {WorldObject::TypeEntityGuard, false, false, false, staff | Nav::FlagGuardDoors},
        {WorldObject::TypeEntityGuard, true, false, false, staff | Nav::FlagGuardDoors | Nav::FlagPriority},
        {WorldObject::TypeEntityRiotGuard, true, false, false,
         staff | Nav::FlagGuardDoors | Nav::FlagPriority | Nav::FlagEnterDominated},
        {WorldObject::TypeEntityPrisoner, false, false, false, 0},
        {WorldObject::TypeEntityPrisoner, false, false, true, Nav::FlagStaffOnlyZone},
        {WorldObject::TypeEntityPrisoner, false, true, false, Nav::FlagDoorsDouble | Nav::FlagStaffOnlyZone},
        {WorldObject::TypeEntityPrisoner, false, true, true, Nav::FlagDoorsDouble | Nav::FlagStaffOnlyZone},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<Entity> entity = Loose(c.type, 4.5f, 4.5f);
        // Following orders: walking to the spot the player sent him to.
        if (auto* guard = dynamic_cast<Guard*>(entity.get()); guard && c.ordered)
        {
            guard->m_playerOrderPos.Set(7.5f, 4.5f);
            guard->m_dest = guard->m_playerOrderPos;
        }
        if (auto* prisoner = dynamic_cast<Prisoner*>(entity.get()))
        {
            prisoner->m_misbehavior = c.misbehaving ? Prisoner::MisbehaviorMisbehaving : Prisoner::MisbehaviorNone;
            // Having served 3.0 of a sentence of 3 counts as released; 2.99 does not.
            prisoner->m_bio.m_sentence = 3;
            prisoner->m_bio.m_served = c.released ? 3.0f : 2.99f;
        }
        EXPECT_EQ(entity->DetermineRoutingFlags(), c.flags)
            << WorldObject::s_objectNames[c.type] << (c.released ? " released" : "");
    }
}

TEST_F(EntityMovementTest, DestinationNearTheJobMayBeEntered)
{
    Entity* workman = Person(WorldObject::TypeEntityWorkman, 2.5f, 2.5f);
    // The job cell is (9, 9): a destination at x 10.5 is next to it and may be entered, while one
    // at x 11.5 may not.
    Queue().Request_Construction(9, 9, MaterialLibrary::MaterialBrickWall);
    workman->m_jobId = Queue().GetJob(0)->m_id;
    for (float destX : {10.5f, 11.5f})
    {
        workman->m_dest.Set(destX, 9.5f);
        bool near = destX < 11.0f;
        EXPECT_EQ((workman->DetermineRoutingFlags() & GridNavigationSystem::FlagEnterDestination) != 0, near);
    }
}

TEST_F(EntityMovementTest, WalkerGoesAroundAWallAndNeverStandsInIt)
{
    for (int y = 0; y < 12; ++y)
        Wall(8, y);
    RebuildSectors();
    Entity* workman = Person(WorldObject::TypeEntityWorkman, 3.5f, 3.5f);
    workman->m_dest.Set(13.5f, 3.5f);
    bool touchedWall = false;
    // The wall must be walked around: the walker has to arrive without ever standing in a wall
    // cell.
    EXPECT_TRUE(WalkThere(*workman, 2000, &touchedWall));
    EXPECT_FALSE(touchedWall);
    EXPECT_NEAR(workman->m_pos.x, 13.5f, 0.5f);
    EXPECT_NEAR(workman->m_pos.y, 3.5f, 0.5f);
    EXPECT_FALSE(workman->HasRoute());
    // Arrival clears the route and resets m_dest to the zero vector.
    EXPECT_EQ(workman->m_dest, Vector2());
}

TEST_F(EntityMovementTest, FastWalkerClosesInWithoutOvershooting)
{
    std::unique_ptr<Entity> actor = Loose(WorldObject::TypeEntityActor, 4.5f, 4.5f);
    actor->m_dest.Set(4.8f, 4.5f);
    actor->m_or.Set(1.0f, 0.0f);
    // At speed 10 the call must stop exactly on 4.8 rather than pass it and return false; only the
    // next call reports arrival.
    EXPECT_FALSE(actor->WalkTowardsDestination(kFrame, 10.0f, Vector2()));
    EXPECT_NEAR(actor->m_pos.x, 4.8f, 1e-4f);
    EXPECT_TRUE(actor->WalkTowardsDestination(kFrame, 10.0f, Vector2()));
}

TEST_F(EntityMovementTest, WalkerFacingAwayTurnsOnTheSpotFirst)
{
    std::unique_ptr<Entity> workman = Loose(WorldObject::TypeEntityWorkman, 4.5f, 4.5f);
    workman->m_dest.Set(10.5f, 4.5f);
    workman->m_or.Set(0.0f, 1.0f);
    // Facing straight up while the goal lies to the right, the first call only turns him: his
    // position stays and his facing gains a positive x.
    workman->WalkTowardsDestination(kFrame, 1.0f, Vector2());
    EXPECT_EQ(workman->m_pos, Vector2(4.5f, 4.5f));
    EXPECT_GT(workman->m_or.x, 0.0f);
    for (int frame = 0; frame < 5; ++frame)
        workman->WalkTowardsDestination(kFrame, 1.0f, Vector2());
    EXPECT_GT(workman->m_pos.x, 4.5f);
}

// A man set down after being carried keeps the blended facing, which is
// not unit length: he must still stride at his own pace.
TEST_F(EntityMovementTest, AFacingOfAnyLengthWalksAtTheWalkersPace)
{
    for (float length : {0.5f, 2.0f})
    {
        std::unique_ptr<Entity> workman = Loose(WorldObject::TypeEntityWorkman, 4.5f, 4.5f);
        workman->m_dest.Set(10.5f, 4.5f);
        workman->m_or.Set(length, 0.0f);
        const Vector2 start = workman->m_pos;
        workman->WalkTowardsDestination(kFrame, 1.0f, Vector2());
        // The step renormalises the facing to unit length, and the stride never exceeds speed
        // times kFrame, so a facing of length 0.5 or 2.0 does not change his pace.
        EXPECT_NEAR(workman->m_or.Mag(), 1.0f, 1e-4f) << length;
        const float stride = (workman->m_pos - start).Mag();
        EXPECT_GT(stride, 0.0f) << length;
        EXPECT_LE(stride, workman->CalculateActualMoveSpeed(kFrame, 1.0f) * kFrame + 1e-4f) << length;
    }
}

TEST_F(EntityMovementTest, RouteIsReplacedOnlyWhenTheDestinationMovesACell)
{
    Entity* workman = Person(WorldObject::TypeEntityWorkman, 2.5f, 2.5f);
    workman->m_dest.Set(12.5f, 10.5f);
    ASSERT_TRUE(workman->PlotRouteToDestination());
    ObjectId first = workman->m_routeId;
    // Moving the destination 0.5 keeps the route; moving it to 12.0, 1.5 from where the route was
    // plotted, replaces the route and releases the old one from navigation.
    workman->m_dest.Set(12.5f, 11.0f);
    workman->PlotRouteToDestination();
    EXPECT_EQ(workman->m_routeId, first);
    workman->m_dest.Set(12.5f, 12.0f);
    workman->PlotRouteToDestination();
    EXPECT_NE(workman->m_routeId, first);
    EXPECT_EQ(Nav()->GetRoute(first), nullptr);
}

TEST_F(EntityMovementTest, PrisonersRoutesCarryTheirGang)
{
    auto* prisoner = Person<Prisoner>(WorldObject::TypeEntityPrisoner, 2.5f, 2.5f);
    // The gang number must come through as the route's owner tag.
    prisoner->m_gang.m_gang = 2;
    prisoner->m_dest.Set(12.5f, 10.5f);
    ASSERT_TRUE(prisoner->PlotRouteToDestination());
    EXPECT_EQ(Nav()->GetRoute(prisoner->m_routeId)->m_ownerTag, 2);
}

TEST_F(EntityMovementTest, WalkerFindsARoomOfATypeOnHisSideOfTheWalls)
{
    Entity* prisoner = Person(WorldObject::TypeEntityPrisoner, 2.5f, 2.5f);
    // With no yard in the world the search fails at once.
    EXPECT_FALSE(prisoner->PlotRouteToRoomType(MaterialLibrary::ZoneYard));

    // A yard behind walls: none he can reach, until the wall opens.
    WallBox(10, 6, 14, 10);
    Room* yard = m_world->CreateRoom();
    yard->m_roomType = MaterialLibrary::ZoneYard;
    yard->AddCell(12, 8);
    // The yard is marked both on the Room and on the cell itself.
    m_world->GetCell(12, 8)->m_room = yard->m_id;
    RebuildSectors();
    EXPECT_FALSE(prisoner->PlotRouteToRoomType(MaterialLibrary::ZoneYard));
    // Opening the cell at (10, 8) in the box's west wall, then rebuilding sectors, lets a route
    // through.
    SetMaterial(10, 8, WorldCell::DefaultMaterial);
    RebuildSectors();
    ASSERT_TRUE(prisoner->PlotRouteToRoomType(MaterialLibrary::ZoneYard));
    EXPECT_TRUE(prisoner->HasRoute());
    RunRoutes();
    EXPECT_EQ(Nav()->GetRoute(prisoner->m_routeId)->m_result, GridNavigationRoute::ResultFound);

    prisoner->ClearRouting();
    // Standing inside the yard, the search succeeds and needs no route.
    prisoner->m_pos.Set(12.5f, 8.5f);
    EXPECT_TRUE(prisoner->PlotRouteToRoomType(MaterialLibrary::ZoneYard));
    EXPECT_FALSE(prisoner->HasRoute());
}

TEST_F(EntityMovementTest, FailedRouteBlocksTheWalker)
{
    WallBox(10, 6, 14, 10);
    RebuildSectors();
    Entity* workman = Person(WorldObject::TypeEntityWorkman, 2.5f, 2.5f);
    workman->m_dest.Set(12.5f, 8.5f);
    ASSERT_TRUE(workman->PlotRouteToDestination());
    RunRoutes();
    // After RunRoutes the route into the closed box has failed, so the next plot returns false,
    // marks him BlockedStep and drops the route.
    EXPECT_FALSE(workman->PlotRouteToDestination());
    EXPECT_EQ(workman->m_blocked, Entity::BlockedStep);
    EXPECT_FALSE(workman->HasRoute());
}

// Shut in with a yard, he can find no room by type (such searches start only
// from the outside); the failed search he still holds must not keep him from
// the short step to a point at his feet, such as a pile a job sends him to.
TEST_F(EntityMovementTest, AFailedRouteHeldDoesNotStopTheStepToANearPoint)
{
    WallBox(10, 6, 16, 10);
    Room* yard = m_world->CreateRoom();
    yard->m_roomType = MaterialLibrary::ZoneYard;
    yard->AddCell(14, 8);
    m_world->GetCell(14, 8)->m_room = yard->m_id;
    RebuildSectors();
    Entity* workman = Person(WorldObject::TypeEntityWorkman, 11.5f, 7.5f);
    ASSERT_TRUE(workman->PlotRouteToRoomType(MaterialLibrary::ZoneYard));
    RunRoutes();
    ASSERT_EQ(Nav()->GetRoute(workman->m_routeId)->m_result, GridNavigationRoute::ResultFailed);

    // The point is about 0.42 away in his own cell, so plotting succeeds without a route and he
    // steps there directly, despite the failed route he still holds.
    workman->m_dest.Set(11.8f, 7.2f);
    EXPECT_TRUE(workman->PlotRouteToDestination());
    EXPECT_FALSE(workman->HasRoute());
    bool arrived = false;
    for (int frame = 0; frame < 300 && !arrived; ++frame)
        arrived = workman->WalkTowardsDestination(kFrame, 1.0f, Vector2());
    EXPECT_TRUE(arrived);
}

TEST_F(EntityMovementTest, GuardsAreNeverPushedApartPrisonersAre)
{
    for (int type : {WorldObject::TypeEntityGuard, WorldObject::TypeEntityPrisoner})
    {
        MakeWorld(kWidth, kHeight);
        Entity* a = Person(type, 5.5f, 5.5f);
        // Placed 0.3 apart: after both push, prisoners must end farther apart, while guards must
        // not move apart at all.
        Entity* b = Person(type, 5.8f, 5.5f);
        a->PushFromOtherEntities(kFrame);
        b->PushFromOtherEntities(kFrame);
        bool pushed = type == WorldObject::TypeEntityPrisoner;
        EXPECT_EQ(b->m_pos.x - a->m_pos.x > 0.3f + 1e-4f, pushed) << WorldObject::s_objectNames[type];
    }
}

// A crowd around a prisoner at a cell corner, beside a wall and a shut jail
// door: his pushes in one update move him exactly where stepping push by
// push, each step checked in full, would, also when one push takes him into
// the next cell or another is refused.
TEST_F(EntityMovementTest, PushesMoveAsFullyCheckedStepsWould)
{
    // kStep is passed to PushFromOtherEntities as the frame time and scales every push.
    constexpr float kStep = 0.3f;
    // A fixed seed gives the same 60 layouts on every run.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int crossings = 0;
    int refusals = 0;
    for (int layout = 0; layout < 60; ++layout)
    {
        MakeWorld(kWidth, kHeight);
        Wall(5, 6);
        auto* door = static_cast<Door*>(Place(WorldObject::TypeJailDoor, 6.5f, 5.5f));
        // Set idle so the door keeps the closed state it was placed in, as in the door test below.
        door->m_changing = Door::StateIdle;
        Entity* pushed = Person(WorldObject::TypeEntityPrisoner, 6.05f + 0.1f * unit(random),
                                6.05f + 0.1f * unit(random));
        for (int i = 0; i < 5; ++i)
        {
            Entity* other = Person(WorldObject::TypeEntityPrisoner, pushed->m_pos.x + 0.6f * unit(random),
                                   pushed->m_pos.y + 0.6f * unit(random));
            other->m_vel.Set(1.5f * unit(random), 1.5f * unit(random));
        }

        std::vector<ObjectId> nearby;
        m_world->GetPeopleInZone(5, 5, 3, 3, nearby);
        const Vector2 start = pushed->m_pos;
        Vector2 expected = start;
        // Replays the push rule one neighbour at a time, in the order GetPeopleInZone gave them: a
        // neighbour farther than 1 or on top of him is skipped, and for one 0.5 away at speed 1.0
        // the step is min(2, 10) times 0.3 times 1.0 times 0.3, giving 0.18.
        for (const ObjectId& id : nearby)
        {
            const Entity* other = m_world->GetObject(id)->AsPerson();
            Vector2 away = expected - other->m_pos;
            float distance = away.Mag();
            if (other == pushed || distance > 1.0f || distance < 1e-6f)
                continue;
            float speed = std::clamp(other->m_vel.Mag(), 0.2f, 1.3f);
            Vector2 next = expected + away / distance * (std::min(1.0f / distance, 10.0f) * 0.3f * speed) * kStep;
            // Each step is checked from the position reached so far, so a refused push leaves him
            // where the previous one put him.
            pushed->m_pos = expected;
            if (pushed->CheckValidMovement(next, false))
            {
                crossings += static_cast<int>(next.x) != static_cast<int>(expected.x) ||
                             static_cast<int>(next.y) != static_cast<int>(expected.y);
                expected = next;
            }
            else
            {
                ++refusals;
            }
        }
        pushed->m_pos = start;
        pushed->PushFromOtherEntities(kStep);
        // Positions are compared exactly, so the update must reach the same floats as this
        // step-by-step replay.
        EXPECT_EQ(pushed->m_pos.x, expected.x) << "layout " << layout;
        EXPECT_EQ(pushed->m_pos.y, expected.y) << "layout " << layout;
    }
    // The layouts reach both cases the update must not take shortcuts in.
    EXPECT_GT(crossings, 0);
    EXPECT_GT(refusals, 0);
}

TEST_F(EntityMovementTest, ClosedDoorStopsTheWalkerAndAsksForOneOpenDoorJob)
{
    const struct
    {
        int walker;
        int door;
        // Only a workman at a jail door and a prisoner at a staff door ask for the door to be
        // opened; the other pairs get no job.
        int jobs;
    } cases[] = {
        {WorldObject::TypeEntityWorkman, WorldObject::TypeJailDoor, 1},
        {WorldObject::TypeEntityWorkman, WorldObject::TypeStaffDoor, 0},
        {WorldObject::TypeEntityWorkman, WorldObject::TypeDoor, 0},
        {WorldObject::TypeEntityPrisoner, WorldObject::TypeStaffDoor, 1},
        {WorldObject::TypeEntityGuard, WorldObject::TypeJailDoor, 0},
    };
    for (const auto& c : cases)
    {
        MakeWorld(kWidth, kHeight);
        auto* door = static_cast<Door*>(Place(c.door, 10.5f, 5.5f));
        // With no prisoner present a new door opens by itself: this one is shut.
        door->m_changing = Door::StateIdle;
        Entity* walker = Person(c.walker, 9.5f, 5.5f);
        walker->m_dest.Set(14.5f, 5.5f);
        // Three refused attempts must still queue no more than one open-door job.
        for (int attempt = 0; attempt < 3; ++attempt)
            EXPECT_FALSE(walker->CheckValidMovement(Vector2(10.2f, 5.5f), true));
        EXPECT_EQ(Queue().CountJobs(WorkQueueItem::TypeOpenDoor, false, false), c.jobs)
            << WorldObject::s_objectNames[c.walker] << " at " << WorldObject::s_objectNames[c.door];
        if (c.jobs == 1)
        {
            // The single job must name this door as its assigned object.
            EXPECT_EQ(Queue().GetJob(0)->AssignedObject(), door->m_id);
        }
    }
}

}  // namespace
