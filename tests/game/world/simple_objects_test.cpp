/*
 * Tests the simple world object classes: boxes, piles, meals, garbage bags, equipment, props,
 * actors and medical beds. For each one the tests cover the keys it saves and how it behaves on
 * update. SimpleObjectsTest extends WorldFixture with helpers to place a pile and count live
 * objects. It can also round-trip the whole world through save text. Reload swaps m_world for the
 * loaded world, so objects are looked up again by id through Reloaded instead of through pointers
 * held from before.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "save_text.h"
#include "tosser/directory.h"
#include "tosser/directory_data.h"
#include "world/actor.h"
#include "world/container.h"
#include "world/equipment.h"
#include "world/garbage.h"
#include "world/material_library.h"
#include "world/meal.h"
#include "world/medical_bed.h"
#include "world/prop.h"
#include "world/stack.h"
#include "world_fixture.h"

namespace
{

using W = WorldObject;

class SimpleObjectsTest : public WorldFixture
{
protected:
    // Contents and quantity are set directly, with no checks, so tests can give a pile zero,
    // negative or invalid values.
    Stack* PlaceStack(int contents, int quantity, float x, float y)
    {
        auto* stack = static_cast<Stack*>(Place(W::TypeStack, x, y));
        stack->m_contents = contents;
        stack->m_quantity = quantity;
        return stack;
    }

    // Counts the occupied indices in the world's object array, that is, the live objects.
    int CountObjects() const
    {
        int count = 0;
        for (int i = 0; i < m_world->m_objects.Size(); ++i)
            count += m_world->m_objects.ValidIndex(i) ? 1 : 0;
        return count;
    }

    // Saves the world as map text and loads it back, as the application does.
    void Reload()
    {
        // ReloadWorld must succeed. m_world is then taken from the application again, since the
        // loaded world is what it now holds.
        ASSERT_TRUE(ReloadWorld(m_app));
        m_world = m_app.m_world;
    }

    // The dynamic_cast yields null if the id is gone or the object has another class.
    template <class T>
    T* Reloaded(const ObjectId& id)
    {
        return dynamic_cast<T*>(m_world->GetObject(id));
    }
};

std::string PlainText(Directory& directory)
{
    std::ostringstream text;
    directory.WritePlainText(text, -1, false);
    return text.str();
}

// --- keys -------------------------------------------------------------------

TEST_F(SimpleObjectsTest, OwnKeysAreWrittenByNameAndReadBack)
{
    // Each case sets some fields on a fresh object, then lists the key strings those fields must
    // produce when written.
    struct Case
    {
        int type;
        std::function<void(W*)> change;
        std::vector<std::pair<std::string, std::string>> written;  // key, value as the tree shows it
    };
    const Case cases[] = {
        {W::TypeBox,
         [](W* o) {
             auto* box = static_cast<Container*>(o);
             box->m_contents = W::TypeBrick;
             box->m_opened = true;
         },
         {{"Contents", "'Brick'"}, {"Opened", "[true]"}}},
        {W::TypeStack,
         [](W* o) {
             auto* stack = static_cast<Stack*>(o);
             stack->m_contents = W::TypeFoodTray;
             stack->m_quantity = 12;
         },
         {{"Contents", "'FoodTray'"}, {"Quantity", "12"}}},
        {W::TypeMeal, [](W* o) { static_cast<Meal*>(o)->m_quantity = 66.0f; }, {{"Quantity", "66.0"}}},
        {W::TypeGarbage,
         [](W* o) {
             auto* bag = static_cast<Garbage*>(o);
             bag->m_weight = 3.0f;
             bag->m_age = 12.5f;
         },
         {{"Weight", "3.0"}, {"Age", "12.5"}}},
        {W::TypeEquipment,
         [](W* o) {
             auto* item = static_cast<Equipment*>(o);
             item->m_equipmentType = MaterialLibrary::LookupEquipmentId("Knife");
             item->m_nextAnnounce = 4.0f;
             // Switching on self-removal also writes a 10.0 timer, as the expected keys show.
             item->SetToAutoRemove();
         },
         {{"EquipmentType", "'Knife'"},
          {"NextAnnounce", "4.0"},
          {"AutoRemove", "[true]"},
          {"AutoRemoveTimer", "10.0"}}},
        {W::TypeProp,
         [](W* o) {
             auto* prop = static_cast<Prop*>(o);
             prop->m_sprite = 341;  // "Tree"
             prop->m_width = 3;
             prop->m_scale = 2.0f;
             prop->m_blockMovement = false;
         },
         {{"Sprite", "'Tree'"}, {"Width", "3"}, {"Scale", "2.0"}, {"BlockMovement", "[false]"}}},
        {W::TypeEntityActor,
         [](W* o) {
             auto* actor = static_cast<Actor*>(o);
             actor->m_sprite = 343;  // "Tux"
             actor->m_permitPlayerControl = true;
             actor->m_pushFromOthers = true;
         },
         {{"Sprite", "'Tux'"}, {"PermitPlayerControl", "[true]"}, {"PushFromOthers", "[true]"}}},
    };
    // Each object is written and its keys are checked. A copy is then made from the saved Type and
    // read back, and writing the copy must give identical text, so nothing is lost in the round
    // trip.
    for (const Case& c : cases)
    {
        std::unique_ptr<W> object(W::Create(c.type));
        c.change(object.get());
        Directory saved;
        object->Write(&saved);
        for (const auto& [key, value] : c.written)
        {
            DirectoryData* data = saved.GetData(key);
            ASSERT_NE(data, nullptr) << W::s_objectNames[c.type] << " " << key;
            EXPECT_EQ(data->ToString(), value) << W::s_objectNames[c.type] << " " << key;
        }

        std::unique_ptr<W> copy(W::Create(W::GetTypeId(saved.GetDataString("Type"))));
        copy->Read(&saved);
        Directory again;
        copy->Write(&again);
        EXPECT_EQ(PlainText(again), PlainText(saved)) << W::s_objectNames[c.type];
    }
}

TEST_F(SimpleObjectsTest, DefaultsWriteNoKeysOfTheirOwn)
{
    for (int type : {W::TypeBox, W::TypeMeal, W::TypeGarbage, W::TypeMedicalBed, W::TypeEquipment, W::TypeProp})
    {
        std::unique_ptr<W> object(W::Create(type));
        Directory saved;
        object->Write(&saved);
        // A default object writes only its Type key and nothing of its own.
        EXPECT_EQ(saved.NumDataSlots(), 1) << W::s_objectNames[type];  // "Type" only
    }
}

// --- Stack --------------------------------------------------------------------

TEST_F(SimpleObjectsTest, TakenItemsLandInsideThePilesCell)
{
    struct Case
    {
        float x, y;
    };
    // The first two positions sit near opposite corners of cell (3, 7), so taken items must stay
    // in that cell from either edge.
    for (const Case& c : {Case{3.02f, 7.98f}, Case{3.98f, 7.02f}, Case{10.5f, 4.5f}})
    {
        Stack* stack = PlaceStack(W::TypeBrick, 40, c.x, c.y);
        // The pile's sub type must carry over to every item taken from it.
        stack->m_subType = 2;
        // Truncation gives the cell; for example, 3.98 becomes 3.
        float cellX = static_cast<float>(static_cast<int>(c.x));
        float cellY = static_cast<float>(static_cast<int>(c.y));
        // All 40 items are taken one at a time. Each must be a brick inside the pile's cell with a
        // unit-length orientation.
        for (int i = 0; i < 40; ++i)
        {
            W* item = m_world->GetObject(stack->TakeObject());
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->m_type, W::TypeBrick);
            EXPECT_EQ(item->m_subType, 2);
            EXPECT_GE(item->m_pos.x, cellX);
            EXPECT_LE(item->m_pos.x, cellX + 1.0f);
            EXPECT_GE(item->m_pos.y, cellY);
            EXPECT_LE(item->m_pos.y, cellY + 1.0f);
            EXPECT_NEAR(item->m_or.Mag(), 1.0f, 1e-4f);
        }
        EXPECT_EQ(stack->m_quantity, 0);
        // An emptied pile returns an invalid id.
        EXPECT_FALSE(stack->TakeObject().IsValid());
    }
}

TEST_F(SimpleObjectsTest, AnEmptyOrOverdrawnPileGoesInItsNextUpdate)
{
    struct Case
    {
        int quantity;
        bool kept;
    };
    // A quantity of 1 survives an update, while 0 and -3 are removed. The test removes the pile
    // afterwards in every case.
    for (const Case& c : {Case{1, true}, Case{0, false}, Case{-3, false}})
    {
        Stack* stack = PlaceStack(W::TypeBrick, c.quantity, 5.5f, 5.5f);
        ObjectId id = stack->m_id;
        m_world->Update(0.1f);
        EXPECT_EQ(m_world->GetObject(id) != nullptr, c.kept) << c.quantity;
        m_world->RemoveObject(id);
    }

    // The last item taken empties the pile, which then goes.
    Stack* stack = PlaceStack(W::TypeBrick, 1, 5.5f, 5.5f);
    ObjectId id = stack->m_id;
    // The pile goes, but the item already taken stays in the world.
    ObjectId item = stack->TakeObject();
    EXPECT_EQ(stack->m_quantity, 0);
    m_world->Update(0.1f);
    EXPECT_EQ(m_world->GetObject(id), nullptr);
    EXPECT_NE(m_world->GetObject(item), nullptr);
}

TEST_F(SimpleObjectsTest, NothingToTakeChangesOnlyTheLastAccess)
{
    struct Case
    {
        int contents;
        int quantity;
    };
    // Zero quantity, TypeNone contents and contents past NumObjects each yield nothing.
    for (const Case& c : {Case{W::TypeBrick, 0}, Case{W::TypeNone, 5}, Case{W::NumObjects + 3, 5}})
    {
        Stack* stack = PlaceStack(c.contents, c.quantity, 5.5f, 5.5f);
        // Zeroing the last access first makes its update to the current time index visible.
        stack->m_lastAccess = 0.0f;
        int objects = CountObjects();
        EXPECT_FALSE(stack->TakeObject().IsValid()) << c.contents;
        EXPECT_EQ(stack->m_quantity, c.quantity);
        EXPECT_EQ(CountObjects(), objects);
        // No quantity changes and no objects are made; only the last access moves to the current
        // time index.
        EXPECT_FLOAT_EQ(stack->m_lastAccess, static_cast<float>(m_world->m_timeIndex));
        m_world->RemoveObject(stack->m_id);
    }
}

TEST_F(SimpleObjectsTest, APileIsRecentlyAccessedForAnHourAfterItemsComeOrGo)
{
    // Both adding items and taking one count as a touch.
    const std::function<void(Stack*)> touches[] = {[](Stack* s) { s->AddItems(2); },
                                                   [](Stack* s) { s->TakeObject(); }};
    for (const auto& touch : touches)
    {
        Stack* stack = PlaceStack(W::TypeBrick, 5, 5.5f, 5.5f);
        m_world->m_timeIndex = 1000.0;
        EXPECT_FALSE(stack->AccessedRecently());
        touch(stack);
        struct Case
        {
            double later;
            bool recent;
        };
        // A touch counts as recent up to 59 after it, but not at 60 or later.
        for (const Case& c : {Case{0.0, true}, Case{59.0, true}, Case{60.0, false}, Case{500.0, false}})
        {
            m_world->m_timeIndex = 1000.0 + c.later;
            EXPECT_EQ(stack->AccessedRecently(), c.recent) << c.later;
        }
        // The time index is reset so the next touch starts from the default again.
        m_world->m_timeIndex = World::DefaultTimeIndex;
    }
}

TEST_F(SimpleObjectsTest, AnUntouchedPileDoesNotLookRecentlyAccessedAfterALoad)
{
    Stack* untouched = PlaceStack(W::TypeBrick, 5, 5.5f, 5.5f);  // made at 08:00
    // The second pile is touched at 2000 and the world is saved at 2030, 30 later, which is inside
    // the recent window.
    m_world->m_timeIndex = 2000.0;
    Stack* touched = PlaceStack(W::TypeBrick, 5, 7.5f, 5.5f);
    touched->AddItems(1);
    m_world->m_timeIndex = 2030.0;
    ObjectId untouchedId = untouched->m_id;
    ObjectId touchedId = touched->m_id;

    Reload();

    ASSERT_NE(Reloaded<Stack>(untouchedId), nullptr);
    ASSERT_NE(Reloaded<Stack>(touchedId), nullptr);
    // An untouched pile reloads with its last access at DefaultTimeIndex, so it does not count as
    // recently accessed.
    EXPECT_FLOAT_EQ(Reloaded<Stack>(untouchedId)->m_lastAccess, World::DefaultTimeIndex);
    EXPECT_FALSE(Reloaded<Stack>(untouchedId)->AccessedRecently());
    EXPECT_TRUE(Reloaded<Stack>(touchedId)->AccessedRecently());

    // A pile saved without the key has no last access to speak of.
    Directory saved;
    Reloaded<Stack>(touchedId)->Write(&saved);
    saved.RemoveData("LastAccess");
    std::unique_ptr<Stack> copy(static_cast<Stack*>(W::Create(W::TypeStack)));
    copy->Read(&saved);
    EXPECT_FALSE(copy->AccessedRecently());
    // The quantity 6 is the pile's 5 plus the 1 added before the reload.
    EXPECT_EQ(copy->m_quantity, 6);
}

// --- Meal ---------------------------------------------------------------------

TEST_F(SimpleObjectsTest, ADroppedMealIsADirtyTrayThatKeepsItsFoodThroughALoad)
{
    auto* meal = static_cast<Meal*>(Place(W::TypeMeal, 4.5f, 4.5f));
    meal->m_quantity = 40.0f;
    // The carrier id is invented. After the drop, the meal becomes a dirty tray and no carrier is
    // left.
    meal->NotifyCarried(ObjectId(30, 9999));
    meal->NotifyDropped();
    EXPECT_EQ(meal->m_type, W::TypeFoodTrayDirty);
    EXPECT_FALSE(meal->m_carrierId.IsValid());
    ObjectId id = meal->m_id;

    // The dirty type and the remaining food must both survive the save.
    Reload();

    Meal* tray = Reloaded<Meal>(id);
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->m_type, W::TypeFoodTrayDirty);
    EXPECT_FLOAT_EQ(tray->m_quantity, 40.0f);
}

// --- Garbage ------------------------------------------------------------------

TEST_F(SimpleObjectsTest, BagsAreCollectedWhenFullOrOld)
{
    struct Case
    {
        float weight;
        float age;
        bool besideBin;
        bool ready;
    };
    // Away from a bin, a bag is ready at weight 10 or age 30. Beside a bin, the age needed rises
    // to 240, while a bag of weight 12 is still ready at once.
    const Case cases[] = {
        {10.0f, 0.0f, false, true},   {9.0f, 29.9f, false, false}, {0.0f, 30.0f, false, true},
        {0.0f, 30.0f, true, false},   {0.0f, 239.9f, true, false}, {0.0f, 240.0f, true, true},
        {12.0f, 0.0f, true, true},
    };
    for (const Case& c : cases)
    {
        auto* bag = static_cast<Garbage*>(Place(W::TypeGarbage, 6.5f, 6.5f));
        // The bin goes on the same spot as the bag, which counts as beside it.
        W* bin = c.besideBin ? Place(W::TypeBin, 6.5f, 6.5f) : nullptr;
        bag->m_weight = c.weight;
        bag->m_age = c.age;
        EXPECT_EQ(bag->IsReadyForCollection(), c.ready) << c.weight << " " << c.age << " " << c.besideBin;
        m_world->RemoveObject(bag->m_id);
        if (bin)
            m_world->RemoveObject(bin->m_id);
    }
}

TEST_F(SimpleObjectsTest, BagsAgeCountTheirRubbishAndAreRubbishThemselves)
{
    auto* bag = static_cast<Garbage*>(Place(W::TypeGarbage, 6.5f, 6.5f));
    // Age adds up the update steps: 0.5 + 0.25 = 0.75.
    bag->Update(0.5f);
    bag->Update(0.25f);
    EXPECT_FLOAT_EQ(bag->m_age, 0.75f);
    EXPECT_TRUE(bag->m_garbage);

    // After a null load and one brick, the weight reads 1.
    bag->LoadObject(nullptr);
    bag->LoadObject(Place(W::TypeBrick, 2.5f, 2.5f));
    EXPECT_FLOAT_EQ(bag->m_weight, 1.0f);
}

// --- Equipment ----------------------------------------------------------------

TEST_F(SimpleObjectsTest, ThrownItemsSlowDownOnTheFloorAndStopAtWalls)
{
    auto* item = static_cast<Equipment*>(Place(W::TypeEquipment, 3.5f, 5.5f));
    item->m_vel.Set(1.0f, 0.0f);
    // Moving at speed 1 for 0.1 s carries the item to 3.6, and friction cuts its speed from 1 to
    // 0.85.
    item->Update(0.1f);
    EXPECT_NEAR(item->m_pos.x, 3.6f, 1e-5f);
    EXPECT_NEAR(item->m_vel.x, 0.85f, 1e-5f);
    // This runs at most 200 steps. The item must come to a full stop before reaching x = 4.5.
    for (int i = 0; i < 200 && item->m_vel.Mag() > 0.0f; ++i)
        item->Update(0.1f);
    EXPECT_EQ(item->m_vel, Vector2(0.0f, 0.0f));
    EXPECT_LT(item->m_pos.x, 4.5f);

    // The wall fills cell (9, 5). One step at speed 3 from 8.9 would end at 9.2 inside it, so the
    // item stops where it stands.
    m_world->GetCell(9, 5)->m_material = MaterialLibrary::MaterialBrickWall;
    auto* thrown = static_cast<Equipment*>(Place(W::TypeEquipment, 8.9f, 5.5f));
    thrown->m_vel.Set(3.0f, 0.0f);
    thrown->Update(0.1f);
    EXPECT_EQ(thrown->m_vel, Vector2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(thrown->m_pos.x, 8.9f);

    // A very long step brakes to a halt, never backwards.
    auto* slow = static_cast<Equipment*>(Place(W::TypeEquipment, 12.5f, 5.5f));
    slow->m_vel.Set(0.5f, 0.0f);
    // One long step brakes the speed to exactly zero instead of reversing it.
    slow->Update(1.0f);
    EXPECT_EQ(slow->m_vel, Vector2(0.0f, 0.0f));
}

TEST_F(SimpleObjectsTest, SlidingItemsSpinOneWayOrTheOtherByTheirSlot)
{
    auto* even = static_cast<Equipment*>(Place(W::TypeEquipment, 3.5f, 3.5f));
    auto* odd = static_cast<Equipment*>(Place(W::TypeEquipment, 3.5f, 8.5f));
    // The items are placed in order to get one even and one odd index, and the assertions confirm
    // it before the test relies on it.
    ASSERT_EQ(even->m_id.m_index % 2, 0);
    ASSERT_EQ(odd->m_id.m_index % 2, 1);
    for (Equipment* item : {even, odd})
        item->m_vel.Set(1.0f, 0.0f);
    Vector2 before = even->m_or;
    even->Update(0.1f);
    odd->Update(0.1f);
    // The ^ product of the old and new orientations has size sin(0.3) for both items, with
    // opposite signs.
    float evenTurn = before ^ even->m_or;
    float oddTurn = before ^ odd->m_or;
    EXPECT_NEAR(std::fabs(evenTurn), std::sin(0.3f), 1e-4f);
    EXPECT_NEAR(evenTurn, -oddTurn, 1e-5f);
}

TEST_F(SimpleObjectsTest, UnclaimedItemsAnnounceThemselvesAgainSoon)
{
    auto* item = static_cast<Equipment*>(Place(W::TypeEquipment, 5.5f, 5.5f));
    // An update with no claim sets the retry delay, and Announce returns false.
    item->Update(0.1f);
    EXPECT_FLOAT_EQ(item->m_nextAnnounce, Equipment::AnnounceRetrySeconds);
    EXPECT_FALSE(item->Announce());
    item->Update(1.0f);
    // One second later, the delay has dropped by 1.
    EXPECT_FLOAT_EQ(item->m_nextAnnounce, Equipment::AnnounceRetrySeconds - 1.0f);
}

TEST_F(SimpleObjectsTest, SelfRemovingItemsNeverAnnounceAndGoAfterTenSeconds)
{
    auto* item = static_cast<Equipment*>(Place(W::TypeEquipment, 5.5f, 5.5f));
    item->SetToAutoRemove();
    ObjectId id = item->m_id;
    // Nineteen half-second updates make 9.5 s, and the item is still present with no announcement
    // pending. The twentieth update reaches 10 s and removes it.
    for (int i = 0; i < 19; ++i)
        m_world->Update(0.5f);
    ASSERT_EQ(m_world->GetObject(id), item);
    EXPECT_FLOAT_EQ(item->m_nextAnnounce, 0.0f);
    EXPECT_TRUE(item->m_redraw);
    m_world->Update(0.5f);
    EXPECT_EQ(m_world->GetObject(id), nullptr);
}

// --- MedicalBed ---------------------------------------------------------------

TEST_F(SimpleObjectsTest, HealedPatientsLeaveTheMedicalBed)
{
    struct Case
    {
        int type;
        float damage;
        bool staysLoaded;
    };
    // A healthy prisoner and a healthy guard get up, and an injured prisoner stays in bed.
    const Case cases[] = {
        {W::TypeEntityPrisoner, 0.0f, false},
        {W::TypeEntityPrisoner, 0.3f, true},
        {W::TypeEntityGuard, 0.0f, false},
        {W::TypeBox, 0.0f, true},  // only people get up
    };
    for (const Case& c : cases)
    {
        W* bed = Place(W::TypeMedicalBed, 8.5f, 8.0f);
        W* patient = Place(c.type, 2.5f, 2.5f);
        // The patient is loaded into slot 0 from elsewhere on the map, and slot 0 is asserted to
        // hold it.
        bed->LoadObjectInto(patient->m_id, 0);
        ASSERT_TRUE(bed->m_slots[0] == patient->m_id);
        patient->m_damage = c.damage;
        bed->Update(0.1f);
        // A single update decides the outcome. The patient's loaded state and the bed's slot must
        // agree.
        EXPECT_EQ(patient->IsLoaded(), c.staysLoaded) << W::s_objectNames[c.type] << " " << c.damage;
        EXPECT_EQ(bed->m_slots[0] == patient->m_id, c.staysLoaded);
        m_world->RemoveObject(bed->m_id);
        m_world->RemoveObject(patient->m_id);
    }
}

}  // namespace
