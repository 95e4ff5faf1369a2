/*
 * Tests how IntakeSystem picks prisoner categories, times and sizes the daily intake, lists
 * prisoners near release, and turns queued named characters into arriving prisoners. The category
 * fixture reseeds g_random to 7 and draws 400 categories into one reused Prisoner, so every case
 * counts the same sequence of random numbers. The transfer fixture stores characters whose fields
 * follow from their id, then makes prisoners with WorldObject::Create, runs
 * GeneratePrisonerCategory on them and adds them to the world. That category draw is where a
 * queued character is attached, so each transfer test requests a character first and then checks
 * the next arrival.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "math/random.h"
#include "world/people/biography_generator.h"
#include "world/people/intake_system.h"
#include "world/people/name_in_the_game.h"
#include "world/people/prisoner.h"
#include "world_fixture.h"

namespace
{

class IntakeCategoryTest : public WorldFixture
{
protected:
    // The categories of many draws, counted.
    void Draw(int counts[Prisoner::NumCategories])
    {
        // Reseeding on every call makes the counts of one case comparable with another's; only the
        // request flags or the clock differ.
        g_random.Seed(7);
        Prisoner prisoner;
        for (int i = 0; i < 400; ++i)
        {
            m_world->m_intakeSystem->GeneratePrisonerCategory(&prisoner);
            ++counts[prisoner.m_category];
        }
    }
};

TEST_F(IntakeCategoryTest, RequestedCategoriesDecide)
{
    IntakeSystem& intake = *m_world->m_intakeSystem;
    const struct
    {
        bool minSec, normal, maxSec;
        int only;  // the one category drawn, or -1 for a mix
    } cases[] = {
        {false, false, true, Prisoner::CategoryMaxSec},
        {false, true, false, Prisoner::CategoryNormal},
        {false, false, false, Prisoner::CategoryNormal},  // nothing requested: Normal
        {true, false, true, -1},
    };
    for (const auto& c : cases)
    {
        intake.m_requestMinSec = c.minSec;
        intake.m_requestNormal = c.normal;
        intake.m_requestMaxSec = c.maxSec;
        int counts[Prisoner::NumCategories] = {};
        Draw(counts);
        if (c.only != -1)
        {
            EXPECT_EQ(counts[c.only], 400) << c.minSec << c.normal << c.maxSec;
            continue;
        }
        EXPECT_GT(counts[Prisoner::CategoryMinSec], 100);
        EXPECT_GT(counts[Prisoner::CategoryMaxSec], 100);
        EXPECT_EQ(counts[Prisoner::CategoryMinSec] + counts[Prisoner::CategoryMaxSec], 400);
    }
    // Called with no prisoner, the test only requires that the call returns.
    intake.GeneratePrisonerCategory(nullptr);
}

TEST_F(IntakeCategoryTest, AutomaticIntakeHardensDayByDay)
{
    m_world->m_enabledIntake = true;
    const struct
    {
        double day;
        int none, minSec, maxSec;  // expected: some (1) or none (0)
    } cases[] = {
        {0, 0, 1, 0},
        {5, 0, 1, 1},
        {13, 0, 0, 1},  // weights 0, -43, 40, 104: everyone MaxSec
        {40, 0, 0, 1},
    };
    for (const auto& c : cases)
    {
        // Days are 1440 minutes long, so this is 10:00 on the given day.
        m_world->m_timeIndex = c.day * 1440.0 + 600.0;
        int counts[Prisoner::NumCategories] = {};
        Draw(counts);
        EXPECT_EQ(counts[Prisoner::CategoryNone] > 0, c.none == 1) << "day " << c.day;
        EXPECT_EQ(counts[Prisoner::CategoryMinSec] > 0, c.minSec == 1) << "day " << c.day;
        EXPECT_EQ(counts[Prisoner::CategoryMaxSec] > 0, c.maxSec == 1) << "day " << c.day;
    }

    // A clock from a damaged file, ages ahead: still a category.
    m_world->m_timeIndex = 1.0e15;
    int counts[Prisoner::NumCategories] = {};
    Draw(counts);
    // Summing all four counts to 400 shows that no draw falls outside the categories, even for an
    // absurd day.
    EXPECT_EQ(counts[0] + counts[1] + counts[2] + counts[3], 400);
}

using IntakeTest = WorldFixture;

TEST_F(IntakeTest, NextIntakeIsTheComing0759)
{
    IntakeSystem& intake = *m_world->m_intakeSystem;
    const struct
    {
        double now;
        float next;
    } cases[] = {{480.0, 1919.0f}, {400.0, 479.0f}, {479.0, 1919.0f}, {1919.0, 3359.0f}, {2000.0, 3359.0f}};
    for (const auto& c : cases)
    {
        m_world->m_timeIndex = c.now;
        intake.CalculateNextIntake();
        EXPECT_EQ(intake.m_nextIntake, c.next) << c.now;
        EXPECT_EQ(intake.m_numPrisoners, IntakeSystem::BaseIntakeSize) << "days 0 to 2 bring 8";
    }
}

TEST_F(IntakeTest, FirstTickPlansTheIntakeAndItsTimeOrdersAgain)
{
    IntakeSystem& intake = *m_world->m_intakeSystem;
    // The first world tick is what plans the intake, through the world's update.
    m_world->Update(0.1f);
    EXPECT_EQ(intake.m_nextIntake, 1919.0f) << "07:59 of day 1";
    EXPECT_EQ(intake.m_numPrisoners, 8);
    // At its time it is delivered and the next one planned a day on.
    m_world->m_timeIndex = 1919.5;
    intake.Update(0.1f);
    EXPECT_EQ(intake.m_nextIntake, 3359.0f);
}

TEST_F(IntakeTest, RandomSizesFromDayThreeFollowTheMapWidth)
{
    const struct
    {
        int width;
        int largest;
    } cases[] = {{100, 15}, {101, 23}, {151, 31}};
    for (const auto& c : cases)
    {
        MakeWorld(c.width, 10);
        IntakeSystem& intake = *m_world->m_intakeSystem;
        m_world->m_timeIndex = 3 * 1440.0 + 600.0;
        std::set<int> sizes;
        for (int seed = 1; seed <= 200; ++seed)
        {
            g_random.Seed(static_cast<uint64_t>(seed));
            intake.CalculateNextIntake();
            sizes.insert(intake.m_numPrisoners);
        }
        EXPECT_EQ(*sizes.begin(), 8) << c.width;
        EXPECT_EQ(*sizes.rbegin(), c.largest) << c.width;
    }
}

TEST_F(IntakeTest, ReleasedSoonListsThoseWithinSixHours)
{
    const struct
    {
        float served;
        bool soon;
    } cases[] = {{9.9f, true}, {9.8f, false}, {10.0f, true}};
    for (const auto& c : cases)
    {
        auto* prisoner = static_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 5.5f, 5.5f));
        prisoner->m_bio.m_sentence = 10;
        prisoner->m_bio.m_served = c.served;
        IntakeSystem& intake = *m_world->m_intakeSystem;
        intake.ListReleasedSoon();
        EXPECT_EQ(intake.m_releasedSoon.FindData(prisoner->m_id) != -1, c.soon) << c.served;
        m_world->RemoveObject(prisoner->m_id);
    }
}

class IntakeTransferTest : public WorldFixture
{
protected:
    // Head sprite 500 + id and names "First"/"Last" + id let the tests tell the character's own
    // data from generated data; the returned reference is the copy stored in m_namesInTheGame.
    NameInTheGame& Character(int id, int body, bool mugshot)
    {
        NameInTheGame character;
        character.m_id = id;
        character.m_firstName = "First" + std::to_string(id);
        character.m_lastName = "Last" + std::to_string(id);
        character.m_bodyType = body;
        character.m_bodyScale = 1.3f;
        character.m_headSprite = 500 + id;
        if (mugshot)
            character.m_mugshotPath = "data/mugshots/" + std::to_string(id) + ".png";
        BiographyGenerator& generator = *m_world->m_biographyGenerator;
        generator.m_namesInTheGame.PutData(character);
        return generator.m_namesInTheGame[generator.m_namesInTheGame.Size() - 1];
    }

    Prisoner* Arrival()
    {
        // The category is drawn before AddObject, and that draw is the step that applies a queued
        // transfer.
        auto* prisoner = static_cast<Prisoner*>(WorldObject::Create(WorldObject::TypeEntityPrisoner));
        m_world->m_intakeSystem->GeneratePrisonerCategory(prisoner);
        prisoner->m_pos.Set(5.5f, 5.5f);
        m_world->AddObject(prisoner);
        return prisoner;
    }
};

TEST_F(IntakeTransferTest, CharactersArriveOncePerPrisonerInRequestOrder)
{
    m_world->m_biographyGenerator->m_namesInTheGame.Empty();
    NameInTheGame* first = &Character(3, 2, true);
    IntakeSystem& intake = *m_world->m_intakeSystem;
    intake.RequestNITGPrisonerTransfer(first);
    // A second request for the same character adds nothing to m_transfers.
    intake.RequestNITGPrisonerTransfer(first);
    EXPECT_EQ(intake.m_transfers.Size(), 1) << "queued once";
    EXPECT_TRUE(intake.IsNITGTransferring(first));
    // The character is only marked as used when a prisoner takes him, not when he is requested.
    EXPECT_FALSE(m_world->m_biographyGenerator->IsNITGUsed(3));

    Prisoner* a = Arrival();
    EXPECT_EQ(a->m_bio.m_nitg, 3);
    EXPECT_TRUE(m_world->m_biographyGenerator->IsNITGUsed(3)) << "he is somebody's now";
    EXPECT_EQ(a->m_bio.m_forename, "First3");
    EXPECT_EQ(a->m_bio.m_headType, 503) << "his own face, as he has a mugshot and a body";
    EXPECT_EQ(a->m_subType, 2);
    EXPECT_TRUE(a->m_bio.m_civilianClothes);
    EXPECT_GE(a->m_bio.m_age, 20.0f);
    EXPECT_LT(a->m_bio.m_age, 50.0f);
    EXPECT_GT(a->m_bio.m_sentence, 0) << "convicted for his category";
    EXPECT_FALSE(intake.IsNITGTransferring(first));
    // The next arrival has no character, so each request is used up by exactly one prisoner.
    EXPECT_EQ(Arrival()->m_bio.m_nitg, -1) << "the queue is empty again";
}

TEST_F(IntakeTransferTest, EveryShippedCharacterWithABodyArrivesInHisOwnClothes)
{
    // The shipped characters read again with the atlas at hand, as the game does.
    m_app.m_worldRenderer.LoadSpriteBanks();
    MakeWorld(kWidth, kHeight);
    BiographyGenerator& generator = *m_world->m_biographyGenerator;
    ASSERT_GT(generator.m_numFaces, 0);
    for (int i = 0; i < generator.m_numFaces; ++i)
    {
        NameInTheGame& character = generator.m_namesInTheGame[i];
        ASSERT_TRUE(character.HasBody()) << character.m_id;
        m_world->m_intakeSystem->RequestNITGPrisonerTransfer(&character);
        Prisoner* prisoner = Arrival();
        EXPECT_TRUE(prisoner->m_bio.m_civilianClothes) << character.m_combinedName;
        EXPECT_EQ(prisoner->m_bio.m_headType, character.m_headSprite) << character.m_combinedName;
        EXPECT_EQ(prisoner->m_subType, character.m_bodyType) << character.m_combinedName;
        float u, v, w, h;
        // Civilian clothes are found from the head type, so the head sprite must locate them.
        EXPECT_TRUE(NameInTheGame::LocateCivilianClothesSprite(prisoner->m_bio.m_headType, 0, u, v, w, h))
            << character.m_combinedName << "'s clothes are drawn from beside his face";
        m_world->RemoveObject(prisoner->m_id);
    }
}

TEST_F(IntakeTransferTest, CharacterWithoutMugshotOrBodyGetsAGeneratedBody)
{
    m_world->m_biographyGenerator->m_namesInTheGame.Empty();
    IntakeSystem& intake = *m_world->m_intakeSystem;
    const struct
    {
        int body;
        bool mugshot;
    } cases[] = {{2, false}, {NameInTheGame::NoBody, true}, {-2, true}, {7, true}};
    for (const auto& c : cases)
    {
        m_world->m_biographyGenerator->m_namesInTheGame.Empty();
        NameInTheGame& character = Character(4, c.body, c.mugshot);
        intake.RequestNITGPrisonerTransfer(&character);
        // Stderr is captured only around the arrival, so the check below sees just the warning
        // this character causes.
        testing::internal::CaptureStderr();
        Prisoner* prisoner = Arrival();
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(prisoner->m_bio.m_nitg, 4);
        EXPECT_EQ(prisoner->m_bio.m_surname, "Last4") << "he keeps his names";
        EXPECT_NE(prisoner->m_bio.m_headType, 504) << "a generated head";
        EXPECT_FALSE(prisoner->m_bio.m_civilianClothes);
        EXPECT_GE(prisoner->m_subType, 0) << c.body;
        EXPECT_LT(prisoner->m_subType, NameInTheGame::NumBodyTypes) << c.body;
        EXPECT_EQ(log.find("outside 0 to 3") != std::string::npos, c.body == 7 || c.body == -2) << log;
        m_world->RemoveObject(prisoner->m_id);
    }
}

}  // namespace
