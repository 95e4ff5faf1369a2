#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tosser/directory.h"
#include "tosser/directory_data.h"
#include "world/material_library.h"
#include "world/people/prisoner.h"
#include "world/prop.h"
#include "world/stack.h"
#include "world_fixture.h"

namespace
{
using W = WorldObject;

constexpr int kWall = MaterialLibrary::MaterialConcreteWall;
constexpr int kFloor = MaterialLibrary::MaterialConcreteFloor;

// Template values these tests need (tests/data/world_object_materials.txt):
// Table 2 x 1 with 6 slots and render depth 2, Bin 2 slots, Toilet none,
// Fridge asking for 9, Bench toughness 2, Chair 0, Bed -2, Brick and Steel
// pile up to 10, Workman and Prisoner are entities, SupplyTruck 2 x 3,
// ConcreteWall blocks movement. They are put back after each test.
class WorldObjectTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        MaterialLibrary::ReadMaterials("tests/data/world_object_materials.txt");
    }

    void TearDown() override
    {
        WorldFixture::TearDown();
        MaterialLibrary::ReadMaterials("tests/data/world_object_materials_reset.txt");
        MaterialLibrary::ReadMaterials("data/materials.txt");
    }

    // Loaded into the container's slot; false when it was not loaded.
    bool Load(WorldObject* container, WorldObject* object, int slot)
    {
        container->LoadObjectInto(object->m_id, slot);
        return object->IsLoaded() && object->m_carrierId == container->m_id;
    }

    Stack* PlaceStack(int contents, int quantity, float x, float y)
    {
        Stack* stack = static_cast<Stack*>(Place(W::TypeStack, x, y));
        stack->m_contents = contents;
        stack->m_quantity = quantity;
        return stack;
    }

    void SetMaterial(int x, int y, int material, bool indoor = false)
    {
        m_world->GetCell(x, y)->m_material = material;
        m_world->GetCell(x, y)->m_indoor = indoor;
    }
};

std::vector<std::string> Keys(Directory& directory)
{
    std::vector<std::string> keys;
    for (int i = 0; i < directory.NumDataSlots(); ++i)
        if (DirectoryData* data = directory.GetDataAt(i))
            keys.push_back(data->GetName());
    return keys;
}

TEST_F(WorldObjectTest, FreshObjectWritesItsIdTypeAndPlacement)
{
    WorldObject* bed = Place(W::TypeBed, 3.5f, 4.5f);
    EXPECT_EQ(bed->m_or, Vector2(0.0f, 1.0f));
    EXPECT_FALSE(bed->m_carrierId.IsValid());
    for (const ObjectId& slot : bed->m_slots)
        EXPECT_FALSE(slot.IsValid());

    Directory directory;
    bed->Write(&directory);
    EXPECT_EQ(Keys(directory), (std::vector<std::string>{"Id.i", "Id.u", "Type", "Pos.x", "Pos.y"}));
    EXPECT_EQ(directory.GetDataString("Type"), "Bed");
}

