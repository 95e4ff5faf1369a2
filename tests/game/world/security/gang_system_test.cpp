/*
 * Tests the gang system's per-cell hold on a navigation fixture. It covers how a still member's
 * push strengthens his gang's cells and weakens other gangs, and what stops a push: walls, the
 * yard and the map's edge. It also covers the influencer's timer, the fading of held ground over
 * game hours, the save round trip with damaged entries, the danger check, gang colours, and each
 * person's saved gang. Helpers lay indoor floor held by a given gang and call PushGangInfluence
 * directly. So most tests skip the timer; only the timer test drives it through Update.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "navigation_fixture.h"
#include "tosser/directory.h"
#include "world/people/guard.h"
#include "world/people/prisoner.h"
#include "world/security/gang_system.h"

namespace
{

// These are the gangs guards and prisoners get when placed, as the last test checks.
constexpr int kStaff = GangSystem::StaffGang;
constexpr int kPrisoners = GangSystem::PrisonerGang;

class GangSystemTest : public NavigationFixture
{
protected:
    GangSystem& Gangs() { return *m_world->m_gangSystem; }
    GangSystemCell& Cell(int x, int y) { return *Gangs().GetCell(x, y); }

    // An indoor floor over the inclusive rectangle, every cell held by the
    // gang at the strength.
    void Room(int x0, int y0, int x1, int y1, int gang, float strength)
    {
        for (int x = x0; x <= x1; ++x)
        {
            for (int y = y0; y <= y1; ++y)
            {
                m_world->GetCell(x, y)->m_indoor = true;
                Cell(x, y) = GangSystemCell{gang, strength};
            }
        }
    }

    Entity* AddPerson(int type, float x, float y) { return dynamic_cast<Entity*>(Place(type, x, y)); }
    static GangInfluencer& Influencer(Entity* person)
    {
        // A guard's or a prisoner's influencer sits in m_gang; Guard is tried first.
        if (auto* guard = dynamic_cast<Guard*>(person))
            return guard->m_gang;
        return dynamic_cast<Prisoner*>(person)->m_gang;
    }
    // Pushes once at once, without the influencer's timer.
    void Push(Entity* person) { Influencer(person).PushGangInfluence(); }
};

TEST_F(GangSystemTest, AStillMemberStrengthensHisGangsCellsUpToAFallingCap)
{
    Room(4, 3, 16, 13, kPrisoners, 0.0f);
    Entity* prisoner = AddPerson(WorldObject::TypeEntityPrisoner, 10.5f, 8.5f);
    Push(prisoner);
    // A push adds 0.2 at his own cell and less with distance. Two cells away it adds a third of
    // that, 1/15, and four cells away it adds nothing.
    EXPECT_FLOAT_EQ(Cell(10, 8).m_strength, 0.2f);
    EXPECT_NEAR(Cell(12, 8).m_strength, 0.2f * (1.0f - 2.0f / 3.0f), 1e-6f);
    EXPECT_EQ(Cell(14, 8).m_strength, 0.0f) << "beyond his reach";

    for (int i = 0; i < 20; ++i)
        Push(prisoner);
    EXPECT_EQ(Cell(10, 8).m_strength, 1.0f);
    // Two cells away growth stops at 1 - 0.66 * 2/3, reached in steps of 1/15.
    EXPECT_NEAR(Cell(12, 8).m_strength, 9.0f / 15.0f, 1e-5f);
    EXPECT_EQ(Gangs().GetGangControl(12, 8), kPrisoners);
}

TEST_F(GangSystemTest, PushesWeakenOtherGangsAndTakeOnlyWhereTheyMay)
{
    struct Case
    {
        const char* name;
        int ownerType;
        int zone;  // of the room under the owner, or ZoneNone
        int cellGang;
        float cellStrength;
        bool foothold;  // the owner's gang holds a neighbour of the cell
        int gangAfter;
        float strengthAfter;
    };
    // A guard weakens another gang by 0.2 and a prisoner weakens staff by 0.1. An empty cell is
    // taken only next to his gang's ground, or in a room his side may take. A guard takes
    // prisoners' ground in security but only empties it elsewhere.
    const Case cases[] = {
        {"guard against prisoners", WorldObject::TypeEntityGuard, MaterialLibrary::ZoneNone, kPrisoners, 0.5f, false,
         kPrisoners, 0.3f},
        {"prisoner against staff", WorldObject::TypeEntityPrisoner, MaterialLibrary::ZoneNone, kStaff, 0.5f, false,
         kStaff, 0.4f},
        {"no ground to stand on", WorldObject::TypeEntityPrisoner, MaterialLibrary::ZoneNone, GangSystem::NoGang, 0.0f,
         false, GangSystem::NoGang, 0.0f},
        {"next to his gang's ground", WorldObject::TypeEntityPrisoner, MaterialLibrary::ZoneNone, GangSystem::NoGang,
         0.0f, true, kPrisoners, 0.0f},
        {"a capturable room", WorldObject::TypeEntityPrisoner, MaterialLibrary::ZoneCanteen, 2, 0.05f, false,
         kPrisoners, 0.0f},
        {"a guard in security", WorldObject::TypeEntityGuard, MaterialLibrary::ZoneSecurity, kPrisoners, 0.1f, false,
         kStaff, 0.0f},
        {"a guard elsewhere", WorldObject::TypeEntityGuard, MaterialLibrary::ZoneCanteen, kPrisoners, 0.1f, false,
         GangSystem::NoGang, 0.0f},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh world, so no hold or zone carries over.
        MakeWorld(kWidth, kHeight);
        Room(4, 3, 16, 13, GangSystem::NoGang, 0.0f);
        if (c.zone != MaterialLibrary::ZoneNone)
            MaterialLibrary::SetZone(8, 6, 5, 5, c.zone);
        Entity* owner = AddPerson(c.ownerType, 10.5f, 8.5f);
        Cell(10, 8) = GangSystemCell{c.cellGang, c.cellStrength};
        if (c.foothold)
            Cell(9, 9) = GangSystemCell{Influencer(owner).m_gang, 0.25f};
        Push(owner);
        EXPECT_EQ(Cell(10, 8).m_gang, c.gangAfter) << c.name;
        EXPECT_NEAR(Cell(10, 8).m_strength, c.strengthAfter, 1e-6f) << c.name;
    }
}

TEST_F(GangSystemTest, WallsTheYardAndTheMapEdgeBoundThePush)
{
    Room(0, 0, 16, 13, kPrisoners, 0.5f);
    for (int y = 0; y <= 13; ++y)
        Wall(12, y);
    // A yard cell just outside the building.
    m_world->GetCell(10, 14)->m_indoor = false;
    Cell(10, 14) = GangSystemCell{kPrisoners, 0.5f};

    // The guard's push lowers prisoner ground from 0.5 to 0.3. The wall at x 12, the cells beyond
    // it, and the outdoor yard keep 0.5.
    Push(AddPerson(WorldObject::TypeEntityGuard, 10.5f, 12.5f));
    EXPECT_NEAR(Cell(10, 12).m_strength, 0.3f, 1e-6f);
    EXPECT_EQ(Cell(13, 12).m_strength, 0.5f) << "behind the wall";
    EXPECT_EQ(Cell(10, 14).m_strength, 0.5f) << "the yard";
    EXPECT_EQ(Cell(12, 12).m_strength, 0.5f) << "the wall itself";

    Push(AddPerson(WorldObject::TypeEntityGuard, 0.5f, 0.5f));
    EXPECT_NEAR(Cell(0, 0).m_strength, 0.3f, 1e-6f);
    // Off the map a cell reads as held by no gang, and GetGangControl answers the same.
    EXPECT_EQ(Gangs().GetCell(-1, 0)->m_gang, GangSystem::NoGang);
    EXPECT_EQ(Gangs().GetGangControl(-1, -1), GangSystem::NoGang);
}

TEST_F(GangSystemTest, OnlyAStillOwnerPushesAndTheTimerRestartsEitherWay)
{
    Room(4, 3, 16, 13, kPrisoners, 0.0f);
    Entity* prisoner = AddPerson(WorldObject::TypeEntityPrisoner, 10.5f, 8.5f);
    GangInfluencer& influencer = Influencer(prisoner);

    // He is moving and the timer has run out. The update pushes nothing, yet it resets the timer
    // to PushInterval.
    prisoner->m_vel.Set(1.0f, 0.0f);
    influencer.m_timer = 0.1f;
    influencer.Update(0.2f);
    EXPECT_EQ(Cell(10, 8).m_strength, 0.0f);
    EXPECT_EQ(influencer.m_timer, GangInfluencer::PushInterval);

    // This velocity still counts as still, as the push after the timer runs out shows.
    prisoner->m_vel.Set(0.5f, 0.5f);
    influencer.Update(1.0f);
    EXPECT_EQ(Cell(10, 8).m_strength, 0.0f) << "not due yet";
    // The push comes after 2 seconds but not after 1, so PushInterval lies above 1 and at most 2.
    influencer.Update(1.0f);
    EXPECT_FLOAT_EQ(Cell(10, 8).m_strength, 0.2f);
    EXPECT_EQ(influencer.m_timer, GangInfluencer::PushInterval);
}

TEST_F(GangSystemTest, HeldGroundFadesOverGameHours)
{
    // On a map 100 cells high every cell is visited every 10 game minutes.
    MakeWorld(20, 100);
    Gangs().SetGangControl(5, 50, kPrisoners);
    // The first update sets only the start time, so the full hold does not decay.
    Gangs().Update(0.0f);
    EXPECT_EQ(Cell(5, 50).m_strength, 1.0f) << "no decay for the time before the map was made";

    int hours = 0;
    while (Gangs().GetGangControl(5, 50) == kPrisoners && hours < 100)
    {
        // Each step adds one game hour before an update.
        m_world->m_timeIndex += 60.0;
        Gangs().Update(0.0f);
        ++hours;
    }
    EXPECT_GE(hours, 26);
    EXPECT_LE(hours, 28);
    // He loses control after about 27 hours, while the gang still owns the cell: his strength has
    // dropped below the third needed to hold it.
    EXPECT_EQ(Cell(5, 50).m_gang, kPrisoners) << "weak, but still his";

    m_world->m_timeIndex += 15 * 60.0;
    // After 15 more hours the cell is emptied completely.
    Gangs().Update(0.0f);
    EXPECT_EQ(Cell(5, 50).m_gang, GangSystem::NoGang);
    EXPECT_EQ(Cell(5, 50).m_strength, 0.0f);
}

TEST_F(GangSystemTest, SavedCellsAreReadBackAndDamagedOnesSkipped)
{
    // Gang 2 holds (3, 2) at full strength; prisoners hold (4, 2) at a quarter.
    Gangs().SetGangControl(3, 2, 2);
    Cell(4, 2) = GangSystemCell{kPrisoners, 0.25f};
    Directory saved;
    Gangs().Write(&saved);
    // Cells nobody holds are not written.
    EXPECT_EQ(saved.NumDirectorySlots(), 2);

    // Keys are cell numbers; "45" is read back at (5, 2). These four hold no digits, a negative
    // number, a number past the map, or trailing characters, and none of them loads.
    Directory* damaged[] = {saved.AddDirectory("abc"), saved.AddDirectory("-1"), saved.AddDirectory("320"),
                            saved.AddDirectory("7x")};
    for (Directory* child : damaged)
        child->CreateData("Gang", 5);
    Directory* tooStrong = saved.AddDirectory("45");
    tooStrong->CreateData("Gang", 3);
    // A strength of 7 is loaded clamped to 1.
    tooStrong->CreateData("Str", 7.0f);

    MakeWorld(kWidth, kHeight);
    // Read of null must leave the grid as it is.
    Gangs().Read(nullptr);
    Gangs().Read(&saved);
    EXPECT_EQ(Gangs().GetGangControl(3, 2), 2);
    EXPECT_EQ(Cell(4, 2).m_gang, kPrisoners);
    EXPECT_EQ(Cell(4, 2).m_strength, 0.25f);
    EXPECT_EQ(Gangs().GetGangControl(4, 2), GangSystem::NoGang) << "below the hold of a third";
    EXPECT_EQ(Cell(5, 2).m_strength, 1.0f) << "cell 45, held to full strength";
    EXPECT_EQ(Cell(5, 2).m_gang, 3);
    // None of the damaged keys may land anywhere in the rows below the saved ones.
    for (int x = 0; x < kWidth; ++x)
        for (int y = 3; y < kHeight; ++y)
            ASSERT_EQ(Cell(x, y).m_gang, GangSystem::NoGang) << x << "," << y;
}

TEST_F(GangSystemTest, DangerAndColoursByGang)
{
    Gangs().SetGangControl(1, 1, 2);
    Gangs().SetGangControl(2, 1, kStaff);
    // Only another prisoner gang's ground is too dangerous: not his own ground, not staff ground,
    // and not for staff or no gang.
    EXPECT_TRUE(Gangs().TooDangerous(1, 1, 3));
    EXPECT_FALSE(Gangs().TooDangerous(1, 1, 2)) << "his own ground";
    EXPECT_FALSE(Gangs().TooDangerous(1, 1, kStaff));
    EXPECT_FALSE(Gangs().TooDangerous(1, 1, GangSystem::NoGang));
    EXPECT_FALSE(Gangs().TooDangerous(2, 1, 3)) << "staff ground";
    Gangs().ClearGangControl(1, 1);
    EXPECT_FALSE(Gangs().TooDangerous(1, 1, 3));

    // Colours outside the gang table, 7 and -1, come back black.
    EXPECT_EQ(GangSystem::GetGangColour(0), Colour(255, 255, 255, 255));
    EXPECT_EQ(GangSystem::GetGangColour(6), Colour(150, 150, 0, 255));
    EXPECT_EQ(GangSystem::GetGangColour(7), Colour(0, 0, 0, 255));
    EXPECT_EQ(GangSystem::GetGangColour(-1), Colour(0, 0, 0, 255));
}

TEST_F(GangSystemTest, GuardsAndPrisonersSaveTheirGang)
{
    auto* guard = dynamic_cast<Guard*>(Place(WorldObject::TypeEntityGuard, 2.5f, 2.5f));
    auto* prisoner = dynamic_cast<Prisoner*>(Place(WorldObject::TypeEntityPrisoner, 3.5f, 2.5f));
    ASSERT_TRUE(guard && prisoner);
    EXPECT_EQ(guard->m_gang.m_gang, kStaff);
    EXPECT_EQ(prisoner->m_gang.m_gang, kPrisoners);
    // A placed prisoner's timer starts somewhere between 0 and PushInterval.
    EXPECT_GE(prisoner->m_gang.m_timer, 0.0f);
    EXPECT_LE(prisoner->m_gang.m_timer, GangInfluencer::PushInterval);

    prisoner->m_gang.m_gang = 4;
    prisoner->m_gang.m_timer = 0.75f;
    Directory saved;
    prisoner->Write(&saved);
    // The influencer saves its gang under "Gang.id" in the person's directory.
    EXPECT_EQ(saved.GetDataInt("Gang.id"), 4);

    Prisoner loaded;
    loaded.Read(&saved);
    EXPECT_EQ(loaded.m_gang.m_gang, 4);
    EXPECT_EQ(loaded.m_gang.m_timer, 0.75f);
    // Reading points the influencer's owner back at the prisoner that was read.
    EXPECT_EQ(loaded.m_gang.m_owner, &loaded);
}

}  // namespace
