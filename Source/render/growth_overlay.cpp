// The growth overlay of the "Decay" view: the sweep's cell and the condition
// of every secure cell in view. Declared by the growth system, drawn here so
// that the simulation needs no drawing header.

#include "app.h"
#include "math/colour.h"
#include "profiler/profiler.h"
#include "render/growth_overlay.h"
#include "render/renderer.h"
#include "render/world_renderer.h"
#include "world/facilities/growth_system.h"
#include "world/material_library.h"
#include "world/security/escape_map.h"
#include "world/world.h"
#include "world/world_access.h"

Colour GrowthOverlayColour(float condition, bool openGround)
{
    static constexpr float kAlpha = 153.0f;
    // Open ground is never cleaned: shown faintly.
    static constexpr float kOpenGroundShare = 0.25f;
    float c = condition / GrowthSystem::PerfectCondition;
    float alpha = openGround ? kAlpha * kOpenGroundShare : kAlpha;
    return Colour(static_cast<int>((1.0f - c) * 255.0f), static_cast<int>(255.0f * c), 0, static_cast<int>(alpha));
}

void GrowthSystem::RenderDebug()
{
    ProfileObject profile("RenderGrowthSystem");
    World* world = TheWorld();
    if (!g_renderer || !g_app || !world || world->m_numCellsX <= 0 || world->m_numCellsY <= 0)
        return;

    int cursorX = 0, cursorY = 0;
    GetCursorCell(cursorX, cursorY);
    g_renderer->Rect(static_cast<float>(cursorX), static_cast<float>(cursorY), 1.0f, 1.0f, Colour(255, 0, 0, 255),
                     1.0f);

    int x0, x1, y0, y1;
    g_app->m_worldRenderer.GetViewBounds(x0, x1, y0, y1);
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            if (!world->m_escapeMap->IsSecure(x, y))
                continue;
            const WorldCell* cell = world->GetCell(x, y);
            bool openGround =
                !cell->m_indoor && cell->m_material == MaterialLibrary::MaterialDirt && !cell->m_room.IsValid();
            g_renderer->RectFill(static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f,
                                 GrowthOverlayColour(cell->m_condition, openGround));
        }
    }
}