TEST_F(WorldObjectTest, EveryKeyRoundTripsInRegistrationOrder)
{
    WorldObject* bin = Place(W::TypeBin, 8.5f, 8.5f);
    WorldObject* object = Place(W::TypeBench, 2.5f, 3.5f);
    object->m_subType = 3;
    object->m_or.Set(-1.0f, 0.0f);
    object->m_walls.Set(1.0f, -1.0f);
    object->m_damage = 0.25f;
    object->m_carried = 2;
    object->m_loaded = true;
    object->m_locked = true;
    object->m_garbage = true;
    object->m_name = "Old Sparky";
    object->m_hidden = true;
    object->m_carrierId = bin->m_id;
    for (int i = 0; i < W::MaxLoadSlots; ++i)
        object->m_slots[i] = ObjectId(10 + i, 100 + i);

    Directory directory;
    object->Write(&directory);
    std::vector<std::string> expected = {"Id.i",     "Id.u",    "Type",    "SubType", "Pos.x",       "Pos.y",
                                         "Or.x",     "Or.y",    "Walls.x", "Walls.y", "Damage",      "Carried",
                                         "Loaded",   "Locked",  "Garbage", "Name",    "Hidden",      "CarrierId.i",
                                         "CarrierId.u"};
    for (int i = 0; i < W::MaxLoadSlots; ++i)
    {
        expected.push_back("Slot" + std::to_string(i) + ".i");
        expected.push_back("Slot" + std::to_string(i) + ".u");
    }
    EXPECT_EQ(Keys(directory), expected);

    // As a load does: made from the type name, then read.
    WorldObject* copy = W::Create(W::GetTypeId(directory.GetDataString("Type")));
    ASSERT_NE(copy, nullptr);
    copy->Read(&directory);
    EXPECT_TRUE(copy->m_id == object->m_id);
    EXPECT_EQ(copy->m_type, W::TypeBench);
    EXPECT_EQ(copy->m_subType, 3);
    EXPECT_EQ(copy->m_pos, object->m_pos);
    EXPECT_EQ(copy->m_or, object->m_or);
    EXPECT_EQ(copy->m_walls, object->m_walls);
    EXPECT_FLOAT_EQ(copy->m_damage, 0.25f);
    EXPECT_EQ(copy->m_carried, 2);
    EXPECT_TRUE(copy->m_loaded && copy->m_locked && copy->m_garbage && copy->m_hidden);
    EXPECT_EQ(copy->m_name, "Old Sparky");
    EXPECT_TRUE(copy->m_carrierId == bin->m_id);
    for (int i = 0; i < W::MaxLoadSlots; ++i)
        EXPECT_TRUE(copy->m_slots[i] == ObjectId(10 + i, 100 + i)) << i;
    // Not in the world: its destructor must not touch the original's cells.
    copy->m_loaded = false;
    for (ObjectId& slot : copy->m_slots)
        slot.SetInvalid();
    delete copy;
}

TEST_F(WorldObjectTest, LoadsTakeFootprintCellsThenSitOnTheirContainer)
{
    // 2 x 1 centred on (5.0, 5.5): cells (4, 5) and (5, 5).
    WorldObject* table = Place(W::TypeTable, 5.0f, 5.5f);
    WorldObject* loads[3];
    for (WorldObject*& load : loads)
    {
        load = Place(W::TypeBench, 1.5f, 1.5f);
        ASSERT_TRUE(Load(table, load, W::FirstFreeSlot));
    }
    EXPECT_TRUE(table->m_slots[0] == loads[0]->m_id);
    EXPECT_TRUE(table->IsCarrying(loads[2]->m_id));
    EXPECT_EQ(loads[0]->m_pos, Vector2(4.5f, 5.5f));
    EXPECT_EQ(loads[1]->m_pos, Vector2(5.5f, 5.5f));
    // The footprint has no third cell: the load sits on the table, not at (0, 0).
    EXPECT_EQ(loads[2]->m_pos, Vector2(5.0f, 5.5f));
    EXPECT_EQ(loads[2]->m_or, Vector2(0.0f, 1.0f));

    // Loads follow their container every update.
    table->m_pos.Set(10.0f, 8.5f);
    table->Update(0.1f);
    EXPECT_EQ(loads[0]->m_pos, Vector2(9.5f, 8.5f));
    EXPECT_EQ(loads[2]->m_pos, Vector2(10.0f, 8.5f));

    // Turned sideways the footprint is 1 x 2: the cells run down the column.
    table->m_or.Set(1.0f, 0.0f);
    table->Update(0.1f);
    EXPECT_EQ(loads[0]->m_pos, Vector2(10.0f, 8.0f));
    EXPECT_EQ(loads[1]->m_pos, Vector2(10.0f, 9.0f));
    EXPECT_EQ(loads[1]->m_or, Vector2(1.0f, 0.0f));

    // Far off the grid, where a step of one cell is lost in a float, the
    // count of squares still ends: a slot it lacks leaves the load on it.
    table->m_pos.Set(3.0e7f, 5.5f);
    for (int slot : {-1, 2})
    {
        Vector2 pos(-1.0f, -1.0f);
        Vector2 facing;
        table->GetSlotPosition(slot, pos, facing);
        EXPECT_EQ(pos, table->m_pos) << slot;
    }
}

