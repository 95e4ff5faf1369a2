// The material library's changes to the world: floors and walls, placed and
// delivered objects, rooms, dropped equipment and emergency callouts, with
// the side effects each has on the rest of the prison.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "debug/debug_utils.h"
#include "math/random.h"
#include "math/vector3.h"
#include "sound/sound_system.h"
#include "world/work/construction_system.h"
#include "world/container.h"
#include "world/equipment.h"
#include "world/security/escape_tunnel_manager.h"
#include "world/work/finance_system.h"
#include "world/people/intake_system.h"
#include "world/material_library.h"
#include "world/security/patrol_system.h"
#include "world/facilities/power_system.h"
#include "world/people/prisoner.h"
#include "world/room.h"
#include "world/security/squad_system.h"
#include "world/stack.h"
#include "world/work/supply_chain.h"
#include "world/facilities/water_system.h"
#include "world/work/work_queue.h"
#include "world/world.h"
#include "world/world_object.h"
#include "world/world_access.h"

namespace
{

// Each demolition or wall replacement makes one frand(1.0f) draw against its chance, so 0.5 leaves
// rubble on about half the cells; the draw is skipped entirely when the chance is 0.
constexpr float kDemolishRubbleChance = 0.5f;
constexpr float kRemoveTunnelsRubbleChance = 0.6f;
constexpr float kWallRubbleChance = 0.75f;
// Rubble lands within sfrand(0.3) of the cell's corner on each axis, and its sub-type is one of 5
// variants, 0 to 4.
constexpr float kRubbleScatter = 0.3f;
constexpr int kRubbleVariants = 5;
// Demolished cells get a condition of frand(10); new material gets 90 plus frand(10), so it starts
// between 90 and 100.
constexpr float kDemolishedCondition = 10.0f;
constexpr float kNewCondition = 90.0f;
constexpr float kSideways = 0.9f;  // |facing.x| above this turns a footprint
// Sprite rotate types 0 through 2 turn an object's footprint in GetObjectSpawnRange; any other
// type keeps it as drawn.
constexpr int kLastTurningRotateType = 2;
// The starting "fewest" count, so the first ingredient variety counted below it wins; if every
// count is at or above it, variety 0 stays chosen.
constexpr int kFewestStart = 99999;
// A callout vehicle appears 4 cells right of the road's x position, on row 0.
constexpr int kCalloutVehicleOffsetX = 4;
// Linked shapes whose straight pieces vary: the next sprite entry holds the
// range of the random offset.
constexpr int kLinkedVertical = 9;
constexpr int kLinkedHorizontal = 11;


// Does nothing while g_soundSystem is null, so callers need not check for it.
void TriggerSound(const char* objectType, const char* event, float x, float y)
{
    if (g_soundSystem)
        g_soundSystem->TriggerEvent(objectType, event, Vector3(x, y, 0.0f));
}

// A raw random value below range; a range the data left at 0 or below gives
// 0 rather than a division by zero. The value is drawn either way, so the
// random sequence does not depend on the data.
int RandomBelow(Random& random, int range)
{
    uint64_t raw = random.Next();
    // For example, a range of 3 and a raw value of 10 give 1.
    return range > 0 ? static_cast<int>(raw % static_cast<uint64_t>(range)) : 0;
}

// For AlignedArea tiling: cell x 7 with an area 3 wide gives 1.
int ModuloOrZero(int value, int range)
{
    return range > 0 ? value % range : 0;
}

// ApplyZone and SetZone both check with this before they touch the grid, so a bad room type logs
// and changes nothing.
bool ValidZone(int zone)
{
    if (zone >= 0 && zone < MaterialLibrary::NumZones)
        return true;
    AppDebugOut("MaterialLibrary ERROR : room type %d does not exist\n", zone);
    return false;
}

// The object's width and height, swapped when it turns with a sideways facing.
void FootprintOf(int type, const Vector2& facing, bool turns, int& w, int& h)
{
    // For example, a 3x1 object facing (1, 0) becomes 1x3; a diagonal facing with |x| of about 0.7
    // stays 3x1.
    const ObjectTemplate& object = MaterialLibrary::GetObject(type);
    w = object.m_width;
    h = object.m_height;
    if (turns && std::fabs(facing.x) > kSideways)
        std::swap(w, h);
}

}  // namespace

