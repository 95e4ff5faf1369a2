#pragma once

#include <string>

#include "data_registry.h"
#include "math/vector2.h"
#include "world/object_id.h"
#include "world/obstruction.h"

class Directory;
class Entity;
class Prisoner;
class SoundObjectId;

// The base of everything that stands, lies or moves in the prison. Objects
// are made only by Create, owned by the World, and referred to by id.
// Aligned so that the fields read in passing share one cache line.
class alignas(64) WorldObject
{
public:
    // Object type ids: indices of s_objectNames, of the material library's
    // object templates and of the factory. People and animals carry "Entity".
    enum
    {
        TypeNone,
        TypeBox,
        TypeStack,
        TypeBed,
        TypeToilet,
        TypeTable,
        TypeChair,
        TypeBench,
        TypeElectricChair,
        TypeJailDoor,
        TypeJailDoorLarge,
        TypeDoor,
        TypeSolitaryDoor,
        TypeStaffDoor,
        TypeJailBars,
        TypeWindow,
        TypeWindowLarge,
        TypeTree,
        TypeLight,
        TypeCooker,
        TypeFridge,
        TypeBin,
        TypeSink,
        TypeServingTable,
        TypeShowerHead,
        TypeBrick,
        TypeConcrete,
        TypeSteel,
        TypeIngredients,
        TypeIngredientsCooking,
        TypeIngredientsCooked,
        TypeMeal,
        TypeFoodTray,
        TypeFoodTrayDirty,
        TypeGrassTurf,
        TypePrisonerUniform,
        TypeDirtyPrisonerUniform,
        TypeCrumpledPrisonerUniform,
        TypeBleach,
        TypeSheetMetal,
        TypeLicensePlateBlank,
        TypeLicensePlate,
        TypeEntityWorkman,
        TypeEntityGuard,
        TypeEntityRiotGuard,
        TypeEntityPrisoner,
        TypeEntityDoctor,
        TypeEntityParamedic,
        TypeEntityCook,
        TypeEntityGardener,
        TypeEntityJanitor,
        TypeEntityFireman,
        TypeEntityAvatar,
        TypeEntityActor,
        TypeEntityVisitor,
        TypeEntityDogHandler,
        TypeEntityDog,
        TypeEntityWarden,
        TypeEntityChief,
        TypeEntityForeman,
        TypeEntityPsychologist,
        TypeEntityAccountant,
        TypeEntityLawyer,
        TypeSupplyTruck,
        TypeFireEngine,
        TypeRiotVan,
        TypeAmbulance,
        TypeHearse,
        TypeFire,
        TypeGarbage,
        TypeRubble,
        TypeBookshelf,
        TypeOfficeDesk,
        TypeFilingCabinet,
        TypeMedicalBed,
        TypeMorgueSlab,
        TypeEquipment,
        TypeProp,
        TypeDummy,
        TypePowerStation,
        TypeCapacitor,
        TypeElectricalCable,
        TypePowerSwitch,
        TypeWaterPumpStation,
        TypePipeValve,
        TypePipeLarge,
        TypePipeSmall,
        TypeDrain,
        TypeSprinkler,
        TypeMetalDetector,
        TypeWeightsBench,
        TypePhoneBooth,
        TypeTv,
        TypeLargeTv,
        TypePoolTable,
        TypePolaroid,
        TypeCctv,
        TypeCctvMonitor,
        TypeLaundryMachine,
        TypeLaundryBasket,
        TypeIroningBoard,
        TypeVisitorTable,
        TypeWorkshopSaw,
        TypeWorkshopPress,
        TypeDismantleObject,
        TypeDismantleUtility,
        NumObjects
    };

    // Every object has room for this many loaded objects; its template's
    // NumSlots says how many it uses.
    static constexpr int MaxLoadSlots = 6;
    // LoadObjectInto's slot for "the first free one".
    static constexpr int FirstFreeSlot = 999;
    // Updates a carrier may miss calling NotifyCarried before it is forgotten.
    static constexpr int CarriedUpdates = 5;
    static constexpr float BrokenDamage = 0.7f;

    static const char* const s_objectNames[NumObjects];

    WorldObject();
    WorldObject(const WorldObject&) = delete;
    WorldObject& operator=(const WorldObject&) = delete;