TEST_F(WorldObjectTest, FootprintTurnsWithTurningSpritesOnly)
{
    m_app.m_worldRenderer.LoadSpriteBanks();
    struct Case
    {
        int type;
        Vector2 facing;
        float w, h;
    };
    const Case cases[] = {
        {W::TypeTable, Vector2(0.0f, -1.0f), 2.0f, 1.0f},       // sprite Bed, rotate type 2
        {W::TypeTable, Vector2(-1.0f, 0.0f), 1.0f, 2.0f},
        {W::TypeOfficeDesk, Vector2(1.0f, 0.0f), 2.0f, 1.0f},  // sprite Accountant, rotate type 3
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << W::s_objectNames[c.type] << " facing " << c.facing.x);
        WorldObject* object = Place(c.type, 6.0f, 6.0f);
        object->m_or = c.facing;
        float x, y, w, h;
        object->GetBounds(x, y, w, h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(x, 6.0f - c.w / 2.0f);
        EXPECT_EQ(y, 6.0f - c.h / 2.0f);
    }

    // A prop is as large as it says, whatever its template.
    Prop* prop = static_cast<Prop*>(W::Create(W::TypeProp));
    prop->m_width = 3;
    prop->m_height = 2;
    prop->m_pos.Set(6.5f, 6.0f);
    m_world->AddObject(prop);
    float x, y, w, h;
    prop->GetBounds(x, y, w, h);
    EXPECT_EQ(Vector2(x, y), Vector2(5.0f, 5.0f));
    EXPECT_EQ(Vector2(w, h), Vector2(3.0f, 2.0f));
}

TEST_F(WorldObjectTest, LoadObjectIntoRefusesWhatItCannotHold)
{
    WorldObject* bin = Place(W::TypeBin, 5.5f, 5.5f);  // 2 slots
    WorldObject* a = Place(W::TypeBench, 1.5f, 1.5f);
    WorldObject* b = Place(W::TypeBench, 2.5f, 1.5f);
    WorldObject* c = Place(W::TypeBench, 3.5f, 1.5f);
    ASSERT_TRUE(Load(bin, a, W::FirstFreeSlot));
    ASSERT_TRUE(Load(bin, b, W::FirstFreeSlot));
    EXPECT_FALSE(Load(bin, c, W::FirstFreeSlot));  // full
    EXPECT_FALSE(Load(bin, c, 2));                  // beyond NumSlots
    EXPECT_FALSE(Load(bin, c, -1));
    bin->LoadObjectInto(ObjectId(), 0);            // no such object
    bin->LoadObjectInto(ObjectId(77, 12345), W::FirstFreeSlot);
    EXPECT_TRUE(bin->m_slots[0] == a->m_id);
    EXPECT_TRUE(bin->m_slots[1] == b->m_id);

    WorldObject* toilet = Place(W::TypeToilet, 7.5f, 5.5f);  // no slots
    EXPECT_FALSE(Load(toilet, c, W::FirstFreeSlot));
    EXPECT_FALSE(Load(toilet, c, 0));

    // A template asking for more slots than an object has gets only those.
    WorldObject* fridge = Place(W::TypeFridge, 9.5f, 5.5f);
    EXPECT_FALSE(Load(fridge, c, 7));
    for (int i = 0; i < W::MaxLoadSlots; ++i)
        ASSERT_TRUE(Load(fridge, Place(W::TypeBench, 1.5f, 9.5f), W::FirstFreeSlot));
    EXPECT_FALSE(Load(fridge, c, W::FirstFreeSlot));
    EXPECT_FALSE(c->IsLoaded());
}