void MaterialLibrary::GetObjectSpawnRange(int type, float x, float y, const Vector2& facing, int& cellX, int& cellY,
                                          int& w, int& h)
{
    // Truncation toward zero, so the spawn point's cell is the one containing it for non-negative
    // coordinates.
    cellX = static_cast<int>(x);
    cellY = static_cast<int>(y);
    // Only sprites with turning frames (or none) turn the footprint with them.
    int rotateType = ObjectSpriteRotateType(GetObject(type).m_sprite);
    FootprintOf(type, facing, rotateType >= 0 && rotateType <= kLastTurningRotateType, w, h);
}

void MaterialLibrary::ChooseMaterialSprite(int x, int y)
{
    ChooseMaterialSprite(x, y, g_random);
}

void MaterialLibrary::ChooseMaterialSprite(int x, int y, Random& random)
{
    World* world = TheWorld();
    if (!world->ValidCell(x, y))
        return;
    WorldCell* cell = world->GetCell(x, y);
    // The variant is reset first, so a cell whose material or template fails the checks below ends
    // with (0, 0).
    cell->m_spriteVariantX = 0;
    cell->m_spriteVariantY = 0;

    int material = cell->m_material;
    if (material < 0 || material >= NumMaterials)
        return;
    const MaterialTemplate& spriteTemplate = s_materials[material];
    int numSprites = spriteTemplate.m_numSprites;
    if (numSprites <= 0 || spriteTemplate.m_spriteType < 0 ||
        spriteTemplate.m_spriteType >= SpriteTemplate::NumSpriteTypes)
        return;
    const SpriteCoord* sprites = spriteTemplate.m_sprites;

    // SingleSprite uses entry 0 as is; each other case starts from it or replaces it.
    SpriteCoord chosen = sprites[0];
    switch (spriteTemplate.m_spriteType)
    {
        case SpriteTemplate::SingleSprite:
            break;

        case SpriteTemplate::RandomList:
            // Any of the m_numSprites entries, by the raw value modulo the count.
            chosen = sprites[RandomBelow(random, numSprites)];
            break;

        case SpriteTemplate::RandomArea:
            // Entry 0 is the area's corner, entry 1 its size.
            AppAssert(spriteTemplate.m_numSprites == 2);
            // For example, corner (4, 2) and size (3, 1) give x from 4 to 6 and y always 2, though
            // a value is still drawn for y.
            chosen.x += RandomBelow(random, sprites[1].x);
            chosen.y += RandomBelow(random, sprites[1].y);
            break;

        case SpriteTemplate::AlignedArea:
            // The area's tiles repeat across the grid.
            AppAssert(spriteTemplate.m_numSprites == 2);
            // For example, corner (4, 2), size (3, 2) and cell (7, 5) give tile (5, 3);
            // neighbouring cells get consecutive tiles, so the area pattern repeats without
            // randomness.
            chosen.x += ModuloOrZero(x, sprites[1].x);
            chosen.y += ModuloOrZero(y, sprites[1].y);
            break;

        case SpriteTemplate::Linked:
        case SpriteTemplate::Connected:
        {
            bool wall = IsWall(material);
            // A neighbour joins when it has the same material, or when both cells are walls under
            // the fence rule below; anything else breaks the link.
            auto joins = [&](int nx, int ny) {
                int other = world->GetCell(nx, ny)->m_material;
                if (other == material)
                    return true;
                if (!wall || !IsWall(other))
                    return false;
                // Fences join any wall; other walls join every wall but fences.
                return material == MaterialFence || other != MaterialFence;
            };
            // The flags go in the order up, right, down, left, as DetermineSpriteLinkType expects.
            int shape = DetermineSpriteLinkType(joins(x, y - 1), joins(x + 1, y), joins(x, y + 1), joins(x - 1, y));
            if (spriteTemplate.m_spriteType == SpriteTemplate::Connected)
            {
                // Connected sprites add the shape's table offset to the corner held in entry 0.
                SpriteCoord offset = SpriteTemplate::GetConnectedSpriteOffset(shape);
                chosen.x += offset.x;
                chosen.y += offset.y;
            }
            else if (shape < numSprites)
            {
                chosen = sprites[shape];
                // For example, shape 9 with entry 10 holding (1, 3) adds 0 to x and 0 to 2 to y.
                if (shape == kLinkedVertical || shape == kLinkedHorizontal)
                {
                    const SpriteCoord& range = sprites[shape + 1];
                    chosen.x += RandomBelow(random, range.x);
                    chosen.y += RandomBelow(random, range.y);
                }
            }
            break;
        }
    }
    cell->m_spriteVariantX = chosen.x;
    cell->m_spriteVariantY = chosen.y;
}

