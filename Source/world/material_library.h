#pragma once

#include <string>

#include "math/colour.h"
#include "text/lstring.h"
#include "tosser/fast_list.h"

class DataRegistry;
class Directory;
class Equipment;
class ObjectId;
class Random;
class Vector2;
class WorldObject;

// One cell of a sprite sheet, or an offset between two such cells.
struct SpriteCoord
{
    int x = 0;
    int y = 0;
};

// How a floor or wall picks its picture out of the tileset.
class SpriteTemplate
{
public:
    enum
    {
        SingleSprite,
        RandomList,
        RandomArea,
        AlignedArea,
        Linked,
        Connected,
        NumSpriteTypes
    };

    static constexpr int MaxSprites = 32;
    static constexpr int NumLinkShapes = 18;
    static constexpr int NumRoofShapes = 13;

    SpriteTemplate();

    // Index in s_spriteTypeNames, or -1.
    static int LookupLinkType(const std::string& name);
    // (-1, -1) for a shape outside the table.
    static SpriteCoord GetConnectedSpriteOffset(int shape);
    static SpriteCoord GetRoofSpriteOffset(int shape);

    int m_spriteType = SingleSprite;
    int m_softEdged = 0;
    int m_spriteOverlayScale = 0;
    // Entries of m_sprites in use; never above MaxSprites once read.
    int m_numSprites = 1;
    SpriteCoord m_sprites[MaxSprites];

    static const char* const s_spriteTypeNames[];
};

class ObjectTemplate
{
public:
    void RegisterData(DataRegistry& registry);

    std::string m_name;
    LString m_displayName;
    int m_width = 1;
    int m_height = 1;
    float m_constructionTime = -1.0f;
    float m_moveSpeedFactor = 1.0f;
    float m_toughness = 1.0f;
    bool m_blockVisibility = false;
    int m_maxStackSize = 1;
    bool m_teleportable = false;
    int m_price = 0;
    int m_renderDepth = 0;
    int m_numSlots = 0;
    bool m_attachToWall = false;
    int m_group = 0;      // bits of s_objectGroupNames
    int m_blockedBy = 0;  // bits of s_objectGroupNames
    int m_viewRange = 0;
    int m_properties = 0;  // bits of s_objectPropertyNames
    int m_requiredResearch = 0;
    int m_sprite = 233;  // "Nothing"
    int m_toolbarSprite = -1;
    int m_madeOf = 0;
};

class MaterialTemplate : public SpriteTemplate
{
public:
    void RegisterData(DataRegistry& registry);

    std::string m_name;
    LString m_displayName;
    // Opaque black; never read from the file.
    Colour m_colour;
    float m_constructionTime = 0.0f;
    bool m_blockMovement = false;
    bool m_blockVisibility = false;
    float m_moveCost = 1.0f;
    int m_indoorOutdoor = 0;
    int m_objectRequired = 0;
    int m_price = 0;
};

// One thing a room type needs before its rooms count as complete.
class ZoneRequirement
{
public:
    enum
    {
        TypeNone,
        TypeMinimumSize,
        TypeObject,
        TypeIndoor,
        TypeSolidGround,
        TypeSecure,
        TypeEnclosed,
        NumTypes
    };

    void Set(int type, int x, int y, int objectType);
    // Index in s_requirementTypeNames, or -1.
    static int LookupTypeId(const std::string& name);
    // The requirement as the player reads it.
    LString ToString() const;

    // -1 when the data file named no known type.
    int m_type = TypeNone;
    int m_x = 0;  // MinimumSize: width
    int m_y = 0;  // MinimumSize: height
    int m_objectType = 0;

    static const char* const s_requirementTypeNames[];
};

class ZoneTemplate
{
public:
    static constexpr int MaxRequirements = 5;

    void RegisterData(DataRegistry& registry);

    std::string m_name;
    LString m_displayName;
    int m_research = 0;
    int m_spriteX = 0;
    int m_spriteY = 0;
    bool m_capturable = false;
    ZoneRequirement m_requirements[MaxRequirements];
    FastList<int> m_likelyObjects;  // object types
    FastList<int> m_contraband;     // equipment types
};

class EquipmentTemplate
{
public:
    void RegisterData(DataRegistry& registry);

    std::string m_name;
    LString m_displayName;
    int m_sprite = 233;  // "Nothing"
    float m_scale = 1.0f;
    float m_attackPower = 0.0f;
    float m_rechargeTime = 0.0f;
    bool m_twoHanded = false;
    int m_properties = 0;  // bits of s_equipmentProperties
};

