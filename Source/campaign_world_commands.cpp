// The campaign's commands on the world, the view and the sound: each acts
// once, in the frame its command leaves the queue, and finds what it names
// by name at that moment, so a script may name what an earlier command of
// the same scene makes.
#include <algorithm>
#include <cmath>

#include "app.h"
#include "campaign.h"
#include "campaign_command.h"
#include "debug/debug_utils.h"
#include "math/random.h"
#include "math/vector2.h"
#include "render/effects_system.h"
#include "render/visual_effect.h"
#include "sound/sound_object_id.h"
#include "sound/sound_system.h"
#include "text/string_utils.h"
#include "world/actor.h"
#include "world/build_modes.h"
#include "world/equipment.h"
#include "world/facilities/electrical.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/prop.h"
#include "world/render_queries.h"
#include "world/room.h"
#include "world/security/escape_map.h"
#include "world/work/supply_chain.h"
#include "world/world.h"
#include "world/world_access.h"

namespace
{
// Script positions given in hundredths of a cell, so 250 means 2.5 cells.
constexpr float kHundredths = 100.0f;
// A walk's target is dropped when an actor stands or heads this close to it.
constexpr float kActorClearance = 0.5f;
constexpr char kShackledFlag[] = "Shackled";
constexpr char kDropWord[] = "DROP";
constexpr char kLoseWord[] = "LOSE";
// The facing passed to every object these commands create.
const Vector2 kFacingUp(0.0f, 1.0f);

WorldObject* NamedObject(World& world, const std::string& name)
{
    return world.GetObject(world.LookupObject(name));
}

Entity* NamedEntity(World& world, const std::string& name)
{
    WorldObject* object = NamedObject(world, name);
    // The type is checked before the cast, so any object that is not an entity yields null.
    return object && WorldObject::IsEntity(object->m_type) ? dynamic_cast<Entity*>(object) : nullptr;
}

Room* NamedRoom(World& world, const std::string& name)
{
    return world.GetRoom(world.LookupRoom(name));
}

// A script's cell range clipped to the map; false when nothing of it is on
// the map. Clipping first keeps a hostile range from overflowing.
bool ClipToMap(int from, int to, int size, int& clippedFrom, int& clippedTo)
{
    // Swapping first makes the order of the script's ends irrelevant. From 12 to -3 on a 10-cell
    // map gives 0 to 9.
    if (from > to)
        std::swap(from, to);
    // A range lying wholly off the map is refused rather than clipped to an empty one.
    if (to < 0 || from >= size)
        return false;
    clippedFrom = std::max(from, 0);
    clippedTo = std::min(to, size - 1);
    return true;
}

// The cell a position in hundredths of a cell lies in.
int CellOfHundredths(int hundredths)
{
    // Flooring sends negatives to the cell below: -50 is -0.5 and lands in cell -1, where
    // truncation would give 0.
    return static_cast<int>(std::floor(static_cast<float>(hundredths) / kHundredths));
}

bool NearAnyActor(World& world, const Vector2& point)
{
    for (int i = 0; i < world.m_objects.Size(); ++i)
    {
        // Empty slots of the object array are skipped, and only actors are checked.
        if (!world.m_objects.ValidIndex(i) || world.m_objects[i]->m_type != WorldObject::TypeEntityActor)
            continue;
        const auto* actor = static_cast<const Entity*>(world.m_objects[i]);
        // Both where the actor stands and where it is heading count, so two walkers are not sent
        // to the same spot.
        if ((actor->m_pos - point).Mag() < kActorClearance || (actor->m_dest - point).Mag() < kActorClearance)
            return true;
    }
    return false;
}

Vector2 CellCentre(const WorldPosition& cell)
{
    return Vector2(static_cast<float>(cell.x) + 0.5f, static_cast<float>(cell.y) + 0.5f);
}

// The open map; null, with a line naming the command, while none is open.
World* CommandWorld(const CampaignCommand& command)
{
    World* world = TheWorld();
    // The log names the command's type, so the script line that was dropped can be found.
    if (!world)
        AppDebugOut("Campaign : the %s command needs a map, discarding\n", CampaignCommand::GetTypeName(command.m_type));
    return world;
}

// What the command's first name names on the open map; null when there is
// no map or no such object.
WorldObject* CommandObject(const CampaignCommand& command)
{
    World* world = CommandWorld(command);
    return world ? NamedObject(*world, command.m_name) : nullptr;
}

Entity* CommandEntity(const CampaignCommand& command)
{
    World* world = CommandWorld(command);
    return world ? NamedEntity(*world, command.m_name) : nullptr;
}

int CategoryOf(const std::string& name)
{
    // The match ignores case, and any other name, unknown ones included, gives the normal
    // category.
    if (stricmp(name, "MaxSec") == 0)
        return Prisoner::CategoryMaxSec;
    if (stricmp(name, "MinSec") == 0)
        return Prisoner::CategoryMinSec;
    return Prisoner::CategoryNormal;
}
}  // namespace

