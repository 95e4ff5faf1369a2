#pragma once

#include <functional>

#include "misconduct_roads_fixture.h"
#include "stepped_clock.h"
#include "world/security/metal_detector.h"

// The prison the security roads play out in, 40 by 30 cells:
//
//   x:  3   7   11  15  19  23 24
//   y4  +---+---+---+---+---+--+
//       | C | C | C | C | C |##|      five cells, jail doors (J) below
//   y8  +-J-+-J-+-J-+-J-+-J-+##+
//       |   corridor, x 4..23   |     two cells wide, twenty long
//   y11 +----------D------------+     staff door at x 14
//       |                       |
//       |        hall           D     the block's door at y 15, outdoors
//   y19 +-----+                 |     to the east
//       |Kitch|                 |
//       | en  D                 |     kitchen door at (9, 22)
//   y25 +-----+-----------------+
//
// FurnishBlock adds a bed (B) and a toilet (T) to every cell and a Solitary
// room (S) with its door in the hall's south-east corner:
//
//       |B T|                         y5..7, bed on two rows, toilet above
//       |B  |                         the cell's free middle column
//       ...           +---S---+ y20   solitary door at (21, 20)
//                     | Sol.  |       interior x 20..22, y 21..24
//
// The kitchen is 5 by 5 cells. Sectors: outside, the hall, the corridor
// with the cells behind their jail doors, and the kitchen. Two guards stand
// in the hall. Misconduct is enabled, the regime keeps nobody busy, the
// generator is seeded, and every frame is an application frame of 0.1 s at
// the world's speed, sliced by a stepped clock.
class SecurityRoadsFixture : public PrisonerFixture
{
protected:
    static constexpr int kMapWidth = 40;
    static constexpr int kMapHeight = 30;
    static constexpr uint64_t kSeed = 4545;
    // Seconds of slicing time every reading of the clock takes.
    static constexpr double kClockStep = 1.0e-5;

    // The block's outer walls, inclusive.
    static constexpr int kBlockLeft = 3;
    static constexpr int kBlockTop = 4;
    static constexpr int kBlockRight = 24;
    static constexpr int kBlockBottom = 25;
    static constexpr int kEntranceY = 15;
    // Cell i's interior starts at x = kCellLeft + kCellPitch * i.
    static constexpr int kNumCells = 5;
    static constexpr int kCellLeft = 4, kCellTop = 5, kCellW = 3, kCellH = 3, kCellPitch = 4;
    // The corridor's interior rows and columns, inclusive.
    static constexpr int kCorridorLeft = 4, kCorridorRight = 23, kCorridorTop = 9, kCorridorBottom = 10;
    static constexpr int kCorridorDoorX = 14;
    static constexpr int kKitchenX = 4, kKitchenY = 20, kKitchenW = 5, kKitchenH = 5;
    static constexpr int kKitchenDoorY = 22;
    static constexpr int kSolitaryX = 20, kSolitaryY = 21, kSolitaryW = 3, kSolitaryH = 4;
    static constexpr int kSolitaryDoorX = 21;
    // The cell on the corridor's south row that everyone leaving through
    // the staff door steps on.
    static constexpr int kDetectorX = kCorridorDoorX, kDetectorY = kCorridorBottom;
    // A spot in the hall, clear of the guards.
    static constexpr float kHallX = 14.5f;
    static constexpr float kHallY = 14.5f;

    void SetUp() override
    {
        PrisonerFixture::SetUp();
        g_random.Seed(kSeed);
        MakeWorld(kMapWidth, kMapHeight);
        AttachClock();
        m_spy.Start();
        m_spy.Hear("_Deployment", {"GuardAssign", "GuardUnassign", "JobOpen", "JobClose", "PatrolSet", "PatrolClear"});
        m_world->m_enabledMisconduct = true;
        // The whole map is the prison, so a call-out's road runs down its east side.
        m_world->m_originX = 0;
        m_world->m_originY = 0;
        m_world->m_originW = kMapWidth;
        m_world->m_originH = kMapHeight;
        for (int& activity : m_world->m_regime->m_schedule)
            activity = Regime::ActivityNothing;
        BuildBlock();
        m_guards[0] = Person<Guard>(WorldObject::TypeEntityGuard, 14.5f, 18.5f);
        m_guards[1] = Person<Guard>(WorldObject::TypeEntityGuard, 18.5f, 21.5f);
        ASSERT_TRUE(m_guards[0] && m_guards[1]);
    }

    void TearDown() override
    {
        // People silence their sounds as they go, while the system lives.
        PrisonerFixture::TearDown();
        m_spy.Stop();
    }

    // One application frame, then the route finder to the end.
    void Frame()
    {
        m_app.UpdateFrame(kFrame);
        RunRoutes();
    }

