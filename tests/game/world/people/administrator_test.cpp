/*
 * Tests how administrators claim, keep, lose and use an office laid down as a 4 x 3 office zone in
 * SetUp. Each test hires administrators through the people fixture, then either drives them frame
 * by frame with Frames or calls the office methods directly. A claim is checked from both sides:
 * the administrator's m_office and the room's m_entity. The research test changes the static
 * research items, so it ends by calling Initialise on the research system.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "math/random.h"
#include "people_fixture.h"
#include "world/people/administrator.h"
#include "world/room.h"
#include "world/work/research_system.h"

namespace
{

// One office of 4 x 3 cells and administrators to claim it.
class AdministratorTest : public PeopleFixture
{
protected:
    void SetUp() override
    {
        PeopleFixture::SetUp();
        // Cells x 10 to 13 and y 4 to 6 become office; the room is found through cell (10, 4), and
        // the assert stops the test if zoning made no room there.
        for (int y = 4; y < 7; ++y)
            for (int x = 10; x < 14; ++x)
                MaterialLibrary::ApplyZone(x, y, MaterialLibrary::ZoneOffice, false);
        m_office = m_world->GetRoom(m_world->GetCell(10, 4)->m_room);
        ASSERT_NE(m_office, nullptr);
    }

    Administrator* Hire(int type, float x, float y) { return Person<Administrator>(type, x, y); }

    void Frames(Administrator& a, int frames)
    {
        // Each frame is one Update of kFrame seconds followed by RunRoutes, so timers such as
        // m_timer advance by kFrame per frame.
        for (int i = 0; i < frames; ++i)
        {
            a.Update(kFrame);
            RunRoutes();
        }
    }

    Room* m_office = nullptr;
};

TEST_F(AdministratorTest, TwoAdministratorsShareOneOfficeOnlyAfterTheFirstLeaves)
{
    Administrator* warden = Hire(WorldObject::TypeEntityWarden, 3.5f, 3.5f);
    Administrator* chief = Hire(WorldObject::TypeEntityChief, 3.5f, 8.5f);
    EXPECT_EQ(warden->m_equipment, MaterialLibrary::EquipmentClipboard);

    // Order matters: the warden updates first and takes the only office, so the chief's search in
    // the same round finds none and his timer is set to OfficeSearchInterval.
    Frames(*warden, 1);
    Frames(*chief, 1);
    EXPECT_EQ(warden->m_office, m_office->m_id);
    EXPECT_EQ(m_office->m_entity, warden->m_id);
    EXPECT_FALSE(chief->HasOffice());
    EXPECT_FLOAT_EQ(chief->m_timer, Administrator::OfficeSearchInterval) << "searches again in 3";

    // The warden strolls into his office and stays there.
    Frames(*warden, 400);
    WorldCell* cell = m_world->GetCell(static_cast<int>(warden->m_pos.x), static_cast<int>(warden->m_pos.y));
    EXPECT_EQ(cell->m_room, m_office->m_id);

    // Dead, he frees it once; the chief takes it at his next search.
    warden->Damage(1000.0f, nullptr);
    EXPECT_FALSE(warden->HasOffice());
    EXPECT_FALSE(m_office->m_entity.IsValid());
    // One frame is not enough because the chief's timer still holds nearly the whole interval; the
    // 35 frames that follow must together reach its end.
    Frames(*chief, 1);
    EXPECT_FALSE(chief->HasOffice()) << "not before his timer runs out";
    Frames(*chief, 35);
    EXPECT_EQ(chief->m_office, m_office->m_id);
    EXPECT_EQ(m_office->m_entity, chief->m_id);
    // The dead warden's update neither walks nor claims.
    Vector2 at = warden->m_pos;
    // With the timer zeroed, a live administrator would search at once; the office must still name
    // the chief and the warden must not move.
    warden->m_timer = 0.0f;
    Frames(*warden, 5);
    EXPECT_EQ(warden->m_pos.x, at.x);
    EXPECT_EQ(m_office->m_entity, chief->m_id);
}

TEST_F(AdministratorTest, AnOfficeNamingSomeoneElseIsLeftAlone)
{
    Administrator* lawyer = Hire(WorldObject::TypeEntityLawyer, 3.5f, 3.5f);
    lawyer->SearchForEmptyOffice();
    ASSERT_EQ(lawyer->m_office, m_office->m_id);
    Administrator* other = Hire(WorldObject::TypeEntityAccountant, 4.5f, 3.5f);
    // The room is pointed at someone else by hand; destroying the lawyer must drop his own link
    // without clearing the room's entity.
    m_office->m_entity = other->m_id;
    lawyer->Destroy();
    EXPECT_EQ(m_office->m_entity, other->m_id);
    EXPECT_FALSE(lawyer->HasOffice());
}

TEST_F(AdministratorTest, ARetypedOfficeIsLost)
{
    Administrator* foreman = Hire(WorldObject::TypeEntityForeman, 11.5f, 5.5f);
    ASSERT_TRUE(foreman->SearchForEmptyOffice());
    // Once the room is a canteen it is no longer an office, so HangOutInOffice returns false and
    // the claim is dropped.
    m_office->m_roomType = MaterialLibrary::ZoneCanteen;
    EXPECT_FALSE(foreman->HangOutInOffice(kFrame));
    EXPECT_FALSE(foreman->HasOffice());
}

TEST_F(AdministratorTest, HisStrollsFollowTheGamesSeedWhateverElseDrawsFromTheCLibrary)
{
    // Lua's math.random, and any library linked in, draw from the C
    // library's generator: a stroll drawn from it too would not follow the
    // game's seed.
    Administrator* foreman = Hire(WorldObject::TypeEntityForeman, 11.5f, 5.5f);
    ASSERT_TRUE(foreman->SearchForEmptyOffice());
    auto strolls = [&](unsigned otherSeed) {
        // Each run fixes the game generator's seed but gives the C library a different seed; equal
        // lists of destinations show the strolls draw only from g_random.
        g_random.Seed(5);
        std::srand(otherSeed);
        std::vector<std::pair<float, float>> spots;
        for (int i = 0; i < 12; ++i)
        {
            // Routing is cleared so that each of the 12 calls sets a fresh m_dest.
            foreman->ClearRouting();
            foreman->HangOutInOffice(kFrame);
            spots.emplace_back(foreman->m_dest.x, foreman->m_dest.y);
        }
        return spots;
    };
    const auto spots = strolls(1);
    EXPECT_EQ(strolls(2), spots);
    EXPECT_GT(std::set(spots.begin(), spots.end()).size(), 1u) << "he still strolls about his office";
}

TEST_F(AdministratorTest, InHisOfficeHeWorksOnHisDepartmentsPaidResearch)
{
    ResearchSystem& research = *m_world->m_researchSystem;
    ResearchItem& maintenance = ResearchSystem::s_researchItems[ResearchSystem::ItemMaintainance];
    maintenance.m_desired = true;
    research.BeginResearch(ResearchSystem::ItemMaintainance);
    // The baseline is read after BeginResearch, so any later gain comes from the frames below.
    const float begun = maintenance.m_progress;

    Administrator* warden = Hire(WorldObject::TypeEntityWarden, 3.5f, 3.5f);
    EXPECT_EQ(warden->m_equipment, MaterialLibrary::EquipmentClipboard);
    EXPECT_FALSE(warden->IsBusy());
    Frames(*warden, 400);
    EXPECT_EQ(warden->m_researchType, ResearchSystem::ItemMaintainance);
    EXPECT_TRUE(warden->IsBusy());
    EXPECT_GT(maintenance.m_progress, begun);

    // Knocked out, he stops: no walking and no research.
    warden->m_damage = 0.8f;
    const float progress = maintenance.m_progress;
    const Vector2 pos = warden->m_pos;
    Frames(*warden, 20);
    EXPECT_EQ(maintenance.m_progress, progress);
    EXPECT_EQ(warden->m_pos, pos);
    // Damage is put back to zero so the last part runs with him able to work.
    warden->m_damage = 0.0f;

    // Nothing left to work on: he drops the item for none.
    maintenance.m_desired = false;
    Frames(*warden, 200);
    EXPECT_EQ(warden->m_researchType, ResearchSystem::ItemNone);
    EXPECT_FALSE(warden->IsBusy());
    // Initialise restores the static research items, whose m_desired and progress this test
    // changed.
    research.Initialise();
}

}  // namespace
