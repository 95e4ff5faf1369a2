#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "probe_object.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/obstruction.h"
#include "world/prop.h"
#include "world_fixture.h"

namespace
{

using Cell = std::pair<int, int>;

class ObstructionTest : public WorldFixture
{
protected:
    // The cells listing the id, each as often as it is listed.
    std::multiset<Cell> CellsListing(const ObjectId& id)
    {
        std::multiset<Cell> cells;
        for (int x = 0; x < m_world->m_numCellsX; ++x)
        {
            for (int y = 0; y < m_world->m_numCellsY; ++y)
            {
                const DArray<ObjectId>& objects = m_world->GetCell(x, y)->m_objects;
                for (int i = 0; i < objects.Size(); ++i)
                {
                    if (objects.ValidIndex(i) && objects[i] == id)
                        cells.insert({x, y});
                }
            }
        }
        return cells;
    }

    // The cells under the centres of the footprint's unit squares that lie on
    // the grid, worked out from the footprint alone.
    std::multiset<Cell> CellsCovered(WorldObject* object)
    {
        float x, y, w, h;
        object->GetBounds(x, y, w, h);
        std::multiset<Cell> cells;
        for (int i = 0; i < w; ++i)
        {
            for (int j = 0; j < h; ++j)
            {
                int cx = static_cast<int>(std::floor(x + i + 0.5f));
                int cy = static_cast<int>(std::floor(y + j + 0.5f));
                if (m_world->ValidCell(cx, cy))
                    cells.insert({cx, cy});
            }
        }
        return cells;
    }

    // A type whose footprint turns with the object, found in the data.
    int FindTurningType()
    {
        for (int type = 1; type < WorldObject::NumObjects; ++type)
        {
            const ObjectTemplate& t = MaterialLibrary::GetObject(type);
            if (WorldObject::IsEntity(type) || type == WorldObject::TypeProp || t.m_width == t.m_height)
                continue;
            ProbeObject probe(type);
            float x, y, upright, h;
            probe.GetBounds(x, y, upright, h);
            probe.m_or.Set(1.0f, 0.0f);
            float turned;
            probe.GetBounds(x, y, turned, h);
            if (upright != turned)
                return type;
        }
        return -1;
    }

