/*
 * Tests how a Biography and its family members are written to and read from a Directory tree. It
 * covers which items a record writes, how traits and sprites are stored by name, and how damaged
 * input is read. RoundTrip and the generated-record test send records through the plain-text form
 * and back, comparing them with ExpectSameBiography. The helpers walk a directory's data slots,
 * which may be empty, to count items or to gather repeated ones by name.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "biography_compare.h"
#include "math/random.h"
#include "save_text.h"
#include "tosser/directory.h"
#include "world/people/biography.h"
#include "world/people/biography_generator.h"

namespace
{

// Collects every item with that name in slot order, so a name written more than once, such as
// Traits, yields one text per item.
std::vector<std::string> ItemTexts(const Directory& directory, const std::string& name)
{
    std::vector<std::string> texts;
    for (int slot = 0; slot < directory.NumDataSlots(); ++slot)
    {
        DirectoryData* item = directory.GetDataAt(slot);
        if (item && item->GetName() == name)
            texts.push_back(item->GetString());
    }
    return texts;
}

// Only filled data slots are counted. Subdirectories are not data items, as the default-record
// test shows.
int CountItems(const Directory& directory)
{
    int count = 0;
    for (int slot = 0; slot < directory.NumDataSlots(); ++slot)
        count += directory.GetDataAt(slot) != nullptr;
    return count;
}

// The record written, put through the plain-text form and read into a fresh one.
void RoundTrip(const Biography& bio, Biography& copy)
{
    Directory written;
    bio.Write(&written);
    std::ostringstream text;
    written.WritePlainText(text, -1, false);
    Directory parsed;
    ASSERT_TRUE(ParseTree(text.str(), parsed));
    copy.Read(&parsed);
}

TEST(BiographyRecordTest, DefaultRecordWritesOnlyItsSkinColourAndEmptyLists)
{
    Biography bio;
    Directory directory;
    bio.Write(&directory);
    // Default values are left out, except the skin colour, which is written even at its default as
    // 0x00000000. Each list becomes a subdirectory holding only its Size of 0.
    EXPECT_EQ(CountItems(directory), 1);
    EXPECT_EQ(directory.GetDataString("SkinColour"), "0x00000000");
    for (const char* list : {"Convictions", "Family"})
    {
        Directory* sub = directory.GetDirectory(list);
        ASSERT_NE(sub, nullptr) << list;
        EXPECT_EQ(sub->GetDataInt("Size"), 0) << list;
        EXPECT_EQ(CountItems(*sub), 1) << list;
    }
}

TEST(BiographyRecordTest, TraitsGoByNameOneItemPerBit)
{
    Biography bio;
    bio.m_traits = Biography::TraitViolent | Biography::TraitSexual;
    Directory directory;
    bio.Write(&directory);
    // One "Traits" item is written per set bit, in this order.
    EXPECT_EQ(ItemTexts(directory, "Traits"), (std::vector<std::string>{"Violent", "Sexual"}));

    Biography copy;
    copy.Read(&directory);
    // Reading the names back restores the same bits, 0x0081.
    EXPECT_EQ(copy.m_traits, 0x0081);
    EXPECT_TRUE(copy.HasTrait(Biography::TraitLethal | Biography::TraitViolent));
    EXPECT_FALSE(copy.HasTrait(Biography::TraitFraud));
}

TEST(BiographyRecordTest, FamilyTypeRules)
{
    const struct
    {
        int type;
        const char* name;
        bool male;
        bool leader;
    } cases[] = {
        {-1, "", false, true},          {FamilyMember::TypeWife, "Wife", false, true},
        {FamilyMember::TypeExWife, "ExWife", false, true},
        {FamilyMember::TypeGirlfriend, "Girlfriend", false, true},
        {FamilyMember::TypeSon, "Son", true, false},
        {FamilyMember::TypeDaughter, "Daughter", false, false},
        {FamilyMember::TypeMother, "Mother", false, true},
        {FamilyMember::TypeFather, "Father", true, true},
        {FamilyMember::TypeBrother, "Brother", true, true},
        {FamilyMember::TypeSister, "Sister", false, true},
        {FamilyMember::TypeLawyer, "Lawyer", true, true},
        {FamilyMember::NumTypes, "", false, true},
    };
    // Out-of-range types, -1 and NumTypes, have no name, are not male and can lead a party. Among
    // the real types, only Son and Daughter cannot.
    for (const auto& c : cases)
    {
        EXPECT_EQ(FamilyMember::GetTypeName(c.type), c.name) << c.type;
        EXPECT_EQ(FamilyMember::Male(c.type), c.male) << c.type;
        EXPECT_EQ(FamilyMember::CanBePartyLeader(c.type), c.leader) << c.type;
    }
}

TEST(BiographyRecordTest, MemberSpritesGoByNameAndHeadlessLawyerByNumber)
{
    FamilyMember lawyer;
    lawyer.m_type = FamilyMember::TypeLawyer;
    lawyer.m_headType = -1;
    lawyer.m_bodyType = 208;
    lawyer.m_clothingColour = White;
    Directory directory;
    lawyer.Write(&directory);
    EXPECT_EQ(directory.GetDataString("Type"), "Lawyer");
    // Body sprite 208 is written by its name, while head -1 has no sprite and is written as the
    // integer -1.
    EXPECT_EQ(directory.GetDataString("BodyType"), "Lawyer");
    ASSERT_NE(directory.GetData("HeadType"), nullptr);
    EXPECT_EQ(directory.GetData("HeadType")->GetType(), DirectoryData::TypeInt);
    EXPECT_EQ(directory.GetDataInt("HeadType"), -1);
    EXPECT_EQ(directory.GetDataString("ClothingColour"), "0xffffffff");

    FamilyMember copy;
    copy.Read(&directory);
    ExpectSameMember(copy, lawyer, "lawyer");

    // Assignment copies the values only: the copy still saves its own.
    FamilyMember assigned;
    // After the assignment, changing the source leaves the copy's age at its default, and a
    // default age is not written.
    assigned = lawyer;
    lawyer.m_age = 70.0f;
    Directory again;
    assigned.Write(&again);
    EXPECT_FALSE(again.HasData("Age"));
}

TEST(BiographyRecordTest, GeneratedRecordSurvivesPlainText)
{
    BiographyGenerator generator;
    generator.ReadBios();
    g_random.Seed(11);
    for (int i = 0; i < 50; ++i)
    {
        Biography bio;
        generator.Generate(bio, 1 + i % 3);
        // These two fields are set by hand so that both of their values go through the round trip.
        bio.m_nitg = i % 2 ? 17 : -1;
        bio.m_civilianClothes = i % 5 == 0;
        Biography copy;
        RoundTrip(bio, copy);
        ExpectSameBiography(copy, bio, "prisoner " + std::to_string(i));
    }
}

TEST(BiographyRecordTest, DamagedListsAndColoursReadWhatIsThere)
{
    // Size claims 1000000000, but only the entries present are read. A repeated index and a
    // negative index are among them.
    const char* text = "Forname Al\n"
                       "BEGIN Convictions\n"
                       "    Size 1000000000\n"
                       "    BEGIN \"[i 7]\"\n        Crime Late\n    END\n"
                       "    BEGIN \"[i 2]\"\n        Crime Early\n    END\n"
                       "    BEGIN \"[i 2]\"\n        Crime Twin\n    END\n"
                       "    BEGIN \"[i -1]\"\n        Crime Stray\n    END\n"
                       "END\n"
                       "BEGIN Family\n"
                       "    BEGIN \"[i 0]\"\n        Type Wife\n    END\n"
                       "END\n";
    Directory root;
    ASSERT_TRUE(ParseTree(text, root));
    Biography bio;
    bio.Read(&root);
    EXPECT_EQ(bio.m_forename, "Al");
    // No "SkinColour": the default stays.
    EXPECT_EQ(bio.m_skinColour, NoColour);
    // Entries come back ordered by index, 2 before 7. Of the two entries with index 2 the first is
    // kept, and the one at -1 is dropped.
    ASSERT_EQ(bio.m_convictions.Size(), 2);
    EXPECT_EQ(bio.m_convictions[0]->m_crime, "Early");
    EXPECT_EQ(bio.m_convictions[1]->m_crime, "Late");
    // A family without "Size" has no one in it.
    EXPECT_EQ(bio.m_family.Size(), 0);

    Biography untouched;
    // A null directory leaves every default in place.
    untouched.Read(nullptr);
    EXPECT_EQ(untouched.m_age, 0.0f);
}

}  // namespace
