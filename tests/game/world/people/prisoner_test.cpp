/*
 * Tests of one prisoner at a time, built on the shared fixture: serving and release, a shackled
 * scripted walk round a wall, freeing a cell on death, the misconduct switch and name lookups,
 * solitary's effect, and saving. The tests lay out a small map with the fixture's helpers, advance
 * the prisoner with Step and check his fields directly. Where walls are added before a walk,
 * RebuildSectors runs before the target is set so that the route sees them. The save tests compare
 * Directory keys, or the whole saved text, across Reload.
 */
#include <gtest/gtest.h>

#include <string>

#include "prisoner_fixture.h"
#include "save_text.h"
#include "tosser/directory.h"
#include "world/people/thermometer.h"

namespace
{

using PrisonerTest = PrisonerFixture;

TEST_F(PrisonerTest, ServesHisSentenceAndWalksOutOnlyWhenFree)
{
    m_world->m_originW = kWidth;  // the road runs down inside the map
    Prisoner* prisoner = Inmate(5.5f, 5.5f);
    prisoner->m_bio.m_sentence = 1;
    prisoner->m_bio.m_served = 0.5f;
    // One frame of ten units adds ten over SentenceYearMinutes to served, so served is counted in
    // the same years as the sentence.
    Step(*prisoner, 1, 10.0f);
    EXPECT_FLOAT_EQ(prisoner->m_bio.m_served, 0.5f + 10.0f / Prisoner::SentenceYearMinutes);

    // Shackled, he stays and his time runs on past the sentence.
    prisoner->m_bio.m_served = 0.999f;
    // Set just under the sentence of 1 so that the ten one-unit steps below carry it past;
    // shackling keeps him from being released.
    prisoner->m_shackled = true;
    Step(*prisoner, 10, 1.0f);
    EXPECT_GT(prisoner->m_bio.m_served, 1.0f);
    EXPECT_FALSE(prisoner->m_delete);

    // Free, he is held at his sentence and makes for the road out.
    prisoner->m_shackled = false;
    Step(*prisoner, 1);
    // Once he is free, served is clamped back to exactly the sentence.
    EXPECT_EQ(prisoner->m_bio.m_served, 1.0f);
    int roadX = 0;
    int roadY = 0;
    m_world->GetRoadPosition(roadX, roadY);
    // The centre of the cell just west of the road column, on the map's bottom row.
    const Vector2 exit(roadX - 0.5f, kHeight - 0.5f);
    EXPECT_EQ(prisoner->m_dest, exit);
    // Standing at the map's edge he has left it.
    prisoner->ClearRouting();
    prisoner->m_pos = exit;
    Step(*prisoner, 2);
    EXPECT_TRUE(prisoner->m_delete) << "gone once he has left the map";
}

TEST_F(PrisonerTest, ShackledArrivalOnAScriptedMoveWalksRoundAWall)
{
    // A wall with one gap at its south end stands between him and his goal.
    for (int y = 0; y < kHeight - 2; ++y)
        Wall(10, y);
    RebuildSectors();
    Prisoner* prisoner = Inmate(5.5f, 5.5f);
    prisoner->m_shackled = true;
    // The two values after the target are the facing he must end with; a later test checks it
    // after arrival.
    prisoner->AiSetsTarget(15.5f, 5.5f, 0.0f, 1.0f, 1.0f);
    bool arrived = false;
    for (int frame = 0; frame < 2000 && !arrived; ++frame)
    {
        Step(*prisoner, 1);
        // The cell under him is checked on every frame, so cutting through the wall fails at once.
        ASSERT_FALSE(Blocks(static_cast<int>(prisoner->m_pos.x), static_cast<int>(prisoner->m_pos.y)));
        arrived = !prisoner->m_aiSetTarget;
    }
    EXPECT_TRUE(arrived);
    EXPECT_LT((prisoner->m_pos - Vector2(15.5f, 5.5f)).Mag(), 0.5f);
    EXPECT_TRUE(prisoner->m_shackled) << "still held for his escort";
}

TEST_F(PrisonerTest, DeadPrisonerFreesHisCell)
{
    Prisoner* prisoner = Inmate(3.5f, 3.5f);
    Room* cell = CellFor(*prisoner, 2, 2, 3, 3);
    ASSERT_EQ(cell->m_entity, prisoner->m_id);
    // Damage of 1.0 counts as death, and one step clears the link from both the room and the
    // prisoner.
    prisoner->m_damage = 1.0f;
    Step(*prisoner, 1);
    EXPECT_FALSE(cell->m_entity.IsValid());
    EXPECT_FALSE(prisoner->m_cell.IsValid());
}

TEST_F(PrisonerTest, MisconductNeedsItsSwitch)
{
    Prisoner* prisoner = Inmate(5.5f, 5.5f);
    prisoner->m_misbehavior = Prisoner::MisbehaviorRioting;
    m_world->m_enabledMisconduct = true;
    EXPECT_TRUE(prisoner->IsMisbehaving());
    // Shackling overrides the riot state without changing it.
    prisoner->m_shackled = true;
    EXPECT_FALSE(prisoner->IsMisbehaving()) << "a shackled man cannot riot";
    prisoner->m_shackled = false;

    // With the switch off, one step resets the state to none, not merely hides it.
    m_world->m_enabledMisconduct = false;
    Step(*prisoner, 1);
    EXPECT_EQ(prisoner->m_misbehavior, Prisoner::MisbehaviorNone);
    EXPECT_FALSE(prisoner->IsMisbehaving());

    EXPECT_EQ(Prisoner::GetMisconductType("Rioting"), Prisoner::MisbehaviorRioting);
    // Lookups are exact and case-sensitive; an unknown number gives an empty name or a White
    // uniform.
    EXPECT_EQ(Prisoner::GetMisconductType("rioting"), -1) << "names match exactly";
    EXPECT_EQ(Prisoner::GetMisconductName(8), "");
    EXPECT_EQ(Prisoner::GetUniformColour(Prisoner::CategoryMaxSec), Colour(247, 75, 29, 255));
    EXPECT_EQ(Prisoner::GetUniformColour(9), White);
}

TEST_F(PrisonerTest, SolitaryBreedsSuppression)
{
    Prisoner* prisoner = Inmate(3.5f, 3.5f);
    Zone(2, 2, 3, 3, MaterialLibrary::ZoneSolitary);
    // Shackled so that he stays inside solitary for all ten steps; the second man, outside it, is
    // the control.
    prisoner->m_shackled = true;  // keeps him where he is
    Step(*prisoner, 10);
    EXPECT_TRUE(prisoner->m_statusEffects.HasStatusEffect(StatusEffectSuppressed));

    Prisoner* outside = Inmate(12.5f, 12.5f);
    outside->m_shackled = true;
    Step(*outside, 10);
    EXPECT_FALSE(outside->m_statusEffects.HasStatusEffect(StatusEffectSuppressed));
}

TEST_F(PrisonerTest, SavesOnlyWhatChangedAndKeepsItThroughALoad)
{
    Prisoner* prisoner = Inmate(5.5f, 5.5f);
    Directory fresh;
    prisoner->Write(&fresh);
    for (const char* key : {"Timer", "Misbehavior", "WatchingFight", "RequiredCellType", "Category", "Naked",
                            "BoilingPoint"})
    {
        // Only changed fields are written; of these keys only Category differs from its default on
        // a fresh prisoner.
        bool changed = std::string(key) == "Category";  // None became Normal
        EXPECT_EQ(fresh.HasData(key), changed) << key;
    }

    // The thermometer lowers his boiling point, giving a non-default value for the reload to keep.
    m_world->m_thermometer->Update(kFrame);
    EXPECT_LT(prisoner->m_boilingPoint, Prisoner::DefaultBoilingPoint);
    prisoner->m_requiredCellType = MaterialLibrary::ZoneSolitary;
    prisoner->m_naked = true;
    ObjectId id = prisoner->m_id;
    float boilingPoint = prisoner->m_boilingPoint;
    std::string surname = prisoner->m_bio.m_surname;
    Reload();
    auto* loaded = dynamic_cast<Prisoner*>(m_world->GetObject(id));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_requiredCellType, MaterialLibrary::ZoneSolitary);
    EXPECT_TRUE(loaded->m_naked);
    EXPECT_FLOAT_EQ(loaded->m_boilingPoint, boilingPoint);
    EXPECT_EQ(loaded->m_bio.m_surname, surname);
    EXPECT_EQ(loaded->m_category, Prisoner::CategoryNormal);
    Directory saved;
    loaded->Write(&saved);
    EXPECT_EQ(saved.GetDataString("RequiredCellType"), "Solitary") << "written by name";
}