void MaterialLibrary::ApplyMaterial(int x, int y, int material, bool playSound)
{
    World* world = TheWorld();
    if (!world->ValidCell(x, y))
        return;
    if (material < 0 || material >= NumMaterials)
    {
        AppDebugOut("MaterialLibrary ERROR : material %d does not exist\n", material);
        return;
    }
    WorldCell* cell = world->GetCell(x, y);
    // Re-applying the current material does nothing at all: no rubble, no new sprite and no
    // notifications.
    if (cell->m_material == material)
        return;

    int oldMaterial = cell->m_material;
    float rubbleChance = 0.0f;
    switch (material)
    {
        case MaterialDemolish:
            // Demolishing leaves an outdoor dirt cell with a condition below 10 and removes it
            // from any room.
            cell->m_indoor = false;
            cell->m_material = MaterialDirt;
            cell->m_condition = g_random.frand(kDemolishedCondition);
            if (cell->m_room.IsValid())
                ClearZone(x, y);
            rubbleChance = kDemolishRubbleChance;
            break;

        case MaterialDemolishWalls:
            // Wall demolition keeps the indoor flag and the room; indoor cells become concrete
            // floor, outdoor ones dirt.
            cell->m_material = cell->m_indoor ? MaterialConcreteFloor : MaterialDirt;
            cell->m_condition = g_random.frand(kDemolishedCondition);
            rubbleChance = kDemolishRubbleChance;
            break;

        case MaterialRemoveTunnels:
            // Only the tunnels go; the cell's material and condition are left as they were.
            world->m_escapeTunnelManager->RemoveTunnels(x, y);
            rubbleChance = kRemoveTunnelsRubbleChance;
            break;

        default:
            cell->m_material = material;
            cell->m_condition = kNewCondition + g_random.frand(kDemolishedCondition);
            // Replacing any wall but a fence may leave rubble; replacing a fence or a floor never
            // does.
            if (IsWall(oldMaterial) && oldMaterial != MaterialFence)
                rubbleChance = kWallRubbleChance;
            break;
    }

    if (rubbleChance > 0.0f && g_random.frand(1.0f) < rubbleChance)
    {
        // Scattered around the cell's corner, which is where the old wall
        // stood; drawn one by one, as a call's arguments have no fixed order.
        float rubbleX = x + g_random.sfrand(kRubbleScatter);
        float rubbleY = y + g_random.sfrand(kRubbleScatter);
        WorldObject* rubble = WorldObject::Create(WorldObject::TypeRubble);
        rubble->m_pos.Set(rubbleX, rubbleY);
        rubble->m_or.Set(0.0f, 1.0f);
        rubble->m_or.Rotate(g_random.sfrand(std::numbers::pi_v<float>));
        // One of 0 to 4.
        rubble->m_subType = static_cast<int>(g_random.Next() % kRubbleVariants);
        world->AddObject(rubble);
        rubble->m_garbage = true;
    }

    // Chosen after the final material is stored, so a demolished cell gets the dirt or floor
    // sprite and never one for the demolish ids.
    ChooseMaterialSprite(x, y);
    // Compares the old material with the material now stored, not the requested id; for example,
    // demolishing a blocking wall to dirt reports a blocking change.
    bool blockingChanged = GetMaterial(oldMaterial).m_blockMovement != GetMaterial(cell->m_material).m_blockMovement;
    world->NotifyScratched(x, y, true, blockingChanged, true);
    // The construction system receives the requested id, including the demolish and tunnel-removal
    // ids.
    world->m_constructionSystem->NotifyAppliedMaterial(x, y, material);

    // Tested on the requested id: a new wall removes the cell's room and patrol route, and a
    // perimeter wall also removes cables and pipes.
    bool wall = IsWall(material);
    if (wall)
    {
        ClearZone(x, y);
        if (world->m_patrolSystem->IsPatrolRoute(x, y))
            world->m_patrolSystem->ClearRoute(x, y);
        if (material == MaterialPerimeterWall)
        {
            world->m_powerSystem->ClearCables(x, y);
            world->m_waterSystem->ClearPipes(x, y);
        }
    }

    // Every object in the 3x3 block around the cell recomputes its nearest walls, since the
    // changed cell may be one of them.
    for (int dx = -1; dx <= 1; ++dx)
    {
        for (int dy = -1; dy <= 1; ++dy)
        {
            WorldCell* near = world->GetCell(x + dx, y + dy);
            for (int i = 0; i < near->m_objects.Size(); ++i)
            {
                // Slots the list reports as not valid are skipped.
                if (!near->m_objects.ValidIndex(i))
                    continue;
                WorldObject* object = world->GetObject(near->m_objects[i]);
                if (!object)
                    continue;
                object->DetermineNearestWalls();
                // A light on the new wall itself comes down; its neighbours stay.
                if (wall && dx == 0 && dy == 0 && object->m_type == WorldObject::TypeLight)
                    world->m_workQueue->Request_DismantleObject(object->m_id);
            }
        }
    }

    if (playSound)
        TriggerSound("_Construction", "FinishMaterial", x + 0.5f, y + 0.5f);
}

