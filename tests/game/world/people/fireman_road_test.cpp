#include <vector>

#include "security/security_roads_fixture.h"
#include "world/facilities/fire.h"
#include "world/facilities/vehicle.h"
#include "world/people/fireman.h"
#include "world/security/squad_system.h"
#include "world/work/finance_system.h"

// A fire engine called out from the toolbar: its crew gets out in the
// Deliveries yard, lays hose, puts out a fire in the hall and, once the
// squad is dismissed, boards again and the engine drives off.
namespace
{

class FiremanRoadTest : public SecurityRoadsFixture
{
protected:
    static constexpr int kYardX = 26, kYardY = 12, kYardW = 6, kYardH = 8;
    // Two by two cells in the hall, twelve west of the yard.
    static constexpr int kFireX = kYardX - 12, kFireY = 14;
    static constexpr int kCrew = 4;

    void SetUp() override
    {
        SecurityRoadsFixture::SetUp();
        m_yard = Zone(kYardX, kYardY, kYardW, kYardH, MaterialLibrary::ZoneDeliveries);
        ASSERT_NE(m_yard, nullptr);
        m_world->m_financeSystem->m_balance = 10000;
        m_spy.Hear("Fireman", {"HoseOn", "HoseOff", "MoveOrderIssued"});
        m_spy.Hear("Fire", {"Extinguish"});
    }

    Fireman* Find(const ObjectId& id) { return dynamic_cast<Fireman*>(m_world->GetObject(id)); }
    bool Exists(const ObjectId& id) { return m_world->GetObject(id) != nullptr; }
    bool AnyExists(const std::vector<ObjectId>& ids)
    {
        for (const ObjectId& id : ids)
            if (Exists(id))
                return true;
        return false;
    }
    bool AllOut(const std::vector<ObjectId>& crew)
    {
        for (const ObjectId& id : crew)
        {
            const WorldObject* member = m_world->GetObject(id);
            if (!member || member->IsLoaded())
                return false;
        }
        return true;
    }

    Room* m_yard = nullptr;
};

TEST_F(FiremanRoadTest, CalledOutFiremenPutOutAFireTwelveCellsFromTheYardThenBoardAndTheEngineLeaves)
{
    std::vector<ObjectId> fires;
    for (int dx = 0; dx < 2; ++dx)
    {
        for (int dy = 0; dy < 2; ++dy)
        {
            auto* fire = dynamic_cast<Fire*>(Place(WorldObject::TypeFire, kFireX + dx + 0.5f, kFireY + dy + 0.5f));
            ASSERT_NE(fire, nullptr);
            // Only water puts these out.
            fire->m_fuel = 1000.0f;
            fires.push_back(fire->m_id);
        }
    }

    const WorldObject* engine =
        m_world->GetObject(MaterialLibrary::ApplyVehicleCallout(MaterialLibrary::CalloutFireEngine));
    ASSERT_NE(engine, nullptr);
    const ObjectId engineId = engine->m_id;
    std::vector<ObjectId> crew;
    for (const ObjectId& seat : engine->m_slots)
        if (seat.IsValid())
            crew.push_back(seat);
    ASSERT_EQ(crew.size(), static_cast<size_t>(kCrew));
    ASSERT_TRUE(MinutesUntil([&] { return AllOut(crew); }, 20.0f)) << "the crew never got out";
    for (const ObjectId& id : crew)
    {
        EXPECT_EQ(Find(id)->m_fireEngine, engineId);
        // He may roll the hose back up to its first point, which stays at the engine.
        const std::vector<Vector2>& hose = Find(id)->m_hose;
        ASSERT_FALSE(hose.empty()) << "no hose laid from the engine";
        EXPECT_NEAR(hose.front().x, engine->m_pos.x - 1.3f, 0.01f);
        EXPECT_NEAR(hose.front().y, engine->m_pos.y - 3.0f, 0.01f);
    }

    bool sprayed = false;
    ASSERT_TRUE(MinutesUntil(
        [&] {
            sprayed = sprayed || RoadSoundSpy::Played("Fireman", "HoseOn") > 0;
            return !AnyExists(fires);
        },
        20.0f))
        << "the fire still burns";
    EXPECT_TRUE(sprayed);
    EXPECT_GE(RoadSoundSpy::Played("Fire", "Extinguish"), 4);

    Squad* squad = m_world->m_squadSystem->LookupSquad(crew[0]);
    ASSERT_NE(squad, nullptr);
    squad->m_dismissed = true;
    ASSERT_TRUE(MinutesUntil([&] { return !Exists(engineId); }, 30.0f)) << "the engine never left";
    EXPECT_FALSE(AnyExists(crew)) << "a fireman was left behind";
    EXPECT_EQ(RoadSoundSpy::Played("Fireman", "HoseOn"), 0);
}

}  // namespace
