/*
 * Checks the WorldObject factory against tables kept here. kClasses names the exact class Create
 * must make for each type id, and kBases pairs a dynamic_cast with the set of ids expected to pass
 * it, so casts chosen by type id hold. Other tests cover refused ids, exact-match name lookup in
 * GetTypeId, type predicates on unknown ids, and that a fresh object writes only Type plus the few
 * keys its type sets at creation. The last test writes fields stored as names and recreates each
 * object from its saved type name before reading them back.
 */
#include <climits>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "math/random.h"
#include "tosser/directory.h"
#include "tosser/directory_data.h"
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
#include "world/equipment.h"
#include "world/facilities/fire.h"
#include "world/facilities/fire_engine.h"
#include "world/people/fireman.h"
#include "world/garbage.h"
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
#include "world/people/visitation_table.h"
#include "world/people/visitor.h"
#include "world/people/worker.h"

namespace
{
using W = WorldObject;

// The class the factory must make for each type id; every id not listed is
// a plain WorldObject.
struct ClassRow
{
    std::vector<int> types;
    // Compared with typeid equality, so an object of a subclass of cls fails; the match must be
    // the exact class.
    const std::type_info& cls;
};

// ExpectedClass scans the rows in order and takes the first one listing the id.
const ClassRow kClasses[] = {
    {{W::TypeBox}, typeid(Container)},
    {{W::TypeStack}, typeid(Stack)},
    {{W::TypeElectricChair, W::TypeFridge, W::TypeCapacitor, W::TypePowerSwitch, W::TypeWaterPumpStation},
     typeid(Electrical)},
    {{W::TypeJailDoor, W::TypeJailDoorLarge, W::TypeDoor, W::TypeSolitaryDoor, W::TypeStaffDoor}, typeid(Door)},
    {{W::TypeLight}, typeid(Light)},
    {{W::TypeCooker}, typeid(Cooker)},
    {{W::TypeSink}, typeid(KitchenSink)},
    {{W::TypeServingTable}, typeid(ServingTable)},
    {{W::TypeShowerHead}, typeid(ShowerHead)},
    {{W::TypeMeal, W::TypeFoodTrayDirty}, typeid(Meal)},  // a dropped meal must load as one
    {{W::TypeEntityWorkman, W::TypeEntityCook, W::TypeEntityGardener, W::TypeEntityJanitor}, typeid(Worker)},
    {{W::TypeEntityGuard, W::TypeEntityRiotGuard}, typeid(Guard)},
    {{W::TypeEntityPrisoner}, typeid(Prisoner)},
    {{W::TypeEntityDoctor, W::TypeEntityParamedic}, typeid(Doctor)},
    {{W::TypeEntityFireman}, typeid(Fireman)},
    {{W::TypeEntityAvatar}, typeid(Avatar)},
    {{W::TypeEntityActor}, typeid(Actor)},
    {{W::TypeEntityVisitor}, typeid(Visitor)},
    {{W::TypeEntityDogHandler}, typeid(DogHandler)},
    {{W::TypeEntityDog}, typeid(Dog)},
    {{W::TypeEntityWarden, W::TypeEntityChief, W::TypeEntityForeman, W::TypeEntityPsychologist,
      W::TypeEntityAccountant, W::TypeEntityLawyer},
     typeid(Administrator)},
    {{W::TypeSupplyTruck}, typeid(SupplyTruck)},
    {{W::TypeFireEngine}, typeid(FireEngine)},
    {{W::TypeRiotVan, W::TypeAmbulance}, typeid(Vehicle)},
    {{W::TypeHearse}, typeid(Hearse)},
    {{W::TypeFire}, typeid(Fire)},
    {{W::TypeGarbage}, typeid(Garbage)},
    {{W::TypeMedicalBed}, typeid(MedicalBed)},
    {{W::TypeEquipment}, typeid(Equipment)},
    {{W::TypeProp}, typeid(Prop)},
    {{W::TypePowerStation}, typeid(PowerSource)},
    {{W::TypeSprinkler}, typeid(Sprinkler)},
    {{W::TypeMetalDetector}, typeid(MetalDetector)},
    {{W::TypePolaroid}, typeid(Polaroid)},
    {{W::TypeCctv}, typeid(Cctv)},
    {{W::TypeCctvMonitor}, typeid(CctvMonitor)},
    {{W::TypeLaundryMachine}, typeid(LaundryMachine)},
    {{W::TypeLaundryBasket}, typeid(LaundryBasket)},
    {{W::TypeIroningBoard, W::TypeWorkshopSaw, W::TypeWorkshopPress}, typeid(Processor)},
    {{W::TypeVisitorTable}, typeid(VisitationTable)},
};

bool InRange(int type, int first, int last)
{
    // Inclusive at both ends; this works only where a family's ids are numbered contiguously from
    // first to last.
    return type >= first && type <= last;
}

bool IsOneOf(int type, std::initializer_list<int> types)
{
    // A linear scan over the given ids, returning at the first match.
    for (int t : types)
        if (t == type)
            return true;
    return false;
}

// The family each type belongs to, so casts by type stay safe.
struct BaseRow
{
    const char* base;
    // isA performs the cast and expected says from the id alone whether the cast should succeed;
    // the two must agree for every type.
    bool (*isA)(WorldObject*);
    bool (*expected)(int type);
};

// Entity, Door and Vehicle are id ranges. Guard also takes the dog handler, and Electrical also
// takes types whose exact class is Light, Cooker, PowerSource and others from kClasses.
const BaseRow kBases[] = {
    {"Entity", [](WorldObject* o) { return dynamic_cast<Entity*>(o) != nullptr; },
     [](int t) { return InRange(t, W::TypeEntityWorkman, W::TypeEntityLawyer); }},
    {"Guard", [](WorldObject* o) { return dynamic_cast<Guard*>(o) != nullptr; },
     [](int t) { return IsOneOf(t, {W::TypeEntityGuard, W::TypeEntityRiotGuard, W::TypeEntityDogHandler}); }},
    {"Electrical", [](WorldObject* o) { return dynamic_cast<Electrical*>(o) != nullptr; },
     [](int t) {
         return IsOneOf(t, {W::TypeElectricChair, W::TypeLight, W::TypeCooker, W::TypeFridge, W::TypePowerStation,
                            W::TypeCapacitor, W::TypePowerSwitch, W::TypeWaterPumpStation, W::TypeMetalDetector,
                            W::TypeCctv, W::TypeCctvMonitor, W::TypeLaundryMachine, W::TypeIroningBoard,
                            W::TypeWorkshopSaw, W::TypeWorkshopPress});
     }},
    {"Door", [](WorldObject* o) { return dynamic_cast<Door*>(o) != nullptr; },
     [](int t) { return InRange(t, W::TypeJailDoor, W::TypeStaffDoor); }},
    {"Vehicle", [](WorldObject* o) { return dynamic_cast<Vehicle*>(o) != nullptr; },
     [](int t) { return InRange(t, W::TypeFireEngine, W::TypeHearse); }},
};

const std::type_info& ExpectedClass(int type)
{
    for (const ClassRow& row : kClasses)
        for (int t : row.types)
            if (t == type)
                return row.cls;
    // Any id listed in no row is expected to make a plain WorldObject.
    return typeid(WorldObject);
}

std::vector<std::string> WrittenKeys(WorldObject* object, Directory& directory)
{
    // Lists data names in slot order and skips empty slots, so the tests below compare order as
    // well as content.
    object->Write(&directory);
    std::vector<std::string> keys;
    for (int i = 0; i < directory.NumDataSlots(); ++i)
        if (DirectoryData* data = directory.GetDataAt(i))
            keys.push_back(data->GetName());
    return keys;
}

TEST(WorldObjectFactory, MakesTheClassOfEveryType)
{
    // Ids run from 1 to NumObjects - 1. Id 0 is skipped because Create refuses it.
    for (int type = 1; type < W::NumObjects; ++type)
    {
        SCOPED_TRACE(W::s_objectNames[type]);
        std::unique_ptr<WorldObject> object(W::Create(type));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->m_type, type);
        // typeid on the dereferenced object gives its dynamic class, and its name is printed on
        // failure.
        EXPECT_TRUE(typeid(*object) == ExpectedClass(type)) << typeid(*object).name();
        for (const BaseRow& row : kBases)
            EXPECT_EQ(row.isA(object.get()), row.expected(type)) << row.base;
        // The thermometer and intake ask this in place of the cast.
        EXPECT_EQ(object->ToPrisoner(), dynamic_cast<Prisoner*>(object.get()));
        // std::as_const selects the const overload, so both ToPrisoner overloads are checked
        // against the matching cast, which gives null for every non-prisoner.
        EXPECT_EQ(std::as_const(*object).ToPrisoner(), dynamic_cast<const Prisoner*>(object.get()));
        // Nothing but the type is set.
        EXPECT_EQ(object->m_pos, Vector2(0.0f, 0.0f));
        EXPECT_EQ(object->m_or, Vector2(0.0f, 1.0f));
        EXPECT_FALSE(object->m_id.IsValid());
    }
}

