#pragma once

#include <gtest/gtest.h>

#include "app.h"
#include "probe_object.h"
#include "world/prop.h"
#include "world/stack.h"
#include "world/world.h"
#include "world/world_object.h"

// A fresh world of the given size named by g_app, as the application sets it
// up before it initialises a world; deleted again after each test.
class WorldFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 20;
    static constexpr int kHeight = 16;

    void SetUp() override { MakeWorld(kWidth, kHeight); }

    void TearDown() override
    {
        delete m_app.m_world;
        m_app.m_world = nullptr;
        g_app = nullptr;
    }

    void MakeWorld(int width, int height)
    {
        g_app = &m_app;
        delete m_app.m_world;
        m_app.m_world = nullptr;
        m_app.m_world = new World;
        m_app.m_world->Initialise(width, height);
        m_world = m_app.m_world;
    }

    // Made by the factory, placed at (x, y) and added to the world.
    WorldObject* Place(int type, float x, float y)
    {
        WorldObject* object = WorldObject::Create(type);
        EXPECT_NE(object, nullptr) << "type " << type;
        if (!object)
            return nullptr;
        object->m_pos.Set(x, y);
        m_world->AddObject(object);
        return object;
    }

    // A pile of items of the contents type at (x, y), added to the world.
    Stack* PlaceStack(int contents, int quantity, float x, float y)
    {
        auto* stack = dynamic_cast<Stack*>(Place(WorldObject::TypeStack, x, y));
        stack->m_contents = contents;
        stack->m_quantity = quantity;
        return stack;
    }
    // A pile made on the container and loaded into its slot.
    Stack* LoadStack(WorldObject& into, int slot, int contents, int quantity)
    {
        Stack* stack = PlaceStack(contents, quantity, into.m_pos.x, into.m_pos.y);
        into.LoadObjectInto(stack->m_id, slot);
        return stack;
    }

    // A plain object of the type at (x, y), added to the world.
    ProbeObject* AddProbe(float x, float y, int type = WorldObject::TypeBox)
    {
        auto* probe = new ProbeObject(type);
        probe->m_pos.Set(x, y);
        m_world->AddObject(probe);
        return probe;
    }

    // A prop of any footprint centred on (x, y), added to the world.
    Prop* AddProp(float x, float y, int width, int height)
    {
        auto* prop = dynamic_cast<Prop*>(WorldObject::Create(WorldObject::TypeProp));
        EXPECT_NE(prop, nullptr);
        if (!prop)
            return nullptr;
        prop->m_pos.Set(x, y);
        prop->m_width = width;
        prop->m_height = height;
        m_world->AddObject(prop);
        return prop;
    }

    App m_app;
    World* m_world = nullptr;
};
