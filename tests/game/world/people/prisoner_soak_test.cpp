#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "app.h"
#include "door_load_keys.h"
#include "math/random.h"
#include "save_text.h"
#include "soak_clocks.h"
#include "world/grid_navigation_system.h"
#include "world/material_library.h"
#include "world/people/entity.h"
#include "world/people/prisoner.h"
#include "world/security/sector_system.h"
#include "world/work/construction_system.h"
#include "world/work/finance_system.h"
#include "world/work/supply_chain.h"
#include "world/world.h"

namespace
{

constexpr uint64_t kSeed = 28001;
// Four game days in steps of one game minute: a larger step than a frame
// gives, so that the days pass quickly; every timer counts the step.
constexpr float kStep = 1.0f;
constexpr int kMinutesPerDay = 1440;
constexpr int kDays = 4;
constexpr int kPrisoners = 16;
constexpr int kWorkmen = 4;
constexpr int kLooseItems = 3;
// A new map's Deliveries room: its west column this far from the east edge,
// eight rows from the row above the middle.
constexpr int kDeliveriesWest = 17;
constexpr int kDeliveriesRows = 8;
constexpr int kWidening = 4;

double FrozenClock()
{
    return 0.0;
}

class PrisonerSoak
{
public:
    explicit PrisonerSoak(App& app) : m_app(app) {}

    // A walled block of holding cells with a door, a wider Deliveries room,
    // prisoners in the block and about the grounds, workmen and a few loose
    // items for the prisoners to find.
    void Populate()
    {
        World& world = *m_app.m_world;
        CreateZone(30, 30, 12, 10, MaterialLibrary::MaterialConcreteFloor, MaterialLibrary::MaterialBrickWall,
                   MaterialLibrary::ZoneHoldingCell);
        MaterialLibrary::ApplyMaterial(36, 30, MaterialLibrary::MaterialConcreteFloor, false);
        MaterialLibrary::ApplyObject(36, 30, Vector2(0.0f, 1.0f), WorldObject::TypeDoor, false);
        // Four more columns west of the Deliveries room a new map has.
        MaterialLibrary::SetZone(world.m_numCellsX - kDeliveriesWest - kWidening, world.m_numCellsY / 2 - 1, kWidening,
                                 kDeliveriesRows, MaterialLibrary::ZoneDeliveries);

        ObjectId block = world.GetCell(33, 33)->m_room;
        for (int i = 0; i < kPrisoners; ++i)
        {
            bool inBlock = i % 2 == 0;
            float x = inBlock ? 31.5f + i % 10 : 20.5f + i;
            float y = inBlock ? 32.5f + i / 10 * 3 : 50.5f;
            ObjectId id = MaterialLibrary::ApplyObject(static_cast<int>(x), static_cast<int>(y), Vector2(0.0f, 1.0f),
                                                       WorldObject::TypeEntityPrisoner, false);
            if (inBlock)
                world.AssignPrisonerToCell(id, block);
        }
        for (int i = 0; i < kWorkmen; ++i)
            MaterialLibrary::ApplyObject(45 + i, 55, Vector2(0.0f, 1.0f), WorldObject::TypeEntityWorkman, false);
        for (int i = 0; i < kLooseItems; ++i)
            MaterialLibrary::SpawnEquipment(MaterialLibrary::EquipmentSpoon, Vector2(33.5f + 2 * i, 36.5f),
                                            Vector2(0.0f, 1.0f), Vector2(), false);
    }

    // One tick as the application runs it, at a step of a game minute.
    void Tick()
    {
        World& world = *m_app.m_world;
        world.Update(kStep);
        world.m_constructionSystem->Update(kStep);
        world.m_sectorSystem->Update(kStep);
        world.m_navigationSystem->Update();
    }

    // Counts of every object type, as the census should give them.
    void Recount(int counts[Supplychain::NumObjectTypes]) const
    {
        World& world = *m_app.m_world;
        for (int type = 0; type < Supplychain::NumObjectTypes; ++type)
            counts[type] = 0;
        for (int i = 0; i < world.m_objects.Size(); ++i)
        {
            if (!world.m_objects.ValidIndex(i))
                continue;
            int type = world.m_objects[i]->m_type;
            if (type >= 0 && type < Supplychain::NumObjectTypes)
                ++counts[type];
        }
    }

