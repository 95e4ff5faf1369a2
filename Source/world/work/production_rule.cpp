/*
 * Lists where each kind of item and person is stored, and the conditions that switch a rule on or
 * off. Each row names a material (or any person), then either a container type with its slot range
 * or a room type for floor storage, plus an optional condition. Rows for one material are tried in
 * table order, so the more specific places come first. Sheet metal, for example, goes to a saw,
 * then to slots 0 to 3 of a workshop table, then onto the workshop floor.
 */
#include "world/work/production_rule.h"

#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/people/prisoner.h"
#include "world/security/misconduct_system.h"
#include "world/work/regime.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
using Object = WorldObject;
using Zone = MaterialLibrary;

// Below this a wound heals by itself; at 1.0 the person is dead.
constexpr float SeriousInjury = 0.25f;

// What the object is loaded into, when that still exists.
WorldObject* LoadedInto(WorldObject* object)
{
    // Null when the object is not loaded or its carrier no longer exists.
    return object->IsLoaded() ? TheWorld()->GetObject(object->m_carrierId) : nullptr;
}

Entity* AsEntity(WorldObject* object)
{
    return object && WorldObject::IsEntity(object->m_type) ? dynamic_cast<Entity*>(object) : nullptr;
}
}  // namespace

// clang-format off
const ProductionRule ProductionRule::s_productionRules[] = {
    {KindItem, Object::TypeIngredients, Object::TypeFridge, -1, 0, 1, nullptr},
    {KindItem, Object::TypeIngredients, -1, Zone::ZoneKitchen, 0, 0, &NotLoaded},
    {KindItem, Object::TypeIngredientsCooked, Object::TypeServingTable, -1, 1, 4, nullptr},
    {KindItem, Object::TypeFoodTray, Object::TypeServingTable, -1, 0, 0, nullptr},
    {KindItem, Object::TypeFoodTrayDirty, Object::TypeSink, -1, 0, 0, &NotDuringMealService},
    {KindItem, Object::TypePrisonerUniform, Object::TypeTable, Zone::ZoneLaundry, 0, 3, &UniformsRequireMoving},
    {KindItem, Object::TypePrisonerUniform, -1, Zone::ZoneLaundry, 0, 0, &UniformsRequireMoving},
    {KindItem, Object::TypeCrumpledPrisonerUniform, Object::TypeIroningBoard, Zone::ZoneLaundry, 0, 0, nullptr},
    {KindItem, Object::TypeBleach, -1, Zone::ZoneCleaningCupboard, 0, 0, nullptr},
    {KindItem, Object::TypeSheetMetal, Object::TypeWorkshopSaw, -1, 0, 0, nullptr},
    {KindItem, Object::TypeSheetMetal, Object::TypeTable, Zone::ZoneWorkshop, 0, 3, &NotLoaded},
    {KindItem, Object::TypeSheetMetal, -1, Zone::ZoneWorkshop, 0, 0, &NotLoaded},
    {KindItem, Object::TypeLicensePlateBlank, Object::TypeWorkshopPress, -1, 0, 0, nullptr},
    {KindItem, Object::TypeLicensePlate, Object::TypeTable, Zone::ZoneWorkshop, 0, 3, nullptr},
    {KindItem, Object::TypeLicensePlate, -1, Zone::ZoneWorkshop, 0, 0, &NotLoadedOnTable},
    {KindPerson, -1, Object::TypeHearse, -1, 0, 3, &EntityDead},
    {KindPerson, -1, Object::TypeMorgueSlab, -1, 0, 0, &EntityDead},
    {KindPerson, -1, Object::TypeMedicalBed, -1, 0, 0, &EntitySeriouslyInjured},
    {KindEnd, -1, -1, -1, 0, 0, nullptr},
};
// clang-format on

bool ProductionRule::NotLoaded(WorldObject* object)
{
    // On floor rules this keeps an item that is loaded into something, such as ingredients in a
    // fridge, from being carried out onto the floor.
    return !object->IsLoaded();
}

bool ProductionRule::NotDuringMealService(WorldObject* /*object*/)
{
    // Dirty trays wait for the sink until eating is over.
    return TheWorld()->m_regime->m_currentActivity != Regime::ActivityEat;
}

bool ProductionRule::NotLoadedOnTable(WorldObject* object)
{
    // Plates lying on a table already count as stored and are left there.
    WorldObject* container = LoadedInto(object);
    return !container || container->m_type != WorldObject::TypeTable;
}

bool ProductionRule::UniformsRequireMoving(WorldObject* object)
{
    // A loaded uniform moves only out of a laundry machine; an unloaded one moves only when it is
    // a pile, so a single loose uniform object stays where it lies.
    if (object->IsLoaded())
    {
        WorldObject* container = LoadedInto(object);
        return container && container->m_type == WorldObject::TypeLaundryMachine;
    }
    return object->m_type == WorldObject::TypeStack;
}

bool ProductionRule::EntityDead(WorldObject* object)
{
    Entity* entity = AsEntity(object);
    // Actors are never carried to a hearse or a slab.
    return entity && entity->m_type != WorldObject::TypeEntityActor && entity->IsDead();
}

bool ProductionRule::EntitySeriouslyInjured(WorldObject* object)
{
    if (!object)
        return false;
    auto* prisoner = object->m_type == WorldObject::TypeEntityPrisoner ? dynamic_cast<Prisoner*>(object) : nullptr;
    // A prisoner being punished is not taken to a medical bed.
    if (prisoner && TheWorld()->m_misconductSystem->IsBeingPunished(prisoner))
        return false;
    // Both bounds are strict: damage of exactly 0.25 is not serious, and 1.0 is left to the dead
    // rules.
    return AsEntity(object) && object->m_damage > SeriousInjury && object->m_damage < 1.0f;
}