// An emergency service the player can call; fixed in the program.
struct CalloutTemplate
{
    const char* m_name;
    int m_cost;  // negative, as finance counts costs
    int m_maxSquads;
    int m_vehicleType;
    int m_crewType;
    int m_crewCount;
    int m_icon;  // index of the interface icon names
};

// The catalogue of everything that can exist in the world, read from
// "data/materials.txt" into tables shared by the whole program, and the
// operations that change the world by the name of a template. The world
// holds one library; constructing it re-reads the file.
class MaterialLibrary
{
public:
    enum
    {
        MaterialNone,
        MaterialBuilding,
        MaterialDemolish,
        MaterialDemolishWalls,
        MaterialRemoveTunnels,
        MaterialDirt,
        MaterialPavingStone,
        MaterialGrass,
        MaterialGravel,
        MaterialRoad,
        MaterialRoadMarkings,
        MaterialRoadMarkingsLeft,
        MaterialRoadMarkingsRight,
        MaterialStone,
        MaterialFence,
        MaterialConcreteTiles,
        MaterialConcreteFloor,
        MaterialWoodenFloor,
        MaterialCeramicFloor,
        MaterialMosaicFloor,
        MaterialMetalFloor,
        MaterialMarbleTiles,
        MaterialWhiteTiles,
        MaterialFancyTiles,
        MaterialConcreteWall,
        MaterialBrickWall,
        MaterialPerimeterWall,
        MaterialBurntFloor,
        MaterialBurntWall,
        MaterialBuildingFrame,
        MaterialRoof,
        MaterialWater,
        NumMaterials
    };

    enum
    {
        ZoneNone,
        ZoneCell,
        ZoneHoldingCell,
        ZoneSolitary,
        ZoneCanteen,
        ZoneKitchen,
        ZoneShower,
        ZoneYard,
        ZoneStorage,
        ZoneDeliveries,
        ZoneGarbage,
        ZoneExecution,
        ZoneWorkshop,
        ZoneSecurity,
        ZoneOffice,
        ZoneMedicalWard,
        ZoneMorgue,
        ZoneCommonRoom,
        ZoneLaundry,
        ZoneVisitation,
        ZoneCleaningCupboard,
        NumZones
    };

    enum
    {
        EquipmentNone,
        EquipmentFists,
        EquipmentBaton,
        EquipmentShank,
        EquipmentKnife,
        EquipmentFork,
        EquipmentGun,
        EquipmentSpoon,
        EquipmentNeedle,
        EquipmentMedicine,
        EquipmentScissors,
        EquipmentBooze,
        EquipmentPoison,
        EquipmentCigs,
        EquipmentSaw,
        EquipmentJailKeys,
        EquipmentMobilePhone,
        EquipmentLighter,
        EquipmentScrewdriver,
        EquipmentDrugs,
        EquipmentSheers,
        EquipmentMop,
        EquipmentRake,
        EquipmentHose,
        EquipmentSpatula,
        EquipmentWoodenSpoon,
        EquipmentCleaningBrush,
        EquipmentHammer,
        EquipmentClipboard,
        EquipmentDrill,
        EquipmentPianoWire,
        EquipmentShotgun,
        EquipmentIron,
        EquipmentMoneyBag,
        EquipmentDogLeash,
        NumEquipment
    };

    enum
    {
        CalloutNone,
        CalloutFireEngine,
        CalloutRiotPolice,
        CalloutParamedics,
        NumCallouts
    };

    // Bits of ObjectTemplate::m_properties.
    enum
    {
        PropertyMaterial = 1 << 0,
        PropertyEntity = 1 << 1,
        PropertyAdministrator = 1 << 2,
        PropertyStaticObject = 1 << 3,
        PropertyUtility = 1 << 4,
        PropertyElectrical = 1 << 5,
        PropertyDoor = 1 << 6,
        PropertyBlockMovement = 1 << 7,
        PropertyStaff = 1 << 8,
        PropertySlowDelivery = 1 << 9,
        NumObjectProperties = 10
    };

    // Bits of ObjectTemplate::m_group and m_blockedBy.
    enum
    {
        GroupWall = 1 << 0,
        GroupStaticObject = 1 << 1,
        GroupCable = 1 << 2,
        GroupLargePipe = 1 << 3,
        GroupSmallPipe = 1 << 4,
        GroupUtilityStation = 1 << 5,
        GroupMustBeOutdoor = 1 << 6,
        NumObjectGroups = 7
    };