    void ExpectNobodyInAWall(int minute) const
    {
        World& world = *m_app.m_world;
        for (int i = 0; i < world.m_objects.Size(); ++i)
        {
            if (!world.m_objects.ValidIndex(i) || !WorldObject::IsEntity(world.m_objects[i]->m_type))
                continue;
            const Vector2& pos = world.m_objects[i]->m_pos;
            WorldCell* cell = world.GetCell(static_cast<int>(pos.x), static_cast<int>(pos.y));
            ASSERT_FALSE(cell->GetMaterial()->m_blockMovement)
                << "minute " << minute << ": " << WorldObject::s_objectNames[world.m_objects[i]->m_type] << " at "
                << pos.x << ", " << pos.y;
        }
    }

    // The balance and the costs booked since the last baseline.
    void ExpectBalanceAccountedFor(int minute) const
    {
        const FinanceSystem& finance = *m_app.m_world->m_financeSystem;
        long long costs = 0;
        for (const FinanceTransaction& transaction : finance.m_recent)
            costs += transaction.m_amount;
        ASSERT_EQ(finance.m_balance, m_startBalance + costs) << "minute " << minute;
    }

    void StartAccounts()
    {
        FinanceSystem& finance = *m_app.m_world->m_financeSystem;
        finance.m_clock = FrozenClock;
        finance.m_recent.clear();
        m_startBalance = finance.m_balance;
    }

private:
    App& m_app;
    long long m_startBalance = 0;
};

TEST(PrisonerSoakTest, FourGameDaysSavedAndLoadedEveryDay)
{
    g_random.Seed(kSeed);
    SoakClocks clocks;
    App app;
    app.NewMap(1);
    app.m_world->GenerateNewWorld(kSeed);
    clocks.Use(*app.m_world);
    // No deliveries: the accounts below follow what the prisoners do alone.
    app.m_world->m_supplyChain->m_order.Clear();
    app.m_world->m_immediateObjects = true;
    PrisonerSoak soak(app);
    soak.Populate();
    soak.StartAccounts();
    std::string path = App::GetMapPath("prisoner-soak");

    int before[Supplychain::NumObjectTypes];
    int after[Supplychain::NumObjectTypes];
    for (int minute = 1; minute <= kDays * kMinutesPerDay; ++minute)
    {
        soak.Recount(before);
        soak.Tick();
        // The census counts the world as the tick found it.
        const int* census = app.m_world->m_supplyChain->m_onSite;
        // Loose equipment the tick's automatic jobs dump counts no more.
        for (int type = 0; type < Supplychain::NumObjectTypes; ++type)
        {
            if (type == WorldObject::TypeEquipment)
                ASSERT_LE(census[type], before[type]) << "minute " << minute;
            else
                ASSERT_EQ(census[type], before[type]) << "minute " << minute << " type " << WorldObject::s_objectNames[type];
        }
        // Items are conserved, but for the loose ones prisoners take.
        soak.Recount(after);
        for (int type = 0; type < Supplychain::NumObjectTypes; ++type)
        {
            // Garbage trucks come for the garbage and leave with it.
            if (WorldObject::IsEntity(type) || type == WorldObject::TypeSupplyTruck || type == WorldObject::TypeGarbage)
                continue;
            if (type == WorldObject::TypeEquipment)
                ASSERT_LE(after[type], before[type]) << "minute " << minute;
            else
                ASSERT_EQ(after[type], before[type]) << "minute " << minute << " type " << WorldObject::s_objectNames[type];
        }
        soak.ExpectNobodyInAWall(minute);
        soak.ExpectBalanceAccountedFor(minute);
        if (HasFatalFailure())
            return;

        if (minute % kMinutesPerDay == 0)
        {
            ASSERT_TRUE(app.SaveMap(path));
            std::string saved = ReadWholeFile(path);
            ASSERT_TRUE(app.LoadMap(path));
            clocks.Use(*app.m_world);
            ASSERT_TRUE(app.SaveMap(path));
            EXPECT_EQ(FirstDifference(WithoutDoorLoadKeys(saved), WithoutDoorLoadKeys(ReadWholeFile(path))), "")
                << "day " << minute / kMinutesPerDay;
            soak.StartAccounts();
        }
    }
    unlink(path.c_str());
    int prisoners = 0;
    soak.Recount(after);
    prisoners = after[WorldObject::TypeEntityPrisoner];
    EXPECT_GT(prisoners, 0) << "some are still serving";
}

}  // namespace
