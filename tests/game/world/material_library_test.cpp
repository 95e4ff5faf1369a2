/*
 * Tests MaterialLibrary, whose static tables hold the templates for objects, materials, zones and
 * equipment, filled by ReadMaterials from catalogue text files. The fixture points file reads at
 * the test fixtures, so each test reads the file it needs and then checks templates through the
 * static getters. The tables are shared by every test, and a read replaces only the templates its
 * file names, so tests that compare whole templates snapshot them with Describe. Further tests
 * cover the constructor with and without a language table, fatal read errors, WriteMaterials round
 * trips, out-of-range ids, name lookups, the fixed callout table, sprite shape tables and the
 * query helpers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "filesys/file_system.h"
#include "template_text.h"
#include "test_data_folder.h"
#include "text/language_table.h"
#include "world/material_library.h"
#include "world/world_object.h"

namespace
{

// Reads the fixtures of tests/data/material_library through a file system of
// its own, so "data/materials.txt" is the small test catalogue there.
class MaterialLibraryTest : public ::testing::Test
{
protected:
    // Built before each test body and destroyed after it, so every ReadMaterials in a test sees
    // these fixtures; the write test adds a search path to it.
    TestDataFolder m_data{"material_library"};
};

using Library = MaterialLibrary;

// A block naming only Bed must reset every other field to the ObjectTemplate defaults, whatever an
// earlier read left there.
TEST_F(MaterialLibraryTest, ABlockWithOnlyANameGivesTheFreshTemplate)
{
    // Reads another catalogue first so the toilet and dirt templates hold known values to compare
    // after the second read.
    Library::ReadMaterials("two_beds.txt");
    std::string toilet = Describe(Library::GetObject(WorldObject::TypeToilet));
    std::string dirt = Describe(Library::GetMaterial(Library::MaterialDirt));

    Library::ReadMaterials("bed_only.txt");
    const ObjectTemplate& bed = Library::GetObject(WorldObject::TypeBed);
    // Describe turns the whole template into text, so any field the new block failed to reset
    // shows up as a difference.
    ObjectTemplate fresh;
    fresh.m_name = "Bed";
    EXPECT_EQ(Describe(bed), Describe(fresh));
    EXPECT_EQ(bed.m_width, 1);
    EXPECT_EQ(bed.m_height, 1);
    EXPECT_EQ(bed.m_price, 0);
    EXPECT_EQ(bed.m_sprite, Library::SpriteNothing);
    // The sprite id indexes s_spriteNames, so SpriteNothing must map to the name "Nothing".
    EXPECT_STREQ(Library::s_spriteNames[bed.m_sprite], "Nothing");
    EXPECT_EQ(bed.m_toolbarSprite, -1);
    EXPECT_FLOAT_EQ(bed.m_constructionTime, -1.0f);

    // Templates the file does not name keep what they held.
    EXPECT_EQ(Describe(Library::GetObject(WorldObject::TypeToilet)), toilet);
    EXPECT_EQ(Describe(Library::GetMaterial(Library::MaterialDirt)), dirt);
}

// With two Bed blocks the second wins whole: its price 55 is kept, and width, properties and
// sprite are back at their defaults rather than carried over from the first block.
TEST_F(MaterialLibraryTest, ALaterBlockReplacesAnEarlierOneWhole)
{
    Library::ReadMaterials("two_beds.txt");
    const ObjectTemplate& bed = Library::GetObject(WorldObject::TypeBed);
    EXPECT_EQ(bed.m_price, 55);
    EXPECT_EQ(bed.m_width, 1);
    EXPECT_EQ(bed.m_properties, 0);
    EXPECT_EQ(bed.m_sprite, Library::SpriteNothing);
}

// mixed.txt sets one value for each key of each template kind, so a key the reader skips fails
// here.
TEST_F(MaterialLibraryTest, EveryKeyOfEveryKindIsRead)
{
    Library::ReadMaterials("mixed.txt");

    const ObjectTemplate& chair = Library::GetObject(WorldObject::TypeChair);
    EXPECT_EQ(chair.m_width, 1);
    EXPECT_EQ(chair.m_height, 2);
    EXPECT_FLOAT_EQ(chair.m_constructionTime, 2.5f);
    EXPECT_FLOAT_EQ(chair.m_moveSpeedFactor, 0.5f);
    EXPECT_FLOAT_EQ(chair.m_toughness, 4.0f);
    EXPECT_TRUE(chair.m_blockVisibility);
    EXPECT_EQ(chair.m_maxStackSize, 3);
    EXPECT_TRUE(chair.m_teleportable);
    EXPECT_EQ(chair.m_price, 25);
    EXPECT_EQ(chair.m_renderDepth, 2);
    EXPECT_EQ(chair.m_numSlots, 1);
    EXPECT_TRUE(chair.m_attachToWall);
    EXPECT_EQ(chair.m_group, Library::GroupStaticObject);
    // A list of group names is combined with bitwise OR into one mask.
    EXPECT_EQ(chair.m_blockedBy, Library::GroupWall | Library::GroupCable);
    EXPECT_EQ(chair.m_viewRange, 7);
    // An unknown bit name is dropped; the known one stays.
    EXPECT_EQ(chair.m_properties, Library::PropertyStaticObject);
    EXPECT_EQ(chair.m_requiredResearch, 3);
    EXPECT_EQ(chair.m_sprite, 44);
    EXPECT_EQ(chair.m_toolbarSprite, 15);
    EXPECT_EQ(chair.m_madeOf, Library::MadeOfWood);

    const MaterialTemplate& mosaic = Library::GetMaterial(Library::MaterialMosaicFloor);
    EXPECT_FLOAT_EQ(mosaic.m_constructionTime, 3.0f);
    EXPECT_TRUE(mosaic.m_blockVisibility);
    EXPECT_FALSE(mosaic.m_blockMovement);
    EXPECT_FLOAT_EQ(mosaic.m_moveCost, 0.8f);
    EXPECT_EQ(mosaic.m_indoorOutdoor, 2);
    EXPECT_EQ(mosaic.m_objectRequired, WorldObject::TypeBrick);
    EXPECT_EQ(mosaic.m_price, 30);
    // Sprite link names map to SpriteTemplate values, here Connected.
    EXPECT_EQ(mosaic.m_spriteType, SpriteTemplate::Connected);
    EXPECT_EQ(mosaic.m_softEdged, 1);
    EXPECT_EQ(mosaic.m_spriteOverlayScale, 2);
    // ASSERT stops the test before the indexed checks if the count is wrong.
    ASSERT_EQ(mosaic.m_numSprites, 2);
    EXPECT_EQ(mosaic.m_sprites[0].x, 5);
    EXPECT_EQ(mosaic.m_sprites[1].y, 8);
    // Only NumSprites entries are read.
    EXPECT_EQ(mosaic.m_sprites[2].x, -1);
    // An unset colour reads as opaque black: alpha 255, red 0.
    EXPECT_EQ(mosaic.m_colour.m_a, 255);
    EXPECT_EQ(mosaic.m_colour.m_r, 0);

    const EquipmentTemplate& hammer = Library::GetEquipment(Library::EquipmentHammer);
    EXPECT_EQ(hammer.m_sprite, 147);
    EXPECT_FLOAT_EQ(hammer.m_scale, 1.5f);
    EXPECT_FLOAT_EQ(hammer.m_attackPower, 3.0f);
    EXPECT_FLOAT_EQ(hammer.m_rechargeTime, 0.75f);
    EXPECT_TRUE(hammer.m_twoHanded);
    // Equipment property names combine into one bit mask, like object groups.
    EXPECT_EQ(hammer.m_properties, Library::EquipmentPropertyTools | Library::EquipmentPropertyMetal);

    // The Furniture block after the chair is ignored.
    EXPECT_EQ(chair.m_width, 1);
}

// Each zone keeps a fixed array of five requirements, filled in file order.
TEST_F(MaterialLibraryTest, RoomBlocksReadTheirListsAndAtMostFiveRequirements)
{
    Library::ReadMaterials("rooms.txt");
    const ZoneTemplate& kitchen = Library::GetZone(Library::ZoneKitchen);
    EXPECT_EQ(kitchen.m_research, 8);
    EXPECT_EQ(kitchen.m_spriteX, 3);
    EXPECT_EQ(kitchen.m_spriteY, 4);
    EXPECT_TRUE(kitchen.m_capturable);

    const ZoneRequirement* r = kitchen.m_requirements;
    EXPECT_EQ(r[0].m_type, ZoneRequirement::TypeMinimumSize);
    EXPECT_EQ(r[0].m_x, 5);
    EXPECT_EQ(r[0].m_y, 2);
    EXPECT_EQ(r[1].m_type, ZoneRequirement::TypeObject);
    EXPECT_EQ(r[1].m_objectType, WorldObject::TypeFridge);
    EXPECT_EQ(r[2].m_type, ZoneRequirement::TypeObject);
    // An unknown object name in a requirement is kept as -1, unlike a misspelt likely object,
    // which is dropped.
    EXPECT_EQ(r[2].m_objectType, -1);
    // The fourth slot holds a requirement whose type is -1.
    EXPECT_EQ(r[3].m_type, -1);
    EXPECT_EQ(r[4].m_type, ZoneRequirement::TypeIndoor);

    // A misspelt likely object is skipped, not stored as -1; the sixth
    // requirement stops the block, so the last likely object is not read.
    ASSERT_EQ(kitchen.m_likelyObjects.Size(), 1);
    EXPECT_EQ(kitchen.m_likelyObjects[0], WorldObject::TypeCooker);
    ASSERT_EQ(kitchen.m_contraband.Size(), 1);
    EXPECT_EQ(kitchen.m_contraband[0], Library::EquipmentKnife);

    // GetZoneMinimumSize reads the MinimumSize requirement, so it gives the 5 x 2 stored in the
    // first slot.
    int w = 0;
    int h = 0;
    Library::GetZoneMinimumSize(Library::ZoneKitchen, w, h);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 2);
    EXPECT_TRUE(Library::ZoneRequiresIndoor(Library::ZoneKitchen));
}

// A NumSprites or slot count past the template's array is cut to its maximum, and the sprite
// entries are still read up to the last slot.
TEST_F(MaterialLibraryTest, CountsBeyondTheTemplateAreClamped)
{
    Library::ReadMaterials("overflow.txt");
    const MaterialTemplate& road = Library::GetMaterial(Library::MaterialRoad);
    EXPECT_EQ(road.m_numSprites, SpriteTemplate::MaxSprites);
    EXPECT_EQ(road.m_sprites[0].x, 1);
    EXPECT_EQ(road.m_sprites[31].x, 7);
    EXPECT_EQ(road.m_sprites[31].y, 8);
    // Gravel and the toilet show the low end: their counts come out as 0.
    EXPECT_EQ(Library::GetMaterial(Library::MaterialGravel).m_numSprites, 0);
    EXPECT_EQ(Library::GetObject(WorldObject::TypeBench).m_numSlots, WorldObject::MaxLoadSlots);
    EXPECT_EQ(Library::GetObject(WorldObject::TypeToilet).m_numSlots, 0);
}

// A second read of the same file must not add list entries or bits on top of the first.
TEST_F(MaterialLibraryTest, ReadingTheSameFileTwiceGivesTheSameTables)
{
    Library::ReadMaterials("mixed.txt");
    std::string chair = Describe(Library::GetObject(WorldObject::TypeChair));
    std::string mosaic = Describe(Library::GetMaterial(Library::MaterialMosaicFloor));
    Library::ReadMaterials("mixed.txt");
    EXPECT_EQ(Describe(Library::GetObject(WorldObject::TypeChair)), chair);
    EXPECT_EQ(Describe(Library::GetMaterial(Library::MaterialMosaicFloor)), mosaic);
}

// Constructing a Library reads the catalogue at data/materials.txt, here the fixture copy, which
// is why the bed is 2 wide.
TEST_F(MaterialLibraryTest, ConstructionReadsTheGameFileAndFixesTheLargeTv)
{
    Library library;
    const ObjectTemplate& tv = Library::GetObject(WorldObject::TypeLargeTv);
    // After construction the large TV's construction time is -1.
    EXPECT_FLOAT_EQ(tv.m_constructionTime, -1.0f);
    EXPECT_EQ(Library::GetObject(WorldObject::TypeBed).m_width, 2);
    // No language table is loaded: every display name says so.
    EXPECT_EQ(tv.m_displayName, MakeLString("??? LANGUAGE ???"));
    EXPECT_EQ(Library::GetMaterial(Library::MaterialWater).m_displayName, MakeLString("??? LANGUAGE ???"));
    EXPECT_EQ(Library::GetZone(Library::ZoneYard).m_displayName, MakeLString("??? LANGUAGE ???"));
    EXPECT_EQ(Library::GetEquipment(Library::EquipmentNone).m_displayName, MakeLString("??? LANGUAGE ???"));
}

// The table is global only while the library is built and the requirements are turned into text;
// the checks after it is cleared show the names were looked up then and stored.
TEST_F(MaterialLibraryTest, DisplayNamesAndRequirementsReadTheLanguageTable)
{
    LanguageTable table;
    table.Load("data/language/english.txt", false);
    g_languageTable = &table;
    Library library;
    ZoneRequirement size;
    // A MinimumSize requirement puts its two numbers into the phrase: 3 and 12 give "Minimum size
    // 3 x 12".
    size.Set(ZoneRequirement::TypeMinimumSize, 3, 12, 0);
    LString sizeText = size.ToString();
    ZoneRequirement indoor;
    indoor.Set(ZoneRequirement::TypeIndoor, 0, 0, 0);
    LString indoorText = indoor.ToString();
    g_languageTable = nullptr;

    EXPECT_EQ(Library::GetObject(WorldObject::TypeBed).m_displayName, table.LookupPhrase("object_Bed"));
    EXPECT_EQ(Library::GetMaterial(Library::MaterialWater).m_displayName, table.LookupPhrase("material_Water"));
    EXPECT_EQ(Library::GetZone(Library::ZoneYard).m_displayName, table.LookupPhrase("room_Yard"));
    EXPECT_EQ(Library::GetEquipment(Library::EquipmentBaton).m_displayName, table.LookupPhrase("equipment_Baton"));
    EXPECT_TRUE(table.DoesPhraseExist("object_Bed"));
    EXPECT_EQ(sizeText, U"Minimum size 3 x 12");
    EXPECT_EQ(indoorText, table.LookupPhrase("roomrequirement_Indoor"));
    EXPECT_TRUE(table.DoesPhraseExist("roomrequirement_Indoor"));
}

using MaterialLibraryDeathTest = MaterialLibraryTest;

// Each failed read ends the program with a message naming the file.
TEST_F(MaterialLibraryDeathTest, TheGameCannotRunWithoutItsMaterials)
{
    EXPECT_DEATH(Library::ReadMaterials("no_such_file.txt"), "cannot open 'no_such_file.txt'");
    // A file with nothing the library knows would be a game of empty templates.
    EXPECT_DEATH(Library::ReadMaterials("empty.txt"), "'empty.txt' holds no object");
    // With no file system the read fails with the same message as a missing file.
    g_fileSystem = nullptr;
    EXPECT_DEATH(Library::ReadMaterials("bed_only.txt"), "cannot open 'bed_only.txt'");
}

// Reads mixed.txt, writes every equipment template to a temporary file, then reads that file back.
TEST_F(MaterialLibraryTest, WriteMaterialsWritesEveryEquipmentTemplate)
{
    Library::ReadMaterials("mixed.txt");
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("halvorn_write_materials_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::string path = (folder / "equipment.txt").string();
    Library::WriteMaterials(path);

    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    std::string written = text.str();
    int blocks = 0;
    // Searching again from one past each match counts every block exactly once.
    for (size_t at = written.find("BEGIN Equipment"); at != std::string::npos;
         at = written.find("BEGIN Equipment", at + 1))
        ++blocks;
    // One block per table entry, including entries the data never named.
    EXPECT_EQ(blocks, Library::NumEquipment);

    // What is written reads back as the same templates; one the data never
    // named is written under its table name, so it reads back too.
    std::string hammer = Describe(Library::GetEquipment(Library::EquipmentHammer));
    // A copy with its table name filled in is what the leash should read back as.
    EquipmentTemplate named = Library::GetEquipment(Library::EquipmentDogLeash);
    named.m_name = "DogLeash";
    std::string leash = Describe(named);
    // Adds the temporary folder to the search paths so ReadMaterials can open the written file by
    // name.
    m_data.AddSearchPath(folder.string() + "/");
    Library::ReadMaterials("equipment.txt");
    EXPECT_EQ(Describe(Library::GetEquipment(Library::EquipmentHammer)), hammer);
    EXPECT_EQ(Describe(Library::GetEquipment(Library::EquipmentDogLeash)), leash);
    // Removes the folder so repeated runs leave nothing behind.
    std::filesystem::remove_all(folder);
}

// Every getter turns an id outside 0 to count-1 into entry 0, so the returned addresses match
// entry 0's.
TEST(MaterialLibraryTables, IdsOutOfRangeReadEntryZero)
{
    for (int id : {-1, -50, 1000})
    {
        EXPECT_EQ(&Library::GetObject(id), &Library::GetObject(0));
        EXPECT_EQ(&Library::GetMaterial(id), &Library::GetMaterial(0));
        EXPECT_EQ(&Library::GetZone(id), &Library::GetZone(0));
        EXPECT_EQ(&Library::GetEquipment(id), &Library::GetEquipment(0));
        EXPECT_EQ(&Library::GetCallout(id), &Library::GetCallout(0));
    }
    // The count itself is already out of range, while count-1 is a real entry.
    EXPECT_EQ(&Library::GetObject(WorldObject::NumObjects), &Library::GetObject(0));
    EXPECT_EQ(&Library::GetMaterial(Library::NumMaterials), &Library::GetMaterial(0));
    EXPECT_NE(&Library::GetObject(WorldObject::NumObjects - 1), &Library::GetObject(0));
}

// Names match byte for byte, so case differs, the empty string and unknown names all give -1.
TEST(MaterialLibraryTables, LookupsAreExactByteComparisons)
{
    EXPECT_EQ(Library::LookupObjectId("Stack"), WorldObject::TypeStack);
    EXPECT_EQ(Library::LookupObjectId("stack"), -1);
    EXPECT_EQ(Library::LookupObjectId(""), -1);
    EXPECT_EQ(Library::LookupMaterialId("Water"), Library::MaterialWater);
    EXPECT_EQ(Library::LookupMaterialId("Wall1"), -1);
    EXPECT_EQ(Library::LookupZoneId("CleaningCupboard"), Library::ZoneCleaningCupboard);
    EXPECT_EQ(Library::LookupEquipmentId("DogLeash"), Library::EquipmentDogLeash);
    EXPECT_EQ(Library::LookupCalloutId("RiotPolice"), Library::CalloutRiotPolice);
    EXPECT_EQ(Library::LookupCalloutId("riotpolice"), -1);
    EXPECT_EQ(SpriteTemplate::LookupLinkType("Connected"), SpriteTemplate::Connected);
    EXPECT_EQ(SpriteTemplate::LookupLinkType("Bogus"), -1);
    EXPECT_EQ(ZoneRequirement::LookupTypeId("Enclosed"), ZoneRequirement::TypeEnclosed);
    EXPECT_EQ(ZoneRequirement::LookupTypeId("enclosed"), -1);
}

TEST(MaterialLibraryTables, CalloutsAreFixed)
{
    const CalloutTemplate& riot = Library::GetCallout(Library::CalloutRiotPolice);
    EXPECT_STREQ(riot.m_name, "RiotPolice");
    EXPECT_EQ(riot.m_cost, -100);
    EXPECT_EQ(riot.m_maxSquads, 3);
    EXPECT_EQ(riot.m_vehicleType, WorldObject::TypeRiotVan);
    EXPECT_EQ(riot.m_crewType, WorldObject::TypeEntityRiotGuard);
    EXPECT_EQ(riot.m_crewCount, 6);
    EXPECT_EQ(riot.m_icon, 17);
    EXPECT_EQ(Library::GetCallout(Library::CalloutNone).m_maxSquads, 0);
}

// Each row gives the four neighbour flags (up, right, down, left) and the shape the lookup must
// pick; the first matching row of the library's table wins.
TEST(MaterialLibraryTables, LinkShapesTakeTheFirstMatchingRow)
{
    struct Case
    {
        bool up, right, down, left;
        int shape;
    };
    const Case cases[] = {
        {false, false, false, false, 0}, {true, false, false, false, 1}, {false, true, false, false, 2},
        {true, true, false, false, 5},   {false, true, true, false, 6},  {true, false, true, false, 9},
        {false, true, false, true, 11},  {true, true, true, false, 13},  {false, true, true, true, 14},
        {true, false, true, true, 15},   {true, true, false, true, 16},  {true, true, true, true, 17},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Library::DetermineSpriteLinkType(c.up, c.right, c.down, c.left), c.shape);

    // Roof shapes take five flags; all true matches no row and falls back to shape 0.
    EXPECT_EQ(Library::DetermineSpriteRoofType(false, true, true, false, false), 1);
    EXPECT_EQ(Library::DetermineSpriteRoofType(true, false, false, true, true), 12);
    // No row matches: shape 0.
    EXPECT_EQ(Library::DetermineSpriteRoofType(true, true, true, true, true), 0);

    // Shape 17, every neighbour set, sits at column 6, row 2 of the connected sheet.
    SpriteCoord connected = SpriteTemplate::GetConnectedSpriteOffset(17);
    EXPECT_EQ(connected.x, 6);
    EXPECT_EQ(connected.y, 2);
    SpriteCoord roof = SpriteTemplate::GetRoofSpriteOffset(0);
    EXPECT_EQ(roof.x, 0);
    EXPECT_EQ(roof.y, -1);
    // Shapes outside the table give an offset of -1; 18 is past the connected table and 13 is past
    // the roof table.
    for (int shape : {-1, 18})
        EXPECT_EQ(SpriteTemplate::GetConnectedSpriteOffset(shape).x, -1);
    for (int shape : {-1, 13})
        EXPECT_EQ(SpriteTemplate::GetRoofSpriteOffset(shape).y, -1);
}

// Runs the query helpers against the small test catalogue.
TEST_F(MaterialLibraryTest, QueriesReadTheTemplates)
{
    Library::ReadMaterials("data/materials.txt");

    // Water blocks people but is no wall.
    EXPECT_TRUE(Library::GetMaterial(Library::MaterialWater).m_blockMovement);
    // IsWall does not follow m_blockMovement alone: water blocks movement but is no wall.
    EXPECT_FALSE(Library::IsWall(Library::MaterialWater));
    EXPECT_TRUE(Library::IsWall(Library::MaterialConcreteWall));
    EXPECT_FALSE(Library::IsWall(Library::MaterialGrass));

    // IsInGroup is true when any bit of the given mask is set in the object's group.
    EXPECT_TRUE(Library::IsInGroup(WorldObject::TypeCooker, Library::GroupUtilityStation | Library::GroupWall));
    EXPECT_FALSE(Library::IsInGroup(WorldObject::TypeCooker, Library::GroupCable));

    // Truncated toward zero, also for a negative price.
    EXPECT_EQ(Library::GetRepairCost(WorldObject::TypeBed, 0.555f), 83);
    EXPECT_EQ(Library::GetRepairCost(WorldObject::TypeTable, 0.5f), -3);

    int w = 0;
    int h = 0;
    // A zone with no MinimumSize requirement reports 1 x 1.
    Library::GetZoneMinimumSize(Library::ZoneCanteen, w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    Library::GetZoneMinimumSize(Library::ZoneCell, w, h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 4);
    EXPECT_TRUE(Library::ZoneRequiresIndoor(Library::ZoneCell));
    EXPECT_FALSE(Library::ZoneRequiresIndoor(Library::ZoneYard));
    // A null cell gives material -1.
    EXPECT_EQ(Library::DetermineMaterialType(nullptr), -1);
}

// Turns requirements into display text with no language table loaded.
TEST_F(MaterialLibraryTest, RequirementsAsText)
{
    Library::ReadMaterials("data/materials.txt");
    ZoneRequirement requirement;
    requirement.Set(ZoneRequirement::TypeObject, 0, 0, WorldObject::TypeCooker);
    // An object requirement reads as the object's name, which needs no language table.
    EXPECT_EQ(requirement.ToString(), MakeLString("Cooker"));
    // Without a language table the phrases all read alike.
    requirement.Set(ZoneRequirement::TypeMinimumSize, 3, 4, 0);
    EXPECT_EQ(requirement.ToString(), MakeLString("??? LANGUAGE ???"));
    requirement.Set(ZoneRequirement::TypeIndoor, 0, 0, 0);
    EXPECT_EQ(requirement.ToString(), MakeLString("??? LANGUAGE ???"));
    // Types below 0 or at NumTypes fall outside the known set and read as "Unknown requirement".
    for (int type : {-1, static_cast<int>(ZoneRequirement::NumTypes)})
    {
        requirement.Set(type, 0, 0, 0);
        EXPECT_EQ(requirement.ToString(), MakeLString("Unknown requirement"));
    }
}

}  // namespace
