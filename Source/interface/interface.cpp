#include "interface/interface.h"

#include "app.h"
#include "render/world_renderer.h"
#include "world/world.h"

const char* const Interface::s_modeNames[] = {
    "TopLevel", "Foundations", "Construction", "Planning", "Designation", "Objects", "Overlays", "Utilities",
    "Staff", "Deployment", "Contraband", "Research", "Emergencies", "Spawn", "Clone", "Properties",
};
static_assert(sizeof(Interface::s_modeNames) / sizeof(Interface::s_modeNames[0]) == Interface::NumModes);

const char* const Interface::s_overlayNames[] = {"None", "Security", "Decay", "Territory", "Contraband"};
static_assert(sizeof(Interface::s_overlayNames) / sizeof(Interface::s_overlayNames[0]) == Interface::NumOverlays);

void Interface::SelectMode(int mode)
{
    m_mode = mode;
    if (!g_app)
        return;
    WorldRenderer& renderer = g_app->m_worldRenderer;
    renderer.m_electricityOverlay = false;
    renderer.m_waterOverlay = false;
    renderer.m_gangs = false;
    if (mode == ModeUtilities && g_app->m_world)
    {
        renderer.m_electricityOverlay = g_app->m_world->m_enabledElectricity;
        renderer.m_waterOverlay = g_app->m_world->m_enabledWater;
    }
}

void Interface::GetViewBounds(float& left, float& right, float& top, float& bottom) const
{
    float halfW = static_cast<float>(m_screenW) * m_zoom * 0.5f;
    float halfH = static_cast<float>(m_screenH) * m_zoom * 0.5f;
    left = m_cameraX - halfW;
    right = m_cameraX + halfW;
    top = m_cameraY - halfH;
    bottom = m_cameraY + halfH;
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
