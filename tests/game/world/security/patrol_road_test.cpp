/*
 * Lays patrol routes with the construction tools' proposals, then checks the patrol system's
 * cells, its station and the guard who walks the route. SetUp lays a ten-cell route along the
 * corridor, clicks its west cell again to make a station, and adds dog cells both beside the route
 * and sharing one of its cells. Each order is proposed, committed and run frame by frame until no
 * construction jobs remain. The tests then clear cells in turn, time a full walk in game minutes,
 * and save and reload mid-walk.
 */
#include <string>

#include "security_roads_fixture.h"
#include "tosser/directory.h"
#include "world/material_library.h"
#include "world/security/patrol_system.h"
#include "world/work/construction_system.h"

// A guard route laid down the corridor through the deployment tools, with a
// station at its west end and a dog route crossing it, walked by a free guard.
class PatrolRoadTest : public SecurityRoadsFixture
{
protected:
    static constexpr int kRouteY = kCorridorTop;
    static constexpr int kRouteWest = 5;
    // The route covers x from 5 to 14 inclusive, which is ten cells.
    static constexpr int kRouteEast = kRouteWest + 9;
    // Dog-only cells beside the route, and one shared with it.
    static constexpr int kDogX = 9;
    // The dog strip at x 12 is two cells tall, covering the route cell and the dog-only cell below
    // it.
    static constexpr int kSharedDogX = 12;

    void SetUp() override
    {
        SecurityRoadsFixture::SetUp();
        // Stops if the base fixture failed fatally, so no tools run on a partly built world.
        if (HasFatalFailure())
            return;
        Lay([](ConstructionSystem& c) { c.Propose_SetPatrol(kRouteWest, kRouteY, kRouteEast - kRouteWest + 1, 1); });
        // A click on a cell of the route makes its station.
        Lay([](ConstructionSystem& c) { c.Propose_SetPatrol(kRouteWest, kRouteY, 1, 1); });
        Lay([](ConstructionSystem& c) { c.Propose_SetDogPatrol(kDogX, kRouteY + 1, 1, 1); });
        Lay([](ConstructionSystem& c) { c.Propose_SetDogPatrol(kSharedDogX, kRouteY, 1, 2); });
        // Taken after all orders are laid, so later visit times prove the route was walked
        // afterwards.
        m_laidAt = Now();
    }

    PatrolSystem& Patrols() { return *m_world->m_patrolSystem; }

    // Proposes and commits the order, then runs frames until it is carried out.
    void Lay(void (*propose)(ConstructionSystem&))
    {
        ConstructionSystem& construction = *m_world->m_constructionSystem;
        propose(construction);
        construction.Commit();
        // The order counts as carried out once the construction job list is empty, waiting at most
        // 20 frames.
        ASSERT_TRUE(FramesUntil([&] { return construction.m_jobs.Size() == 0; }, 20)) << "the order was not laid";
    }

    // Returns the first guard with an active patrol, or null if none has taken one yet.
    Guard* Patroller()
    {
        for (Guard* guard : m_guards)
        {
            if (guard->m_patrol.IsActive())
                return guard;
        }
        return nullptr;
    }

    bool AllRouteCellsVisitedSince(float minutes)
    {
        for (int x = kRouteWest; x <= kRouteEast; ++x)
        {
            // The comparison is strict, so a cell last visited exactly at the given time counts as
            // unvisited.
            if (Patrols().GetCell(x, kRouteY)->m_visit <= minutes)
                return false;
        }
        return true;
    }

    // Frames until the guard heads for the cell, at most the game minutes
    // given, checking every cell he heads for on the way.
    bool WalkUntilHeadingFor(const ObjectId& id, int x, float minutes)
    {
        return MinutesUntil(
            [&] {
                auto* guard = dynamic_cast<Guard*>(m_world->GetObject(id));
                if (!guard || !guard->m_patrol.IsActive())
                    return false;
                const WorldPosition heading = guard->m_patrol.m_thisPos;
                // Every cell a guard heads for must be a route cell, so heading for a dog-only
                // cell fails the test even if the target is later reached.
                EXPECT_TRUE(Patrols().GetCell(heading.x, heading.y)->m_set)
                    << "heading for (" << heading.x << ", " << heading.y << ")";
                return heading == WorldPosition(x, kRouteY);
            },
            minutes);
    }

    // The "Patrols" section of the world's save, as text.
    std::string SavedPatrols()
    {
        Directory root;
        m_world->Write(&root);
        return PlainText(*root.GetDirectory("Patrols"));
    }

    float m_laidAt = 0.0f;
};

