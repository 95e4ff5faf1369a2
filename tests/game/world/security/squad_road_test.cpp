#include <algorithm>
#include <cmath>
#include <vector>

#include "security_roads_fixture.h"
#include "tosser/llist.h"
#include "world/grid_navigation_system.h"
#include "world/security/squad_system.h"
#include "world/work/finance_system.h"

namespace
{

// The security block with a Deliveries yard outdoors beside the road, where
// the riot van sets its crew down.
class SquadRoadTest : public SecurityRoadsFixture
{
protected:
    static constexpr int kYardX = 26, kYardY = 12, kYardW = 6, kYardH = 8;
    static constexpr float kUnloadMinutes = 20.0f;

    void SetUp() override
    {
        SecurityRoadsFixture::SetUp();
        m_yard = Zone(kYardX, kYardY, kYardW, kYardH, MaterialLibrary::ZoneDeliveries);
        ASSERT_NE(m_yard, nullptr);
        m_world->m_financeSystem->m_balance = 10000;
    }

    SquadSystem& Squads() { return *m_world->m_squadSystem; }

    // The riot police called out: the squad made, and its crew, in the
    // van's seat order, once they all stand in the yard.
    ObjectId CallOutRiotPolice(std::vector<ObjectId>& crew)
    {
        crew.clear();
        const WorldObject* van =
            m_world->GetObject(MaterialLibrary::ApplyVehicleCallout(MaterialLibrary::CalloutRiotPolice));
        if (!van)
            return ObjectId();
        for (const ObjectId& seat : van->m_slots)
            if (seat.IsValid())
                crew.push_back(seat);
        const Squad* squad = crew.empty() ? nullptr : Squads().LookupSquad(crew[0]);
        EXPECT_TRUE(MinutesUntil([&] { return AllInYard(crew); }, kUnloadMinutes)) << "the crew never got out";
        return squad ? squad->m_id : ObjectId();
    }

    bool AllInYard(const std::vector<ObjectId>& crew)
    {
        for (const ObjectId& id : crew)
        {
            const WorldObject* member = m_world->GetObject(id);
            if (!member || member->IsBeingCarried() || RoomAt(member->m_pos) != m_yard)
                return false;
        }
        return true;
    }

    // The interface's move order for its selection: the group's spots
    // around the point, one to each selected person in turn.
    std::vector<Vector2> RightClick(const Vector2& point)
    {
        const std::vector<ObjectId>& selection = m_app.m_interface.m_selection;
        LList<Vector2> spots;
        EXPECT_TRUE(Nav()->CalculateGroupDestination(point, static_cast<int>(selection.size()), spots));
        std::vector<Vector2> destinations;
        for (size_t i = 0; i < selection.size() && static_cast<int>(i) < spots.Size(); ++i)
        {
            destinations.push_back(spots[static_cast<int>(i)]);
            Find(selection[i])->PlayerSetsTarget(destinations.back().x, destinations.back().y, ObjectId());
        }
        return destinations;
    }

    Entity* Find(const ObjectId& id) { return dynamic_cast<Entity*>(m_world->GetObject(id)); }

