/*
 * Tests the prison thermometer. Its desired temperature comes from counts of content, unhappy and
 * rioting prisoners, divided by at least twenty heads, and the temperature moves toward it each
 * update, never below zero. Each prisoner gets a boiling point from traits, age, family, effects
 * and manned guard stations in his sector. Cooking compares that point with the temperature, and
 * shackles stop it. Per-factor counts are checked against a by-hand walk over crowds with gaps in
 * the object and need lists. Recent-event factors take notices, fade over time and are saved,
 * except recent counters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "prisoner_fixture.h"
#include "tosser/directory.h"
#include "world/people/thermometer.h"
#include "world/work/supply_chain.h"

namespace
{

class ThermometerTest : public PrisonerFixture
{
protected:
    // The world's single thermometer, by reference, so tests can set and read its fields directly.
    Thermometer& Temperature() { return *m_world->m_thermometer; }

    // Prisoners that stay put, rioting or not, with every need met; riots
    // need misconduct, which only the misconduct switch allows.
    void Crowd(int count, int misbehavior)
    {
        m_world->m_enabledMisconduct = true;
        for (int i = 0; i < count; ++i)
        {
            // Fifteen prisoners to a row, starting at 2.5, so that larger crowds wrap onto more
            // rows.
            Prisoner* prisoner = Inmate(2.5f + i % 15, 2.5f + i / 15);
            prisoner->m_misbehavior = misbehavior;
            // Zero charge on every need leaves each prisoner content.
            for (EntityNeed& need : prisoner->m_needs.m_needs)
                need.m_charge = 0.0f;
        }
        m_world->m_supplyChain->Update(0.0f);
    }
};

TEST_F(ThermometerTest, CoolsTwiceAsFastAsItHeats)
{
    // Sixteen rioters of twenty: 150 * 16 / 20 = 120 desired.
    Crowd(16, Prisoner::MisbehaviorRioting);
    Thermometer& thermometer = Temperature();
    thermometer.m_temperature = 40.0f;
    thermometer.Update(1.0f);
    EXPECT_FLOAT_EQ(thermometer.m_desired, 120.0f);
    // The gap of 80 to the desired 120, divided by 100, gives 0.8 per unit of time.
    EXPECT_FLOAT_EQ(thermometer.m_rateOfChange, 0.8f);
    // One unit at 0.8 takes 40 to 40.8.
    EXPECT_FLOAT_EQ(thermometer.m_temperature, 40.8f);

    // Calm again, the same gap closes at twice the rate.
    m_world->m_enabledMisconduct = false;
    thermometer.m_temperature = 100.0f;
    thermometer.Update(1.0f);
    // Sixteen content men over the twenty-head minimum: -60 times 16 over 20 gives -48.
    EXPECT_FLOAT_EQ(thermometer.m_desired, -48.0f);
    // The gap is -148; divided by 100 that is -1.48, and doubled for cooling it is -2.96.
    EXPECT_FLOAT_EQ(thermometer.m_rateOfChange, -2.96f);
}

TEST_F(ThermometerTest, DesiredTemperatureCountsAtLeastTwentyPrisoners)
{
    // Five rioters: each is unhappy and rioting, 150 per head, divided by 20.
    Crowd(5, Prisoner::MisbehaviorRioting);
    Temperature().Update(0.1f);
    // Every need is met, so these five count as unhappy only because they riot.
    EXPECT_FLOAT_EQ(Temperature().m_factors[Thermometer::FactorRiotingPrisoners], 5.0f);
    EXPECT_FLOAT_EQ(Temperature().m_factors[Thermometer::FactorUnhappyPrisoners], 5.0f);
    EXPECT_FLOAT_EQ(Temperature().m_desired, 150.0f * 5.0f / 20.0f);

    // Thirty calm men (no needs: content) count as themselves.
    MakeWorld(kWidth, kHeight);
    Crowd(30, Prisoner::MisbehaviorNone);
    Temperature().Update(0.1f);
    EXPECT_FLOAT_EQ(Temperature().m_factors[Thermometer::FactorHappyPrisoners], 30.0f);
    // Thirty is above the twenty minimum, so this is -60 times 30 over 30.
    EXPECT_FLOAT_EQ(Temperature().m_desired, -60.0f);
    EXPECT_EQ(Temperature().m_temperature, 0.0f) << "never below 0";
}

TEST_F(ThermometerTest, ThreeRiotersMakeARiot)
{
    for (int rioters : {2, 3})
    {
        // Each count gets its own world, so the two-rioter case cannot carry into the three.
        MakeWorld(kWidth, kHeight);
        Crowd(rioters, Prisoner::MisbehaviorRioting);
        Temperature().Update(0.1f);
        // Two rioters give no riot; three do.
        EXPECT_EQ(Temperature().IsRiotUnderway(), rioters >= 3) << rioters;
    }
}

TEST_F(ThermometerTest, RiotingTakesMisconductAndAFreeMan)
{
    Crowd(3, Prisoner::MisbehaviorRioting);
    // The rioters stay set, but misconduct is switched off after placing them.
    m_world->m_enabledMisconduct = false;
    Temperature().Update(0.1f);
    EXPECT_FALSE(Temperature().IsRiotUnderway());
}

TEST_F(ThermometerTest, BoilingPointsAndCooking)
{
    Prisoner* prisoner = Inmate(5.5f, 5.5f);
    // The boiling point is not yet computed, so it stays too high to reach.
    EXPECT_FALSE(Temperature().IsCooking(prisoner)) << "999 until the first update";
    Temperature().m_temperature = 100.0f;
    EXPECT_FALSE(Temperature().IsCooking(prisoner));
    // A null prisoner is never cooking.
    EXPECT_FALSE(Temperature().IsCooking(nullptr));

    // Withdrawing, violent, lethal, out in the open: the lowest point.
    prisoner->m_bio.m_age = 18.0f;
    prisoner->m_bio.m_family.EmptyAndDelete();
    prisoner->m_bio.m_traits = Biography::TraitViolent | Biography::TraitLethal | Biography::TraitDestructive;
    prisoner->m_statusEffects.IncStatusEffect(StatusEffectWithdrawl, 100.0f);
    // Sectors are rebuilt so that the prisoner's sector is known when the point is worked out.
    RebuildSectors();
    // An update with zero elapsed time recomputes boiling points without moving the temperature.
    Temperature().Update(0.0f);
    // 5 is the lowest point; 100 is at or above it, so he is cooking.
    EXPECT_EQ(prisoner->m_boilingPoint, 5.0f);
    EXPECT_TRUE(Temperature().IsCooking(prisoner));
    prisoner->m_shackled = true;
    EXPECT_FALSE(Temperature().IsCooking(prisoner)) << "a shackled man cannot boil over";

    // Shackles and a long family raise the point, within 100.
    prisoner->m_statusEffects.IncStatusEffect(StatusEffectWithdrawl, -1000.0f);
    prisoner->m_statusEffects.IncStatusEffect(StatusEffectSuppressed, 100.0f);
    prisoner->m_bio.m_traits = 0;
    prisoner->m_bio.m_age = 80.0f;
    Temperature().Update(0.0f);
    // Suppressed, no traits and age 80 together reach the 100 ceiling.
    EXPECT_EQ(prisoner->m_boilingPoint, 100.0f);
    Temperature().m_temperature = 95.0f;
    prisoner->m_shackled = false;
    EXPECT_FALSE(Temperature().IsCooking(prisoner));
    // 95 is below his point of 100, so he is not cooking, but it counts as close.
    EXPECT_TRUE(Temperature().IsCloseToCooking(prisoner));
}

TEST_F(ThermometerTest, MannedStationsOfHisSectorCalmHimLikeGuardsNearby)
{
    Prisoner* prisoner = Inmate(5.5f, 5.5f);
    // Low enough that four points a guard stay clear of the top.
    prisoner->m_bio.m_traits = Biography::TraitViolent | Biography::TraitDestructive | Biography::TraitLethal;
    RebuildSectors();
    Sector* sector = Sectors()->GetSector(5, 5);
    ASSERT_NE(sector, nullptr);
    const float alone = Temperature().DetermineBoilingPoint(prisoner);
    ASSERT_LT(alone, 80.0f);
    // Four guard stations, of which only the first three are given an entity, so three are manned.
    sector->SetStationCount(WorldObject::TypeEntityGuard, 4);
    for (int slot = 0; slot < 3; ++slot)
        sector->m_stations[slot].m_entity = ObjectId(50 + slot, 9);
    // Each manned station adds 4, so three add 12.
    EXPECT_FLOAT_EQ(Temperature().DetermineBoilingPoint(prisoner), alone + 4.0f * 3) << "three manned of four";
}

// The count reads prisoners ahead of the one it is on: every man must still be
// counted once, however many there are around that reach, with other objects
// and freed slots between them.
TEST_F(ThermometerTest, EveryPrisonerIsCountedOnceWhateverTheCrowd)
{
    // Sizes below, at and past one row of fifteen, and 40 spread over three rows.
    for (int count : {1, 4, 9, 13, 40})
    {
        MakeWorld(kWidth, kHeight);
        m_world->m_enabledMisconduct = true;
        std::vector<Prisoner*> prisoners;
        for (int i = 0; i < count; ++i)
        {
            // On every third man a guard goes in first, a riot guard when the index is odd, so
            // other objects sit between prisoners.
            if (i % 3 == 1)
                Place(i % 2 ? WorldObject::TypeEntityRiotGuard : WorldObject::TypeEntityGuard, 1.5f, 1.5f);
            Prisoner* prisoner = Inmate(2.5f + i % 15, 2.5f + i / 15);
            ASSERT_NE(prisoner, nullptr);
            // Content, unhappy or in between by turns, some rioting, some fed.
            for (EntityNeed& need : prisoner->m_needs.m_needs)
                need.m_charge = i % 3 == 0 ? 0.0f : i % 3 == 1 ? 100.0f : 70.0f;
            prisoner->m_misbehavior = i % 4 == 0 ? Prisoner::MisbehaviorRioting : Prisoner::MisbehaviorNone;
            if (i % 5 == 0)
                prisoner->m_statusEffects.IncStatusEffect(StatusEffectGoodFood, 10.0f);
            prisoner->m_bio.m_age = 20.0f + static_cast<float>(i);
            prisoners.push_back(prisoner);
        }
        // Removing the third prisoner leaves a freed slot in the object list for the count to step
        // over.
        if (count > 4)
        {
            m_world->RemoveObject(prisoners[2]->m_id);
            prisoners.erase(prisoners.begin() + 2);
        }
        m_world->m_supplyChain->Update(0.0f);

        float expected[Thermometer::NumFactors] = {};
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
        {
            if (m_world->m_objects.ValidIndex(i) &&
                m_world->m_objects[i]->m_type == WorldObject::TypeEntityRiotGuard)
                expected[Thermometer::FactorActiveRiotGuards] += 1.0f;
        }
        for (Prisoner* prisoner : prisoners)
        {
            // Cleared first, so the check at the end shows that Update recomputed each point
            // rather than leaving an old one.
            prisoner->m_boilingPoint = 0.0f;
            int contribution = Temperature().DeterminePrisonerContribution(prisoner);
            // A negative contribution counts as happy, a positive one as unhappy, and zero as
            // neither.
            expected[Thermometer::FactorHappyPrisoners] += contribution < 0 ? 1.0f : 0.0f;
            expected[Thermometer::FactorUnhappyPrisoners] += contribution > 0 ? 1.0f : 0.0f;
            expected[Thermometer::FactorRiotingPrisoners] += prisoner->IsMisbehaving() ? 1.0f : 0.0f;
            expected[Thermometer::FactorWellFedPrisoners] +=
                prisoner->m_statusEffects.HasStatusEffect(StatusEffectGoodFood) ? 1.0f : 0.0f;
        }
        Temperature().Update(0.0f);
        for (int factor = 0; factor < Thermometer::NumFactors; ++factor)
            EXPECT_EQ(Temperature().m_factors[factor], expected[factor])
                << count << " prisoners, " << Thermometer::GetFactorName(factor);
        for (Prisoner* prisoner : prisoners)
            EXPECT_EQ(prisoner->m_boilingPoint, Temperature().DetermineBoilingPoint(prisoner)) << count;
    }
}

// Needs keep their slots, so a prisoner's needs have gaps after a load or a
// dropped need; the count walks the used ones and must see each once. Checked
// against a plain walk over every slot, for prisoners whose gaps fall first,
// last and in between, and for one with no need left.
TEST_F(ThermometerTest, PrisonersAreJudgedOnEveryNeedTheyHoldWhateverItsSlot)
{
    using Library = EntityNeedsLibrary;
    // Reference result from a plain walk over every slot. No needs held gives -1 (content). Any
    // failed need gives 1. A severe need, or more than one pressing, gives 0. Otherwise -1.
    auto plainContribution = [](const Prisoner& prisoner)
    {
        const NeedSlots& needs = prisoner.m_needs.m_needs;
        int held = 0;
        int failed = 0;
        int severe = 0;
        int pressing = 0;
        for (int slot = 0; slot < needs.Size(); ++slot)
        {
            if (!needs.ValidIndex(slot))
                continue;
            const EntityNeed& need = needs[slot];
            ++held;
            const float ap = need.m_actionPoint;
            // A full need counts as failed only when its type can fail; otherwise it falls through
            // to the severe test.
            if (need.m_charge >= 100.0f && Library::GetNeed(need.m_type).m_canFail)
                ++failed;
            else if (need.m_charge >= ap + 0.8f * (100.0f - ap))
                ++severe;
            else if (need.m_charge >= ap)
                ++pressing;
        }
        if (held == 0 || failed > 0)
            return held == 0 ? -1 : 1;
        return severe > 0 || pressing > 1 ? 0 : -1;
    };

    // With action point 50: 0 is calm, 50 and 60 are pressing, 95 is severe, and 100 is failed
    // where the need can fail.
    const float charges[] = {0.0f, 50.0f, 60.0f, 95.0f, 100.0f};
    float happy = 0.0f;
    float unhappy = 0.0f;
    for (int i = 0; i < 45; ++i)
    {
        Prisoner* prisoner = Inmate(2.5f + i % 15, 2.5f + i / 15);
        ASSERT_NE(prisoner, nullptr);
        NeedSlots& needs = prisoner->m_needs.m_needs;
        int slot = 0;
        for (EntityNeed& need : needs)
        {
            need.m_actionPoint = 50.0f;
            // Every third man has one need above nothing, the others a mix.
            if (slot == i % 7)
                need.m_charge = charges[i % 5];
            else
                need.m_charge = i % 3 == 0 ? 0.0f : charges[(i + slot) % 5];
            ++slot;
        }
        // Slots freed by turns: the first, the last, every third, all of them.
        for (int s = 0; s < needs.Size(); ++s)
        {
            // 44 leaves its remainder of 4 untouched, so only the last rule frees all of his
            // needs.
            bool freed = (i % 5 == 1 && s == 0) || (i % 5 == 2 && s == needs.Size() - 1) ||
                         (i % 5 == 3 && s % 3 == i % 3) || i == 44;
            if (freed && needs.ValidIndex(s))
                needs.Remove(s);
        }
        const int expected = plainContribution(*prisoner);
        EXPECT_EQ(Temperature().DeterminePrisonerContribution(prisoner), expected) << "prisoner " << i;
        happy += expected < 0 ? 1.0f : 0.0f;
        unhappy += expected > 0 ? 1.0f : 0.0f;
    }
    // Both kinds must occur, or the factor checks below would prove little.
    ASSERT_GT(happy, 0.0f);
    ASSERT_GT(unhappy, 0.0f);
    Temperature().Update(0.0f);
    EXPECT_EQ(Temperature().m_factors[Thermometer::FactorHappyPrisoners], happy);
    EXPECT_EQ(Temperature().m_factors[Thermometer::FactorUnhappyPrisoners], unhappy);
}

TEST_F(ThermometerTest, RecentCountersFadeAndOnlyTheyTakeNotices)
{
    Thermometer& thermometer = Temperature();
    // One past the last factor checks that an unknown notice is ignored.
    for (int factor = 0; factor < Thermometer::NumFactors + 1; ++factor)
        thermometer.Notify(factor);
    EXPECT_FLOAT_EQ(thermometer.m_factors[Thermometer::FactorRecentDeaths], 1.0f);
    // Recent counters do not take notices.
    EXPECT_FLOAT_EQ(thermometer.m_factors[Thermometer::FactorRecentCounters], 0.0f);
    thermometer.Update(18.0f);
    // A notice of 1 fades to 0.9 over 18 units of time.
    EXPECT_FLOAT_EQ(thermometer.m_factors[Thermometer::FactorRecentSearches], 0.9f);

    Directory saved;
    thermometer.Write(&saved);
    // Recent counters are not written; the other recent factors are.
    EXPECT_FALSE(saved.HasData("RecentCounters"));
    EXPECT_TRUE(saved.HasData("RecentPunishments"));
    Thermometer loaded;
    loaded.Read(&saved);
    EXPECT_FLOAT_EQ(loaded.m_factors[Thermometer::FactorRecentPunishments], 0.9f);
    // The temperature is saved along with the factors.
    EXPECT_FLOAT_EQ(loaded.m_temperature, thermometer.m_temperature);
    loaded.Read(nullptr);
    EXPECT_FLOAT_EQ(loaded.m_factors[Thermometer::FactorRecentPunishments], 0.9f) << "no section: unchanged";
    EXPECT_EQ(Thermometer::GetFactorName(3), "RiotingPrisoners");
    // Index 11 is past the named factors and gives an empty name.
    EXPECT_EQ(Thermometer::GetFactorName(11), "");
}

}  // namespace
