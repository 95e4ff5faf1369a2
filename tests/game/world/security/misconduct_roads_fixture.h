#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "math/random.h"
#include "people/prisoner_fixture.h"
#include "sound/sound_fixture.h"
#include "world/facilities/door.h"
#include "world/people/doctor.h"
#include "world/people/guard.h"
#include "world/work/regime.h"
#include "world_sound_game.h"

// Hears the events of guards, doctors and the world that misconduct
// triggers. The sounds are polyphonic and the system is never advanced, so
// every sound started is still there to count.
class RoadSoundSpy
{
public:
    void Start()
    {
        m_sound.Start(&m_game);
        m_sound.m_samples->AddSample("beep", 1, 1000, 1000);
        g_soundSystem->GetBlueprints().ClearAll();
        std::string design;
        for (const char* type : {"Guard", "RiotGuard", "DogHandler"})
            design += Object(type, {"MoveOrderIssued", "AlertBegin", "AlertEnd", "DropKeys", "UnlockDoor"});
        for (const char* type : {"Doctor", "Paramedic"})
            design += Object(type, {Doctor::MoveOrderEvent}, Doctor::HealEvent);
        design += Object("_World", {"TunnelPrisonerEscape"});
        ReadDesign(g_soundSystem->GetBlueprints(), design);
    }
    void Stop() { m_sound.Stop(); }
    // Also hears these events of the type, once started.
    void Hear(const std::string& type, std::initializer_list<const char*> events)
    {
        ReadDesign(g_soundSystem->GetBlueprints(), Object(type, events));
    }

    // Sounds of the event started under the type, on any object or none.
    static int Played(const std::string& type, const std::string& event)
    {
        return g_soundSystem->NumInstances(SoundObjectId(), (type + " " + event).c_str());
    }

private:
    // The type's events, each sound of its own, and the loop given.
    static std::string Object(const std::string& type, std::initializer_list<const char*> events,
                              const std::string& loop = "")
    {
        std::string design = "OBJECT " + type + "\n";
        for (const char* event : events)
            design += std::string(" EVENT ") + event + "\n  SOUNDNAME beep\n  INSTANCETYPE 0\n END\n";
        if (!loop.empty())
            design += " EVENT " + loop + "\n  SOUNDNAME beep\n  LOOPTYPE 1\n END\n";
        return design + "END\n";
    }

    WorldSoundGame m_game;
    RecordingSoundSystem m_sound;
};

// The prison the misconduct roads play out in, 40 by 30 cells:
//
//   x:  3    8    12 15         24  26    31 33
//   y4  +----+----+--+-----------+
//       |Cell|Sol.|  | Medical   |
//   y9  +-J--+-S--+  |  Ward     |
//       |           +----D------+ y11
//       |   hall                 D  Deliveries   road
//       |                        | (outdoors)    (the call-out's van
//   y25 +------------------------+               drives down x 33)
//
// The Cell (J: jail door) and the Solitary room (S: solitary door) open onto
// the hall, as does the ward; the block's door (D) on the east wall leads
// out to Deliveries. Two guards and a doctor stand in the hall. Misconduct
// is enabled, the regime keeps nobody busy, and the generator is seeded.
class MisconductRoadsFixture : public PrisonerFixture
{
protected:
    static constexpr int kMapWidth = 40;
    static constexpr int kMapHeight = 30;
    static constexpr uint64_t kSeed = 4212;

    // The block's outer walls, inclusive.
    static constexpr int kBlockLeft = 3;
    static constexpr int kBlockTop = 4;
    static constexpr int kBlockRight = 24;
    static constexpr int kBlockBottom = 25;
    static constexpr int kEntranceY = 15;
    // Interiors, as x, y, width, height.
    static constexpr int kCellX = 4, kCellY = 5, kCellW = 4, kCellH = 4;
    static constexpr int kSolitaryX = 9, kSolitaryY = 5, kSolitaryW = 3, kSolitaryH = 4;
    static constexpr int kWardX = 16, kWardY = 5, kWardW = 8, kWardH = 6;
    static constexpr int kDeliveriesX = 26, kDeliveriesY = 12, kDeliveriesW = 6, kDeliveriesH = 8;
    // A spot in the hall below the cells.
    static constexpr float kHallX = 8.5f;
    static constexpr float kHallY = 14.5f;

