// Lays out the Death Row chapter's starting prison through the world's own
// operations and saves it as "data/campaign/deathrow/deathrow.prison". Run
// from the repository root, which holds the game's data:
//   <build>/tools/maps/make_deathrow_map
#include <cstdio>

#include "app.h"
#include "debug/debug_utils.h"
#include "filesys/file_system.h"
#include "math/random.h"
#include "math/vector2.h"
#include "prison_layout.h"
#include "world/facilities/power_system.h"
#include "world/material_library.h"
#include "world/work/finance_system.h"
#include "world/world.h"
#include "world/world_access.h"
#include "world/world_object.h"

namespace
{
using Library = MaterialLibrary;
using PrisonLayout::Wall;

constexpr char kMapPath[] = "data/campaign/deathrow/deathrow.prison";
// The same prison every time the tool runs.
constexpr uint64_t kSeed = 1943;

constexpr int kMapWidth = 70;
constexpr int kMapHeight = 50;
constexpr int kStartingBalance = 30000;

// The perimeter wall's corners; deliveries lie at the top, just inside the
// gate.
constexpr int kDeliveriesLeft = 48;
constexpr int kDeliveriesTop = 2;
constexpr PrisonLayout::Perimeter kPerimeter = {1, 1, 56, 48, kDeliveriesLeft, kDeliveriesTop, 7};

// The cell block: a brick building whose top row is four cells, each with a
// bed, a toilet and a jail door onto the corridor below them.
constexpr int kBlockLeft = 4;
constexpr int kBlockTop = 4;
constexpr int kBlockRight = 24;
constexpr int kBlockBottom = 16;
constexpr int kNumCells = 4;
constexpr int kCellPitch = 5;
constexpr int kCellBottom = 10;
constexpr int kOrvelsCell = 1;

constexpr int kPowerStationX = 30;
constexpr int kPowerStationY = 5;
constexpr int kNumWorkmen = 4;
// Cable runs from the station down to the block's corridor and along it,
// so the cells' lamps have power from the start.
constexpr int kCableRow = 13;
constexpr int kCableEndX = kBlockLeft + 1;
constexpr int kCellLampY = 7;
constexpr int kCorridorLampY = 12;

const Vector2 kFacingDown(0.0f, 1.0f);

void MarkIndoor(int left, int top, int right, int bottom)
{
    for (int x = left; x <= right; ++x)
    {
        for (int y = top; y <= bottom; ++y)
            TheWorld()->GetCell(x, y)->m_indoor = true;
    }
}

void LayCellBlock()
{
    Wall(kBlockLeft, kBlockTop, kBlockRight, kBlockBottom, Library::MaterialBrickWall,
         Library::MaterialConcreteFloor, -1);
    MarkIndoor(kBlockLeft, kBlockTop, kBlockRight, kBlockBottom);
    for (int i = 0; i < kNumCells; ++i)
    {
        int left = kBlockLeft + i * kCellPitch;
        Wall(left, kBlockTop, left + kCellPitch, kCellBottom, Library::MaterialBrickWall,
             Library::MaterialConcreteFloor, Library::ZoneCell);
        Library::ApplyObject(left + 1, kBlockTop + 1, kFacingDown, WorldObject::TypeBed, false);
        Library::ApplyObject(left + kCellPitch - 1, kBlockTop + 1, kFacingDown, WorldObject::TypeToilet, false);
        Library::ApplyObject(left + 2, kCellBottom, kFacingDown, WorldObject::TypeJailDoor, false);
    }
    Library::ApplyObject((kBlockLeft + kBlockRight) / 2, kBlockBottom, kFacingDown, WorldObject::TypeDoor, false);
}

// Placed as if a workman had installed it, so the networks hear of it.
void Install(int x, int y, int type)
{
    TheWorld()->GetObject(Library::ApplyObject(x, y, kFacingDown, type, false))->NotifyInstalled();
}

void LayPower(World& world)
{
    for (int y = kPowerStationY; y <= kCableRow; ++y)
        world.m_powerSystem->GetCell(kPowerStationX, y).m_cable = true;
    for (int x = kCableEndX; x <= kPowerStationX; ++x)
        world.m_powerSystem->GetCell(x, kCableRow).m_cable = true;
    for (int i = 0; i < kNumCells; ++i)
    {
        int centre = kBlockLeft + i * kCellPitch + 2;
        Install(centre, kCellLampY, WorldObject::TypeLight);
        Install(centre + 1, kCorridorLampY, WorldObject::TypeLight);
    }
}

void PlacePeople()
{
    int orvelX = kBlockLeft + kOrvelsCell * kCellPitch + 2;
    WorldObject* orvel = Library::SpawnObjectAsMaterial(orvelX, kCellBottom - 2, WorldObject::TypeEntityActor);
    orvel->m_name = "Orvel";
    for (int i = 0; i < kNumWorkmen; ++i)
        Library::SpawnObjectAsMaterial(kDeliveriesLeft + 1 + i, kDeliveriesTop + 2, WorldObject::TypeEntityWorkman);
}

void BuildPrison(World& world)
{
    world.m_originX = 0;
    world.m_originY = 0;
    world.m_originW = kMapWidth;
    world.m_originH = kMapHeight;
    world.m_objectsCentreAligned = true;
    world.m_enabledElectricity = true;
    world.m_randomSeed = static_cast<int>(g_random.rand());

    world.GenerateLandscape(0, 0, kMapWidth, kMapHeight);
    PrisonLayout::LayPerimeter(kPerimeter);
    LayCellBlock();
    ObjectId station =
        Library::ApplyObject(kPowerStationX, kPowerStationY, kFacingDown, WorldObject::TypePowerStation, false);
    world.GetObject(station)->m_name = "PowerStation";
    world.GetObject(station)->NotifyInstalled();
    LayPower(world);
    PlacePeople();
    world.m_financeSystem->m_balance = kStartingBalance;
}
}  // namespace

int main()
{
    FileSystem fileSystem;
    g_fileSystem = &fileSystem;
    g_random.Seed(kSeed);

    App app;
    app.m_world = new World;
    app.m_world->Initialise(kMapWidth, kMapHeight);
    BuildPrison(*app.m_world);
    bool saved = app.SaveMap(kMapPath);
    g_fileSystem = nullptr;
    if (!saved)
    {
        std::fprintf(stderr, "make_deathrow_map: could not write '%s'\n", kMapPath);
        return 1;
    }
    std::printf("Wrote %s\n", kMapPath);
    return 0;
}