ObjectId MaterialLibrary::ApplyObject(int x, int y, const Vector2& facing, int type, bool playSound)
{
    if (type < 1)
        return ObjectId();
    World* world = TheWorld();
    WorldObject* object = WorldObject::Create(type);
    if (!object)
        return ObjectId();

    int w = 0;
    int h = 0;
    // Unlike GetObjectSpawnRange, the footprint here always turns with a sideways facing, whatever
    // the sprite's rotate type.
    FootprintOf(type, facing, true, w, h);
    // The object is centred on its footprint: at (5, 3), a 2x1 object facing (0, 1) stands at
    // (6.0, 3.5).
    object->m_pos.Set(x + w * 0.5f, y + h * 0.5f);
    object->m_or = facing;
    world->AddObject(object);

    if (playSound)
    {
        TriggerSound("_Construction", "PlaceObject", x + 0.5f, y + 0.5f);
        if (g_soundSystem)
            g_soundSystem->TriggerEvent(object->GetSoundObjectId(), "Place");
    }

    // A prisoner placed by hand arrives as from the van.
    if (type == WorldObject::TypeEntityPrisoner)
        static_cast<Prisoner*>(object)->m_shackled = true;

    // A door cuts its own opening through any wall it stands in.
    if (WorldObject::IsDoor(type))
    {
        float left = 0.0f;
        float top = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        // Cells run from the truncated left and top while below left+width and top+height: left
        // 4.0 and width 1 cover column 4 only, while left 4.5 covers columns 4 and 5.
        object->GetBounds(left, top, width, height);
        for (int cx = static_cast<int>(left); cx < left + width; ++cx)
        {
            for (int cy = static_cast<int>(top); cy < top + height; ++cy)
            {
                if (world->ValidCell(cx, cy) && IsWall(world->GetCell(cx, cy)->m_material))
                    ApplyMaterial(cx, cy, MaterialConcreteTiles, false);
            }
        }
    }
    return object->m_id;
}

