#include "interface/interface.h"

#include <algorithm>

#include "app.h"
#include "gucci/input.h"
#include "gucci/window_manager.h"
#include "render/world_renderer.h"
#include "world/world.h"
#include "world/world_object.h"

Interface::Interface() = default;

void Interface::GetViewBounds(float& left, float& right, float& top, float& bottom) const
{
    float halfW = static_cast<float>(m_screenW) * m_zoom * 0.5f;
    float halfH = static_cast<float>(m_screenH) * m_zoom * 0.5f;
    left = m_camera.x - halfW;
    right = m_camera.x + halfW;
    top = m_camera.y - halfH;
    bottom = m_camera.y + halfH;
}

bool Interface::IsSelected(const ObjectId& id) const
{
    for (const ObjectId& selected : m_selection)
    {
        if (selected == id)
            return true;
    }
    return false;
}

void Interface::SelectObject(const ObjectId& id, bool /*openInfo*/)
{
    m_selection.clear();
    World* world = g_app ? g_app->m_world : nullptr;
    if (world && world->GetObject(id))
        m_selection.push_back(id);
}

namespace
{
// The view may show this many cells beyond half the prison's origin area.
constexpr int kCameraMarginCells = 5;
// The closest zoom shows this many cells across the screen.
constexpr float kMinCellsAcross = 5.0f;
}  // namespace

void Interface::UpdateAndRender()
{
    if (g_windowManager && g_windowManager->m_screenW > 0 && g_windowManager->m_screenH > 0)
    {
        m_screenW = g_windowManager->m_screenW;
        m_screenH = g_windowManager->m_screenH;
    }
    ClampCameraToWorld();
    if (g_inputManager)
    {
        float left, right, top, bottom;
        GetViewBounds(left, right, top, bottom);
        m_mousePos.x = left + static_cast<float>(g_inputManager->m_mouseX) * m_zoom;
        m_mousePos.y = top + static_cast<float>(g_inputManager->m_mouseY) * m_zoom;
    }
}

void Interface::ClampCameraToWorld()
{
    if (!g_app || !g_app->m_world || m_screenW <= 0 || m_screenH <= 0)
        return;
    const World& world = *g_app->m_world;
    float width = static_cast<float>(world.m_numCellsX);
    float height = static_cast<float>(world.m_numCellsY);
    float marginX = static_cast<float>(world.m_originW / 2 + kCameraMarginCells);
    float marginY = static_cast<float>(world.m_originH / 2 + kCameraMarginCells);
    float screenW = static_cast<float>(m_screenW);
    float screenH = static_cast<float>(m_screenH);

    float maxZoom = std::min((2.0f * marginX + width) / screenW, (2.0f * marginY + height) / screenH);
    float minZoom = kMinCellsAcross / screenW;
    if (m_zoom > maxZoom)
        m_zoom = maxZoom;
    else if (m_zoom < minZoom)
        m_zoom = minZoom;

    float halfW = screenW * m_zoom * 0.5f;
    float halfH = screenH * m_zoom * 0.5f;
    if (m_camera.x > width - halfW + marginX)
        m_camera.x = width - halfW + marginX;
    else if (m_camera.x < halfW - marginX)
        m_camera.x = halfW - marginX;
    if (m_camera.y > height - halfH + marginY)
        m_camera.y = height - halfH + marginY;
    else if (m_camera.y < halfH - marginY)
        m_camera.y = halfH - marginY;
}

void Interface::ReopenHud() {}

int Interface::CountNumSelected(int objectType) const
{
    int count = 0;
    World* world = g_app ? g_app->m_world : nullptr;
    for (const ObjectId& id : m_selection)
    {
        WorldObject* object = world ? world->GetObject(id) : nullptr;
        if (object && object->m_type == objectType)
            ++count;
    }
    return count;
}
