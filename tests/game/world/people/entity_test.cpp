/*
 * Tests of the base entity: which keys a fresh entity saves, bleeding, what incapacitation drops,
 * hostage timing, loading into another object, floor wear and moves set by script or by the
 * player. People come from the fixture's Person and Place. RunRoutes steps pending routes between
 * updates, and Reload saves and loads the world. Where a subclass's own behaviour would interfere,
 * the tests call Entity::Update directly or use a doctor, who has no behaviour of his own to move
 * him.
 */
#include <gtest/gtest.h>

#include "people_fixture.h"
#include "tosser/directory.h"
#include "world/actor.h"
#include "world/people/prisoner.h"
#include "world/stack.h"

namespace
{

class EntityTest : public PeopleFixture
{
};

TEST_F(EntityTest, FreshEntityWritesNoEntityKeys)
{
    Entity* workman = Person(WorldObject::TypeEntityWorkman, 5.5f, 5.5f);
    ASSERT_NE(workman, nullptr);
    EXPECT_EQ(workman->m_jobId, -1);
    EXPECT_EQ(workman->m_aiWalkSpeed, 1.0f);
    EXPECT_EQ(workman->m_equipment, 0);

    Directory saved;
    workman->Write(&saved);
    // A fresh workman keeps his default values, and none of these keys appear in the save, so
    // defaults are not written.
    for (const char* key : {"Vel.x", "Dest.x", "AiSetTarget", "AiWalkSpeed", "AttackTimer", "Equipment", "Hostage",
                            "Shackled", "JobId", "Carrying.i", "Attacker.i", "Station.i", "AiFacing.x"})
        EXPECT_FALSE(saved.HasData(key)) << key;
}

TEST_F(EntityTest, BleedingGrowsWithWoundsAndActorsBleedTenTimesAsLongWhenDead)
{
    Entity* prisoner = Person(WorldObject::TypeEntityPrisoner, 3.5f, 3.5f);
    Entity* actor = Person(WorldObject::TypeEntityActor, 6.5f, 3.5f);
    ASSERT_TRUE(prisoner && actor);

    prisoner->m_damage = 0.5f;
    // Damage of 0.5 gives no bleeding; at 0.75 the chance for a factor of 1.0 is 0.1.
    EXPECT_EQ(prisoner->BleedChance(1.0f), 0.0f);
    prisoner->m_damage = 0.75f;
    EXPECT_FLOAT_EQ(prisoner->BleedChance(1.0f), 0.2f * 0.5f);
    prisoner->m_damage = 1.0f;
    actor->m_damage = 1.0f;
    // At full damage an actor's chance is ten times a prisoner's.
    EXPECT_FLOAT_EQ(actor->BleedChance(1.0f), 10.0f * prisoner->BleedChance(1.0f));
}

TEST_F(EntityTest, IncapacitatedEntityLiesDownAndDropsWhatItCarriesAndHolds)
{
    Entity* workman = Person(WorldObject::TypeEntityWorkman, 5.5f, 5.5f);
    WorldObject* box = Place(WorldObject::TypeBox, 5.5f, 6.0f);
    ASSERT_TRUE(workman && box);
    workman->Pickup(box->m_id);
    workman->m_equipment = MaterialLibrary::EquipmentFists;
    workman->m_or.Set(1.0f, 0.0f);
    ASSERT_TRUE(box->IsBeingCarried());

    // Damage of 0.75 incapacitates: a single update drops the box, clears equipment and turns him
    // to face (0, 1).
    workman->m_damage = 0.75f;
    workman->Update(kFrame);
    EXPECT_FALSE(workman->IsCarryingSomething());
    EXPECT_FALSE(box->IsBeingCarried());
    EXPECT_EQ(workman->m_equipment, 0);
    EXPECT_EQ(workman->m_or, Vector2(0.0f, 1.0f));
}

TEST_F(EntityTest, HostageStandsStillForFiveUpdates)
{
    Entity* hostage = Person(WorldObject::TypeEntityWorkman, 5.5f, 5.5f);
    Entity* taker = Person(WorldObject::TypeEntityPrisoner, 8.5f, 5.5f);
    ASSERT_TRUE(hostage && taker);
    hostage->NotifyHostage(taker);
    // The taker stands three cells east, so the hostage turns to face (1, 0).
    EXPECT_EQ(hostage->m_or, Vector2(1.0f, 0.0f));

    // The target is set before the hostage updates run; he must not move during them, and within
    // ten updates after the flag clears he heads towards it.
    hostage->AiSetsTarget(5.5f, 9.5f, 0.0f, 0.0f, 1.0f);
    for (int update = 0; update < Entity::HostageUpdates; ++update)
    {
        EXPECT_TRUE(hostage->IsHostage());
        hostage->Update(kFrame);
        EXPECT_EQ(hostage->m_pos, Vector2(5.5f, 5.5f)) << "update " << update;
    }
    EXPECT_FALSE(hostage->IsHostage());
    for (int update = 0; update < 10; ++update)
        hostage->Update(kFrame);
    EXPECT_GT(hostage->m_pos.y, 5.5f);
}

TEST_F(EntityTest, LoadedEntityKeepsNoVelocityOrDestination)
{
    // A doctor has no behaviour of his own to move him on.
    Entity* prisoner = Person(WorldObject::TypeEntityDoctor, 5.5f, 5.5f);
    WorldObject* van = Place(WorldObject::TypeBox, 8.5f, 8.5f);
    ASSERT_TRUE(prisoner && van);
    prisoner->m_dest.Set(2.5f, 2.5f);
    prisoner->m_vel.Set(1.0f, 0.0f);
    // Being loaded into the box clears velocity, destination and route on the next update.
    prisoner->NotifyLoadedInto(van->m_id);
    prisoner->Update(kFrame);
    EXPECT_EQ(prisoner->m_vel, Vector2());
    EXPECT_EQ(prisoner->m_dest, Vector2());
    EXPECT_FALSE(prisoner->HasRoute());
}

TEST_F(EntityTest, WalkingWearsTheFloorOnlyWithDecayAndOnlyWhileWalking)
{
    for (bool decay : {false, true})
    {
        MakeWorld(kWidth, kHeight);
        m_world->m_enabledDecay = decay;
        // A doctor walks, but only the entity's own step runs here: his
        // search for the wounded would move him on.
        Entity* walker = Person(WorldObject::TypeEntityDoctor, 2.5f, 5.5f);
        ASSERT_NE(walker, nullptr);
        walker->m_or.Set(1.0f, 0.0f);
        walker->m_dest.Set(12.5f, 5.5f);
        for (int frame = 0; frame < 10; ++frame)
        {
            // Calling Entity::Update directly skips the doctor's own update, and the walk step
            // then moves him towards (12.5, 5.5).
            walker->Entity::Update(kFrame);
            walker->WalkTowardsDestination(kFrame, 1.0f, Vector2());
        }
        float worn = m_world->GetCell(3, 5)->m_condition + m_world->GetCell(2, 5)->m_condition;
        // The two cells he crosses first drop below twice the default condition only when decay is
        // on.
        EXPECT_EQ(worn < 2.0f * WorldCell::DefaultCondition, decay);

        // He stops: once his last step is counted, the floor under him
        // stays as it is.
        walker->Entity::Update(kFrame);
        int x = static_cast<int>(walker->m_pos.x);
        float before = m_world->GetCell(x, 5)->m_condition;
        for (int frame = 0; frame < 10; ++frame)
            walker->Entity::Update(kFrame);
        EXPECT_EQ(m_world->GetCell(x, 5)->m_condition, before) << "decay " << decay;
        EXPECT_EQ(walker->m_vel, Vector2());
    }
}

TEST_F(EntityTest, ScriptedMoveTeleportsWithNegativeSpeed)
{
    Entity* actor = Person(WorldObject::TypeEntityActor, 2.5f, 2.5f);
    ASSERT_NE(actor, nullptr);
    // A negative speed places the actor at the target at once, turns him to the given facing and
    // leaves no move pending and no route.
    actor->AiSetsTarget(9.5f, 7.5f, 1.0f, 0.0f, -1.0f);
    EXPECT_EQ(actor->m_pos, Vector2(9.5f, 7.5f));
    EXPECT_EQ(actor->m_or, Vector2(1.0f, 0.0f));
    EXPECT_FALSE(actor->m_aiSetTarget);
    EXPECT_FALSE(actor->HasRoute());
}

TEST_F(EntityTest, ScriptedMoveWalksStraightAlongAnAxisButRoutesDiagonally)
{
    Entity* actor = Person(WorldObject::TypeEntityActor, 2.5f, 2.5f);
    ASSERT_NE(actor, nullptr);
    // A target along the same row is walked straight with no route; a target that differs in both
    // x and y gets a route.
    actor->AiSetsTarget(10.5f, 2.5f, 0.0f, 0.0f, 1.0f);
    EXPECT_FALSE(actor->HasRoute());
    actor->AiSetsTarget(8.5f, 8.5f, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(actor->HasRoute());
}

// The script decides whether the player may move an actor: with its leave
// he walks to the order, without it he stays put.
TEST_F(EntityTest, AnActorObeysAMoveOrderOnlyWhilePlayerControlIsPermitted)
{
    for (bool permitted : {false, true})
    {
        MakeWorld(kWidth, kHeight);
        auto* actor = Person<Actor>(WorldObject::TypeEntityActor, 2.5f, 2.5f);
        ASSERT_NE(actor, nullptr);
        // The flag decides whether PlayerSetsTarget starts a scripted move at all; either way
        // nothing is pending after 300 frames.
        actor->m_permitPlayerControl = permitted;
        actor->PlayerSetsTarget(8.5f, 6.5f, ObjectId());
        EXPECT_EQ(actor->m_aiSetTarget, permitted);
        for (int frame = 0; frame < 300; ++frame)
        {
            RunRoutes();
            actor->Update(kFrame);
        }
        const Vector2 expected = permitted ? Vector2(8.5f, 6.5f) : Vector2(2.5f, 2.5f);
        EXPECT_LT((actor->m_pos - expected).Mag(), 0.2f) << "permitted " << permitted;
        EXPECT_FALSE(actor->m_aiSetTarget) << "permitted " << permitted;
    }
}

TEST_F(EntityTest, ScriptedMoveEndsFacingItsTargetAfterSaveAndLoad)
{
    Entity* actor = Person(WorldObject::TypeEntityActor, 2.5f, 2.5f);
    ASSERT_NE(actor, nullptr);
    ObjectId id = actor->m_id;
    // The pending move and its facing of (-1, 0) must survive a save and load, and the facing is
    // applied on arrival.
    actor->AiSetsTarget(6.5f, 2.5f, -1.0f, 0.0f, 1.0f);

    Reload();
    auto* loaded = dynamic_cast<Entity*>(m_world->GetObject(id));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->m_aiSetTarget);
    for (int frame = 0; frame < 200 && loaded->m_aiSetTarget; ++frame)
    {
        RunRoutes();
        loaded->Update(kFrame);
    }
    EXPECT_FALSE(loaded->m_aiSetTarget);
    EXPECT_NEAR(loaded->m_pos.x, 6.5f, 0.1f);
    EXPECT_EQ(loaded->m_or, Vector2(-1.0f, 0.0f));
}

}  // namespace