WorldObject* MaterialLibrary::SpawnObjectAsMaterial(float x, float y, int type)
{
    World* world = TheWorld();
    WorldObject* object = nullptr;
    // Material types arrive as a stack, entity types as themselves, and every other type packed in
    // a box.
    if (WorldObject::IsMaterial(type))
    {
        // Materials arrive as a full pile.
        Stack* stack = static_cast<Stack*>(WorldObject::Create(WorldObject::TypeStack));
        stack->m_contents = type;
        // A full pile holds the template's m_maxStackSize, e.g. 1 for a template left at its
        // default.
        stack->m_quantity = GetObject(type).m_maxStackSize;
        object = stack;
    }
    else if (WorldObject::IsEntity(type))
    {
        object = WorldObject::Create(type);
        if (!object)
            return nullptr;
        // Before he enters the world, which would otherwise make him Normal.
        if (type == WorldObject::TypeEntityPrisoner)
            world->m_intakeSystem->GeneratePrisonerCategory(static_cast<Prisoner*>(object));
    }
    else
    {
        Container* box = static_cast<Container*>(WorldObject::Create(WorldObject::TypeBox));
        box->m_contents = type;
        object = box;
    }

    // Placed at the centre of the cell given by (x, y).
    object->m_pos.Set(x + 0.5f, y + 0.5f);
    world->AddObject(object);

    if (type == WorldObject::TypeIngredients)
    {
        // The scarcest variety the regime serves; a saved variety beyond the
        // supply chain's counters is held to the last of them.
        int* counts = world->m_supplyChain->m_ingredientCounts;
        // For example, m_foodVariation 2 compares varieties 0, 1 and 2; with counts {5, 2, 2},
        // variety 1 wins, because ties keep the lowest index.
        int varieties = std::clamp(world->m_foodVariation, 0, Supplychain::NumIngredients - 1);
        int chosen = 0;
        int fewest = kFewestStart;
        for (int variety = 0; variety <= varieties; ++variety)
        {
            if (counts[variety] < fewest)
            {
                fewest = counts[variety];
                chosen = variety;
            }
        }
        object->m_subType = chosen;
        // The count grows by the pile's quantity for a stack and by 1 for anything else, so the
        // next delivery sees the new total.
        counts[chosen] += object->m_type == WorldObject::TypeStack ? static_cast<Stack*>(object)->m_quantity : 1;
    }
    return object;
}

Equipment* MaterialLibrary::SpawnEquipment(int equipment, const Vector2& pos, const Vector2& facing,
                                           const Vector2& velocity, bool autoRemove)
{
    World* world = TheWorld();
    WorldObject* item = WorldObject::Create(WorldObject::TypeEquipment);
    AppAssert(item && item->m_type == WorldObject::TypeEquipment);
    Equipment* spawned = static_cast<Equipment*>(item);
    spawned->m_equipmentType = equipment;
    spawned->m_pos = pos;
    spawned->m_or = facing;
    spawned->m_vel = velocity;
    world->AddObject(spawned);
    if (autoRemove)
        spawned->SetToAutoRemove();

    // An out-of-range id is still stored on the item; only the sound name falls back to entry 0.
    int name = equipment >= 0 && equipment < NumEquipment ? equipment : EquipmentNone;
    // For example, a knife plays "Drop_" followed by its entry in s_equipmentNames.
    std::string event = std::string("Drop_") + s_equipmentNames[name];
    TriggerSound("_Tools", event.c_str(), pos.x, pos.y);
    return spawned;
}

ObjectId MaterialLibrary::ApplyVehicleCallout(int callout)
{
    World* world = TheWorld();
    const CalloutTemplate& service = GetCallout(callout);
    // The checks run in order: squad limit, seats, then funds; the cost is charged only after all
    // three pass. An id out of range reads callout entry 0.
    if (world->m_squadSystem->CountSquads(callout) >= service.m_maxSquads)
        return ObjectId();

    // The crew rides in the vehicle's load slots; a crew that cannot board
    // would be left standing on the road, so nobody is sent or paid.
    int seats = GetObject(service.m_vehicleType).m_numSlots;
    if (seats < service.m_crewCount)
    {
        AppDebugOut("MaterialLibrary ERROR : callout '%s' needs %d seats but its vehicle has %d\n", service.m_name,
                    service.m_crewCount, seats);
        return ObjectId();
    }
    if (!world->m_financeSystem->CanAfford(service.m_cost))
        return ObjectId();

    // The callout's name labels the expense.
    world->m_financeSystem->IncurCost(service.m_cost, service.m_name);
    ObjectId squad = world->m_squadSystem->NewSquad(callout);

    int roadX = 0;
    int roadY = 0;
    world->GetRoadPosition(roadX, roadY);
    WorldObject* vehicle = WorldObject::Create(service.m_vehicleType);
    world->AddObject(vehicle);
    // Placed after AddObject; the position's y is always 0.
    vehicle->m_pos.Set(static_cast<float>(roadX + kCalloutVehicleOffsetX), 0.0f);

    for (int i = 0; i < service.m_crewCount; ++i)
    {
        WorldObject* member = WorldObject::Create(service.m_crewType);
        world->AddObject(member);
        // Crew member i goes into load slot i, from 0 to m_crewCount - 1, and the seat check above
        // ensures those slots exist.
        vehicle->LoadObjectInto(member->m_id, i);
        world->m_squadSystem->AddSquadMember(squad, member->m_id);
    }
    return vehicle->m_id;
}

