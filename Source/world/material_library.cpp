/*
 * Loads the game's static template tables for objects, floor materials, rooms and equipment from
 * one plain-text data file, and answers lookups on them. The constructor reads the file first. It
 * then fills every entry's display name from the language table, keyed by the fixed name lists,
 * and applies a fixed override, so both work on the filled tables. Each name list's position is
 * the id used to index its table: LookupName maps file names to ids, and TableEntry sends any id
 * out of range to entry 0. The shape tables turn neighbour flags into the sprite-sheet offsets of
 * linked and roofed tiles.
 */
#include "world/material_library.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include "data_registry.h"
#include "debug/debug_utils.h"
#include "filesys/file_system.h"
#include "filesys/text_reader.h"
#include "text/language_table.h"
#include "world/work/research_system.h"
#include "text/string_utils.h"
#include "tosser/directory.h"
#include "world/container.h"
#include "world/stack.h"
#include "world/world_object.h"

// ---- Name tables ---------------------------------------------------------------

const char* const MaterialLibrary::s_materialNames[] = {
    "None", "Building", "Demolish", "DemolishWalls", "RemoveTunnels", "Dirt", "PavingStone", "Grass",
    "Gravel", "Road", "RoadMarkings", "RoadMarkingsLeft", "RoadMarkingsRight", "Stone", "Fence",
    "ConcreteTiles", "ConcreteFloor", "WoodenFloor", "CeramicFloor", "MosaicFloor", "MetalFloor",
    "MarbleTiles", "WhiteTiles", "FancyTiles", "ConcreteWall", "BrickWall", "PerimeterWall",
    "BurntFloor", "BurntWall", "BuildingFrame", "Roof", "Water",
};
// Each name list's length is tied to its count, so a material added without a name, or a name
// without a material, fails to compile; a name's position is its id.
static_assert(std::size(MaterialLibrary::s_materialNames) == MaterialLibrary::NumMaterials);

// Room ids as read by ReadRoom; the names also build the "room_" phrase keys for display names.
const char* const MaterialLibrary::s_zoneNames[] = {
    "None", "Cell", "HoldingCell", "Solitary", "Canteen", "Kitchen", "Shower", "Yard", "Storage",
    "Deliveries", "Garbage", "Execution", "Workshop", "Security", "Office", "MedicalWard", "Morgue",
    "CommonRoom", "Laundry", "Visitation", "CleaningCupboard",
};
static_assert(std::size(MaterialLibrary::s_zoneNames) == MaterialLibrary::NumZones);

// The names also build the blocks that WriteMaterials writes, so each written block reads back to
// the same id.
const char* const MaterialLibrary::s_equipmentNames[] = {
    "None", "Fists", "Baton", "Shank", "Knife", "Fork", "Gun", "Spoon", "Needle", "Medicine",
    "Scissors", "Booze", "Poison", "Cigs", "Saw", "JailKeys", "MobilePhone", "Lighter", "Screwdriver",
    "Drugs", "Sheers", "Mop", "Rake", "Hose", "Spatula", "WoodenSpoon", "CleaningBrush", "Hammer",
    "Clipboard", "Drill", "PianoWire", "Shotgun", "Iron", "MoneyBag", "DogLeash",
};
static_assert(std::size(MaterialLibrary::s_equipmentNames) == MaterialLibrary::NumEquipment);

// Handed to the registry as the names for the "Properties" bitmask key of object templates.
const char* const MaterialLibrary::s_objectPropertyNames[] = {
    "Material", "Entity", "Administrator", "StaticObject", "Utility", "Electrical", "Door",
    "BlockMovement", "Staff", "SlowDelivery",
};
static_assert(std::size(MaterialLibrary::s_objectPropertyNames) == MaterialLibrary::NumObjectProperties);

// One list serves both the Group and BlockedBy masks, so the two masks compare bit for bit;
// IsInGroup tests against Group.
const char* const MaterialLibrary::s_objectGroupNames[] = {
    "Wall", "StaticObject", "Cable", "LargePipe", "SmallPipe", "UtilityStation", "MustBeOutdoor",
};
static_assert(std::size(MaterialLibrary::s_objectGroupNames) == MaterialLibrary::NumObjectGroups);

// The names for the "Properties" bitmask key of equipment templates.
const char* const MaterialLibrary::s_equipmentProperties[] = {
    "Weapons", "Tools", "Narcotics", "Luxuries", "Metal", "Smelly",
};
static_assert(std::size(MaterialLibrary::s_equipmentProperties) == MaterialLibrary::NumEquipmentProperties);

const char* const MaterialLibrary::s_madeOfNames[] = {
    "None", "Wood", "SolidMetal", "HollowMetal", "Composite",
};
static_assert(std::size(MaterialLibrary::s_madeOfNames) == MaterialLibrary::NumMadeOf);