TEST_F(WorldObjectTest, LoadingOntoAnOccupiedSlotPilesOrLeavesIt)
{
    WorldObject* bin = Place(W::TypeBin, 5.5f, 5.5f);

    // Two benches never pile: the first keeps its slot and stays loaded.
    WorldObject* bench = Place(W::TypeBench, 1.5f, 1.5f);
    WorldObject* otherBench = Place(W::TypeBench, 2.5f, 1.5f);
    ASSERT_TRUE(Load(bin, bench, 0));
    EXPECT_FALSE(Load(bin, otherBench, 0));
    EXPECT_TRUE(bin->m_slots[0] == bench->m_id);
    EXPECT_TRUE(bench->IsLoaded());
    EXPECT_TRUE(bench->m_carrierId == bin->m_id);

    // A brick joins the pile already in the slot.
    Stack* pile = PlaceStack(W::TypeBrick, 3, 3.5f, 1.5f);
    WorldObject* brick = Place(W::TypeBrick, 4.5f, 1.5f);
    ASSERT_TRUE(Load(bin, pile, 1));
    bin->LoadObjectInto(brick->m_id, 1);
    EXPECT_TRUE(bin->m_slots[1] == pile->m_id);
    EXPECT_EQ(pile->m_quantity, 4);
    EXPECT_TRUE(brick->m_delete);

    // Two loose bricks become a new pile, which takes the slot.
    WorldObject* fridgeBin = Place(W::TypeBin, 9.5f, 5.5f);
    WorldObject* first = Place(W::TypeBrick, 1.5f, 3.5f);
    WorldObject* second = Place(W::TypeBrick, 2.5f, 3.5f);
    ASSERT_TRUE(Load(fridgeBin, first, 0));
    fridgeBin->LoadObjectInto(second->m_id, 0);
    Stack* newPile = dynamic_cast<Stack*>(m_world->GetObject(fridgeBin->m_slots[0]));
    ASSERT_NE(newPile, nullptr);
    EXPECT_EQ(newPile->m_contents, W::TypeBrick);
    EXPECT_EQ(newPile->m_quantity, 2);
    EXPECT_TRUE(newPile->IsLoaded());
    EXPECT_TRUE(first->m_delete && second->m_delete);

    // A slot naming an object that has gone is free.
    WorldObject* bench3 = Place(W::TypeBench, 3.5f, 3.5f);
    fridgeBin->m_slots[1] = ObjectId(999, 424242);
    EXPECT_TRUE(Load(fridgeBin, bench3, 1));
}

TEST_F(WorldObjectTest, CarrierIsForgottenFiveUpdatesAfterItStopsCalling)
{
    WorldObject* workman = Place(W::TypeEntityWorkman, 2.5f, 2.5f);
    WorldObject* bench = Place(W::TypeBench, 2.5f, 3.5f);
    bench->NotifyCarried(workman->m_id);
    EXPECT_TRUE(bench->IsBeingCarried());
    for (int update = 1; update <= W::CarriedUpdates; ++update)
    {
        SCOPED_TRACE(update);
        bench->Update(0.1f);
        EXPECT_EQ(bench->m_carrierId.IsValid(), update < W::CarriedUpdates);
        EXPECT_EQ(bench->IsBeingCarried(), update < W::CarriedUpdates);
    }

    bench->NotifyCarried(workman->m_id);
    bench->NotifyDropped();
    EXPECT_FALSE(bench->IsBeingCarried());
    EXPECT_FALSE(bench->m_carrierId.IsValid());

    // Only people carry.
    WorldObject* bin = Place(W::TypeBin, 6.5f, 6.5f);
    bench->NotifyCarried(bin->m_id);
    EXPECT_FALSE(bench->IsBeingCarried());
}

TEST_F(WorldObjectTest, DamageIsDividedByToughnessAndClamped)
{
    struct Case
    {
        int type;
        float start;
        float amount;
        float expected;
    };
    const Case cases[] = {
        {W::TypeBench, 0.0f, 0.4f, 0.2f},   // toughness 2 halves a hit
        {W::TypeTable, 0.5f, 0.8f, 1.0f},   // never beyond destroyed
        {W::TypeTable, 0.3f, -0.5f, 0.0f},  // repairs never below intact
        {W::TypeChair, 0.0f, 0.3f, 0.3f},   // toughness 0: as for 1, not infinite
        {W::TypeBed, 0.0f, 0.3f, 0.3f},     // negative toughness: still a hit
        {W::TypeBed, 0.5f, -0.2f, 0.3f},    // and a repair still repairs
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << W::s_objectNames[c.type] << " " << c.start << " + " << c.amount);
        WorldObject* object = Place(c.type, 4.5f, 4.5f);
        object->m_damage = c.start;
        object->Damage(c.amount, nullptr);
        EXPECT_NEAR(object->m_damage, c.expected, 1e-6f);
        m_world->RemoveObject(object->m_id);
    }

    WorldObject* table = Place(W::TypeTable, 4.0f, 4.5f);
    table->Damage(0.7f, nullptr);
    EXPECT_TRUE(table->IsBroken());
    table->m_damage = 0.69f;
    EXPECT_FALSE(table->IsBroken());
}

