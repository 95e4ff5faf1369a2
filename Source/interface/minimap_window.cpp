/*
 * Opens and draws a window that shows the world renderer's minimap over its "Map" component. Over
 * the picture it draws a white outline of the part of the world in view. The picture is refreshed
 * and redrawn on every render event for that component.
 */
#include "interface/minimap_window.h"

#include "app.h"
#include "dialog/dialog_component.h"
#include "dialog/dialog_manager.h"
#include "dialog/dialog_renderer.h"
#include "math/colour.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "resource/image.h"
#include "world/world.h"

namespace
{
constexpr float kOpenAt = 20.0f;
constexpr float kOutlineWidth = 1.0f;
}  // namespace

MiniMapWindow* MiniMapWindow::OpenMiniMap()
{
    if (!g_dialogManager)
        return nullptr;
    // The new window is handed to the dialog manager and is not deleted here.
    auto* window = new MiniMapWindow;
    g_dialogManager->RegisterWindow(window, nullptr);
    window->SetPosition(kOpenAt, kOpenAt);
    return window;
}

void MiniMapWindow::CreateComponents()
{
    CreateFromBlueprint(LayoutName);
    DialogWindow::CreateComponents();
}

void MiniMapWindow::RenderEvent(DialogRenderEvent* event)
{
    DialogWindow::RenderEvent(event);
    World* world = g_app ? g_app->m_world : nullptr;
    if (!world || !g_renderer || !event->m_component || event->m_component->m_name != MapName)
        return;
    WorldRenderer& renderer = g_app->m_worldRenderer;
    renderer.UpdateMinimap();
    Image* picture = renderer.GetMinimap();
    // Without a picture there is no height to draw the view at.
    if (!picture || !picture->m_bitmap || picture->Width() <= 0 || picture->Height() <= 0 || world->m_numCellsX <= 0 ||
        world->m_numCellsY <= 0)
        return;
    const float x = event->m_x;
    const float y = event->m_y;
    const float w = event->m_component->m_w;
    // The picture is scaled to the component's width with its aspect ratio kept. A 200 x 100
    // picture in a 150-wide component is 75 deep.
    const float d = w * static_cast<float>(picture->Height()) / static_cast<float>(picture->Width());
    // Drawn upside down, so the picture's first row lies at the top.
    g_renderer->Blit(picture, x, y + d, w, -d, White);

    float left, right, top, bottom;
    g_app->m_interface.GetViewBounds(left, right, top, bottom);
    const float cellsX = static_cast<float>(world->m_numCellsX);
    const float cellsY = static_cast<float>(world->m_numCellsY);
    // The view bounds, in cells, are scaled by the picture size over the map size. With 100 cells
    // across, width 150, left 20 and right 40, the outline starts 30 in and is 30 wide.
    g_renderer->Rect(x + left / cellsX * w, y + top / cellsY * d, w * (right - left) / cellsX,
                     d * (bottom - top) / cellsY, White, kOutlineWidth);
}