// The enum names for the Sprite and ToolbarSprite keys of objects and the Sprite key of equipment.
const char* const MaterialLibrary::s_spriteNames[] = {
    "Accountant", "Actor", "Alert", "AlertElectrical", "Ambulance", "DremmonClothes", "DremmonIRL",
    "Avatar", "BagOfDrugs", "Bathtub", "Bed", "BedToolbar", "BedsideCab1", "BedsideCab2", "Bench",
    "BenchToolbar", "HestrelIRL", "BigDesk", "Bin", "Bookshelf", "Booze", "Box", "Brick", "Bulldozer",
    "Candelabra", "Capacitor", "Cctv", "CctvMonitor", "CctvMonitorToolbar", "CctvMount", "Chef",
    "Chief", "ChurchAltar", "ChurchPew", "ChurchStatue", "ChurchWindow", "Cigs", "CleaningBrush",
    "Clipboard", "Concrete", "Cooker", "CookerToolbar", "Cup", "Cupboard", "DiningChair",
    "DiningTable", "Doctor", "DogHandler", "DogLeash", "DogPaw", "Door", "DoorLockedOpen", "DoubleBed",
    "Drain", "Drill", "Drugs", "Dummy", "Orvel", "OrvelCivilian", "OrvelsEnemy", "OrvelsWife",
    "ElectricChair", "ElectricalCable", "ElectricalSwitch", "FaceBaby", "FaceDaughter",
    "FaceDaughter2", "FaceOldMan1", "FaceOldMan2", "FaceOldMan3", "FaceOldMan4", "FaceOldMan5",
    "FaceOldWoman1", "FaceOldWoman2", "FaceOldWoman3", "FaceSon", "FaceSon2", "FaceWife", "FaceWife2",
    "FaceWife3", "FemaleBody", "FemaleBody2", "FemaleBody3", "Fig101059", "Fig101646", "Fig102722",
    "Fig102798", "Fig103155", "Fig104292", "Fig105139", "Fig106569", "Fig108741", "Fig113432", "Fig2",
    "Fig3", "Fig4", "Fig5", "Fig50590", "Fig50771", "Fig55062", "Fig60787", "Fig61370", "Fig66457",
    "Fig74173", "Fig75791", "Fig76678", "Fig80569", "Fig81147", "Fig81374", "Fig81601", "Fig83037",
    "Fig83918", "Fig83944", "Fig85363", "Fig86934", "Fig88222", "Fig89905", "Fig91147", "Fig92146",
    "Fig94122", "Fig98223", "FilingCabinet", "FilingCabinetToolbar", "Fire", "FireEngine", "Fireman",
    "Food1", "Food2", "Food3", "Food4", "FoodTray", "FoodTrayDirty", "Foreman", "Fork", "Fridge",
    "FridgeLid", "FridgeToolbar", "Garbage", "Gardener", "Girder", "GlassWindow", "GrassTurf", "Guard",
    "Guard2", "Guard3", "GuardDog", "Gun", "Hammer", "Hand", "HandBaton", "HandEmpty", "HandKnife",
    "Head1", "Head10", "Head11", "Head12", "Head13", "Head14", "Head15", "Head16", "Head17", "Head18",
    "Head19", "Head2", "Head20", "Head21", "Head22", "Head23", "Head24", "Head25", "Head26", "Head27",
    "Head28", "Head29", "Head3", "Head4", "Head5", "Head6", "Head7", "Head8", "Head9", "HeadLast",
    "Henchman", "HenchmanKnifed", "Hose", "HouseDoor", "Ingredient1", "Ingredient2", "Ingredient3",
    "Ingredient4", "InstalledCable", "Iron", "IroningBoard", "JailBars", "JailDoor", "JailDoorLarge",
    "JailKey", "Janitor", "KitchenSink", "KitchenSink2", "KitchenSinkToolbar", "Knife",
    "LaundryBasket", "LaundryMachine", "LaundryMachineContents", "LaundryMachineDoorClosed",
    "LaundryMachineDoorOpen", "LaundryMachineToolbar", "Lawyer", "LeatherChair", "Light",
    "LightOutdoor", "Lighter", "LivingRoomTable", "LivingRoomTv", "MedicalBed", "Medicine",
    "MedicineCabinet", "MedicineCabinetDrugs", "Megaphone", "MetalDetector", "Mirror", "MobilePhone",
    "MoneyBag", "Mop", "PilwickIRL", "MorgueSlab", "MorgueSlabToolbar", "Needle", "Tamsk", "TamskIRL",
    "TamskNaked", "NoEntry", "Nothing", "OakBookshelf", "OakDesk", "OfficeChair", "OfficeDesk",
    "OfficeDeskToolbar", "VentassoDaughter1", "VentassoDaughter2", "Paramedic", "PhoneBooth",
    "PianoWire", "PipeLarge", "PipeLargeCorner", "PipeLargeCross", "PipeLargeTJunction",
    "PipeLargeTerminator", "PipeSmall", "PipeSmallCorner", "PipeSmallCross", "PipeSmallTJunction",
    "PipeSmallTerminator", "PipeValve", "Plate", "PlateBlank", "Poison", "PoolTable",
    "PoolTableToolbar", "PowerStation", "PowerSwitch", "PoweredIcon", "PoweredOffIcon", "Priest",
    "PrisonUniformDirty", "Prisoner", "Prisoner2", "Prisoner3", "Prisoner4", "PrisonerNaked",
    "PrisonerNaked2", "PrisonerNaked3", "PrisonerNaked4", "PrisonerUniform", "Rake", "Rifle",
    "RiotGuard", "RiotShield", "RiotVan", "Rubble1", "Rubble2", "Rubble3", "Rubble4", "Rubble5", "Saw",
    "Scissors", "Screwdriver", "SecurityGuard", "SecurityVan", "ServingTable", "ServingTableLid",
    "ServingTableToolbar", "Shackles", "Sheers", "SheetMetal", "Shotgun", "ShowerHead",
    "ShowerHeadToolbar", "Shrink", "Sink", "Sofa", "SofaChair", "SolitaryDoor", "Brisko", "BriskoIRL",
    "Spatula", "Spoon", "Sprinkler", "StackBleach", "StackBrick", "StackCable", "StackConcrete",
    "StackFoodTrays", "StackFoodTraysDirty", "StackGirder", "StackGrass", "StackIngredients1",
    "StackIngredients2", "StackIngredients3", "StackIngredients4", "StackMeals1", "StackMeals2",
    "StackMeals3", "StackMeals4", "StackPipes", "StackPlates", "StackPlatesBlank",
    "StackPrisonUniform", "StackPrisonUniformDirty", "StackSheetMetal", "StaffDoor", "SupplyTruck",
    "Switch", "Table", "TableToolbar", "Varrosk", "VarroskHurt", "VarroskIRL", "Toilet", "ToiletNice",
    "Tree", "Tree2", "Tux", "TvLarge", "TvSmall", "VanityTable", "VisitorTable", "Warden", "WaterIcon",
    "WaterOffIcon", "WaterStation", "Wave", "WeightsBench", "WeightsToolbar", "Window", "WindowLarge",
    "WoodenSpoon", "Workman", "WorkshopPress", "WorkshopPressDown", "WorkshopPressToolbar",
    "WorkshopSaw", "WorkshopSawToolbar",
};
static_assert(std::size(MaterialLibrary::s_spriteNames) == MaterialLibrary::NumSpriteNames);

