/*
 * Checks how BiographyGenerator reads named characters and how NameInTheGame finds its sprites.
 * The reading tests capture stderr around ReadNITGs and compare the list order, the face count,
 * the log lines and FindNITG lookups. Characters with a body come first, followed by those without
 * one. m_numFaces marks where that first run ends. The sprite tests load the sprite banks first,
 * then place the hand and clothes rectangles relative to the face's texture coordinates. The last
 * two tests read the shipped data: every character must have names and a unique id, and every
 * mugshot file must decode at the size the rap sheet uses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resource/image.h"
#include "test_data_folder.h"
#include "world/material_library.h"
#include "world/people/biography_generator.h"
#include "world/people/name_in_the_game.h"
#include "world/render_queries.h"
#include "world_fixture.h"

namespace
{

class NameInTheGameTest : public WorldFixture
{
protected:
    BiographyGenerator& Generator() { return *m_world->m_biographyGenerator; }
};

// Flattens the list into ids in list order, so a whole ordering can be compared in one EXPECT_EQ
// and printed in full if it fails.
std::vector<int> Ids(const FastList<NameInTheGame>& list)
{
    std::vector<int> ids;
    for (int i = 0; i < list.Size(); ++i)
        ids.push_back(list[i].m_id);
    return ids;
}

TEST_F(NameInTheGameTest, ReadsCharactersWithBodiesFirstEachRunInNameOrder)
{
    TestDataFolder folder("names_in_the_game");
    BiographyGenerator generator;
    // Capture has to start before ReadNITGs and be collected right after it, so the log holds
    // exactly the lines this read wrote.
    testing::internal::CaptureStderr();
    generator.ReadNITGs();
    std::string log = testing::internal::GetCapturedStderr();

    // Bodies: Abe Xavier, Abe Young (equal names keep file order), Bert;
    // then the bodiless: "Ab" before "Abe", Abe "Ace", and Cal, whose
    // body 9 the game has no sprites for.
    EXPECT_EQ(Ids(generator.m_namesInTheGame), (std::vector<int>{6, 8, 7, 11, 9, 10}));
    // Only the leading run of characters with bodies counts here: ids 6, 8 and 7.
    EXPECT_EQ(generator.m_numFaces, 3);
    EXPECT_NE(log.find("BiographyGenerator read 6 Names in the Game (including 3 Faces in the game)"),
              std::string::npos);
    EXPECT_NE(log.find("named character 10 has BodyType 9"), std::string::npos) << log;
    // A body of 0 in the file also draws a warning, because the file counts bodies from 1, so
    // character 11 ends up bodiless.
    EXPECT_NE(log.find("named character 11 has BodyType 0"), std::string::npos) << log;

    const NameInTheGame* young = generator.FindNITG(8);
    ASSERT_NE(young, nullptr);
    EXPECT_EQ(young->m_bodyType, 0) << "the file counts bodies from 1";
    EXPECT_FLOAT_EQ(young->m_bodyScale, 1.25f);
    EXPECT_EQ(young->m_combinedName, "Abe Young");
    // The nickname goes in quotes between the first and last names.
    EXPECT_EQ(generator.FindNITG(9)->m_combinedName, "Abe \"Ace\" Young");
    // No body of his own is -1, whether absent or out of the table.
    EXPECT_EQ(generator.FindNITG(9)->m_bodyType, NameInTheGame::NoBody);
    EXPECT_EQ(generator.FindNITG(10)->m_bodyType, NameInTheGame::NoBody);
    EXPECT_EQ(generator.FindNITG(12), nullptr) << "a visitor block is no character";
    // Ids of 0 and below find nothing, as does any id the file never listed.
    EXPECT_EQ(generator.FindNITG(0), nullptr);
    EXPECT_EQ(generator.FindNITG(-1), nullptr);
}

TEST_F(NameInTheGameTest, MissingFileGivesNoCharacters)
{
    // No file system at all: nothing can be read.
    FileSystem* previous = g_fileSystem;
    // Restored on the line right after the read, before any expectation, so later tests get the
    // global back.
    g_fileSystem = nullptr;
    BiographyGenerator generator;
    testing::internal::CaptureStderr();
    generator.ReadNITGs();
    std::string log = testing::internal::GetCapturedStderr();
    g_fileSystem = previous;
    EXPECT_EQ(generator.m_namesInTheGame.Size(), 0);
    EXPECT_EQ(generator.m_numFaces, 0);
    // The summary line is still written when nothing was read, with both counts at zero.
    EXPECT_NE(log.find("read 0 Names in the Game (including 0 Faces in the game)"), std::string::npos);
}

TEST_F(NameInTheGameTest, SharedHeadsAreNoCustomFaces)
{
    const struct
    {
        int sprite;
        bool custom;
    } cases[] = {{67, false}, {71, false}, {152, false}, {181, false},
                 {66, true},  {72, true},  {151, true},  {182, true},  {-1, true}};
    // A sprite of -1 counts as custom. Every other id is checked against its expected flag from
    // the table.
    for (const auto& c : cases)
        EXPECT_EQ(NameInTheGame::IsCustomFITG(c.sprite), c.custom) << c.sprite;
}

TEST_F(NameInTheGameTest, HandAndClothesLieBesideTheFaceInTheAtlas)
{
    // The banks must be loaded before ObjectSpriteId can resolve "Fig2" or FindSprite can set the
    // head sprite.
    m_app.m_worldRenderer.LoadSpriteBanks();
    int face = ObjectSpriteId("Fig2");
    ASSERT_GT(face, 0);
    EXPECT_STREQ(MaterialLibrary::s_spriteNames[face], "Fig2");
    NameInTheGame character;
    character.m_id = 2;
    character.FindSprite();
    EXPECT_EQ(character.m_headSprite, face);

    float u, v, w, h;
    ASSERT_TRUE(ObjectSpriteTexCoords(face, u, v, w, h));
    float hu, hv, hw, hh;
    // The hand is half the face's size, 3.5 face widths to the left and half a face height down.
    // For example, a face at u 1.0, v 0.2, w 0.1, h 0.1 gives a hand at 0.65, 0.25, 0.05, 0.05.
    ASSERT_TRUE(NameInTheGame::LocateHandSprite(face, hu, hv, hw, hh));
    EXPECT_FLOAT_EQ(hu, u - 3.5f * w);
    EXPECT_FLOAT_EQ(hv, v + 0.5f * h);
    EXPECT_FLOAT_EQ(hw, 0.5f * w);
    EXPECT_FLOAT_EQ(hh, 0.5f * h);
    // Kinds 0, 1 and 2 are the same width as the face and lie 3, 2 and 1 face widths to its left.
    const float shifts[] = {-3.0f, -2.0f, -1.0f};
    for (int kind = 0; kind < 3; ++kind)
    {
        float cu, cv, cw, ch;
        ASSERT_TRUE(NameInTheGame::LocateCivilianClothesSprite(face, kind, cu, cv, cw, ch));
        EXPECT_FLOAT_EQ(cu, u + shifts[kind] * w) << kind;
        EXPECT_FLOAT_EQ(cw, w);
    }
    float mu, mv, mw, mh;
    ASSERT_TRUE(NameInTheGame::LocateCivilianClothesSprite(face, 3, mu, mv, mw, mh));
    EXPECT_FLOAT_EQ(mw, -w) << "kind 3 is the face mirrored";

    for (int sprite : {0, -1})
    {
        // The sentinels add up to 28 only if a failed lookup wrote none of the four outputs.
        float a = 7.0f, b = 7.0f, c = 7.0f, d = 7.0f;
        EXPECT_FALSE(NameInTheGame::LocateHandSprite(sprite, a, b, c, d));
        EXPECT_FALSE(NameInTheGame::LocateCivilianClothesSprite(sprite, 0, a, b, c, d));
        EXPECT_EQ(a + b + c + d, 28.0f) << "outputs untouched for sprite " << sprite;
    }
}

TEST_F(NameInTheGameTest, ShippedCharactersHaveFacesBodiesAndNames)
{
    m_app.m_worldRenderer.LoadSpriteBanks();
    BiographyGenerator generator;
    generator.ReadNITGs();
    ASSERT_GE(generator.m_namesInTheGame.Size(), 38);
    // Every face sprite of the bank is someone's, and every character with a
    // face has a body to wear it on.
    EXPECT_EQ(generator.m_numFaces, 38);
    for (int i = 0; i < generator.m_namesInTheGame.Size(); ++i)
    {
        const NameInTheGame& character = generator.m_namesInTheGame[i];
        EXPECT_FALSE(character.m_firstName.empty() || character.m_lastName.empty()) << character.m_id;
        // Head sprites appear exactly in the first m_numFaces entries and nowhere after them.
        EXPECT_EQ(character.m_headSprite != NameInTheGame::NoSprite, i < generator.m_numFaces) << character.m_id;
        // Finding the same entry back shows that no earlier character shares its id.
        EXPECT_EQ(generator.FindNITG(character.m_id), &character) << "ids are unique";
    }
}

TEST_F(NameInTheGameTest, EveryShippedCharacterHasHisMugshot)
{
    // The size the rap sheet draws a mugshot at; a file that does not decode
    // becomes the 32 x 32 placeholder.
    constexpr int kMugshotWidth = 211;
    constexpr int kMugshotHeight = 214;
    BiographyGenerator generator;
    generator.ReadNITGs();
    int checked = 0;
    for (int i = 0; i < generator.m_namesInTheGame.Size(); ++i)
    {
        const NameInTheGame& character = generator.m_namesInTheGame[i];
        // Characters with negative ids are skipped and get no mugshot check.
        if (character.m_id < 0)
            continue;
        ++checked;
        const std::string path = "data/mugshots/" + std::to_string(character.m_id) + ".png";
        ASSERT_EQ(character.m_mugshotPath, path) << character.m_combinedName;
        // The size check catches files that fail to decode, because those become the 32 x 32
        // placeholder.
        Image picture(path);
        EXPECT_EQ(picture.Width(), kMugshotWidth) << path;
        EXPECT_EQ(picture.Height(), kMugshotHeight) << path;
    }
    EXPECT_GT(checked, 0) << "the shipped file names characters by Id";
}

}  // namespace