void Campaign::Run_Unlock(CampaignCommand* command)
{
    // A and B are passed straight to the unlock store.
    m_unlocks.GrantUnlock(command->m_argA, command->m_argB);
}

void Campaign::Run_ToggleRender(CampaignCommand* command)
{
    if (!g_app)
        return;
    const bool on = command->m_argA != 0;
    WorldRenderer& renderer = g_app->m_worldRenderer;
    const std::string& what = command->m_name;
    // Names match exactly, and any unknown name does nothing. Utilities switches the build mode
    // instead of a flag, and turning it off returns to the top-level mode.
    if (what == "Electricity")
        renderer.m_electricityOverlay = on;
    else if (what == "Territory")
        renderer.m_territoryOverlay = on;
    else if (what == "Flashback")
        renderer.m_flashback = on;
    else if (what == "GameLogo")
        renderer.m_gameLogo = on;
    else if (what == "CompanyLogo")
        renderer.m_makerLogo = on;
    else if (what == "Utilities")
        g_app->m_interface.SelectMode(on ? BuildModes::ModeUtilities : BuildModes::ModeTopLevel);
}

void Campaign::Run_HideArea(CampaignCommand* command)
{
    CampaignHiddenArea area;
    area.m_name = command->m_name;
    // The corners are sorted, so either pair of opposite corners makes the same area.
    area.m_min.Set(static_cast<float>(std::min(command->m_x1, command->m_x2)),
                   static_cast<float>(std::min(command->m_y1, command->m_y2)));
    area.m_max.Set(static_cast<float>(std::max(command->m_x1, command->m_x2)),
                   static_cast<float>(std::max(command->m_y1, command->m_y2)));
    m_hiddenAreas.push_back(area);
}

void Campaign::Run_Power(CampaignCommand* command)
{
    WorldObject* object = CommandObject(*command);
    // The type test comes before the cast, and a failed cast leaves the power alone.
    if (!object || !WorldObject::IsElectrical(object->m_type))
        return;
    if (auto* electrical = dynamic_cast<Electrical*>(object))
        electrical->Switch(command->m_argA != 0);
}

// Anywhere in the room the entity can stand.
void Campaign::Run_SendEntityToRoom(CampaignCommand* command)
{
    World* world = CommandWorld(*command);
    if (!world)
        return;
    Entity* entity = NamedEntity(*world, command->m_name);
    Room* room = NamedRoom(*world, command->m_text);
    // An empty room is refused here, before any cell is examined.
    if (!entity || !room || room->m_cells.Size() == 0)
    {
        AppDebugOut("Campaign ERROR : SendEntityToRoom failed for entity '%s', room '%s'\n", command->m_name.c_str(),
                    command->m_text.c_str());
        return;
    }
    std::vector<WorldPosition> standing;
    for (int i = 0; i < room->m_cells.Size(); ++i)
    {
        const WorldPosition& cell = room->m_cells[i];
        WorldCell* worldCell = world->GetCell(cell.x, cell.y);
        bool slow = false;
        // A cell counts when its material does not block movement and its obstructions are
        // passable for this entity. Whether the cell is slow is ignored.
        if (!worldCell->GetMaterial()->m_blockMovement &&
            !world->m_navigationSystem->ObstructionsImpassable(*worldCell, slow, entity))
            standing.push_back(cell);
    }
    // With no cell to stand on, the command ends silently.
    if (standing.empty())
        return;
    // The target is a cell's integer corner coordinates, not its centre, and the facing is left at
    // zero.
    const WorldPosition& target = standing[g_random.rand() % standing.size()];
    entity->AiSetsTarget(static_cast<float>(target.x), static_cast<float>(target.y), 0.0f, 0.0f, command->m_value);
}

