/*
 * Tests the biography generator: reading the name, crime and trait files, the shipped data, and
 * the rules each generated prisoner keeps. Some tests build a bare BiographyGenerator and fill its
 * lists by hand or from a test data folder. Others go through the fixture's world, where placing a
 * prisoner object runs the generator that Generator() returns. Randomness comes from the global
 * g_random, seeded per test so draws repeat from run to run, and logged messages are checked by
 * capturing stderr around the call that writes them. The last two tests write a world and reload
 * it into a new World, then compare biographies or check that an older bio version is regenerated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "biography_compare.h"
#include "filesys/file_system.h"
#include "math/random.h"
#include "save_text.h"
#include "test_data_folder.h"
#include "world/colour_picture.h"
#include "world/material_library.h"
#include "world/people/biography_generator.h"
#include "world/people/prisoner.h"
#include "world_fixture.h"

namespace
{

// An index out of range, such as a lawyer's head of -1, gives an empty name, so prefix checks fail
// instead of reading past the table.
const char* SpriteName(int sprite)
{
    return sprite >= 0 && sprite < MaterialLibrary::NumSpriteNames ? MaterialLibrary::s_spriteNames[sprite] : "";
}

// An empty name never matches a non-empty prefix, so an invalid sprite fails every check that uses
// this.
bool SpriteStarts(int sprite, const char* prefix)
{
    return strncmp(SpriteName(sprite), prefix, strlen(prefix)) == 0;
}

// Builds a crime entry for tests that set the generator's crime list by hand without reading any
// file.
CrimeTemplate Crime(const std::string& name, int minSentence, int maxSentence, int risk, int traits = 0)
{
    CrimeTemplate crime;
    crime.m_name = name;
    crime.m_minSentence = minSentence;
    crime.m_maxSentence = maxSentence;
    crime.m_risk = risk;
    crime.m_traits = traits;
    return crime;
}

// With a face, the character brings body 2, scale 1.1, head sprite 100 + id and one fixed skin
// colour, so a prisoner using it can be recognised. Without a face only the id and names are set.
// For example, id 3 gives "First3" and "Last3" and head 103.
NameInTheGame Character(int id, bool face)
{
    NameInTheGame character;
    character.m_id = id;
    character.m_firstName = "First" + std::to_string(id);
    character.m_lastName = "Last" + std::to_string(id);
    if (face)
    {
        character.m_bodyType = 2;
        character.m_bodyScale = 1.1f;
        character.m_headSprite = 100 + id;
        character.m_skinColour = Colour(10, 20, 30, 255);
    }
    return character;
}

// Parole a conviction of that sentence adds: half, plus a draw below half.
int MinParole(int sentence)
{
    // The floor of 1 keeps a one-year sentence from allowing parole at 0.
    return std::max(sentence / 2, 1);
}
// Worked bounds: sentence 5 gives 2..3, sentence 4 gives 2..3, sentence 2 gives 1..1, and sentence
// 1 gives exactly 1.
int MaxParole(int sentence)
{
    return sentence == 1 ? 1 : std::max(sentence / 2 + sentence / 2 - 1, 1);
}

class BiographyGeneratorTest : public WorldFixture
{
protected:
    // This is the world's own generator, the one that placing a prisoner uses, so lists changed
    // here affect the prisoners placed afterwards.
    BiographyGenerator& Generator() { return *m_world->m_biographyGenerator; }
};

TEST_F(BiographyGeneratorTest, ReadsNamesCrimesAndTraitsByTheFileRules)
{
    TestDataFolder folder("biography/reading");
    BiographyGenerator generator;
    testing::internal::CaptureStderr();
    // ReadBios reports on stderr, and the captured text is searched for exact messages below.
    generator.ReadBios();
    std::string log = testing::internal::GetCapturedStderr();

    ASSERT_EQ(generator.m_forenames.Size(), 2);
    EXPECT_EQ(generator.m_forenames[0], "Alf");
    // Names are kept as plain text, so an all-digit forename stays as written.
    EXPECT_EQ(generator.m_forenames[1], "007");
    ASSERT_EQ(generator.m_surnames.Size(), 2);
    // A surname may contain a space.
    EXPECT_EQ(generator.m_surnames[0], "Van Dyke");
    EXPECT_EQ(generator.m_surnames[1], "Moss");

    ASSERT_EQ(generator.m_crimes.Size(), 4);
    const CrimeTemplate& larceny = generator.m_crimes[0];
    EXPECT_EQ(larceny.m_name, "Grand Larceny");
    EXPECT_EQ(larceny.m_minSentence, 2);
    EXPECT_EQ(larceny.m_maxSentence, 6);
    EXPECT_EQ(larceny.m_risk, Biography::RiskHigh);
    EXPECT_EQ(larceny.m_traits, Biography::TraitTheft | Biography::TraitClever);
    EXPECT_EQ(generator.m_crimes[1].m_risk, Biography::RiskLow);
    EXPECT_EQ(generator.m_crimes[2].m_risk, Biography::RiskMedium);
    // Sentences no game needs are held to 0 .. 1000 years, with a warning.
    EXPECT_EQ(generator.m_crimes[3].m_minSentence, 0);
    EXPECT_EQ(generator.m_crimes[3].m_maxSentence, 1000);
    EXPECT_NE(log.find("crime 'Forever' has MaxSentence 99999999"), std::string::npos) << log;

    // Clamped to 0..100; a later block changes only what it names; "violent"
    // and a missing name match no trait.
    const int violent = 0;
    EXPECT_EQ(generator.m_traitChances[violent][Prisoner::CategoryMinSec], 100);
    EXPECT_EQ(generator.m_traitChances[violent][Prisoner::CategoryNormal], 0);
    EXPECT_EQ(generator.m_traitChances[violent][Prisoner::CategoryMaxSec], 40);
    EXPECT_EQ(generator.m_traitChances[violent][Prisoner::CategoryNone], 0);
    EXPECT_NE(log.find("BiographyGenerator error reading unknown Criminal Trait 'violent'"), std::string::npos);
    EXPECT_NE(log.find("unknown Criminal Trait '[SAFESTRING]'"), std::string::npos);
    EXPECT_NE(log.find("BiographyGenerator read 2 fornames, 2 surnames, 4 crimes"), std::string::npos);
}

// What the game ships: every trait has its chances, every category its
// crimes, and the pictures can be sampled by quarter and hold no magenta,
// which the renderer would make transparent.
TEST_F(BiographyGeneratorTest, ShippedDataIsComplete)
{
    BiographyGenerator generator;
    testing::internal::CaptureStderr();
    generator.ReadBios();
    std::string log = testing::internal::GetCapturedStderr();
    // Any error or warning from the shipped files fails the test, with the whole log printed.
    EXPECT_EQ(log.find("error"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;

    for (int trait = 0; trait < Biography::NumCriminalTraits; ++trait)
    {
        int sum = 0;
        // The sum starts at CategoryMinSec, so CategoryNone does not count, and each trait needs a
        // chance in a real category.
        for (int category = Prisoner::CategoryMinSec; category < Prisoner::NumCategories; ++category)
            sum += generator.m_traitChances[trait][category];
        EXPECT_GT(sum, 0) << Biography::s_criminalTraitNames[trait];
    }
    for (int i = 0; i < generator.m_crimes.Size(); ++i)
    {
        const CrimeTemplate& crime = generator.m_crimes[i];
        EXPECT_NE(crime.m_risk, Biography::RiskNone) << crime.m_name;
        // Shipped crimes have a sentence of at least one year and a maximum strictly above the
        // minimum.
        EXPECT_GE(crime.m_minSentence, 1) << crime.m_name;
        EXPECT_GT(crime.m_maxSentence, crime.m_minSentence) << crime.m_name;
    }

    for (const char* name : {BiographyGenerator::kSkinPicture, BiographyGenerator::kClothesPicture})
    {
        ColourPicture picture;
        ASSERT_TRUE(picture.Load(name)) << name;
        // The pictures must be at least 2 pixels each way so they can be split into quarters, as
        // the clothes tests below rely on.
        EXPECT_GE(picture.Width(), 2) << name;
        EXPECT_GE(picture.Height(), 2) << name;
        for (int y = 0; y < picture.Height(); ++y)
        {
            for (int x = 0; x < picture.Width(); ++x)
            {
                const Colour& pixel = picture.GetPixel(x, y);
                // Every pixel must be fully opaque.
                EXPECT_EQ(pixel.m_a, 255) << name;
                EXPECT_FALSE(pixel.m_r == 255 && pixel.m_g == 0 && pixel.m_b == 255) << name << " " << x << "," << y;
            }
        }
    }
}

TEST_F(BiographyGeneratorTest, UnreadableFileIsAnErrorNamingIt)
{
    FileSystem* fileSystem = g_fileSystem;
    // With no file system the read fails. The global is put back straight after the read, before
    // any check runs.
    g_fileSystem = nullptr;
    BiographyGenerator generator;
    testing::internal::CaptureStderr();
    generator.ReadBios();
    std::string log = testing::internal::GetCapturedStderr();
    g_fileSystem = fileSystem;

    EXPECT_NE(log.find("ERROR : cannot read 'data/biographies.txt'"), std::string::npos) << log;
    EXPECT_NE(log.find("read 0 fornames, 0 surnames, 0 crimes"), std::string::npos) << log;

    // With nothing read a prisoner has no names, convictions or sentence.
    Biography bio;
    // Generate still returns with empty lists and leaves a blank record.
    generator.Generate(bio, Prisoner::CategoryNormal);
    EXPECT_EQ(bio.m_forename, "");
    EXPECT_EQ(bio.m_convictions.Size(), 0);
    EXPECT_EQ(bio.m_sentence, 0);
    EXPECT_EQ(bio.m_parole, 0);
    EXPECT_EQ(bio.m_served, 0.0f);
    EXPECT_EQ(bio.m_traits, 0);
}

TEST_F(BiographyGeneratorTest, SentenceAndParoleOfOneConviction)
{
    // Each case pairs a crime range with the exact set of sentences that 200 draws must produce.
    // The maximum is exclusive, so 2..6 gives 2 to 5. A range too narrow gives its minimum: 5..5
    // gives 5 and 3..4 gives 3. A 0..0 range is raised to 1.
    const struct
    {
        int minSentence, maxSentence;
        std::set<int> sentences;
    } cases[] = {
        {5, 5, {5}}, {2, 6, {2, 3, 4, 5}}, {0, 0, {1}}, {1, 2, {1}}, {3, 4, {3}}, {10, 11, {10}},
    };
    // One seed is set before all the cases, so the whole run repeats.
    g_random.Seed(3);
    for (const auto& c : cases)
    {
        BiographyGenerator generator;
        // Risk None for category None: one conviction, never repeated.
        generator.m_crimes.PutData(Crime("Crime", c.minSentence, c.maxSentence, Biography::RiskNone));
        std::set<int> seen;
        // The seen set must equal the expected set exactly, so every listed sentence has to turn
        // up within the 200 draws.
        for (int i = 0; i < 200; ++i)
        {
            Biography bio;
            bio.m_age = 18.0f;  // no free years: no earlier convictions
            generator.GenerateConvictions(bio, Prisoner::CategoryNone);
            ASSERT_EQ(bio.m_convictions.Size(), 1);
            int sentence = bio.m_convictions[0]->m_sentence;
            seen.insert(sentence);
            // With a single conviction, the prisoner's sentence is that conviction's sentence, and
            // parole falls within its bounds.
            EXPECT_EQ(bio.m_sentence, sentence);
            EXPECT_GE(bio.m_parole, MinParole(sentence)) << sentence;
            EXPECT_LE(bio.m_parole, MaxParole(sentence)) << sentence;
            EXPECT_EQ(bio.m_served, 0.0f) << "no free years to have served";
        }
        EXPECT_EQ(seen, c.sentences) << c.minSentence << ".." << c.maxSentence;
    }
}

TEST_F(BiographyGeneratorTest, NamedCharactersNeverTwiceAndNeverLoopingWhenAllAreTaken)
{
    BiographyGenerator& generator = Generator();
    generator.m_namesInTheGame.Empty();
    generator.m_namesInTheGame.PutData(Character(3, true));
    generator.m_namesInTheGame.PutData(Character(4, true));
    generator.m_namesInTheGame.PutData(Character(5, false));
    generator.m_numFaces = 2;
    g_random.Seed(5);

    // Prisoners arrive until every character is somebody; a whole character
    // brings his face, body and skin.
    std::set<int> taken;
    ObjectId carrierOfFive;
    // Up to 400 placements are made, stopping once all three ids are taken. A prisoner whose
    // m_nitg is -1 got a made-up name and is skipped.
    for (int i = 0; i < 400 && taken.size() < 3; ++i)
    {
        auto* prisoner = static_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 5.5f, 5.5f));
        ASSERT_NE(prisoner, nullptr);
        const Biography& bio = prisoner->m_bio;
        if (bio.m_nitg == -1)
            continue;
        if (bio.m_nitg == 5)
            carrierOfFive = prisoner->m_id;
        // Inserting into a set returns false on a repeat, so a character handed out twice fails
        // here.
        EXPECT_TRUE(taken.insert(bio.m_nitg).second) << "character " << bio.m_nitg << " twice";
        EXPECT_EQ(bio.m_forename, "First" + std::to_string(bio.m_nitg));
        // Character 5 has no face, so only its name is checked.
        if (bio.m_nitg != 5)
        {
            EXPECT_EQ(bio.m_headType, 100 + bio.m_nitg);
            EXPECT_EQ(bio.m_bodyType, 2);
            // The prisoner object's sub type follows the character's body.
            EXPECT_EQ(prisoner->m_subType, 2);
            EXPECT_EQ(bio.m_skinColour, Colour(10, 20, 30, 255));
        }
    }
    EXPECT_EQ(taken, (std::set<int>{3, 4, 5}));
    // A character counts as used while a prisoner carries it, and id -1 never counts.
    EXPECT_TRUE(generator.IsNITGUsed(5));
    EXPECT_FALSE(generator.IsNITGUsed(6));
    EXPECT_FALSE(generator.IsNITGUsed(-1));

    // All taken, and a list of faces only: made-up names, no endless pick.
    for (int faces : {2, 3})
    {
        generator.m_numFaces = faces;
        for (int i = 0; i < 300; ++i)
        {
            Biography bio;
            generator.Generate(bio, Prisoner::CategoryNormal);
            EXPECT_EQ(bio.m_nitg, -1);
            EXPECT_FALSE(bio.m_forename.empty());
        }
    }

    // Once his prisoner has left, the character is free again.
    m_world->RemoveObject(carrierOfFive);
    // Being used is judged from the prisoners still in the world, so removing the carrier frees id
    // 5 while id 4 stays taken.
    EXPECT_FALSE(generator.IsNITGUsed(5));
    EXPECT_TRUE(generator.IsNITGUsed(4));
}

TEST_F(BiographyGeneratorTest, ClothesQuartersFollowThePictureAsSeen)
{
    TestDataFolder folder("biography/quarters");
    BiographyGenerator generator;
    const struct
    {
        bool male;
        int age;
        Colour colour;
    } cases[] = {
        {false, 39, Colour(200, 0, 0, 255)},   // top left
        {false, 40, Colour(0, 200, 0, 255)},   // top right
        {true, 0, Colour(0, 0, 200, 255)},     // bottom left
        {true, 64, Colour(200, 200, 0, 255)},  // bottom right
    };
    // Sex picks the row, with women on top and men below. Age picks the column: under 40 on the
    // left, 40 and over on the right. Ages 0 and 64 probe the edges.
    for (const auto& c : cases)
    {
        // Twenty draws per case, and each must land in the same quarter.
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(generator.GenerateClothingColour(c.male, c.age), c.colour) << c.male << " " << c.age;
    }
}

TEST_F(BiographyGeneratorTest, ClothesPictureTooSmallIsRefusedOnce)
{
    TestDataFolder folder("biography/narrow");
    BiographyGenerator generator;
    testing::internal::CaptureStderr();
    // A picture too small to split yields Black.
    EXPECT_EQ(generator.GenerateClothingColour(true, 30), Black);
    EXPECT_EQ(generator.GenerateClothingColour(false, 50), Black);
    std::string log = testing::internal::GetCapturedStderr();
    const std::string line = "'data/clothes.png' is 1 x 4 pixels, too small";
    size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    // Searching again from just past the first hit must find nothing, so the error is logged once
    // across both calls.
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}

TEST_F(BiographyGeneratorTest, MissingPictureIsFatal)
{
    // The death test runs its block in a child process, so nulling g_fileSystem there leaves this
    // process untouched. The fatal message must contain "skinColourImg".
    EXPECT_DEATH(
        {
            g_fileSystem = nullptr;
            BiographyGenerator generator;
            generator.GenerateSkinColour();
        },
        "skinColourImg");
}

TEST_F(BiographyGeneratorTest, SkinColoursComeFromThePictureAndGreyWithAge)
{
    ColourPicture skin;
    ASSERT_TRUE(skin.Load("data/skin.png"));
    std::set<int> tones;
    // Every tone in the picture is packed into a 24-bit RGB key, so a drawn colour can be looked
    // up whatever its alpha.
    for (int y = 0; y < skin.Height(); ++y)
        for (int x = 0; x < skin.Width(); ++x)
            tones.insert(skin.GetPixel(x, y).m_r << 16 | skin.GetPixel(x, y).m_g << 8 | skin.GetPixel(x, y).m_b);
    for (int i = 0; i < 100; ++i)
    {
        // Each draw must be one of the picture's tones, opaque.
        Colour colour = Generator().GenerateSkinColour();
        EXPECT_EQ(colour.m_a, 255);
        EXPECT_TRUE(tones.count(colour.m_r << 16 | colour.m_g << 8 | colour.m_b));
    }

    // Alpha 7 is used so the checks show the result comes out opaque whatever the input alpha.
    const Colour tone(100, 50, 0, 7);
    const struct
    {
        float age;
        Colour greyed;
    } cases[] = {
        {30.0f, Colour(100, 50, 0, 255)},
        {50.0f, Colour(100, 62, 25, 255)},  // a quarter of the way to the brightest channel
        {60.0f, Colour(100, 75, 50, 255)},
        {200.0f, Colour(100, 75, 50, 255)},  // at most half
    };
    // At age 50, each channel moves a quarter of the way toward the brightest channel, 100. Green
    // becomes 50 + 50/4 = 62 and blue becomes 0 + 100/4 = 25, while red, already the brightest,
    // stays. At 30 nothing changes.
    for (const auto& c : cases)
        EXPECT_EQ(ApplyAgeToSkinColour(tone, c.age), c.greyed) << c.age;
}

TEST_F(BiographyGeneratorTest, ProbabilityRamp)
{
    const struct
    {
        float x, y;
    } cases[] = {{15.0f, 90.0f}, {20.0f, 90.0f}, {30.0f, 45.0f}, {40.0f, 0.0f}, {45.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(GenerateProbability(20.0f, 90.0f, 40.0f, 0.0f, c.x), c.y) << c.x;
}

TEST_F(BiographyGeneratorTest, ChildrenAndLawyers)
{
    g_random.Seed(9);
    const struct
    {
        float parentAge;
        float low, high;
    } cases[] = {{60.0f, 24.0f, 30.0f}, {30.0f, 3.0f, 13.0f}};
    for (const auto& c : cases)
    {
        Biography bio;
        bio.m_age = c.parentAge;
        bio.m_headType = 160;
        for (int i = 0; i < 100; ++i)
        {
            // The calls alternate sons and daughters. Each call appends to m_family, so the last
            // entry is the new child.
            Generator().GenerateFamilyMember(bio, i % 2 ? FamilyMember::TypeSon : FamilyMember::TypeDaughter);
            const FamilyMember& child = *bio.m_family[bio.m_family.Size() - 1];
            EXPECT_GE(child.m_age, c.low);
            EXPECT_LT(child.m_age, c.high);
            // Children over 19 are expected with head 160 for a son, the parent's own head, and
            // head 77 for a daughter.
            if (child.m_age > 19.0f)
            {
                EXPECT_EQ(child.m_headType, child.m_type == FamilyMember::TypeSon ? 160 : 77);
            }
        }
    }

    // A lawyer needs no data from the prisoner, so a fresh record is used.
    Biography bio;
    Generator().GenerateFamilyMember(bio, FamilyMember::TypeLawyer);
    const FamilyMember& lawyer = *bio.m_family[0];
    // The lawyer has no head (-1), the Lawyer body, white skin and clothes, and an age from 25 to
    // 44.
    EXPECT_EQ(lawyer.m_headType, -1);
    EXPECT_STREQ(SpriteName(lawyer.m_bodyType), "Lawyer");
    EXPECT_FLOAT_EQ(lawyer.m_bodyScale, 1.0f);
    EXPECT_EQ(lawyer.m_skinColour, White);
    EXPECT_EQ(lawyer.m_clothingColour, White);
    EXPECT_GE(lawyer.m_age, 25.0f);
    EXPECT_LE(lawyer.m_age, 44.0f);
}

// The shipped data over many prisoners of every category: the rules every
// biography keeps, whatever the draws.
TEST_F(BiographyGeneratorTest, TenThousandPrisonersKeepTheRules)
{
    BiographyGenerator& generator = Generator();
    // The shipped name lists must be large enough for the check at the end that made-up names
    // seldom repeat.
    ASSERT_GT(generator.m_forenames.Size(), 100);
    ASSERT_GT(generator.m_surnames.Size(), 100);
    // Named characters without faces, so that some prisoners are named.
    for (int id = 1; id <= 300; ++id)
        generator.m_namesInTheGame.PutData(Character(id, false));

    g_random.Seed(2024);
    std::set<std::string> madeUpNames;
    int madeUp = 0;
    int named = 0;
    for (int n = 0; n < 10000; ++n)
    {
        // The categories cycle through 1, 2 and 3, and are compared directly with crime risk
        // values below.
        const int category = 1 + n % 3;
        Biography bio;
        generator.Generate(bio, category);
        const std::string what = "prisoner " + std::to_string(n);
        if (bio.m_nitg == -1)
        {
            ++madeUp;
            madeUpNames.insert(bio.m_forename + " " + bio.m_surname);
        }
        else
        {
            ++named;
        }

        // A prisoner counts as old from 50. Ages fall in two bands, 18..44 and 45..64, and are
        // always whole years.
        const bool old = bio.m_age >= 50.0f;
        EXPECT_TRUE((bio.m_age >= 18.0f && bio.m_age <= 44.0f) || (bio.m_age >= 45.0f && bio.m_age <= 64.0f)) << what;
        EXPECT_EQ(bio.m_age, static_cast<float>(static_cast<int>(bio.m_age))) << what;
        // Old prisoners get heads whose names start with FaceOldMan, and the others get heads
        // starting with Head.
        EXPECT_TRUE(SpriteStarts(bio.m_headType, old ? "FaceOldMan" : "Head")) << what;
        EXPECT_NE(bio.m_headType, 181) << what << ": HeadLast";
        EXPECT_GE(bio.m_bodyType, 0);
        EXPECT_LE(bio.m_bodyType, 3);
        EXPECT_EQ(bio.m_skinColour.m_a, 255) << what;
        // Old prisoners never have the Young trait and named characters never have Sexual. Both
        // rules are checked again on their crimes below.
        if (old)
        {
            EXPECT_FALSE(bio.HasTrait(Biography::TraitYoung)) << what;
        }
        if (bio.m_nitg != -1)
        {
            EXPECT_FALSE(bio.HasTrait(Biography::TraitSexual)) << what;
        }

        // Current convictions first, each within its crime's range; the first
        // one of the prisoner's own category.
        int sentence = 0;
        int minParole = 0;
        int maxParole = 0;
        int pastYears = 0;
        bool past = false;
        for (int i = 0; i < bio.m_convictions.Size(); ++i)
        {
            const Conviction& conviction = *bio.m_convictions[i];
            const CrimeTemplate* crime = nullptr;
            // Each conviction is matched to its crime template by name, searching the crime list
            // in order.
            for (int c = 0; c < generator.m_crimes.Size() && !crime; ++c)
                if (generator.m_crimes[c].m_name == conviction.m_crime)
                    crime = &generator.m_crimes[c];
            ASSERT_NE(crime, nullptr) << what << " " << conviction.m_crime;
            // The sentence lies in [max(min,1), max(max,min+1)), the same window as the
            // single-conviction test, so a 2..6 crime gives 2 to 5.
            EXPECT_GE(conviction.m_sentence, std::max(crime->m_minSentence, 1)) << what;
            EXPECT_LT(conviction.m_sentence, std::max(crime->m_maxSentence, crime->m_minSentence + 1)) << what;
            // If m_plea is set, m_guilty must be set too.
            EXPECT_TRUE(conviction.m_guilty || !conviction.m_plea) << what;
            if (old)
            {
                EXPECT_FALSE(crime->m_traits & Biography::TraitYoung) << what;
            }
            if (bio.m_nitg != -1)
            {
                EXPECT_FALSE(crime->m_traits & Biography::TraitSexual) << what;
            }
            // The first conviction, when it is current, is for a crime of the prisoner's own
            // category.
            if (i == 0 && !conviction.m_served)
            {
                EXPECT_EQ(crime->m_risk, category) << what;
            }
            // Once a served conviction appears, every later one must also be served.
            EXPECT_FALSE(past && !conviction.m_served) << what << ": a current conviction after a served one";
            past = conviction.m_served;
            // Served convictions only add to the past years. Current ones build the sentence and
            // the parole range.
            if (conviction.m_served)
            {
                pastYears += conviction.m_sentence;
                continue;
            }
            EXPECT_EQ(conviction.m_plea, bio.m_convictions[0]->m_plea) << what << ": one plea for the sentence";
            if (conviction.m_guilty)
            {
                // A guilty current conviction gives the prisoner every trait of its crime.
                EXPECT_EQ(bio.m_traits & crime->m_traits, crime->m_traits) << what;
            }
            sentence += conviction.m_sentence;
            // The parole bounds add up per conviction. Sentences of 5 and 2 allow parole from 2+1
            // = 3 to 3+1 = 4.
            minParole += MinParole(conviction.m_sentence);
            maxParole += MaxParole(conviction.m_sentence);
        }
        EXPECT_GT(sentence, 0) << what << ": every category has crimes";
        EXPECT_EQ(bio.m_sentence, sentence) << what;
        EXPECT_GE(bio.m_parole, minParole) << what;
        EXPECT_LE(bio.m_parole, maxParole) << what;
        // He never walks out on arrival, and served no time before he was 18.
        EXPECT_GE(bio.m_served, 0.0f) << what;
        EXPECT_LT(bio.m_served, static_cast<float>(bio.m_parole)) << what;
        EXPECT_LE(bio.m_served, bio.m_age - 18.0f) << what;
        // Past sentences must fit in the adult years before this stay. At age 30 with 2 years
        // served, at most 10 past years are allowed.
        EXPECT_LE(static_cast<float>(pastYears), bio.m_age - 18.0f - bio.m_served) << what;

        int partners = 0;
        int mothers = 0;
        int fathers = 0;
        int children = 0;
        for (int i = 0; i < bio.m_family.Size(); ++i)
        {
            const FamilyMember& member = *bio.m_family[i];
            switch (member.m_type)
            {
                case FamilyMember::TypeWife:
                case FamilyMember::TypeExWife:
                case FamilyMember::TypeGirlfriend:
                    ++partners;
                    // The partner, if any, is always the first entry in m_family.
                    EXPECT_EQ(i, 0) << what << ": the partner comes first";
                    EXPECT_GE(member.m_age, 18.0f) << what;
                    EXPECT_TRUE(SpriteStarts(member.m_headType, "FaceWife")) << what;
                    EXPECT_TRUE(SpriteStarts(member.m_bodyType, "FemaleBody")) << what;
                    break;
                case FamilyMember::TypeSon:
                case FamilyMember::TypeDaughter:
                {
                    ++children;
                    // Worked window: a parent of 40 gives children aged 4..23, and a parent of 20
                    // gives only 3.
                    int low = std::clamp(static_cast<int>(bio.m_age) - 36, 3, 30);
                    int high = std::clamp(static_cast<int>(bio.m_age) - 17, 3, 30);
                    EXPECT_GE(member.m_age, static_cast<float>(low)) << what;
                    EXPECT_LE(member.m_age, static_cast<float>(std::max(high, low))) << what;
                    EXPECT_EQ(member.m_skinColour, bio.m_skinColour) << what;
                    bool son = member.m_type == FamilyMember::TypeSon;
                    // Only children up to 19 are checked for young faces, since older ones may
                    // take a different head.
                    if (member.m_age <= 19.0f)
                    {
                        EXPECT_TRUE(SpriteStarts(member.m_headType, son ? "FaceSon" : "FaceDaughter")) << what;
                    }
                    EXPECT_TRUE(SpriteStarts(member.m_bodyType, son ? "Prisoner" : "FemaleBody")) << what;
                    break;
                }
                case FamilyMember::TypeMother:
                    ++mothers;
                    // A mother is 17 to 31 years older than the prisoner, and a father is 19 to 35
                    // years older.
                    EXPECT_GE(member.m_age, bio.m_age + 17.0f) << what;
                    EXPECT_LE(member.m_age, bio.m_age + 31.0f) << what;
                    EXPECT_TRUE(SpriteStarts(member.m_headType, "FaceOldWoman")) << what;
                    break;
                case FamilyMember::TypeFather:
                    ++fathers;
                    EXPECT_GE(member.m_age, bio.m_age + 19.0f) << what;
                    EXPECT_LE(member.m_age, bio.m_age + 35.0f) << what;
                    EXPECT_TRUE(SpriteStarts(member.m_headType, "FaceOldMan")) << what;
                    EXPECT_TRUE(SpriteStarts(member.m_bodyType, "Prisoner")) << what;
                    break;
                // Any other relative type fails the test, because generated families hold only
                // these types.
                default:
                    ADD_FAILURE() << what << ": a relative of type " << member.m_type;
            }
        }
        EXPECT_LE(partners, 1) << what;
        EXPECT_LE(mothers, 1) << what;
        EXPECT_LE(fathers, 1) << what;
        if (children > 0)
        {
            EXPECT_TRUE(partners == 1 && bio.m_age > 20.0f) << what << ": children only with a partner, after 20";
        }
    }
    // About 31 in 100 take a character's name (none has a face); the made-up
    // names seldom meet.
    EXPECT_GT(named, 2700);
    EXPECT_LT(named, 3500);
    // More than nine in ten made-up full names must be distinct.
    EXPECT_GT(madeUpNames.size(), static_cast<size_t>(madeUp) * 9 / 10);
}

TEST_F(BiographyGeneratorTest, PrisonersKeepTheirBiographiesThroughSaveAndLoad)
{
    g_random.Seed(77);
    std::vector<ObjectId> ids;
    for (int i = 0; i < 12; ++i)
    {
        auto* prisoner = static_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 3.5f + i, 6.5f));
        ASSERT_NE(prisoner, nullptr);
        EXPECT_NE(prisoner->m_bio.m_age, 0.0f);
        EXPECT_EQ(prisoner->m_subType, prisoner->m_bio.m_bodyType);
        // A quarter year is added so that a fractional value has to pass through the text form.
        prisoner->m_bio.m_served += 0.25f;
        ids.push_back(prisoner->m_id);
    }
    // unique_ptr takes ownership of the old world, so it stays readable for the comparison and is
    // deleted at the end. The fixture's pointers then move to a fresh World.
    std::unique_ptr<World> before(m_app.m_world);
    m_app.m_world = new World;
    m_world = m_app.m_world;
    Directory root;
    before->Write(&root);
    std::ostringstream text;
    // The tree is written as plain text and parsed back into a new tree, which the new world
    // reads.
    root.WritePlainText(text, -1, false);
    Directory parsed;
    ASSERT_TRUE(ParseTree(text.str(), parsed));
    ASSERT_TRUE(m_world->Read(&parsed));
    for (const ObjectId& id : ids)
    {
        auto* was = static_cast<Prisoner*>(before->GetObject(id));
        // dynamic_cast turns an object of the wrong type into null, so the assert below catches
        // it.
        auto* now = dynamic_cast<Prisoner*>(m_world->GetObject(id));
        ASSERT_NE(now, nullptr);
        ExpectSameBiography(now->m_bio, was->m_bio, "prisoner " + std::to_string(id.m_index));
    }
}

TEST_F(BiographyGeneratorTest, OlderSavesGetNewBiographies)
{
    auto* prisoner = static_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 5.5f, 5.5f));
    ASSERT_NE(prisoner, nullptr);
    ObjectId id = prisoner->m_id;
    Directory root;
    m_world->Write(&root);
    // Marks the bio data as version 3 and plants a forename that the loader must throw away.
    root.CreateData("BioVersions", 3);
    root.GetDirectory("Objects")->GetDirectory(Directory::ElementName(id.m_index))->GetDirectory("Bio")->CreateData(
        "Forname", std::string("Legacy"));

    // The old world is deleted first, and Read then fills the new one.
    delete m_app.m_world;
    m_app.m_world = m_world = new World;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(m_world->Read(&root));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Re-generating legacy prisoner bio (save file version '3', latest version '4')"),
              std::string::npos);
    auto* loaded = dynamic_cast<Prisoner*>(m_world->GetObject(id));
    ASSERT_NE(loaded, nullptr);
    // The bio is regenerated, so the planted name is gone and the age is set anew.
    EXPECT_NE(loaded->m_bio.m_forename, "Legacy");
    EXPECT_NE(loaded->m_bio.m_age, 0.0f);
}

}  // namespace