TEST_F(WorldObjectTest, PositionIsClampedOntoTheGrid)
{
    WorldObject* bench = Place(W::TypeBench, -3.0f, 100.0f);
    EXPECT_EQ(bench->m_pos, Vector2(0.0f, kHeight - 1.0f));
    bench->Update(0.1f);
    EXPECT_EQ(bench->m_pos, Vector2(0.5f, kHeight - 1.0f));
    bench->m_pos.Set(kWidth + 4.0f, -1.0f);
    bench->Update(0.1f);
    EXPECT_EQ(bench->m_pos, Vector2(kWidth - 0.5f, 0.5f));

    // Where the update keeps him, a loaded man stays: else a save, a load
    // and a save would differ.
    WorldObject* man = Place(W::TypeEntityWorkman, kWidth - 0.6f, kHeight - 0.75f);
    EXPECT_EQ(man->m_pos, Vector2(kWidth - 0.6f, kHeight - 0.75f));
    // Nor where a push after the update's clamp left him, still on the map.
    WorldObject* pushed = Place(W::TypeEntityWorkman, kWidth - 0.02f, kHeight - 0.3f);
    EXPECT_EQ(pushed->m_pos, Vector2(kWidth - 0.02f, kHeight - 0.3f));
    // Off the map he is brought onto its last cell.
    WorldObject* off = Place(W::TypeEntityWorkman, static_cast<float>(kWidth), kHeight + 0.2f);
    EXPECT_EQ(off->m_pos, Vector2(kWidth - 1.0f, kHeight - 1.0f));
}

TEST_F(WorldObjectTest, RenderDepthLayersCarriedAndFallenObjects)
{
    WorldObject* table = Place(W::TypeTable, 5.0f, 5.5f);  // render depth 2
    table->Update(0.1f);
    EXPECT_FLOAT_EQ(table->m_renderDepth, 2000.0f + 5.5f - 0.5f);

    WorldObject* workman = Place(W::TypeEntityWorkman, 2.5f, 2.5f);
    WorldObject* bench = Place(W::TypeBench, 2.5f, 3.5f);
    bench->NotifyCarried(workman->m_id);
    bench->Update(0.1f);
    EXPECT_FLOAT_EQ(bench->m_renderDepth, 1500.0f + 3.5f - 0.25f);
    // Carried towards the top of the screen it goes behind him.
    workman->m_or.Set(0.0f, -1.0f);
    bench->NotifyCarried(workman->m_id);
    bench->Update(0.1f);
    EXPECT_FLOAT_EQ(bench->m_renderDepth, 3.5f - 0.25f);

    workman->m_damage = 0.8f;
    workman->Update(0.1f);
    EXPECT_FLOAT_EQ(workman->m_renderDepth, -1000.0f + 2.5f - 0.25f);

    // A load of a carried container is drawn over the carrier with it.
    workman->m_or.Set(0.0f, 1.0f);
    WorldObject* bin = Place(W::TypeBin, 6.5f, 6.5f);
    WorldObject* load = Place(W::TypeBench, 1.5f, 1.5f);
    ASSERT_TRUE(Load(bin, load, 0));
    bin->NotifyCarried(workman->m_id);
    load->Update(0.1f);
    EXPECT_FLOAT_EQ(load->m_renderDepth, 1500.0f + load->m_pos.y - 0.1f * load->m_pos.x);
}

TEST_F(WorldObjectTest, RemovingObjectsUnloadsBothWays)
{
    WorldObject* bin = Place(W::TypeBin, 5.5f, 5.5f);
    WorldObject* a = Place(W::TypeBench, 1.5f, 1.5f);
    WorldObject* b = Place(W::TypeBench, 2.5f, 1.5f);
    ASSERT_TRUE(Load(bin, a, 0));
    ASSERT_TRUE(Load(bin, b, 1));
    a->m_locked = true;

    m_world->RemoveObject(b->m_id);
    EXPECT_FALSE(bin->m_slots[1].IsValid());
    EXPECT_TRUE(bin->m_slots[0] == a->m_id);

    m_world->RemoveObject(bin->m_id);
    EXPECT_FALSE(a->IsLoaded());
    EXPECT_FALSE(a->m_carrierId.IsValid());
    EXPECT_FALSE(a->m_locked);
}