TEST(WorldObjectFactory, RefusesTypesWithoutAName)
{
    // None of these ids has a name. INT_MIN and INT_MAX catch a bounds check that overflows or
    // indexes s_objectNames first.
    for (int type : {0, -1, -2, static_cast<int>(W::NumObjects), 500, INT_MIN, INT_MAX})
    {
        SCOPED_TRACE(type);
        testing::internal::CaptureStderr();
        WorldObject* object = W::Create(type);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(object, nullptr);
        EXPECT_NE(log.find("WorldObject WARNING : Tried to create invalid object type '" + std::to_string(type) +
                           "'\n"),
                  std::string::npos)
            << log;
        // delete on nullptr does nothing; it frees an object only in the failing case where Create
        // made one.
        delete object;
    }
}

TEST(WorldObjectFactory, GetTypeIdMatchesNamesExactly)
{
    // Every name in s_objectNames, including that of id 0, maps back to its own index.
    for (int type = 0; type < W::NumObjects; ++type)
        EXPECT_EQ(W::GetTypeId(W::s_objectNames[type]), type);

    struct Case
    {
        const char* name;
        int id;
    };
    // Matching is exact and case-sensitive: lower case, an empty string, a trailing space and a
    // plural all give -1.
    const Case cases[] = {
        {"Stack", W::TypeStack},       {"stack", -1}, {"", -1},     {"Stack ", -1},
        {"DismantleUtility", 105},     {"Dog", 56},   {"Dogs", -1}, {"DogHandler", 55},
        {"ServingTable", 23},          {"Prisoner", W::TypeEntityPrisoner},
    };
    for (const Case& c : cases)
        EXPECT_EQ(W::GetTypeId(c.name), c.id) << '"' << c.name << '"';
}

