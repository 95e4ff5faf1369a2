#include <unistd.h>

#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "app.h"
#include "math/vector2.h"
#include "save_text.h"
#include "soak_clocks.h"
#include "world/material_library.h"
#include "world/world.h"
#include "world/world_object.h"

namespace
{

constexpr uint64_t kSeed = 77001;
constexpr int kFrames = 10000;
// Frame lengths as a real machine gives them, with the odd long stall.
constexpr float kFrameTimes[] = {1.0f / 60.0f, 1.0f / 30.0f, 0.1f, 0.5f};
// The player changes speed now and then, and pauses.
constexpr float kGameSpeeds[] = {1.0f, 2.0f, 5.0f, 0.0f};
constexpr int kFramesPerSpeed = 700;
// Halfway through the map is saved and played on from the file.
constexpr int kReloadFrame = kFrames / 2;
// Now and then the player builds a wall and drops a box, and a box goes.
constexpr int kFramesPerBuild = 250;
const int kPeople[] = {WorldObject::TypeEntityPrisoner, WorldObject::TypeEntityGuard, WorldObject::TypeEntityWorkman,
                       WorldObject::TypeEntityCook, WorldObject::TypeEntityDoctor};
constexpr int kPeoplePerType = 10;

// People and rooms in the middle of the land, as a young prison has them.
void Populate()
{
    CreateZone(20, 20, 10, 8, MaterialLibrary::MaterialConcreteTiles, MaterialLibrary::MaterialConcreteWall,
               MaterialLibrary::ZoneCanteen);
    int n = 0;
    for (int type : kPeople)
    {
        for (int i = 0; i < kPeoplePerType; ++i, ++n)
            MaterialLibrary::ApplyObject(35 + n % 20, 30 + n / 20, Vector2(0.0f, 1.0f), type, false);
    }
}

// Builds a wall cell, drops a box and removes the oldest box.
void Build(World& world, int step)
{
    MaterialLibrary::ApplyMaterial(40 + step % 30, 50 + step / 30 % 10, MaterialLibrary::MaterialConcreteWall, false);
    MaterialLibrary::ApplyObject(10 + step % 60, 60, Vector2(0.0f, 1.0f), WorldObject::TypeBox, false);
    for (int i = 0; i < world.m_objects.Size(); ++i)
    {
        if (world.m_objects.ValidIndex(i) && world.m_objects[i]->m_type == WorldObject::TypeBox && step % 2 == 0)
        {
            world.RemoveObject(world.m_objects[i]->m_id);
            break;
        }
    }
}

// Every used slot holds an object that names that slot.
void ExpectSlotsConsistent(World& world, int frame)
{
    for (int i = 0; i < world.m_objects.Size(); ++i)
    {
        if (!world.m_objects.ValidIndex(i))
            continue;
        WorldObject* object = world.m_objects[i];
        ASSERT_EQ(object->m_id.m_index, i) << "frame " << frame;
        ASSERT_EQ(world.GetObject(object->m_id), object) << "frame " << frame;
        ASSERT_TRUE(world.ValidCell(static_cast<int>(object->m_pos.x), static_cast<int>(object->m_pos.y)))
            << "frame " << frame;
    }
}

TEST(WorldSoak, TenThousandFramesOfAGeneratedMapInFrameOrder)
{
    SoakClocks clocks;  // outlives the worlds that read it
    App app;
    app.NewMap(1);
    app.m_world->GenerateNewWorld(kSeed);
    clocks.Use(*app.m_world);
    Populate();
    std::string path = App::GetMapPath("soak");

    int counter = ObjectId::s_nextUniqueId;
    double clock = app.m_world->m_timeIndex;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        app.m_world->m_gameSpeed = kGameSpeeds[(frame / kFramesPerSpeed) % std::size(kGameSpeeds)];
        app.UpdateFrame(kFrameTimes[frame % std::size(kFrameTimes)]);
        app.Render();

        if (frame % kFramesPerBuild == 0)
            Build(*app.m_world, frame / kFramesPerBuild);
        if (frame == kReloadFrame)
        {
            // The lived-in map comes back as it was saved.
            ASSERT_TRUE(app.SaveMap(path));
            ASSERT_TRUE(app.LoadMap(path));
            clocks.Use(*app.m_world);
            std::string saved = ReadWholeFile(path);
            ASSERT_TRUE(app.SaveMap(path));
            EXPECT_EQ(FirstDifference(saved, ReadWholeFile(path)), "");
            unlink(path.c_str());
            ExpectSlotsConsistent(*app.m_world, frame);
        }
        ASSERT_GE(ObjectId::s_nextUniqueId, counter) << "frame " << frame;
        ASSERT_GE(app.m_world->m_timeIndex, clock) << "frame " << frame;
        counter = ObjectId::s_nextUniqueId;
        clock = app.m_world->m_timeIndex;
    }
    ExpectSlotsConsistent(*app.m_world, kFrames);
    // Three quarters of the frames ran at some speed, each at most 0.1 s.
    EXPECT_GT(app.m_world->m_timeIndex, World::DefaultTimeIndex + 100.0);
}

}  // namespace
