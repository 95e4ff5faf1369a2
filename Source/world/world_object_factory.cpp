/*
 * Builds objects of the right class for a type id and answers questions about types. Create checks
 * the id, Construct picks the subclass in a switch where several types share one class, and Create
 * then writes the id into m_type, since the class alone does not say which type the object is.
 * s_objectNames gives each type id its name: GetTypeId matches names against it, and the object's
 * registry uses it as the enum for the Type key. The static asserts tie the name count and the
 * template count to NumObjects. The Is* queries read one bit of the type template's property mask
 * through HasProperty.
 */
#include "world/world_object.h"

#include "debug/debug_utils.h"
#include "world/actor.h"
#include "world/people/administrator.h"
#include "world/people/avatar.h"
#include "world/facilities/cctv.h"
#include "world/facilities/cctv_monitor.h"
#include "world/container.h"
#include "world/facilities/cooker.h"
#include "world/people/doctor.h"
#include "world/people/dog.h"
#include "world/people/dog_handler.h"
#include "world/facilities/door.h"
#include "world/facilities/electrical.h"
#include "world/equipment.h"
#include "world/facilities/fire.h"
#include "world/facilities/fire_engine.h"
#include "world/people/fireman.h"
#include "world/garbage.h"
#include "world/people/guard.h"
#include "world/facilities/hearse.h"
#include "world/facilities/kitchen_sink.h"
#include "world/facilities/laundry_basket.h"
#include "world/facilities/laundry_machine.h"
#include "world/facilities/light.h"
#include "world/material_library.h"
#include "world/meal.h"
#include "world/medical_bed.h"
#include "world/security/metal_detector.h"
#include "world/polaroid.h"
#include "world/facilities/power_source.h"
#include "world/people/prisoner.h"
#include "world/work/processor.h"
#include "world/prop.h"
#include "world/facilities/serving_table.h"
#include "world/facilities/shower_head.h"
#include "world/facilities/sprinkler.h"
#include "world/stack.h"
#include "world/facilities/supply_truck.h"
#include "world/facilities/vehicle.h"
#include "world/people/visitation_table.h"
#include "world/people/visitor.h"
#include "world/people/worker.h"

// Entries sit in enum order, so an entry's index is its type id. The entity types drop the Entity
// prefix, so TypeEntityGuard is named "Guard". Adding or moving a type means changing the enum,
// this list and the library's templates together. The asserts below catch only a wrong count, not
// a wrong order.
const char* const WorldObject::s_objectNames[] = {
    "None", "Box", "Stack", "Bed", "Toilet", "Table", "Chair", "Bench", "ElectricChair", "JailDoor",
    "JailDoorLarge", "Door", "SolitaryDoor", "StaffDoor", "JailBars", "Window", "WindowLarge", "Tree", "Light",
    "Cooker", "Fridge", "Bin", "Sink", "ServingTable", "ShowerHead", "Brick", "Concrete", "Steel", "Ingredients",
    "IngredientsCooking", "IngredientsCooked", "Meal", "FoodTray", "FoodTrayDirty", "GrassTurf", "PrisonerUniform",
    "DirtyPrisonerUniform", "CrumpledPrisonerUniform", "Bleach", "SheetMetal", "LicensePlateBlank", "LicensePlate",
    "Workman", "Guard", "RiotGuard", "Prisoner", "Doctor", "Paramedic", "Cook", "Gardener", "Janitor", "Fireman",
    "Avatar", "Actor", "Visitor", "DogHandler", "Dog", "Warden", "Chief", "Foreman", "Psychologist", "Accountant",
    "Lawyer", "SupplyTruck", "FireEngine", "RiotVan", "Ambulance", "Hearse", "Fire", "Garbage", "Rubble",
    "Bookshelf", "OfficeDesk", "FilingCabinet", "MedicalBed", "MorgueSlab", "Equipment", "Prop", "Dummy",
    "PowerStation", "Capacitor", "ElectricalCable", "PowerSwitch", "WaterPumpStation", "PipeValve", "PipeLarge",
    "PipeSmall", "Drain", "Sprinkler", "MetalDetector", "WeightsBench", "PhoneBooth", "Tv", "LargeTv", "PoolTable",
    "Polaroid", "Cctv", "CctvMonitor", "LaundryMachine", "LaundryBasket", "IroningBoard", "VisitorTable",
    "WorkshopSaw", "WorkshopPress", "DismantleObject", "DismantleUtility",
};
static_assert(sizeof(WorldObject::s_objectNames) / sizeof(WorldObject::s_objectNames[0]) == WorldObject::NumObjects,
              "one name per object type");
// Templates are indexed by the same ids, so the library must hold exactly one per type.
static_assert(WorldObject::NumObjects == MaterialLibrary::NumObjectTypes, "one template per object type");

