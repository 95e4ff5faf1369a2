#pragma once

#include <algorithm>
#include <vector>

#include "../world/world_fixture.h"
#include "render/world_renderer.h"

// The object pass's list builder over a world, without a window: the
// "Objects" sprite file read and the whole map in view.
class ObjectListFixture : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        m_app.m_worldRenderer.LoadSpriteBanks();
        m_app.m_interface.m_camera.x = kWidth / 2.0f;
        m_app.m_interface.m_camera.y = kHeight / 2.0f;
        m_app.m_interface.m_zoom = 0.05f;
    }

    WorldRenderer& Renderer() { return m_app.m_worldRenderer; }

    // The objects listed this frame, in drawing order.
    std::vector<WorldObject*> ListedObjects()
    {
        Renderer().BuildVisibleObjectList();
        std::vector<WorldObject*> listed;
        for (int i = 0; i < Renderer().GetNumVisibleObjects(); ++i)
            listed.push_back(Renderer().GetVisibleObject(i));
        return listed;
    }

    bool Listed(const WorldObject* object)
    {
        std::vector<WorldObject*> listed = ListedObjects();
        return std::find(listed.begin(), listed.end(), object) != listed.end();
    }

    void EnterMode(int mode) { m_app.m_interface.m_mode = mode; }
};