// LookupLinkType searches this list; a material's SpriteType key is read against it.
const char* const SpriteTemplate::s_spriteTypeNames[] = {
    "SingleSprite", "RandomList", "RandomArea", "AlignedArea", "Linked", "Connected",
};
static_assert(std::size(SpriteTemplate::s_spriteTypeNames) == SpriteTemplate::NumSpriteTypes);

// ToString also builds "roomrequirement_" phrase keys from these names, so a new type needs a
// matching phrase.
const char* const ZoneRequirement::s_requirementTypeNames[] = {
    "None", "MinimumSize", "Object", "Indoor", "SolidGround", "Secure", "Enclosed",
};
static_assert(std::size(ZoneRequirement::s_requirementTypeNames) == ZoneRequirement::NumTypes);

// Lets s_objects be indexed by WorldObject type and searched with WorldObject::s_objectNames under
// NumObjectTypes.
static_assert(MaterialLibrary::NumObjectTypes == WorldObject::NumObjects);

// ---- Tables ------------------------------------------------------------------------

ObjectTemplate MaterialLibrary::s_objects[NumObjectTypes];
// These tables start as default templates at static initialisation; the constructor overwrites
// only the entries the data file names, so any other entry keeps its defaults.
MaterialTemplate MaterialLibrary::s_materials[NumMaterials];
ZoneTemplate MaterialLibrary::s_zones[NumZones];
EquipmentTemplate MaterialLibrary::s_equipment[NumEquipment];

// Icons index the interface icon bank: Blank, EmergencyFireEngine,
// EmergencyRiotPolice, EmergencyParamedics.
const CalloutTemplate MaterialLibrary::s_callouts[NumCallouts] = {
    {"None", 0, 0, WorldObject::TypeNone, WorldObject::TypeNone, 0, 1},
    {"FireEngine", -100, 2, WorldObject::TypeFireEngine, WorldObject::TypeEntityFireman, 4, 15},
    {"RiotPolice", -100, 3, WorldObject::TypeRiotVan, WorldObject::TypeEntityRiotGuard, 6, 17},
    {"Paramedics", -100, 2, WorldObject::TypeAmbulance, WorldObject::TypeEntityParamedic, 4, 16},
};