TEST_F(PrisonerTest, ScriptedMoveResumesAfterALoadAndSavesAlike)
{
    // Beyond a wall, so that the walk needs a route.
    for (int y = 0; y < kHeight - 2; ++y)
        Wall(10, y);
    RebuildSectors();
    Prisoner* prisoner = Inmate(5.5f, 5.5f);
    prisoner->m_shackled = true;
    prisoner->AiSetsTarget(15.5f, 12.5f, 0.0f, 1.0f, 1.0f);
    Step(*prisoner, 5);
    ObjectId id = prisoner->m_id;
    // The text is saved after one reload and compared after a second, so a walk in progress must
    // survive loading and saving unchanged.
    Reload();
    std::string saved = SavedText(*m_world);
    Reload();
    EXPECT_EQ(FirstDifference(saved, SavedText(*m_world)), "");

    auto* loaded = dynamic_cast<Prisoner*>(m_world->GetObject(id));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->m_aiSetTarget);
    // The scripted walk resumes from the loaded state alone.
    for (int frame = 0; frame < 2000 && loaded->m_aiSetTarget; ++frame)
        Step(*loaded, 1);
    EXPECT_FALSE(loaded->m_aiSetTarget);
    EXPECT_LT((loaded->m_pos - Vector2(15.5f, 12.5f)).Mag(), 0.5f);
    EXPECT_EQ(loaded->m_or, Vector2(0.0f, 1.0f)) << "facing as he was told";
}

}  // namespace
