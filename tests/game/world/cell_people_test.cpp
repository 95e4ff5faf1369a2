#include <vector>

#include <gtest/gtest.h>

#include "world/cell_people.h"

namespace
{

std::vector<int> Visited(const CellPeople& people, int cell, bool& kept)
{
    std::vector<int> ids;
    kept = people.VisitPeople(cell, [&](const ObjectId& id) { ids.push_back(id.m_uniqueId); });
    return ids;
}

// People entered out of slot order are visited in slot order; a cell that
// outgrows what is kept says so until it is empty again, and a person
// taken out leaves the others in order. Cells do not share their people.
TEST(CellPeopleTest, KeepsACellsPeopleInSlotOrderUntilItOverflows)
{
    CellPeople people;
    people.Reset(4);
    people.List(1, ObjectId(0, 10), 2);
    people.List(1, ObjectId(1, 11), 0);
    people.List(1, ObjectId(2, 12), 1);
    people.List(2, ObjectId(3, 13), 5);
    bool kept = false;
    EXPECT_EQ(Visited(people, 1, kept), (std::vector<int>{11, 12, 10}));
    EXPECT_TRUE(kept);
    EXPECT_EQ(Visited(people, 2, kept), (std::vector<int>{13}));
    EXPECT_EQ(Visited(people, 0, kept), std::vector<int>{});
    EXPECT_TRUE(kept);

    people.Unlist(1, 1);
    EXPECT_EQ(Visited(people, 1, kept), (std::vector<int>{11, 10}));
    EXPECT_EQ(people.Count(1), 2);

    // Two more than kept: the caller must read the cell's own list.
    people.List(1, ObjectId(4, 14), 1);
    people.List(1, ObjectId(5, 15), 3);
    EXPECT_EQ(people.Count(1), 4);
    EXPECT_TRUE(Visited(people, 1, kept).empty());
    EXPECT_FALSE(kept);
    for (int slot : {0, 1, 2})
        people.Unlist(1, slot);
    Visited(people, 1, kept);
    EXPECT_FALSE(kept) << "one left, but which is no longer known here";
    people.Unlist(1, 3);
    EXPECT_EQ(people.Count(1), 0);
    people.List(1, ObjectId(6, 16), 4);
    EXPECT_EQ(Visited(people, 1, kept), (std::vector<int>{16}));
    EXPECT_TRUE(kept);

    // A slot past what is kept counts, but is never visited from here.
    people.List(3, ObjectId(7, 17), 70000);
    EXPECT_EQ(people.Count(3), 1);
    Visited(people, 3, kept);
    EXPECT_FALSE(kept);
}

}  // namespace