void Campaign::Run_SendEntityToPos(CampaignCommand* command)
{
    Entity* entity = CommandEntity(*command);
    if (!entity)
        return;
    // TheWorld is non-null here, because CommandEntity only returns an entity when a map is open.
    // The hundredths are floored to their cell for the check.
    if (!TheWorld()->ValidCell(CellOfHundredths(command->m_x1), CellOfHundredths(command->m_y1)))
    {
        AppDebugOut("Campaign ERROR : SendEntityToPos refused for entity '%s': (%.2f, %.2f) lies off the map\n",
                    command->m_name.c_str(), command->m_x1 / kHundredths, command->m_y1 / kHundredths);
        return;
    }
    // The facing in x2 and y2 is also in hundredths.
    entity->AiSetsTarget(command->m_x1 / kHundredths, command->m_y1 / kHundredths, command->m_x2 / kHundredths,
                         command->m_y2 / kHundredths, command->m_value);
}

// Beside the object, on its side of closed doors, facing it, and clear of
// the actors already standing or heading there.
void Campaign::Run_SendEntityToObject(CampaignCommand* command)
{
    World* world = CommandWorld(*command);
    if (!world)
        return;
    Entity* entity = NamedEntity(*world, command->m_name);
    WorldObject* object = NamedObject(*world, command->m_text);
    if (!entity || !object)
    {
        AppDebugOut("Campaign ERROR : SendEntityToObject failed for entity '%s', object '%s'\n",
                    command->m_name.c_str(), command->m_text.c_str());
        return;
    }
    // The escape map's door count at the object's cell. Neighbours with the same count are treated
    // as on the object's side of closed doors.
    const int doors = world->m_escapeMap
                          ->GetValue(static_cast<int>(object->m_pos.x), static_cast<int>(object->m_pos.y))
                          ->m_doors;
    LList<WorldPosition> around;
    world->GetEmptyNeighbourCells(object->m_id, around, true);
    std::vector<Vector2> targets;
    for (int i = 0; i < around.Size(); ++i)
    {
        const WorldPosition& cell = around[i];
        Vector2 centre = CellCentre(cell);
        if (world->m_escapeMap->GetValue(cell.x, cell.y)->m_doors == doors && !NearAnyActor(*world, centre))
            targets.push_back(centre);
    }
    // When every neighbour is blocked, on the wrong side or crowded, the command ends silently.
    if (targets.empty())
        return;
    const Vector2& target = targets[g_random.rand() % targets.size()];
    // The facing points from the chosen spot to the object, scaled to unit length.
    Vector2 facing = object->m_pos - target;
    facing.Normalise();
    entity->AiSetsTarget(target.x, target.y, facing.x, facing.y, command->m_value);
}

void Campaign::Run_SetFlag(CampaignCommand* command)
{
    Entity* entity = CommandEntity(*command);
    // Only the shackled flag is recognised, and any other flag name is ignored.
    if (entity && command->m_text == kShackledFlag)
        entity->m_shackled = command->m_argA != 0;
}

// A name the bank lacks still replaces the picture, with none.
void Campaign::Run_SetSprite(CampaignCommand* command)
{
    WorldObject* object = CommandObject(*command);
    if (!object)
        return;
    const int sprite = ObjectSpriteId(command->m_text.c_str());
    if (auto* actor = dynamic_cast<Actor*>(object))
        actor->m_sprite = sprite;
    else if (auto* prop = dynamic_cast<Prop*>(object))
        prop->m_sprite = sprite;
    else
        return;
    // A redraw is asked for only when an actor's or a prop's sprite was actually replaced.
    object->m_redraw = true;
}

