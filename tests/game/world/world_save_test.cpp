/*
 * Checks how a world is written to a Directory tree and read back from it: which cells and objects
 * are saved, how damaged or malformed entries are skipped or refused, how old maps are repaired
 * and how a saved tree is resized. The WorldSaveTest fixture deletes and replaces the
 * application's world on every Load, so tests keep ObjectIds rather than object pointers across a
 * Reload and look the objects up again afterwards. ObjectId::s_nextUniqueId is a static counter
 * shared by every world, which is why several tests read or reset it around a load.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door_load_keys.h"
#include "save_text.h"
#include "tosser/directory.h"
#include "tosser/directory_data.h"
#include "world/actor.h"
#include "world/container.h"
#include "world/people/entity.h"
#include "world/equipment.h"
#include "world/garbage.h"
#include "world/material_library.h"
#include "world/meal.h"
#include "world/people/prisoner.h"
#include "world/prop.h"
#include "world/room.h"
#include "world/stack.h"
#include "world/work/construction_system.h"
#include "world_fixture.h"

namespace
{

// Builds on WorldFixture's world and adds helpers that write it to a tree, read a tree into a new
// world, and look objects up by slot.
class WorldSaveTest : public WorldFixture
{
protected:
    // As in every map of the game, objects are placed by their centre.
    void SetUp() override
    {
        WorldFixture::SetUp();
        // Set after the base SetUp so every tree written here carries the centre-aligned flag; the
        // old-map test removes that key to make a tree look old.
        m_world->m_objectsCentreAligned = true;
    }

    // The fixture's world written into a fresh tree.
    void WriteTree(Directory& root) { m_world->Write(&root); }

    // Replaces the fixture's world by a new one read from the tree, as the
    // application does when it loads a map.
    bool Load(Directory& root)
    {
        // The application and the fixture point at the same world, so both pointers are replaced
        // together; any WorldObject or Room pointer taken before this call is left dangling.
        delete m_app.m_world;
        m_world = new World;
        m_app.m_world = m_world;
        return m_world->Read(&root);
    }

    // Saves the world and loads it back.
    void Reload()
    {
        Directory root;
        WriteTree(root);
        // ASSERT in a void helper only returns from the helper, so a failed load still lets the
        // calling test continue with the new, empty world.
        ASSERT_TRUE(Load(root));
    }

    // The slot's object, null for a free slot.
    WorldObject* Slot(int index) { return m_world->m_objects.ValidIndex(index) ? m_world->m_objects[index] : nullptr; }
};

// With a 2 by 1 grid, only cell (1, 0) differs from the defaults, so exactly one entry is
// expected, named "x y" and holding only the changed field.
TEST_F(WorldSaveTest, OnlyCellsWithChangedValuesAreWrittenNamedByPosition)
{
    MakeWorld(2, 1);
    m_world->GetCell(1, 0)->m_condition = 50.0f;

    Directory cells;
    m_world->WriteCells(&cells);

    // The untouched cell (0, 0) must produce no entry at all, not an empty one.
    ASSERT_EQ(cells.NumDirectorySlots(), 1);
    Directory* entry = cells.GetDirectoryAt(0);
    EXPECT_EQ(entry->GetName(), "1 0");
    ASSERT_EQ(entry->NumDataSlots(), 1);
    EXPECT_EQ(entry->GetDataAt(0)->GetName(), "Con");
    EXPECT_FLOAT_EQ(entry->GetDataFloat("Con"), 50.0f);
}

TEST_F(WorldSaveTest, ObjectsComeBackInTheirSlotsWithFreeSlotsKept)
{
    // Five boxes go into slots 0 to 4 at x = 2.5 to 6.5, so the box in slot 3 sits at x = 5.5.
    for (int i = 0; i < 5; ++i)
        Place(WorldObject::TypeBox, 2.5f + i, 3.5f);
    ObjectId kept1 = Slot(1)->m_id;
    ObjectId kept3 = Slot(3)->m_id;
    for (int i : {0, 2, 4})
        m_world->RemoveObject(Slot(i)->m_id);

    Reload();

    // Size still counts the freed slots: the array keeps its length of 5 and slots 0, 2 and 4 come
    // back empty rather than being packed together.
    EXPECT_EQ(m_world->m_objects.Size(), 5);
    for (int i : {0, 2, 4})
        EXPECT_EQ(Slot(i), nullptr) << "slot " << i;
    ASSERT_NE(m_world->GetObject(kept1), nullptr);
    ASSERT_NE(m_world->GetObject(kept3), nullptr);
    EXPECT_FLOAT_EQ(m_world->GetObject(kept3)->m_pos.x, 5.5f);

    // The first free slot, 0, is reused, but with a serial above every serial loaded, so the new
    // id cannot match an id the save handed out earlier.
    WorldObject* added = Place(WorldObject::TypeBox, 1.5f, 1.5f);
    EXPECT_EQ(added->m_id.m_index, 0);
    EXPECT_GT(added->m_id.m_uniqueId, kept3.m_uniqueId);
}

// Each object entry is written under a name built from its slot index, and the loader is expected
// to trust that name over the damaged fields inside the entry.
TEST_F(WorldSaveTest, EntriesAreSettledIntoTheSlotTheyAreReadInto)
{
    Place(WorldObject::TypeBox, 2.5f, 2.5f);
    Place(WorldObject::TypeBox, 3.5f, 2.5f);
    Place(WorldObject::TypeBox, 4.5f, 2.5f);
    Directory root;
    WriteTree(root);
    Directory* objects = root.GetDirectory("Objects");
    // Slot 0 claims another slot's index, slot 1 has lost its serial and
    // slot 2 names a type that does not exist.
    objects->GetDirectory("[i 0]")->CreateData("Id.i", 7);
    objects->GetDirectory("[i 1]")->RemoveData("Id.u");
    objects->GetDirectory("[i 2]")->CreateData("Type", "Spaceship");

    ASSERT_TRUE(Load(root));

    // Slot 0 keeps index 0 despite its written Id.i of 7, and slot 1 gets a fresh serial that
    // differs from slot 0's; both must still be found through GetObject.
    for (int i : {0, 1})
    {
        WorldObject* object = Slot(i);
        ASSERT_NE(object, nullptr) << "slot " << i;
        EXPECT_EQ(object->m_id.m_index, i);
        EXPECT_EQ(m_world->GetObject(object->m_id), object) << "slot " << i;
    }
    EXPECT_NE(Slot(0)->m_id.m_uniqueId, Slot(1)->m_id.m_uniqueId);
    // The unknown type gives no object, and the slot stays free instead of failing the whole load.
    EXPECT_EQ(Slot(2), nullptr);
}

// Serials are gathered from the whole tree and not only from the object entries, so the counter
// ends above the largest serial found anywhere.
TEST_F(WorldSaveTest, IdCounterEndsAboveEverySerialInTheFile)
{
    Place(WorldObject::TypeBox, 2.5f, 2.5f);
    Directory root;
    WriteTree(root);
    // A counter written lower than the serials it handed out, and a serial
    // kept deep inside a system's section.
    root.CreateData("ObjectId.next", 2);
    // Object serial 500 and the job's worker serial 900 both exceed the written counter of 2, so
    // the counter must end at 901 or higher.
    root.GetDirectory("Objects")->GetDirectory("[i 0]")->CreateData("Id.u", 500);
    root.GetDirectory("WorkQ")->AddDirectory("Job")->CreateData("Worker.u", 900);

    ASSERT_TRUE(Load(root));

    EXPECT_GE(ObjectId::s_nextUniqueId, 901);
    EXPECT_EQ(Slot(0)->m_id.m_uniqueId, 500);
    // A box placed after loading must not reuse 500 or 900.
    EXPECT_GE(Place(WorldObject::TypeBox, 3.5f, 3.5f)->m_id.m_uniqueId, 901);
}

// Each case damages one size or count that the loader needs before it can allocate anything; the
// load must fail and leave the world empty.
TEST_F(WorldSaveTest, TreesWithoutAUsableSizeAreRefusedUntouched)
{
    Place(WorldObject::TypeBox, 2.5f, 2.5f);
    Directory saved;
    WriteTree(saved);

    struct Case
    {
        const char* what;
        std::function<void(Directory&)> damage;
    };
    const std::vector<Case> cases = {
        {"no width", [](Directory& root) { root.RemoveData("NumCellsX"); }},
        {"no height", [](Directory& root) { root.RemoveData("NumCellsY"); }},
        {"zero width", [](Directory& root) { root.CreateData("NumCellsX", 0); }},
        {"negative height", [](Directory& root) { root.CreateData("NumCellsY", -3); }},
        {"huge width", [](Directory& root) { root.CreateData("NumCellsX", 100000); }},
        {"width as text", [](Directory& root) { root.CreateData("NumCellsX", "wide"); }},
        {"width as float", [](Directory& root) { root.CreateData("NumCellsX", 20.5f); }},
        {"no object count", [](Directory& root) { root.GetDirectory("Objects")->RemoveData("Size"); }},
        {"negative object count", [](Directory& root) { root.GetDirectory("Objects")->CreateData("Size", -1); }},
        {"huge object count",
         [](Directory& root) { root.GetDirectory("Objects")->CreateData("Size", 2000000000); }},
        {"huge room count", [](Directory& root) { root.GetDirectory("Rooms")->CreateData("Size", 50000000); }},
    };
    for (const Case& c : cases)
    {
        Directory root(&saved);
        c.damage(root);
        // The counter is read just before the load, so the test can check that a refused tree does
        // not move it.
        int counter = ObjectId::s_nextUniqueId;

        EXPECT_FALSE(Load(root)) << c.what;

        EXPECT_EQ(ObjectId::s_nextUniqueId, counter) << c.what;
        // No grid and no object slots may be left behind by a load that was refused.
        EXPECT_EQ(m_world->m_cells, nullptr) << c.what;
        EXPECT_EQ(m_world->m_objects.Size(), 0) << c.what;
    }
}

// Cell entries are named "x y". Only an entry with exactly two integers inside the grid is
// applied; text, three or one numbers, trailing characters and out-of-range positions are all
// ignored.
TEST_F(WorldSaveTest, CellEntriesWithoutAPositionOnTheGridAreSkipped)
{
    Directory root;
    WriteTree(root);
    Directory* cells = root.GetDirectory("Cells");
    for (const char* name : {"3 4", "x y", "3 4 5", "3", "4 5x", "-1 2", "99 2", "2 16"})
        cells->AddDirectory(name)->CreateData("Con", 10.0f);

    ASSERT_TRUE(Load(root));

    EXPECT_FLOAT_EQ(m_world->GetCell(3, 4)->m_condition, 10.0f);
    // All cells are counted so that a malformed name could not also change a cell, for example "4
    // 5x" being read as (4, 5).
    int changed = 0;
    for (int x = 0; x < m_world->m_numCellsX; ++x)
    {
        for (int y = 0; y < m_world->m_numCellsY; ++y)
            changed += m_world->GetCell(x, y)->m_condition == 10.0f ? 1 : 0;
    }
    EXPECT_EQ(changed, 1);
    EXPECT_FLOAT_EQ(m_world->GetCell(-1, 2)->m_condition, WorldCell::DefaultCondition);
}

// The tray is linked on both sides, person carrying and tray carried; the stray only names a
// carrier whose serial exists nowhere.
TEST_F(WorldSaveTest, CarriedObjectsStayWithTheirCarrier)
{
    WorldObject* person = Place(WorldObject::TypeEntityWorkman, 5.5f, 5.5f);
    WorldObject* tray = Place(WorldObject::TypeFoodTray, 5.5f, 5.5f);
    WorldObject* stray = Place(WorldObject::TypeFoodTray, 8.5f, 5.5f);
    dynamic_cast<Entity*>(person)->m_carrying = tray->m_id;
    tray->NotifyCarried(person->m_id);
    // Its carrier has gone: it is on the floor.
    stray->NotifyCarried(ObjectId(15, 99999));
    ObjectId trayId = tray->m_id;
    ObjectId strayId = stray->m_id;
    ObjectId personId = person->m_id;

    Reload();

    WorldObject* loadedTray = m_world->GetObject(trayId);
    ASSERT_NE(loadedTray, nullptr);
    EXPECT_EQ(loadedTray->m_type, WorldObject::TypeFoodTray);
    // The carrier link is checked through the ids captured before the reload, because the old
    // objects were deleted.
    EXPECT_EQ(loadedTray->m_carrierId, personId);
    EXPECT_TRUE(loadedTray->IsBeingCarried());
    ASSERT_NE(m_world->GetObject(strayId), nullptr);
    // A carrier id that resolves to no object is cleared on loading.
    EXPECT_FALSE(m_world->GetObject(strayId)->m_carrierId.IsValid());
}

// A carrier that is still there but no longer holds the object, a person's
// hands or a container's slots, lets go of it on loading; one that holds it
// keeps it.
TEST_F(WorldSaveTest, ObjectsTheirCarrierNoLongerHoldsAreDroppedOnLoading)
{
    // Three links are built: one held on both sides, and two that only the carried object records,
    // one to a person's hands and one to a fridge.
    WorldObject* person = Place(WorldObject::TypeEntityWorkman, 5.5f, 5.5f);
    WorldObject* fridge = Place(WorldObject::TypeFridge, 9.5f, 5.5f);
    WorldObject* loaded = Place(WorldObject::TypeBench, 1.5f, 1.5f);
    // LoadObjectInto sets both sides, putting the bench in slot 0 of the fridge, so this link must
    // survive the reload.
    fridge->LoadObjectInto(loaded->m_id, 0);
    ASSERT_TRUE(fridge->IsCarrying(loaded->m_id));
    WorldObject* handsLetGo = Place(WorldObject::TypeFoodTray, 5.5f, 5.5f);
    // Only the tray records this carrier; the person's m_carrying is never set, so on loading the
    // person does not hold it.
    handsLetGo->NotifyCarried(person->m_id);
    WorldObject* slotLetGo = Place(WorldObject::TypeBench, 9.5f, 5.5f);
    // The bench claims the fridge, but no slot of the fridge holds it.
    slotLetGo->NotifyLoadedInto(fridge->m_id);
    ASSERT_TRUE(handsLetGo->IsBeingCarried());
    ASSERT_TRUE(slotLetGo->m_carrierId == fridge->m_id);
    const ObjectId fridgeId = fridge->m_id;
    const ObjectId loadedId = loaded->m_id;
    const ObjectId handsId = handsLetGo->m_id;
    const ObjectId slotId = slotLetGo->m_id;

    Reload();

    EXPECT_TRUE(m_world->GetObject(loadedId)->m_carrierId == fridgeId);
    for (const ObjectId& id : {handsId, slotId})
    {
        WorldObject* object = m_world->GetObject(id);
        ASSERT_NE(object, nullptr);
        EXPECT_FALSE(object->m_carrierId.IsValid()) << object->m_type;
        EXPECT_FALSE(object->IsBeingCarried()) << object->m_type;
    }
}

// The tree is written from the current world and then stripped of the centre-aligned flag and the
// origin, so the loader treats it as an old map and repairs it.
TEST_F(WorldSaveTest, OldMapsAreRepairedOnceAndThenLoadUnchanged)
{
    // Written as an old map: objects by their top-left corner, no origin.
    WorldObject* board = Place(WorldObject::TypeIroningBoard, 10.0f, 4.0f);
    // Centred by its one-cell template it lands on a cell boundary: an old
    // two-cell door.
    WorldObject* door = Place(WorldObject::TypeJailDoor, 6.5f, 3.0f);
    // Both prisoners carry a knife; only the fighting one should keep it once the old map is
    // repaired with misconduct enabled.
    auto* idle = dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 12.0f, 10.0f));
    auto* fighting = dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 14.0f, 10.0f));
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(fighting, nullptr);
    idle->m_equipment = MaterialLibrary::EquipmentKnife;
    fighting->m_equipment = MaterialLibrary::EquipmentKnife;
    fighting->m_misbehavior = Prisoner::MisbehaviorFighting;
    m_world->m_enabledMisconduct = true;
    ObjectId boardId = board->m_id;
    ObjectId doorId = door->m_id;
    ObjectId idleId = idle->m_id;
    ObjectId fightingId = fighting->m_id;
    Directory old;
    WriteTree(old);
    old.RemoveData("ObjectsCentreAligned");
    old.RemoveData("OriginW");
    old.RemoveData("OriginH");

    ASSERT_TRUE(Load(old));

    // The board written at the top-left corner (10.0, 4.0) is expected at its centre, (11.5, 4.5),
    // once repaired.
    EXPECT_FLOAT_EQ(m_world->GetObject(boardId)->m_pos.x, 11.5f);
    EXPECT_FLOAT_EQ(m_world->GetObject(boardId)->m_pos.y, 4.5f);
    // The door's y of 3.0 falls on a cell boundary when centred, so the loader turns it into the
    // large, two-cell door.
    EXPECT_EQ(m_world->GetObject(doorId)->m_type, WorldObject::TypeJailDoorLarge);
    EXPECT_EQ(dynamic_cast<Entity*>(m_world->GetObject(idleId))->m_equipment, 0);
    EXPECT_EQ(dynamic_cast<Entity*>(m_world->GetObject(fightingId))->m_equipment, MaterialLibrary::EquipmentKnife);
    // Without a saved origin, the origin is taken to cover the whole map, kWidth by kHeight.
    EXPECT_EQ(m_world->m_originW, kWidth);
    EXPECT_EQ(m_world->m_originH, kHeight);
    EXPECT_TRUE(m_world->m_objectsCentreAligned);

    // Door load keys are stripped from both texts before comparing, so only the repairs themselves
    // must settle after the first load; a second load must change nothing else.
    std::string once = WithoutDoorLoadKeys(SavedText(*m_world));
    Reload();
    EXPECT_EQ(WithoutDoorLoadKeys(SavedText(*m_world)), once);
}

// The saved room is expected to come back with its id, type and cells, while a cell naming a room
// that does not exist is left without one.
TEST_F(WorldSaveTest, RoomsAreRebuiltFromTheirCells)
{
    // The kitchen zone is painted one cell at a time over the 2 by 2 block x 3 to 4, y 5 to 6, so
    // the room should hold 4 cells.
    for (int x = 3; x <= 4; ++x)
        for (int y = 5; y <= 6; ++y)
            MaterialLibrary::ApplyZone(x, y, MaterialLibrary::ZoneKitchen, false);
    // A cell naming a room that is gone.
    m_world->GetCell(10, 10)->m_room = ObjectId(7, 77777);
    Room* kitchen = m_world->GetRoom(MaterialLibrary::ZoneKitchen);
    ASSERT_NE(kitchen, nullptr);
    ObjectId kitchenId = kitchen->m_id;

    Reload();

    Room* loaded = m_world->GetRoom(kitchenId);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_roomType, MaterialLibrary::ZoneKitchen);
    // Exactly the four painted cells must belong to the room after loading, so no cell is dropped
    // and none is added.
    EXPECT_EQ(loaded->m_cells.Size(), 4);
    EXPECT_EQ(m_world->GetCell(10, 10)->GetRoom(), nullptr);
}

// Many object kinds are given unusual state, and the saved text before and after a full reload
// must match character for character.
TEST_F(WorldSaveTest, AFurnishedPrisonSavesAgainAsItWasLoaded)
{
    auto* pile = dynamic_cast<Stack*>(Place(WorldObject::TypeStack, 2.5f, 2.5f));
    auto* box = dynamic_cast<Container*>(Place(WorldObject::TypeBox, 3.5f, 2.5f));
    auto* meal = dynamic_cast<Meal*>(Place(WorldObject::TypeMeal, 4.5f, 2.5f));
    auto* bag = dynamic_cast<Garbage*>(Place(WorldObject::TypeGarbage, 5.5f, 2.5f));
    auto* knife = dynamic_cast<Equipment*>(Place(WorldObject::TypeEquipment, 6.5f, 2.5f));
    auto* prop = dynamic_cast<Prop*>(Place(WorldObject::TypeProp, 7.5f, 2.5f));
    auto* actor = dynamic_cast<Actor*>(Place(WorldObject::TypeEntityActor, 8.5f, 2.5f));
    auto* cook = dynamic_cast<Entity*>(Place(WorldObject::TypeEntityCook, 9.5f, 2.5f));
    auto* tray = dynamic_cast<Meal*>(Place(WorldObject::TypeMeal, 9.5f, 2.5f));
    // Each object is checked because each dynamic_cast yields null if Place made a different
    // class.
    ASSERT_TRUE(pile && box && meal && bag && knife && prop && actor && cook && tray);
    pile->m_contents = WorldObject::TypeBrick;
    pile->AddItems(7);
    box->m_contents = WorldObject::TypeBed;
    meal->m_quantity = 30.0f;
    meal->NotifyDropped();
    bag->m_weight = 4.0f;
    knife->m_vel.Set(0.5f, -0.25f);
    knife->SetToAutoRemove();
    prop->m_scale = 1.5f;
    actor->m_permitPlayerControl = true;
    tray->m_quantity = 60.0f;
    cook->m_carrying = tray->m_id;
    tray->NotifyCarried(cook->m_id);
    // Need providers, which loading registers afresh.
    Place(WorldObject::TypeBed, 12.5f, 6.0f);
    // The bed and the yard give providers, which loading registers again and which take new
    // serials from the shared counter.
    MaterialLibrary::SetZone(12, 10, 3, 3, MaterialLibrary::ZoneYard);
    m_world->m_timeIndex = 123456.789;
    // A current map, which needs no repairs.
    m_world->m_originW = kWidth;
    m_world->m_originH = kHeight;
    std::string saved = SavedText(*m_world);
    int counter = ObjectId::s_nextUniqueId;

    // ReloadWorld swaps the application's world, so the fixture's m_world is refreshed from it on
    // the next line.
    ASSERT_TRUE(ReloadWorld(m_app));
    m_world = m_app.m_world;

    // Only the id counter moves on: the providers' records took new serials.
    EXPECT_GT(ObjectId::s_nextUniqueId, counter);
    // The counter is put back to its value from before the reload so that it does not show up as a
    // difference in the saved text.
    ObjectId::s_nextUniqueId = counter;
    // FirstDifference gives an empty string when the two texts match.
    EXPECT_EQ(FirstDifference(saved, SavedText(*m_world)), "");
}

// Loading a tree with the Visibility section and one without it must give the same world, shown by
// identical saved text.
TEST_F(WorldSaveTest, TheVisibilitySectionIsWrittenButNeverRead)
{
    m_world->m_enabledVisibility = true;
    Directory with;
    WriteTree(with);
    ASSERT_NE(with.GetDirectory("Visibility"), nullptr);
    Directory without(&with);
    without.RemoveDirectory("Visibility");

    // Both loads go through the fixture's Load, which replaces the world each time, so the second
    // save reflects only the tree without Visibility.
    ASSERT_TRUE(Load(with));
    std::string fromWith = SavedText(*m_world);
    ASSERT_TRUE(Load(without));
    EXPECT_EQ(SavedText(*m_world), fromWith);
}

// A hand-built tree is shifted by 50 cells in x and 3 in y while the grid grows to 150 by 120.
// Positions in cell sections and float position fields move; other data is left alone.
TEST(ResizedSavedWorld, MovesEveryPositionWithTheGrid)
{
    Directory root;
    root.CreateData("NumCellsX", 100);
    root.CreateData("NumCellsY", 80);
    root.CreateData("OriginW", 100);
    root.AddDirectory("Cells")->AddDirectory("3 4")->CreateData("Con", 10.0f);
    root.GetDirectory("Cells")->AddDirectory("not a cell");
    Directory* object = root.AddDirectory("Objects")->AddDirectory("[i 0]");
    object->CreateData("Pos.x", 10.5f);
    object->CreateData("Pos.y", 4.5f);
    object->CreateData("Dest.x", 2);  // an integer: only floats of that name move
    object->CreateData("x", 7);
    object->CreateData("TopLeft.y", 9);
    object->AddDirectory("5 6");  // named like a cell, but not in a cell section
    root.AddDirectory("Electricity")->AddDirectory("5 6");

    // The arguments are the new width and height followed by the x and y offsets, as the
    // expectations below show.
    World::ResizedSavedWorld(&root, 150, 120, 50, 3);

    EXPECT_EQ(root.GetDataInt("NumCellsX"), 150);
    EXPECT_EQ(root.GetDataInt("NumCellsY"), 120);
    // OriginW keeps its written value of 100: the origin is not moved with the grid.
    EXPECT_EQ(root.GetDataInt("OriginW"), 100);
    // "3 4" becomes "53 7" (3 + 50, 4 + 3). "not a cell" is kept as written, and cell-named
    // entries in other sections such as Electricity move as well: "5 6" becomes "55 9".
    EXPECT_NE(root.GetDirectory("Cells/53 7"), nullptr);
    EXPECT_NE(root.GetDirectory("Cells/not a cell"), nullptr);
    EXPECT_NE(root.GetDirectory("Electricity/55 9"), nullptr);
    // Pos.x 10.5 + 50 = 60.5 and Pos.y 4.5 + 3 = 7.5.
    EXPECT_FLOAT_EQ(object->GetDataFloat("Pos.x"), 60.5f);
    EXPECT_FLOAT_EQ(object->GetDataFloat("Pos.y"), 7.5f);
    EXPECT_EQ(object->GetDataInt("Dest.x"), 2);
    // The integer fields x and TopLeft.y are shifted as well: 7 + 50 = 57 and 9 + 3 = 12.
    EXPECT_EQ(object->GetDataInt("x"), 57);
    EXPECT_EQ(object->GetDataInt("TopLeft.y"), 12);
    EXPECT_NE(object->GetDirectory("5 6"), nullptr);
}

// Construction must keep off the road next to the prison's right edge, both when the origin is
// read back and when an old map leaves it to be worked out.
TEST_F(WorldSaveTest, ALoadedMapKeepsBuildingOffItsRoad)
{
    const struct
    {
        const char* what;
        bool withOrigin;
        int roadX;
    } cases[] = {
        // The origin read back: a prison narrower than the map.
        {"saved origin", true, kWidth - 4 - World::RoadOffsetX},
        // An old map without one spans the whole map, which is only known
        // once the grid is built.
        {"old map", false, kWidth - World::RoadOffsetX},
    };
    // Each case rewrites the origin before writing, because the previous case's Load replaced the
    // world.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_world->m_originX = 0;
        m_world->m_originW = kWidth - 4;
        m_world->m_originH = kHeight;
        Directory root;
        WriteTree(root);
        if (!c.withOrigin)
        {
            root.RemoveData("OriginW");
            root.RemoveData("OriginH");
        }
        ASSERT_TRUE(Load(root));
        const ConstructionSystem& construction = *m_world->m_constructionSystem;
        // The loop checks one column before the road and one column after it, so both edges are
        // tested: if roadX were 60, only x = 60 to 64 would be blocked, and 59 and 65 would be
        // free.
        for (int x = c.roadX - 1; x <= c.roadX + 5; ++x)
        {
            const bool road = x >= c.roadX && x < c.roadX + 5;
            EXPECT_EQ(construction.IsBlockedArea(x, kHeight / 2), road) << x;
        }
    }
}

// The written tree is resized by 5 and 2 cells before loading, so saved cells and objects should
// appear shifted on the larger grid.
TEST_F(WorldSaveTest, AResizedSaveLoadsAsTheLargerMap)
{
    Place(WorldObject::TypeBox, 2.5f, 3.5f);
    m_world->GetCell(3, 4)->m_condition = 10.0f;
    Directory root;
    WriteTree(root);

    World::ResizedSavedWorld(&root, kWidth + 5, kHeight + 2, 5, 2);
    ASSERT_TRUE(Load(root));

    EXPECT_EQ(m_world->m_numCellsX, kWidth + 5);
    EXPECT_EQ(m_world->m_numCellsY, kHeight + 2);
    // Cell (3, 4) reappears at (3 + 5, 4 + 2) = (8, 6), and its old position holds the default
    // condition.
    EXPECT_FLOAT_EQ(m_world->GetCell(8, 6)->m_condition, 10.0f);
    EXPECT_FLOAT_EQ(m_world->GetCell(3, 4)->m_condition, WorldCell::DefaultCondition);
    ASSERT_NE(Slot(0), nullptr);
    // The box at (2.5, 3.5) reappears at (7.5, 5.5).
    EXPECT_FLOAT_EQ(Slot(0)->m_pos.x, 7.5f);
    EXPECT_FLOAT_EQ(Slot(0)->m_pos.y, 5.5f);
}

}  // namespace

namespace
{
// A long game's clock goes out as a plain number with every digit a double
// needs, and comes back exactly.
TEST_F(WorldSaveTest, TheClockIsSavedAsAnExactNumber)
{
    // 90 days of minutes, 129600, plus a power-of-two fraction and a tiny part that would be lost
    // if fewer digits were written.
    const double clock = 90.0 * 24 * 60 + 0.015625 + 1.0e-7;
    m_world->m_timeIndex = clock;
    std::string text = SavedText(*m_world);
    size_t line = text.find("TimeIndex");
    ASSERT_NE(line, std::string::npos);
    std::string entry = text.substr(line, text.find('\n', line) - line);
    // A quote in the entry would mean the clock was written as text rather than as a number.
    EXPECT_EQ(entry.find('"'), std::string::npos) << entry;

    Directory root;
    ASSERT_TRUE(ParseTree(text, root));
    // The parsed entry must come back as a float, so Load reads it as a number.
    EXPECT_EQ(root.GetData("TimeIndex")->GetType(), DirectoryData::TypeFloat);
    ASSERT_TRUE(Load(root));
    // An exact comparison, not EXPECT_DOUBLE_EQ, since every bit of the clock must survive the
    // round trip.
    EXPECT_EQ(m_world->m_timeIndex, clock);
    EXPECT_NE(SavedText(*m_world).find(entry), std::string::npos);
}
}  // namespace
