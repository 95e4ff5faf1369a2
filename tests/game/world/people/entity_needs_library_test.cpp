/*
 * Tests of the needs library, which keeps one record for each need a placed object or yard room
 * can meet. The fixture reaches the world's library and lists the records bound to an id. Tests
 * place objects or paint zones, then check each record's template name, position and capture
 * holder. They also check that records come and go with their owner and that a record's id
 * resolves back to it. Further tests cover when a template counts as valid by clock, damage,
 * regime and stock, and that a reload rebuilds the same records with none held.
 */
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "save_text.h"
#include "world/people/entity_needs_library.h"
#include "world/material_library.h"
#include "world/work/regime.h"
#include "world/room.h"
#include "world/stack.h"
#include "world_fixture.h"

namespace
{

using W = WorldObject;
using Needs = EntityNeedsLibrary;

class NeedsLibraryTest : public WorldFixture
{
protected:
    // Dereferences m_world on every call, so after a reload the test must point m_world at the new
    // world before using this.
    Needs& Library() { return *m_world->m_entityNeedsLibrary; }

    // The records bound to the object or room, in array order.
    std::vector<NeedProvider*> Records(const ObjectId& id)
    {
        // The library fills a FastList; copying it into a std::vector lets EXPECT_EQ compare and
        // print whole record lists.
        FastList<NeedProvider*> list;
        Library().ListExistingProviders(id, list);
        std::vector<NeedProvider*> records;
        for (int i = 0; i < list.Size(); ++i)
            records.push_back(list[i]);
        return records;
    }

    // The object's record of the named template.
    NeedProvider* Record(const ObjectId& id, const std::string& name)
    {
        for (NeedProvider* record : Records(id))
        {
            // Matches on the template row's name, so an object with several records of one
            // template, such as a serving table's five GetMeal records, yields the first in array
            // order; nullptr when none matches.
            if (name == Needs::GetProvider(record->m_template).m_name)
                return record;
        }
        return nullptr;
    }

    Room* PaintYard(int x, int y, int w, int h)
    {
        MaterialLibrary::SetZone(x, y, w, h, MaterialLibrary::ZoneYard);
        // The room is read back from the top-left painted cell; the tests assert it is not null
        // before use.
        return m_world->GetCell(x, y)->GetRoom();
    }

    bool IsValid(const NeedProvider* record)
    {
        // Validity is judged from the template row and the bound object id only, so whether the
        // record is held plays no part.
        return Library().IsValidProvider(Needs::s_needProviders[record->m_template], record->m_object);
    }