    // Virtual operations in slot order; subclasses add theirs after these.
    virtual ~WorldObject();
    virtual void Initialise();
    virtual void Update(float dt);
    virtual void RenderPreEffects();
    virtual void RenderEffects();
    virtual void Damage(float amount, Entity* attacker);
    virtual void Destroy();
    virtual void GetSlotPosition(int slot, Vector2& pos, Vector2& facing);
    virtual void LoadObjectInto(const ObjectId& id, int slot);
    virtual void NotifyObjectUnloaded(const ObjectId& id);
    virtual void NotifyLoadedInto(const ObjectId& container);
    virtual void NotifyCarried(const ObjectId& carrier);
    virtual void NotifyDropped();
    virtual void NotifyUsedAsNeedProvider(const std::string& need);
    virtual void Read(Directory* directory);
    virtual void Write(Directory* directory);
    // Starts loading what Write reads, a few objects before this one is
    // written: step 3 reads nothing of the object, and each later step, down
    // to 0, reads only what the step before it brought in.
    void PrefetchForWrite(int step) const;
    // The person this object is, or null: asked of every neighbour of every
    // person every update, where a cast would cost more than the question.
    virtual Entity* AsPerson() { return nullptr; }
    virtual const Entity* AsPerson() const { return nullptr; }
    // The prisoner this object is, or null: the thermometer and intake ask it
    // of every prisoner each update.
    virtual Prisoner* ToPrisoner() { return nullptr; }
    virtual const Prisoner* ToPrisoner() const { return nullptr; }

    // The footprint: lower corner (x, y) and size, in cells.
    void GetBounds(float& x, float& y, float& w, float& h);
    void DetermineNearestWalls();
    void EnsureNotInWall();
    // Construction has installed the object: utilities join the networks.
    void NotifyInstalled();

    bool IsBeingCarried() const;
    bool IsCarrying(const ObjectId& id) const;
    void NotifyUnloaded();
    bool IsLoaded() const { return m_loaded; }
    bool IsBroken() const { return m_damage >= BrokenDamage; }
    bool IsInsideDeliveryTruck() const;

    // How the sound system refers to this object.
    SoundObjectId GetSoundObjectId() const;

    // The factory: a new object of the type's class, or null (logged) for a
    // type outside 1 to NumObjects - 1. The caller owns the result.
    static WorldObject* Create(int type);
    // The id of exactly that name (case-sensitive), or -1.
    static int GetTypeId(const std::string& name);

    // Flags of the type's template; an id out of range reads type 0.
    static bool IsMaterial(int type);
    static bool IsEntity(int type);
    static bool IsAdministrator(int type);
    static bool IsUtility(int type);
    static bool IsElectrical(int type);
    static bool IsDoor(int type);
    static bool IsStaff(int type);

    // State; the constructor binds the saved members to their keys. What
    // others read of an object in passing (who, what, where, carried, hurt)
    // comes first, in the cache line of the object's start: the cell rules
    // and the push-apart look at many objects and would miss once more for
    // each if these lay beyond the registry.
    ObjectId m_id;
    int m_type = TypeNone;
    int m_subType = 0;
    Vector2 m_pos;
    ObjectId m_carrierId;
    float m_damage = 0.0f;
    float m_renderDepth = 0.0f;  // the renderer's sort key, rebuilt each update
    bool m_delete = false;  // the world deletes the object after its update
    bool m_hidden = false;
    bool m_loaded = false;
    bool m_locked = false;
    bool m_garbage = false;
    bool m_redraw = false;  // the renderer rebuilds its cached drawing
    int m_carried = 0;  // updates left before the carrier is forgotten
    Vector2 m_or = Vector2(0.0f, 1.0f);
    Vector2 m_walls;
    DataRegistry m_registry;
    std::string m_name;
    ObjectId m_slots[MaxLoadSlots];
    Obstruction m_obstruction;

protected:
    // Steps 2 to 0 of PrefetchForWrite: a kind of object that writes more
    // than its registry adds its own.
    virtual void PrefetchSaved(int step) const;

private:
    // The centre of the footprint's slot-th unit square, counted row by
    // row; pos is left alone when the footprint has fewer squares.
    void GetFootprintSlotPosition(int slot, Vector2& pos);
    void PlayDropSound();
};