TEST_F(WorldObjectTest, NearestWallsAndWayOutOfAWall)
{
    WorldObject* bench = Place(W::TypeBench, 5.5f, 5.5f);
    bench->DetermineNearestWalls();
    EXPECT_EQ(bench->m_walls, Vector2(0.0f, 0.0f));

    SetMaterial(5, 4, kWall);
    SetMaterial(5, 6, kWall);  // the wall above wins
    SetMaterial(6, 5, kWall);
    bench->DetermineNearestWalls();
    EXPECT_EQ(bench->m_walls, Vector2(1.0f, -1.0f));

    // Tried column by column from the left; the indoor flag must match.
    SetMaterial(5, 5, kWall, true);
    SetMaterial(4, 4, kWall, true);
    SetMaterial(4, 5, kFloor, false);
    SetMaterial(4, 6, kFloor, true);
    bench->EnsureNotInWall();
    EXPECT_EQ(bench->m_pos, Vector2(4.5f, 6.5f));
    // Out of a wall it stays put.
    bench->EnsureNotInWall();
    EXPECT_EQ(bench->m_pos, Vector2(4.5f, 6.5f));
}

TEST_F(WorldObjectTest, InsideDeliveryTruckWhereTheTruckStands)
{
    Place(W::TypeSupplyTruck, 10.0f, 10.5f);  // cells 9-10, 9-11
    EXPECT_TRUE(Place(W::TypeBench, 9.5f, 11.5f)->IsInsideDeliveryTruck());
    EXPECT_FALSE(Place(W::TypeBench, 11.5f, 10.5f)->IsInsideDeliveryTruck());
}

TEST_F(WorldObjectTest, EntitiesStopWalkingWhenLockedDownOrLoaded)
{
    Entity* workman = static_cast<Entity*>(Place(W::TypeEntityWorkman, 2.5f, 2.5f));
    workman->m_dest.Set(8.5f, 8.5f);
    workman->m_vel.Set(0.3f, 0.0f);
    workman->m_aiSetTarget = true;
    workman->NotifyLockdown();
    EXPECT_EQ(workman->m_dest, Vector2(0.0f, 0.0f));
    EXPECT_EQ(workman->m_vel, Vector2(0.0f, 0.0f));
    EXPECT_FALSE(workman->m_aiSetTarget);

    workman->m_dest.Set(8.5f, 8.5f);
    WorldObject* truck = Place(W::TypeSupplyTruck, 10.0f, 10.5f);
    workman->NotifyLoadedInto(truck->m_id);
    EXPECT_TRUE(workman->IsLoaded());
    EXPECT_EQ(workman->m_dest, Vector2(0.0f, 0.0f));
}

TEST_F(WorldObjectTest, PrisonerMisbehavesOnlyWhenFreeToAndMisconductIsOn)
{
    Prisoner* prisoner = static_cast<Prisoner*>(Place(W::TypeEntityPrisoner, 3.5f, 3.5f));
    EXPECT_EQ(prisoner->m_category, Prisoner::CategoryNormal);  // None becomes Normal
    prisoner->m_misbehavior = Prisoner::MisbehaviorFighting;

    m_world->m_enabledMisconduct = false;
    EXPECT_FALSE(prisoner->IsMisbehaving());
    m_world->m_enabledMisconduct = true;
    EXPECT_TRUE(prisoner->IsMisbehaving());
    prisoner->m_shackled = true;
    EXPECT_FALSE(prisoner->IsMisbehaving());
    prisoner->m_shackled = false;
    prisoner->m_damage = 0.7f;
    EXPECT_FALSE(prisoner->IsMisbehaving());
    prisoner->m_damage = 0.0f;
    prisoner->m_misbehavior = Prisoner::MisbehaviorNone;
    EXPECT_FALSE(prisoner->IsMisbehaving());
}
}  // namespace