    void SetUp() override
    {
        PrisonerFixture::SetUp();
        g_random.Seed(kSeed);
        MakeWorld(kMapWidth, kMapHeight);
        m_spy.Start();
        m_world->m_enabledMisconduct = true;
        // The whole map is the prison, so the call-out's road runs down its east side.
        m_world->m_originX = 0;
        m_world->m_originY = 0;
        m_world->m_originW = kMapWidth;
        m_world->m_originH = kMapHeight;
        for (int& activity : m_world->m_regime->m_schedule)
            activity = Regime::ActivityNothing;
        BuildBlock();
        m_guards[0] = Person<Guard>(WorldObject::TypeEntityGuard, 14.5f, 18.5f);
        m_guards[1] = Person<Guard>(WorldObject::TypeEntityGuard, 18.5f, 21.5f);
        m_doctor = Person<Doctor>(WorldObject::TypeEntityDoctor, 6.5f, 21.5f);
        ASSERT_TRUE(m_guards[0] && m_guards[1] && m_doctor);
    }

    void TearDown() override
    {
        // People silence their sounds as they go, while the system lives.
        PrisonerFixture::TearDown();
        m_spy.Stop();
    }

    // A prisoner without criminal traits at (x, y); the block's Cell is his
    // when asked.
    Prisoner* Calm(float x, float y, bool ownsCell = true)
    {
        Prisoner* prisoner = Inmate(x, y);
        EXPECT_NE(prisoner, nullptr);
        if (!prisoner)
            return nullptr;
        prisoner->m_bio.m_traits = 0;
        if (ownsCell)
            m_world->AssignPrisonerToCell(prisoner->m_id, m_cell->m_id);
        return prisoner;
    }

    // One frame of the game: the world's update, then the route finder to the end.
    void Frame()
    {
        m_world->Update(kFrame);
        RunRoutes();
    }

    // Frames until the condition holds, at most the game minutes given; true
    // when it held.
    bool RunUntil(const std::function<bool()>& done, float minutes)
    {
        const int frames = static_cast<int>(minutes / kFrame + 0.5f);
        for (int frame = 0; frame < frames; ++frame)
        {
            Frame();
            if (done())
                return true;
        }
        return false;
    }

    void RunFor(float minutes)
    {
        RunUntil([] { return false; }, minutes);
    }

    float Now() const { return static_cast<float>(m_world->m_timeIndex); }

    Room* RoomUnder(const WorldObject& object) { return RoomAt(object.m_pos); }
    bool InRoom(const WorldObject& object, const Room* room)
    {
        const Room* here = RoomUnder(object);
        return here && room && here->m_id == room->m_id;
    }

    RoadSoundSpy m_spy;
    Guard* m_guards[2] = {};
    Doctor* m_doctor = nullptr;
    Room* m_cell = nullptr;
    Room* m_solitary = nullptr;
    Room* m_ward = nullptr;
    Room* m_deliveries = nullptr;
    Door* m_cellDoor = nullptr;
    Door* m_solitaryDoor = nullptr;

private:
    void BuildBlock()
    {
        IndoorRoom(kBlockLeft, kBlockTop, kBlockRight, kBlockBottom);
        WallBox(kCellX - 1, kCellY - 1, kCellX + kCellW, kCellY + kCellH);
        WallBox(kSolitaryX - 1, kSolitaryY - 1, kSolitaryX + kSolitaryW, kSolitaryY + kSolitaryH);
        WallBox(kWardX - 1, kWardY - 1, kWardX + kWardW, kWardY + kWardH);
        m_cellDoor = DoorAt(WorldObject::TypeJailDoor, kCellX + 2, kCellY + kCellH);
        m_solitaryDoor = DoorAt(WorldObject::TypeSolitaryDoor, kSolitaryX + 1, kSolitaryY + kSolitaryH);
        DoorAt(WorldObject::TypeDoor, kWardX + 3, kWardY + kWardH);
        DoorAt(WorldObject::TypeDoor, kBlockRight, kEntranceY);
        m_cell = Zone(kCellX, kCellY, kCellW, kCellH, MaterialLibrary::ZoneCell);
        m_solitary = Zone(kSolitaryX, kSolitaryY, kSolitaryW, kSolitaryH, MaterialLibrary::ZoneSolitary);
        m_ward = Zone(kWardX, kWardY, kWardW, kWardH, MaterialLibrary::ZoneMedicalWard);
        m_deliveries = Zone(kDeliveriesX, kDeliveriesY, kDeliveriesW, kDeliveriesH, MaterialLibrary::ZoneDeliveries);
        ASSERT_TRUE(m_cell && m_solitary && m_ward && m_deliveries && m_cellDoor && m_solitaryDoor);
        RebuildSectors();
    }

    // A door in the wall cell, which becomes floor under it.
    Door* DoorAt(int type, int x, int y)
    {
        SetMaterial(x, y, MaterialLibrary::MaterialConcreteFloor);
        return dynamic_cast<Door*>(Place(type, x + 0.5f, y + 0.5f));
    }
};