TEST(WorldObjectFactory, TypeTestsOfUnknownIdsReadTypeNone)
{
    MaterialLibrary::ReadMaterials("data/materials.txt");
    bool (*const tests[])(int) = {W::IsMaterial, W::IsEntity,     W::IsAdministrator, W::IsUtility,
                                   W::IsElectrical, W::IsDoor,     W::IsStaff};
    for (auto test : tests)
    {
        // Each unknown id must get the same answer as TypeNone from every predicate, so none of
        // them reads past its table.
        for (int type : {-1, -2, static_cast<int>(W::NumObjects), 500, INT_MIN, INT_MAX})
            EXPECT_EQ(test(type), test(W::TypeNone)) << type;
    }
    // Not every answer is that of type 0 by accident.
    EXPECT_NE(W::IsEntity(W::TypeEntityPrisoner), W::IsEntity(W::TypeNone));
}

// What a fresh object of the type holds from the start, or null.
const char* StartingEquipment(int type)
{
    // The handler's hands hold the leash.
    if (type == W::TypeEntityDogHandler)
        return "DogLeash";
    // Office staff carry their clipboard.
    if (type >= W::TypeEntityWarden && type <= W::TypeEntityLawyer)
        return "Clipboard";
    // Medical staff carry their needle.
    if (type == W::TypeEntityDoctor || type == W::TypeEntityParamedic)
        return "Needle";
    // Guards carry their baton.
    if (type == W::TypeEntityGuard || type == W::TypeEntityRiotGuard)
        return "Baton";
    // Firemen carry their hose.
    if (type == W::TypeEntityFireman)
        return "Hose";
    // Every other type starts with empty hands and writes no Equipment key.
    return nullptr;
}