void Campaign::Run_SoundEvent(CampaignCommand* command)
{
    if (g_soundSystem)
        g_soundSystem->TriggerEvent(command->m_name.c_str(), command->m_text.c_str());
}

void Campaign::Run_StopSound(CampaignCommand* command)
{
    if (g_soundSystem)
        g_soundSystem->StopAllSounds(SoundObjectId(), (command->m_name + " " + command->m_text).c_str());
}

void Campaign::Run_Delivery(CampaignCommand* command)
{
    World* world = CommandWorld(*command);
    if (!world)
        return;
    const int type = WorldObject::GetTypeId(command->m_name);
    // Unknown type names fall at or below TypeNone, and nothing is delivered for them.
    if (type > WorldObject::TypeNone)
        world->m_supplyChain->ImmediateDelivery(type, command->m_argA, command->m_text);
}

// Both corners belong to the rectangle, as in every other script rectangle.
void Campaign::Run_Misconduct(CampaignCommand* command)
{
    World* world = CommandWorld(*command);
    if (!world)
        return;
    const int misconduct = Prisoner::GetMisconductType(command->m_name);
    if (misconduct < 0)
    {
        AppDebugOut("Campaign WARNING : Unrecognised misconduct type '%s'\n", command->m_name.c_str());
        return;
    }
    int x1, x2, y1, y2;
    // Either axis lying wholly off the map cancels the command.
    if (!ClipToMap(command->m_x1, command->m_x2, world->m_numCellsX, x1, x2) ||
        !ClipToMap(command->m_y1, command->m_y2, world->m_numCellsY, y1, y2))
        return;
    LList<ObjectId> prisoners;
    // Clipped bounds are inclusive, so x from 3 to 5 asks for a zone 3 cells wide.
    world->GetObjectsInZone(x1, y1, x2 - x1 + 1, y2 - y1 + 1, prisoners, WorldObject::TypeEntityPrisoner);
    for (int i = 0; i < prisoners.Size(); ++i)
    {
        if (auto* prisoner = dynamic_cast<Prisoner*>(world->GetObject(prisoners[i])))
            prisoner->m_misbehavior = misconduct;
    }
}

// An object type, or else loose equipment of that name thrown down at a
// random angle; named so that later commands find it.
void Campaign::Run_Spawn(CampaignCommand* command)
{
    World* world = CommandWorld(*command);
    if (!world)
        return;
    const int type = WorldObject::GetTypeId(command->m_name);
    // Equipment names are looked up only when the name is not an object type.
    const int equipment = type < 0 ? MaterialLibrary::LookupEquipmentId(command->m_name) : -1;
    if (type < 0 && equipment < 0)
    {
        AppDebugOut("ScriptSystem failed to spawn unknown object '%s'\n", command->m_name.c_str());
        return;
    }
    if (!world->ValidCell(command->m_x1, command->m_y1))
    {
        AppDebugOut("Campaign ERROR : Spawn of '%s' refused: cell (%d, %d) lies off the map\n",
                    command->m_name.c_str(), command->m_x1, command->m_y1);
        return;
    }
    const ObjectId id = MaterialLibrary::ApplyObject(command->m_x1, command->m_y1, kFacingUp,
                                                     type >= 0 ? type : WorldObject::TypeEquipment, true);
    WorldObject* object = world->GetObject(id);
    if (!object)
        return;
    if (auto* item = type < 0 ? dynamic_cast<Equipment*>(object) : nullptr)
    {
        item->m_equipmentType = equipment;
        // Drawn one after the other, x first, so a seed gives one angle.
        const float x = g_random.sfrand(1.0f);
        const float y = g_random.sfrand(1.0f);
        item->m_or = Vector2(x, y).Normalise();
    }
    // The name comes from the command's text, so later commands can find the object by it.
    object->m_name = command->m_text;
}