    // 600 random changes to at least `least` objects placed within x0..x1,
    // y0..y1, each followed by checks of every cell list and search.
    void FollowRandomChanges(float x0, float x1, float y0, float y1, size_t least);
};

TEST_F(ObstructionTest, FootprintsEnterTheCellsUnderThem)
{
    const struct
    {
        float x, y;
        int w, h;
        std::multiset<Cell> cells;
    } cases[] = {
        {10.5f, 7.5f, 1, 1, {{10, 7}}},
        {10.0f, 7.5f, 2, 1, {{9, 7}, {10, 7}}},
        {10.5f, 7.0f, 1, 2, {{10, 6}, {10, 7}}},
        {4.5f, 4.5f, 3, 3, {{3, 3}, {3, 4}, {3, 5}, {4, 3}, {4, 4}, {4, 5}, {5, 3}, {5, 4}, {5, 5}}},
        // Past the left and top edges only the cells on the grid, once each.
        {0.5f, 0.5f, 3, 1, {{0, 0}, {1, 0}}},
        {0.5f, 0.5f, 1, 4, {{0, 0}, {0, 1}, {0, 2}}},
        // Past the right edge.
        {19.5f, 3.5f, 3, 1, {{18, 3}, {19, 3}}},
        {5.5f, 5.5f, 0, 1, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        Prop* prop = AddProp(c.x, c.y, c.w, c.h);
        EXPECT_EQ(CellsListing(prop->m_id), c.cells);
        m_world->RemoveObject(prop->m_id);
    }
}

TEST_F(ObstructionTest, AnObjectPlacedAtTheOriginEntersItsCell)
{
    ProbeObject* corner = AddProbe(0.0f, 0.0f);
    EXPECT_EQ(CellsListing(corner->m_id), (std::multiset<Cell>{{0, 0}}));
}

TEST_F(ObstructionTest, MovingLeavesTheOldCellAndKeepsOtherEntriesInTheirSlots)
{
    ProbeObject* mover = AddProbe(3.5f, 3.5f);
    ProbeObject* stayer = AddProbe(3.5f, 3.5f);
    const DArray<ObjectId>& a = m_world->GetCell(3, 3)->m_objects;
    ASSERT_TRUE(a.ValidIndex(1));
    ASSERT_TRUE(a[1] == stayer->m_id);

    mover->m_pos.Set(8.5f, 6.5f);
    mover->Update(0.0f);
    EXPECT_EQ(CellsListing(mover->m_id), (std::multiset<Cell>{{8, 6}}));
    EXPECT_FALSE(a.ValidIndex(0));
    EXPECT_TRUE(a[1] == stayer->m_id);
}

// A move within the same cell leaves the cell's list as leaving and entering
// again would: the id keeps its slot unless a slot before it is free.
TEST_F(ObstructionTest, MovingWithinACellKeepsTheSlotReenteringWouldTake)
{
    ProbeObject* first = AddProbe(3.5f, 3.5f);
    ProbeObject* mover = AddProbe(3.5f, 3.5f);
    const DArray<ObjectId>& objects = m_world->GetCell(3, 3)->m_objects;
    mover->m_pos.Set(3.6f, 3.5f);
    mover->Update(0.0f);
    ASSERT_TRUE(objects.ValidIndex(1));
    EXPECT_TRUE(objects[1] == mover->m_id);

    m_world->RemoveObject(first->m_id);
    mover->m_pos.Set(3.7f, 3.5f);
    mover->Update(0.0f);
    ASSERT_TRUE(objects.ValidIndex(0));
    EXPECT_TRUE(objects[0] == mover->m_id);
    EXPECT_FALSE(objects.ValidIndex(1));
    EXPECT_EQ(CellsListing(mover->m_id), (std::multiset<Cell>{{3, 3}}));
}

TEST_F(ObstructionTest, AMoveBelowTheToleranceTouchesNoCell)
{
    ProbeObject* probe = AddProbe(3.5f, 3.5f);
    // Take the entry out behind the obstruction's back: only re-entering
    // would bring it back.
    DArray<ObjectId>& objects = m_world->GetCell(3, 3)->m_objects;
    objects.RemoveData(0);
    probe->m_pos.Set(3.5f + 5e-7f, 3.5f - 5e-7f);
    probe->Update(0.0f);
    EXPECT_TRUE(CellsListing(probe->m_id).empty());

    probe->m_pos.Set(3.6f, 3.5f);
    probe->Update(0.0f);
    EXPECT_EQ(CellsListing(probe->m_id), (std::multiset<Cell>{{3, 3}}));
}

TEST_F(ObstructionTest, TurningInPlaceMovesTheFootprint)
{
    int type = FindTurningType();
    ASSERT_NE(type, -1) << "the material data names no type whose footprint turns";
    ProbeObject* probe = AddProbe(6.5f, 6.5f, type);
    std::multiset<Cell> upright = CellsListing(probe->m_id);
    EXPECT_EQ(upright, CellsCovered(probe));

    probe->m_or.Set(1.0f, 0.0f);
    probe->Update(0.0f);
    EXPECT_EQ(CellsListing(probe->m_id), CellsCovered(probe));
    EXPECT_NE(CellsListing(probe->m_id), upright);
}

TEST_F(ObstructionTest, DestroyingAnObjectEmptiesEveryCellItCovered)
{
    Prop* prop = AddProp(5.0f, 5.0f, 2, 2);
    ObjectId id = prop->m_id;
    EXPECT_EQ(CellsListing(id).size(), 4u);
    m_world->RemoveObject(id);
    EXPECT_TRUE(CellsListing(id).empty());
}

TEST_F(ObstructionTest, PositionsNoCellHasEnterNothing)
{
    const float positions[][2] = {{NAN, 3.0f}, {3.0f, NAN}, {1.0e30f, 1.0e30f}, {-1.0e30f, 2.0f}, {INFINITY, 0.0f}};
    ProbeObject* probe = AddProbe(2.5f, 2.5f);
    for (const auto& p : positions)
    {
        probe->m_pos.Set(p[0], p[1]);
        probe->m_obstruction.Update();
        EXPECT_TRUE(CellsListing(probe->m_id).empty()) << p[0] << "," << p[1];
    }
    // A footprint far larger than the grid covers the grid, once per cell.
    Prop* huge = AddProp(10.0f, 8.0f, 1000000, 1000000);
    EXPECT_EQ(CellsListing(huge->m_id).size(), static_cast<size_t>(kWidth * kHeight));
}

TEST_F(ObstructionTest, AnObstructionWithoutParentIsFatal)
{
    Obstruction orphan;
    EXPECT_DEATH(orphan.Update(), "m_parent");
}

// An object that moves keeps its cells' lists as if it had left every cell
// and entered the new footprint again, even where it skips doing so: each
// cell's slots are compared with a plain model of leaving and entering
// after every random add, small or large move, removal (which frees slots
// below others' entries) and hand-made extra entry of an id.
TEST_F(ObstructionTest, CellSlotsStayAsLeavingAndEnteringAgainLeaveThem)
{
    MakeWorld(12, 10);
    std::mt19937 random(20261215);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // Each cell's slots: the unique id entered there, -1 for a free slot.
    std::map<Cell, std::vector<int>> model;
    auto enter = [&](const Cell& cell, int uniqueId) {
        std::vector<int>& slots = model[cell];
        auto free = std::find(slots.begin(), slots.end(), -1);
        if (free == slots.end())
            slots.push_back(uniqueId);
        else
            *free = uniqueId;
    };
    auto leave = [&](int uniqueId) {
        for (auto& [cell, slots] : model)
            std::replace(slots.begin(), slots.end(), uniqueId, -1);
    };
    // In the order entering goes: across, then down each column.
    auto enterFootprint = [&](WorldObject* object) {
        for (const Cell& cell : CellsCovered(object))
            enter(cell, object->m_id.m_uniqueId);
    };

    std::vector<WorldObject*> live;
    for (int step = 0; step < 800; ++step)
    {
        int action = live.size() < 6 ? 0 : pick(10);
        if (action == 0)
        {
            float x = uniform(4.0f, 7.0f);
            float y = uniform(4.0f, 7.0f);
            WorldObject* object = nullptr;
            if (pick(4) == 0)
                object = AddProp(x, y, 1 + pick(2), 1 + pick(2));
            else
                object = AddProbe(x, y, pick(2) ? WorldObject::TypeEntityPrisoner : WorldObject::TypeBox);
            ASSERT_NE(object, nullptr);
            enterFootprint(object);
            live.push_back(object);
        }
        else if (action == 1 && live.size() > 3)
        {
            int which = pick(static_cast<int>(live.size()));
            leave(live[which]->m_id.m_uniqueId);
            m_world->RemoveObject(live[which]->m_id);
            live.erase(live.begin() + which);
        }
        else if (action == 2)
        {
            WorldObject* object = live[pick(static_cast<int>(live.size()))];
            Cell extra{4 + pick(3), 4 + pick(3)};
            object->m_obstruction.AddObstruction(extra.first, extra.second);
            enter(extra, object->m_id.m_uniqueId);
        }
        else
        {
            WorldObject* object = live[pick(static_cast<int>(live.size()))];
            // Mostly a step within the cell, as people walk.
            float reach = action < 8 ? 0.2f : 2.0f;
            Vector2 to(std::clamp(object->m_pos.x + uniform(-reach, reach), 3.5f, 7.5f),
                       std::clamp(object->m_pos.y + uniform(-reach, reach), 3.5f, 7.5f));
            if (to == object->m_pos)
                continue;
            object->m_pos = to;
            object->m_obstruction.Update();
            leave(object->m_id.m_uniqueId);
            enterFootprint(object);
        }

        for (int x = 0; x < m_world->m_numCellsX; ++x)
        {
            for (int y = 0; y < m_world->m_numCellsY; ++y)
            {
                const DArray<ObjectId>& objects = m_world->GetCell(x, y)->m_objects;
                const std::vector<int>& slots = model[{x, y}];
                for (int i = 0; i < std::max(objects.Size(), static_cast<int>(slots.size())); ++i)
                {
                    int expected = i < static_cast<int>(slots.size()) ? slots[i] : -1;
                    int actual = objects.ValidIndex(i) ? objects[i].m_uniqueId : -1;
                    ASSERT_EQ(actual, expected) << "step " << step << " cell " << x << "," << y << " slot " << i;
                }
            }
        }
    }
}

// Random adds, moves, turns and removals of things and people: after every
// step each object is listed exactly once in each cell it covers and nowhere
// else, every freed id answers null, each cell's count of people matches its
// list, and the search for people in a zone finds what the plain search over
// every object there finds, in the same order. Spread over the grid most
// cells hold one or two people; crowded into a few cells, lists outgrow what
// is kept of them and empty again.
TEST_F(ObstructionTest, CellListsFollowRandomChanges)
{
    struct Spread
    {
        float x0, x1, y0, y1;
        size_t least;
    };
    for (const Spread& spread : {Spread{-2.0f, 26.0f, -2.0f, 22.0f, 3}, Spread{10.05f, 11.95f, 8.05f, 8.95f, 12}})
    {
        SCOPED_TRACE(spread.x0);
        MakeWorld(24, 20);
        FollowRandomChanges(spread.x0, spread.x1, spread.y0, spread.y1, spread.least);
    }
}

void ObstructionTest::FollowRandomChanges(float x0, float x1, float y0, float y1, size_t least)
{
    std::mt19937 random(20240611);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const Vector2 facings[] = {{0.0f, 1.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f}};
    int turningType = FindTurningType();
    const int types[] = {WorldObject::TypeBox,         WorldObject::TypeBed,
                         turningType > 0 ? turningType : 1, WorldObject::TypeProp,
                         WorldObject::TypeEntityPrisoner, WorldObject::TypeEntityGuard};

    std::vector<ObjectId> live;
    std::vector<ObjectId> freed;
    for (int step = 0; step < 600; ++step)
    {
        int action = live.empty() ? 0 : pick(5);
        if (action == 0 || live.size() < least)
        {
            int type = types[pick(static_cast<int>(std::size(types)))];
            WorldObject* object = type == WorldObject::TypeProp ? WorldObject::Create(type) : new ProbeObject(type);
            if (auto* prop = dynamic_cast<Prop*>(object))
            {
                prop->m_width = 1 + pick(3);
                prop->m_height = 1 + pick(3);
            }
            object->m_pos.Set(uniform(x0, x1), uniform(y0, y1));
            object->m_or = facings[pick(4)];
            m_world->AddObject(object);
            live.push_back(object->m_id);
        }
        else
        {
            int which = pick(static_cast<int>(live.size()));
            WorldObject* object = m_world->GetObject(live[which]);
            ASSERT_NE(object, nullptr);
            if (action == 1)
            {
                object->m_pos.Set(uniform(x0, x1), uniform(y0, y1));
                object->Update(0.0f);
            }
            else if (action == 2)
            {
                object->m_or = facings[pick(4)];
                object->Update(0.0f);
            }
            else if (action == 3)
            {
                m_world->RemoveObject(live[which]);
                freed.push_back(live[which]);
                live.erase(live.begin() + which);
            }
            else
            {
                object->m_delete = true;
                m_world->Update(0.0f);
                freed.push_back(live[which]);
                live.erase(live.begin() + which);
            }
        }

        std::map<Cell, std::multiset<int>> listed;
        for (int x = 0; x < m_world->m_numCellsX; ++x)
        {
            for (int y = 0; y < m_world->m_numCellsY; ++y)
            {
                const DArray<ObjectId>& objects = m_world->GetCell(x, y)->m_objects;
                int people = 0;
                int things = 0;
                for (int i = 0; i < objects.Size(); ++i)
                {
                    if (!objects.ValidIndex(i))
                        continue;
                    listed[{x, y}].insert(objects[i].m_uniqueId);
                    bool person = WorldObject::IsEntity(m_world->GetObject(objects[i])->m_type);
                    people += person;
                    things += !person;
                }
                ASSERT_EQ(m_world->PeopleListed(x, y), people) << "step " << step << " cell " << x << "," << y;
                ASSERT_EQ(m_world->m_navigationSystem->ThingsListed(x + y * m_world->m_numCellsX), things)
                    << "step " << step << " cell " << x << "," << y;
            }
        }
        const int zoneX = static_cast<int>(std::floor(x0)) - 2 + pick(static_cast<int>(x1 - x0) + 4);
        const int zoneY = static_cast<int>(std::floor(y0)) - 2 + pick(static_cast<int>(y1 - y0) + 4);
        std::vector<ObjectId> everything;
        m_world->GetObjectsInZone(zoneX, zoneY, 3, 3, everything);
        std::vector<ObjectId> people;
        for (const ObjectId& id : everything)
        {
            if (WorldObject::IsEntity(m_world->GetObject(id)->m_type))
                people.push_back(id);
        }
        std::vector<ObjectId> found;
        m_world->GetPeopleInZone(zoneX, zoneY, 3, 3, found);
        ASSERT_EQ(found, people) << "step " << step << " zone at " << zoneX << "," << zoneY;
        // Searches for one type, people's types among them, find what the
        // search for any type finds of it.
        LList<ObjectId> anything;
        const float nearX = static_cast<float>(zoneX) + 1.3f;
        const float nearY = static_cast<float>(zoneY) + 0.6f;
        m_world->GetNearbyObjects(nearX, nearY, 4.0f, anything);
        for (int type : types)
        {
            std::vector<ObjectId> typedZone;
            m_world->GetObjectsInZone(zoneX, zoneY, 3, 3, typedZone, type);
            std::vector<ObjectId> zoneOfType;
            std::copy_if(everything.begin(), everything.end(), std::back_inserter(zoneOfType),
                         [&](const ObjectId& id) { return m_world->GetObject(id)->m_type == type; });
            ASSERT_EQ(typedZone, zoneOfType) << "step " << step << " type " << type;
            LList<ObjectId> typedNear;
            m_world->GetNearbyObjects(nearX, nearY, 4.0f, typedNear, type);
            std::vector<ObjectId> nearOfType;
            for (int i = 0; i < anything.Size(); ++i)
            {
                if (m_world->GetObject(anything[i])->m_type == type)
                    nearOfType.push_back(anything[i]);
            }
            ASSERT_EQ(typedNear.Size(), static_cast<int>(nearOfType.size())) << "step " << step << " type " << type;
            for (int i = 0; i < typedNear.Size(); ++i)
                ASSERT_EQ(typedNear[i], nearOfType[static_cast<size_t>(i)]) << "step " << step << " type " << type;
        }
        std::map<Cell, std::multiset<int>> expected;
        for (const ObjectId& id : live)
        {
            WorldObject* object = m_world->GetObject(id);
            ASSERT_NE(object, nullptr) << "step " << step;
            for (const Cell& cell : CellsCovered(object))
                expected[cell].insert(id.m_uniqueId);
        }
        ASSERT_EQ(listed, expected) << "step " << step;
        for (const ObjectId& id : freed)
            ASSERT_EQ(m_world->GetObject(id), nullptr) << "step " << step;
    }
}

}  // namespace
