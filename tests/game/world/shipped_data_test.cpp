/*
 * Checks the shipped data files against the rules the game code relies on, reading them through
 * the game's own loaders. ShippedDataTest builds on WorldFixture and also loads the renderer's
 * sprite banks. Its helpers can then look up an object type's template, name, property bits and
 * sprite in the object bank. Most tests loop over the MaterialLibrary tables (objects, equipment,
 * materials, zones, callouts, sprite names) and check fields against limits or against each other.
 * A few create real objects or rooms and compare them with what the data promises.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "math/vector2.h"
#include "render/sprite_bank.h"
#include "text/language_table.h"
#include "world/people/administrator.h"
#include "world/facilities/door.h"
#include "world/facilities/electrical.h"
#include "world/people/entity.h"
#include "world/material_library.h"
#include "world/room.h"
#include "world/work/research_system.h"
#include "template_text.h"
#include "world_fixture.h"

// The data files the game ships, read through the game's own loaders from the
// repository's "data" folder, against what the code takes for granted.
namespace
{

using W = WorldObject;
using Library = MaterialLibrary;

// The first test expects this exact path in the loader's log line.
const char* const kMaterials = "data/materials.txt";
constexpr int kTilesetCells = 32;  // the ground tileset is a 32 x 32 grid
// Object sprite frames are checked against this extent: each frame's x + w and y + h must stay
// within it.
constexpr int kObjectAtlasCells = 128;

// Four axis-aligned facings, with (0, 1) as down, as the cell test names it. Tests place or rotate
// every object through each of them.
const Vector2 kFacings[] = {Vector2(0.0f, 1.0f), Vector2(0.0f, -1.0f), Vector2(-1.0f, 0.0f), Vector2(1.0f, 0.0f)};

class ShippedDataTest : public WorldFixture
{
protected:
    // The base SetUp runs first. Loading the sprite banks afterwards gives Bank() and SpriteOf()
    // loaded object sprites to return.
    void SetUp() override
    {
        WorldFixture::SetUp();
        m_app.m_worldRenderer.LoadSpriteBanks();
    }

    const SpriteBank& Bank() const { return m_app.m_worldRenderer.GetObjectSprites(); }
    // Resolves the template's sprite index in the object bank, so it relies on template sprite ids
    // and bank slots sharing one order.
    Sprite SpriteOf(int type) const { return Bank().GetSprite(Library::GetObject(type).m_sprite); }

    // Indexes the name table directly, so callers keep type within [0, NumObjectTypes).
    static std::string Name(int type) { return W::s_objectNames[type]; }
    // True if any of the given bits is set, so OR-ing two properties asks whether either one is
    // present.
    static bool Has(int type, int property) { return (Library::GetObject(type).m_properties & property) != 0; }
};

// Renders every table into one string, including material sprite cells, zone requirements, likely
// objects and contraband. Two reads can then be compared by plain string equality.
std::string DescribeAll()
{
    std::ostringstream text;
    for (int i = 0; i < Library::NumObjectTypes; ++i)
        text << Describe(Library::GetObject(i));
    for (int i = 0; i < Library::NumEquipment; ++i)
        text << Describe(Library::GetEquipment(i));
    for (int i = 0; i < Library::NumMaterials; ++i)
    {
        const MaterialTemplate& material = Library::GetMaterial(i);
        text << Describe(material);
        for (const SpriteCoord& cell : material.m_sprites)
            text << cell.x << "," << cell.y << " ";
    }
    for (int i = 0; i < Library::NumZones; ++i)
    {
        const ZoneTemplate& zone = Library::GetZone(i);
        text << Describe(zone);
        for (const ZoneRequirement& requirement : zone.m_requirements)
            text << requirement.m_type << " " << requirement.m_x << " " << requirement.m_y << " "
                 << requirement.m_objectType << "\n";
        for (int j = 0; j < zone.m_likelyObjects.Size(); ++j)
            text << "likely " << zone.m_likelyObjects[j] << "\n";
        for (int j = 0; j < zone.m_contraband.Size(); ++j)
            text << "contraband " << zone.m_contraband[j] << "\n";
    }
    return text.str();
}

TEST_F(ShippedDataTest, FilesReadWithoutComplaintAndTheSameEachTime)
{
    // Stderr is captured so that any warning from parsing shows up as extra text beyond the single
    // reading notice.
    testing::internal::CaptureStderr();
    Library::ReadMaterials(kMaterials);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "MaterialLibrary reading from 'data/materials.txt'\n");

    // Every new world reads the file again over the tables of the last one.
    std::string first = DescribeAll();
    // If a second read appended entries or kept stale values from the first, the two descriptions
    // would differ.
    Library::ReadMaterials(kMaterials);
    EXPECT_EQ(DescribeAll(), first);

    // A fresh bank must load silently and hold exactly one slot per library sprite name, in the
    // same order, because templates refer to sprites by index.
    SpriteBank bank;
    testing::internal::CaptureStderr();
    bank.Load("objects");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(bank.NumSpriteSlots(), Library::NumSpriteNames);
    for (int id = 0; id < Library::NumSpriteNames; ++id)
        EXPECT_EQ(bank.GetSprite(id).m_name, Library::s_spriteNames[id]) << "sprite id " << id;
}

// Each template's name must match the code's name table at the same index, and its numeric fields
// must stay inside the limits the code assumes.
TEST_F(ShippedDataTest, EveryTemplateIsNamedAndWithinTheLimits)
{
    for (int type = 0; type < Library::NumObjectTypes; ++type)
    {
        SCOPED_TRACE(Name(type));
        const ObjectTemplate& object = Library::GetObject(type);
        // Type ids index both the loaded templates and s_objectNames, so the two lists must line
        // up entry by entry.
        EXPECT_EQ(object.m_name, Name(type));
        // Build orders step their placements by the footprint.
        EXPECT_GE(object.m_width, 1);
        EXPECT_GE(object.m_height, 1);
        EXPECT_GT(object.m_toughness, 0.0f);  // damage is divided by it
        EXPECT_GT(object.m_moveSpeedFactor, 0.0f);
        EXPECT_GE(object.m_maxStackSize, 1);
        // Slots range from 0 up to MaxLoadSlots.
        EXPECT_GE(object.m_numSlots, 0);
        EXPECT_LE(object.m_numSlots, W::MaxLoadSlots);
        // Without a drawing, slot n sits on the n-th footprint cell.
        EXPECT_LE(object.m_numSlots, object.m_width * object.m_height);
        // Allowed values run from -1 up to the last sprite id.
        EXPECT_GE(object.m_toolbarSprite, -1);
        EXPECT_LT(object.m_toolbarSprite, Library::NumSpriteNames);
        // Only materials come in piles.
        EXPECT_TRUE(object.m_maxStackSize == 1 || W::IsMaterial(type));
    }
    for (int id = 0; id < Library::NumEquipment; ++id)
    {
        const EquipmentTemplate& equipment = Library::GetEquipment(id);
        EXPECT_EQ(equipment.m_name, Library::s_equipmentNames[id]);
        EXPECT_GT(equipment.m_scale, 0.0f) << equipment.m_name;
        // Any equipment with positive attack power needs a positive recharge time.
        EXPECT_TRUE(equipment.m_attackPower <= 0.0f || equipment.m_rechargeTime > 0.0f) << equipment.m_name;
    }
    // A fighter without a weapon strikes with his fists.
    EXPECT_GT(Library::GetEquipment(Library::EquipmentFists).m_attackPower, 0.0f);
    // Zone ids index both the loaded zones and s_zoneNames, so their order must agree.
    for (int id = 0; id < Library::NumZones; ++id)
        EXPECT_EQ(Library::GetZone(id).m_name, Library::s_zoneNames[id]);
}

TEST_F(ShippedDataTest, MaterialsHaveTheSpritesTheirSpriteTypeNeeds)
{
    // A cell lies in the tileset if both coordinates fall in [0, 32). For example, (31, 0) is
    // inside and (32, 0) is not.
    auto inTileset = [](const SpriteCoord& cell) {
        return cell.x >= 0 && cell.y >= 0 && cell.x < kTilesetCells && cell.y < kTilesetCells;
    };
    for (int id = 0; id < Library::NumMaterials; ++id)
    {
        const MaterialTemplate& material = Library::GetMaterial(id);
        SCOPED_TRACE(Library::s_materialNames[id]);
        EXPECT_EQ(material.m_name, Library::s_materialNames[id]);
        EXPECT_GT(material.m_moveCost, 0.0f);  // routes divide by it
        ASSERT_GE(material.m_numSprites, 1);
        ASSERT_LE(material.m_numSprites, SpriteTemplate::MaxSprites);
        const SpriteCoord* s = material.m_sprites;
        switch (material.m_spriteType)
        {
        // Both area types store their corner in s[0] and their size in s[1]. The last cell is
        // corner + size - 1; for example, corner (4, 6) with size (2, 3) ends at (5, 8). If both
        // ends are in the tileset, the whole rectangle is.
        case SpriteTemplate::RandomArea:
        case SpriteTemplate::AlignedArea:
            // A corner and the area's size.
            ASSERT_EQ(material.m_numSprites, 2);
            EXPECT_GE(s[1].x, 1);
            EXPECT_GE(s[1].y, 1);
            EXPECT_TRUE(inTileset(s[0]) && inTileset({s[0].x + s[1].x - 1, s[0].y + s[1].y - 1}));
            break;
        case SpriteTemplate::Linked:
            // A cell per link shape; entries 10 and 12 are the ranges of the
            // random straight pieces that follow entries 9 and 11.
            ASSERT_EQ(material.m_numSprites, SpriteTemplate::NumLinkShapes);
            // Every shape except the two ranges is a single cell. A range is anchored at the entry
            // before it; for example, entry 9 at (10, 2) with entry 10 of (3, 1) ends at (12, 2).
            for (int shape = 0; shape < SpriteTemplate::NumLinkShapes; ++shape)
            {
                if (shape == 10 || shape == 12)
                {
                    EXPECT_GE(s[shape].x, 1);
                    EXPECT_GE(s[shape].y, 1);
                    EXPECT_TRUE(inTileset({s[shape - 1].x + s[shape].x - 1, s[shape - 1].y + s[shape].y - 1}));
                }
                else
                {
                    EXPECT_TRUE(inTileset(s[shape])) << "shape " << shape;
                }
            }
            break;
        // Only s[0] is read. Each link shape adds a fixed offset to it, and every resulting cell
        // must land in the tileset.
        case SpriteTemplate::Connected:
            for (int shape = 0; shape < SpriteTemplate::NumLinkShapes; ++shape)
            {
                SpriteCoord offset = SpriteTemplate::GetConnectedSpriteOffset(shape);
                EXPECT_TRUE(inTileset({s[0].x + offset.x, s[0].y + offset.y})) << "shape " << shape;
            }
            break;
        // Each listed sprite is one cell, and all of them must be in the tileset.
        case SpriteTemplate::SingleSprite:
        case SpriteTemplate::RandomList:
            for (int i = 0; i < material.m_numSprites; ++i)
                EXPECT_TRUE(inTileset(s[i])) << "sprite " << i;
            break;
        // A sprite type outside the handled cases fails the test instead of passing unchecked.
        default:
            ADD_FAILURE() << "sprite type " << material.m_spriteType;
        }
        // What a wall needs is delivered in piles.
        EXPECT_TRUE(material.m_objectRequired == W::TypeNone || W::IsMaterial(material.m_objectRequired));
    }
    // The roof pass draws the Roof cell plus an offset per roof shape.
    const SpriteCoord roof = Library::GetMaterial(Library::MaterialRoof).m_sprites[0];
    // The Roof material's first cell serves as the base for every roof-shape offset.
    for (int shape = 0; shape < SpriteTemplate::NumRoofShapes; ++shape)
    {
        SpriteCoord offset = SpriteTemplate::GetRoofSpriteOffset(shape);
        EXPECT_TRUE(inTileset({roof.x + offset.x, roof.y + offset.y})) << "roof shape " << shape;
    }
}

TEST_F(ShippedDataTest, WallsBlockAndEverythingElseCanBeWalked)
{
    // IsWall must be true for exactly these materials and false for every other one.
    const int walls[] = {Library::MaterialFence, Library::MaterialConcreteWall, Library::MaterialBrickWall,
                         Library::MaterialPerimeterWall, Library::MaterialBurntWall};
    for (int id = 0; id < Library::NumMaterials; ++id)
    {
        bool wall = std::find(std::begin(walls), std::end(walls), id) != std::end(walls);
        EXPECT_EQ(Library::IsWall(id), wall) << Library::s_materialNames[id];
        // Walls are drawn joined to their neighbours.
        EXPECT_TRUE(!wall || Library::GetMaterial(id).m_spriteType == SpriteTemplate::Linked)
            << Library::s_materialNames[id];
    }
}

TEST_F(ShippedDataTest, TypeFlagsMatchTheFactoryClasses)
{
    // Type 0 is skipped. Every other type must be creatable, and its flags must match the class
    // the factory returns.
    for (int type = 1; type < Library::NumObjectTypes; ++type)
    {
        SCOPED_TRACE(Name(type));
        // The factory hands back ownership, which the unique_ptr takes, and it must not return
        // null for any type from 1 up.
        std::unique_ptr<WorldObject> object(W::Create(type));
        ASSERT_NE(object, nullptr);
        bool entityClass = dynamic_cast<Entity*>(object.get()) != nullptr;
        // Dogs and dog handlers must be flagged as entities even when the created class does not
        // derive from Entity.
        bool animalWithHandler = type == W::TypeEntityDog || type == W::TypeEntityDogHandler;
        EXPECT_EQ(W::IsEntity(type), entityClass || animalWithHandler);
        EXPECT_EQ(W::IsDoor(type), dynamic_cast<Door*>(object.get()) != nullptr);
        EXPECT_EQ(W::IsElectrical(type), dynamic_cast<Electrical*>(object.get()) != nullptr);
        EXPECT_EQ(W::IsAdministrator(type), dynamic_cast<Administrator*>(object.get()) != nullptr);
        // Every staff type must also be an entity.
        EXPECT_TRUE(!W::IsStaff(type) || W::IsEntity(type));
        if (W::IsEntity(type))
        {
            // People walk everywhere and are never furniture.
            EXPECT_FALSE(Has(type, Library::PropertyBlockMovement | Library::PropertyStaticObject));
            // An entity takes up exactly one cell.
            EXPECT_EQ(Library::GetObject(type).m_width * Library::GetObject(type).m_height, 1);
        }
        // The route finder refuses any cell with a blocking object, so a door
        // that blocked would shut its room for good.
        EXPECT_FALSE(W::IsDoor(type) && Has(type, Library::PropertyBlockMovement));
    }
    // Prisoners are not staff: staff doors keep them out.
    EXPECT_FALSE(W::IsStaff(W::TypeEntityPrisoner));
    EXPECT_FALSE(W::IsStaff(W::TypeEntityVisitor));
    EXPECT_TRUE(W::IsStaff(W::TypeEntityGuard));
}

TEST_F(ShippedDataTest, ObjectsHoldWhatTheGameLoadsIntoThem)
{
    // The minimum number of slots a type needs; a template may have more.
    struct Need
    {
        int type;
        int slots;
    };
    // Sleep and Relax; the seats of needs; the production rules' slot ranges;
    // machines' input, piece and output; visit seats; callout crews.
    const Need needs[] = {
        {W::TypeBed, 2},          {W::TypeToilet, 1},      {W::TypeChair, 1},         {W::TypeBench, 4},
        {W::TypeWeightsBench, 1}, {W::TypePoolTable, 2},   {W::TypeServingTable, 5},  {W::TypeFridge, 2},
        {W::TypeSink, 3},         {W::TypeTable, 4},       {W::TypeCooker, 1},        {W::TypeIroningBoard, 3},
        {W::TypeWorkshopSaw, 3},  {W::TypeWorkshopPress, 3}, {W::TypeLaundryMachine, 1}, {W::TypeLaundryBasket, 1},
        {W::TypeMedicalBed, 1},   {W::TypeMorgueSlab, 1},  {W::TypeVisitorTable, 4},  {W::TypeHearse, 4},
    };
    for (const Need& need : needs)
        EXPECT_GE(Library::GetObject(need.type).m_numSlots, need.slots) << Name(need.type);
    // Callout 0 is skipped. Each crew must fit in its vehicle's slots, and the crew type must be
    // an entity.
    for (int callout = 1; callout < Library::NumCallouts; ++callout)
    {
        const CalloutTemplate& c = Library::GetCallout(callout);
        EXPECT_GE(Library::GetObject(c.m_vehicleType).m_numSlots, c.m_crewCount) << c.m_name;
        EXPECT_TRUE(W::IsEntity(c.m_crewType)) << c.m_name;
    }

    // What the new prison is delivered and what the supply chain orders by
    // the pile: each comes as a full stack.
    const int piled[] = {W::TypeBrick,      W::TypeConcrete,       W::TypeSteel,        W::TypeElectricalCable,
                         W::TypePipeLarge,  W::TypeFoodTray,       W::TypeIngredients,  W::TypePrisonerUniform,
                         W::TypeBleach,     W::TypeSheetMetal,     W::TypeLicensePlate, W::TypeIngredientsCooking};
    // Each of these must be a material that stacks above one, which matches the earlier rule that
    // only materials pile.
    for (int type : piled)
    {
        EXPECT_TRUE(W::IsMaterial(type)) << Name(type);
        EXPECT_GT(Library::GetObject(type).m_maxStackSize, 1) << Name(type);
    }

    // Prisoners walk onto what meets their needs.
    const int used[] = {W::TypeBed,   W::TypeToilet,       W::TypeShowerHead, W::TypeServingTable,
                        W::TypeBench, W::TypeChair,        W::TypeWeightsBench, W::TypePhoneBooth,
                        W::TypeTv,    W::TypeLargeTv,      W::TypePoolTable, W::TypeVisitorTable};
    // A blocking object would make the route finder refuse its cell, so prisoners could never
    // reach these.
    for (int type : used)
        EXPECT_FALSE(Has(type, Library::PropertyBlockMovement)) << Name(type);
}

TEST_F(ShippedDataTest, RoomsAskForThingsThatCanBeBuilt)
{
    // An id counts as buildable if it lies above TypeNone and below the type count, has a
    // construction time above -1, and is not a utility. A time of -1 or lower therefore marks an
    // object that cannot be built.
    auto buildable = [](int type) {
        return type > W::TypeNone && type < Library::NumObjectTypes &&
               Library::GetObject(type).m_constructionTime > -1.0f && !W::IsUtility(type);
    };
    // Zone 0 is skipped. Every other zone must carry a minimum-size requirement with both sides at
    // least 1.
    for (int zone = 1; zone < Library::NumZones; ++zone)
    {
        const ZoneTemplate& room = Library::GetZone(zone);
        SCOPED_TRACE(room.m_name);
        bool hasSize = false;
        for (const ZoneRequirement& requirement : room.m_requirements)
        {
            EXPECT_GE(requirement.m_type, ZoneRequirement::TypeNone);
            EXPECT_LT(requirement.m_type, ZoneRequirement::NumTypes);
            if (requirement.m_type == ZoneRequirement::TypeMinimumSize)
            {
                hasSize = true;
                EXPECT_GE(requirement.m_x, 1);
                EXPECT_GE(requirement.m_y, 1);
            }
            // An object requirement must name something the player can actually build.
            EXPECT_TRUE(requirement.m_type != ZoneRequirement::TypeObject || buildable(requirement.m_objectType))
                << requirement.m_objectType;
        }
        EXPECT_TRUE(hasSize);
        for (int i = 0; i < room.m_likelyObjects.Size(); ++i)
            EXPECT_TRUE(buildable(room.m_likelyObjects[i])) << room.m_likelyObjects[i];
        // Contraband ids must lie strictly between fists and NumEquipment, so fists and
        // out-of-range ids are refused.
        for (int i = 0; i < room.m_contraband.Size(); ++i)
        {
            EXPECT_GT(room.m_contraband[i], Library::EquipmentFists);
            EXPECT_LT(room.m_contraband[i], Library::NumEquipment);
        }
    }

    // A new map paints 5 x 8 deliveries and garbage areas on bare ground
    // beside the road; they must be complete rooms from the start.
    for (int zone : {Library::ZoneDeliveries, Library::ZoneGarbage})
    {
        int w = 0;
        int h = 0;
        Library::GetZoneMinimumSize(zone, w, h);
        // The minimum size must fit the 5 x 8 area in either orientation. For example, 4 x 6 fits,
        // but 6 x 6 does not.
        EXPECT_TRUE((w <= 5 && h <= 8) || (w <= 8 && h <= 5)) << Library::s_zoneNames[zone];
        // Only empty or minimum-size requirements are allowed, because nothing else stands on the
        // painted ground.
        for (const ZoneRequirement& requirement : Library::GetZone(zone).m_requirements)
        {
            EXPECT_TRUE(requirement.m_type == ZoneRequirement::TypeNone ||
                        requirement.m_type == ZoneRequirement::TypeMinimumSize)
                << Library::s_zoneNames[zone];
        }
    }
}

TEST_F(ShippedDataTest, SpriteFramesStayOnTheAtlasAndApart)
{
    // Each frame keeps the id of its sprite so a failure can name both sprites involved.
    struct Frame
    {
        int x, y, w, h, id;
    };
    std::vector<Frame> frames;
    for (int id = 0; id < Library::NumSpriteNames; ++id)
    {
        Sprite stored = Bank().GetSprite(id);
        ASSERT_GT(stored.m_w, 0) << stored.m_name;
        ASSERT_GT(stored.m_h, 0) << stored.m_name;
        // Frames repeated within one sprite, such as the same rectangle for two facings, are kept
        // once. A sprite is therefore never reported as overlapping itself.
        std::vector<Frame> own;
        auto add = [&](const Sprite& s) {
            Frame f{s.m_x, s.m_y, s.m_w, s.m_h, id};
            for (const Frame& o : own)
            {
                if (o.x == f.x && o.y == f.y && o.w == f.w && o.h == f.h)
                    return;
            }
            own.push_back(f);
        };
        // The rotated frame for each facing is collected. The w and h passed here are throwaway
        // values.
        for (const Vector2& facing : kFacings)
        {
            Sprite sprite = stored;
            int w = 1;
            int h = 1;
            Bank().ApplyRotation(sprite, facing, w, h);
            add(sprite);
        }
        // A pile shows emptier frames one and two widths to the left.
        if (stored.m_name.rfind("Stack", 0) == 0)
        {
            // For example, a stack frame at x = 20 with width 2 adds frames at x = 18 and x = 16.
            for (int k = 1; k <= 2; ++k)
            {
                Sprite emptier = stored;
                emptier.m_x -= k * stored.m_w;
                add(emptier);
            }
        }
        frames.insert(frames.end(), own.begin(), own.end());
    }
    // Every collected frame, including the emptier pile frames, must lie inside the atlas.
    for (const Frame& f : frames)
    {
        EXPECT_TRUE(f.x >= 0 && f.y >= 0 && f.x + f.w <= kObjectAtlasCells && f.y + f.h <= kObjectAtlasCells)
            << Library::s_spriteNames[f.id];
    }
    for (size_t i = 0; i < frames.size(); ++i)
    {
        for (size_t j = i + 1; j < frames.size(); ++j)
        {
            const Frame& a = frames[i];
            const Frame& b = frames[j];
            // The intervals are half-open, so frames that only share an edge (a.x + a.w == b.x) do
            // not count as overlapping.
            bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
            EXPECT_FALSE(overlap) << Library::s_spriteNames[a.id] << " and " << Library::s_spriteNames[b.id];
        }
    }
}

TEST_F(ShippedDataTest, ObjectsSpritesFitTheirFootprintsAndMarkTheirSlots)
{
    for (int type = 1; type < Library::NumObjectTypes; ++type)
    {
        const ObjectTemplate& object = Library::GetObject(type);
        // Objects with no sprite have no picture to compare.
        if (object.m_sprite == Library::SpriteNothing)
            continue;
        SCOPED_TRACE(Name(type));
        Sprite stored = SpriteOf(type);
        // The picture has the footprint's proportions, so it is drawn
        // without stretching.
        EXPECT_EQ(stored.m_w * object.m_height, stored.m_h * object.m_width);

        // The object is placed at (10, 10) so its bounds never reach the map edge.
        std::unique_ptr<WorldObject> placed(W::Create(type));
        placed->m_pos.Set(10.0f, 10.0f);
        for (const Vector2& facing : kFacings)
        {
            // The label is x * 10 + y, which gives 1, -1, -10 and 10 for down, up, left and right.
            SCOPED_TRACE(facing.x * 10 + facing.y);
            placed->m_or = facing;
            float x = 0.0f;
            float y = 0.0f;
            float w = 0.0f;
            float h = 0.0f;
            placed->GetBounds(x, y, w, h);
            // Facing left or right with a rotate type of 2 or less swaps the footprint. For
            // example, a 1 x 3 footprint then reports w = 3 and h = 1.
            bool turned = std::fabs(facing.x) > 0.9f && stored.m_rotateType <= 2;
            EXPECT_EQ(w, static_cast<float>(turned ? object.m_height : object.m_width));
            EXPECT_EQ(h, static_cast<float>(turned ? object.m_width : object.m_height));
            // Construction plans the same cells as the object then covers.
            int cellX = 0;
            int cellY = 0;
            int spawnW = 0;
            int spawnH = 0;
            // The cell range construction plans must have the same size as the placed object's
            // bounds.
            Library::GetObjectSpawnRange(type, x, y, facing, cellX, cellY, spawnW, spawnH);
            EXPECT_EQ(static_cast<float>(spawnW), w);
            EXPECT_EQ(static_cast<float>(spawnH), h);

            Sprite frame = stored;
            int fw = object.m_width;
            int fh = object.m_height;
            // The frame is rotated the way it is drawn, so its markers refer to this facing.
            Bank().ApplyRotation(frame, facing, fw, fh);
            for (int slot = 0; slot < object.m_numSlots; ++slot)
            {
                // Without a drawing the slot is the centre of a footprint cell.
                Vector2 unset(-1.0f, -1.0f);
                Vector2 pos = unset;
                Vector2 dir = unset;
                // The slot position must lie strictly inside the bounds, not on their edge.
                placed->GetSlotPosition(slot, pos, dir);
                EXPECT_TRUE(pos.x > x && pos.x < x + w && pos.y > y && pos.y < y + h) << "slot " << slot;

                // With one, the frame's marker over the footprint: the same
                // cell, seen mirrored when the side view is flipped to face
                // right. A picture that turns with its object (rotate type 0)
                // lines up with the footprint only facing down.
                float fx = -1.0f;
                float fy = -1.0f;
                // Each slot must have a marker. The offset is a fraction of the bounds; for
                // example, fx = 0.25 with x = 8 and w = 4 gives 9.
                ASSERT_TRUE(Bank().GetMarkerOffset(frame, slot, fx, fy)) << "slot " << slot;
                if (stored.m_rotateType == 0 && facing.y < 0.5f)
                    continue;
                // A mirrored frame reflects the slot about the bounds' centre line, 2x + w - pos.
                // For example, x = 8, w = 4 and pos 9 give 11.
                float expectedX = frame.IsMirrored() ? 2.0f * x + w - pos.x : pos.x;
                EXPECT_NEAR(x + fx * w, expectedX, 1e-4f) << "slot " << slot;
                EXPECT_NEAR(y + fy * h, pos.y, 1e-4f) << "slot " << slot;
            }
        }
    }
}

TEST_F(ShippedDataTest, ACellBuiltToItsRequirementsIsComplete)
{
    // The smallest cell the data allows: walled round, floored indoors, with
    // a door in its wall, a bed and a toilet.
    int w = 0;
    int h = 0;
    // The cell is built at exactly the minimum size the data asks for, so any stricter requirement
    // check would fail.
    Library::GetZoneMinimumSize(Library::ZoneCell, w, h);
    // The origin (5, 5) leaves room for the wall ring at column and row 4.
    const int x0 = 5;
    const int y0 = 5;
    // This covers the interior plus a one-cell ring. Ring cells become concrete wall, inner cells
    // concrete tiles, and every cell is marked indoor.
    for (int x = x0 - 1; x <= x0 + w; ++x)
    {
        for (int y = y0 - 1; y <= y0 + h; ++y)
        {
            bool ring = x < x0 || x >= x0 + w || y < y0 || y >= y0 + h;
            Library::ApplyMaterial(x, y, ring ? Library::MaterialConcreteWall : Library::MaterialConcreteTiles, false);
            m_world->GetCell(x, y)->m_indoor = true;
        }
    }
    const Vector2 down(0.0f, 1.0f);
    // The door sits in the bottom ring row, under the first interior column. The bed goes in the
    // top-left corner and the toilet in the bottom-right.
    ObjectId door = Library::ApplyObject(x0, y0 + h, down, W::TypeJailDoor, false);
    Library::ApplyObject(x0, y0, down, W::TypeBed, false);
    Library::ApplyObject(x0 + w - 1, y0 + h - 1, down, W::TypeToilet, false);
    Library::SetZone(x0, y0, w, h, Library::ZoneCell);

    // The room is found through an interior cell after SetZone has marked the area.
    Room* cell = m_world->GetCell(x0, y0)->GetRoom();
    ASSERT_NE(cell, nullptr);
    cell->EvaluateRequirements();
    EXPECT_FALSE(cell->m_requirementsFailed);
    // Every requirement slot up to MaxRequirements must report true, including slots the zone does
    // not use.
    for (int i = 0; i < ZoneTemplate::MaxRequirements; ++i)
        EXPECT_TRUE(cell->m_requirementResults[i]) << "requirement " << i;

    // The door cut its opening; without the door the cell stands open.
    m_world->RemoveObject(door);
    cell->EvaluateRequirements();
    EXPECT_TRUE(cell->m_requirementsFailed);
    EXPECT_FALSE(cell->Evaluate_Enclosed());
}

TEST_F(ShippedDataTest, EveryNameHasAnEnglishPhrase)
{
    LanguageTable table;
    testing::internal::CaptureStderr();
    table.Load("data/language/english.txt", false);
    std::string log = testing::internal::GetCapturedStderr();
    // Parsing must not report any duplicate key.
    EXPECT_EQ(log.find("duplicate"), std::string::npos) << log;

    // Keys are built as a prefix plus the code's name, for example "object_" followed by each
    // object name.
    std::vector<std::string> keys;
    for (int i = 0; i < Library::NumObjectTypes; ++i)
        keys.push_back(std::string("object_") + W::s_objectNames[i]);
    for (int i = 0; i < Library::NumMaterials; ++i)
        keys.push_back(std::string("material_") + Library::s_materialNames[i]);
    for (int i = 0; i < Library::NumZones; ++i)
        keys.push_back(std::string("room_") + Library::s_zoneNames[i]);
    for (int i = 0; i < Library::NumEquipment; ++i)
        keys.push_back(std::string("equipment_") + Library::s_equipmentNames[i]);
    for (int i = 0; i < ZoneRequirement::NumTypes; ++i)
        keys.push_back(std::string("roomrequirement_") + ZoneRequirement::s_requirementTypeNames[i]);
    for (int i = 0; i < ResearchSystem::NumItems; ++i)
        keys.push_back(std::string("research_") + ResearchSystem::s_researchNames[i]);
    // Why a build order is refused, and what a building without a way in lacks.
    for (const char* key : {"failuremessage_blocked", "failuremessage_cantafford", "failuremessage_cantaffordupkeep",
                            "failuremessage_oneadministratormax", "requirement_entrance"})
        keys.push_back(key);
    for (const std::string& key : keys)
        EXPECT_TRUE(table.DoesPhraseExist(key)) << key;
    // The phrase must keep its *W and *H placeholders exactly as written.
    EXPECT_EQ(table.LookupPhrase("roomrequirement_minimumsize"), U"Minimum size *W x *H");
}

}  // namespace
