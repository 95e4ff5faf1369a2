/*
 * Checks the status effect store: raises are multiplied by six (10 becomes 60), capped per effect
 * and drained by elapsed time. It also checks the panel line, and that out-of-range indices are
 * ignored. Saves go through a Directory with one subdirectory per present effect, and loading
 * clamps damaged charges. A seeded random run checks that presence always matches the charges
 * after raises, drains, loads and copies. The last test checks that a prisoner's effects survive a
 * world reload.
 */
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "people_fixture.h"
#include "text/language_table.h"
#include "tosser/directory.h"
#include "world/people/prisoner.h"
#include "world/people/status_effect.h"

namespace
{

// Expected bar text: the given number of plus signs followed by that many blanks.
LString Bar(int plusses, int blanks)
{
    return LString(plusses, U'+') + LString(blanks, U' ');
}

TEST(StatusEffectTest, RaisingIsScaledAndCappedAndDrainingStopsAtZero)
{
    StatusEffectManager effects;
    // 300 is multiplied by six to 1800, above the suppressed cap of 1440; the other effects seen
    // here cap at 480.
    effects.IncStatusEffect(StatusEffectSuppressed, 300.0f);
    EXPECT_FLOAT_EQ(effects.GetStatusEffectFrac(StatusEffectSuppressed), 1.0f);  // 1800 capped at 1440
    EXPECT_TRUE(effects.IsEffectIncreasing(StatusEffectSuppressed));
    // An effect that was never raised does not report itself as increasing.
    EXPECT_FALSE(effects.IsEffectIncreasing(StatusEffectDrunk));

    effects.IncStatusEffect(StatusEffectDrunk, 10.0f);
    EXPECT_FLOAT_EQ(effects.GetStatusEffectFrac(StatusEffectDrunk), 60.0f / 480.0f);

    // Draining is one charge per unit of time: suppressed falls from 1440 to 1 and stays present,
    // while drunk's 60 would go below zero.
    effects.Update(1439.0f);
    EXPECT_TRUE(effects.HasStatusEffect(StatusEffectSuppressed));
    EXPECT_FALSE(effects.HasStatusEffect(StatusEffectDrunk));
    EXPECT_EQ(effects.GetStatusEffectFrac(StatusEffectDrunk), 0.0f);  // drained past zero, held there
    // The last unit of suppressed charge goes, so the effect is no longer present.
    effects.Update(1.0f);
    EXPECT_FALSE(effects.HasStatusEffect(StatusEffectSuppressed));
}

TEST(StatusEffectTest, IndexesOutsideTheTableAndTheNoneRowAreNeverPresent)
{
    StatusEffectManager effects;
    // These are one below the table, the none row and one past the end; raising any of them must
    // leave nothing present.
    for (int index : {-1, int(StatusEffectNone), int(NumStatusEffects)})
    {
        effects.IncStatusEffect(index, 100.0f);
        EXPECT_FALSE(effects.HasStatusEffect(index)) << index;
        EXPECT_EQ(effects.GetStatusEffectFrac(index), 0.0f) << index;
    }
    EXPECT_FALSE(effects.IsEffectIncreasing(NumStatusEffects));
    // A line asked for outside the table is empty rather than a bar.
    EXPECT_TRUE(effects.GetEffectLine(-1).empty());
    EXPECT_TRUE(effects.GetEffectLine(NumStatusEffects).empty());
}

TEST(StatusEffectTest, PanelLineShowsABarOfOneToTenPlussesThenThePhrase)
{
    // The text a phrase falls back to while no language table is set.
    const LString noTable = MakeLString("??? LANGUAGE ???");
    StatusEffectManager effects;
    // The none row has no maximum: its line still has its one "+".
    EXPECT_EQ(effects.GetEffectLine(StatusEffectNone), Bar(1, 10) + noTable);

    // One sixth times six gives a charge of 1, the smallest nonzero charge, and it still draws one
    // plus.
    effects.IncStatusEffect(StatusEffectGoodFood, 1.0f / 6.0f);  // charge 1
    EXPECT_EQ(effects.GetEffectLine(StatusEffectGoodFood), Bar(1, 10) + noTable);
    // 80 times six is exactly the 480 cap, so the bar is full at ten plusses with one blank.
    effects.IncStatusEffect(StatusEffectGoodFood, 80.0f);  // capped at 480
    EXPECT_EQ(effects.GetEffectLine(StatusEffectGoodFood), Bar(10, 1) + noTable);

    LanguageTable table;
    table.Load("data/language/english.txt", false);
    // The global table is set only around this call and cleared at once, so later tests still see
    // the fallback text.
    g_languageTable = &table;
    LString line = effects.GetEffectLine(StatusEffectGoodFood);
    g_languageTable = nullptr;
    EXPECT_EQ(line, Bar(10, 1) + table.LookupPhrase("status_effect_goodfood"));
    // Shows the phrase was actually found in the file rather than the key echoed back.
    EXPECT_NE(table.LookupPhrase("status_effect_goodfood"), MakeLString("status_effect_goodfood"));
}

TEST(StatusEffectTest, SaveListsPresentEffectsAndReadingClampsTheirCharges)
{
    StatusEffectManager effects;
    effects.IncStatusEffect(StatusEffectUppers, 5.0f);
    Directory saved;
    effects.Write(&saved);
    // Only the one present effect is written; effects with no charge get no subdirectory.
    ASSERT_EQ(saved.NumDirectorySlots(), 1);
    ASSERT_NE(saved.GetDirectory("uppers"), nullptr);
    // Raised by 5, stored as 5 times 6.
    EXPECT_FLOAT_EQ(saved.GetDirectory("uppers")->GetDataFloat("Charge"), 30.0f);

    StatusEffectManager loaded;
    loaded.Read(&saved);
    EXPECT_FLOAT_EQ(loaded.GetStatusEffectFrac(StatusEffectUppers), 30.0f / 480.0f);
    // A loaded effect is not marked as increasing.
    EXPECT_FALSE(loaded.IsEffectIncreasing(StatusEffectUppers));

    // A damaged save: charges beyond the cap or below zero, and a charge
    // stored as an int.
    Directory damaged;
    damaged.AddDirectory("suppressed")->CreateData("Charge", 99999.0f);
    damaged.AddDirectory("drunk")->CreateData("Charge", -50.0f);
    damaged.AddDirectory("downers")->CreateData("Charge", 12);
    damaged.AddDirectory("withdrawl");  // no charge: stays as it was
    StatusEffectManager repaired;
    // Withdrawl starts at 6 so that a subdirectory with no charge can be seen to leave it alone.
    repaired.IncStatusEffect(StatusEffectWithdrawl, 1.0f);
    repaired.Read(&damaged);
    // 99999 is clamped down to the 1440 cap, giving a fraction of 1.
    EXPECT_FLOAT_EQ(repaired.GetStatusEffectFrac(StatusEffectSuppressed), 1.0f);
    // A negative charge clamps to zero, so the effect is absent.
    EXPECT_FALSE(repaired.HasStatusEffect(StatusEffectDrunk));
    // An int charge is read as the same number of charge units.
    EXPECT_FLOAT_EQ(repaired.GetStatusEffectFrac(StatusEffectDowners), 12.0f / 480.0f);
    EXPECT_FLOAT_EQ(repaired.GetStatusEffectFrac(StatusEffectWithdrawl), 6.0f / 480.0f);

    StatusEffectManager untouched;
    // A null directory is ignored by both reading and writing.
    untouched.Read(nullptr);
    untouched.Write(nullptr);
    Directory empty;
    untouched.Read(&empty);
    for (int i = 0; i < NumStatusEffects; ++i)
        EXPECT_FALSE(untouched.HasStatusEffect(i)) << i;
}

// Presence is kept beside the charges; it must answer as the charges do
// whatever raises, drains, loads or copies them.
TEST(StatusEffectTest, PresenceAlwaysFollowsTheCharges)
{
    auto expectFollows = [](const StatusEffectManager& effects, int step) {
        EXPECT_FALSE(effects.HasStatusEffect(StatusEffectNone)) << step;
        for (int i = 1; i < NumStatusEffects; ++i)
            EXPECT_EQ(effects.HasStatusEffect(i), effects.GetStatusEffectFrac(i) > 0.0f) << "step " << step << " effect " << i;
    };
    // Includes zero, a tiny amount, one past the cap, negatives and NaN; none may leave presence
    // and charge disagreeing.
    const float amounts[] = {0.0f, 0.01f, 1.0f, 30.0f, 500.0f, -0.5f, -100.0f, std::numeric_limits<float>::quiet_NaN()};
    const float elapsed[] = {0.0f, 0.1f, 1.0f, 7.5f, 100.0f, 2000.0f};
    // A fixed seed makes the 3000 steps the same on every run.
    std::mt19937 random(72);
    StatusEffectManager effects;
    for (int step = 0; step < 3000; ++step)
    {
        switch (random() % 4)
        {
            case 0:
            case 1:
                // Indices run from -1 to NumStatusEffects, so both out-of-range ends are hit too.
                effects.IncStatusEffect(static_cast<int>(random() % (NumStatusEffects + 2)) - 1,
                                        amounts[random() % std::size(amounts)]);
                break;
            case 2: effects.Update(elapsed[random() % std::size(elapsed)]); break;
            default:
            {
                Directory saved;
                effects.Write(&saved);
                StatusEffectManager loaded;
                // The target already holds an effect before reading, so the check covers merging
                // into existing state, not only a fresh load.
                loaded.IncStatusEffect(static_cast<int>(random() % NumStatusEffects), 1.0f);
                loaded.Read(&saved);
                expectFollows(loaded, step);
                // Copying out and assigning back must carry presence along with the charges.
                StatusEffectManager copy = effects;
                effects = copy;
            }
        }
        expectFollows(effects, step);
    }
}

class PrisonerStatusEffectTest : public PeopleFixture
{
};

TEST_F(PrisonerStatusEffectTest, PrisonerKeepsHisEffectsOverSaveAndLoad)
{
    auto* prisoner = Person<Prisoner>(WorldObject::TypeEntityPrisoner, 4.5f, 4.5f);
    ASSERT_NE(prisoner, nullptr);
    ObjectId id = prisoner->m_id;
    // 20 times 6 gives a charge of 120.
    prisoner->m_statusEffects.IncStatusEffect(StatusEffectGoodFood, 20.0f);

    // Reload replaces the objects, so the prisoner is found again by id rather than through the
    // old pointer.
    Reload();
    auto* loaded = dynamic_cast<Prisoner*>(m_world->GetObject(id));
    ASSERT_NE(loaded, nullptr);
    EXPECT_FLOAT_EQ(loaded->m_statusEffects.GetStatusEffectFrac(StatusEffectGoodFood), 120.0f / 480.0f);
    EXPECT_FALSE(loaded->m_statusEffects.HasStatusEffect(StatusEffectSuppressed));
}

} // namespace