void MaterialLibrary::ClearZone(int x, int y)
{
    World* world = TheWorld();
    if (!world->ValidCell(x, y))
        return;
    WorldCell* cell = world->GetCell(x, y);
    // When the room is found, the cell leaves it, and a room left with no cells is removed from
    // the world.
    if (Room* room = world->GetRoom(cell->m_room))
    {
        room->RemoveCell(x, y);
        if (room->m_cells.Size() == 0)
        {
            // The id is copied into a local before the room is removed.
            ObjectId id = room->m_id;
            world->RemoveRoom(id);
        }
    }
    // The cell's room id is cleared even when it named no room that still exists.
    cell->m_room.SetInvalid();
}

void MaterialLibrary::ApplyZone(int x, int y, int zone, bool)
{
    World* world = TheWorld();
    if (!world->ValidCell(x, y) || !ValidZone(zone))
        return;
    WorldCell* cell = world->GetCell(x, y);
    Room* current = world->GetRoom(cell->m_room);
    // Painting a cell with its own room's type leaves the room untouched.
    if (current && current->m_roomType == zone)
        return;
    // A cell of another type leaves its room first, which can remove a one-cell room.
    if (cell->m_room.IsValid())
        ClearZone(x, y);
    // Painting "None" only erases: a room without a type would be taken for
    // a Cell when loaded.
    if (zone == ZoneNone)
        return;

    Room* found[4] = {};
    int numFound = 0;
    // Only the four edge neighbours count; rooms that touch only at a corner stay separate.
    const WorldPosition neighbours[4] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const WorldPosition& p : neighbours)
    {
        Room* room = world->GetRoom(world->GetCell(p.x, p.y)->m_room);
        // Each room is listed once, even when it borders the cell on several sides, so at most
        // four are found.
        if (room && room->m_roomType == zone && std::find(found, found + numFound, room) == found + numFound)
            found[numFound++] = room;
    }

    if (numFound == 0)
    {
        Room* room = world->CreateRoom();
        room->m_roomType = zone;
        room->AddCell(x, y);
        // A new room is initialised once its first cell is added.
        room->Initialise();
        cell->m_room = room->m_id;
        return;
    }

    Room* first = found[0];
    first->AddCell(x, y);
    cell->m_room = first->m_id;
    // The cell joins rooms of its type on several sides into one.
    for (int i = 1; i < numFound; ++i)
    {
        // A copy of the merged room's cells, so the loop keeps its own list of positions.
        FastList<WorldPosition> cells = found[i]->m_cells;
        for (int c = 0; c < cells.Size(); ++c)
        {
            first->AddCell(cells[c].x, cells[c].y);
            // Each moved cell is pointed at the surviving room before the emptied one is removed.
            world->GetCell(cells[c].x, cells[c].y)->m_room = first->m_id;
        }
        ObjectId merged = found[i]->m_id;
        world->RemoveRoom(merged);
    }
}

void MaterialLibrary::SetZone(int x, int y, int w, int h, int zone)
{
    World* world = TheWorld();
    if (!ValidZone(zone))
        return;
    FastList<WorldPosition> cells;
    // For example, x 2, y 3, w 2 and h 1 cover cells (2, 3) and (3, 3); a w or h of 0 or less
    // covers none, and cells off the grid are skipped.
    for (int cx = x; cx < x + w; ++cx)
    {
        for (int cy = y; cy < y + h; ++cy)
        {
            if (!world->ValidCell(cx, cy))
                continue;
            // Every covered cell is cleared, even for ZoneNone or when it already has the right
            // type.
            ClearZone(cx, cy);
            cells.PutData(WorldPosition(cx, cy));
        }
    }
    if (zone == ZoneNone || cells.Size() == 0)
        return;

    // All the cells form one new room, which, unlike with ApplyZone, is never merged with rooms of
    // the same type next to it.
    Room* room = world->CreateRoom();
    room->m_roomType = zone;
    for (int i = 0; i < cells.Size(); ++i)
    {
        room->AddCell(cells[i].x, cells[i].y);
        world->GetCell(cells[i].x, cells[i].y)->m_room = room->m_id;
    }
    // Initialised only after every cell has been added.
    room->Initialise();
}