TEST(WorldObjectFactory, FreshObjectsWriteOnlyTheirType)
{
    // Subclass keys start at their defaults too, so none of them is written.
    // The seed keeps the sprinkler's random first look off zero.
    g_random.Seed(1);
    // Subclass fields also start at defaults, so Write stores only Type, unless the type is given
    // equipment or, for the sprinkler, a timer at creation.
    for (int type = 1; type < W::NumObjects; ++type)
    {
        SCOPED_TRACE(W::s_objectNames[type]);
        std::unique_ptr<WorldObject> object(W::Create(type));
        Directory directory;
        std::vector<std::string> keys = WrittenKeys(object.get(), directory);
        if (const char* equipment = StartingEquipment(type))
        {
            // Entities that start holding an item must write exactly Type and then Equipment, with
            // the item's name as its value.
            ASSERT_EQ(keys, (std::vector<std::string>{"Type", "Equipment"}));
            EXPECT_EQ(directory.GetDataString("Equipment"), equipment);
        }
        else if (type == W::TypeSprinkler)
        {
            // Its first look for fires comes at a random time.
            ASSERT_EQ(keys, (std::vector<std::string>{"Type", "Timer"}));
        }
        else
        {
            ASSERT_EQ(keys, std::vector<std::string>{"Type"});
        }
        // Type is stored as the name from s_objectNames rather than the numeric id, which is what
        // loading turns back into an id.
        EXPECT_EQ(directory.GetDataString("Type"), W::s_objectNames[type]);
    }
}

TEST(WorldObjectFactory, StandInKeysRoundTripByName)
{
    // The static_casts depend on Create returning the classes kClasses lists for these types.
    std::unique_ptr<Door> door(static_cast<Door*>(W::Create(W::TypeJailDoor)));
    door->m_mode = Door::ModeLockedOpen;
    std::unique_ptr<Prisoner> prisoner(static_cast<Prisoner*>(W::Create(W::TypeEntityPrisoner)));
    prisoner->m_category = Prisoner::CategoryMaxSec;
    prisoner->m_misbehavior = Prisoner::MisbehaviorEscaping;
    // The cell id and shackle flag are set as well, so the prisoner's round trip also covers a
    // plain id and a flag.
    prisoner->m_cell = ObjectId(4, 17);
    prisoner->m_shackled = true;
    std::unique_ptr<Stack> stack(static_cast<Stack*>(W::Create(W::TypeStack)));
    stack->m_contents = W::TypeBrick;
    stack->m_quantity = 7;

    Directory doorDir, prisonerDir, stackDir;
    door->Write(&doorDir);
    prisoner->Write(&prisonerDir);
    stack->Write(&stackDir);
    // Door mode, prisoner category and misbehavior, and stack contents are written as names, not
    // numbers.
    EXPECT_EQ(doorDir.GetDataString("Mode"), "LockedOpen");
    EXPECT_EQ(prisonerDir.GetDataString("Category"), "MaxSec");
    EXPECT_EQ(prisonerDir.GetDataString("Misbehavior"), "Escaping");
    EXPECT_EQ(stackDir.GetDataString("Contents"), "Brick");

    // Loading makes the object from its saved type name, then reads it.
    std::unique_ptr<Door> doorCopy(static_cast<Door*>(W::Create(W::GetTypeId(doorDir.GetDataString("Type")))));
    // Read runs on a freshly created object, so any non-default value it shows came from the
    // directory.
    doorCopy->Read(&doorDir);
    EXPECT_EQ(doorCopy->m_mode, Door::ModeLockedOpen);
    std::unique_ptr<Prisoner> prisonerCopy(
        static_cast<Prisoner*>(W::Create(W::GetTypeId(prisonerDir.GetDataString("Type")))));
    prisonerCopy->Read(&prisonerDir);
    EXPECT_EQ(prisonerCopy->m_category, Prisoner::CategoryMaxSec);
    EXPECT_EQ(prisonerCopy->m_misbehavior, Prisoner::MisbehaviorEscaping);
    EXPECT_TRUE(prisonerCopy->m_cell == ObjectId(4, 17));
    EXPECT_TRUE(prisonerCopy->m_shackled);
    std::unique_ptr<Stack> stackCopy(static_cast<Stack*>(W::Create(W::GetTypeId(stackDir.GetDataString("Type")))));
    stackCopy->Read(&stackDir);
    EXPECT_EQ(stackCopy->m_contents, W::TypeBrick);
    EXPECT_EQ(stackCopy->m_quantity, 7);
}
}  // namespace