namespace
{
// Returns a fresh object of the class that handles the type, with m_type still at TypeNone. A type
// without a case, such as Bed or Toilet, becomes a plain WorldObject. Types that share a case,
// such as the five door types, share one class and differ only in the m_type that Create sets
// afterwards.
WorldObject* Construct(int type)
{
    switch (type)
    {
        case WorldObject::TypeBox: return new Container();
        case WorldObject::TypeStack: return new Stack();
        case WorldObject::TypeElectricChair:
        case WorldObject::TypeFridge:
        case WorldObject::TypeCapacitor:
        case WorldObject::TypePowerSwitch:
        // Chair, fridge, capacitor, switch and pump station all share the Electrical class.
        case WorldObject::TypeWaterPumpStation: return new Electrical();
        case WorldObject::TypeJailDoor:
        case WorldObject::TypeJailDoorLarge:
        case WorldObject::TypeDoor:
        case WorldObject::TypeSolitaryDoor:
        case WorldObject::TypeStaffDoor: return new Door();
        case WorldObject::TypeLight: return new Light();
        case WorldObject::TypeCooker: return new Cooker();
        case WorldObject::TypeSink: return new KitchenSink();
        case WorldObject::TypeServingTable: return new ServingTable();
        case WorldObject::TypeShowerHead: return new ShowerHead();
        // A dropped meal turns into a dirty tray and keeps its food; made
        // from its saved type name it must come back as a meal.
        case WorldObject::TypeMeal:
        case WorldObject::TypeFoodTrayDirty: return new Meal();
        case WorldObject::TypeEntityWorkman:
        case WorldObject::TypeEntityCook:
        case WorldObject::TypeEntityGardener:
        case WorldObject::TypeEntityJanitor: return new Worker();
        case WorldObject::TypeEntityGuard:
        case WorldObject::TypeEntityRiotGuard: return new Guard();
        case WorldObject::TypeEntityPrisoner: return new Prisoner();
        case WorldObject::TypeEntityDoctor:
        case WorldObject::TypeEntityParamedic: return new Doctor();
        case WorldObject::TypeEntityFireman: return new Fireman();
        case WorldObject::TypeEntityAvatar: return new Avatar();
        case WorldObject::TypeEntityActor: return new Actor();
        case WorldObject::TypeEntityVisitor: return new Visitor();
        case WorldObject::TypeEntityDogHandler: return new DogHandler();
        case WorldObject::TypeEntityDog: return new Dog();
        case WorldObject::TypeEntityWarden:
        case WorldObject::TypeEntityChief:
        case WorldObject::TypeEntityForeman:
        case WorldObject::TypeEntityPsychologist:
        case WorldObject::TypeEntityAccountant:
        // All six administrative roles share one class; m_type tells them apart.
        case WorldObject::TypeEntityLawyer: return new Administrator();
        case WorldObject::TypeSupplyTruck: return new SupplyTruck();
        case WorldObject::TypeFireEngine: return new FireEngine();
        case WorldObject::TypeRiotVan:
        case WorldObject::TypeAmbulance: return new Vehicle();
        case WorldObject::TypeHearse: return new Hearse();
        case WorldObject::TypeFire: return new Fire();
        case WorldObject::TypeGarbage: return new Garbage();
        case WorldObject::TypeMedicalBed: return new MedicalBed();
        case WorldObject::TypeEquipment: return new Equipment();
        case WorldObject::TypeProp: return new Prop();
        case WorldObject::TypePowerStation: return new PowerSource();
        case WorldObject::TypeSprinkler: return new Sprinkler();
        case WorldObject::TypeMetalDetector: return new MetalDetector();
        case WorldObject::TypePolaroid: return new Polaroid();
        case WorldObject::TypeCctv: return new Cctv();
        case WorldObject::TypeCctvMonitor: return new CctvMonitor();
        case WorldObject::TypeLaundryMachine: return new LaundryMachine();
        case WorldObject::TypeLaundryBasket: return new LaundryBasket();
        case WorldObject::TypeIroningBoard:
        case WorldObject::TypeWorkshopSaw:
        // The three work stations share Processor.
        case WorldObject::TypeWorkshopPress: return new Processor();
        case WorldObject::TypeVisitorTable: return new VisitationTable();
        // TypeNone and out-of-range ids would also land here, but Create refuses them before
        // calling.
        default: return new WorldObject();
    }
}

// True when any bit of property is set in the type template's mask; property is one of the
// library's Property flags.
bool HasProperty(int type, int property)
{
    return (MaterialLibrary::GetObject(type).m_properties & property) != 0;
}
}  // namespace

// Create(TypeDoor) builds a Door and sets its m_type to TypeDoor. Create(0) or Create(NumObjects)
// logs a warning and returns null, so callers must check the result.
WorldObject* WorldObject::Create(int type)
{
    // Only real types are made: anything else has no name to be saved under.
    if (type <= TypeNone || type >= NumObjects)
    {
        AppDebugOut("WorldObject WARNING : Tried to create invalid object type '%d'\n", type);
        return nullptr;
    }
    WorldObject* object = Construct(type);
    // Written after construction, so a constructor still sees TypeNone and cannot depend on its
    // type.
    object->m_type = type;
    return object;
}

// Scans in id order and compares whole names. "None" yields 0, which Create still refuses. A
// prefixed name such as "EntityGuard" yields -1.
int WorldObject::GetTypeId(const std::string& name)
{
    for (int i = 0; i < NumObjects; ++i)
        if (name == s_objectNames[i])
            return i;
    return -1;
}

bool WorldObject::IsMaterial(int type)
{
    return HasProperty(type, MaterialLibrary::PropertyMaterial);
}

// Update and IsBeingCarried use this flag to tell people and animals from things. It decides
// whether a carried object gets the depth bonus and whether a carrier counts at all.
bool WorldObject::IsEntity(int type)
{
    return HasProperty(type, MaterialLibrary::PropertyEntity);
}

bool WorldObject::IsAdministrator(int type)
{
    return HasProperty(type, MaterialLibrary::PropertyAdministrator);
}

bool WorldObject::IsUtility(int type)
{
    // With IsElectrical, this decides whether NotifyInstalled and the destructor register the
    // object with, or remove it from, the power and water systems.
    return HasProperty(type, MaterialLibrary::PropertyUtility);
}

bool WorldObject::IsElectrical(int type)
{
    return HasProperty(type, MaterialLibrary::PropertyElectrical);
}

bool WorldObject::IsDoor(int type)
{
    return HasProperty(type, MaterialLibrary::PropertyDoor);
}

bool WorldObject::IsStaff(int type)
{
    return HasProperty(type, MaterialLibrary::PropertyStaff);
}
