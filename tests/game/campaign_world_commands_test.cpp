/*
 * Exercises the campaign's script commands against a real world built from the game's data. SetUp
 * gives each test, and each table case, a fresh RepositoryWorld and Campaign on the same App. A
 * test places objects with Put and its wrappers, then queues commands on the campaign. RunQueued
 * drains the queue through Campaign::Update while capturing stderr. Checks compare the world's
 * state and the exact log text, so an empty string means a command wrote nothing. The last test
 * builds an App with no world, to see which commands are dropped and which still run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app.h"
#include "campaign.h"
#include "campaign_command.h"
#include "render/effects_system.h"
#include "repository_world.h"
#include "world/actor.h"
#include "world/build_modes.h"
#include "world/equipment.h"
#include "world/facilities/electrical.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/room.h"
#include "world/world.h"
#include "world/world_object.h"

// The campaign's commands on a small world of the game's data, each queued
// as a script queues it and run by the campaign's frames.
namespace
{

// Width and height of the map in cells; valid cell indices run 0 to 29, so the coordinate 30 in
// the off-map test is the first one past the edge.
constexpr int kSize = 30;

// Public, so that the cases of a table reach it.
class CampaignWorldCommandsTest : public ::testing::Test
{
public:
    // Also called again by tables, for a fresh map and campaign per case.
    void SetUp() override
    {
        // The old world is destroyed before the new one is built, so a repeated call from a table
        // case never has two worlds made for the same App at once.
        m_world.reset();
        m_world = std::make_unique<RepositoryWorld>(m_app, kSize, kSize);
        // Deleting null does nothing on the first call; on later calls this drops the previous
        // case's campaign together with its queue, hidden areas and unlocks.
        delete m_app.m_campaign;
        m_app.m_campaign = new Campaign("Test");
    }

    // Both dereference the App's pointers without a check, so they are usable only after SetUp has
    // run.
    World& TheWorld() { return *m_app.m_world; }
    Campaign& TheCampaign() { return *m_app.m_campaign; }

    // Runs every queued command, one a frame; the debug log they wrote.
    std::string RunQueued()
    {
        // Commands report through stderr, so capturing it turns every warning and error into text
        // a test can compare exactly.
        testing::internal::CaptureStderr();
        // The queue size is read again after every frame, so the loop ends only once the last
        // command has been taken off; each frame gets a zero time step.
        while (TheCampaign().m_queue.Size() > 0)
            TheCampaign().Update(0.0f);
        return testing::internal::GetCapturedStderr();
    }

    template <class Type = WorldObject>
    Type* Put(int type, float x, float y, const std::string& name = "")
    {
        // The object is added to the world whatever Type is; the dynamic_cast below gives null
        // when the created object is not a Type, so a mismatched type id yields null rather than a
        // wrong pointer.
        WorldObject* object = WorldObject::Create(type);
        object->m_pos.Set(x, y);
        object->m_name = name;
        TheWorld().AddObject(object);
        return dynamic_cast<Type*>(object);
    }
    Prisoner* PutPrisoner(float x, float y) { return Put<Prisoner>(WorldObject::TypeEntityPrisoner, x, y); }
    Actor* PutActor(float x, float y, const std::string& name) { return Put<Actor>(WorldObject::TypeEntityActor, x, y, name); }

    // Looks the name up, then fetches that object; the tests rely on a missing name giving null
    // and on the first of two same-named objects being the one found.
    WorldObject* Named(const std::string& name) { return TheWorld().GetObject(TheWorld().LookupObject(name)); }
    // Objects of the type on the map; -1 counts every type.
    int CountObjects(int type)
    {
        int count = 0;
        for (int i = 0; i < TheWorld().m_objects.Size(); ++i)
        {
            // Slots of m_objects can be empty, so ValidIndex guards each access; the bool adds 1
            // per matching object.
            count += TheWorld().m_objects.ValidIndex(i) &&
                     (type == -1 || TheWorld().m_objects[i]->m_type == type);
        }
        return count;
    }
    Room* CellRoom(int x, int y, int w, int h)
    {
        // Zones a rectangle with (x, y) as its corner as a cell and returns the room built on that
        // corner cell, which tests then name or assign prisoners to.
        MaterialLibrary::SetZone(x, y, w, h, MaterialLibrary::ZoneCell);
        return TheWorld().GetCell(x, y)->GetRoom();
    }

    // m_app owns the campaign, which SetUp deletes and replaces; m_world holds the world so that
    // SetUp can destroy it.
    App m_app;
    std::unique_ptr<RepositoryWorld> m_world;
};

TEST_F(CampaignWorldCommandsTest, CommandsActOnWhatTheyNameAndKeepQuietWhenItIsMissing)
{
    // One table row: a name for the trace, a queue step that places objects and queues commands on
    // a fresh campaign, and a check that also gets the captured log.
    struct Case
    {
        const char* name;
        std::function<void(CampaignWorldCommandsTest&, Campaign&)> queue;
        std::function<void(CampaignWorldCommandsTest&, const std::string& log)> check;
    };
    const Case cases[] = {
        {"spawn twice under one name: both carry it, the first is found",
         [](auto&, Campaign& c) {
             // Both spawns use one name; the check expects both beds to carry it and the lookup to
             // return the one at x 3, the first spawned.
             c.Queue_Spawn("Bed", "Twin", 3, 3);
             c.Queue_Spawn("Bed", "Twin", 9, 3);
         },
         [](auto& t, const std::string&) {
             EXPECT_EQ(t.CountObjects(WorldObject::TypeBed), 2);
             ASSERT_NE(t.Named("Twin"), nullptr);
             EXPECT_LT(t.Named("Twin")->m_pos.x, 5.0f);
             for (int i = 0; i < t.TheWorld().m_objects.Size(); ++i)
             {
                 const WorldObject* object = t.TheWorld().m_objects.ValidIndex(i) ? t.TheWorld().m_objects[i] : nullptr;
                 if (object && object->m_type == WorldObject::TypeBed)
                 {
                     EXPECT_EQ(object->m_name, "Twin");
                 }
             }
         }},
        {"spawn an equipment name: a loose item of that kind, turned",
         [](auto&, Campaign& c) { c.Queue_Spawn("Baton", "Evidence", 5, 5); },
         [](auto& t, const std::string&) {
             // An equipment name makes an Equipment object of that kind instead of failing as
             // unknown; an orientation of length 1 shows it was given a direction.
             auto* item = dynamic_cast<Equipment*>(t.Named("Evidence"));
             ASSERT_NE(item, nullptr);
             EXPECT_EQ(item->m_equipmentType, MaterialLibrary::LookupEquipmentId("Baton"));
             EXPECT_EQ(static_cast<int>(item->m_pos.x), 5);
             EXPECT_NEAR(item->m_or.Mag(), 1.0f, 1e-4f);
         }},
        {"spawn an unknown name",
         [](auto&, Campaign& c) { c.Queue_Spawn("Unicorn", "Nobody", 5, 5); },
         [](auto& t, const std::string& log) {
             EXPECT_EQ(log, "ScriptSystem failed to spawn unknown object 'Unicorn'\n");
             EXPECT_EQ(t.Named("Nobody"), nullptr);
         }},
        {"walk to a cell: its middle",
         [](auto& t, Campaign& c) {
             t.PutActor(3.5f, 3.5f, "Walker");
             // The whole-number position 10, 20 comes back as 10.5, 20.5, the middle of that cell.
             c.Queue_SendEntityToPos("Walker", 10.0f, 20.0f, 0.0f, 1.0f, 1.0f);
         },
         [](auto& t, const std::string& log) {
             auto* walker = dynamic_cast<Entity*>(t.Named("Walker"));
             EXPECT_EQ(log, "");
             EXPECT_TRUE(walker->m_aiSetTarget);
             EXPECT_FLOAT_EQ(walker->m_dest.x, 10.5f);
             EXPECT_FLOAT_EQ(walker->m_dest.y, 20.5f);
         }},
        {"walk into a room whose every cell is blocked: nothing, silently",
         [](auto& t, Campaign& c) {
             t.PutActor(3.5f, 3.5f, "Walker");
             // Walls go on both cells at y 10, x 10 and 11, then the room is zoned over those same
             // cells, so none of it can be stood in; the check expects no target and an empty log.
             for (int x = 10; x < 12; ++x)
                 MaterialLibrary::ApplyMaterial(x, 10, MaterialLibrary::MaterialBrickWall, false);
             t.CellRoom(10, 10, 2, 1)->m_name = "Walled";
             c.Queue_SendEntityToRoom("Walker", "Walled", 1.0f);
         },
         [](auto& t, const std::string& log) {
             EXPECT_EQ(log, "");
             EXPECT_FALSE(dynamic_cast<Entity*>(t.Named("Walker"))->m_aiSetTarget);
         }},
        {"walk into a room that does not exist",
         [](auto& t, Campaign& c) {
             t.PutActor(3.5f, 3.5f, "Walker");
             c.Queue_SendEntityToRoom("Walker", "Nowhere", 1.0f);
         },
         [](auto&, const std::string& log) {
             // Unlike the walled room, a room name that matches nothing writes an error line.
             EXPECT_EQ(log, "Campaign ERROR : SendEntityToRoom failed for entity 'Walker', room 'Nowhere'\n");
         }},
        {"a misconduct that does not exist",
         [](auto& t, Campaign& c) {
             t.PutPrisoner(5.5f, 5.5f);
             // "Riot" is not a misconduct name ("Rioting" is, in a later test), so the prisoner
             // inside the rectangle keeps MisbehaviorNone.
             c.Queue_Misconduct(0, 0, 20, 20, "Riot");
         },
         [](auto& t, const std::string& log) {
             EXPECT_EQ(log, "Campaign WARNING : Unrecognised misconduct type 'Riot'\n");
             auto* prisoner = dynamic_cast<Prisoner*>(
                 t.TheWorld().GetObject(t.TheWorld().LookupObject(5, 5, WorldObject::TypeEntityPrisoner)));
             ASSERT_NE(prisoner, nullptr);
             EXPECT_EQ(prisoner->m_misbehavior, Prisoner::MisbehaviorNone);
         }},
        {"Utilities off returns to the top level whatever the player chose",
         [](auto& t, Campaign& c) {
             // The player's build mode is set first, so the check shows Utilities off resets it to
             // the top level; the log stays empty for all three names, Sparkles included.
             t.m_app.m_interface.m_mode = BuildModes::ModeObjects;
             c.Queue_ToggleRender("Utilities", false);
             c.Queue_ToggleRender("Electricity", true);
             c.Queue_ToggleRender("Sparkles", true);
         },
         [](auto& t, const std::string& log) {
             EXPECT_EQ(log, "");
             EXPECT_EQ(t.m_app.m_interface.m_mode, BuildModes::ModeTopLevel);
             EXPECT_TRUE(t.m_app.m_worldRenderer.m_electricityOverlay);
         }},
        {"an unknown equipment takes away what was held, without a drop",
         [](auto& t, Campaign& c) {
             // The holder starts with a baton; an unknown name clears the hands to 0, and the
             // Equipment count shows the baton was not dropped on the map.
             t.PutActor(3.5f, 3.5f, "Holder")->m_equipment = MaterialLibrary::LookupEquipmentId("Baton");
             c.Queue_GiveEquipment("Holder", "Banana");
         },
         [](auto& t, const std::string&) {
             EXPECT_EQ(dynamic_cast<Entity*>(t.Named("Holder"))->m_equipment, 0);
             EXPECT_EQ(t.CountObjects(WorldObject::TypeEquipment), 0);
         }},
        {"a known equipment is put in the hands",
         [](auto& t, Campaign& c) {
             t.PutActor(3.5f, 3.5f, "Holder");
             c.Queue_GiveEquipment("Holder", "Baton");
         },
         [](auto& t, const std::string&) {
             EXPECT_EQ(dynamic_cast<Entity*>(t.Named("Holder"))->m_equipment,
                       MaterialLibrary::LookupEquipmentId("Baton"));
         }},
        {"a sprite the bank lacks",
         [](auto& t, Campaign& c) {
             t.PutActor(3.5f, 3.5f, "Orvel");
             // A sprite name the bank lacks leaves m_sprite at -1.
             c.Queue_SetSprite("Orvel", "NoSuchSprite");
         },
         [](auto& t, const std::string&) { EXPECT_EQ(dynamic_cast<Actor*>(t.Named("Orvel"))->m_sprite, -1); }},
        {"shackles on, an unknown flag ignored",
         [](auto& t, Campaign& c) {
             t.PutActor(3.5f, 3.5f, "Orvel");
             c.Queue_SetFlag("Orvel", "Shackled", true);
             // Chained is not a flag the command acts on here; only Shackled's effect is checked.
             c.Queue_SetFlag("Orvel", "Chained", false);
         },
         [](auto& t, const std::string&) { EXPECT_TRUE(dynamic_cast<Entity*>(t.Named("Orvel"))->m_shackled); }},
        {"power off an electrical object; a plain one is left alone",
         [](auto& t, Campaign& c) {
             t.Put(WorldObject::TypeElectricChair, 6.5f, 6.5f, "Chair");
             t.Put(WorldObject::TypeBed, 9.5f, 6.5f, "Bed");
             // The chair's switch goes off; Power on the bed, which is not Electrical, writes
             // nothing to the log.
             c.Queue_Power("Chair", false);
             c.Queue_Power("Bed", false);
         },
         [](auto& t, const std::string& log) {
             EXPECT_EQ(log, "");
             EXPECT_FALSE(dynamic_cast<Electrical*>(t.Named("Chair"))->m_switch);
         }},
        {"damage from a named attacker",
         [](auto& t, Campaign& c) {
             t.PutActor(3.5f, 3.5f, "Victim");
             t.PutActor(4.5f, 3.5f, "Attacker");
             // With the attacker named, the victim records its id in m_attacker besides taking
             // damage.
             c.Queue_Damage("Victim", 0.5f, "Attacker");
         },
         [](auto& t, const std::string&) {
             auto* victim = dynamic_cast<Entity*>(t.Named("Victim"));
             EXPECT_GT(victim->m_damage, 0.0f);
             EXPECT_EQ(victim->m_attacker, t.Named("Attacker")->m_id);
         }},
        {"pick up a named object, then drop it",
         [](auto& t, Campaign& c) {
             t.PutActor(3.5f, 3.5f, "Carrier");
             t.Put(WorldObject::TypeBox, 4.5f, 3.5f, "Parcel");
             // Pickup by object name sets m_carrying to the parcel's id; the check then queues
             // "DROP" itself and runs the queue again to empty the hands.
             c.Queue_Pickup("Carrier", "Parcel");
         },
         [](auto& t, const std::string&) {
             auto* carrier = dynamic_cast<Entity*>(t.Named("Carrier"));
             EXPECT_EQ(carrier->m_carrying, t.Named("Parcel")->m_id);
             t.TheCampaign().Queue_Pickup("Carrier", "DROP");
             t.RunQueued();
             EXPECT_FALSE(carrier->IsCarryingSomething());
         }},
        {"a delivery of named items",
         [](auto&, Campaign& c) { c.Queue_Delivery("Brick", 3, "Evidence"); },
         [](auto& t, const std::string&) {
             // A delivery arrives by supply truck, and the name given to the items can be looked
             // up once the queue has run.
             EXPECT_GE(t.CountObjects(WorldObject::TypeSupplyTruck), 1);
             EXPECT_NE(t.Named("Evidence"), nullptr);
         }},
        {"a decal on the ground, hidden areas in either corner order, an unlock, game over",
         [](auto&, Campaign& c) {
             // The decal adds the one effect counted below.
             c.Queue_SpawnDecal(Vector2(4.5f, 4.5f), 2.0f, WorldPosition(1, 2), WorldPosition(2, 2));
             // Corners given max first are sorted per axis: (12, 9) and (4, 3) are stored as min
             // (4, 3), max (12, 9).
             c.Queue_HideArea("Vault", 12, 9, 4, 3);
             c.Queue_GameOver();
             // Last: its notice holds every command behind it.
             c.Queue_Unlock(2, 3);
         },
         [](auto& t, const std::string&) {
             EXPECT_EQ(t.TheWorld().m_effectsSystem->NumEffects(), 1);
             ASSERT_EQ(t.TheCampaign().m_hiddenAreas.size(), 1u);
             const CampaignHiddenArea& area = t.TheCampaign().m_hiddenAreas[0];
             EXPECT_EQ(area.m_name, "Vault");
             EXPECT_EQ(area.m_min, Vector2(4.0f, 3.0f));
             EXPECT_EQ(area.m_max, Vector2(12.0f, 9.0f));
             EXPECT_TRUE(t.TheCampaign().m_unlocks.IsUnlocked(2, 3));
             EXPECT_TRUE(t.TheWorld().m_gameOver);
         }},
    };
    for (const Case& test : cases)
    {
        // Each case runs SetUp again, so objects and queued commands never carry over; the trace
        // names the case in any failure.
        SCOPED_TRACE(test.name);
        SetUp();
        test.queue(*this, TheCampaign());
        test.check(*this, RunQueued());
    }
}

// Scripts write cells by hand; one off the map is refused, not clipped.
TEST_F(CampaignWorldCommandsTest, SpawnsAndWalksOffTheMapAreRefusedWithALine)
{
    // Cells -1 and 30 both lie outside 0 to 29; each refused command writes one error line and
    // changes nothing.
    Actor* walker = PutActor(3.5f, 3.5f, "Walker");
    const int objects = CountObjects(-1);
    TheCampaign().Queue_Spawn("Bed", "Lost", -1, 3);
    TheCampaign().Queue_Spawn("Baton", "Lost", 3, kSize);
    // Positions get the half-cell offset before the bound check: x -1 shows as -0.50, and y 29.6,
    // which lies in cell 29, becomes 30.10 and is refused.
    TheCampaign().Queue_SendEntityToPos("Walker", -1.0f, 5.0f, 0.0f, 0.0f, -1.0f);
    TheCampaign().Queue_SendEntityToPos("Walker", 5.0f, kSize - 0.4f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(RunQueued(), "Campaign ERROR : Spawn of 'Bed' refused: cell (-1, 3) lies off the map\n"
                           "Campaign ERROR : Spawn of 'Baton' refused: cell (3, 30) lies off the map\n"
                           "Campaign ERROR : SendEntityToPos refused for entity 'Walker': (-0.50, 5.50) lies off "
                           "the map\n"
                           "Campaign ERROR : SendEntityToPos refused for entity 'Walker': (5.50, 30.10) lies off "
                           "the map\n");
    // No object was added, and the walker neither moved nor got a target.
    EXPECT_EQ(CountObjects(-1), objects);
    EXPECT_FALSE(walker->m_aiSetTarget);
    EXPECT_EQ(walker->m_pos, Vector2(3.5f, 3.5f));
}

TEST_F(CampaignWorldCommandsTest, MisconductTakesBothCornersSoOneCellHoldsItsPrisoner)
{
    // Rectangle corners are inclusive cells: (4, 4, 4, 4) is the single cell of the prisoner at
    // 4.5, and (10, 5, 12, 9) reaches the one at 12.5, 9.5 but not the one at 13.5.
    Prisoner* alone = PutPrisoner(4.5f, 4.5f);
    Prisoner* corner = PutPrisoner(12.5f, 9.5f);
    Prisoner* outside = PutPrisoner(13.5f, 9.5f);
    TheCampaign().Queue_Misconduct(4, 4, 4, 4, "Fighting");
    TheCampaign().Queue_Misconduct(10, 5, 12, 9, "Rioting");
    // Hostile corners reach the whole map without overflowing.
    TheCampaign().Queue_Misconduct(INT32_MIN, INT32_MIN, -1, INT32_MAX, "Escaping");
    EXPECT_EQ(RunQueued(), "");
    EXPECT_EQ(alone->m_misbehavior, Prisoner::MisbehaviorFighting);
    EXPECT_EQ(corner->m_misbehavior, Prisoner::MisbehaviorRioting);
    EXPECT_EQ(outside->m_misbehavior, Prisoner::MisbehaviorNone);
}

TEST_F(CampaignWorldCommandsTest, PrisonersFillOnlyTheEmptyCellsWhollyInsideTheRectangle)
{
    // Four rooms lie wholly inside x 2 to 14, y 2 to 3; the fifth, at x 14 to 15, reaches past
    // that edge.
    Room* cells[] = {CellRoom(2, 2, 2, 2), CellRoom(5, 2, 2, 2), CellRoom(8, 2, 2, 2), CellRoom(11, 2, 2, 2)};
    Room* beyond = CellRoom(14, 2, 2, 2);
    // The occupant is assigned to the third room first, so only three rooms are empty and the log
    // counts 3 created.
    Prisoner* occupant = PutPrisoner(9.0f, 3.0f);
    TheWorld().AssignPrisonerToCell(occupant->m_id, cells[2]->m_id);

    TheCampaign().Queue_SpawnPrisoners(2, 2, 14, 3, "maxsec");
    EXPECT_EQ(RunQueued(), "Script command SpawnPrisoners created 3 prisoners\n");

    // Three spawned prisoners plus the occupant.
    EXPECT_EQ(CountObjects(WorldObject::TypeEntityPrisoner), 4);
    for (Room* cell : cells)
    {
        // Each room's m_entity names its prisoner; the occupant keeps its room and is exempt from
        // the spawn settings checked below.
        auto* prisoner = dynamic_cast<Prisoner*>(TheWorld().GetObject(cell->m_entity));
        ASSERT_NE(prisoner, nullptr);
        if (prisoner == occupant)
            continue;
        // "maxsec" gives CategoryMaxSec; new prisoners are unshackled, bound to their room and
        // placed in its first column.
        EXPECT_EQ(prisoner->m_category, Prisoner::CategoryMaxSec);
        EXPECT_FALSE(prisoner->m_shackled);
        EXPECT_EQ(prisoner->m_cell, cell->m_id);
        EXPECT_EQ(static_cast<int>(prisoner->m_pos.x), cell->m_minX);
    }
    // The room crossing the rectangle's edge stays empty.
    EXPECT_EQ(TheWorld().GetObject(beyond->m_entity), nullptr);
}

// Two actors heading for the same cell drop it once; every other cell
// around the object stays a choice, and the walker faces the object.
TEST_F(CampaignWorldCommandsTest, AWalkToAnObjectEndsBesideItClearOfOtherActors)
{
    Put(WorldObject::TypeElectricChair, 10.5f, 10.5f, "Chair");
    for (const char* name : {"Guard1", "Guard2"})
        PutActor(20.5f, 20.5f, name)->m_dest.Set(9.5f, 9.5f);
    Actor* walker = PutActor(3.5f, 3.5f, "Walker");
    std::set<std::pair<int, int>> chosen;
    // Sixty runs give the choice room to land on every free neighbour; the set gathers the
    // distinct cells picked.
    for (int i = 0; i < 60; ++i)
    {
        TheCampaign().Queue_SendEntityToObject("Walker", "Chair", 1.0f);
        RunQueued();
        ASSERT_TRUE(walker->m_aiSetTarget);
        chosen.insert({static_cast<int>(walker->m_dest.x), static_cast<int>(walker->m_dest.y)});
        // The facing must be the unit vector from the chosen cell toward the chair at (10.5,
        // 10.5); only its x is compared.
        const Vector2 facing = Vector2(10.5f, 10.5f) - walker->m_dest;
        EXPECT_NEAR(walker->m_aiFacing.x, facing.x / facing.Mag(), 1e-4f);
    }
    // Of the eight cells around the chair's cell, the one the guards hold is never picked and the
    // other seven all are.
    EXPECT_EQ(chosen.count({9, 9}), 0u);
    EXPECT_EQ(chosen.size(), 7u);

    TheCampaign().Queue_SendEntityToObject("Walker", "Nothing", 1.0f);
    // A missing object name writes an error line.
    EXPECT_EQ(RunQueued(), "Campaign ERROR : SendEntityToObject failed for entity 'Walker', object 'Nothing'\n");
}

TEST(CampaignWorldCommandsWithoutMapTest, WorldCommandsWaitForNoMapAndSaySo)
{
    // The App gets a campaign but no world.
    App app;
    app.m_campaign = new Campaign("Test");
    app.m_campaign->Queue_Spawn("Bed", "Lost", 1, 1);
    app.m_campaign->Queue_HideArea("Vault", 1, 1, 2, 2);
    testing::internal::CaptureStderr();
    // One Update per command: the Spawn is discarded with a message, while HideArea, which needs
    // no map, still records its area.
    app.m_campaign->Update(0.0f);
    app.m_campaign->Update(0.0f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Campaign : the Spawn command needs a map, discarding\n");
    EXPECT_EQ(app.m_campaign->m_hiddenAreas.size(), 1u);
}

}  // namespace