namespace
{

// Link shapes by their flags (up, right, down, left); the first match wins, so
// shapes 10 and 12 repeat 9 and 11 and are never chosen.
constexpr bool kLinkFlags[SpriteTemplate::NumLinkShapes][4] = {
    {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {1, 1, 0, 0},
    {0, 1, 1, 0}, {0, 0, 1, 1}, {1, 0, 0, 1}, {1, 0, 1, 0}, {1, 0, 1, 0}, {0, 1, 0, 1},
    {0, 1, 0, 1}, {1, 1, 1, 0}, {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 1},
};

// Indexed by the same shape number as kLinkFlags: the cell of the linked sprite sheet for each
// shape.
constexpr SpriteCoord kConnectedOffsets[SpriteTemplate::NumLinkShapes] = {
    {1, 2}, {0, 2}, {1, 1}, {0, 1}, {1, 2}, {2, 1}, {2, 0}, {3, 0}, {3, 1},
    {0, 0}, {1, 1}, {1, 0}, {1, 1}, {4, 2}, {4, 0}, {5, 2}, {4, 1}, {6, 2},
};

// Roof shapes by their flags (up, right, down, left, corner).
constexpr bool kRoofFlags[SpriteTemplate::NumRoofShapes][5] = {
    {0, 0, 0, 0, 0}, {0, 1, 1, 0, 0}, {0, 1, 0, 1, 0}, {0, 0, 1, 1, 1}, {1, 0, 1, 0, 0},
    {0, 0, 1, 1, 0}, {1, 0, 1, 0, 1}, {1, 0, 0, 1, 0}, {0, 1, 1, 0, 1}, {1, 1, 0, 0, 0},
    {1, 1, 0, 0, 1}, {0, 1, 0, 1, 1}, {1, 0, 0, 1, 1},
};

// Indexed by the shape number DetermineSpriteRoofType returns; shape 0, no neighbours, is the only
// entry with a negative row.
constexpr SpriteCoord kRoofOffsets[SpriteTemplate::NumRoofShapes] = {
    {0, -1}, {0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {0, 3}, {1, 3}, {2, 3},
};

// Marks "no sprite cell": sprite slots the file never filled and shapes out of range.
constexpr SpriteCoord kNoOffset = {-1, -1};

// Exact, case-sensitive comparison in list order, so the first equal name wins; -1 tells every
// caller the name was not recognised.
int LookupName(const char* const* names, int count, const std::string& name)
{
    for (int i = 0; i < count; ++i)
    {
        if (name == names[i])
            return i;
    }
    return -1;
}

// Every table getter goes through this. An id out of range, such as the -1 from a failed lookup,
// falls back to entry 0, so GetMaterial(-1) returns the "None" material rather than reading
// outside the array.
template <class Template>
const Template& TableEntry(const Template* table, int count, int id)
{
    return table[id >= 0 && id < count ? id : 0];
}

// A fresh template read from one block of the file; -1, logged, when its
// name is not one of the table's.
template <class Template>
int ReadTemplate(Directory* block, const char* const* names, int count, const char* kind, Template& out)
{
    // RegisterData must bind the keys to the template's fields before Read, or the block would
    // fill nothing.
    DataRegistry registry;
    out.RegisterData(registry);
    registry.Read(block);
    int id = LookupName(names, count, out.m_name);
    // The caller drops the template on -1, so a misspelt block changes no table entry.
    if (id == -1)
        AppDebugOut("Warning in MaterialLibrary::ReadObjects - read unrecognised %s type '%s'\n", kind,
                    out.m_name.c_str());
    return id;
}

// A count the file gave for a fixed-size array of the template.
void ClampCount(int& count, int max, const char* key, const std::string& name)
{
    // A count the file got wrong is logged and pinned to the nearest end rather than dropped: with
    // a maximum of 8, a count of 12 becomes 8 and a count of -3 becomes 0. Callers clamp before
    // any loop uses the count as an array bound.
    if (count >= 0 && count <= max)
        return;
    AppDebugOut("ERROR during ReadMaterials : %s %d of '%s' is outside 0 to %d\n", key, count, name.c_str(), max);
    count = count < 0 ? 0 : max;
}

}  // namespace

// ---- Templates -------------------------------------------------------------------------

SpriteTemplate::SpriteTemplate()
{
    // Only the first entry is a real cell until the file says otherwise.
    for (int i = 1; i < MaxSprites; ++i)
        m_sprites[i] = kNoOffset;
}

// Returns the index into s_spriteTypeNames, or -1 for a name not in it.
int SpriteTemplate::LookupLinkType(const std::string& name)
{
    return LookupName(s_spriteTypeNames, NumSpriteTypes, name);
}

// Expects a shape from DetermineSpriteLinkType; any other value gives kNoOffset.
SpriteCoord SpriteTemplate::GetConnectedSpriteOffset(int shape)
{
    return shape >= 0 && shape < NumLinkShapes ? kConnectedOffsets[shape] : kNoOffset;
}

SpriteCoord SpriteTemplate::GetRoofSpriteOffset(int shape)
{
    return shape >= 0 && shape < NumRoofShapes ? kRoofOffsets[shape] : kNoOffset;
}

// The strings are the data file's keys, not field names: "BlockVis", for one, fills
// m_blockVisibility. Renaming a key stops existing files from setting that field. The Provide
// calls after the bindings give the registry the name lists it converts to masks and indices for
// those keys.
void ObjectTemplate::RegisterData(DataRegistry& registry)
{
    registry.RegisterData("Name", &m_name);
    registry.RegisterData("Width", &m_width);
    registry.RegisterData("Height", &m_height);
    registry.RegisterData("ConstructionTime", &m_constructionTime);
    registry.RegisterData("MoveSpeedFactor", &m_moveSpeedFactor);
    registry.RegisterData("Toughness", &m_toughness);
    registry.RegisterData("BlockVis", &m_blockVisibility);
    registry.RegisterData("MaxStackSize", &m_maxStackSize);
    registry.RegisterData("Teleportable", &m_teleportable);
    registry.RegisterData("Price", &m_price);
    registry.RegisterData("RenderDepth", &m_renderDepth);
    registry.RegisterData("NumSlots", &m_numSlots);
    registry.RegisterData("AttachToWall", &m_attachToWall);
    registry.RegisterData("Group", &m_group);
    registry.RegisterData("BlockedBy", &m_blockedBy);
    registry.RegisterData("ViewRange", &m_viewRange);
    registry.RegisterData("Properties", &m_properties);
    registry.RegisterData("RequiredResearch", &m_requiredResearch);
    registry.RegisterData("Sprite", &m_sprite);
    registry.RegisterData("ToolbarSprite", &m_toolbarSprite);
    registry.RegisterData("MadeOf", &m_madeOf);

    registry.ProvideBitmask("Group", MaterialLibrary::NumObjectGroups, MaterialLibrary::s_objectGroupNames);
    registry.ProvideBitmask("BlockedBy", MaterialLibrary::NumObjectGroups, MaterialLibrary::s_objectGroupNames);
    registry.ProvideBitmask("Properties", MaterialLibrary::NumObjectProperties, MaterialLibrary::s_objectPropertyNames);
    // Research items are named by ResearchSystem's own list, not one of this file's.
    registry.ProvideEnum("RequiredResearch", ResearchSystem::NumItems, ResearchSystem::s_researchNames);
    registry.ProvideEnum("Sprite", MaterialLibrary::NumSpriteNames, MaterialLibrary::s_spriteNames);
    registry.ProvideEnum("ToolbarSprite", MaterialLibrary::NumSpriteNames, MaterialLibrary::s_spriteNames);
    registry.ProvideEnum("MadeOf", MaterialLibrary::NumMadeOf, MaterialLibrary::s_madeOfNames);
}

// The sprite cells are not bound here; ReadMaterial reads them from numbered sub-blocks once
// NumSprites is known and clamped.
void MaterialTemplate::RegisterData(DataRegistry& registry)
{
    registry.RegisterData("Name", &m_name);
    registry.RegisterData("ConstructionTime", &m_constructionTime);
    registry.RegisterData("BlockMovement", &m_blockMovement);
    registry.RegisterData("BlockVisibility", &m_blockVisibility);
    registry.RegisterData("MoveCost", &m_moveCost);
    registry.RegisterData("IndoorOutdoor", &m_indoorOutdoor);
    registry.RegisterData("ObjectRequired", &m_objectRequired);
    registry.RegisterData("Price", &m_price);
    registry.RegisterData("SpriteType", &m_spriteType);
    registry.RegisterData("SoftEdged", &m_softEdged);
    registry.RegisterData("SpriteOverlayScale", &m_spriteOverlayScale);
    registry.RegisterData("NumSprites", &m_numSprites);

    // ObjectRequired is read as an object type by the WorldObject names, the same list that
    // indexes s_objects.
    registry.ProvideEnum("ObjectRequired", WorldObject::NumObjects, WorldObject::s_objectNames);
    registry.ProvideEnum("SpriteType", NumSpriteTypes, s_spriteTypeNames);
}

// Requirements, likely objects and contraband are not keys: ReadRoom reads them from the room
// block's sub-blocks.
void ZoneTemplate::RegisterData(DataRegistry& registry)
{
    registry.RegisterData("Name", &m_name);
    registry.RegisterData("Research", &m_research);
    registry.RegisterData("Sprite.x", &m_spriteX);
    registry.RegisterData("Sprite.y", &m_spriteY);
    registry.RegisterData("Capturable", &m_capturable);

    registry.ProvideEnum("Research", ResearchSystem::NumItems, ResearchSystem::s_researchNames);
}

// WriteMaterials writes these same bindings back out, so a key added here is also written.
void EquipmentTemplate::RegisterData(DataRegistry& registry)
{
    registry.RegisterData("Name", &m_name);
    registry.RegisterData("Sprite", &m_sprite);
    registry.RegisterData("Scale", &m_scale);
    registry.RegisterData("AttackPower", &m_attackPower);
    registry.RegisterData("RechargeTime", &m_rechargeTime);
    registry.RegisterData("TwoHanded", &m_twoHanded);
    registry.RegisterData("Properties", &m_properties);

    registry.ProvideEnum("Sprite", MaterialLibrary::NumSpriteNames, MaterialLibrary::s_spriteNames);
    registry.ProvideBitmask("Properties", MaterialLibrary::NumEquipmentProperties,
                            MaterialLibrary::s_equipmentProperties);
}

void ZoneRequirement::Set(int type, int x, int y, int objectType)
{
    m_type = type;
    m_x = x;
    m_y = y;
    m_objectType = objectType;
}

// -1 for a type name not in the list; ToString then shows "Unknown requirement".
int ZoneRequirement::LookupTypeId(const std::string& name)
{
    return LookupName(s_requirementTypeNames, NumTypes, name);
}

// A minimum size fills the phrase's W and H flags with the numbers, so x 3 and y 4 put "3" for W
// and "4" for H. An object requirement shows the object template's m_name. Every other type uses
// its own phrase.
LString ZoneRequirement::ToString() const
{
    switch (m_type)
    {
        case TypeMinimumSize:
            return ReplaceFlags(LookupGlobalPhrase("roomrequirement_minimumsize"), 'W', ToLString("%d", m_x), 'H',
                                ToLString("%d", m_y));
        case TypeObject:
            // An object id that failed its lookup (-1) shows object 0's name through GetObject's
            // fallback.
            return MakeLString(MaterialLibrary::GetObject(m_objectType).m_name);
        default:
            // A type the data file misspelt: say so rather than show nothing.
            if (m_type < 0 || m_type >= NumTypes)
                return MakeLString("Unknown requirement");
            return LookupGlobalPhrase(std::string("roomrequirement_") + s_requirementTypeNames[m_type]);
    }
}

// ---- Reading and writing ----------------------------------------------------------------

MaterialLibrary::MaterialLibrary()
{
    // Reading comes first so that the display names and the override below land on the filled
    // tables and the file cannot undo the override.
    ReadMaterials("data/materials.txt");

    // Display names are keyed by the fixed name lists, not the file's m_name, so entries the file
    // never named still get one.
    for (int i = 0; i < NumObjectTypes; ++i)
        s_objects[i].m_displayName = LookupGlobalPhrase(std::string("object_") + WorldObject::s_objectNames[i]);
    for (int i = 0; i < NumMaterials; ++i)
        s_materials[i].m_displayName = LookupGlobalPhrase(std::string("material_") + s_materialNames[i]);
    for (int i = 0; i < NumZones; ++i)
        s_zones[i].m_displayName = LookupGlobalPhrase(std::string("room_") + s_zoneNames[i]);
    for (int i = 0; i < NumEquipment; ++i)
        s_equipment[i].m_displayName = LookupGlobalPhrase(std::string("equipment_") + s_equipmentNames[i]);

    // The large television is never built on site, whatever the file says.
    s_objects[WorldObject::TypeLargeTv].m_constructionTime = -1.0f;
}

void MaterialLibrary::ReadMaterials(const std::string& filename)
{
    AppDebugOut("MaterialLibrary reading from '%s'\n", filename.c_str());

    // Without a file system the reader stays null and fails the assert below, just as a file that
    // cannot be opened does.
    std::unique_ptr<TextReader> reader(g_fileSystem ? g_fileSystem->GetTextReader(filename) : nullptr);
    AppReleaseAssert(reader && reader->IsOpen(),
                     "MaterialLibrary ERROR : cannot open '%s'. The game cannot run without its materials.\n",
                     filename.c_str());
    Directory root;
    root.ReadPlaintext(reader.get());

    int blocksRead = 0;
    // Empty slots are skipped and blocks of any other kind are ignored without a message. Each
    // reader's bool adds 1 or 0 to blocksRead.
    for (int slot = 0; slot < root.NumDirectorySlots(); ++slot)
    {
        Directory* block = root.GetDirectoryAt(slot);
        if (!block)
            continue;
        const std::string& kind = block->GetName();
        if (kind == "Object")
            blocksRead += ReadObject(block);
        else if (kind == "Equipment")
            blocksRead += ReadEquipment(block);
        else if (kind == "Material")
            blocksRead += ReadMaterial(block);
        else if (kind == "Room")
            blocksRead += ReadRoom(block);
    }

    // A file that parses into nothing would leave a game of empty templates.
    AppReleaseAssert(blocksRead > 0,
                     "MaterialLibrary ERROR : '%s' holds no object, equipment, material or room. The game cannot "
                     "run without its materials.\n",
                     filename.c_str());
}

// Each block fills a fresh template that then replaces the table entry whole. A field the block
// leaves out therefore takes the template's default, not an earlier value, and when two blocks
// name one type, the later one wins.
bool MaterialLibrary::ReadObject(Directory* block)
{
    ObjectTemplate object;
    int id = ReadTemplate(block, WorldObject::s_objectNames, NumObjectTypes, "object", object);
    if (id == -1)
        return false;
    // m_numSlots is clamped to WorldObject::MaxLoadSlots.
    ClampCount(object.m_numSlots, WorldObject::MaxLoadSlots, "NumSlots", object.m_name);
    s_objects[id] = object;
    return true;
}

bool MaterialLibrary::ReadEquipment(Directory* block)
{
    EquipmentTemplate equipment;
    int id = ReadTemplate(block, s_equipmentNames, NumEquipment, "equipment", equipment);
    if (id == -1)
        return false;
    s_equipment[id] = equipment;
    return true;
}

// NumSprites is clamped before the loop so that j stays within m_sprites. A SpriteN sub-block that
// is missing leaves that cell as the template was constructed.
bool MaterialLibrary::ReadMaterial(Directory* block)
{
    MaterialTemplate material;
    int id = ReadTemplate(block, s_materialNames, NumMaterials, "material", material);
    if (id == -1)
        return false;
    ClampCount(material.m_numSprites, SpriteTemplate::MaxSprites, "NumSprites", material.m_name);
    for (int j = 0; j < material.m_numSprites; ++j)
    {
        // The sub-blocks are named "Sprite0", "Sprite1" and so on, up to NumSprites - 1.
        if (Directory* sprite = block->GetDirectory(ToString("Sprite%d", j)))
            material.m_sprites[j] = {sprite->GetDataInt("x"), sprite->GetDataInt("y")};
    }
    s_materials[id] = material;
    return true;
}

// Sub-blocks are read in file order. The break on too many requirements also ends the whole loop,
// so LikelyObject and Contraband entries after that point are not read.
bool MaterialLibrary::ReadRoom(Directory* block)
{
    ZoneTemplate zone;
    int id = ReadTemplate(block, s_zoneNames, NumZones, "zone", zone);
    if (id == -1)
        return false;

    int numRequirements = 0;
    for (int slot = 0; slot < block->NumDirectorySlots(); ++slot)
    {
        Directory* entry = block->GetDirectoryAt(slot);
        if (!entry)
            continue;
        const std::string& kind = entry->GetName();
        if (kind == "Requirement")
        {
            if (numRequirements >= ZoneTemplate::MaxRequirements)
            {
                AppDebugOut("ERROR during ReadMaterials : Found too many requirements on room '%s' (max %d)\n",
                            zone.m_name.c_str(), ZoneTemplate::MaxRequirements);
                break;
            }
            ZoneRequirement& requirement = zone.m_requirements[numRequirements++];
            // An unknown Type stores -1. Only MinimumSize reads x and y, and only Object reads an
            // Id; other types keep just the type.
            requirement.m_type = ZoneRequirement::LookupTypeId(entry->GetDataString("Type"));
            if (requirement.m_type == ZoneRequirement::TypeMinimumSize)
            {
                requirement.m_x = entry->GetDataInt("x");
                requirement.m_y = entry->GetDataInt("y");
            }
            else if (requirement.m_type == ZoneRequirement::TypeObject)
            {
                // An unknown object name stores -1 here with no message, unlike LikelyObject
                // below.
                requirement.m_objectType = LookupObjectId(entry->GetDataString("Id"));
            }
        }
        else if (kind == "LikelyObject" && entry->HasData("Id"))
        {
            // The build toolbar offers these; a misspelt type has nothing to offer.
            const std::string& name = entry->GetDataString("Id");
            int type = LookupObjectId(name);
            if (type == -1)
                AppDebugOut("Warning in MaterialLibrary::ReadObjects - room '%s' names unrecognised object '%s'\n",
                            zone.m_name.c_str(), name.c_str());
            else
                zone.m_likelyObjects.PutData(type);
        }
        else if (kind == "Contraband")
        {
            // An unrecognised contraband name is dropped without a message.
            int equipment = LookupEquipmentId(entry->GetDataString("Id"));
            if (equipment != -1)
                zone.m_contraband.PutData(equipment);
        }
    }
    s_zones[id] = zone;
    return true;
}

// Writes only the equipment table, one "Equipment" block per entry in id order with a blank line
// between blocks, replacing any earlier contents of the file. Failing to open the file is logged
// and nothing is written.
void MaterialLibrary::WriteMaterials(const std::string& filename)
{
    std::ofstream file(filename, std::ios::out | std::ios::trunc);
    if (!file.is_open())
    {
        AppDebugOut("MaterialLibrary ERROR : cannot write '%s'\n", filename.c_str());
        return;
    }
    for (int i = 0; i < NumEquipment; ++i)
    {
        EquipmentTemplate equipment = s_equipment[i];
        // A template the data file never named has no name yet; the block
        // written for it must still read back as that equipment.
        equipment.m_name = s_equipmentNames[i];
        DataRegistry registry;
        equipment.RegisterData(registry);
        Directory directory;
        directory.SetName("Equipment");
        registry.Write(&directory, false);
        directory.WritePlainText(file, 0, false);
        file << "\n";
    }
}

// ---- Table access ----------------------------------------------------------------------

const ObjectTemplate& MaterialLibrary::GetObject(int type)
{
    // Each getter below returns entry 0 for an id out of range, through TableEntry.
    return TableEntry(s_objects, NumObjectTypes, type);
}

const MaterialTemplate& MaterialLibrary::GetMaterial(int material)
{
    return TableEntry(s_materials, NumMaterials, material);
}

const ZoneTemplate& MaterialLibrary::GetZone(int zone)
{
    return TableEntry(s_zones, NumZones, zone);
}

const EquipmentTemplate& MaterialLibrary::GetEquipment(int equipment)
{
    return TableEntry(s_equipment, NumEquipment, equipment);
}

const CalloutTemplate& MaterialLibrary::GetCallout(int callout)
{
    return TableEntry(s_callouts, NumCallouts, callout);
}

int MaterialLibrary::LookupObjectId(const std::string& name)
{
    return LookupName(WorldObject::s_objectNames, NumObjectTypes, name);
}

int MaterialLibrary::LookupMaterialId(const std::string& name)
{
    return LookupName(s_materialNames, NumMaterials, name);
}

int MaterialLibrary::LookupZoneId(const std::string& name)
{
    return LookupName(s_zoneNames, NumZones, name);
}

int MaterialLibrary::LookupEquipmentId(const std::string& name)
{
    return LookupName(s_equipmentNames, NumEquipment, name);
}

// Callouts keep their names in their own templates rather than in a separate name list, so they
// are searched there; -1 when no name matches.
int MaterialLibrary::LookupCalloutId(const std::string& name)
{
    for (int i = 0; i < NumCallouts; ++i)
    {
        if (name == s_callouts[i].m_name)
            return i;
    }
    return -1;
}

// Returns the first row of kLinkFlags that equals the four flags. Up and down alone match row 9
// before the repeat in row 10. All sixteen combinations appear in the table, so the fallback of 0
// is not reached.
int MaterialLibrary::DetermineSpriteLinkType(bool up, bool right, bool down, bool left)
{
    const bool flags[4] = {up, right, down, left};
    for (int shape = 0; shape < SpriteTemplate::NumLinkShapes; ++shape)
    {
        if (std::equal(flags, flags + 4, kLinkFlags[shape]))
            return shape;
    }
    return 0;
}

// Only thirteen of the thirty-two flag combinations have a shape. Any other combination falls back
// to shape 0, the same as no neighbours; right and down without a corner give shape 1, offset {0,
// 0}.
int MaterialLibrary::DetermineSpriteRoofType(bool up, bool right, bool down, bool left, bool corner)
{
    const bool flags[5] = {up, right, down, left, corner};
    for (int shape = 0; shape < SpriteTemplate::NumRoofShapes; ++shape)
    {
        if (std::equal(flags, flags + 5, kRoofFlags[shape]))
            return shape;
    }
    return 0;
}

// ---- Queries ---------------------------------------------------------------------------

int MaterialLibrary::DetermineMaterialType(WorldObject* object)
{
    if (!object)
        return -1;
    if (object->m_type == WorldObject::TypeStack)
        return static_cast<Stack*>(object)->m_contents;
    if (object->m_type == WorldObject::TypeBox)
        return static_cast<Container*>(object)->m_contents;
    return object->m_type;
}

// Any other material is a wall exactly when its template blocks movement; an id out of range reads
// material 0's template.
bool MaterialLibrary::IsWall(int material)
{
    // Water stops people but is no wall: nothing joins to it or is cleared by it.
    if (material == MaterialWater)
        return false;
    return GetMaterial(material).m_blockMovement;
}

bool MaterialLibrary::IsInGroup(int type, int groupMask)
{
    return (GetObject(type).m_group & groupMask) != 0;
}

// Price times the fraction, truncated toward zero: a price of 150 at amount 0.25 gives 37.5, which
// becomes 37.
int MaterialLibrary::GetRepairCost(int type, float amount)
{
    return static_cast<int>(static_cast<float>(GetObject(type).m_price) * amount);
}

// Scans every requirement slot of the room and is true as soon as one has the Indoor type.
bool MaterialLibrary::ZoneRequiresIndoor(int zone)
{
    for (const ZoneRequirement& requirement : GetZone(zone).m_requirements)
    {
        if (requirement.m_type == ZoneRequirement::TypeIndoor)
            return true;
    }
    return false;
}

// The first MinimumSize requirement sets both sizes. A room without one reports 1 by 1, so callers
// always get a usable size.
void MaterialLibrary::GetZoneMinimumSize(int zone, int& w, int& h)
{
    for (const ZoneRequirement& requirement : GetZone(zone).m_requirements)
    {
        if (requirement.m_type == ZoneRequirement::TypeMinimumSize)
        {
            w = requirement.m_x;
            h = requirement.m_y;
            return;
        }
    }
    w = 1;
    h = 1;
}