TEST_F(PatrolRoadTest, TheToolsLayTheRouteItsStationAndTheDogCells)
{
    for (int x = kRouteWest; x <= kRouteEast; ++x)
        EXPECT_TRUE(Patrols().GetCell(x, kRouteY)->m_set) << "x " << x;
    // The cell just past x 14 must stay clear, so the route ends exactly where it was laid.
    EXPECT_FALSE(Patrols().GetCell(kRouteEast + 1, kRouteY)->m_set);
    ASSERT_EQ(Patrols().GetStations().Size(), 1);
    EXPECT_TRUE(Patrols().IsStation(kRouteWest, kRouteY));
    EXPECT_TRUE(Patrols().GetCell(kDogX, kRouteY + 1)->m_dog && !Patrols().GetCell(kDogX, kRouteY + 1)->m_set);
    EXPECT_TRUE(Patrols().GetCell(kSharedDogX, kRouteY)->m_dog && Patrols().GetCell(kSharedDogX, kRouteY)->m_set);
    // At least one sound is expected for each of the four orders laid.
    EXPECT_GE(Played("PatrolSet"), 4);
}

TEST_F(PatrolRoadTest, ClearingTakesTheStationFirstThenTheRouteAndAWallClearsBothKinds)
{
    const auto clear = [](ConstructionSystem& c) { c.Propose_ClearPatrol(kRouteWest, kRouteY, 1, 1); };
    Lay(clear);
    EXPECT_FALSE(Patrols().IsStation(kRouteWest, kRouteY));
    // The first clear on the station cell removes only the station; a second clear is needed to
    // remove the route.
    EXPECT_TRUE(Patrols().GetCell(kRouteWest, kRouteY)->m_set) << "the route outlives its station";
    Lay(clear);
    EXPECT_FALSE(Patrols().IsPatrolRoute(kRouteWest, kRouteY));

    Lay([](ConstructionSystem& c) { c.Propose_ClearDogPatrol(kSharedDogX, kRouteY, 1, 2); });
    // Clearing the dog strip leaves the shared cell's guard route in place and leaves no route at
    // all on the dog-only cell below.
    EXPECT_TRUE(Patrols().GetCell(kSharedDogX, kRouteY)->m_set && !Patrols().GetCell(kSharedDogX, kRouteY)->m_dog);
    EXPECT_FALSE(Patrols().IsPatrolRoute(kSharedDogX, kRouteY + 1));
    EXPECT_GE(Played("PatrolClear"), 3);

    Patrols().SetDogRoute(kRouteWest + 2, kRouteY, true);
    MaterialLibrary::ApplyMaterial(kRouteWest + 2, kRouteY, MaterialLibrary::MaterialBrickWall, false);
    // A wall placed on a cell with both guard and dog routes removes both of them.
    EXPECT_FALSE(Patrols().IsPatrolRoute(kRouteWest + 2, kRouteY));
}

TEST_F(PatrolRoadTest, AFreeGuardWalksTheRouteToItsFarEndAndBackWithinAnHour)
{
    ASSERT_TRUE(MinutesUntil([&] { return Patroller() != nullptr; }, 5.0f)) << "no guard took the patrol";
    Guard* guard = Patroller();
    EXPECT_EQ(Patrols().GetStation(kRouteWest, kRouteY).m_guard, guard->m_id);
    const ObjectId id = guard->m_id;
    ASSERT_TRUE(WalkUntilHeadingFor(id, kRouteEast, 30.0f)) << "he never reached the far end";
    ASSERT_TRUE(WalkUntilHeadingFor(id, kRouteWest, 30.0f)) << "he never came back";
    EXPECT_TRUE(AllRouteCellsVisitedSince(m_laidAt));
    // The outward and return walk must finish within 60 game minutes of laying.
    EXPECT_LE(Now() - m_laidAt, 60.0f);
    // Both checked cells lie in the row below the route and are dog-only, so a visit time of 0
    // means no guard walked them.
    for (int x : {kDogX, kSharedDogX})
        EXPECT_EQ(Patrols().GetCell(x, kRouteY + 1)->m_visit, 0.0f) << "the dog-only cell at x " << x << " was walked";
}

TEST_F(PatrolRoadTest, SavedAndLoadedMidWalkHeWalksOnAndTheRoutesSaveAlike)
{
    ASSERT_TRUE(MinutesUntil([&] { return Patroller() != nullptr; }, 5.0f));
    const ObjectId id = Patroller()->m_id;
    // The save is taken while he heads for x 10, in the middle of the route.
    ASSERT_TRUE(WalkUntilHeadingFor(id, kRouteWest + 5, 30.0f));

    const std::string before = SavedPatrols();
    ReloadWorld();
    // Saving again after the reload must give the same patrol section text.
    EXPECT_EQ(FirstDifference(SavedPatrols(), before), "");
    auto* loaded = dynamic_cast<Guard*>(m_world->GetObject(id));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->m_patrol.IsActive());
    EXPECT_EQ(loaded->m_patrol.m_thisPos, WorldPosition(kRouteWest + 5, kRouteY));
    EXPECT_TRUE(Patrols().IsStation(kRouteWest, kRouteY)) << "the player's station is kept";

    const float loadedAt = Now();
    ASSERT_TRUE(WalkUntilHeadingFor(id, kRouteEast, 30.0f)) << "he stopped after the load";
    ASSERT_TRUE(WalkUntilHeadingFor(id, kRouteWest, 30.0f));
    // Cells must be visited after the reload, which shows the walk carried on rather than being
    // replayed from the save.
    EXPECT_TRUE(AllRouteCellsVisitedSince(loadedAt));
}