    // Frames until the condition holds, at most the count given; true when it held.
    bool FramesUntil(const std::function<bool()>& done, int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            Frame();
            if (done())
                return true;
        }
        return false;
    }
    void Frames(int frames)
    {
        FramesUntil([] { return false; }, frames);
    }

    // Frames until the condition holds, at most the game minutes given at
    // speed 1; true when it held.
    bool MinutesUntil(const std::function<bool()>& done, float minutes)
    {
        return FramesUntil(done, static_cast<int>(minutes / kFrame + 0.5f));
    }
    void Minutes(float minutes)
    {
        MinutesUntil([] { return false; }, minutes);
    }

    float Now() const { return static_cast<float>(m_world->m_timeIndex); }

    // Beds and toilets in the cells and the Solitary room; the sectors are
    // laid again. The automatic jobs run with every world update.
    void FurnishBlock()
    {
        for (int i = 0; i < kNumCells; ++i)
        {
            const int left = kCellLeft + kCellPitch * i;
            m_beds[i] = Place(WorldObject::TypeBed, left + 0.5f, kCellTop + 1.0f);
            m_toilets[i] = Place(WorldObject::TypeToilet, left + kCellW - 0.5f, kCellTop + 0.5f);
            ASSERT_TRUE(m_beds[i] && m_toilets[i]);
        }
        WallBox(kSolitaryX - 1, kSolitaryY - 1, kSolitaryX + kSolitaryW, kSolitaryY + kSolitaryH);
        m_solitaryDoor = DoorAt(WorldObject::TypeSolitaryDoor, kSolitaryDoorX, kSolitaryY - 1);
        m_solitary = Zone(kSolitaryX, kSolitaryY, kSolitaryW, kSolitaryH, MaterialLibrary::ZoneSolitary);
        ASSERT_TRUE(m_solitaryDoor && m_solitary);
        RebuildSectors();
    }

    // A detector at the cell, powered: electricity is off in these roads,
    // so every appliance runs once it has updated.
    MetalDetector* PlaceMetalDetector(int x = kDetectorX, int y = kDetectorY)
    {
        auto* detector = dynamic_cast<MetalDetector*>(Place(WorldObject::TypeMetalDetector, x + 0.5f, y + 0.5f));
        EXPECT_NE(detector, nullptr);
        if (detector)
            detector->Update(kFrame);
        return detector;
    }

    // Saves and loads the world in its place, on the same clock.
    void ReloadWorld()
    {
        Reload();
        AttachClock();
    }

    static int Played(const char* event) { return RoadSoundSpy::Played("_Deployment", event); }

    Sector* HallSector() { return Sectors()->GetSector(static_cast<int>(kHallX), static_cast<int>(kHallY)); }
    Sector* CorridorSector() { return Sectors()->GetSector(kCorridorLeft, kCorridorTop); }
    Sector* KitchenSector() { return Sectors()->GetSector(kKitchenX, kKitchenY); }
    // The interior's centre of cell i.
    static Vector2 CellCentre(int i) { return Vector2(kCellLeft + kCellPitch * i + 1.5f, kCellTop + 1.5f); }

    SteppedClock m_clock{kClockStep};
    RoadSoundSpy m_spy;
    Guard* m_guards[2] = {};
    Room* m_cells[kNumCells] = {};
    Door* m_cellDoors[kNumCells] = {};
    Room* m_kitchen = nullptr;
    Door* m_kitchenDoor = nullptr;
    Door* m_corridorDoor = nullptr;
    Door* m_entrance = nullptr;
    // Filled by FurnishBlock.
    WorldObject* m_beds[kNumCells] = {};
    WorldObject* m_toilets[kNumCells] = {};
    Room* m_solitary = nullptr;
    Door* m_solitaryDoor = nullptr;

private:
    void AttachClock()
    {
        Sectors()->SetClock(m_clock);
        Nav()->SetClock(m_clock);
    }

    void BuildBlock()
    {
        IndoorRoom(kBlockLeft, kBlockTop, kBlockRight, kBlockBottom);
        for (int i = 0; i < kNumCells; ++i)
        {
            const int left = kCellLeft + kCellPitch * i;
            WallBox(left - 1, kBlockTop, left + kCellW, kCellTop + kCellH);
            m_cellDoors[i] = DoorAt(WorldObject::TypeJailDoor, left + 1, kCellTop + kCellH);
            m_cells[i] = Zone(left, kCellTop, kCellW, kCellH, MaterialLibrary::ZoneCell);
            ASSERT_TRUE(m_cellDoors[i] && m_cells[i]);
        }
        // Solid between the last cell and the block's wall.
        for (int y = kCellTop; y < kCellTop + kCellH; ++y)
            Wall(kCorridorRight, y);
        for (int x = kBlockLeft; x <= kBlockRight; ++x)
            Wall(x, kCorridorBottom + 1);
        WallBox(kBlockLeft, kKitchenY - 1, kKitchenX + kKitchenW, kBlockBottom);
        m_corridorDoor = DoorAt(WorldObject::TypeDoor, kCorridorDoorX, kCorridorBottom + 1);
        m_kitchenDoor = DoorAt(WorldObject::TypeDoor, kKitchenX + kKitchenW, kKitchenDoorY);
        m_entrance = DoorAt(WorldObject::TypeDoor, kBlockRight, kEntranceY);
        m_kitchen = Zone(kKitchenX, kKitchenY, kKitchenW, kKitchenH, MaterialLibrary::ZoneKitchen);
        ASSERT_TRUE(m_corridorDoor && m_kitchenDoor && m_entrance && m_kitchen);
        // The jail doors know their cells from the start, so the cells
        // join the corridor's sector at once.
        for (Door* door : m_cellDoors)
            door->DetermineCellId();
        RebuildSectors();
    }

    // A door in the wall cell, which becomes floor under it.
    Door* DoorAt(int type, int x, int y)
    {
        SetMaterial(x, y, MaterialLibrary::MaterialConcreteFloor);
        return dynamic_cast<Door*>(Place(type, x + 0.5f, y + 0.5f));
    }
};