// Every empty cell room wholly inside the rectangle gets a new prisoner of
// the category, standing in its middle.
void Campaign::Run_SpawnPrisoners(CampaignCommand* command)
{
    World* world = CommandWorld(*command);
    if (!world)
        return;
    int created = 0;
    for (int i = 0; i < world->m_rooms.Size(); ++i)
    {
        if (!world->m_rooms.ValidIndex(i))
            continue;
        Room* room = world->m_rooms[i];
        // Skips rooms that are not cells, cells whose occupant still exists, and rooms reaching
        // outside the rectangle. The corners are compared as given, so x1 and y1 must be the low
        // corner.
        if (room->m_roomType != MaterialLibrary::ZoneCell || world->GetObject(room->m_entity) ||
            room->m_minX < command->m_x1 || room->m_minY < command->m_y1 || room->m_maxX > command->m_x2 ||
            room->m_maxY > command->m_y2)
            continue;
        // Integer division picks the middle. A room spanning x 4 to 7 puts the prisoner at x 5.
        const ObjectId id = MaterialLibrary::ApplyObject((room->m_minX + room->m_maxX) / 2,
                                                         (room->m_minY + room->m_maxY) / 2, kFacingUp,
                                                         WorldObject::TypeEntityPrisoner, false);
        auto* prisoner = dynamic_cast<Prisoner*>(world->GetObject(id));
        if (!prisoner)
            continue;
        prisoner->m_shackled = false;
        prisoner->m_category = CategoryOf(command->m_name);
        prisoner->GenerateBio();
        // The prisoner is tied to this cell room, so the room counts as occupied from then on.
        world->AssignPrisonerToCell(id, room->m_id);
        ++created;
    }
    // The count is logged even when it is zero.
    AppDebugOut("Script command SpawnPrisoners created %d prisoners\n", created);
}

void Campaign::Run_SpawnDecal(CampaignCommand* command)
{
    World* world = CommandWorld(*command);
    if (!world || !world->m_effectsSystem)
        return;
    // The position is in hundredths, while the cell and extent are taken as whole values.
    const Vector2 pos(command->m_argA / kHundredths, command->m_argB / kHundredths);
    const Vector2 cell(static_cast<float>(command->m_x1), static_cast<float>(command->m_y1));
    const Vector2 extent(static_cast<float>(command->m_x2), static_cast<float>(command->m_y2));
    world->m_effectsSystem->AddEffect(VisualEffect::CreateDecal(pos, kFacingUp, command->m_value, cell, extent));
}

void Campaign::Run_Damage(CampaignCommand* command)
{
    if (WorldObject* object = CommandObject(*command))
        object->Damage(command->m_value, NamedEntity(*TheWorld(), command->m_text));
}

void Campaign::Run_GiveEquipment(CampaignCommand* command)
{
    Entity* entity = CommandEntity(*command);
    if (!entity)
        return;
    if (command->m_text == kDropWord || command->m_text == kLoseWord)
    {
        // LOSE passes true and DROP false as the first flag of DropEquipment.
        entity->DropEquipment(command->m_text == kLoseWord, false);
        return;
    }
    // An unknown name leaves the hands empty rather than keeping the old item.
    entity->m_equipment = 0;
    const int equipment = MaterialLibrary::LookupEquipmentId(command->m_text);
    // A negative id means the name is unknown.
    if (equipment >= 0)
        entity->m_equipment = equipment;
}

void Campaign::Run_Pickup(CampaignCommand* command)
{
    Entity* entity = CommandEntity(*command);
    if (!entity)
        return;
    // DROP lets go of what is held. Any other text names an object to pick up, looked up on the
    // open map, which CommandEntity has already required.
    if (command->m_text == kDropWord)
        entity->Drop(true);
    else
        entity->Pickup(TheWorld()->LookupObject(command->m_text));
}

void Campaign::Run_GameOver(CampaignCommand* command)
{
    // The game ends only while a map is open, and the command is discarded otherwise.
    if (World* world = CommandWorld(*command))
        world->SetGameOver();
}
