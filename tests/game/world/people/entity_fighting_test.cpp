/*
 * Tests how an entity takes damage, dies, drops its weapon and strikes. CountingEntity records its
 * calls to Destroy and AttackedBy and still forwards each one to Entity. Each fixture test places
 * a victim through Victim and feeds Damage amounts given as multiples of the type's toughness. It
 * then checks the resulting m_damage fraction, the destroy count and side effects such as loose
 * equipment or the thermometer's recent-deaths factor. The attack tests call UpdateAttacking frame
 * by frame and run routes in between, so the attacker can close in before he strikes.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "people_fixture.h"
#include "world/equipment.h"
#include "world/people/thermometer.h"

namespace
{

// An entity that counts what damage makes it do.
class CountingEntity : public Entity
{
public:
    // Counts each call before forwarding to Entity, so a test can tell a single death from a
    // repeated one.
    void Destroy() override
    {
        ++m_destroyed;
        Entity::Destroy();
    }
    void AttackedBy(Entity* attacker) override
    {
        // Recorded before the base call; DeathHappensOnce clears it later to see whether a further
        // blow reaches this method at all.
        m_lastAttacker = attacker;
        Entity::AttackedBy(attacker);
    }
    int m_destroyed = 0;
    Entity* m_lastAttacker = nullptr;
};

class EntityFightingTest : public PeopleFixture
{
protected:
    // Creates a counting entity of the given type at (5.5, 5.5) and adds it to the world; the test
    // keeps only the raw pointer and never deletes it.
    CountingEntity* Victim(int type)
    {
        auto* victim = new CountingEntity;
        victim->m_type = type;
        victim->m_pos.Set(5.5f, 5.5f);
        m_world->AddObject(victim);
        return victim;
    }

    // Scans every slot, skips invalid indexes and counts objects of equipment type, so a dropped
    // weapon shows up as a new world object.
    int CountLooseEquipment()
    {
        int count = 0;
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
            if (m_world->m_objects.ValidIndex(i) && m_world->m_objects[i]->m_type == WorldObject::TypeEquipment)
                ++count;
        return count;
    }

    static float ToughnessOf(int type) { return MaterialLibrary::GetObject(type).m_toughness; }
};

TEST_F(EntityFightingTest, DamageIsScaledByToughnessAndClamped)
{
    const int type = WorldObject::TypeEntityGuard;
    // Amounts are given in units of this toughness, so the expected fractions hold whatever the
    // value is: 0.04 * t dealt to a guard at 0.41 must leave 0.45.
    const float t = ToughnessOf(type);
    const struct
    {
        float before;
        float amount;  // in units of toughness
        float after;
    } cases[] = {
        {0.41f, 0.04f, 0.45f},  // within one fifth
        {0.35f, 0.06f, 0.41f},  // crosses 0.4
        {0.0f, -0.5f, 0.0f},    // healing never goes below unhurt
        {0.9f, 0.5f, 1.0f},     // never past dead
        {0.6f, 0.15f, 0.75f},   // knocked out
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.before);
        CountingEntity* victim = Victim(type);
        victim->m_damage = c.before;
        victim->Damage(c.amount * t, nullptr);
        EXPECT_NEAR(victim->m_damage, c.after, 1e-5f);
        // Only the case that reaches 1.0 may destroy; the knocked-out case at 0.75 must not.
        EXPECT_EQ(victim->m_destroyed, c.after >= 1.0f ? 1 : 0);
    }
}

TEST_F(EntityFightingTest, DeathHappensOnce)
{
    Entity* attacker = Person(WorldObject::TypeEntityPrisoner, 6.5f, 5.5f);
    CountingEntity* victim = Victim(WorldObject::TypeEntityGuard);
    const float t = ToughnessOf(WorldObject::TypeEntityGuard);
    // Eight blows of 0.3 toughness pass 1.0 on the fourth, so the last four land on a dead body
    // and must neither destroy again nor count another death.
    for (int blow = 0; blow < 8; ++blow)
        victim->Damage(0.3f * t, attacker);
    EXPECT_TRUE(victim->IsDead());
    EXPECT_EQ(victim->m_destroyed, 1);
    EXPECT_EQ(victim->m_lastAttacker, attacker);
    // The prison remembers the death once.
    EXPECT_FLOAT_EQ(m_world->m_thermometer->m_factors[Thermometer::FactorRecentDeaths], 1.0f);
    // A dead body hears no more blows.
    victim->m_lastAttacker = nullptr;
    victim->Damage(0.3f * t, attacker);
    EXPECT_EQ(victim->m_lastAttacker, nullptr);
}

TEST_F(EntityFightingTest, KnockedOutPrisonerDropsHisWeapon)
{
    Entity* guard = Person(WorldObject::TypeEntityGuard, 6.5f, 5.5f);
    CountingEntity* prisoner = Victim(WorldObject::TypeEntityPrisoner);
    // The knife is looked up by name, and the assert confirms the lookup gave a positive id before
    // the drop is checked.
    prisoner->m_equipment = MaterialLibrary::LookupEquipmentId("Knife");
    ASSERT_GT(prisoner->m_equipment, 0);
    const float t = ToughnessOf(WorldObject::TypeEntityPrisoner);
    // 0.5 leaves him short of the knocked-out case, so he keeps the knife; the next 0.3 brings him
    // to 0.8, and the knife must become exactly one loose object.
    prisoner->Damage(0.5f * t, guard);
    EXPECT_TRUE(prisoner->IsEquipped());
    EXPECT_EQ(CountLooseEquipment(), 0);
    prisoner->Damage(0.3f * t, guard);
    EXPECT_FALSE(prisoner->IsEquipped());
    EXPECT_EQ(CountLooseEquipment(), 1);
}

TEST(EntityToughnessTest, NonPositiveToughnessCountsAsOne)
{
    // A positive toughness passes through unchanged, while zero and negative both count as 1, so
    // dividing by it never gives infinity or NaN.
    EXPECT_FLOAT_EQ(Entity::EffectiveToughness(0, 5.0f), 5.0f);
    EXPECT_FLOAT_EQ(Entity::EffectiveToughness(0, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(Entity::EffectiveToughness(0, -2.0f), 1.0f);
    EXPECT_FALSE(std::isnan(Entity::EffectiveToughness(0, 0.0f)));
}

TEST_F(EntityFightingTest, AnAttackerClosesInAndStrikesWithHisWeapon)
{
    CountingEntity* victim = Victim(WorldObject::TypeEntityWorkman);
    Entity* guard = Person(WorldObject::TypeEntityGuard, 14.5f, 5.5f);
    guard->m_equipment = MaterialLibrary::EquipmentBaton;
    const float power = MaterialLibrary::GetEquipment(MaterialLibrary::EquipmentBaton).m_attackPower;
    ASSERT_GT(power, 0.0f);
    int frame = 0;
    // The guard starts nine cells away and must walk in first; the loop stops on the first frame
    // any damage lands, or after 600 frames.
    for (; frame < 600 && victim->m_damage == 0.0f; ++frame)
    {
        guard->UpdateAttacking(kFrame, victim);
        RunRoutes();
    }
    ASSERT_GT(victim->m_damage, 0.0f) << "no blow in " << frame << " frames";
    // The blow must come from within a reach of 2 cells, allowing 0.1 of slack.
    EXPECT_LE((guard->m_pos - victim->m_pos).Mag(), 2.0f + 0.1f);
    const float dealt = victim->m_damage * ToughnessOf(WorldObject::TypeEntityWorkman);
    // m_damage times the victim's toughness recovers the raw amount dealt, which must lie within
    // 20 percent of the baton's attack power.
    EXPECT_NEAR(dealt, power, 0.2f * power + 0.0001f);
    EXPECT_EQ(victim->m_lastAttacker, guard);
    EXPECT_GT(guard->m_attackTimer, 0.0f) << "the next blow waits for the recharge";
}

TEST_F(EntityFightingTest, ABlockedLineHoldsTheBlowUntilItClears)
{
    CountingEntity* victim = Victim(WorldObject::TypeEntityWorkman);
    Entity* attacker = Person(WorldObject::TypeEntityGuard, 7.0f, 5.5f);
    // The wall cell lies on row 5 between the attacker at x 7.0 and the victim at x 5.5, blocking
    // the line between them.
    Wall(6, 5);
    attacker->m_dest = victim->m_pos;  // as the approach left it
    attacker->m_attackTimer = 0.0f;
    attacker->UpdateAttacking(kFrame, victim);
    EXPECT_EQ(victim->m_damage, 0.0f);
    EXPECT_LE(attacker->m_attackTimer, 0.0f) << "the blow stays due";

    // Turning the wall into floor and moving the attacker off the cell edge clears the line; the
    // timer is still at or below zero, so the blow lands at once.
    SetMaterial(6, 5, MaterialLibrary::MaterialConcreteFloor);
    attacker->m_pos.Set(6.8f, 5.5f);
    attacker->UpdateAttacking(kFrame, victim);
    EXPECT_GT(victim->m_damage, 0.0f) << "struck on the first clear update";
}

}  // namespace