    // The time index counts minutes from day zero, so SetClock(12, 0) gives 720.
    void SetClock(int hour, int minute) { m_world->m_timeIndex = hour * 60.0 + minute; }
};

// The tables are static, so a library built apart from any world can read them.
TEST(NeedsTables, OutOfRangeLookupsFallBackAndNamesAreFilled)
{
    Needs library;
    EXPECT_EQ(Needs::s_numNeedProviders, 23);
    EXPECT_STREQ(Needs::s_needNames[0], "Nothing");
    EXPECT_STREQ(Needs::s_needNames[Needs::NeedClothing], "Clothing");

    struct NeedCase
    {
        int type;
        const char* name;
    };
    // Need types 15 and -1 are out of range and fall back to "Nothing", while 4 and 14 name real
    // needs.
    for (const NeedCase& c : {NeedCase{15, "Nothing"}, NeedCase{-1, "Nothing"}, NeedCase{4, "Food"},
                              NeedCase{14, "Clothing"}})
        EXPECT_STREQ(Needs::GetNeed(c.type).m_name, c.name) << c.type;

    struct RowCase
    {
        int row;
        const char* name;
    };
    // Out-of-range provider rows, including 23, which equals the row count, fall back to the
    // ChangeClothes row and not to row zero, Poo.
    for (const RowCase& c : {RowCase{99, "ChangeClothes"}, RowCase{23, "ChangeClothes"}, RowCase{-1, "ChangeClothes"},
                             RowCase{0, "Poo"}, RowCase{15, "Exercise"}})
        EXPECT_STREQ(Needs::GetProvider(c.row).m_name, c.name) << c.row;
}

TEST(NeedsTables, ProvidersOfATypeComeInTableOrder)
{
    FastList<int> rows;
    // GetAllProviders appends without clearing, so the three calls collect into one list: the bed
    // gives rows 3 and 4 and the yard gives row 15.
    Needs::GetAllProviders(NeedProviderTemplate::KindObject, W::TypeBed, rows);
    Needs::GetAllProviders(NeedProviderTemplate::KindRoom, MaterialLibrary::ZoneYard, rows);
    // Kinds are not mixed up: no room of the bed's type number provides.
    Needs::GetAllProviders(NeedProviderTemplate::KindRoom, W::TypeBed, rows);
    // A third row would mean a room query had matched the bed's type number.
    ASSERT_EQ(rows.Size(), 3);
    EXPECT_EQ(rows[0], 3);
    EXPECT_EQ(rows[1], 4);
    EXPECT_EQ(rows[2], 15);
}

TEST_F(NeedsLibraryTest, EachObjectTypeRegistersItsSlotsAtTheirPositions)
{
    struct Case
    {
        int type;
        std::vector<std::string> names;
    };
    // Names are expected in the library's array order; a table and a box register nothing.
    const Case cases[] = {
        {W::TypeToilet, {"Poo", "Wee"}},
        {W::TypeBed, {"Relax", "Sleep"}},
        {W::TypeServingTable, {"GetMeal", "GetMeal", "GetMeal", "GetMeal", "GetMeal"}},
        {W::TypeBench, {"Sit", "Sit", "Sit", "Sit"}},
        {W::TypePoolTable, {"PlayPool", "PlayPool"}},
        {W::TypeChair, {"Sit"}},
        {W::TypeTable, {}},
        {W::TypeBox, {}},
    };
    for (const Case& c : cases)
    {
        // Every type goes to the same spot, and each object is removed before the next is placed,
        // so the library ends empty.
        W* object = Place(c.type, 8.5f, 8.0f);
        std::vector<std::string> names;
        for (NeedProvider* record : Records(object->m_id))
        {
            names.push_back(Needs::GetProvider(record->m_template).m_name);
            EXPECT_FALSE(record->m_capturedBy.IsValid());
            // Each record's own id must look it up again through GetProvider.
            EXPECT_EQ(Library().GetProvider(record->m_id), record);
        }
        EXPECT_EQ(names, c.names) << W::s_objectNames[c.type];
        ObjectId id = object->m_id;
        m_world->RemoveObject(id);
        // Removing the object must drop every record bound to it.
        EXPECT_TRUE(Records(id).empty());
    }
    EXPECT_EQ(Library().NumProviders(), 0);
}

TEST_F(NeedsLibraryTest, BedAndToiletRecordsStandAtTheirSlots)
{
    // With its y at 6.0, the bed spans cells (5, 5) and (5, 6); Sleep stands at the centre of the
    // first and Relax at the centre of the second.
    W* bed = Place(W::TypeBed, 5.5f, 6.0f);  // covers cells (5, 5) and (5, 6)
    EXPECT_EQ(Record(bed->m_id, "Sleep")->m_pos, Vector2(5.5f, 5.5f));
    EXPECT_EQ(Record(bed->m_id, "Relax")->m_pos, Vector2(5.5f, 6.5f));

    W* toilet = Place(W::TypeToilet, 9.5f, 3.5f);
    EXPECT_EQ(Record(toilet->m_id, "Poo")->m_pos, Vector2(9.5f, 3.5f));
    EXPECT_EQ(Record(toilet->m_id, "Wee")->m_pos, toilet->m_pos);
}

TEST_F(NeedsLibraryTest, CapturingPartOfABedTakesTheWholeBed)
{
    W* bed = Place(W::TypeBed, 5.5f, 6.0f);
    NeedProvider* sleep = Record(bed->m_id, "Sleep");
    NeedProvider* relax = Record(bed->m_id, "Relax");
    // Made-up holder ids: the library records them as given, and no object with these ids is
    // placed.
    ObjectId prisoner(40, 9001);
    ObjectId other(41, 9002);

    // Capturing either bed record marks both records with the same holder.
    Library().NotifyCapture(sleep->m_id, prisoner);
    EXPECT_TRUE(sleep->m_capturedBy == prisoner);
    EXPECT_TRUE(relax->m_capturedBy == prisoner);

    // Already held: the holder keeps it.
    Library().NotifyCapture(relax->m_id, other);
    EXPECT_TRUE(relax->m_capturedBy == prisoner);

    Library().NotifyRelease(relax->m_id);
    EXPECT_FALSE(sleep->m_capturedBy.IsValid());
    EXPECT_FALSE(relax->m_capturedBy.IsValid());

    // Releasing a free provider and naming one that does not exist change nothing.
    Library().NotifyRelease(sleep->m_id);
    // Same index but a different unique id makes a stale id, which must leave the live record
    // untouched.
    Library().NotifyCapture(ObjectId(sleep->m_id.m_index, sleep->m_id.m_uniqueId + 1000), other);
    EXPECT_FALSE(sleep->m_capturedBy.IsValid());
}

TEST_F(NeedsLibraryTest, BenchSeatsAreTakenOneByOne)
{
    W* bench = Place(W::TypeBench, 8.0f, 4.5f);
    std::vector<NeedProvider*> seats = Records(bench->m_id);
    ASSERT_EQ(seats.size(), 4u);
    Library().NotifyCapture(seats[1]->m_id, ObjectId(40, 9001));

    FastList<NeedProvider*> free;
    // FindProviders returns only unheld records of the named template, in array order, so seat 1
    // is skipped.
    Library().FindProviders("Sit", free);
    ASSERT_EQ(free.Size(), 3);
    EXPECT_EQ(free[0], seats[0]);
    EXPECT_EQ(free[1], seats[2]);
    EXPECT_EQ(free[2], seats[3]);

    // Only a taken seat is in progress; positions are truncated to the cell.
    int x = static_cast<int>(seats[1]->m_pos.x);
    int y = static_cast<int>(seats[1]->m_pos.y);
    EXPECT_TRUE(Library().LookupProviderInProgress(x, y) == seats[1]->m_id);
    EXPECT_FALSE(Library().LookupProviderInProgress(static_cast<int>(seats[0]->m_pos.x), y).IsValid());
}

TEST_F(NeedsLibraryTest, YardExerciseIsSharedFollowsTheYardAndGoesWithIt)
{
    // The Exercise record sits at the midpoint of the extreme cell coordinates: x (10 + 11) / 2 =
    // 10.5 and y (2 + 4) / 2 = 3.0.
    Room* yard = PaintYard(10, 2, 2, 3);  // cells 10..11 x 2..4
    ASSERT_NE(yard, nullptr);
    ObjectId yardId = yard->m_id;
    std::vector<NeedProvider*> records = Records(yardId);
    ASSERT_EQ(records.size(), 1u);
    NeedProvider* exercise = records[0];
    EXPECT_STREQ(Needs::GetProvider(exercise->m_template).m_name, "Exercise");
    EXPECT_EQ(exercise->m_pos, Vector2(10.5f, 3.0f));

    // Any number of prisoners exercise at once: nobody holds it.
    Library().NotifyCapture(exercise->m_id, ObjectId(40, 9001));
    EXPECT_FALSE(exercise->m_capturedBy.IsValid());

    yard->AddCell(14, 2);
    // Adding cell (14, 2) widens the span to 10..14, moving x to (10 + 14) / 2 = 12.0 while y
    // stays 3.0.
    EXPECT_EQ(exercise->m_pos, Vector2(12.0f, 3.0f));

    // Removing the room must drop its record and leave the library empty.
    m_world->RemoveRoom(yardId);
    EXPECT_TRUE(Records(yardId).empty());
    EXPECT_EQ(Library().NumProviders(), 0);
}

TEST_F(NeedsLibraryTest, RecordsStayWithTheirOwnObjectsAsObjectsComeAndGo)
{
    // Four rounds of twelve placements cycle through the types, each round on a new row three
    // cells lower. Removing every third live object, starting at the round number, frees record
    // slots that later placements reuse.
    const int types[] = {W::TypeBed, W::TypeToilet, W::TypeBench, W::TypeChair, W::TypeServingTable, W::TypeBox};
    std::vector<ObjectId> live;
    for (int round = 0; round < 4; ++round)
    {
        for (int i = 0; i < 12; ++i)
            live.push_back(Place(types[(i + round) % std::size(types)], 2.5f + i, 2.5f + 3 * round)->m_id);
        // Every third object goes, so later ones reuse record slots.
        for (size_t i = round; i < live.size(); i += 3)
            m_world->RemoveObject(live[i]);
        // Drops the ids of removed objects so that live holds only objects still in the world.
        std::erase_if(live, [&](const ObjectId& id) { return m_world->GetObject(id) == nullptr; });
    }

    // Every free record, found by a walk over the whole array.
    std::vector<NeedProvider*> all;
    // Several rows share a name, such as the bench's and the chair's Sit records, so a name's list
    // is gathered more than once; the find check keeps each record only once.
    for (int row = 0; row < Needs::s_numNeedProviders; ++row)
    {
        FastList<NeedProvider*> named;
        Library().FindProviders(Needs::GetProvider(row).m_name, named);
        for (int i = 0; i < named.Size(); ++i)
        {
            if (std::find(all.begin(), all.end(), named[i]) == all.end())
                all.push_back(named[i]);
        }
    }
    size_t bound = 0;
    for (const ObjectId& id : live)
    {
        std::vector<NeedProvider*> records = Records(id);
        std::vector<NeedProvider*> expected;
        for (NeedProvider* record : all)
        {
            if (record->m_object == id)
                expected.push_back(record);
        }
        // Records lists in array order, so the records from the name search are sorted by index
        // before comparing.
        std::sort(expected.begin(), expected.end(),
                  [](NeedProvider* a, NeedProvider* b) { return a->m_id.m_index < b->m_id.m_index; });
        EXPECT_EQ(records, expected) << W::s_objectNames[m_world->GetObject(id)->m_type];
        bound += records.size();
    }
    // Together with the count check, this shows that every free record belongs to a live object
    // and that the library holds no others.
    EXPECT_EQ(bound, all.size());
    EXPECT_EQ(static_cast<int>(all.size()), Library().NumProviders());
}

TEST_F(NeedsLibraryTest, AnObjectAndARoomGoOnlyWithTheirOwnKindOfRecord)
{
    Room* yard = PaintYard(10, 2, 2, 2);
    ASSERT_NE(yard, nullptr);
    // An object that claims the yard's id, as a damaged save could make one.
    std::unique_ptr<W> chair(W::Create(W::TypeChair));
    chair->m_id = yard->m_id;
    Library().NotifyProviderCreated(chair.get());
    ASSERT_EQ(Records(yard->m_id).size(), 2u);

    // Destroying the room drops only its room-kind record, and the chair's Sit record survives.
    Library().NotifyProviderDestroyed(yard);
    std::vector<NeedProvider*> left = Records(yard->m_id);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_STREQ(Needs::GetProvider(left[0]->m_template).m_name, "Sit");
    FastList<NeedProvider*> rooms;
    Library().ListExistingProviders(NeedProviderTemplate::KindRoom, yard->m_id, rooms);
    EXPECT_EQ(rooms.Size(), 0);

    Library().NotifyProviderDestroyed(chair.get());
    EXPECT_TRUE(Records(yard->m_id).empty());
    EXPECT_EQ(Library().NumProviders(), 0);
}

TEST_F(NeedsLibraryTest, OnlyYardsAmongRoomsProvide)
{
    // Canteen and cell zones make rooms but register no records.
    MaterialLibrary::SetZone(2, 2, 3, 3, MaterialLibrary::ZoneCanteen);
    MaterialLibrary::SetZone(2, 8, 3, 3, MaterialLibrary::ZoneCell);
    EXPECT_EQ(Library().NumProviders(), 0);
}

TEST_F(NeedsLibraryTest, StaleProviderIdsFindNothing)
{
    W* first = Place(W::TypeChair, 3.5f, 3.5f);
    ObjectId oldId = Records(first->m_id)[0]->m_id;
    m_world->RemoveObject(first->m_id);
    W* second = Place(W::TypeChair, 4.5f, 3.5f);
    ObjectId newId = Records(second->m_id)[0]->m_id;

    // The freed slot is reused, so the index repeats while the unique id changes and the old id no
    // longer matches.
    EXPECT_EQ(newId.m_index, oldId.m_index);
    EXPECT_NE(newId.m_uniqueId, oldId.m_uniqueId);
    EXPECT_EQ(Library().GetProvider(oldId), nullptr);
    EXPECT_EQ(Library().GetProvider(ObjectId(-1, -1)), nullptr);
    // A negative id and an index past the array both find nothing, even when the unique id matches
    // a live record.
    EXPECT_EQ(Library().GetProvider(ObjectId(500, newId.m_uniqueId)), nullptr);
}

TEST_F(NeedsLibraryTest, BedsAreForTheNightOnly)
{
    W* bed = Place(W::TypeBed, 5.5f, 6.0f);
    struct Case
    {
        int day;
        int hour;
        int minute;
        bool valid;
    };
    // Sleep is valid from 22:00 through 7:59 and invalid from 8:00 through 21:59, on any day.
    const Case cases[] = {
        {0, 7, 59, true}, {0, 8, 0, false}, {0, 21, 59, false}, {0, 22, 0, true}, {0, 23, 59, true},
        {3, 2, 30, true}, {3, 12, 0, false},
    };
    for (const Case& c : cases)
    {
        // Day 3 at 2:30 is 3 × 1440 + 150 = 4470 minutes.
        m_world->m_timeIndex = c.day * 24 * 60.0 + c.hour * 60.0 + c.minute;
        EXPECT_EQ(IsValid(Record(bed->m_id, "Sleep")), c.valid) << c.day << " " << c.hour << ":" << c.minute;
    }
    // Relaxing on a bed is fine by day.
    SetClock(12, 0);
    EXPECT_TRUE(IsValid(Record(bed->m_id, "Relax")));
}

TEST_F(NeedsLibraryTest, BrokenObjectsAndTheWrongRegimeAreNoProviders)
{
    W* chair = Place(W::TypeChair, 3.5f, 3.5f);
    NeedProvider* seat = Records(chair->m_id)[0];
    EXPECT_TRUE(IsValid(seat));
    chair->m_damage = W::BrokenDamage;
    EXPECT_FALSE(IsValid(seat));

    // Meals are served only while the prisoners eat, and a table that
    // cannot make a meal serves none.
    W* table = Place(W::TypeServingTable, 10.5f, 6.0f);
    NeedProvider* meal = Records(table->m_id)[0];
    // The serving table is loaded with trays in slot 0 and exactly one meal's worth of cooked
    // ingredients in slot 1.
    auto* trays = static_cast<Stack*>(Place(W::TypeStack, 2.5f, 12.5f));
    trays->m_contents = W::TypeFoodTray;
    trays->m_quantity = 5;
    table->LoadObjectInto(trays->m_id, 0);
    auto* food = static_cast<Stack*>(Place(W::TypeStack, 3.5f, 12.5f));
    food->m_contents = W::TypeIngredientsCooked;
    food->m_quantity = m_world->m_foodQuantity;
    table->LoadObjectInto(food->m_id, 1);
    for (int activity = 0; activity < Regime::NumActivities; ++activity)
    {
        m_world->m_regime->m_currentActivity = activity;
        // Meals are valid only while the regime's current activity is eating.
        EXPECT_EQ(IsValid(meal), activity == Regime::ActivityEat) << activity;
    }
    // One unit short of m_foodQuantity and the table can no longer make a meal.
    food->m_quantity = m_world->m_foodQuantity - 1;
    EXPECT_FALSE(IsValid(meal));

    // A template whose object is gone passes the object's own tests.
    ObjectId chairId = chair->m_id;
    m_world->RemoveObject(chairId);
    // Row 10 is validated against the removed chair's id and still passes.
    EXPECT_TRUE(Library().IsValidProvider(Needs::s_needProviders[10], chairId));
}

TEST_F(NeedsLibraryTest, LoadingRegistersEveryProviderAfreshAndKeepsNoStaleOnes)
{
    Place(W::TypeBed, 5.5f, 6.0f);
    W* toilet = Place(W::TypeToilet, 9.5f, 3.5f);
    Place(W::TypeBench, 8.0f, 10.5f);
    PaintYard(12, 2, 4, 4);
    m_world->RemoveObject(toilet->m_id);
    int before = Library().NumProviders();
    // Bed 2, bench 4 and yard 1; the removed toilet's records must already be gone.
    ASSERT_EQ(before, 2 + 4 + 1);

    ASSERT_TRUE(ReloadWorld(m_app));
    // The reload replaces the world, so the fixture's pointer is moved to the new world.
    m_world = m_app.m_world;

    EXPECT_EQ(Library().NumProviders(), before);
    for (int i = 0; i < m_world->m_objects.Size(); ++i)
    {
        if (!m_world->m_objects.ValidIndex(i))
            continue;
        for (NeedProvider* record : Records(m_world->m_objects[i]->m_id))
            EXPECT_FALSE(record->m_capturedBy.IsValid());
    }
    int bound = 0;
    for (int i = 0; i < m_world->m_objects.Size(); ++i)
        bound += m_world->m_objects.ValidIndex(i) ? static_cast<int>(Records(m_world->m_objects[i]->m_id).size()) : 0;
    for (int i = 0; i < m_world->m_rooms.Size(); ++i)
        bound += m_world->m_rooms.ValidIndex(i) ? static_cast<int>(Records(m_world->m_rooms[i]->m_id).size()) : 0;
    EXPECT_EQ(bound, before);
}

}  // namespace