    // Bits of EquipmentTemplate::m_properties.
    enum
    {
        EquipmentPropertyWeapons = 1 << 0,
        EquipmentPropertyTools = 1 << 1,
        EquipmentPropertyNarcotics = 1 << 2,
        EquipmentPropertyLuxuries = 1 << 3,
        EquipmentPropertyMetal = 1 << 4,
        EquipmentPropertySmelly = 1 << 5,
        NumEquipmentProperties = 6
    };

    enum
    {
        MadeOfNone,
        MadeOfWood,
        MadeOfSolidMetal,
        MadeOfHollowMetal,
        MadeOfComposite,
        NumMadeOf
    };

    static constexpr int NumObjectTypes = 106;
    static constexpr int NumSpriteNames = 364;  // the "Objects" sprite bank
    static constexpr int SpriteNothing = 233;

    MaterialLibrary();

    // Replaces the templates the file names; the game cannot run without
    // the file, so a missing or unreadable one stops the program.
    static void ReadMaterials(const std::string& filename);
    // The equipment templates only: the rest is never saved by the program.
    static void WriteMaterials(const std::string& filename);

    // --- tables: an id out of range reads entry 0 ------------------------------
    static const ObjectTemplate& GetObject(int type);
    static const MaterialTemplate& GetMaterial(int material);
    static const ZoneTemplate& GetZone(int zone);
    static const EquipmentTemplate& GetEquipment(int equipment);
    static const CalloutTemplate& GetCallout(int callout);

    // Exact, case-sensitive; -1 when absent.
    static int LookupObjectId(const std::string& name);
    static int LookupMaterialId(const std::string& name);
    static int LookupZoneId(const std::string& name);
    static int LookupEquipmentId(const std::string& name);
    static int LookupCalloutId(const std::string& name);

    // Flags: neighbours above, right, below, left (and a corner for roofs).
    static int DetermineSpriteLinkType(bool up, bool right, bool down, bool left);
    static int DetermineSpriteRoofType(bool up, bool right, bool down, bool left, bool corner);

    // --- queries -----------------------------------------------------------------
    // The contents of a box or pile, else the object's own type; -1 for null.
    static int DetermineMaterialType(WorldObject* object);
    static bool IsWall(int material);
    static bool IsInGroup(int type, int groupMask);
    static int GetRepairCost(int type, float amount);
    static void GetObjectSpawnRange(int type, float x, float y, const Vector2& facing, int& cellX, int& cellY,
                                    int& w, int& h);
    static bool ZoneRequiresIndoor(int zone);
    // (1, 1) for a room type without a minimum size.
    static void GetZoneMinimumSize(int zone, int& w, int& h);

    // --- changes to the running world ---------------------------------------------
    // Off the grid these change nothing.
    static void ApplyMaterial(int x, int y, int material, bool playSound);
    // Invalid id, and nothing made, for a type below 1.
    static ObjectId ApplyObject(int x, int y, const Vector2& facing, int type, bool playSound);
    // The flag has no effect.
    static void ApplyZone(int x, int y, int zone, bool flag);
    static void ClearZone(int x, int y);
    static void SetZone(int x, int y, int w, int h, int zone);
    static WorldObject* SpawnObjectAsMaterial(float x, float y, int type);
    static Equipment* SpawnEquipment(int equipment, const Vector2& pos, const Vector2& facing,
                                     const Vector2& velocity, bool autoRemove);
    // The vehicle's id; invalid when nothing was sent.
    static ObjectId ApplyVehicleCallout(int callout);
    // Stores the cell's tile; random variants draw from the generator, the
    // shared one by default. The renderer brings its own, so that drawing
    // never moves the simulation's random sequence.
    static void ChooseMaterialSprite(int x, int y);
    static void ChooseMaterialSprite(int x, int y, Random& random);

    // Name tables, index = id. Their lengths are checked where they are defined.
    static const char* const s_materialNames[];
    static const char* const s_zoneNames[];
    static const char* const s_equipmentNames[];
    static const char* const s_objectPropertyNames[];
    static const char* const s_objectGroupNames[];
    static const char* const s_equipmentProperties[];
    static const char* const s_madeOfNames[];
    static const char* const s_spriteNames[];

private:
    // One block of the data file each; false when its name is not known.
    static bool ReadObject(Directory* block);
    static bool ReadEquipment(Directory* block);
    static bool ReadMaterial(Directory* block);
    static bool ReadRoom(Directory* block);

    static ObjectTemplate s_objects[NumObjectTypes];
    static MaterialTemplate s_materials[NumMaterials];
    static ZoneTemplate s_zones[NumZones];
    static EquipmentTemplate s_equipment[NumEquipment];
    static const CalloutTemplate s_callouts[NumCallouts];
};
