// Lays out the small starting prisons of the chapters after Death Row
// through the world's own operations and saves each as
// "data/campaign/<chapter>/<chapter>.prison". Run from the repository root,
// which holds the game's data:
//   <build>/tools/maps/make_chapter_maps
#include <cstdio>
#include <string>

#include "app.h"
#include "filesys/file_system.h"
#include "math/random.h"
#include "math/vector2.h"
#include "prison_layout.h"
#include "world/material_library.h"
#include "world/work/finance_system.h"
#include "world/world.h"
#include "world/world_object.h"

namespace
{
using Library = MaterialLibrary;

// The same prisons every time the tool runs.
constexpr uint64_t kSeed = 1957;
constexpr int kMapWidth = 48;
constexpr int kMapHeight = 36;
constexpr int kStartingBalance = 20000;

// The perimeter's corners and the deliveries inside its gate.
constexpr int kDeliveriesLeft = 31;
constexpr int kDeliveriesTop = 2;
constexpr PrisonLayout::Perimeter kPerimeter = {1, 1, 38, 34, kDeliveriesLeft, kDeliveriesTop, 5};

// One brick building in the middle, given over to the chapter's room; the
// chapter's characters stand in it.
constexpr int kBuildingLeft = 6;
constexpr int kBuildingTop = 10;
constexpr int kBuildingRight = 26;
constexpr int kBuildingBottom = 24;
constexpr int kNumWorkmen = 3;

const Vector2 kFacingDown(0.0f, 1.0f);

struct ChapterMap
{
    const char* m_path;
    int m_zone;
    // The floor, burnt where the prison was fought over.
    int m_floor;
    // Named actors the chapter's scenes point the camera at.
    const char* m_actors[2];
};

const ChapterMap kMaps[] = {
    {"data/campaign/food/food.prison", Library::ZoneCanteen, Library::MaterialConcreteFloor, {"Tamsk", "Brisko"}},
    {"data/campaign/riot/riot.prison", Library::ZoneYard, Library::MaterialBurntFloor, {"Ringleader", "Hostage"}},
    {"data/campaign/conviction/conviction.prison", Library::ZoneOffice, Library::MaterialWoodenFloor,
     {"Senator", "Pilwick"}},
};

void BuildPrison(World& world, const ChapterMap& map)
{
    world.m_originX = 0;
    world.m_originY = 0;
    world.m_originW = kMapWidth;
    world.m_originH = kMapHeight;
    world.m_objectsCentreAligned = true;
    world.m_randomSeed = static_cast<int>(g_random.rand());
    world.GenerateLandscape(0, 0, kMapWidth, kMapHeight);

    PrisonLayout::LayPerimeter(kPerimeter);
    PrisonLayout::Wall(kBuildingLeft, kBuildingTop, kBuildingRight, kBuildingBottom, Library::MaterialBrickWall,
                       map.m_floor, map.m_zone);
    Library::ApplyObject((kBuildingLeft + kBuildingRight) / 2, kBuildingTop, kFacingDown, WorldObject::TypeDoor,
                         false);
    const int middleY = (kBuildingTop + kBuildingBottom) / 2;
    for (int i = 0; i < 2; ++i)
    {
        WorldObject* actor = Library::SpawnObjectAsMaterial(static_cast<float>(kBuildingLeft + 6 + 8 * i),
                                                            static_cast<float>(middleY), WorldObject::TypeEntityActor);
        actor->m_name = map.m_actors[i];
    }
    for (int i = 0; i < kNumWorkmen; ++i)
        Library::SpawnObjectAsMaterial(static_cast<float>(kDeliveriesLeft + 1 + i), kDeliveriesTop + 2.0f,
                                       WorldObject::TypeEntityWorkman);
    world.m_financeSystem->m_balance = kStartingBalance;
}
}  // namespace

int main()
{
    FileSystem fileSystem;
    g_fileSystem = &fileSystem;
    g_random.Seed(kSeed);

    App app;
    int failures = 0;
    for (const ChapterMap& map : kMaps)
    {
        app.CloseMap();
        app.m_world = new World;
        app.m_world->Initialise(kMapWidth, kMapHeight);
        BuildPrison(*app.m_world, map);
        if (app.SaveMap(map.m_path))
        {
            std::printf("Wrote %s\n", map.m_path);
        }
        else
        {
            std::fprintf(stderr, "make_chapter_maps: could not write '%s'\n", map.m_path);
            ++failures;
        }
    }
    g_fileSystem = nullptr;
    return failures == 0 ? 0 : 1;
}