    Room* m_yard = nullptr;
};

// The crew stays together across a save, and the squad panel's selection
// and a right click bring every man to the spot he was given around the
// point clicked.
TEST_F(SquadRoadTest, ARiotCalloutMakesOneSquadOfSixThatASelectionAndARightClickSendToTheSpot)
{
    std::vector<ObjectId> crew;
    const ObjectId id = CallOutRiotPolice(crew);
    ASSERT_EQ(crew.size(), 6u);
    EXPECT_EQ(Squads().CountSquads(MaterialLibrary::CalloutRiotPolice), 1);
    const Squad* squad = Squads().GetSquad(id);
    ASSERT_NE(squad, nullptr);
    EXPECT_EQ(squad->m_members.Size(), 6);
    for (const ObjectId& member : crew)
        EXPECT_EQ(Squads().LookupSquad(member), squad);

    ReloadWorld();
    Minutes(1.0f);
    ASSERT_NE(Squads().GetSquad(id), nullptr) << "the squad was lost in the save";
    for (const ObjectId& member : crew)
    {
        EXPECT_EQ(Squads().LookupSquad(member), Squads().GetSquad(id));
        EXPECT_NE(m_world->GetObject(member), nullptr) << "a loaded crewman left";
    }

    Squads().SelectSquad(id);
    EXPECT_EQ(m_app.m_interface.m_selection, crew);
    const Vector2 spot(kHallX, kHallY);
    const std::vector<Vector2> destinations = RightClick(spot);
    ASSERT_EQ(destinations.size(), crew.size());
    EXPECT_EQ(RoadSoundSpy::Played("RiotGuard", "MoveOrderIssued"), 6);
    auto arrived = [&] {
        for (size_t i = 0; i < crew.size(); ++i)
            if ((Find(crew[i])->m_pos - destinations[i]).Mag() > 1.0f)
                return false;
        return true;
    };
    ASSERT_TRUE(MinutesUntil(arrived, 10.0f));
    for (const ObjectId& member : crew)
        EXPECT_LE((Find(member)->m_pos - spot).Mag(), 3.0f) << "a man stopped away from the group";
}

TEST_F(SquadRoadTest, ADismissedSquadIsGoneAtTheNextTickAndItsCrewWalkOffTheMapAndAreDeleted)
{
    std::vector<ObjectId> crew;
    const ObjectId id = CallOutRiotPolice(crew);
    ASSERT_EQ(crew.size(), 6u);
    Squads().GetSquad(id)->m_dismissed = true;
    Frame();
    EXPECT_EQ(Squads().GetSquad(id), nullptr);
    EXPECT_EQ(Squads().CountSquads(MaterialLibrary::CalloutRiotPolice), 0);

    // Where each man was last seen: at the map's bottom edge, not vanished
    // where he stood.
    std::vector<Vector2> lastSeen(crew.size());
    auto allGone = [&] {
        bool gone = true;
        for (size_t i = 0; i < crew.size(); ++i)
        {
            if (const WorldObject* member = m_world->GetObject(crew[i]))
            {
                lastSeen[i] = member->m_pos;
                gone = false;
            }
        }
        return gone;
    };
    ASSERT_TRUE(MinutesUntil(allGone, 30.0f));
    for (const Vector2& pos : lastSeen)
        EXPECT_GE(pos.y, kMapHeight - 2.0f) << "a man was deleted at " << pos.x << ", " << pos.y;
}

// Bodies hold no place: a squad whose crew all died is gone at the next
// tick, and the call-out refused while three squads stood is taken again,
// its squad in the freed slot under an id of its own.
TEST_F(SquadRoadTest, ASquadWhoseCrewAllDieIsGoneAndItsPlaceAndSlotGoToTheNextCallout)
{
    const int most = MaterialLibrary::GetCallout(MaterialLibrary::CalloutRiotPolice).m_maxSquads;
    std::vector<ObjectId> fallen;
    const ObjectId first = CallOutRiotPolice(fallen);
    ASSERT_TRUE(first.IsValid());
    for (int i = 1; i < most; ++i)
    {
        std::vector<ObjectId> crew;
        ASSERT_TRUE(CallOutRiotPolice(crew).IsValid());
    }
    EXPECT_FALSE(MaterialLibrary::ApplyVehicleCallout(MaterialLibrary::CalloutRiotPolice).IsValid());

    for (const ObjectId& member : fallen)
        Find(member)->m_damage = Entity::DeadDamage;
    Frame();
    EXPECT_EQ(Squads().GetSquad(first), nullptr);
    EXPECT_EQ(Squads().CountSquads(MaterialLibrary::CalloutRiotPolice), most - 1);

    std::vector<ObjectId> relief;
    const ObjectId next = CallOutRiotPolice(relief);
    ASSERT_TRUE(next.IsValid()) << "the bodies still held the call-out's place";
    EXPECT_EQ(relief.size(), 6u);
    EXPECT_EQ(next.m_index, first.m_index);
    EXPECT_NE(next.m_uniqueId, first.m_uniqueId);
    EXPECT_EQ(Squads().GetSquad(first), nullptr);
}

}  // namespace
